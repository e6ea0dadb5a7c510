#pragma once
// Goals measured inside a benchmark program: the program runs its benchmarks through RunWithGoals,
// which keeps every result's time per iteration, then prints one line per goal:
//   GOAL <name> ratio=<measured> target<op><value> MET|MISSED
// A ratio is always taken against a peer measured in the same run, so the machine cancels out.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

/// CPU time per iteration in seconds of each benchmark run, by its name (CPU time, since the
/// machine may be shared with other work while it runs).
using Times = std::map<std::string, double>;

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                Collected[run.benchmark_name()] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    Times Collected;
};

/// Prints the GOAL line of a ratio measured otherwise (say, against a period the game keeps).
inline void GoalRatio(const std::string& name, double ratio, const char* op, double target) {
    const bool met = std::string(op) == "<=" ? ratio <= target : ratio >= target;
    // Two decimals, or two significant digits for a ratio too small to show in them.
    std::printf(
        ratio != 0 && ratio < 0.01 ? "GOAL %s ratio=%.2g target%s%g %s\n" : "GOAL %s ratio=%.2f target%s%g %s\n",
        name.c_str(), ratio, op, target, met ? "MET" : "MISSED");
}

/// Prints the GOAL line of measured / peer against target (lower is better when op is "<=").
inline void Goal(const Times& times, const std::string& name, const std::string& measured, const std::string& peer,
                 const char* op, double target) {
    auto m = times.find(measured);
    auto p = times.find(peer);
    if (m == times.end() || p == times.end() || p->second <= 0) {
        std::printf("GOAL %s ratio=none target%s%g MISSED (%s or %s did not run)\n", name.c_str(), op, target,
                    measured.c_str(), peer.c_str());
        return;
    }
    GoalRatio(name, m->second / p->second, op, target);
}

/// The program's main: runs the registered benchmarks, then the goals.
inline int RunWithGoals(int argc, char** argv, const std::function<void(const Times&)>& goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The console reporter may end on a colour reset without a newline; goal lines start a line.
    std::printf("\n");
    goals(reporter.Collected);
    std::fflush(stdout);
    return 0;
}

}  // namespace bench
