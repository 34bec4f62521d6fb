// The action rows of the F1 menu.
#include "pc_port/settings/menu/menu_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_data.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// What the action rows keep between presses. No timer clears the armed press or the library
// message: the row texts compare the stamps with the clock each time they are asked for.
struct ActionState {
    std::uint64_t backToShipArmedMs = 0; // 0: not armed
    std::string libraryMessage;
    std::uint64_t libraryMs = 0;
    bool libraryShown = false;
    // The last level above 0 that soundCycle saw, so that turning a sound back on returns it to
    // where it was.
    int rememberedMusic = 0; // 0: none seen yet
    int rememberedEffects = 0;
    int hdModelRow = -1;
    KeepPrompt keep;
};
ActionState& actions() {
    static ActionState state;
    return state;
}

MenuServices& services() { return f1menu_services(); }
// The record the menu edits. It is apart from settings_store, so a row that changes only this has
// not changed the stored settings.
SettingsRecord& copy() { return settings_menu_copy; }
// While this is set, the volume and Sound rows hold their new value in the copy instead of calling
// the services, and the A-only VR rows do nothing.
bool quiet() { return settings_quiet_apply; }

// The order is the mode number: soundModeOf returns an index into it, and soundCycle relies on
// music playing in 0 and 3 and effects in 0 and 1.
constexpr const char* kSoundModes[] = {"All On", "Music Off", "All Off", "Sound Effects Off"};
constexpr const char* kVersionText = "Project Brimwater 2 0.1.0 preview";

// Levels run from 0 to 10, and a negative one means there is no reading, which counts as All On.
// Music 0 with effects 7 gives 1, music 5 with effects 0 gives 3.
int soundModeOf(int music, int effects) {
    if (music < 0 || effects < 0 || (music > 0 && effects > 0)) return 0;
    if (music == 0 && effects > 0) return 1;
    if (music == 0 && effects == 0) return 2;
    return 3;
}

// ---- VR actions ----

void backToShip() {
    MenuServices& s = services();
    ActionState& a = actions();
    const std::uint64_t now = s.nowMs();
    // Going back takes two presses within the window. Armed at 10001, a press at 13000 is 2999 ms
    // later and asks; one at 13500 is too late and arms the row anew.
    if (a.backToShipArmedMs != 0 && now - a.backToShipArmedMs <= kBackToShipWindowMs) {
        // Disarmed before asking, so after a refused request the menu stays open and two fresh
        // presses are needed.
        a.backToShipArmedMs = 0;
        if (!s.requestBackToShip()) return;
        std::printf("[PC Settings] VR > Back to the Ship: asked - the page closes\n");
        s.closeMenu();
        return;
    }
    // Setting the lowest bit keeps the stamp from being 0, which would read as not armed. It
    // shifts the time by 1 ms at most: 4000 becomes 4001.
    a.backToShipArmedMs = now | 1;
    std::printf("[PC Settings] VR > Back to the Ship: A again to go back\n");
}

void addToLibrary() {
    MenuServices& s = services();
    // The tests run in order and stop at the first that answers, so addToLibrary is called only
    // with SteamVR running and the game not yet in its library.
    const char* result = !s.steamVrBackend() ? "SteamVR isn't running"
                         : s.appInLibrary()  ? "Already there"
                         : s.addToLibrary()  ? "Added"
                                             : "Failed: see game-log.txt";
    ActionState& a = actions();
    a.libraryMessage = result;
    a.libraryMs = s.nowMs();
    // A flag of its own tells that there is a message, so a time stamp of 0 needs no special
    // meaning here.
    a.libraryShown = true;
    std::printf("[PC Settings] VR > Add to SteamVR Library: %s\n", result);
}

void welcomeAgain() {
    pcvr::VrSettings& v = copy().vr;
    // The row is a toggle in the game: with cards still to come, A marks both parts done and stops
    // them; otherwise it clears the marks and the seen tips and asks for the cards again.
    if (!settings_tool_mode && services().cardsPending()) {
        v.welcomeDone = true;
        v.hintsDone = true;
        services().stopCards();
        std::printf("[PC Settings] Welcome and Tutorial: stopped\n");
        return;
    }
    v.welcomeDone = false;
    v.hintsDone = false;
    v.tipsSeen = 0;
    // The tool shows no cards, so there the cleared marks in the copy are the whole effect.
    if (settings_tool_mode) return;
    services().showCardsAgain();
    std::printf("[PC Settings] Welcome and Tutorial: shown again when you are back in play\n");
}

