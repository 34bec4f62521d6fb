// The sample disc's HUD archives: the surface HUD's "res_ground.szs" (sun
// meter, spray panel, life gauge, creature counter and treasure sensor
// layouts with their digit and creature pictures) and the cave HUD's
// "res_cave.szs" (the same without the sun meter, with the cave counter and
// the money panel), and the banners' "res_course_name00.szs" and
// "res_floor_name_eng_pal.szs". The two HUD archives also hold the wrist
// watch's pictures that the layouts do not name. Every picture is a flat
// colour of its own, so that a screenshot shows which part is where.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kHudSunDisc = {255, 170, 0};
inline constexpr Rgb kHudSunRays = {255, 230, 120};
inline constexpr Rgb kHudSunBar = {60, 60, 200};
inline constexpr Rgb kHudMark = {250, 250, 250};
inline constexpr Rgb kHudFace = {250, 120, 40};
inline constexpr Rgb kHudFaceBack = {30, 30, 90};
inline constexpr Rgb kHudRing = {255, 0, 0};
inline constexpr Rgb kHudSpray = {200, 0, 120};
inline constexpr Rgb kHudSensor = {120, 120, 120};
inline constexpr Rgb kHudHeldKind = {0, 120, 255};
inline constexpr Rgb kHudCaveMark = {160, 80, 0};
inline constexpr Rgb kHudMoney = {255, 215, 0};
// The battle HUD's marbles and the empty slot's cup.
inline constexpr Rgb kVsMarbleRed = {230, 30, 30};
inline constexpr Rgb kVsMarbleYellow = {250, 240, 20};
inline constexpr Rgb kVsMarbleBlue = {30, 60, 240};
inline constexpr Rgb kVsCup = {110, 70, 40};
// The banners: the area's title picture and its cut-out, the floor banner's
// plate behind its number, and the font's letter pictures.
inline constexpr Rgb kBannerTitle = {90, 0, 40};
inline constexpr Rgb kBannerCutOut = {0, 90, 90};
inline constexpr Rgb kBannerFloorPlate = {220, 60, 160};
inline constexpr Rgb kBannerGlyph = {230, 230, 230};
// The sunset warning's word, sun, glow and white box, and the day-end
// count-down's glow behind its digits (the digits are hudDigit's).
inline constexpr Rgb kHurryWord = {240, 40, 200};
inline constexpr Rgb kHurrySun = {255, 120, 0};
inline constexpr Rgb kHurryGlow = {255, 250, 180};
inline constexpr Rgb kHurryWhite = {250, 250, 250};
inline constexpr Rgb kCountGlow = {40, 200, 120};
// The game-over screens' revealed back picture, the two effect pictures
// and the capsule.
inline constexpr Rgb kGameOverBack = {120, 0, 160};
inline constexpr Rgb kGameOverEffect = {0, 160, 200};
inline constexpr Rgb kGameOverCapsule = {230, 200, 40};
// Digit d's picture: a colour of its own for each digit.
inline constexpr Rgb hudDigit(int d) { return {uint8_t(200), uint8_t(20 + 23 * d), uint8_t(250 - 23 * d)}; }
// Digit d's picture as the challenge HUD's last ten seconds show it: its
// colour mapped from the warning's dark red (64, 0, 0) to its bright red
// (255, 0, 0).
inline constexpr Rgb hudDigitInRed(int d) { return {uint8_t(64 + (255 - 64) * hudDigit(d)[0] / 255), 0, 0}; }
} // namespace sample_colours

