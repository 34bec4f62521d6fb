// How the test boot's units read their switches and print their lines.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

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

int test_boot_env_integer(const char* name, int fallback) {
    const char* text = test_boot_env_text(name);
    return text ? test_boot_env_number(text) : fallback;
}

float test_boot_env_decimal(const char* name, float fallback) {
    const char* text = test_boot_env_text(name);
    return text ? std::strtof(text, nullptr) : fallback;
}

std::string test_boot_format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer, n < int(sizeof buffer) ? std::size_t(n) : sizeof buffer - 1);
}

void test_boot_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
