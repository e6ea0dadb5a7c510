#pragma once
// Assertions over the program's own state. A failure shows
// "Assertion failed: <condition>, file <unit>, line <n>" and aborts; it is a programming error.
// Data from the server or from a file is checked by its reader instead and never asserted.

namespace Platform {
[[noreturn]] void AssertionFailed(const char* condition, const char* unit, int line);
}

#define TARN_ASSERT(condition, unit) \
    ((condition) ? static_cast<void>(0) : ::Platform::AssertionFailed(#condition, unit, __LINE__))
