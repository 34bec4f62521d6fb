// The desktop window while two play in the headset: it belongs to player 2.
// At the end of each headset frame the present first asks co-op to fill it
// (player 2's own view, or the game's flat frame while the headset shows a
// flat picture); once the window is final co-op draws the monitor's note
// over it and writes a desktop capture when one was asked for this frame.
// Main thread, inside the present, context current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the window shows this frame.
enum class CoopWindowShown : std::int32_t {
    headsetMirror = 0, // the present's own views fill it
    playerTwoView = 1, // the monitor target
    flatFrame = 2,     // the game's frame target
};

// What the window reads of player 2's view: its frame record and its rate
// state, and where it tells the rate of a capture's frame (that frame and
// the next are not counted as late).
struct CoopWindowView {
    bool wanted = false; // the Monitor View is on
    std::uint64_t frameNumber = ~std::uint64_t{0};
    bool active = false;        // two-player play with both viewports this frame
    bool worldDrawn = false;    // viewport 1's world went into the monitor target
    std::int32_t rateState = 0; // 0 every frame, 1 every other frame, 2 off
    std::uint64_t lastDrawnFrame = 0;
    bool haveLast = false;
};
struct CoopWindowCalls {
    CoopWindowView (*view)();
    void (*noteCapture)(std::uint64_t frame);
};
const CoopWindowCalls& bw_coop_window_calls();
void bw_coop_set_window_calls(const CoopWindowCalls& calls);
// Until player 2's view answers: never wanted, so the present's own views
// fill the window; a capture's frame goes nowhere.
CoopWindowCalls bw_coop_default_window_calls();

// The present's first question, once a headset frame: true when the window
// is filled (or has no size) and the present draws no other view into it.
// `stereo` is false when the headset shows a flat picture of the game;
// `captureName` is the VR layer's capture of this frame, or null.
bool bw_coop_present_window(bool stereo, const char* captureName);
// After the window's contents are final, every headset frame: the monitor's
// note, then the capture asked for this frame.
void bw_coop_finish_window();

// Whether a capture keeps the window's size or halves one wider than 1600.
enum class CoopCaptureSize : std::uint8_t { halveWide = 0, full = 1 };
// The window's RGBA rows (top row first) as the capture's RGB rows: a
// picture wider than 1600 and at least two rows high is halved by a 2 x 2
// box (an odd last column or row dropped) unless `size` is full.
std::vector<std::uint8_t> bw_coop_desktop_picture(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                                                  CoopCaptureSize size, std::int32_t* outWidth,
                                                  std::int32_t* outHeight);
// A script's or the VR layer's capture name as it goes into the file's
// name: at most 95 characters, every "/", ":" and "\" made "_" so that the
// file stays in the capture folder.
std::string bw_coop_capture_label(const char* name);

// For tests: this frame's choice and the pending label.
CoopWindowShown bw_coop_window_shown();
const char* bw_coop_window_capture_label();
void bw_coop_window_reset_for_test();
