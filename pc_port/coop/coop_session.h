// The co-op session in the headset: while a VR back end runs, a friend may
// play the second captain with a gamepad on the monitor. At every stage load
// the session decides whether the stage is a co-op one, routes the two
// players' devices, follows the game's two-player modes into VR, and each
// frame keeps a record of both captains that the other co-op parts read.
// With VR off every answer is flat play's.
#pragma once

#include <cstdint>

// The per-frame record of both captains ("captain i" is slot i: 0 the
// headset player's, 1 the friend's). A fresh record is all zero but for the
// pad ports and state ids (-1) and captain 1's model (1).
struct CoopSnapshot {
    bool valid = false; // set last, when the record was filled whole
    bool story = false;
    bool twoPlayer = false;
    bool challenge = false; // two-player and not 2-P Battle
    bool session = false;
    bool active = false;
    bool split = false;
    bool cutscene = false;
    bool paused = false;
    bool viewportVisible[2] = {false, false};
    bool alive[2] = {false, false};
    std::int32_t padPort[2] = {-1, -1};
    float position[2][3] = {};
    float facing[2] = {};
    std::int32_t stateId[2] = {-1, -1};
    std::int32_t model[2] = {0, 1};
    float stick[2][2] = {};
    std::int32_t actingPlayer = 0;
    bool inCave = false;
    std::int32_t floor = 0;
    std::int32_t day = 0;
    std::uint32_t stageKey = 0;
};

// What the session asks of the game, the rules, the input layer, the
// settings and the headset. The game program installs the real ones; the
// stand-ins answer as if no game ran (no snapshot, phase 0, no rules).
struct CoopSessionCalls {
    // Fills a fresh record from the game's objects; false when there is no
    // game system, section or captain manager, or the section is elsewhere.
    bool (*fillSnapshot)(CoopSnapshot& record);
    // 0: no game system or section, or another mode; 1: a two-player mode's
    // menus; 2: a round of 2-P Battle or the 2-Player Challenge; 3: a
    // one-player challenge round.
    int (*twoPlayerPhase)();
    // The game system's mode while it and its section exist, else -1.
    int (*gameMode)();
    void (*setCoopStage)(bool on);
    bool (*coopStage)();
    bool (*coopTwoCaptains)();
    int (*captainModel)(int player);
    bool (*inPlay)();
    bool (*noMonitor)();
    bool (*settingCoop)();
    void (*switchSettingCoopOn)(); // on in the VR settings, the changes saved
    void (*assignPlayerDevice)(int player, int kind, int instanceId);
    void (*resetPlayerDevices)();
    // The kind of a player's device (2 a controller) and its instance id.
    int (*playerDevice)(int player, int* instanceId);
    // Player 2's gamepad as the input layer has it, or null.
    struct _SDL_GameController* (*player2Pad)();
    // The VR frame's step time in seconds.
    float (*frameStep)();
    void (*hapticPulse)(int hand, float seconds, float hertz, float amplitude);
    // The test hooks' deeds in the game: sprouts in front of the friend's
    // captain, a captain knocked out.
    void (*plantSprouts)(int count);
    void (*knockOut)(int player);
};
const CoopSessionCalls& bw_coop_session_calls();
void bw_coop_set_session_calls(const CoopSessionCalls& calls);

// The story section's load state, first thing (each day above ground and
// each cave floor).
void bw_coop_on_stage_load();
// The frame step (the co-op frame, once a VR frame, with its clock).
void bw_coop_update(double clock);
// The play events of an active session's frame, from its record: the
// waiting and split notes, pauses and downed captains, deeds, periodic logs
// and the test hooks.
void bw_coop_play_events(double clock);
// The VR play frame's mode filter: 1 (the friend's view on the headset's
// cinema screen) while the headset player's captain is down in co-op story
// play, else the mode asked.
int bw_coop_spectator_mode(int mode);
// The captain-switch button in co-op: true when the switch is refused (each
// player keeps a captain) and must not reach the game.
bool bw_coop_refuse_captain_switch(bool pressed);
// A co-op stage that the rules still call one, or a two-player mode played
// in VR (whether VR still runs is the caller's question).
bool bw_coop_session_active();
// VR active and the session active.
bool bw_coop_two_players();
// (The game's questions, `bw_coop_headset_owns_captain`, `bw_coop_title_coop`
// and `bw_coop_full_screen_viewports`, are declared in its hook headers.)
// Co-op play for the scripted player 2's clock, from the last frame's
// record: both captains in play, no cutscene, and the split shown in play or
// only the friend's captain alive.
bool bw_coop_session_coop_play();
bool bw_coop_two_player_mode();
int bw_coop_two_player_phase();
const char* bw_coop_two_player_mode_name();
bool bw_coop_snapshot(CoopSnapshot& record);
// The captain player 0 or 1 plays, as the notes and logs name him.
const char* bw_coop_captain_name(int player);
// Routes player 2 to the gamepad with that SDL instance id.
void bw_coop_route_pads(int instanceId, const char* reason);

// A player's deeds over the run (0 the headset player, 1 the friend).
struct CoopDeeds {
    std::int32_t lastState = -1;
    std::int32_t plucks = 0;
    std::int32_t throws = 0;
    std::int32_t whistles = 0;
    std::int32_t punches = 0;
    double walked = 0.0;
    float lastPosition[3] = {};
    bool hasLastPosition = false;
};

// What the session holds; the other co-op parts read it.
struct CoopSession {
    bool coopStage = false;
    std::uint32_t stageLoads = 0;
    bool padsRouted = false;
    std::int32_t player2Instance = -1;
    bool player2HasPad = false;
    CoopSnapshot snapshot;
    bool snapshotValid = false;
    bool splitNotesShown = false;
    bool pauseStateLogged = false;
    std::int32_t aliveBefore[2] = {-1, -1};
    bool spectatorOn = false;
    bool waitingNoteShown = false;
    double stateLogTime = -10.0;
    bool backgroundInput = false;
    bool twoPlayerVr = false;
    bool noPadNoteShown = false;
    CoopDeeds deeds[2];
    double soFarLogTime = 0.0;
};
const CoopSession& bw_coop_session();
// The session's own parts (its play events) change it through this.
CoopSession& bw_coop_session_edit();
// For tests: the session (and the once-read test switch) back to the start.
void bw_coop_session_reset_for_test();
// For tests: the play events' switches unread and the refusals uncounted.
void bw_coop_events_reset_for_test();
