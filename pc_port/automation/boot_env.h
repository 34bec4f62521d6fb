// How the test boot's switches read the environment. Each caller reads its
// switch once and keeps the answer; unset and empty count the same, as
// "off" or "the default".
#pragma once

#include <cstdlib>

namespace bootenv {

// The switch's text, or null when it is unset or empty.
inline const char* text(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The leading decimal number of the text (text without one reads as 0), or
// `fallback` when unset or empty.
inline int integer(const char* name, int fallback) {
    const char* value = text(name);
    return value ? std::atoi(value) : fallback;
}

// A decimal number (seconds, hours), or `fallback` when unset or empty.
inline float decimal(const char* name, float fallback) {
    const char* value = text(name);
    return value ? float(std::atof(value)) : fallback;
}

} // namespace bootenv