void matchHeight() {
    const float offset = services().matchHeight();
    // An answer of -50 or lower is no usable height: the offset stays as it was.
    if (offset <= -50.0f) return;
    // Rounded to steps of 0.05, then kept within -0.5 to 1.0: 0.33 is 6.6 steps, rounds to 7 and
    // becomes 0.35, while 1.4 ends at 1.0.
    copy().vr.heightOffset = std::clamp(std::round(offset / 0.05f) * 0.05f, -0.5f, 1.0f);
    f1menu_apply_pending_vr();
}

constexpr float kIdentityRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Run on the menu copy and on the live settings alike. The sizes come from the destination arrays,
// so these must stay arrays no longer than the four floats copied in.
void clearFit(pcvr::VrSettings& v) {
    v.handFitted = false;
    std::memcpy(v.handRotationL, kIdentityRotation, sizeof v.handRotationL);
    std::memcpy(v.handRotationR, kIdentityRotation, sizeof v.handRotationR);
}

void resetHandFit() {
    pcvr::VrSettings& v = copy().vr;
    clearFit(v);
    // The hand adjustments go back to zero too, since the row reads "Built-in fit" only when all
    // four are 0.
    v.gloveRollDeg = v.glovePitchDeg = v.gloveForwardCm = v.gloveUpCm = 0.0f;
    if (settings_tool_mode) return;
    clearFit(*bw_vr_settings());
    f1menu_apply_pending_vr(); // the live fit is clear now, so none is kept
    std::printf("[PC Settings] the gloves' fit: back to the built-in one\n");
}

// ---- Audio ----

void stepVolume(int id, int step, bool press) {
    const bool effects = id == kVrEffects;
    // A press counts as a step up. The level stops at 10 and does not wrap round.
    const bool forward = step > 0 || press;
    MenuServices& s = services();
    if (quiet()) {
        // audioRows holds music in 0, effects in 1 and the Sound mode in 2; a negative entry means
        // nothing is held yet.
        std::int32_t& held = copy().audioRows[effects ? 1 : 0];
        // The first quiet step starts from the live level, later ones from the held one: nothing
        // held and a live level of 7 gives 8 on a step up.
        const int from = held >= 0 ? held : std::max(0, s.volumeLevel(effects));
        held = std::clamp(from + (forward ? 1 : -1), 0, 10);
        return;
    }
    const int level = s.volumeLevel(effects);
    const int next = std::clamp(std::max(0, level) + (forward ? 1 : -1), 0, 10);
    // Nothing is set at either end of the range, without a reading, or in the tool.
    if (next == level || level < 0 || settings_tool_mode) return;
    s.setVolume(effects, next);
}

void soundCycle(int step, bool press) {
    if (quiet()) {
        std::int32_t& held = copy().audioRows[2];
        const int from = held >= 0 ? held : f1menu_sound_mode();
        // One step back is three forward, which keeps the remainder from going negative: from 0, 0
        // + 3 gives 3. A press goes forward whatever the step says.
        held = (from + (step < 0 && !press ? 3 : 1)) % 4;
        return;
    }
    if (settings_tool_mode) return;
    MenuServices& s = services();
    const int music = s.volumeLevel(false), effects = s.volumeLevel(true);
    if (music < 0 || effects < 0) return;
    ActionState& a = actions();
    // Noted before anything is muted. From music 6 and effects 8 the cycle gives 0 and 8, then 0
    // and 0, then 6 and 0, then 6 and 8 again.
    if (music > 0) a.rememberedMusic = music;
    if (effects > 0) a.rememberedEffects = effects;
    const int next = (soundModeOf(music, effects) + 1) % 4;
    // At least 1 for a sound that should play: with no level remembered, a 0 would leave it muted
    // and the mode would not be the one picked.
    s.setVolume(false, next == 0 || next == 3 ? std::max(1, a.rememberedMusic) : 0);
    s.setVolume(true, next == 0 || next == 1 ? std::max(1, a.rememberedEffects) : 0);
    std::printf("[PC Settings] Sound: %s (music %d, sound effects %d of 10)\n", kSoundModes[next], s.volumeLevel(false),
                s.volumeLevel(true));
}

