// The HUD records the story section fills each frame: the surface and cave
// HUD, the pause menu and the wrist watch's record.
#include <cstdlib>
#include <cstring>

#include "Game/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/MoviePlayer.h"
#include "Game/Navi.h"
#include "Game/NaviMgr.h"
#include "Game/PlayData.h"
#include "Game/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/gameStages.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "hooks/modes.h"
#include "singleGameStory.h"

namespace Game {

namespace {

using SingleGame::storyFlag;

constexpr float kGaugeRange = 900.0f;
constexpr int kDetector = 8;
constexpr int kSecondDetector = 9;
constexpr int kGaugeNone = 0;
constexpr int kGaugeFound = 2;
constexpr int kGaugeNoCaptain = 5;
// The pause menu's colour order: red, yellow, blue, white, purple.
constexpr int kMenuColours[5] = {1, 2, 0, 4, 3};

bool hasItem(int bit) { return playData().getKestorData()->hasItem(bit); }

int heldIcon(const Navi& navi) {
    if (navi.heldZibbiState < 0) return 0;
    return navi.heldZibbiColour * 3 + 1;
}

float lifeRatio(Navi* navi) { return navi && navi->mParms ? navi->getHealthRatio() : 0.0f; }

int squadOf(int index) { return index >= 0 && index < 2 ? GameStat::mFormationTable[index].total() : 0; }

// The panel marked active: the active captain's, or the remembered one's.
int activePanel() {
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (active && active->mIndex <= 1) return active->mIndex;
    return gameSystem && gameSystem->mSection ? int(gameSystem->mSection->mPlayerMode & 1) : 0;
}

void fillPanels(SingleGameSection& section, dr::Screen::DispMemberNavi (&panels)[2]) {
    section.fillNaviHud(panels[0], 0);
    section.fillNaviHud(panels[1], 1);
    panels[activePanel()].active = true;
    if (rules_coop_two_captains() && section.mPlayerMode == BaseGameSection::kSplitView)
        panels[0].active = panels[1].active = true;
}

// The watch's spray switch: read once, used once per run.
struct WatchSprays {
    int state = -1; // -1 not read, 0 off, 1 on, 2 spent
};
WatchSprays watchSprays;

bool takeWatchSprays() {
    if (watchSprays.state < 0) {
        const char* value = std::getenv("BRIMWATER_TEST_WATCH_SPRAYS");
        watchSprays.state = value && value[0] == '2' ? 1 : 0;
    }
    if (watchSprays.state != 1) return false;
    watchSprays.state = 2;
    return true;
}

float sunRatio() { return gameSystem && gameSystem->mTimeMgr ? gameSystem->mTimeMgr->getSunGaugeRatio() : 0.0f; }

// This frame's gauge, shown or hidden.
void fillGauge(SingleGameSection& section, dr::Screen::DispMemberGauge& gauge, bool hudChanging) {
    float distance = kGaugeRange;
    const int kind = section.getTreasureGauge(distance);
    gauge.kind = kind;
    gauge.distance = distance;
    section.updateGaugeVisibility(gauge, kind, hudChanging);
}

} // namespace

void resetWatchSpraysForTest() { watchSprays = WatchSprays(); }

// ---- the treasure gauge ----

int SingleGameSection::getTreasureGauge(float& distance) {
    distance = kGaugeRange;
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (!active) return kGaugeNoCaptain;
    if (!Radar::mgr) return kGaugeNone;
    Vector3f found;
    int kind = Radar::mgr->calcNearestTreasure(active->getPosition(), kGaugeRange, found, distance);
    Navi* second = SingleGame::naviByIndex(1);
    if (rules_coop_two_captains() && second && second != active && second->isAlive()) {
        float other = kGaugeRange;
        if (Radar::mgr->calcNearestTreasure(second->getPosition(), kGaugeRange, found, other) == kGaugeFound) {
            distance = kind == kGaugeFound && distance < other ? distance : other;
            kind = kGaugeFound;
        }
    }
    return kind;
}

void SingleGameSection::updateGaugeVisibility(dr::Screen::DispMemberGauge& gauge, int kind, bool hudChanging) {
    gauge.secondMarker = false;
    if (kind != kGaugeNone && kind != kGaugeNoCaptain && mGaugeHidden) mGaugeHidden = mNoTreasureLeft = false;
    if (kind == kGaugeNone) {
        const bool wasHidden = mGaugeHidden;
        mGaugeHidden = true;
        if (!mNoTreasureLeft && hudChanging) {
            mNoTreasureLeft = true;
            if (wasHidden) gauge.secondMarker = true;
        }
    }
    gauge.hidden = mGaugeHidden;
}

// ---- the HUD records ----

void SingleGameSection::fillNaviHud(dr::Screen::DispMemberNavi& part, int index) {
    Navi* navi = SingleGame::naviByIndex(index);
    part.squad = squadOf(index);
    part.sprays[0] = playData().getDopeCount(1);
    part.sprays[1] = playData().getDopeCount(0);
    part.life = lifeRatio(navi);
    part.heldIcon = navi ? heldIcon(*navi) : 0;
}

void SingleGameSection::updateGroundHud() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    PlayData& data = playData();
    dr::Screen::DispMemberGround record = screens->ground;
    record.navi[0] = record.navi[1] = dr::Screen::DispMemberNavi();
    const bool changing = screens->isGroundHudChanging();
    fillGauge(*this, record.gauge, changing);
    record.detector = hasItem(kDetector);
    record.pastFirstDay = Play::day() > 0;
    record.mapZibbis = GameStat::getMapZibbis(-1) - GameStat::getGeneratedZibbis(-1);
    record.allZibbis = GameStat::getAllZibbis(-1) - GameStat::getGeneratedZibbis(-1);
    record.day = int(Play::day()) + 1;
    record.sunRatio = sunRatio();
    record.money = data.mMoney;
    record.markerA = record.markerB = false;
    const bool quiet = changing && !moviePlays();
    if (quiet && storyFlag(30) && !storyFlag(56)) {
        SingleGame::setStoryFlag(56);
        record.markerA = true;
    }
    if (quiet && storyFlag(29) && !storyFlag(55)) {
        SingleGame::setStoryFlag(55);
        record.markerB = true;
    }
    record.debtPaid = data.secondCaptainModelFlag();
    fillPanels(*this, record.navi);
    screens->setDispMember(record);
}

