// What the particle drawing asks of the VR renderer (pc_port/vr_render),
// which defines this: whether the headset's world pass is being drawn and
// whether this is an old-path frame of the A/B comparison, the resource each
// emitter is drawn from, and the draw's time for the comparison's totals.
#pragma once

#include <cstdint>

class QPAEmitterManager;

bool bw_render_in_world_pass();
bool bw_render_perf_alternate();
bool bw_render_perf_b_frame();
// The user index of the resource being drawn; 0xFFFF when none is.
void bw_render_set_particle_kind(uint32_t resourceId);
void bw_render_add_particle_draw_ms(double ms);
// In the headset, before (true) and after (false) a group's draw: its
// particles drawn between their previous and current tick, then put back.
void bw_render_particle_tick_lerp(QPAEmitterManager* manager, int32_t group, bool interpolate);
