// What the host asks of the VR runtime (pc_port/vr): its start (true when a
// VR back end runs), the hand-off of each presented frame, its quit request
// and its clock.
#pragma once

bool bw_vr_start();
void bw_vr_present_handoff();
bool bw_vr_quit_requested();
double bw_vr_now_ms();
