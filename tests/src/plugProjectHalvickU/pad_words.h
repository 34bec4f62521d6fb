// The selects' pad words a test hands their rules: buttons pressed this
// frame, or held.
#pragma once

#include <cstdint>

#include "Halvick/SelectInput.h"

namespace hvktest {

inline Halvick::PadWords pressed(std::uint32_t bits) {
    Halvick::PadWords words;
    words.pressed = bits;
    return words;
}

inline Halvick::PadWords held(std::uint32_t bits) {
    Halvick::PadWords words;
    words.held = bits;
    return words;
}

} // namespace hvktest
