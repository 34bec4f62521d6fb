// A fraction held to [0, 1] without a branch, for the per-object searches
// where which side of the ends an object falls is a coin toss the branch
// predictor loses (the compiler turns the plain form back into branches).
#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Game {

// The same as `f < 0 ? 0 : (f > 1 ? 1 : f)` for every f, -0 and NaN
// included: each bound is the first operand, so a NaN or an equal zero
// passes as f.
inline float heldToUnit(float f) {
#if defined(__SSE__)
    const __m128 above = _mm_max_ss(_mm_set_ss(0.0f), _mm_set_ss(f));
    return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(1.0f), above));
#else
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
#endif
}

} // namespace Game
