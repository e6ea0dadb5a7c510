/*
 * Holds the process-wide assertion reporter and the failure path, which formats the message, hands
 * it to the reporter and aborts.
 */
#include "library/TAssert.h"

#include <cstdio>
#include <cstdlib>

namespace {
void ReportToStderr(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
TAssertReporter Reporter = ReportToStderr;
}  // namespace

TAssertReporter SetAssertReporter(TAssertReporter reporter) {
    TAssertReporter previous = Reporter;
    // A null reporter brings back the stderr default, so AssertFailed never calls a null reporter.
    Reporter = reporter ? reporter : ReportToStderr;
    return previous;
}

void AssertFailed(const char* condition, const char* unit, int line) {
    Reporter(std::string("Assertion failed: ") + condition + ", file " + unit + ", line " +
             std::to_string(line));
    std::abort();
}
