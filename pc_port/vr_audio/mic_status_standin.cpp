// The microphone until it is built: never listening, no feature off now.
#include "pc_port/vr_audio/mic_status.h"

std::string bw_audio_mic_status_text() { return "Not listening"; }
BwMicStatus bw_audio_mic_status() { return BwMicStatus{}; }
std::string bw_audio_feature_status_text(int) { return ""; }
