// How the test boot's units read their switches and print their lines.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "test_boot.h"

const char* test_boot_env_text(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

int test_boot_env_number(const char* text) {
    // strtol rather than atoi: a number past the int range must not be
    // undefined; it is held to the nearest end instead.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

void test_boot_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
