// The game's answers to what the F1 menu's rows ask. The neighbours that are
// not built yet answer through their stand-ins (Back to the Ship, the
// microphone, the achievements, the HD models); the welcome cards answer
// from the cards' own first-start state.
#include "pc_port/settings/menu/menu_services.h"

#include <cstdint>
#include <cstdlib>

#include "Game/Sections/SingleGameSection.h"
#include "pc_port/bramlow_stubs/card/pc_save_folder.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/host/pc_gyro.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/rules.h"
#include "pc_port/platform/opener.h"
#include "pc_port/quirks/back_to_ship.h"
#include "pc_port/settings/menu/menu_model_install.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/settings/vr_pages/vr_page_quality.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_library.h"
#include "pc_port/vr/vr_optics.h"
#include "pc_port/vr_audio/mic_status.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/vr_sound.h"

namespace {

// The default services object, in use until another is installed. It has static storage, so its
// address stays valid for the whole run and can be handed out freely.
MenuServices g_gameServices;
// Never null: it starts at the default object, and the setter swaps a null for that same object.
// This is why f1menu_services can dereference it without a check.
MenuServices* g_services = &g_gameServices;

} // namespace

// Gives the object installed at the moment of the call. A reference kept across
// f1menu_set_services goes on naming the earlier object, so fetch it again after a swap.
MenuServices& f1menu_services() { return *g_services; }
// Passing null goes back to the game's own answers. The pointer is only borrowed: nothing here
// copies or deletes the object, so it must outlive its time as the installed one.
void f1menu_set_services(MenuServices* services) { g_services = services ? services : &g_gameServices; }

bool MenuServices::headsetActive() { return bw_vr_active(); }
bool MenuServices::inCave() { return Game::isInCave(); }
bool MenuServices::hardActive() { return rules_hard_active(); }
std::uint64_t MenuServices::nowMs() { return f1menu_clock_ms(); }
double MenuServices::monitorRefreshHz() { return pc_video_get_refresh_rate(); }
// The kind crosses as its plain number, so the order of RowFeedback's values has to agree with the
// numbers vr_page_feedback takes.
void MenuServices::feedback(RowFeedback kind) { vr_page_feedback(int(kind)); }
void MenuServices::closeMenu() { f1menu_close(); }

bool MenuServices::gyroPresent() { return pc_gyro_available(); }
// The out value is optional and is written even when the answer is false. With 1.5 seconds left
// the result is true; at 0 or below it is false.
bool MenuServices::gyroCalibrating(float* secondsLeft) {
    // Read once, so that the seconds handed back and the yes/no answer come from the same reading.
    const float left = pc_gyro_calibration_remaining();
    if (secondsLeft) *secondsLeft = left;
    return left > 0.0f;
}
void MenuServices::startGyroCalibration() { pc_gyro_start_calibration(); }

int MenuServices::achievementCount() { return kAchievementCount; }
// An id without an entry gives an empty string rather than null, so the result can always be used
// as text.
const char* MenuServices::achievementName(int id) {
    const AchEntry* entry = ach_entry(id);
    return entry ? entry->name : "";
}
const char* MenuServices::achievementDescription(int id) {
    const AchEntry* entry = ach_entry(id);
    return entry ? entry->description : "";
}
bool MenuServices::achievementUnlocked(int id) { return ach_is_unlocked(id); }
const char* MenuServices::achievementsOffReason() { return ach_cheats_reason(); }

int MenuServices::volumeLevel(bool effects) { return bw_view_volume_level(effects); }
void MenuServices::setVolume(bool effects, int level) { bw_view_set_volume(effects, level); }

std::string MenuServices::micStatusText() { return bw_audio_mic_status_text(); }
// All four values come from one status copy, so they belong together. The braces fill MicReading
// by position: reordering its level fields would swap the levels without a compile error.
MicReading MenuServices::micReading() {
    const BwMicStatus mic = bw_audio_mic_status();
    return {mic.listening, mic.inputDb, mic.toneDb, mic.thresholdDb};
}
std::string MenuServices::micFeatureStatus(MicFeature feature) { return bw_audio_feature_status_text(int(feature)); }

