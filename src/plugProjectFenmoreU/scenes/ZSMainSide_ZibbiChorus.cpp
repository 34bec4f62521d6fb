// The Zibbi chorus: the squad's walking voices, paced by set.
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/ActorSound.h"
#include "ZSM/Scenes.h"
#include "ZSM/ZibbiChorus.h"
#include "ZSSystem/hooks/game.h"

namespace ZSM {

namespace {

struct ChorusSet {
    int32_t idBase;
    int32_t idCount;
    int32_t period;
    ZibbiChorus::State forState;
};

// The ordinary walk, the full squad's and the later day's.
constexpr ChorusSet kChorusSets[ZibbiChorus::kVoices] = {
    {10366, 4, 72, ZibbiChorus::kOrdinary},
    {10373, 2, 300, ZibbiChorus::kFullSquad},
    {10370, 3, 160, ZibbiChorus::kLaterInDay},
};

// The state a frame of play puts the chorus in.
ZibbiChorus::State chorusState(const ZSChorusWalk& walk) {
    if (walk.activeIndex > 1) QUTException::panic("src/utilityU/ZSMainSide_Se", 394, "Z2Assert");
    if (walk.activeIndex >= 0 && walk.fullSquad) return ZibbiChorus::kFullSquad;
    Scene_Game* scene = currentGameScene();
    if (scene && scene->isPlayCounting() && uint32_t(scene->getPlayCount()) > ZibbiChorus::kLatePlayCount)
        return ZibbiChorus::kLaterInDay;
    return ZibbiChorus::kOrdinary;
}

} // namespace

ZibbiChorus::ZibbiChorus() {
    for (int i = 0; i < kVoices; ++i) {
        voices[i].idBase = kChorusSets[i].idBase;
        voices[i].idCount = kChorusSets[i].idCount;
        voices[i].period = kChorusSets[i].period;
        voices[i].forState = kChorusSets[i].forState;
    }
}

// A set's chance comes on its first active frame, then once a period while
// it stays active; once it has been idle for a whole period after its last
// voice, the period starts afresh.
void ZibbiChorus::stepVoice(Voice& voice, bool go) {
    if (!go && voice.sinceStart == kIdle) {
        voice.counter = 0;
        voice.trigger = false;
        return;
    }
    if (go) {
        voice.trigger = voice.counter % voice.period == 0;
        voice.counter = voice.trigger ? 1 : voice.counter + 1;
    } else {
        voice.trigger = false;
    }
    if (voice.sinceStart >= 0 && ++voice.sinceStart >= voice.period) voice.sinceStart = kIdle;
}

void ZibbiChorus::exec() {
    const ZSChorusWalk walk = zs_game_chorus_walk();
    state = chorusState(walk);
    allow = walk.captainWalking && walk.activeIndex >= 0 && walk.formationSlots > 0;
    for (Voice& voice : voices) stepVoice(voice, allow && voice.forState == state);
    count = 0;
}

void ZibbiChorus::offerZibbi(Zibbi& zibbi) {
    if (!allow || zibbi.walkCount < minWalkTicks) return;
    if (++count > kOffersPerFrame) return;
    Voice& voice = voices[state];
    if (!voice.trigger) return;
    const uint32_t slot = uint32_t(zs_game_zibbi_formation_slot(zibbi.owner));
    zibbi.startSoundKind5(uint32_t(voice.idBase) + slot % uint32_t(voice.idCount), 0);
    voice.sinceStart = 0;
}

} // namespace ZSM
