// The play frame's own operations beside its hook (pc_port/vr/hooks/vr_controls.h).
#pragma once

// "name=value;..." pairs of the hand play's test settings into the VR
// settings record, each pair read logged.
void bw_play_apply_test_settings(const char* text);
// A hand lets its Zibbi go (the reason, or none, goes into the log line).
void bw_play_release(int hand, const char* reason);
// The play frame's switches, the hand records and the pad trackers back to
// their start (tests only).
void bw_play_frame_reset_for_tests();
