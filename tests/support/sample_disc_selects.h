// The sample disc's challenge stage select archive
// ("res_challengeSelect.szs"): the grid layout with its 30 flower panels,
// their selection lights, the stage's counters and the squad's colour
// bodies, the play-mode panel's layout and the quit question's window; and the challenge result's
// archive ("res_challengeResult.szs"): its counters, rank rows, carriers,
// progress icons and A prompt; the battle select's archives
// ("res_vsSelect.szs", "res_vsSelectTexture.szs"): its back, stage rows,
// stage picture frame, handicap icons and pods, with the stage pictures and
// portraits, and the battle's stage list. Every picture is a flat colour of its own, so
// that a screenshot shows which part is where.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kSelectBack = {20, 70, 30};
inline constexpr Rgb kSelectSeed = {110, 80, 40};
inline constexpr Rgb kSelectLeaf = {40, 200, 40};
inline constexpr Rgb kSelectFlower = {250, 120, 200};
inline constexpr Rgb kSelectCompleted = {250, 200, 0};
inline constexpr Rgb kSelectLight = {255, 255, 255};
inline constexpr Rgb kSelectPlayMode = {0, 140, 220};
// The two captains' stock icons on the play-mode panel: each a colour no
// other picture of the select's screens has, so that only the icons match
// them.
inline constexpr Rgb kSelectCaptainIcons[2] = {{250, 160, 40}, {240, 90, 200}};
// The quit question's window plate.
inline constexpr Rgb kSelectQuitWindow = {200, 110, 30};
// The leapers' bodies, red, yellow, blue, white, purple.
inline constexpr Rgb kSelectLeapers[5] = {{230, 20, 20}, {240, 230, 0}, {20, 40, 240}, {235, 235, 235}, {150, 0, 200}};
// The play-mode panel's captain labels and options.
inline constexpr Rgb kSelectPlayLabel = {90, 240, 160};
inline constexpr Rgb kSelectPlayOption = {200, 40, 60};
// The play-mode panel's captain pictures, the one player's then the two
// players' captain and partner, which the panel wipes in from below.
inline constexpr Rgb kSelectCaptainPictures[3] = {{200, 230, 60}, {60, 200, 230}, {230, 130, 100}};
// The rules window's plate and the effect pane's mark.
inline constexpr Rgb kSelectRulesWindow = {170, 90, 230};
inline constexpr Rgb kSelectEffectMark = {255, 0, 128};
// The spray gauges' bars and pips.
inline constexpr Rgb kSelectGaugeBar = {90, 200, 255};
inline constexpr Rgb kSelectGaugePip = {255, 130, 60};
// The stage select's sparkles.
inline constexpr Rgb kSelectSparkle = {255, 250, 120};
// The challenge result's back, carriers, icons and A prompt.
inline constexpr Rgb kResultBack = {60, 30, 90};
inline constexpr Rgb kResultCarriers[3] = {{240, 40, 40}, {245, 220, 30}, {40, 70, 245}};
inline constexpr Rgb kResultPrompt = {30, 200, 120};
// The ribbon that closes the result's show.
inline constexpr Rgb kResultRibbon = {230, 60, 160};
// The result's sparkles, the list's highlights and marks.
inline constexpr Rgb kResultSparkle = {120, 255, 250};
// The battle select's back, its two players' handicap icons and pods, and
// the ten stage pictures by stage number.
inline constexpr Rgb kVsBack = {30, 30, 60};
inline constexpr Rgb kVsIcons[2] = {{250, 90, 60}, {60, 160, 250}};
// The icons' right layers (a strip down their right edge) and front
// layers (a mark on their left), each player's own.
inline constexpr Rgb kVsIconRims[2] = {{150, 20, 10}, {10, 50, 130}};
inline constexpr Rgb kVsIconMarks[2] = {{240, 240, 40}, {40, 240, 200}};
inline constexpr Rgb kVsPods[2] = {{220, 0, 40}, {0, 60, 220}};
// The captains' five faces each, by the score (0 far behind .. 4 far ahead).
inline constexpr Rgb vsFace(int player, int face) {
    return {uint8_t(player == 0 ? 200 : 60), uint8_t(60 + 40 * face), uint8_t(player == 0 ? 60 : 200)};
}
inline constexpr Rgb vsStagePicture(int n) {
    return {uint8_t(40 + 20 * n), uint8_t(230 - 15 * n), uint8_t(90 + 10 * n)};
}
// The first stage's picture is striped down its width with this colour
// beside its own (two texels each, drawn without filtering), so that the
// heat haze's warp shows as stripes moved inside the pods' silhouettes.
inline constexpr Rgb kVsStageStripe = {250, 240, 120};
// The fire along the bottom, drawn at half strength over the back, and the
// spot light over the picture.
inline constexpr Rgb kVsFire = {250, 120, 0};
inline constexpr Rgb kVsSpot = {255, 255, 255};
// The pods' landing lights, red and blue.
inline constexpr Rgb kVsLights[2] = {{255, 150, 170}, {150, 200, 255}};
// The rules window's plate, its page arrows, and the twelve rule icons of
// the slot-texture screen by the rule's key; the scroll icon beside the
// list.
inline constexpr Rgb kVsRulesWindow = {120, 60, 20};
inline constexpr Rgb kVsRulesArrow = {0, 255, 255};
inline constexpr Rgb vsRuleIcon(int key) { return {uint8_t(30 + 16 * key), 40, 220}; }
inline constexpr Rgb kVsScrollIcon = {180, 0, 180};
} // namespace sample_colours

