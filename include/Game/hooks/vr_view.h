// What the walking body, the captain's walk and the cutscene actors ask of
// the VR view (pc_port/vr_view): the headset's head-driven walking, which may
// write a captain's velocity itself, the player's real steps in the room, and
// the shots left out round the player.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {
class FakeZibbi;
}

// Offered every velocity step of a captain the headset player owns on the
// ground: the velocity (in and out), the slope-projected target velocity, the
// slip term, the floor normal, gravity × frame time and the frame time.
// Non-zero when it has written the velocity itself.
int vr_walk_velocity_hook(Game::FakeZibbi* mover, Vector3f& velocity, const Vector3f& target, const Vector3f& slip,
                          const Vector3f& normal, float gravityStep, float frameTime);
// Non-zero with the horizontal displacement rate (x, z) the player's walking
// in the room made this frame; 0 otherwise.
int bw_view_room_step(float frameTime, float* x, float* z);
// True while the tabletop view is on, in which the headset player throws
// with the pad's A as a pad player does.
bool bw_view_tabletop_on();
// In VR play, the headset player's view of his captain (at x, y, z) from the
// head pose: the world-to-view matrix, vertical field of view (degrees),
// aspect and near plane to use. False (nothing written) when VR is not
// active.
bool bw_view_captain_head_view(float x, float y, float z, float view[3][4], float* fieldOfView, float* aspect,
                               float* nearZ);

// The immersive cutscene's view for the section's one camera, written as a
// world-to-view matrix: from the head at the scene camera's place (its view
// matrix), the lead-in before the scene camera takes over, or the tail view
// from the active captain's eyes (position and facing). False (nothing
// written) when there is no such view.
bool bw_view_immersive_head_view(const float sceneView[3][4], float view[3][4]);
bool bw_view_immersive_lead_in_view(float view[3][4]);
bool bw_view_immersive_tail_view(float x, float y, float z, float facing, float view[3][4]);

// The section switched the captain the player controls: in VR the view cuts
// to black and fades in on the other captain.
void bw_view_captain_switch();

// The cutscene player's skip rules and story log: whether the headset
// refuses a skip of the scene (a true answer drops it), whether Skip All
// Cutscenes takes the scene (asked as it starts and as its load is done),
// and whether it skips it now, at that frame of the scene. The events are
// logged by kind (0 start, 1 skipped, 2 ended, 3 queued) with the scene's
// frame.
bool bw_view_refuse_skip(const char* scene);
bool bw_view_skip_all_applies(const char* scene);
bool bw_view_skip_all_at_start(const char* scene, uint32_t frame);
void bw_view_log_cutscene(int kind, const char* scene, uint32_t frame);

// The headset's leave-out rule for a cutscene's actors: true when the shot
// of that actor (shape null: the whole actor) or that shape of it is left out
// round the player this frame; the actor's flag is on while its shot runs.
// The creature bound to an actor just left out is named back to the view.
bool bw_view_leave_out_shot(const char* scene, const char* actor, const char* shape, bool actorFlag);
void bw_view_note_left_out_creature(const void* creature);
// True while that creature is out of an immersive cutscene's shot round the
// player (named back within the last fifth of a second).
bool bw_view_creature_left_out(const void* creature);
