#include "pc_port/coop/coop_session.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <cstdlib>

#include <SDL.h>

#include "Game/hooks/coop.h"
#include "hooks/coop.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/settings/hooks/coop.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/coop/coop_log.h"

namespace {

constexpr const char* kTestVariable = "BRIMWATER_COOP_TEST";
// The device kinds handed to assignPlayerDevice; player2Fine compares what playerDevice returns
// with the second.
constexpr int kKeyboardAndMouse = 1;
constexpr int kController = 2;
constexpr int kModeBattle = 1;
constexpr int kModeChallenge2P = 3;
constexpr float kShortNote = 4.0f;
constexpr float kNote = 5.0f;
constexpr float kLongNote = 6.0f;

// Indexed by the model number that captainModel returns, so the order matters. A number from 9 up
// falls back to the player's usual captain.
constexpr const char* kCaptainNames[] = {"Kestor",          "Wemmet",          "the President",
                                         "a Red Zibbet",    "a Yellow Zibbet", "a Blue Zibbet",
                                         "a Purple Zibbet", "a White Zibbet",  "a Gloamlet"};

// ---- what the session asks, as if no game ran ----

bool noSnapshot(CoopSnapshot&) { return false; }
int noPhase() { return 0; }
int noMode() { return -1; }
// Stands in for the game's own co-op stage flag. It lies outside the session record, so the test
// reset clears it separately.
bool coopStageKept = false;
void keepCoopStage(bool on) { coopStageKept = on; }
bool keptCoopStage() { return coopStageKept; }
bool noTwoCaptains() { return false; }
int modelOfSlot(int player) { return player == 1 ? 1 : 0; }
bool notInPlay() { return false; }
bool noMonitor() { return bw_vr_test_no_window(); }
bool settingOff() { return false; }
void nothing() {}
void noAssign(int, int, int) {}
int noDevice(int, int* instanceId) {
    // Sets the ID as well as the result, so a caller does not go on with an old one.
    if (instanceId) *instanceId = -1;
    return 0;
}
struct _SDL_GameController* noPad() {
    return nullptr;
}
float frameStepOfVr() { return bw_vr_frame()->dt; }
void noHaptic(int, float, float, float) {}
void noSprouts(int) {}
void noKnockOut(int) {}

// Filled by position, so the order must follow CoopSessionCalls. Several entries have the same
// signature, and two of them swapped would still compile.
constexpr CoopSessionCalls kStandInCalls{noSnapshot,    noPhase,     noMode,    keepCoopStage, keptCoopStage,
                                         noTwoCaptains, modelOfSlot, notInPlay, noMonitor,     settingOff,
                                         nothing,       noAssign,    nothing,   noDevice,      noPad,
                                         frameStepOfVr, noHaptic,    noSprouts, noKnockOut};

struct SessionState {
    CoopSession session;
    CoopSessionCalls calls = kStandInCalls;
    int testSwitch = -1; // -1 unread, 0 off, 1 on
};

// Made on first use, so a call from another file's start-up code finds it ready.
SessionState& state() {
    static SessionState s;
    return s;
}

// ---- the pads ----

bool testSwitchOn() {
    SessionState& s = state();
    if (s.testSwitch < 0) {
        const char* value = std::getenv(kTestVariable);
        // The first character decides: unset, empty or "0" is off, "1" or "yes" is on. The result
        // is kept, so later changes to the environment have no effect until a test reset.
        s.testSwitch = value && value[0] && value[0] != '0' ? 1 : 0;
        if (s.testSwitch) bw_coop_log("[VR coop] test: Co-op is on for this run (BRIMWATER_COOP_TEST)\n");
    }
    return s.testSwitch == 1;
}

// The test switch wins over the setting and leaves the setting itself unchanged.
bool coopWanted() { return testSwitchOn() || state().calls.settingCoop(); }

// The first joystick SDL takes for a game controller that the game has open.
int firstGameController() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || !SDL_GameControllerFromInstanceID(id)) continue;
        // The instance ID, not the index i: it stays with the device while indexes shift as others
        // come and go. Callers store it and compare it later.
        return id;
    }
    return -1;
}

const char* padName(int instanceId) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(instanceId);
    const char* name = pad ? SDL_GameControllerName(pad) : nullptr;
    return name && *name ? name : "a gamepad";
}

