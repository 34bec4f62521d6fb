/*
 * Checks an element count against what its stream can still hold, printing the reason for a
 * refusal.
 */
#include "Container.h"

#include <cstdio>

bool arrayCountFits(Stream& stream, int count, const char* name) {
    const char* why = nullptr;
    // A negative value skips the size test; otherwise each element needs at least one byte, so 40
    // with 39 left fails.
    const int64_t left = streamBytesLeft(stream);
    if (count < 0) {
        why = "negative";
    } else if (left >= 0 && count > left) {
        why = "more elements than bytes left";
    }
    if (!why) return true;
    std::printf("[Container] %s: element count %d refused (%s); the array stays empty\n", name ? name : "?", count,
                why);
    std::fflush(stdout);
    return false;
}
