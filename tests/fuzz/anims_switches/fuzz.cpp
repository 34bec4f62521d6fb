// Fuzz harness for the animation test's switch readers: the first byte picks
// the reader (move names, capture sequence, view angles, a number), the rest
// is the switch's text. Every value read must be in range.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/test_switches.h"
#include "pc_port/quirks/core/quirk_state.h"
#include "tests/support/fuzz_quiet.h"

// The readers never reach the game; the layer's and the quirks' links
// (the library's sources share units) are given none.
const BwAnimsGame& bw_anims_game_default() {
    static const BwAnimsGame kNone{};
    return kNone;
}
const QuirksGame& bw_quirks_game_default() {
    static const QuirksGame kNone{};
    return kNone;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* c = text.c_str();
    switch (data[0] % 4) {
    case 0: {
        int moves[32];
        const int n = bwanim::readMoveList(c, moves, 32, nullptr);
        if (n < 0 || n > 32) __builtin_trap();
        for (int i = 0; i < n; ++i)
            if (moves[i] < 1 || moves[i] > kBwAnimMoveCount) __builtin_trap();
        break;
    }
    case 1: {
        const bwanim::CaptureSequence s = bwanim::readCaptureSequence(c, 96);
        if (s.steps < 0 || s.beats < 0 || s.steps * s.beats > 96 || !std::isfinite(s.offset)) __builtin_trap();
        if (s.steps > 0 && s.beats < 1) __builtin_trap();
        break;
    }
    case 2: {
        float views[8];
        const int n = bwanim::readViewList(c, views, 8);
        if (n < 0 || n > 8) __builtin_trap();
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(views[i]) || std::fabs(views[i]) >= 360.0f) __builtin_trap();
        break;
    }
    default: {
        bool nonFinite = false;
        const double v = bwanim::readNumber(c, 4.5, 0.0, 16.0, &nonFinite);
        if (!(v >= 0.0 && v <= 16.0) && v != 4.5) __builtin_trap();
        break;
    }
    }
    return 0;
}
