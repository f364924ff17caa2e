// Values of finished tables held in memory, looked up by position.
#pragma once

#include <cstdint>
#include <vector>

#include "material.h"
#include "table_index.h"

namespace egbb {

struct TableValues {
    Material material;
    Layout layout;
    const std::uint8_t* values = nullptr;
};

class Subtables {
   public:
    void add(const TableValues& table) { tables_.push_back(table); }
    // Value of any position of the known tables (men in any order, either colour stronger);
    // bare kings are a draw; INVALID when no table holds it.
    [[nodiscard]] std::uint8_t value(const Position& p) const;

   private:
    std::vector<TableValues> tables_;
};

}  // namespace egbb
