// The settings appliers' neighbours in the game, which this program does not
// link: the module's batched sources can bring the appliers in beside the
// overlay. Nothing here is called by the overlay's tests.
#include "FrameTiming.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/captainPreviews.h"
#include "System.h"
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/speedrun.h"
#include "pc_port/quirks/back_to_ship.h"
#include "pc_port/vr_audio/mic_status.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/vr_sound.h"

bool rules_hard_active() { return false; }
void frame_timing::setFpsMode(int) {}
void System::reapplyFrameRate() {}

// The F1 menu's services (pc_port/settings/menu/menu_services.cpp) come in with the
// menu's drawing, which the retrace's frame step reaches; their neighbours in
// the game answer as a flat run with nothing unlocked.
bool Game::isInCave() { return false; }
const AchEntry* ach_entry(int) { return nullptr; }
bool ach_is_unlocked(int) { return false; }
const char* ach_cheats_reason() { return nullptr; }
std::string bw_audio_mic_status_text() { return {}; }
BwMicStatus bw_audio_mic_status() { return {}; }
std::string bw_audio_feature_status_text(int) { return {}; }
const char* bw_quirks_back_to_ship_refusal() { return "VR is off"; }
bool bw_quirks_request_back_to_ship() { return false; }
void bw_view_request_recenter() {}
float bw_view_match_height() { return 0.0f; }
int bw_view_volume_level(bool) { return 0; }
void bw_view_set_volume(bool, int) {}

// The speedrun timer's overlay and the Captains screen's previews sit in the
// settings library beside the menu; what they read belongs to the modes and
// the game core, which answer here as no run and no previews.
const SpeedrunRunState& speedrun_run() {
    static const SpeedrunRunState none{};
    return none;
}
uint64_t speedrun_elapsed_ms() { return 0; }
uint32_t speedrun_ticks() { return 0; }
const SpeedrunRecords& speedrun_records() {
    static const SpeedrunRecords none{};
    return none;
}
bool speedrun_best_segment(const char*, uint64_t*) { return false; }
void speedrun_format_time(uint64_t, char* buffer, int size) {
    if (size > 0) buffer[0] = 0;
}
void speedrun_format_diff(int64_t, char* buffer, int size) {
    if (size > 0) buffer[0] = 0;
}
bool speedrun_ls_linked() { return false; }
bool prepareModelPreviews() { return false; }
void drawModelPreview(int, int, int, int, int, int, int, PreviewTurn, const float*) {}
void endModelPreviews() {}
