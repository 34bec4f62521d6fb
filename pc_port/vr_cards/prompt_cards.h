// The first-start and prompt cards: the welcome card (how turning works), the
// microphone question, the cutscene skip hint, the immersive-cutscene motion
// warning and the glove-fit prompt. Each builder paints one canvas from its
// arguments alone (and the card font in use) and returns its image; several
// may run at once on their build threads.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr_cards/card_frame.h"

enum class Handedness : uint8_t { Right = 0, Left = 1 };
enum class TurnMode : uint8_t { Snap = 0, Smooth = 1 };
enum class SkipPress : uint8_t { Tap = 0, Hold = 1 };
enum class GloveFitState : int32_t { Fitting = 1, Fitted = 2 };

CardImage bw_comfort_build_welcome_card(Handedness hand, const ButtonControlNames& names, TurnMode turning);
CardImage bw_comfort_build_mic_question_card(Handedness hand, const ButtonControlNames& names);
CardImage bw_comfort_build_skip_hint_card(const ControlLabel& skip, SkipPress press);
CardImage bw_comfort_build_motion_warning_card(const ControlLabel& start, const std::string& startLabel);
// message may be null (no third paragraph).
CardImage bw_comfort_build_glove_fit_card(GloveFitState state, const char* message, const ControlLabel& cancel);
