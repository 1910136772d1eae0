// Runs the registered benchmarks and compares each program-code benchmark
// with its plain-statement twin.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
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

// The fastest of a benchmark's repetitions, for ComputeStatistics("min", ...).
inline double minimum(const std::vector<double>& v) {
    double m = v.empty() ? 0 : v.front();
    for (double x : v) m = x < m ? x : m;
    return m;
}

// Registers `fn`, timed by hand (UseManualTime) in `unit` (kMillisecond,
// kMicrosecond), run `iterations` times in each of `repetitions`, with the
// fastest repetition reported as "min", the figure the ratios compare.
#define QV_BENCHMARK_REPEATED(fn, unit, iterations, repetitions)                                          \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::unit)->Iterations(iterations)->Repetitions(repetitions) \
        ->ComputeStatistics("min", qvbench::minimum)

// Runs `f` once an iteration, its time on the clock the benchmark's time
// (for benchmarks registered with UseManualTime).
template <class F>
void timed(benchmark::State& state, F&& f) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Times the measured part of each iteration: on the clock as the
// benchmark's time, and in processor time, reported as the counter cpu_ms
// when the benchmark ends.
class PartTimer {
public:
    explicit PartTimer(benchmark::State& state) : state_(state) {}
    ~PartTimer() { state_.counters["cpu_ms"] = benchmark::Counter(cpu_ * 1000, benchmark::Counter::kAvgIterations); }
    PartTimer(const PartTimer&) = delete;
    PartTimer& operator=(const PartTimer&) = delete;

    // Runs and times `f`; returns what it returns (whether the work was done).
    template <class F>
    bool operator()(F&& f) {
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const bool done = f();
        const auto end = std::chrono::steady_clock::now();
        cpu_ += threadSeconds() - cpuStart;
        state_.SetIterationTime(std::chrono::duration<double>(end - start).count());
        return done;
    }

private:
    benchmark::State& state_;
    double cpu_ = 0;
};

// Keeps the time of each benchmark: the fastest of its repetitions where it
// computes a "min" (the least disturbed run on a busy machine), else their
// mean, else its one run.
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
            if (rank == 0 || rank < ranks_[name]) continue;
            ranks_[name] = rank;
            times[name] = r.GetAdjustedRealTime();
            units[name] = benchmark::GetTimeUnitString(r.time_unit);
            for (const auto& [counter, value] : r.counters) counters[name][counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, std::string> units;  // of each time
    // Each benchmark's counters, from the same run or statistic as its time.
    std::map<std::string, std::map<std::string, double>> counters;

private:
    std::map<std::string, int> ranks_;
};

struct RatioLimit {
    const char* code;    // the benchmark through the program's code
    const char* direct;  // the same work as plain statements
    double limit;
};

// A benchmark whose time itself has a limit, in the benchmark's own unit;
// or, with `counter`, one of its counters, in milliseconds.
struct TimeLimit {
    const char* name;
    double limit;
    const char* counter = nullptr;
};

// Runs the benchmarks, prints each ratio and each limited time; false when
// one is above its limit.
inline bool runAndCompare(const std::vector<RatioLimit>& limits, const std::vector<TimeLimit>& timeLimits = {}) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    for (const RatioLimit& l : limits) {
        const auto a = reporter.times.find(l.code), b = reporter.times.find(l.direct);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        const double ratio = a->second / b->second;
        const char* ua = reporter.units[l.code].c_str();
        const char* ub = reporter.units[l.direct].c_str();
        std::printf("%s: %.1f %s, %s %.1f %s, ratio %.2f (at most %g)\n", l.code, a->second, ua, l.direct, b->second,
                    ub, ratio, l.limit);
        ok = ok && ratio <= l.limit;
    }
    for (const TimeLimit& l : timeLimits) {
        const auto t = reporter.times.find(l.name);
        if (t == reporter.times.end()) continue;
        double value = t->second;
        const char* unit = reporter.units[l.name].c_str();
        std::string what = l.name;
        if (l.counter) {
            const auto& counters = reporter.counters[l.name];
            const auto c = counters.find(l.counter);
            if (c == counters.end()) continue;
            value = c->second;
            unit = "ms";
            what += std::string(" ") + l.counter;
        }
        std::printf("%s: %.2f %s (at most %g %s)\n", what.c_str(), value, unit, l.limit, unit);
        ok = ok && value <= l.limit;
    }
    return ok;
}

// The main of a benchmark program over one prepared account set: opens it,
// points `global` at it, runs and compares, closes it. Exits with 1 when a
// ratio is above its limit, 2 when the set cannot be prepared.
template <class Set>
int benchMain(int argc, char** argv, Set*& global, const std::vector<RatioLimit>& limits,
              const std::vector<TimeLimit>& timeLimits = {}) {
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
    const bool ok = runAndCompare(limits, timeLimits);
    set.close();
    global = nullptr;
    return ok ? 0 : 1;
}

}  // namespace qvbench
