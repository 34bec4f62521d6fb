// Use My Microphone as the first-start flow and the play frame ask for it:
// the decided answer (0 not answered, 1 yes, 2 no) and the microphone
// question's answer. Main thread.
#pragma once

#include <cstdint>

int32_t bw_audio_mic_choice();
void bw_audio_set_mic_use(bool yes);
// The environment's answer read again at the next question (tests only).
void bw_audio_mic_choice_reset_for_tests();
