// What the creatures ask of the VR renderer (pc_port/vr_render), which
// defines it: the pop-in log of their level-of-detail decisions, whose round
// shadow the player's own shadow replaces, which models were animated this
// frame, and the named frame captures of the headset test drivers.
#pragma once

namespace Sys {
struct Sphere;
} // namespace Sys
namespace SysShape {
class Model;
}
namespace Game {
class Creature;
}

// True while the pop-in log is on.
bool bw_render_popin_log_enabled();
// One creature's decision: its name, the sphere it was judged by and whether
// no viewport sees it.
void bw_render_log_popin(const char* name, const Sys::Sphere& sphere, bool culled);
// True when that captain is the one the headset player embodies in this
// frame's world pass (his shadow comes from the player's shadow map).
bool bw_render_is_player_captain(const Game::Creature* captain);
// Records a model as animated this frame; its slot in the renderer's table.
int bw_render_note_animated_model(SysShape::Model* model);
// In the headset, moves an enemy's life gauge for this draw to a place
// readable there and may change its radius (the enemy, its body radius and
// whether it is a living thing); outside VR both stay as they are.
void bw_render_place_enemy_gauge(Game::Creature* enemy, float bodyRadius, bool living, float position[3],
                                 float* radius);
// Queues a frame capture that the next present writes under this name.
void bw_render_request_capture(const char* name);

// What the section's draw passes ask of it: the world shading around the
// map's opaque draw, the sky after the world's opaque buffers, the GPU
// profile marks (0-11) between the passes, and the shoulder view's claim on a
// viewport's drawing stage (0 its 3D, 2 its post draw; -1 and 3 once after
// every viewport): non-zero leaves that stage to the shoulder view. Each
// does nothing (claims nothing) while VR is off.
void bw_render_section_shading(bool on);
void bw_render_section_sky();
void bw_render_section_mark(int mark);
int bw_render_section_viewport_stage(int viewport, int stage);
// The depth of field's focus distance for the viewport being drawn; and the
// post-processing passes after the particles, unless the port has run them
// this frame (in the headset the world pass ends on its own: nothing).
void bw_render_section_focus(float distance);
void bw_render_section_post();
