// The hand camera's three things drawn into each eye after the world: the
// camera itself (in the hand or at the holster), the note card that says for
// a few seconds whether the last photo was saved, and a white flash just
// after a photo. The smooth values (the holster highlight, the card's
// placement) move once a VR frame, not per eye. Main thread, eye pass.
#pragma once

#include "pc_port/vr/pcvr.h"

// The eye pass's entry, per eye, with the eye's view-projection in game
// units (row-major).
void bw_photo_draw_eye_overlays(int eye, const float* viewProjection);

// The eye's view-projection for the room in metres (near 0.05, far 100).
void bw_photo_eye_view_projection(int eye, float out[16]);
// A frame at `from` whose z axis points at `to`, kept upright.
pcvr::Mat34 bw_photo_look_at(pcvr::Vec3 from, pcvr::Vec3 to);

// The holster highlight's next level towards `target` for a frame of `dt`.
float bw_photo_highlight_step(float level, float target, float dt);
// The note card's opacity `age` seconds after the note was shown (0 when
// not shown).
float bw_photo_card_alpha(double age);
// The flash's brightness `since` seconds after the photo (0 outside it).
float bw_photo_flash_brightness(double since);

// What the capture tells the overlays: the note card's picture and when it
// was shown (placing the card afresh), and the last flash.
void bw_photo_overlays_note_shown(unsigned texture, int width, int height, double shownAt);
void bw_photo_overlays_flash(double at, uint64_t frame);
float bw_photo_overlays_highlight();
// Where the note card is this frame (room metres, facing the head).
struct NoteCardPlacement {
    pcvr::Mat34 frame = pcvr::kIdentity34;
    float halfWidth = 0, halfHeight = 0, alpha = 0;
};
NoteCardPlacement bw_photo_overlays_card();
void bw_photo_overlays_reset_for_tests();
