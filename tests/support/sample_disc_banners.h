// The sample disc's banner archives: ready / go ("ready_go.szs", with the
// second player's reversed copy), the last floor ("final_floor.szs"), won
// or lost with the wait screens ("win_lose.szs") and the treasure-taken
// reason ("win_lose_reason.szs"). Each layout is a "ROOT" group holding the
// "NALL" group of one plate across the middle of the screen, a flat colour
// of its own, so that a screenshot tells the banners and their copies
// apart.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace banner_layout {
// The plate's band (copies of a split screen stand 120 above and below).
inline constexpr float kBandX = 120.0f, kBandY = 210.0f, kBandWidth = 400.0f, kBandHeight = 60.0f;
// The animations' frames: ready / go passes "go" at 78 and ends 2 before
// its length; the win/lose banner starts its wait at 60.
inline constexpr int kReadyGoFrames = 90;
inline constexpr int kFinalFloorFrames = 40;
inline constexpr int kWinLoseFrames = 80;
inline constexpr int kWaitFrames = 30;
} // namespace banner_layout

namespace sample_colours {
inline constexpr Rgb kReadyGo = {250, 210, 30};
inline constexpr Rgb kReadyGoReverse = {30, 210, 250};
inline constexpr Rgb kFinalFloor = {200, 40, 40};
inline constexpr Rgb kWin = {40, 220, 60};
inline constexpr Rgb kLose = {90, 60, 200};
inline constexpr Rgb kTimeUp = {240, 120, 20};
inline constexpr Rgb kWinWait = {20, 140, 40};
inline constexpr Rgb kLoseWait = {60, 30, 140};
inline constexpr Rgb kTimeUpWait = {160, 80, 10};
inline constexpr Rgb kDraw = {220, 220, 220};
inline constexpr Rgb kTreasureTaken = {250, 200, 120};
} // namespace sample_colours

// The archives, uncompressed, for tests that serve or mount them.
std::vector<uint8_t> banner_ready_go_rarc();
std::vector<uint8_t> banner_final_floor_rarc();
std::vector<uint8_t> banner_win_lose_rarc();
std::vector<uint8_t> banner_win_lose_reason_rarc();

std::vector<SampleDiscFile> sample_banner_files();

} // namespace zbtest
