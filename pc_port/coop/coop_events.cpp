// What an active co-op session does with its record each frame: the notes
// that tell the friend to wait and that the split starts, the pause and
// down lines and notes, each player's deeds and the periodic logs, and two
// test hooks; and, asked by the VR controls, the spectator's view of a
// downed headset player and the refused captain switch.
#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game/hooks/coop.h"
#include "pc_port/coop/coop_log.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/vr/pcvr.h"

namespace {

// The captain's states the deeds count.
constexpr int kStatePunch = 2;
constexpr int kStateWhistle = 4;
constexpr int kStateThrow = 5;
constexpr int kStatePluck = 8;
constexpr float kWarpUnits = 60.0f; // a larger step in one frame is a warp
// The totals line goes out once a minute, or every ten seconds while the co-op log is on.
constexpr double kSoFarEvery = 60.0;
constexpr double kSoFarEveryLogged = 10.0;
constexpr double kStateLogEvery = 1.0;
// The mode handed back in place of mode 2 or 4 while the headset player has to watch.
constexpr int kPlaySpectator = 1;
constexpr int kRefusalsAtFullLength = 3;

// State kept for the whole run, apart from the session's record. The negative starting values mean
// that the environment has not been read yet, so each variable is looked up on first use and then
// remembered.
struct EventsState {
    int coopLog = -1;        // -1 unread
    int sprouts = -1;        // -1 unread
    // After readKnockOut this holds -1, 0 or 1. It goes back to -1 once the hook has fired.
    int knockOutPlayer = -2; // -2 unread, -1 off
    double knockOutAfter = 0.0;
    double knockOutPlayed = 0.0;
    int refusals = 0;
};

EventsState& events() {
    static EventsState e;
    return e;
}

// An unset or empty variable, or one that starts with 0, leaves the log off; anything else turns
// it on. So "1" and "yes" turn it on, while "0" and "01" do not.
bool coopLogOn() {
    EventsState& e = events();
    if (e.coopLog < 0) {
        const char* v = std::getenv("BRIMWATER_COOP_LOG");
        e.coopLog = v && v[0] && v[0] != '0' ? 1 : 0;
    }
    return e.coopLog == 1;
}

const char* modeName(const CoopSnapshot& s) { return s.challenge ? "2-Player Challenge" : "2-P Battle"; }

// ---- notes ----

void waitingAndSplitNotes(CoopSession& c, const CoopSnapshot& s) {
    if (!s.active) {
        // The flag is set where the notes are shown, so a wait that begins in a cutscene gets its
        // notes when the cutscene ends.
        if (!c.waitingNoteShown && !s.cutscene) {
            bw_coop_show_note(CoopNoteWhere::monitor, "waiting", "Co-op: waiting for Wemmet",
                              "You play Wemmet once he is with Kestor.\nUntil then, watch the headset player.", 10.0f);
            bw_coop_show_note(CoopNoteWhere::headset, "waiting", "Co-op",
                              "Your friend joins as Wemmet\nonce Wemmet is with you.", 6.0f);
            c.waitingNoteShown = true;
        }
        // Clearing this here, and again below when the split goes, lets the split notes come back
        // the next time a split starts.
        c.splitNotesShown = false;
        // A pause that was logged before play went inactive is forgotten, so the next active frame
        // does not log that the game plays on. A cutscene keeps the remembered state.
        if (!s.cutscene) c.pauseStateLogged = false;
        return;
    }
    if (!s.split) {
        c.splitNotesShown = false;
        return;
    }
    if (c.splitNotesShown) return;
    // Set before the next check, so a split that starts in a cutscene is passed over, not
    // announced late.
    c.splitNotesShown = true;
    // Both notes speak of the gamepad, so a two-player game without a pad for player 2 gets
    // neither.
    if (s.cutscene || (s.twoPlayer && !c.player2HasPad)) return;
    const char* title = s.twoPlayer ? modeName(s) : "Co-op";
    char body[160];
    std::snprintf(body, sizeof body, "Your friend plays %s\non the monitor with the gamepad.", bw_coop_captain_name(1));
    bw_coop_show_note(CoopNoteWhere::headset, "split", title, body, 5.0f);
    std::snprintf(body, sizeof body, "You play %s with the gamepad.\nThe headset player is %s.",
                  bw_coop_captain_name(1), bw_coop_captain_name(0));
    bw_coop_show_note(CoopNoteWhere::monitor, "split", title, body, 6.0f);
}

// Logs changes, not states: the record is compared with the last pause logged. A change during a
// cutscene is held back, because the remembered value stays as it was until the cutscene is over.
void pauseLines(CoopSession& c, const CoopSnapshot& s) {
    if (!s.active || s.cutscene || s.paused == c.pauseStateLogged) return;
    if (s.paused && s.twoPlayer) {
        bw_coop_log("[VR coop] the game paused (%s)\n", modeName(s));
    } else if (s.paused) {
        // The acting player counts from 0, so 1 is printed as player 2, who holds the gamepad.
        bw_coop_log("[VR coop] the game paused: the menu is player %d's (%s)\n", s.actingPlayer + 1,
                    s.actingPlayer == 1 ? "the gamepad" : "the headset");
    } else {
        bw_coop_log("[VR coop] the game plays on\n");
    }
    c.pauseStateLogged = s.paused;
}

void friendDownNotes(const CoopSnapshot& s) {
    std::string title = std::string(bw_coop_captain_name(1)) + " is down";
    if (title.size() > 63) title.resize(63);
    // The title is never empty, since " is down" was added to the name, so its first character can
    // be read. Just the plain letters a to z are raised.
    if (title[0] >= 'a' && title[0] <= 'z') title[0] = char(title[0] - 'a' + 'A');
    bw_coop_show_note(CoopNoteWhere::monitor, "down", title.c_str(),
                      s.inCave ? "You are back on the next floor.\nThe monitor shows the headset's view."
                               : "You are back tomorrow.\nThe monitor shows the headset's view.",
                      8.0f);
    bw_coop_show_note(CoopNoteWhere::headset, "down", "Your friend is down",
                      "You play on alone\nuntil the day or the floor ends.", 5.0f);
}

// A captain reported down once, when he goes from alive to down with both
// in play; one already down when the record starts is not.
void downLines(CoopSession& c, const CoopSnapshot& s) {
    for (int i = 0; i < 2; ++i) {
        if (!s.alive[i] && s.active && c.aliveBefore[i] == 1) {
            bw_coop_log("[VR coop] %s (player %d) is down%s\n", bw_coop_captain_name(i), i + 1,
                        s.twoPlayer ? "" : ": the other plays on");
            // Notes go out for player 2 in story play alone; player 1's are made by
            // bw_coop_spectator_mode.
            if (i == 1 && s.story) friendDownNotes(s);
        }
        // Stored even while play is inactive, so a captain who goes down then is not reported once
        // play is active again.
        c.aliveBefore[i] = s.alive[i] ? 1 : 0;
    }
}

// ---- deeds ----

void countState(CoopDeeds& d, int player, int stateId) {
    // A deed counts on entering its state, not for each frame spent there. The states 5, 5, 5, 0,
    // 5 give two throws: the 0 counts as nothing but is still remembered as the last state, which
    // lets the second 5 count.
    if (stateId == d.lastState) return;
    d.lastState = stateId;
    std::int32_t* count = nullptr;
    const char* what = nullptr;
    switch (stateId) {
    case kStatePluck: count = &d.plucks, what = "plucks"; break;
    case kStateThrow: count = &d.throws, what = "throws"; break;
    case kStateWhistle: count = &d.whistles, what = "whistles"; break;
    case kStatePunch: count = &d.punches, what = "punches"; break;
    default: return;
    }
    ++*count;
    if (coopLogOn())
        bw_coop_log("[VR coop] deed: %s (player %d) %s (%d)\n", bw_coop_captain_name(player), player + 1, what, *count);
}

// Adds up the distance over the ground, leaving height out. A step of 3 along x and 4 along z adds
// 5 units; a step of 60 or more adds nothing.
void countWalk(CoopDeeds& d, const CoopSnapshot& s, int player) {
    const bool counts = !s.cutscene && s.alive[player];
    if (counts && d.hasLastPosition) {
        const float dx = s.position[player][0] - d.lastPosition[0], dz = s.position[player][2] - d.lastPosition[2];
        const float step = std::sqrt(dx * dx + dz * dz);
        if (step < kWarpUnits) d.walked += step;
    }
    // The new place is kept after a warp too, so the next step is measured from where the captain
    // landed.
    if (counts)
        for (int k = 0; k < 3; ++k) d.lastPosition[k] = s.position[player][k];
    // A cutscene or a captain who is down breaks the chain: the first frame afterwards stores a
    // position and adds no distance.
    d.hasLastPosition = counts;
}

void deeds(CoopSession& c, const CoopSnapshot& s, double clock) {
    if (!s.active || !s.split) return;
    for (int i = 0; i < 2; ++i) {
        countState(c.deeds[i], i, s.stateId[i]);
        countWalk(c.deeds[i], s, i);
    }
    // The counting above runs every frame of split play; this holds back the line alone.
    if (clock - c.soFarLogTime < (coopLogOn() ? kSoFarEveryLogged : kSoFarEvery)) return;
    const CoopDeeds &a = c.deeds[0], &b = c.deeds[1];
    // Punches are left out of this line. countState logs them one by one while the co-op log is
    // on.
    bw_coop_log(
        "[VR coop] so far: %s walked %.0f units, %d plucks, %d throws, %d whistles | %s walked %.0f units, %d "
        "plucks, %d throws, %d whistles\n",
        bw_coop_captain_name(0), a.walked, a.plucks, a.throws, a.whistles, bw_coop_captain_name(1), b.walked, b.plucks,
        b.throws, b.whistles);
    c.soFarLogTime = clock;
}

// ---- the state log ----

void stateLog(CoopSession& c, const CoopSnapshot& s, double clock) {
    // Needs neither active play nor a split, so the log also shows why a session is not playing.
    if (!coopLogOn() || clock - c.stateLogTime < kStateLogEvery) return;
    c.stateLogTime = clock;
    SDL_GameController* pad = bw_coop_session_calls().player2Pad();
    // SDL's axes run from -32768 to 32767 and its buttons give 0 or 1, so -99999 and -1 in the log
    // mean that there is no pad.
    const int sx = pad ? SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) : -99999;
    const int sy = pad ? SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) : -99999;
    const int a = pad ? SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) : -1;
    const int b = pad ? SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B) : -1;
    bw_coop_log(
        "[VR coop] t=%.1f session %d active %d split %d movie %d | %s (%.1f %.1f %.1f) state %d port %d alive %d "
        "| %s (%.1f %.1f %.1f) state %d port %d alive %d | p2 stick (%d %d) A %d B %d | the game's sticks "
        "(%.2f %.2f) (%.2f %.2f)\n",
        clock, s.session, s.active, s.split, s.cutscene, bw_coop_captain_name(0), s.position[0][0], s.position[0][1],
        s.position[0][2], s.stateId[0], s.padPort[0], s.alive[0], bw_coop_captain_name(1), s.position[1][0],
        s.position[1][1], s.position[1][2], s.stateId[1], s.padPort[1], s.alive[1], sx, sy, a, b, s.stick[0][0],
        s.stick[0][1], s.stick[1][0], s.stick[1][1]);
}

