// What the game asks of the VR renderer (pc_port/vr_render), which defines
// it: the pop-in log of the creatures' level-of-detail decisions, whose round
// shadow the player's own shadow replaces, the captain the player embodies,
// the Onions' light columns, the enemy gauges' place, the section draw's
// sky, shading and profile marks, and the named frame captures of the
// headset test drivers.
#pragma once

namespace Sys {
struct Sphere;
} // namespace Sys
namespace Game {
class Creature;
}
class Q3DModel;
class Camera;
class Splitter;

// The section's view hook, once for each view before it is drawn: with a
// free head in the headset the camera's planes are widened so that nothing
// pops in at the view's edges; outside VR it changes nothing.
void bw_render_popin_camera(Camera* camera);

// True while the pop-in log is on.
bool bw_render_popin_log_enabled();
// One creature's decision: its name, the sphere it was judged by and whether
// no viewport sees it.
void bw_render_log_popin(const char* name, const Sys::Sphere& sphere, bool culled);
// True when that captain is the one the headset player embodies in this
// frame's world pass (his shadow comes from the player's shadow map).
bool bw_render_is_player_captain(const Game::Creature* captain);
// The captain's per-view draw: its model, feet position and whether the model
// is hidden in this view (the player's own captain in the headset).
void bw_render_mark_player_model(const Game::Creature* captain, const Q3DModel* model, float x, float y, float z,
                                 bool hidden);
// An Onion's light column names its 3D model on each animation update, so
// that the headset fades the column near the eyes; its slot in the
// renderer's table.
int bw_render_note_column_model(const Q3DModel* model);
// In the headset, moves an enemy's life gauge for this draw to a place
// readable there and may change its radius (the enemy, its body radius and
// whether it is a living thing); outside VR both stay as they are.
void bw_render_place_enemy_gauge(Game::Creature* enemy, float bodyRadius, bool living, float position[3],
                                 float* radius);
// The section's world draw: the start of timed part n (0-11) for the section
// profile, the headset's sky for both eyes (once a frame, before the
// see-through draws), and the headset's ground shading around the map.
void bw_render_profile_mark(int mark);
void bw_render_draw_sky();
void bw_render_set_vr_shading(bool on);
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
// Once a frame before the viewports are drawn, the section as the shoulder
// view may borrow one of its viewports: the section (by its address), its
// splitter and split share, its viewport mode (0 or 1 one captain's view, 2
// both) and the viewport its one view leaves switched off. Outside the
// headset's shoulder view it borrows nothing.
void bw_render_section_monitor_view(const void* section, Splitter* splitter, float share, int viewportMode,
                                    int freeViewport);
// The depth of field's focus distance for the viewport being drawn; and the
// post-processing passes after the particles, unless the port has run them
// this frame (in the headset the world pass ends on its own: nothing).
void bw_render_section_focus(float distance);
void bw_render_section_post();
// The section's 3D is complete (its draw's step after the 3D frame): the
// post-processing passes unless they ran this frame; in the headset the world
// pass ends here, so the 2D that follows is drawn on the flat picture.
void bw_render_section_3d_done();

// The treasure zoom's two "2d" buffer draws: 1 before the opaque one, 2
// before the translucent one, 0 after both; the headset's HUD canvas keeps
// the zoom's surfaces solid between them.
void bw_hud_treasure_solid(int phase);
