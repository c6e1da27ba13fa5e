#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Case {
    const char* name;
    std::function<void()> run;
};

std::vector<Case>& registry();

struct Register {
    Register(const char* name, std::function<void()> run);
};

// Runs step `runs` times and returns the median wall time in milliseconds.
double medianMs(int runs, const std::function<void()>& step);
// The same for a step that needs a set-up of its own each time: only the
// step is timed.
double medianMs(int runs, const std::function<void()>& setup, const std::function<void()>& step);
void report(const char* what, double ms);

// What the command line gave beside the filter: the build folders whose
// programs a case times beside this build's ("--before <build folder>",
// once per build).
struct Options {
    std::vector<std::string> before;
};
Options& options();

} // namespace bench

#define BENCH_CONCAT2(a, b) a##b
#define BENCH_CONCAT(a, b) BENCH_CONCAT2(a, b)
// BENCH_CASE("name") { ...body... }
#define BENCH_CASE(name)                                                          \
    static void BENCH_CONCAT(bench_fn_, __LINE__)();                              \
    static bench::Register BENCH_CONCAT(bench_reg_, __LINE__)(name, &BENCH_CONCAT(bench_fn_, __LINE__)); \
    static void BENCH_CONCAT(bench_fn_, __LINE__)()
