// The sample disc's saving, options and extras screens: the save window
// "new_screen/eng/info_window.szs" (its plate, the two question lines, the
// single message, the cursor anchors and the pendulum, with the animated
// texts' screen), the special item's backdrop
// "new_screen/eng/res_special_item.szs" (its plate and the item's frame), and
// the options screen "new_screen/eng/option_us.szs" (its rows, choices, two
// gauges of ten segments, row windows and cursor, the deflicker panel and
// the save button, with its opening animation).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace save_layout {
// The save window's plate: a picture of its own colour, so that a
// screenshot finds the window at its place once it has slid in.
inline constexpr float kWindowX = 120.0f;
inline constexpr float kWindowY = 150.0f;
inline constexpr float kWindowWidth = 400.0f;
inline constexpr float kWindowHeight = 180.0f;
inline constexpr sample_colours::Rgb kWindowColour = {150, 90, 30};
inline constexpr float kUpperY = 230.0f;
inline constexpr float kLowerY = 270.0f;
// The special item's frame, on a plate of its own colour.
inline constexpr float kFrameX = 200.0f;
inline constexpr float kFrameY = 120.0f;
inline constexpr float kFrameWidth = 240.0f;
inline constexpr float kFrameHeight = 180.0f;
inline constexpr sample_colours::Rgb kBackdropColour = {40, 120, 60};
} // namespace save_layout

// The options screen's layout: its rows from y = kRowTop, kRowStep apart;
// the music gauge's segments (plates of kSegmentColour, kSegmentWidth wide,
// kSegmentStep apart from kSegmentX) on the music row, the effect gauge's
// (of kEffectSegmentColour) on the effects row.
namespace option_layout {
inline constexpr float kRowTop = 80.0f;
inline constexpr float kRowStep = 48.0f;
inline constexpr float kRowX = 80.0f;
inline constexpr float kSegmentX = 300.0f;
inline constexpr float kSegmentStep = 24.0f;
inline constexpr float kSegmentWidth = 16.0f;
inline constexpr float kSegmentHeight = 24.0f;
inline constexpr sample_colours::Rgb kSegmentColour = {230, 200, 20};
inline constexpr sample_colours::Rgb kEffectSegmentColour = {200, 60, 200};
inline constexpr sample_colours::Rgb kPanelColour = {30, 60, 120};
inline float rowY(int row) { return kRowTop + kRowStep * float(row); }
} // namespace option_layout

namespace omake_layout {
inline constexpr float kEntryX = 160.0f;
inline constexpr float kEntryTop = 100.0f;
inline constexpr float kEntryStep = 40.0f;
inline float entryY(int k) { return kEntryTop + kEntryStep * float(k); }
// The menu's frame and the connect screen's panel, each a plate of its own
// colour.
inline constexpr sample_colours::Rgb kMenuColour = {120, 40, 40};
inline constexpr sample_colours::Rgb kConnectColour = {40, 110, 110};
// The locked entries' colours (the 'Thscolor' sample text's) and the
// available ones' ('Tt00').
inline constexpr uint8_t kEntryText[4] = {240, 240, 240, 255};
inline constexpr uint8_t kLockedText[4] = {90, 90, 90, 255};
// Every entry's name: a message of the disc's table (its block letters fill
// their cells), drawn in the entry's colours. The text box sits 10 px in and
// 4 px down on its entry, its letters 16 px high.
inline constexpr const char* kEntryMessage = "4844_00";
// The connect screen's explanation on 'Tset': a message of the Japanese
// table, longer than its one-line box, which the player scrolls.
inline constexpr const char* kConnectMessage = "4825_01";
// Its box: three of its lines, 20 px apart, in light grey letters.
inline constexpr float kExplanationX = 120.0f, kExplanationY = 100.0f;
inline constexpr float kExplanationWidth = 240.0f, kExplanationHeight = 60.0f;
inline constexpr float kEntryTextX = kEntryX + 10.0f, kEntryTextY = 4.0f;
// The card reader's game choice: its message box, whose text (light grey
// blocks of the sample font, 16 wide a letter) is the game's description or
// the transfer's answer.
inline constexpr float kMessageX = 120.0f;
inline constexpr float kMessageY = 380.0f;
inline constexpr float kLetterWidth = 16.0f;
} // namespace omake_layout

// The progressive-scan prompt's window: a plate of its own colour, which no
// frame shows while the prompt stays hidden.
namespace progre_layout {
inline constexpr float kWindowX = 120.0f;
inline constexpr float kWindowY = 160.0f;
inline constexpr float kWindowWidth = 400.0f;
inline constexpr float kWindowHeight = 160.0f;
inline constexpr sample_colours::Rgb kWindowColour = {180, 100, 230};
} // namespace progre_layout

std::vector<uint8_t> save_window_rarc();
std::vector<uint8_t> special_item_rarc();
std::vector<uint8_t> option_rarc();
// The boot's progressive-scan prompt "new_screen/eng/progre.szs": the
// window's plate, the question's group with its answers and cursor anchors,
// and the two messages' groups.
std::vector<uint8_t> progre_rarc();
// The extras "new_screen/eng/omake.szs": the menu's frame, title, button
// prompts and seven entries (each on its plate at kEntryY(k), locked ones
// greyed by the screen), the connect screen, the game screen, the animated
// icon's screen, their animations, and the world map's side-bar pattern.
std::vector<uint8_t> omake_rarc();
// The card-reader programs "user/Quillory/card_tessel/pp1.dwn" to
// "pp3.dwn", the second of an odd length.
std::vector<SampleDiscFile> sample_card_tessel_files();
std::vector<SampleDiscFile> sample_save_files();

} // namespace zbtest
