// The cutscene units' table and its stand-in answers: no game section, so no
// immersive cutscene is allowed; nothing plays; no cinema screen; no world
// pass; Skip All off; the steady clock; no GL.
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_view/view_game.h"

#include <chrono>

namespace {

bool no() { return false; }
uint8_t noFlag() { return 0; }
void nothing() {}
void* noGl(const char*) { return nullptr; }

double steadySeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CutsceneCalls cutsceneCallsStandins() {
    CutsceneCalls t{};
    t.sectionAllows = no;
    t.underPlay = no;
    t.playerPlaying = no;
    t.playingFlag = noFlag;
    t.inPlay = no;
    t.cinemaScreen = no;
    t.beginWorldPass = nothing;
    t.skipAllSetting = no;
    t.now = steadySeconds;
    t.glLookup = noGl;
    return t;
}

// Made at the first use, so a table installed by another unit's start-up
// is never overwritten by this unit's own.
CutsceneCalls& cutsceneCallsTable() {
    static CutsceneCalls t = cutsceneCallsStandins();
    return t;
}

} // namespace

const CutsceneCalls& bw_view_cutscene_calls() { return cutsceneCallsTable(); }

void bw_view_set_cutscene_calls(const CutsceneCalls* t) {
    CutsceneCalls& c = cutsceneCallsTable();
    c = cutsceneCallsStandins();
    if (!t) return;
    bw_view_keep_entry(c.sectionAllows, t->sectionAllows);
    bw_view_keep_entry(c.underPlay, t->underPlay);
    bw_view_keep_entry(c.playerPlaying, t->playerPlaying);
    bw_view_keep_entry(c.playingFlag, t->playingFlag);
    bw_view_keep_entry(c.inPlay, t->inPlay);
    bw_view_keep_entry(c.cinemaScreen, t->cinemaScreen);
    bw_view_keep_entry(c.beginWorldPass, t->beginWorldPass);
    bw_view_keep_entry(c.skipAllSetting, t->skipAllSetting);
    bw_view_keep_entry(c.now, t->now);
    bw_view_keep_entry(c.glLookup, t->glLookup);
}