void SingleGameSection::updateCaveHud() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    PlayData& data = playData();
    dr::Screen::DispMemberCave record;
    const bool changing = screens->isCaveHudChanging();
    fillGauge(*this, record.gauge, changing);
    record.floor = mCurrentFloor + 1;
    record.mapZibbis = GameStat::getMapZibbis(-1);
    record.allZibbis = GameStat::getAllZibbis(-1);
    record.day = int(Play::day()) + 1;
    record.sunRatio = sunRatio();
    record.money = data.mMoney + data.mCaveMoney;
    record.flag30 = storyFlag(30);
    record.flag29 = storyFlag(29);
    record.debtPaid = data.secondCaptainModelFlag();
    if (changing && !moviePlays() && !storyFlag(54) && hasItem(kDetector)) {
        SingleGame::setStoryFlag(54);
        record.detectorMarker = true;
    }
    record.detectorShown = hasItem(kDetector) && storyFlag(54);
    fillPanels(*this, record.navi);
    screens->setDispMember(record);
}

void SingleGameSection::fillPauseMenu(dr::Screen::DispMemberSMenuAll& record) {
    PlayData& data = playData();
    Navi* shown = naviMgr ? naviMgr->getDisplayNavi() : nullptr;
    record.captain = shown ? shown->mIndex : 0;
    record.firstDay = Play::day() == 0;
    record.equipment = (hasItem(kDetector) ? 1 : 0) | (hasItem(kSecondDetector) ? 2 : 0);
    for (int i = 0; i < 5; ++i) {
        const int colour = kMenuColours[i];
        record.inOnions[i] = data.mZibbiContainer.getColorSum(colour);
        record.squad[i] = record.captain < 2 ? GameStat::mFormationTable[record.captain].count(colour) : 0;
        record.onionFound[i] = data.hasContainer(colour);
    }
    record.unsquadded = GameStat::mFormationTable[GameStat::kNoLeaderRow].total();
    record.debt = int(Play::debt());
    record.paid = data.mMoney;
    record.owed = record.debt - record.paid;
    record.haul = data.mCaveMoney;
    record.inCave = gameSystemInCave();
    record.onSurface = !record.inCave;
    record.caveId = mMenuCaveId;
    record.course = courseIndex();
    record.sprays[0] = data.getDopeCount(1);
    record.sprays[1] = data.getDopeCount(0);
    record.sprayBerries[0] = data.getDopeFruitCount(1);
    record.sprayBerries[1] = data.getDopeFruitCount(0);
    for (int i = 0; i < 12; ++i) record.items[i] = hasItem(i);
    record.zibbisOut = GameStat::getMapZibbis(-1) > 0;
    record.flag30 = storyFlag(30);
    record.flag29 = storyFlag(29);
}

// ---- the watch ----

bool fillWatchRecord(WatchRecord& record) {
    record = WatchRecord();
    if (!gameSystem || !gameSystem->mSection || !gameSystem->mTimeMgr || !naviMgr) return false;
    Navi* first = SingleGame::naviByIndex(0);
    Navi* second = SingleGame::naviByIndex(1);
    Navi* active = naviMgr->getActiveNavi();
    if (!first || !second || !active) return false;
    PlayData& data = playData();
    auto* section = static_cast<SingleGameSection*>(gameSystem->mSection);
    const bool inCave = gameSystem->mIsInCave;
    TimeMgr& clock = *gameSystem->mTimeMgr;
    record.timeOfDay = clock.mTime;
    record.sunRatio = clock.getSunGaugeRatio();
    record.day = int(Play::day()) + 1;
    record.floor = inCave ? section->mCurrentFloor + 1 : 0;
    record.inCave = inCave;
    record.activeNavi = active->mIndex;
    record.debtPaid = data.secondCaptainModelFlag();
    Navi* both[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        record.life[i] = lifeRatio(both[i]);
        record.down[i] = !both[i]->isAlive() || (data.mKestorDown & (1 << i));
        record.squad[i] = squadOf(i);
    }
    const int generated = inCave ? 0 : GameStat::getGeneratedZibbis(-1);
    record.mapZibbis = GameStat::getMapZibbis(-1) - generated;
    record.allZibbis = GameStat::getAllZibbis(-1) - generated;
    record.flag29 = storyFlag(29);
    record.flag30 = storyFlag(30);
    record.heldIcon = heldIcon(*active);
    record.detector = hasItem(kDetector) && (!inCave || storyFlag(54));
    record.money = data.mMoney + (inCave ? data.mCaveMoney : 0);
    record.lastFloor = false;
    if (record.detector && Radar::mgr) {
        Vector3f found;
        record.gaugeKind =
            Radar::mgr->calcNearestTreasure(active->getPosition(), kGaugeRange, found, record.gaugeDistance);
    }
    if (takeWatchSprays()) {
        data.setDopeCount(0, 3);
        data.setDopeCount(1, 3);
    }
    return true;
}

} // namespace Game
