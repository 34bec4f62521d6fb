// The assertion sink of the game and the in-house library: prints the message
// with its source file and line and stops the program.
#pragma once

#include <cstdarg>

#if defined(__GNUC__)
#define QUT_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QUT_PRINTF(fmt_index, first_arg)
#endif

class QUTException {
public:
    // Writes "[PC Port] PANIC: <message> in "<file>" on line <line>" to standard
    // error and then standard output, and aborts. The message is cut at 254
    // characters.
    [[noreturn]] static void panic(const char* file, int line, const char* format, ...) QUT_PRINTF(3, 4);
    [[noreturn]] static void panicVa(const char* file, int line, const char* format, va_list args);
};
