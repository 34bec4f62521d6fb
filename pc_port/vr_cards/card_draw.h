// Where the cards stand in the room and the small drawing pieces they are
// made of: the heading a card follows the head with, the textured card quad,
// the hold bar, the button line a laser can press, the lasers with their end
// marks, the tutorial's hand rings and the settings page's pointer beams.
// Only eye 0 changes a heading or the button line, so both eyes of a frame
// see the same placement. Main thread, the headset's context current.
#pragma once

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/card_jobs.h"
#include "pc_port/vr_cards/card_state.h"

// A 4 x 4 clip-from-room matrix, row-major.
struct CardMatrix {
    float m[16];
};

enum class LaserColour : int { BlueGrey = 0, Gold = 1 };

inline constexpr float kFirstStartDeadZone = 0.34906584f; // 20 degrees
inline constexpr float kGloveDeadZone = 0.2617994f;       // 15 degrees

float bw_comfort_head_yaw();
// Follows the head past the dead zone (eye 0 only) and returns the card's
// pose at `offset` (x right, y up, z negative ahead) in the heading's frame.
pcvr::Mat34 bw_comfort_follow_heading(CardHeading& heading, int eye, float deadZone, pcvr::Vec3 offset);
pcvr::Vec3 bw_comfort_pose_point(const pcvr::Mat34& pose, float x, float y, float z);
pcvr::Mat34 bw_comfort_face_head(pcvr::Vec3 point);
CardMatrix bw_comfort_eye_matrix(int eye);

void bw_comfort_draw_triangles(const float* vertices, int floatCount);
void bw_comfort_draw_quad(int eye, const pcvr::Vec3 corners[4], LaserColour colour, float opacity);
void bw_comfort_draw_card(int eye, const pcvr::Mat34& pose, const CardTexture& card, float halfWidth, float opacity);
void bw_comfort_draw_hold_bar(int eye, const pcvr::Mat34& pose, float halfWidth, const CardTexture& card,
                              float fraction, float opacity);
void bw_comfort_publish_button_line(int eye, ButtonCard owner, const pcvr::Mat34& pose, float halfWidth,
                                    const CardTexture& card);
void bw_comfort_draw_lasers(int eye);
void bw_comfort_draw_hand_ring(int eye, int hand, float opacity);
void bw_comfort_draw_page_beams(int eye);
// The controls card: two pages and the confirm strip in front of the player,
// about the anchor its heading gave.
void bw_comfort_draw_controls_layout(int eye, const CardJob& job, pcvr::Vec3 anchor, float opacity, bool holdBar);
// The two pages hinged beside the watch face.
void bw_comfort_draw_pages_by_watch(int eye, const CardJob& job, const pcvr::Mat34& watch, float watchHalfWidth,
                                    float opacity);
// The colour textures forgotten (tests only).
void bw_comfort_reset_draw_for_tests();