void micQuestion(int step, bool press) {
    pcvr::VrSettings& v = copy().vr;
    const int before = v.micUse;
    // 1 is yes, 2 is no, and other values are unanswered. A press swaps the answer and turns
    // unanswered into yes; a step left says no, a step right yes.
    const int answer = press ? (before == 1 ? 2 : 1) : step < 0 ? 2 : step > 0 ? 1 : before;
    // Repeating the answer changes nothing, so the three switches below keep any separate choices
    // made since.
    if (answer == before) return;
    v.micUse = answer;
    const bool yes = answer == 1;
    v.micWhistle = v.zibbetHearYou = v.zibbetParrot = yes;
    if (!quiet()) std::printf("[PC Settings] Use My Microphone: %s (Settings > Audio)\n", yes ? "yes" : "no");
    f1menu_apply_pending_vr();
}

std::string levelMeter() {
    if (settings_tool_mode) return "Not listening";
    const MicReading m = services().micReading();
    if (!m.listening) return "Not listening";
    // One mark for each 5 dB above -60: -35 dB gives 5 and -10 dB or louder gives all 10. Below
    // -60 the count is negative and the loop draws none.
    const int hashes = std::min(10, int(std::lround((60.0 + double(m.inputDb)) / 5.0)));
    std::string bar(10, '-');
    for (int i = 0; i < hashes; ++i) bar[std::size_t(i)] = '#';
    char text[kValueTextBytes];
    std::snprintf(text, sizeof text, "%s %d dB (needs %d)", bar.c_str(), int(std::lround(std::max(-99.0f, m.toneDb))),
                  int(std::lround(m.thresholdDb)));
    return text;
}

std::string volumeText(int id) {
    const bool effects = id == kVrEffects;
    const std::int32_t held = copy().audioRows[effects ? 1 : 0];
    // A held level wins while quiet, then the tool counts as having no reading, and only then is
    // the live level asked for. No reading shows as 100%.
    const int level = quiet() && held >= 0 ? held : settings_tool_mode ? -1 : services().volumeLevel(effects);
    return std::to_string(level < 0 ? 100 : level * 10) + "%";
}

// ---- Data ----

void openSaveFolder() {
    const std::string folder = services().saveFolder();
    if (services().openUrl(f1menu_folder_address(folder))) return;
    f1menu_show_toast(ToastKind::Error, ("Could not open the folder: " + folder).c_str());
}

// Keyboard actions get their default keys back, while both players' pad entries are set to
// kPadNone.
void resetBindings(SettingsRecord& r) {
    for (int a = 0; a < kBindableActions; ++a) {
        r.key[a] = services().defaultKey(a);
        r.key2[a] = services().defaultSecondKey(a);
        r.gp[a] = kPadNone;
        r.gp2[a] = kPadNone;
    }
}

void resetAll() {
    SettingsRecord& store = settings_store;
    settings_apply_load_defaults(store); // the speedrun keys keep their values
    vr_page_default_settings(store.vr);
    resetBindings(store);
    // Copied only once the store is complete, so the menu shows the same defaults and no
    // difference is left pending.
    settings_menu_copy = store;
    if (!quiet() && !settings_tool_mode) settings_apply_display();
    settings_push_input(store);
    settings_changes_pending = false;
    // The tool saves at once, even when quiet, and touches no graphics or live VR settings. In the
    // game a quiet reset is not saved here.
    if (settings_tool_mode) {
        settings_save();
        return;
    }
    if (!quiet()) {
        settings_apply_graphics(store);
        *bw_vr_settings() = store.vr;
        settings_save();
    }
}

void reportBug() {
    MenuServices& s = services();
    const std::string address = f1menu_bug_report_address(f1menu_bug_report_setup());
    // A test run opens nothing but still reaches the notice at the end, as a successful opening
    // does. Only a failed opening returns early, with the error toast.
    if (s.testHidden()) {
        std::printf("[PC Settings] bug report: %s %s\n", "the form (a test: no browser)", address.c_str());
    } else if (!s.openUrl(address)) {
        std::printf("[PC Settings] bug report: %s %s\n", "no browser:", address.c_str());
        const std::string text =
            std::string("No browser opened. Please go to ") + kFeedbackPageAddress + " to report the bug.";
        f1menu_show_toast(ToastKind::Error, text.c_str());
        return;
    } else {
        std::printf("[PC Settings] bug report: %s %s\n", "the form opened:", address.c_str());
    }
    f1menu_show_toast(ToastKind::Notice, s.headsetActive()
                                             ? "The bug form is open on your monitor, filled in. Copy the Log, then "
                                               "paste it there."
                                             : "The bug form is open in your browser, filled in.");
}

