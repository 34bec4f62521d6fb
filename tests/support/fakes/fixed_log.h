// A call log in fixed storage, for fakes called by code that runs with a
// game heap current: a growing container would land in a heap the test
// later destroys. Each entry is one line.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zbtest::fake {

struct FixedLog {
    char text[16384] = {};
    std::size_t length = 0;

    __attribute__((format(__printf__, 2, 3))) void add(const char* format, ...) {
        if (length + 2 >= sizeof text) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(text + length, sizeof text - length - 1, format, args);
        va_end(args);
        if (n < 0) return;
        length += std::size_t(n) < sizeof text - length - 1 ? std::size_t(n) : sizeof text - length - 2;
        text[length++] = '\n';
        text[length] = 0;
    }
    // Lines equal to `line`.
    int count(const char* line) const {
        int found = 0;
        const std::size_t n = std::strlen(line);
        for (const char* at = text; (at = std::strstr(at, line)) != nullptr; at += n)
            if ((at == text || at[-1] == '\n') && at[n] == '\n') found++;
        return found;
    }
    bool has(const char* line) const { return count(line) > 0; }
};

} // namespace zbtest::fake