// Where the sample select's parts stand on the 640 x 480 layout.
namespace select_layout {
inline constexpr float kGridX = 40.0f;
inline constexpr float kGridY = 40.0f;
inline constexpr float kPanelStep = 56.0f;
inline constexpr float kFlowerSize = 40.0f;
// The lights reach past the cursor's flower, which grows by half.
inline constexpr float kLightInset = 16.0f;
inline constexpr float kCursorFlowerGrowth = 0.5f;
inline constexpr float kLeaperY = 420.0f;
inline constexpr float kLeaperSize = 16.0f;
// A leaper's companions from its body's corner: the other half right of it,
// the flower above.
inline constexpr float kLeaperCompanion[2][2] = {{16.0f, 0.0f}, {4.0f, -8.0f}};
inline constexpr float kDigitX = 560.0f;
inline constexpr float kDigitStep = 18.0f;
inline constexpr float kPlayModeX = 180.0f;
inline constexpr float kPlayModeY = 140.0f;
// The captains' icons in the play-mode panel's upper corners.
inline constexpr float kCaptainIconX[2] = {190.0f, 386.0f};
inline constexpr float kCaptainIconY = 150.0f;
inline constexpr float kCaptainIconSize = 64.0f;
// A pane's box on the layout.
struct PaneBox {
    float x, y, width, height;
};
// The rules window's plate, over the grid's middle.
inline constexpr PaneBox kRulesWindow = {120.0f, 120.0f, 400.0f, 240.0f};
// 'Peffect', a small mark in the top right corner the select shows.
inline constexpr PaneBox kEffectMark = {600.0f, 12.0f, 16.0f, 16.0f};
// The captains' labels (the one player's captain, the two players' captain
// and partner) under the icons, and the options (one player, two players).
inline constexpr PaneBox kPlayLabels[3] = {
    {190.0f, 218.0f, 64.0f, 20.0f}, {288.0f, 218.0f, 64.0f, 20.0f}, {386.0f, 218.0f, 64.0f, 20.0f}};
inline constexpr PaneBox kPlayOptions[2] = {{200.0f, 296.0f, 100.0f, 30.0f}, {340.0f, 296.0f, 100.0f, 30.0f}};
// The captains' pictures between the labels and the options, and the
// sphere whose size their wipes take (a tenth more across and down).
// (left of the panel's plate that the runs look for, right of them).
inline constexpr PaneBox kCaptainPictures[3] = {
    {190.0f, 242.0f, 60.0f, 48.0f}, {258.0f, 242.0f, 60.0f, 48.0f}, {326.0f, 242.0f, 60.0f, 48.0f}};
inline constexpr int kSphereWidth = 64;
inline constexpr int kSphereHeight = 48;
// The stage's name (and its shadow 2 lower and right), a box that runs 40
// past each side of the name box (320, 70) to (560, 100).
inline constexpr float kNameBox[4] = {320.0f, 70.0f, 560.0f, 100.0f};
inline constexpr float kNameX = 280.0f;
inline constexpr float kNameY = 76.0f;
inline constexpr float kNameWidth = 320.0f;
inline constexpr float kNameHeight = 16.0f;
// The sparkles 'Nhl_00' to 'Nhl_14' down the right edge, each shown
// through its animation's first 32 frames and shrunk to nothing from its
// frame 32.
inline constexpr int kGridSparkles = 15;
inline constexpr float kGridSparkleX = 606.0f;
inline constexpr float kGridSparkleY = 50.0f;
inline constexpr float kGridSparkleStep = 20.0f;
inline constexpr float kGridSparkleSize = 18.0f;
inline constexpr float kGridSparkleFrames = 121.0f;
// The spray gauges, A then B, between the grid and the counters: a bar
// and, right of it, its three pips from the bottom up.
inline constexpr float kGaugeX[2] = {340.0f, 400.0f};
inline constexpr float kGaugeY = 280.0f;
inline constexpr float kGaugeWidth = 20.0f;
inline constexpr float kGaugeHeight = 60.0f;
inline constexpr float kPipSize = 16.0f;
inline float pipY(int pip) { return kGaugeY + kGaugeHeight - kPipSize - 22.0f * float(pip); }
// A panel's flower's top-left corner.
inline float panelX(int index) { return kGridX + float(index % 5) * kPanelStep; }
inline float panelY(int index) { return kGridY + float(index / 5) * kPanelStep; }
} // namespace select_layout

