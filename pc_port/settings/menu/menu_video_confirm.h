// The question that follows a display change pushed from the F1 menu:
// "Video settings changed." with an eight-second countdown. A keeps the
// change, B or the deadline puts the stored display back. While it is
// shown it takes the menu's whole input. Main thread.
#pragma once

#include <cstdint>

inline constexpr uint64_t kVideoConfirmMs = 8000;

enum class VideoAnswer { None, Keep, Revert };
// The question's step at `nowMs`, with the frame's answer.
void f1menu_video_confirm_step(uint64_t nowMs, VideoAnswer answer);
// The countdown's seconds `elapsedMs` after the change: 8 in the first
// second, 1 in the last, 0 once it ran out.
int f1menu_video_confirm_seconds(uint64_t elapsedMs);
// The three lines, centred on the menu panel.
void f1menu_draw_video_confirm(uint64_t nowMs);
