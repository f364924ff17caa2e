// Benchmarks register themselves here; tavorin_bench runs them in name order.
#pragma once

#include <functional>
#include <map>
#include <string>

using BenchFn = std::function<void()>;

inline std::map<std::string, BenchFn>& bench_registry() {
    static std::map<std::string, BenchFn> registry;
    return registry;
}

struct BenchRegistration {
    BenchRegistration(const char* name, BenchFn fn) { bench_registry().emplace(name, std::move(fn)); }
};

#define TAVORIN_BENCH(name, fn) static const BenchRegistration bench_reg_##name(#name, fn)
