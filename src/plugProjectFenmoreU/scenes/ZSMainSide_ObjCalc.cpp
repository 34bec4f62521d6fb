// The listener choice of creature sounds and the movie curve selection.
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/ObjMgr.h"
#include "ZSSystem/hooks/game.h"

namespace {

constexpr const char* kZSMainSideObjCalcSource = "src/utilityU/ZSMainSide_ObjCalc";
constexpr const char* kZSMainSideObjCalcSingletonHeader = "include/ZSSystem/ZSCommon";
constexpr const char* kZSMainSideCreaturePrmSource = "src/utilityU/ZSMainSide_CreaturePrm";

[[noreturn]] void objCalcStop(int line, const char* message = "Z2Assert") {
    QUTException::panic(kZSMainSideObjCalcSource, line, "%s", message);
}

float squaredDistanceTo(const ZSCaptainPlace& captain, const pc_vec3& at) {
    const float dx = captain.x - at.x, dy = captain.y - at.y, dz = captain.z - at.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

namespace ZSM {

uint8_t ObjCalc_SingleGame::getPlayerNo(Creature* object) {
    if (object && object->owner && zs_game_coop_split_view()) return uint8_t(zs_game_creature_view(object->owner));
    return playerNo;
}

// In co-op split view the nearer living captain; a later one wins only when
// strictly nearer.
uint8_t ObjCalc_SingleGame::getPlayerNo(const pc_vec3& position) {
    if (!zs_game_coop_split_view()) return playerNo;
    int chosen = -1;
    float best = 0.0f;
    for (int i = 0; i < 2; ++i) {
        const ZSCaptainPlace captain = zs_game_captain(i);
        if (!captain.present || !captain.alive) continue;
        const float d = squaredDistanceTo(captain, position);
        if (chosen < 0 || d < best) {
            chosen = i;
            best = d;
        }
    }
    return chosen < 0 ? playerNo : uint8_t(chosen);
}

uint8_t ObjCalc_2PGame::getPlayerNo(Creature* object) {
    if (!object) objCalcStop(87);
    switch (mode) {
    case kNearest: return uint8_t(zs_game_creature_view(object->owner));
    case kFirstListener: return 0;
    default: objCalcStop(125, "ありえないケース1");
    }
}

// Each captain of the pool in turn takes the next listener's distance; the
// second listener wins ties.
uint8_t ObjCalc_2PGame::getPlayerNo(const pc_vec3& position) {
    if (mode == kFirstListener) return 0;
    if (mode != kNearest) objCalcStop(77);
    float distance[2] = {kFarFirst, kFarSecond};
    int next = 0;
    const int count = zs_game_captain_count();
    for (int i = 0; i < count; ++i) {
        const ZSCaptainPlace captain = zs_game_captain(i);
        if (!captain.present) continue;
        if (next >= 2) objCalcStop(66);
        distance[next++] = squaredDistanceTo(captain, position);
    }
    return distance[1] <= distance[0] ? 1 : 0;
}

void setSinglePlayerNo(uint8_t player) {
    ObjCalcBase* calc = ObjCalcBase::getInstance();
    if (!calc) QUTException::panic(kZSMainSideObjCalcSingletonHeader, 137, "Z2Assert");
    // Two-player play hears from both views: it keeps no player.
    if (calc->isSinglePlayer()) static_cast<ObjCalc_SingleGame*>(calc)->playerNo = player;
}

namespace {
// Made before the program's entry, so that the instance is there from the
// start.
CreaturePrm sCreaturePrm;
} // namespace

CreaturePrm& CreaturePrm::runInstance() { return sCreaturePrm; }

void CreaturePrm::selectMovieCurve(int index) {
    if (index < 0 || index >= kMovieCurves) QUTException::panic(kZSMainSideCreaturePrmSource, 118, "Z2Assert");
    movieCurve = index;
}

} // namespace ZSM
