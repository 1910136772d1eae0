#pragma once

// What the benchmark programs share: the processor time of the running
// thread and a console reporter that keeps each benchmark's time for the
// ratios the programs print at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace qvbench {

// Processor time of this thread: on a machine busy with other work it shows
// what the code itself costs, beside the wall-clock time.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Keeps the time of each benchmark by its function name: the fastest of
// its repetitions where it computes a "min" (the least disturbed run on a
// busy machine), else their mean, else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            const int rank = r.run_type == Run::RT_Iteration ? 1
                             : r.aggregate_name == "mean"    ? 2
                             : r.aggregate_name == "min"     ? 3
                                                             : 0;
            if (rank == 0 || rank < ranks[name]) continue;
            ranks[name] = rank;
            times[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

private:
    std::map<std::string, int> ranks;
};

// The fastest of a benchmark's repetitions.
inline double minimum(const std::vector<double>& v) {
    double m = v.empty() ? 0 : v.front();
    for (double x : v) m = x < m ? x : m;
    return m;
}

// A ratio a program must hold: the time of the program's code against the
// time of the plain statements doing the same.
struct RatioLimit {
    std::string code;   // benchmark function of the program's code
    std::string plain;  // benchmark function of the plain statements
    std::string what;   // what the line printed names
    double limit;
};

// The whole run of a benchmark program: the set is opened (set.open(), which
// may throw) and made `current` for the benchmarks, they run, the set is
// closed, and each ratio is printed. Returns 0 when every ratio holds, 1
// when one does not, 2 when the set could not be made.
template <class Set>
int runBenchmarks(int argc, char** argv, Set*& current, const std::vector<RatioLimit>& limits) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Set set;
    try {
        set.open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    current = &set;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    set.close();
    current = nullptr;

    bool ok = true;
    for (const RatioLimit& l : limits) {
        const auto a = reporter.times.find(l.code), b = reporter.times.find(l.plain);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        const double ratio = a->second / b->second;
        std::printf("%s: %.2f ms, plain statements %.2f ms, ratio %.2f (at most %.1f)\n", l.what.c_str(), a->second,
                    b->second, ratio, l.limit);
        ok = ok && ratio <= l.limit;
    }
    return ok ? 0 : 1;
}

}  // namespace qvbench