// ---- the test hooks ----

// "<captain>@<seconds>": the captain 0 or 1, an at sign, then seconds;
// anything else switches the hook off.
void readKnockOut(EventsState& e) {
    const char* v = std::getenv("BRIMWATER_COOP_TEST_DOWN");
    // Replaces the unread -2 first, so a missing or malformed value is not read again on the next
    // frame.
    e.knockOutPlayer = -1;
    if (!v || (v[0] != '0' && v[0] != '1') || v[1] != '@') return;
    e.knockOutPlayer = v[0] - '0';
    e.knockOutAfter = std::atof(v + 2);
}

void testHooks(const CoopSnapshot& s) {
    if (!s.active || !s.split || s.cutscene) return;
    EventsState& e = events();
    if (e.sprouts < 0) {
        const char* v = std::getenv("BRIMWATER_COOP_TEST_SPROUTS");
        e.sprouts = v ? std::atoi(v) : 0;
    }
    // The sprouts wait until player 2's captain is alive, then are planted once, as the count
    // drops to 0.
    if (e.sprouts > 0 && s.alive[1]) {
        bw_coop_session_calls().plantSprouts(e.sprouts);
        e.sprouts = 0;
    }
    if (e.knockOutPlayer == -2) readKnockOut(e);
    if (e.knockOutPlayer < 0) return;
    // The seconds add up over frames of split play outside cutscenes, since the other frames have
    // returned above.
    e.knockOutPlayed += bw_coop_session_calls().frameStep();
    if (e.knockOutPlayed < e.knockOutAfter) return;
    bw_coop_session_calls().knockOut(e.knockOutPlayer);
    e.knockOutPlayer = -1;
}