// Where the sample result's counters stand: each row's ones' place, the
// higher places to its left; the icon slots from the left at the top.
namespace challenge_result_layout {
inline constexpr float kDigitStep = 18.0f;
inline constexpr float kDigitWidth = 16.0f;
inline constexpr float kDigitHeight = 24.0f;
inline constexpr float kMoneyX = 200.0f;
inline constexpr float kCreaturesX = 380.0f;
inline constexpr float kTimeX = 560.0f;
inline constexpr float kCountsY = 238.0f;
inline constexpr float kTotalX = 420.0f;
inline constexpr float kTotalY = 158.0f;
inline constexpr float kRankX = 560.0f;
// Ranks 1, 2, 3.
inline constexpr float kRankY[3] = {288.0f, 328.0f, 368.0f};
inline constexpr float kIconX = 60.0f;
inline constexpr float kIconY = 60.0f;
inline constexpr float kIconStep = 50.0f;
inline constexpr float kIconSize = 32.0f;
inline constexpr float kCarrierY = 430.0f;
inline constexpr float kCarrierSize = 24.0f;
inline constexpr float kCarrierX[3] = {120.0f, 320.0f, 520.0f};
inline constexpr float kPromptX = 560.0f;
inline constexpr float kPromptY = 430.0f;
// The closing ribbon across the middle.
inline constexpr float kRibbonX = 100.0f;
inline constexpr float kRibbonY = 200.0f;
inline constexpr float kRibbonWidth = 440.0f;
inline constexpr float kRibbonHeight = 24.0f;
// The sparkles down the left edge, 'Nhl_00' to 'Nhl_14' then the four
// marks, each shown through its animation's first 32 frames and shrunk to
// nothing from its frame 32.
inline constexpr int kSparkles = 19;
inline constexpr float kSparkleX = 2.0f;
inline constexpr float kSparkleY = 50.0f;
inline constexpr float kSparkleStep = 20.0f;
inline constexpr float kSparkleSize = 18.0f;
inline constexpr float kSparkleFrames = 121.0f;
// The list's box ('Peffect1'), which clips the old rows: their three rows
// and a little below.
inline constexpr float kListBox[4] = {440.0f, 284.0f, 600.0f, 398.0f};
// The prompt's alpha in the layout's colour animation: full up to frame
// 59, dim from frame 60.
inline constexpr float kPromptDimFrom = 60.0f;
inline constexpr int kPromptDimAlpha = 96;
} // namespace challenge_result_layout