// Where the sample HUD's parts stand on the 640 x 480 layout.
namespace hud_layout {
// The sunset warning's word and sun at rest, and the count-down's digits.
inline constexpr float kHurryWordX = 360.0f;
inline constexpr float kHurrySunX = 140.0f;
inline constexpr float kHurryY = 200.0f;
inline constexpr float kHurryWordWidth = 160.0f;
inline constexpr float kHurrySize = 80.0f;
inline constexpr float kCountX = 280.0f;
inline constexpr float kCountY = 160.0f;
inline constexpr float kCountWidth = 80.0f;
inline constexpr float kCountHeight = 100.0f;
// The sun meter's bar and its start and goal marks' left edges.
inline constexpr float kSunBarY = 30.0f;
inline constexpr float kSunStartX = 380.0f;
inline constexpr float kSunGoalX = 580.0f;
inline constexpr float kSunSize = 32.0f;
// The life gauge's pie box (the pie centred in it, radius 17).
inline constexpr float kGaugeX = 40.0f;
inline constexpr float kGaugeY = 390.0f;
inline constexpr float kGaugeSize = 40.0f;
// The counter's rows: the day, the squad, the field and the total, their
// ones digits at kDigitX, the places 16 apart to the left.
inline constexpr float kDigitX = 560.0f;
inline constexpr float kDayY = 330.0f;
inline constexpr float kSquadY = 360.0f;
inline constexpr float kFieldY = 390.0f;
inline constexpr float kTotalY = 420.0f;
inline constexpr float kDigitWidth = 14.0f;
inline constexpr float kDigitHeight = 20.0f;
// The cave counter's underground mark, left of the floor's digits.
inline constexpr float kCaveMarkX = kDigitX - 80.0f;
// The area's title picture and the floor banner's plate with its number.
// (The title stands in the sky's band, clear of the course's middle.)
inline constexpr float kTitleX = 100.0f, kTitleY = 16.0f, kTitleWidth = 240.0f, kTitleHeight = 60.0f;
inline constexpr float kFloorPlateX = 260.0f, kFloorPlateY = 280.0f, kFloorPlateWidth = 120.0f;
inline constexpr float kFloorPlateHeight = 40.0f;
} // namespace hud_layout

// Where the challenge HUD's money panel shows its three figures (the ones
// digit's left edge), once the HUD has moved the money and time groups by
// its offsets.
namespace challenge_layout {
inline constexpr float kMoneyX = 200.0f, kMoneyY = 40.0f;
inline constexpr float kLostX = 560.0f, kLostY = 40.0f;
inline constexpr float kTimeX = 330.0f, kTimeY = 20.0f;
inline constexpr float kMoneyGroup0X = -293.0f, kMoneyGroup0Y = -165.0f;
inline constexpr float kTimeGroupX = -160.0f, kTimeGroupY = -200.0f;
} // namespace challenge_layout

// The banners' archives (uncompressed): an area's name (the disc holds the
// first's) and the floor names with their font layout.
std::vector<uint8_t> hud_course_name_rarc(int course = 0);
std::vector<uint8_t> hud_floor_name_rarc();

// Whether the area HUD's archive carries the wrist watch's own pictures; a
// disc without them gives the watch too few for its art face.
enum class WatchArt { Carried, Left };

// The archives (compressed), as the disc holds them.
std::vector<uint8_t> hud_ground_archive(WatchArt art = WatchArt::Carried);
std::vector<uint8_t> hud_cave_archive();
// The same uncompressed, for tests that mount them directly.
std::vector<uint8_t> hud_ground_rarc(WatchArt art = WatchArt::Carried);
// A game-over screen's archive (game over, a captain or the president down,
// the creatures lost): its layout's revealed pictures, black frame and
// capsule, each a flat colour of its own.
std::vector<uint8_t> hud_game_over_rarc(const char* root, const char* layoutName);
std::vector<uint8_t> hud_cave_rarc();

// The one-player challenge HUD's "res_challenge_1p.szs" (uncompressed).
std::vector<uint8_t> hud_challenge_1p_rarc();
// The battle HUD's "res_vs.szs" (uncompressed): both players' panels, the
// marbles' and the 'obake' icon's source pictures (the marbles and the cup
// flat colours of their own).
std::vector<uint8_t> hud_vs_rarc();
// The two-player challenge HUD's "res_challenge_2p.szs" (uncompressed).
std::vector<uint8_t> hud_challenge_2p_rarc();

std::vector<SampleDiscFile> sample_hud_files();

// The wrist watch's spray pictures, which it reads from the item menu's
// archive ("res_s_menu_item.szs").
void hud_watch_menu_item_pictures(RarcWriter::Dir& timg);

} // namespace zbtest
