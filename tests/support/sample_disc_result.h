// The sample disc's result-screen archives: the three debt-repayment
// notices ("hensai_demo_parsent.szs" with its share's digit panes,
// "hensai_demo_kanryo.szs", "hensai_demo_zudarur.szs"), each a plate over
// the middle of the frame with a transform animation and a shorter colour
// animation. Every picture is a flat colour of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace result_layout {
// The notice's plate, and the share's two digits on it (tens left).
inline constexpr float kPlateX = 160.0f, kPlateY = 160.0f, kPlateWidth = 320.0f, kPlateHeight = 160.0f;
inline constexpr float kTensX = 260.0f, kOnesX = 330.0f, kDigitY = 200.0f, kDigitSize = 48.0f;
// The appraisal: its backdrop, the item frame the game is told of, the
// value's digits (the ones at kValueX) and the total's below them.
inline constexpr float kKanteiBgX = 80.0f, kKanteiBgY = 60.0f, kKanteiBgWidth = 480.0f, kKanteiBgHeight = 360.0f;
inline constexpr float kFrameX = 120.0f, kFrameY = 100.0f, kFrameSize = 120.0f;
inline constexpr float kValueX = 440.0f, kValueY = 200.0f;
inline constexpr float kTotalX = 440.0f, kTotalY = 260.0f;
inline constexpr float kKanteiDigitWidth = 14.0f, kKanteiDigitHeight = 20.0f;
// The frames of the notices' two animations: the colours end first.
inline constexpr int kTransformFrames = 40;
inline constexpr int kColourFrames = 30;
} // namespace result_layout

namespace sample_colours {
inline constexpr Rgb kPayDeptPlate = {40, 120, 60};
inline constexpr Rgb kPayDeptDone = {200, 160, 40};
inline constexpr Rgb kPayDeptTreasure = {120, 60, 160};
inline constexpr Rgb kKanteiBackdrop = {20, 60, 100};
// The appraisal's digit d.
inline constexpr Rgb kanteiDigit(int d) { return {uint8_t(250 - 20 * d), uint8_t(200), uint8_t(20 + 20 * d)}; }
// The share digit d's picture.
inline constexpr Rgb payDeptDigit(int d) { return {uint8_t(20 + 23 * d), uint8_t(240 - 20 * d), uint8_t(200)}; }
} // namespace sample_colours

// Kind 0, 1 or 2, uncompressed (the disc holds them compressed).
std::vector<uint8_t> result_pay_dept_rarc(int kind);

// The appraisal's "res_kantei.szs", uncompressed.
std::vector<uint8_t> result_kantei_rarc();

std::vector<SampleDiscFile> sample_result_files();

} // namespace zbtest