// The search is case-sensitive, so the lower-case words used for the controller models match only
// lower-case text.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

} // namespace

int f1menu_sound_mode() { return soundModeOf(services().volumeLevel(false), services().volumeLevel(true)); }
// The mask keeps any number inside the table: 4 gives the name of 0, and -1 that of 3.
const char* f1menu_sound_mode_name(int mode) { return kSoundModes[mode & 3]; }

bool f1menu_vr_action(int id, int step, bool press) {
    switch (id) {
    case kVrMusic:
    case kVrEffects: stepVolume(id, step, press); return true;
    case kVrSound: soundCycle(step, press); return true;
    case kVrMicUse: micQuestion(step, press); return true;
    // These rows only show something. They still count as handled, so the caller does not treat
    // them as plain settings.
    case kVrMicDevice:
    case kVrMicLevel: return true;
    default: break;
    }
    const bool isAction = id == kVrRecenter || id == kVrWelcome || id == kVrMatchHeight || id == kVrAddToLibrary ||
                          id == kVrBackToShip || id == kVrFitGloves || id == kVrResetFit;
    if (!isAction) return false;
    // The rows below answer only to A. A step left or right, or a press while quiet, is handled
    // but does nothing.
    if (!press || quiet()) return true;
    // In the tool only these two work, as they can act on the settings record alone; the others
    // need the running game.
    if (settings_tool_mode && id != kVrWelcome && id != kVrResetFit) return true;
    switch (id) {
    case kVrRecenter: services().requestRecenter(); break;
    case kVrWelcome: welcomeAgain(); break;
    case kVrMatchHeight: matchHeight(); break;
    case kVrAddToLibrary: addToLibrary(); break;
    case kVrBackToShip: backToShip(); break;
    case kVrFitGloves:
        services().closeMenu();
        services().startGloveFit();
        break;
    case kVrResetFit: resetHandFit(); break;
    default: break;
    }
    return true;
}

std::string f1menu_vr_action_text(int id) {
    MenuServices& s = services();
    const ActionState& a = actions();
    switch (id) {
    case kVrRecenter: return "A: recenter now";
    // The same test as in welcomeAgain, so the label tells what A would do now.
    case kVrWelcome: return !settings_tool_mode && s.cardsPending() ? "A: stop (to come)" : "A: show again";
    case kVrMatchHeight: return "A: match now";
    case kVrAddToLibrary:
        return a.libraryShown && s.nowMs() - a.libraryMs <= kLibraryResultMs ? a.libraryMessage : "A: add";
    case kVrBackToShip:
        // The same window as in backToShip: once it has passed, the label falls back by itself and
        // the next press only arms.
        return a.backToShipArmedMs != 0 && s.nowMs() - a.backToShipArmedMs <= kBackToShipWindowMs ? "A again: go back"
                                                                                                  : "A: go back";
    case kVrMusic:
    case kVrEffects: return volumeText(id);
    case kVrSound: {
        const std::int32_t held = copy().audioRows[2];
        return kSoundModes[quiet() && held >= 0 ? held : f1menu_sound_mode()];
    }
    case kVrFitGloves:
        if (!settings_tool_mode && s.gloveFitRunning()) return s.gloveFitLabel();
        return copy().vr.handFitted ? "A: fit again" : "A: fit now";
    case kVrResetFit: {
        const pcvr::VrSettings& v = copy().vr;
        // Both the live fit and the copy must be clear, so a fit present in just one of them can
        // still be reset.
        const bool builtIn = !bw_vr_settings()->handFitted && !v.handFitted && v.gloveRollDeg == 0.0f &&
                             v.glovePitchDeg == 0.0f && v.gloveForwardCm == 0.0f && v.gloveUpCm == 0.0f;
        return builtIn ? "Built-in fit" : "A: reset";
    }
    case kVrMicUse: return copy().vr.micUse == 1 ? "Yes" : copy().vr.micUse == 2 ? "No" : "Not answered yet";
    case kVrMicDevice: return settings_tool_mode ? "In the game" : s.micStatusText();
    case kVrMicLevel: return levelMeter();
    default: return "";
    }
}