// Where the sample battle select's parts stand on the 640 x 480 layout:
// the stage rows down the left, their middle (the cursor's) row where the
// dive's zoom brings it over the pods' landing area; the stage picture
// frame, each player's first handicap icon (the column going right from
// it) and the counters on the right.
namespace vs_select_layout {
inline constexpr float kRowX = 90.0f;
inline constexpr float kRowY = -46.0f;
inline constexpr float kRowStep = 130.0f;
inline constexpr float kRowWidth = 170.0f;
inline constexpr float kRowHeight = 120.0f;
inline constexpr float kFrameX = 300.0f;
inline constexpr float kFrameY = 170.0f;
inline constexpr float kFrameWidth = 300.0f;
inline constexpr float kFrameHeight = 250.0f;
// Where the pods fly to and land on the screen, whatever the layout: the
// select's stage frame rectangle.
inline constexpr float kPodAreaX = 115.0f;
inline constexpr float kPodAreaY = 170.0f;
inline constexpr float kPodAreaWidth = 355.0f;
inline constexpr float kPodAreaHeight = 250.0f;
inline constexpr float kIconX = 300.0f;
inline constexpr float kIconY[2] = {60.0f, 110.0f};
inline constexpr float kIconWidth = 10.0f;
inline constexpr float kIconHeight = 16.0f;
inline constexpr float kIconStep = 12.5f;
// The icon's right layer, a strip down its right edge, and its front
// layer, a square mark on its left edge this far down.
inline constexpr float kIconRimWidth = 3.0f;
inline constexpr float kIconMarkSize = 4.0f;
inline constexpr float kIconMarkY = 6.0f;
// Each player's six portrait panes down the left, the second player's
// beside the first's.
inline constexpr float kPortraitX[2] = {20.0f, 60.0f};
inline constexpr float kPortraitY = 180.0f;
inline constexpr float kPortraitStep = 42.0f;
inline constexpr float kPortraitSize = 30.0f;
// Each player's creature counter: its tens' digit, the ones to its right.
inline constexpr float kCounterX = 450.0f;
// Each player's win counter: its left, centre and right digits.
inline constexpr float kWinsX = 520.0f;
inline constexpr float kDigitStep = 18.0f;
inline constexpr float kDigitWidth = 16.0f;
inline constexpr float kDigitHeight = 24.0f;
inline constexpr float kPodSize = 30.0f;
// The list's frame, which clips the rows: its top cuts the first row.
inline constexpr float kListClipX = 90.0f;
inline constexpr float kListClipY = 20.0f;
inline constexpr float kListClipWidth = 170.0f;
inline constexpr float kListClipHeight = 440.0f;
// The fire's strip below the frame, and the spot light's plate (its place
// the screen's).
inline constexpr float kFireX = 300.0f;
inline constexpr float kFireY = 440.0f;
inline constexpr float kFireWidth = 300.0f;
inline constexpr float kFireHeight = 30.0f;
inline constexpr float kSpotSize = 12.0f;
// The pods' landing lights, placed by the screen.
inline constexpr float kLandingLightSize = 16.0f;
// The rules window's plate and its page group: the six lines down it, each
// line's icon spot at its left.
inline constexpr float kRulesX = 120.0f;
inline constexpr float kRulesY = 100.0f;
inline constexpr float kRulesWidth = 400.0f;
inline constexpr float kRulesHeight = 280.0f;
inline constexpr float kRulesPageX = 150.0f;
inline constexpr float kRulesPageY = 130.0f;
inline constexpr float kRulesLineStep = 40.0f;
inline constexpr float kRuleIconSize = 24.0f;
// The scroll icon's spot, over the list's top right.
inline constexpr float kScrollIconX = 264.0f;
inline constexpr float kScrollIconY = 30.0f;
inline constexpr float kScrollIconSize = 20.0f;
// The sample list's battle stages.
inline constexpr int kStages = 5;
} // namespace vs_select_layout

// Uncompressed.
std::vector<uint8_t> challenge_select_rarc();
std::vector<uint8_t> challenge_result_rarc();
std::vector<uint8_t> vs_select_rarc();
std::vector<uint8_t> vs_select_texture_rarc();
std::vector<SampleDiscFile> sample_select_files();

} // namespace zbtest
