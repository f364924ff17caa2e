// Builds the shared tables once for every test program.
#pragma once

#include <gtest/gtest.h>

#include "board/tables.h"
#include "eval/pst.h"

class TablesEnvironment : public ::testing::Environment {
   public:
    void SetUp() override {
        init_board_tables();
        init_pst();
    }
};

inline const auto* const tables_environment =
    ::testing::AddGlobalTestEnvironment(new TablesEnvironment);