// Clears the routing flags together with the game's devices. If padsRouted stayed set, the devices
// would be reset again at the next chance, perhaps over a choice made since.
void padsBack(const char* reason) {
    CoopSession& c = state().session;
    state().calls.resetPlayerDevices();
    c.padsRouted = false;
    c.player2Instance = -1;
    c.player2HasPad = false;
    bw_coop_log("[VR coop] pads back as usual (%s)\n", reason);
}

void padsBackWhenRouted(const char* reason) {
    if (state().session.padsRouted) padsBack(reason);
}

// ---- the two-player modes ----

void leaveTwoPlayerVr(const char* reason) {
    state().session.twoPlayerVr = false;
    padsBackWhenRouted(reason);
}

// Acts on the game's phase: 1 is the modes' menus, 2 a round, 0 neither and 3 a one-player
// challenge. Phases 1 and 2 start the session and 0 and 3 end it, so going from the menus into a
// round keeps the pad where it is.
void followTwoPlayerModes() {
    CoopSession& c = state().session;
    if (state().calls.noMonitor()) {
        if (c.twoPlayerVr) leaveTwoPlayerVr("the two-player modes are over");
        c.noPadNoteShown = false;
        return;
    }
    const int phase = bw_coop_two_player_phase();
    // A round's phase comes with one of the two modes; should the game's
    // phase and mode ever disagree, the log still reads.
    const char* modeName = bw_coop_two_player_mode_name();
    if (!modeName) modeName = "a two-player mode";
    if ((phase == 1 || phase == 2) && !c.twoPlayerVr) {
        // Looked for in each frame until one is found, so a gamepad connected in the menus or in
        // mid-round still joins.
        const int pad = firstGameController();
        if (pad >= 0) {
            c.twoPlayerVr = true;
            bw_coop_route_pads(pad, phase == 1 ? "2-P Battle and Challenge Mode's menus" : modeName);
            bw_coop_log("[VR coop] %s in VR: player 1 the headset, player 2 %s\n",
                        phase == 1 ? "the two-player modes' menus" : modeName, padName(pad));
        } else if (phase == 2 && !c.noPadNoteShown) {
            // Keeps the note to once a round; leaving phase 2 clears it again.
            c.noPadNoteShown = true;
            bw_coop_log("[VR coop] %s in VR with no gamepad: nobody plays Wemmet, the monitor mirrors the headset\n",
                        modeName);
            bw_coop_show_note(CoopNoteWhere::headset, "nopad", "No gamepad for player 2",
                              "Connect a gamepad for your friend:\nthey play Wemmet on the monitor.", kLongNote);
        }
    } else if ((phase == 0 || phase == 3) && c.twoPlayerVr) {
        leaveTwoPlayerVr(phase == 3 ? "a one-player challenge: the gamepad is player 1's again"
                                    : "the two-player modes are over");
    }
    if (phase != 2) c.noPadNoteShown = false;
}

// ---- the frame step's parts ----

// The friend's gamepad keeps working while the desktop window has no focus
// (the headset's runtime usually has it).
void followBackgroundInput(bool active) {
    CoopSession& c = state().session;
    // Acts on a change alone, so the hint and the log line are not repeated every frame.
    if (active == c.backgroundInput) return;
    // Set at normal priority. In a scripted run the same hint already has override priority, which
    // this call does not replace, so the test pad is still read without focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, active ? "1" : "0");
    bw_coop_log("[VR coop] gamepad input %s\n",
                active ? "counts without the game window's focus" : "needs the window's focus again");
    c.backgroundInput = active;
}

bool coopPlay() {
    const CoopSnapshot& s = state().session.snapshot;
    if (!state().session.snapshotValid || !s.active || s.cutscene) return false;
    // Two cases count as play: a split view while the game is in play, or player 2 alive alone
    // after player 1 has fallen, split or not.
    return (s.split && state().calls.inPlay()) || (s.alive[1] && !s.alive[0]);
}

// All three must hold: the game still gives player 2 a controller, its ID is valid, and SDL still
// has that controller open. The last one fails once an unplugged pad has been closed.
bool player2Fine() {
    int id = -1;
    return state().calls.playerDevice(1, &id) == kController && id >= 0 && SDL_GameControllerFromInstanceID(id);
}