// The other captain must be alive: with both down there is no view left to watch.
bool headsetCaptainDown(const CoopSnapshot& s) {
    return s.valid && s.story && s.active && !s.alive[0] && s.alive[1] && !s.cutscene;
}

} // namespace

// Works on the snapshot already stored in the session, so that has to be refreshed before this is
// called.
void bw_coop_play_events(double clock) {
    CoopSession& c = bw_coop_session_edit();
    if (!c.snapshotValid) return;
    const CoopSnapshot& s = c.snapshot;
    // The notes and lines need a session. The three calls below it make their own checks.
    if (s.session) {
        waitingAndSplitNotes(c, s);
        pauseLines(c, s);
        downLines(c, s);
    }
    deeds(c, s, clock);
    stateLog(c, s, clock);
    testHooks(s);
}

// Passes the mode through, except that 2 and 4 become kPlaySpectator while the headset player's
// captain is down and his friend's is alive.
int bw_coop_spectator_mode(int mode) {
    CoopSession& c = bw_coop_session_edit();
    if ((mode != 2 && mode != 4) || !bw_vr_active() || !bw_coop_session_active()) {
        // Leaving this way logs nothing, and a later spell as spectator is announced afresh.
        c.spectatorOn = false;
        return mode;
    }
    // A snapshot taken now, not the session's stored one, decides whether the captain is down.
    CoopSnapshot fresh;
    const bool down = bw_coop_snapshot(fresh) && headsetCaptainDown(fresh);
    // Already announced, so the log line and the note below are not repeated on each call.
    if (down && c.spectatorOn) return kPlaySpectator;
    if (down) {
        c.spectatorOn = true;
        bw_coop_log(
            "[VR coop] your captain is down: the headset shows %s's view on the cinema screen until the day or "
            "the floor ends\n",
            bw_coop_captain_name(1));
        char title[96];
        std::snprintf(title, sizeof title, "%s is down", bw_coop_captain_name(0));
        bw_coop_show_note(CoopNoteWhere::headset, "spectator", title,
                          "Your friend plays on.\nYou are back tomorrow or on the next floor.", 6.0f);
        return kPlaySpectator;
    }
    if (c.spectatorOn) {
        bw_coop_log("[VR coop] your captain is back: the headset plays again\n");
        c.spectatorOn = false;
    }
    return mode;
}

