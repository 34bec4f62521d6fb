// The cutscene units' table and its stand-in answers: no game section, so no
// immersive cutscene is allowed; nothing plays; no cinema screen; no world
// pass; Skip All off; the steady clock; no GL.
#include "pc_port/vr_view/cutscene_calls.h"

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

CutsceneCalls standins() {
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
CutsceneCalls& table() {
    static CutsceneCalls t = standins();
    return t;
}

template <typename F>
void keep(F& slot, F given) {
    if (given) slot = given;
}

} // namespace

const CutsceneCalls& bw_view_cutscene_calls() { return table(); }

void bw_view_set_cutscene_calls(const CutsceneCalls* t) {
    CutsceneCalls& c = table();
    c = standins();
    if (!t) return;
    keep(c.sectionAllows, t->sectionAllows);
    keep(c.underPlay, t->underPlay);
    keep(c.playerPlaying, t->playerPlaying);
    keep(c.playingFlag, t->playingFlag);
    keep(c.inPlay, t->inPlay);
    keep(c.cinemaScreen, t->cinemaScreen);
    keep(c.beginWorldPass, t->beginWorldPass);
    keep(c.skipAllSetting, t->skipAllSetting);
    keep(c.now, t->now);
    keep(c.glLookup, t->glLookup);
}