const char* MenuServices::backToShipRefusal() { return bw_quirks_back_to_ship_refusal(); }
bool MenuServices::requestBackToShip() { return bw_quirks_request_back_to_ship(); }

std::vector<std::string> MenuServices::installedPacks() { return pc_texpack_list_packs(); }
bool MenuServices::hdModelRowInstalled(int row) { return hdmodels_row_installed(row); }
int MenuServices::hdModelFilesPresent() { return hdmodels_files_present(); }
bool MenuServices::installRunning() { return hdmodels_install_running(); }
void MenuServices::installHdModelRow(int row) { hdmodels_install_row(row); }

bool MenuServices::steamVrBackend() { return bw_vr_backend() == pcvr::Backend::SteamVr; }
bool MenuServices::appInLibrary() { return bw_vr_app_in_library(); }
bool MenuServices::addToLibrary() { return bw_vr_add_to_library(true); }
bool MenuServices::headsetStreamed() { return bw_vr_headset_streamed(); }
float MenuServices::maxRenderResolution() { return vr_page_max_render_resolution(); }
std::string MenuServices::controllerModel(int hand) { return bw_vr_controller_model(hand); }
bool MenuServices::cardsPending() { return bw_comfort_first_start_pending(); }
// Stopping skips them for good: the VR record's welcome and hints flags set.
void MenuServices::stopCards() { bw_comfort_skip_first_start(); }
// The flags cleared and the cards armed again, so that the welcome comes
// up once the player is back in play.
void MenuServices::showCardsAgain() {
    // A reference, not a copy: the assignments below change the shared settings record itself.
    pcvr::VrSettings& live = *bw_vr_settings();
    live.welcomeDone = false;
    live.hintsDone = false;
    live.tipsSeen = 0;
    // Comes last, so that the record is already cleared when the card is reset.
    bw_comfort_reset_controls_card();
}
void MenuServices::requestRecenter() { bw_view_request_recenter(); }
float MenuServices::matchHeight() { return bw_view_match_height(); }
void MenuServices::startGloveFit() { bw_play_start_glove_fit(); }
bool MenuServices::gloveFitRunning() { return bw_play_glove_fit_running(); }
const char* MenuServices::gloveFitLabel() { return bw_play_glove_fit_label(); }
std::string MenuServices::skipButtonName() {
    char name[64] = {};
    // The local buffer is copied into the returned string before it goes away. When no name can be
    // written, the result is empty.
    return vr_page_skip_button_name(vr_page_skip_hold(), name, sizeof name) ? name : "";
}

const char* MenuServices::actionName(int action) { return pc_input_action_name(action); }
const char* MenuServices::keyName(int code) { return pc_input_key_name(code); }
const char* MenuServices::padControlName(int code) { return pc_input_pad_control_name(code); }
int MenuServices::defaultKey(int action) { return pc_input_default_key1(action); }
// The table is indexed directly, so the range is checked first: -1 and kBindableActions itself,
// one past the last action, both give 0.
int MenuServices::defaultSecondKey(int action) {
    return action >= 0 && action < kBindableActions ? kStaticSettings.key2[action] : 0;
}
// Null where the action has no default control: the row then says "None".
const char* MenuServices::defaultPadControlName(int action) {
    const int control = pc_input_default_pad_control(action);
    // Control 0 counts as a real control; only a negative number means there is none.
    return control >= 0 ? pc_input_pad_control_name(control) : nullptr;
}

std::string MenuServices::saveFolder() { return pc_card_save_folder_utf8(); }
bool MenuServices::openUrl(const std::string& address) { return pcplat::open_with_desktop(address); }
bool MenuServices::testHidden() {
    // Only the presence of either variable counts, not its value: one set to "0" still answers
    // true.
    return std::getenv("ZIBBET_TEST_HIDDEN") != nullptr || std::getenv("ZIBBET_VR_SCRIPT") != nullptr;
}