// Runs after the step has already changed the copy. Steps down are never held back, so a value
// above the limit can always be lowered.
void f1menu_render_resolution_limit(float old, bool up) {
    if (!up || !services().headsetActive()) return;
    const float most = services().maxRenderResolution();
    pcvr::VrSettings& v = copy().vr;
    // The small margin lets a value that equals the limit pass despite float rounding.
    if (v.supersample <= most + 0.001f) return;
    // The earlier value returns, not the limit itself: with a limit of 1.45, a step from 1.4 to
    // 1.5 goes back to 1.4.
    v.supersample = old;
    if (quiet()) return;
    std::printf("[PC Settings] Render Resolution: %d%% is the most this headset uses (%s)\n",
                int(std::lround(double(old) * 100.0)),
                services().headsetStreamed() ? "a streamed headset" : "4096 px a side");
}

void f1menu_data_action(int id) {
    switch (id) {
    case 0:
    case 1: openSaveFolder(); break;
    case 2: resetAll(); break;
    case 3: reportBug(); break;
    case 4: settings_copy_log_excerpt(); break;
    default: break;
    }
}

const char* f1menu_data_action_text(int id) {
    switch (id) {
    case 0:
    case 1: return "A: open";
    case 2: return "A: reset";
    case 3: return "A: open the form";
    case 4: return "A: copy";
    default: return "";
    }
}

// Starting again while a prompt is active restarts its time.
void f1menu_start_keep_prompt(std::uint64_t nowMs) {
    actions().keep = {true, nowMs};
    settings_changes_pending = true;
}
const KeepPrompt& f1menu_keep_prompt() { return actions().keep; }

void f1menu_pick_resolution(int row) {
    const auto& list = f1menu_resolutions();
    if (row < 0 || row >= int(list.size())) return;
    copy().windowWidth = list[std::size_t(row)].width;
    copy().windowHeight = list[std::size_t(row)].height;
    f1menu_set_resolution_index(row);
    // Here only the copy and the picked row have changed. Otherwise the display switches first,
    // and the prompt's time is taken after that.
    if (quiet() || settings_tool_mode) return;
    settings_apply_display();
    f1menu_start_keep_prompt(services().nowMs());
}

void f1menu_pick_hd_model(int row) {
    actions().hdModelRow = row;
    // A pick during a running install does not start a second one.
    if (!services().installRunning()) services().installHdModelRow(row);
}
int f1menu_hd_model_install_row() { return actions().hdModelRow; }

// Drops everything at once: the armed press, the library message, the remembered levels, the
// picked model row and the keep prompt.
void f1menu_actions_reset() { actions() = ActionState{}; }

std::string f1menu_bug_report_setup() {
    if (!services().headsetActive()) return "Monitor (no headset)";
    const std::string model = services().controllerModel(1);
    // The first match wins, and a model that matches none, an empty one included, is called just
    // "Headset".
    std::string setup = contains(model, "quest") || contains(model, "oculus") ? "Quest (Touch controllers)"
                        : contains(model, "knu") || contains(model, "index")  ? "Index controllers"
                        : contains(model, "frame")                            ? "Steam Frame"
                        : contains(model, "vive")                             ? "Vive wands"
                                                                              : "Headset";
    if (setup.size() > 120) setup.resize(120);
    return setup;
}

std::string f1menu_bug_report_address(const std::string& setup) {
    // The version and setup are encoded because they hold spaces and brackets. The "#feedback"
    // part must stay last, since whatever follows a '#' is no longer part of the query.
    return std::string(kFeedbackPageAddress) +
           "?report=bug&game=brimwater2&version=" + f1menu_url_encode(kVersionText) +
           "&setup=" + f1menu_url_encode(setup) + "&mode=solo#feedback";
}

std::string f1menu_folder_address(const std::string& folder) {
    std::string out = "file://";
    std::size_t from = 0;
    while (from <= folder.size()) {
        const std::size_t slash = folder.find('/', from);
        const std::size_t end = slash == std::string::npos ? folder.size() : slash;
        out += f1menu_url_encode(std::string_view(folder).substr(from, end - from));
        if (slash == std::string::npos) break;
        out += '/';
        from = slash + 1;
    }
    return out;
}
