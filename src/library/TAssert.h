#pragma once
// Assertions over the program's own invariants. A failure reports
// "Assertion failed: <condition>, file <unit>, line <n>" and aborts; the application may install a
// reporter that shows the text in a message box first. Data from files or the network is checked
// where it is read instead and never reaches an assertion.

#include <string>

using TAssertReporter = void (*)(const std::string& text);

/// Replaces the reporter (the default writes the text to stderr). Returns the previous one.
TAssertReporter SetAssertReporter(TAssertReporter reporter);

[[noreturn]] void AssertFailed(const char* condition, const char* unit, int line);

#define TARN_ASSERT(condition, text, unit) \
    ((condition) ? static_cast<void>(0) : AssertFailed(text, unit, __LINE__))