void keepPlayer2sPad() {
    CoopSession& c = state().session;
    if (player2Fine()) return;
    const int pad = firstGameController();
    if (pad >= 0) {
        // player2HasPad still tells how the last frame ended: true means the lost pad is replaced
        // at once, false that the captain was waiting for one.
        bw_coop_route_pads(pad, c.player2HasPad ? "another gamepad" : "a gamepad again");
        bw_coop_show_note(CoopNoteWhere::monitor, "pad", "Player 2", "This gamepad plays the second captain.",
                          kShortNote);
        return;
    }
    if (!c.player2HasPad) return;
    // Stops the log line and the note from coming back each frame while no pad is there.
    // padsRouted stays set, so the end of the session still resets the devices.
    c.player2HasPad = false;
    bw_coop_log("[VR coop] player 2's gamepad went away: %s stands still until one is connected\n",
                bw_coop_captain_name(1));
    bw_coop_show_note(CoopNoteWhere::headset, "pad", "Player 2's gamepad is gone",
                      "Their captain waits until\na gamepad is connected.", kNote);
}

} // namespace

const CoopSessionCalls& bw_coop_session_calls() { return state().calls; }
void bw_coop_set_session_calls(const CoopSessionCalls& calls) { state().calls = calls; }
const CoopSession& bw_coop_session() { return state().session; }
// The same record as above, open to changes; what is written here is what the next frame step
// reads.
CoopSession& bw_coop_session_edit() { return state().session; }

const char* bw_coop_captain_name(int player) {
    const int model = state().calls.captainModel(player);
    if (model >= 0 && model < int(std::size(kCaptainNames))) return kCaptainNames[model];
    return player == 1 ? "Wemmet" : "Kestor";
}

void bw_coop_route_pads(int instanceId, const char* reason) {
    CoopSession& c = state().session;
    const CoopSessionCalls& calls = state().calls;
    // Player 1 keeps the keyboard and mouse (the headset's controllers reach
    // the game through the VR controls); player 2 takes the gamepad.
    calls.assignPlayerDevice(0, kKeyboardAndMouse, -1);
    calls.assignPlayerDevice(1, kController, instanceId);
    // padsBackWhenRouted acts on this flag, and the stage load compares the ID below to see
    // whether the pad is still the same.
    c.padsRouted = true;
    c.player2Instance = instanceId;
    c.player2HasPad = true;
    bw_coop_log("[VR coop] pads: player 1 the headset's controllers (and the keyboard), player 2 %s (%s)\n",
                padName(instanceId), reason);
}

void bw_coop_on_stage_load() {
    if (!bw_vr_active()) return;
    SessionState& s = state();
    CoopSession& c = s.session;
    ++c.stageLoads;
    const bool wanted = coopWanted();
    const bool monitor = !s.calls.noMonitor();
    // -1 stands for every reason against a co-op stage: not wanted, no monitor or no open gamepad.
    const int pad = wanted && monitor ? firstGameController() : -1;
    const bool found = pad >= 0;
    // Told on every VR stage load, with false too; otherwise the flag of an earlier co-op stage
    // would live on in the game.
    s.calls.setCoopStage(found);
    // Read before c.coopStage is overwritten below, for the reason given in the log.
    const bool wasCoopStage = c.coopStage;
    // Notes and spectator state belong to one stage, so each load starts them afresh.
    c.splitNotesShown = c.spectatorOn = c.waitingNoteShown = false;
    c.aliveBefore[0] = c.aliveBefore[1] = -1;
    c.coopStage = found;
    if (found) {
        // The same pad from stage to stage is left alone; a new assignment is made when none
        // stands or another gamepad now comes first.
        if (!c.padsRouted || c.player2Instance != pad)
            bw_coop_route_pads(pad, wasCoopStage ? "the next stage" : "a co-op stage");
        bw_coop_log(
            "[VR coop] stage load %u: a co-op stage - player 1 the headset (captain slot 0), player 2 %s (slot 1)\n",
            c.stageLoads, padName(pad));
        return;
    }
    if (!monitor) {
        bw_coop_log("[VR coop] stage load %u: Co-op is on, but this build has no monitor: single-player\n",
                    c.stageLoads);
    } else if (wanted) {
        bw_coop_log("[VR coop] stage load %u: Co-op is on, but no gamepad is connected: this stage is single-player\n",
                    c.stageLoads);
        bw_coop_show_note(CoopNoteWhere::headset, "nopad", "Co-op: no gamepad",
                          "Connect a gamepad for your friend.\nCo-op starts at the next day or floor.", kLongNote);
    }
    // A load with Co-op switched off ends here too, so a gamepad routed for the stage before goes
    // back.
    padsBackWhenRouted("not a co-op stage");
}

