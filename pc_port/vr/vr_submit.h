// The compositor's refusals of the game's frames and images: each answer is
// judged here, the first refusals are explained in the log, and a compositor
// that keeps refusing for long yields the reason that ends the VR session.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/vr/pcvr.h"

namespace pcvr {

// A readable cause for a compositor error code; "unknown error" for a code
// without one.
const char* compositor_error_text(std::int32_t code);

// The end reason for a compositor that kept refusing, cut to fit `size`
// (never written past it, always terminated when size > 0).
void format_refusal_reason(char* out, std::size_t size, CompositorCall call, double seconds, std::int32_t code,
                           const char* text);

// Judges one answer at frame time `now` against the session's refusal counts:
// a success starts the count again; refusals 1 to 3 log their cause; from the
// twentieth on, once 2 s have passed since the first, the end reason is
// written to `reason` and true returned.
bool judge_compositor_answer(SessionEnd& session, CompositorCall call, std::int32_t code, double now,
                             char (&reason)[kEndReasonSize]);

} // namespace pcvr