// True means that the press was answered here with a pulse in both hands, a note and a log line.
// Each call with a press counts as a refusal.
bool bw_coop_refuse_captain_switch(bool pressed) {
    const CoopSessionCalls& calls = bw_coop_session_calls();
    if (!pressed || !bw_vr_active() || !(calls.coopTwoCaptains() || bw_coop_two_player_mode())) return false;
    for (int hand = 0; hand < 2; ++hand) calls.hapticPulse(hand, 0.03f, 90.0f, 0.35f);
    const CoopSession& c = bw_coop_session();
    const bool story = !bw_coop_two_player_mode();
    // Without a valid snapshot the kind of two-player game is unknown, and the name falls back to
    // 2-P Battle.
    const char* mode = story ? "co-op" : (c.snapshotValid ? modeName(c.snapshot) : "2-P Battle");
    char body[160];
    std::snprintf(body, sizeof body, "In %s each player keeps a captain:\nyou %s, your friend %s.", mode,
                  bw_coop_captain_name(0), bw_coop_captain_name(1));
    EventsState& e = events();
    // The count is raised after the note, so refusals 1 to 3 show it for 3.5 seconds and later
    // ones for 2.
    bw_coop_show_note(CoopNoteWhere::headset, "switch", "No captain switch", body,
                      e.refusals >= kRefusalsAtFullLength ? 2.0f : 3.5f);
    ++e.refusals;
    bw_coop_log("[VR coop] B: no captain switch in %s - you keep %s, your friend keeps %s\n", mode,
                bw_coop_captain_name(0), bw_coop_captain_name(1));
    return true;
}

// The environment variables are read again on their next use.
void bw_coop_events_reset_for_test() { events() = EventsState{}; }