// False means that VR is off and nothing was done. True covers both headset cases, the one without
// a monitor as well. No pad is routed here: that waits for the stage load.
bool bw_coop_title_coop() {
    if (!bw_vr_active()) return false;
    const CoopSessionCalls& calls = state().calls;
    if (calls.noMonitor()) {
        bw_coop_log(
            "[VR coop] the title's Coop: this build has no monitor for a second player - the story, "
            "single-player\n");
        bw_coop_show_note(CoopNoteWhere::headset, "quest", "Co-op needs a monitor",
                          "This headset plays alone.\nThe story starts single-player.", kLongNote);
        return true;
    }
    if (!calls.settingCoop()) calls.switchSettingCoopOn();
    bw_coop_log(
        "[VR coop] the title's Coop in the headset: Co-op is on (VR tab > CO-OP); it starts with the stage, "
        "player 2 on the first gamepad\n");
    return true;
}

void bw_coop_update(double clock) {
    SessionState& s = state();
    CoopSession& c = s.session;
    if (!bw_vr_active()) {
        padsBackWhenRouted("VR is off");
        // Cleared after the pads are back, so that VR switched on again enters a two-player mode
        // anew and routes the pad.
        c.twoPlayerVr = false;
        return;
    }
    // Goes first, because it sets twoPlayerVr, which the session check right below reads.
    followTwoPlayerModes();
    const bool active = bw_coop_session_active();
    followBackgroundInput(active);
    // The session's flag outlives the game's by at most this check. A two-player mode holds the
    // end back, as it keeps the session alive by itself.
    if (c.coopStage && !s.calls.coopStage() && !c.twoPlayerVr) {
        c.coopStage = false;
        bw_coop_log("[VR coop] the co-op session ended (the title)\n");
    }
    if (!bw_coop_session_active()) {
        padsBackWhenRouted("no co-op session");
        // Without this, bw_coop_session_coop_play would go on answering from the last session's
        // snapshot.
        c.snapshotValid = false;
        return;
    }
    // Filled apart from the session, since bw_coop_snapshot empties its argument first. When it
    // fails, the last good values stay but are marked invalid.
    CoopSnapshot record;
    c.snapshotValid = bw_coop_snapshot(record);
    if (c.snapshotValid) c.snapshot = record;
    keepPlayer2sPad();
    bw_coop_play_events(clock);
}

bool bw_coop_session_coop_play() { return coopPlay(); }

// A co-op stage needs both this session's flag and the game's; a two-player mode is enough alone.
bool bw_coop_session_active() {
    const CoopSession& c = state().session;
    return (c.coopStage && state().calls.coopStage()) || c.twoPlayerVr;
}

bool bw_coop_two_players() { return bw_vr_active() && bw_coop_session_active(); }

// With two captains the headset has slot 0 alone. Outside VR or with one captain it is true for
// any slot, so single-player code needs no case of its own.
bool bw_coop_headset_owns_captain(int slot) {
    if (!bw_vr_active()) return true;
    if (state().calls.coopTwoCaptains() || bw_coop_two_player_mode()) return slot == 0;
    return true;
}

bool bw_coop_full_screen_viewports() {
    return bw_vr_active() && (state().calls.coopTwoCaptains() || bw_coop_two_player_mode());
}

bool bw_coop_two_player_mode() {
    const int mode = state().calls.gameMode();
    return mode == kModeBattle || mode == kModeChallenge2P;
}

int bw_coop_two_player_phase() { return state().calls.twoPlayerPhase(); }

const char* bw_coop_two_player_mode_name() {
    const int mode = state().calls.gameMode();
    if (mode == kModeBattle) return "2-P Battle";
    if (mode == kModeChallenge2P) return "2-Player Challenge";
    return nullptr;
}

bool bw_coop_snapshot(CoopSnapshot& record) {
    // Emptied first, so fields that the game's call does not set hold their defaults and not the
    // caller's old values.
    record = CoopSnapshot{};
    if (!state().calls.fillSnapshot(record)) {
        record.valid = false;
        return false;
    }
    record.valid = true;
    return true;
}

void bw_coop_session_reset_for_test() {
    SessionState& s = state();
    s.session = CoopSession{};
    // Unread again, so the next test may change the environment variable. The calls put in by
    // bw_coop_set_session_calls stay.
    s.testSwitch = -1;
    coopStageKept = false;
}
