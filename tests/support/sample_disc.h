// The sample disc: a small copy of the game's disc written from the console
// formats by the fixture writers, holding every file the boot and title
// sections open and the course map the story section loads, each small but
// valid in its format and drawn so that a person (and a test) can tell it in
// a screenshot. The same bytes every run.
//
// What the pictures show, on the 608 x 448 layout of the boot section:
//  - the warning screen: dark blue, "SAMPLE DISC" in white letters, and the
//    press-start line "PRESS START" in yellow below it;
//  - the maker's logo: a white plate with "SAMPLE DISC" cut out of it, which
//    the boot section tints red, with five round creature pictures (red,
//    yellow, blue, white, violet) hopping on it;
//  - the sound mark: a green plate with "SAMPLE" in white;
//  - the title's demo: a 320 x 240 movie of the demo colour with "DEMO" in
//    white, centred, under an amber logo plate with "SAMPLE" cut out of it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zbtest {

struct CourseMapLook;

struct SampleDiscFile {
    std::string path; // below the disc root, '/' separators, the disc's own spelling
    std::vector<uint8_t> bytes;
};

// Every file of the disc, in the order of its file table.
std::vector<SampleDiscFile> sample_disc_files();

// The plain disc image of those files (game id KRWE5Q, revision 0).
std::vector<uint8_t> sample_disc_image();

// The name the game gives the course ground's texture: a texture pack's
// picture for it is "<name>.png" (size, the XXH64 of its image bytes, its
// format).
std::string sample_ground_texture_name();

// The first course's ground, backdrop and pond.
CourseMapLook sample_course_look();

// Writes `folder`/assets (the files as an installation holds them) and
// `folder`/sample.iso, making the folder; each file is written under a
// temporary name and moved over its place. Throws when a file cannot be written.
void write_sample_disc(const std::filesystem::path& folder);

// The colours the pictures are drawn with (red, green, blue).
namespace sample_colours {
using Rgb = std::array<uint8_t, 3>;
inline constexpr Rgb kWarning = {16, 40, 120};
inline constexpr Rgb kWarningText = {255, 255, 255};
inline constexpr Rgb kPressStart = {255, 224, 0};
inline constexpr Rgb kLogoPlate = {255, 255, 255}; // tinted by the boot section
inline constexpr Rgb kSoundMark = {0, 160, 64};
inline constexpr Rgb kDemoMovie = {200, 40, 170};
inline constexpr Rgb kDemoLogo = {255, 176, 32};
// The story's first area, flat colours each: the course's ground and the
// band of its backdrop (course_map_files.h's look), the captains' boxes.
inline constexpr Rgb kGround = {60, 160, 60};
inline constexpr Rgb kBackdrop = {120, 60, 200};
inline constexpr Rgb kCaptain = {255, 128, 0};
// The captain's cursor: a grey plate, which a creature-model captain's
// cursor colour recolours.
inline constexpr Rgb kCaptainCursor = {160, 160, 160};
inline constexpr Rgb kOnion = {0, 220, 220}; // the three Onions share one model
// The spark of a Zibbi's blow on an enemy (the world's effect 328).
inline constexpr Rgb kZibbiSpark = {255, 0, 255};
// The life gauge's ring over a hurt creature (the pie inside it is green,
// yellow or red by the life left), and the carry count's cells, which the
// count's colour tints: a pellet's neutral carry colour makes them
// kCarryCount on screen.
inline constexpr Rgb kLifeGaugeRing = {255, 255, 206};
inline constexpr Rgb kCarryCountCells = {255, 255, 255};
inline constexpr Rgb kCarryCount = {102, 153, 153};
// The Zibbis' body models by file name: each colour its own.
inline constexpr std::pair<const char*, Rgb> kZibbis[] = {
    {"zibbi_z2_blue", {40, 80, 255}},    {"zibbi_z2_red", {255, 0, 64}},    {"zibbi_z2_yellow", {255, 255, 0}},
    {"zibbi_z2_white", {240, 240, 255}}, {"zibbi_z2_black", {128, 0, 160}}, {"zibbi_koderede", {160, 80, 40}},
    {"zibbi_ninjin", {255, 170, 120}},
};
// The title scene: its ground and its creatures' five colours, by the
// colour's model (red, yellow, blue, black, white; the black one purple, so
// that it shows on the black clear).
inline constexpr Rgb kTitleGround = {90, 140, 60};
// The title's 2D screens: the menu rows' word plates and the added rows'
// letters, the darkening backdrop's band, the maker logo, press start.
inline constexpr Rgb kTitleMenuRow = {0, 200, 255};
inline constexpr Rgb kTitleLetter = {240, 240, 240};
inline constexpr Rgb kTitleBackdrop = {40, 0, 80};
inline constexpr Rgb kTitleMakerLogo = {255, 140, 0};
inline constexpr Rgb kTitlePressStart = {255, 80, 200};
inline constexpr Rgb kTitleCreatures[5] = {{255, 0, 64}, {255, 255, 0}, {40, 80, 255}, {128, 0, 160}, {240, 240, 255}};
// The title scene's two visitors.
inline constexpr Rgb kTitleKogane = {220, 180, 40};
inline constexpr Rgb kTitleDerede = {60, 200, 180};
} // namespace sample_colours

// Where the course's generators put the three Onions (x, z; on the ground).
namespace sample_onions {
inline constexpr float kAt[3][2] = {{-80, 120}, {0, 150}, {80, 120}};
} // namespace sample_onions

} // namespace zbtest
