// Runs the registered benchmarks and compares each program-code benchmark
// with its plain-statement twin.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace qvbench {

// Keeps the time of each benchmark (the mean when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean"))
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

struct RatioLimit {
    const char* code;    // the benchmark through the program's code
    const char* direct;  // the same work as plain statements
    double limit;
};

// Runs the benchmarks, prints each ratio; false when one is above its limit.
inline bool runAndCompare(const std::vector<RatioLimit>& limits) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    for (const RatioLimit& l : limits) {
        const auto a = reporter.times.find(l.code), b = reporter.times.find(l.direct);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        const double ratio = a->second / b->second;
        std::printf("%s: %.1f ms, plain statements %.1f ms, ratio %.2f (at most %g)\n", l.code, a->second, b->second,
                    ratio, l.limit);
        ok = ok && ratio <= l.limit;
    }
    return ok;
}

// The main of a benchmark program over one prepared account set: opens it,
// points `global` at it, runs and compares, closes it. Exits with 1 when a
// ratio is above its limit, 2 when the set cannot be prepared.
template <class Set>
int benchMain(int argc, char** argv, Set*& global, const std::vector<RatioLimit>& limits) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Set set;
    try {
        set.open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    global = &set;
    const bool ok = runAndCompare(limits);
    set.close();
    global = nullptr;
    return ok ? 0 : 1;
}

}  // namespace qvbench
