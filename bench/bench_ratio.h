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

// Registers `fn` as QV_BENCHMARK_REPEATED does, one run in each of
// `repetitions`, with their mean as the figure the ratios compare: the first
// run, which finds the caches cold, counts as much as the others.
#define QV_BENCHMARK_FIRST_COUNTED(fn, unit, repetitions) \
    BENCHMARK(fn)->UseManualTime()->Unit(benchmark::unit)->Iterations(1)->Repetitions(repetitions)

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
// mean, else its one run; and beside it each counter's median and largest
// over the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration) {
                auto& most = largest[name];
                for (const auto& [counter, value] : r.counters)
                    if (!most.count(counter) || value.value > most[counter]) most[counter] = value.value;
            } else if (r.aggregate_name == "median") {
                for (const auto& [counter, value] : r.counters) medians[name][counter] = value.value;
            }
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
    // Each counter's median over the repetitions (with more than one), and
    // its largest value in any of them.
    std::map<std::string, std::map<std::string, double>> medians;
    std::map<std::string, std::map<std::string, double>> largest;

private:
    std::map<std::string, int> ranks_;
};

struct RatioLimit {
    const char* code;    // the benchmark through the program's code
    const char* direct;  // the same work as plain statements
    double limit;
    // Compares this counter of the two (in milliseconds) instead of their
    // times.
    const char* counter = nullptr;
};

// Which of a benchmark's repetitions a counter's limit holds.
enum class Of {
    Fastest,  // the benchmark's own figure (the fastest repetition, see RatioReporter)
    Median,   // the median: a ratio taken within each repetition, one
              // repetition disturbed either way left out
    Largest,  // the worst repetition: what a quiet machine does not make
              // smaller (memory)
};

// A benchmark whose time itself has a limit, in the benchmark's own unit;
// or, with `counter`, one of its counters, in `unit`, taken `of` its
// repetitions.
struct TimeLimit {
    const char* name;
    double limit;
    const char* counter = nullptr;
    const char* unit = "ms";
    Of of = Of::Fastest;
};

// Runs the benchmarks, prints each ratio and each limited time; false when
// one is above its limit.
inline bool runAndCompare(const std::vector<RatioLimit>& limits, const std::vector<TimeLimit>& timeLimits = {}) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool ok = true;
    // A benchmark's time, or one of its counters (`of` its repetitions),
    // with its unit.
    const auto figure = [&](const char* name, const char* counter, double& value, std::string& unit,
                            Of of = Of::Fastest) {
        const auto t = reporter.times.find(name);
        if (t == reporter.times.end()) return false;
        if (!counter) {
            value = t->second;
            unit = reporter.units[name];
            return true;
        }
        const auto& counters = of == Of::Median    ? reporter.medians[name]
                               : of == Of::Largest ? reporter.largest[name]
                                                   : reporter.counters[name];
        const auto c = counters.find(counter);
        if (c == counters.end()) return false;
        value = c->second;
        unit = "ms";
        return true;
    };
    static const char* const kOf[] = {"", " (median of the repetitions)", " (largest of the repetitions)"};
    for (const RatioLimit& l : limits) {
        double a = 0, b = 0;
        std::string ua, ub;
        if (!figure(l.code, l.counter, a, ua) || !figure(l.direct, l.counter, b, ub) || b <= 0) continue;
        const double ratio = a / b;
        const std::string what = l.counter ? std::string(l.code) + " " + l.counter : std::string(l.code);
        std::printf("%s: %.1f %s, %s %.1f %s, ratio %.2f (at most %g)\n", what.c_str(), a, ua.c_str(), l.direct, b,
                    ub.c_str(), ratio, l.limit);
        ok = ok && ratio <= l.limit;
    }
    for (const TimeLimit& l : timeLimits) {
        double value = 0;
        std::string unit;
        if (!figure(l.name, l.counter, value, unit, l.of)) continue;
        if (l.counter) unit = l.unit;
        const std::string what = l.counter ? std::string(l.name) + " " + l.counter : std::string(l.name);
        std::printf("%s: %.2f %s%s (at most %g %s)\n", what.c_str(), value, unit.c_str(), kOf[int(l.of)], l.limit,
                    unit.c_str());
        ok = ok && value <= l.limit;
    }
    return ok;
}

// The main of a benchmark program over one prepared account set: opens it,
// points `global` at it, runs and compares, then runs `check` (when given:
// what the program gave is right), closes it. Exits with 1 when a ratio is
// above its limit or the check fails, 2 when the set cannot be prepared.
template <class Set>
int benchMain(int argc, char** argv, Set*& global, const std::vector<RatioLimit>& limits,
              const std::vector<TimeLimit>& timeLimits = {}, bool (*check)() = nullptr) {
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
    bool ok = runAndCompare(limits, timeLimits);
    if (check) ok = check() && ok;
    set.close();
    global = nullptr;
    return ok ? 0 : 1;
}

}  // namespace qvbench
