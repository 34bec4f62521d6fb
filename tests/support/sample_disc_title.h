// The sample disc's title: the localised screen archive "new_screen/eng/
// title.szs" (the title menu with its six rows, the letters of the added
// rows, press start a-d, the backdrop and the maker logo, with their
// animations) and the 3D scene's "user/Quillory/title/title.szs" (parameters
// logo coordinates, the creatures' five flat-coloured models) with its four
// season archives (a flat ground, the camera rig high above it). The
// layouts hold the panes and pictures the screens look for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

std::vector<SampleDiscFile> sample_title_files();

// Where the sample's title scene puts things: each colour's hundred of
// creatures has its first kRowPoints homes in a row across the view (the
// blue hundred's at the top, then red, yellow, black and white), the rest on
// the ring off screen; the camera joint hangs high enough above the ground
// that the whole visible range shows.
// Where the sample's title screens stand on the 640 x 480 layout: the menu
// (its rows, each a word of letter pictures centred on the row and a plate
// right of it, with a cursor arrow either side), press start's band, the
// backdrop's band along the bottom, the maker logo top right.
namespace title_layout {
inline constexpr float kMenuX = 240.0f;
inline constexpr float kMenuY = 200.0f;
// The rows stand a sixth of the added speedrun row's place apart, so that
// the rows the game adds below them (and moves them down by) never overlap
// them. A row's plate stands right of its word, past the longest one (the
// rows the game builds from the challenge row draw their plates over their
// letters, which they put first), where the menu's column of plates is
// counted.
inline constexpr float kRowPitch = 136.0f / 6.0f;
inline constexpr float kLetterPane = 22.0f;
// The room between two letters beyond their glyphs' advance.
inline constexpr float kLetterGap = 5.0f;
inline constexpr float kRowPlateX = 140.0f, kRowPlateY = 2.0f;
inline constexpr float kRowPlateWidth = 60.0f, kRowPlateHeight = 18.0f;
inline constexpr float kLeftCursorX = -170.0f, kRightCursorX = 205.0f;
inline constexpr int kTemplateLetters = 12;
// The six rows' words, top to bottom; the added rows spell their titles.
inline constexpr const char* kRowWords[6] = {"story", "battle", "challenge", "options", "scores", "extras"};
inline constexpr float kPressStartY = 380.0f;
inline constexpr float kBackdropY = 440.0f;
} // namespace title_layout

namespace title_scene {
inline constexpr int kRowPoints = 20;
inline constexpr float kRowLeft = -150.0f;
inline constexpr float kRowStep = 15.0f;
inline constexpr float kCreatureWidth = 8.0f;
inline constexpr float kCameraJointHeight = 935.0f;
// Row g's plane y (up the picture).
inline constexpr float rowY(int g) { return 160.0f - 80.0f * float(g); }
} // namespace title_scene

// Every letter of the added rows' titles ("speedrun", "coop", "randomizer").
inline constexpr const char* kTitleLetters = "acdeimnoprsuz";
// The screen archive (uncompressed), with letter pictures for `letters` only.
std::vector<uint8_t> title_screen_rarc(const std::string& letters = kTitleLetters);
// The scene's archive and a season's (uncompressed): the season's ground, a
// wide flat plate; the camera rig, whose camera joint hangs high above the
// middle of the ground; the background creature, too small to be seen.
// Without its texts the scene's archive holds its models and motions only
// (no parameter or logo coordinate file).
enum class TitleSceneTexts { kWith, kWithout };
std::vector<uint8_t> title_scene_rarc(TitleSceneTexts texts = TitleSceneTexts::kWith);
std::vector<uint8_t> title_season_rarc(const char* name);

} // namespace zbtest
