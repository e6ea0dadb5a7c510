/*
 * Formats into 1024 bytes, cutting longer text, then writes one prefixed line to stderr.
 */
#include "client/runtime/Log.h"

#include <cstdarg>
#include <cstdio>

void Log(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "tarnel: %s\n", text);
}
