// Notes for one of the two players of co-op play in the headset: one slot
// for the headset player, shown as a card standing in the room in front of
// him, and one for the player at the monitor, a card at the top of the
// desktop window. A note fades in and out over a quarter second and goes
// after its time; posting the same note again while it shows only makes it
// last longer. The card is painted on the CPU when a new note first shows.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr/vr_vec3.h"

enum class CoopNoteWhere : std::uint8_t { monitor = 0, headset = 1 };

inline constexpr int kCoopNoteWidth = 1024;
inline constexpr int kCoopNoteHeight = 288;

struct CoopNote {
    std::string key; // who posted it: only to know the same note again
    std::string title;
    std::string body; // lines separated by "\n"
    double shownUntil = -1.0;
    double shownSince = 0.0;
    int serial = 0;
    bool placed = false;                      // the headset's: its place in the room fixed
    pcvr::Mat34 cardPose = pcvr::kIdentity34; // columns X, Y, Z and the centre
};

// Posts a note (absent texts count as empty) for `seconds`; nothing while no
// VR back end runs.
void bw_coop_show_note(CoopNoteWhere where, const char* key, const char* title, const char* body, float seconds);

// The eye pass's co-op notice layer, once per eye while its target is bound.
void bw_coop_draw_headset_note(int eye);
// The desktop window's note, after the window is drawn.
void bw_coop_draw_monitor_note(int windowWidth, int windowHeight);

// The slot's card painted and uploaded.
void bw_coop_render_note(int slot);
// The GL objects, built at the first call; true when the notes can be drawn.
bool bw_coop_init_note_gl();
// The slot's card through four corners (x, y, z each: bottom left, bottom
// right, top right, top left) with a row-major transform.
void bw_coop_draw_note_quad(const float matrix[16], float alpha, const float corners[12], int slot);
// Frees the slots' texts (at exit).
void bw_coop_free_notes();

// A note's strength at the slot clock's `now`: 0 (not drawn) before it, after
// it or without one, else min(1, 4 x its age, 4 x the time it has left).
float bw_coop_note_alpha(const CoopNote& note, double now);

// Where the headset's card stands for a head pose: 1.4 m ahead on the
// floor's forward, 0.32 m under the eyes, facing the player.
pcvr::Mat34 bw_coop_headset_card_pose(const pcvr::Mat34& head);

// The monitor's card in window pixels, from the window's top left.
struct CoopNoteRect {
    float left = 0, top = 0, width = 0, height = 0;
};
CoopNoteRect bw_coop_monitor_card(int windowWidth, int windowHeight);

// A note's card, 1024 x 288 RGBA8 with the bottom row first: the dark panel
// with its rim and gold stripe, the title and at most three body lines.
void bw_coop_paint_note_card(const std::string& title, const std::string& body, std::uint8_t* rgba);

// For tests: a slot as it stands, the slot's clock, and the notes back to
// their start.
const CoopNote& bw_coop_note(CoopNoteWhere where);
double bw_coop_note_clock(CoopNoteWhere where);
void bw_coop_notes_reset_for_test();
// For tests: the monitor slot's clock from the test (null: SDL's again).
void bw_coop_set_monitor_clock_for_test(double (*clock)());
