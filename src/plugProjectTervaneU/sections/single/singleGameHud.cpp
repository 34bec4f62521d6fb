// The HUD records the story section fills each frame: the surface and cave
// HUD, the pause menu and the wrist watch's record.
#include <cstdlib>
#include <cstring>

#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "hooks/modes.h"
#include "singleGameStory.h"

namespace Game {

namespace {

using SingleGame::storyFlag;

// The search radius, and also the distance reported when there is nothing to measure.
constexpr float kGaugeRange = 900.0f;
constexpr int kDetector = 8;
constexpr int kGaugeNone = 0;
constexpr int kGaugeFound = 2;
constexpr int kGaugeNoCaptain = 5;
// The pause menu's colour order: red, yellow, blue, white, purple.
constexpr int kMenuColours[5] = {1, 2, 0, 4, 3};

bool hasItem(int bit) { return playData().getKestorData()->hasItem(bit); }

// 0 stands for empty hands; a held colour c gives 3c + 1, so colour 2 gives 7 and colour 0 gives
// 1, which stays apart from the empty case.
int heldIcon(const Navi& navi) {
    if (navi.heldZibbiState < 0) return 0;
    return navi.heldZibbiColour * 3 + 1;
}

float lifeRatio(Navi* navi) { return navi && navi->mParms ? navi->getHealthRatio() : 0.0f; }

// Only rows 0 and 1 of the formation table are the captains' squads; another index counts as an
// empty squad instead of reading a different row.
int squadOf(int index) { return index >= 0 && index < 2 ? GameStat::mFormationTable[index].total() : 0; }

// The panel marked active: the active captain's, or the remembered one's.
int activePanel() {
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (active && active->mIndex <= 1) return active->mIndex;
    // Masking with 1 keeps the remembered mode a valid index for the two panels.
    return gameSystem && gameSystem->mSection ? int(gameSystem->mSection->mPlayerMode & 1) : 0;
}

void fillPanels(SingleGameSection& section, dr::Screen::DispMemberNavi (&panels)[2]) {
    section.fillNaviHud(panels[0], 0);
    section.fillNaviHud(panels[1], 1);
    panels[activePanel()].active = true;
    // In split view both players look at their own captain, so both panels are marked and the
    // single choice above is overridden.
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
        // The variable is read on the first call only, and a value starting with '2' switches the
        // sprays on. Unset or different text means off until the state is reset.
        watchSprays.state = value && value[0] == '2' ? 1 : 0;
    }
    if (watchSprays.state != 1) return false;
    // Marked spent before the caller hears yes, so later calls in the same run return false.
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

// Puts the state back to -1, so the next call reads the environment variable again.
void resetWatchSpraysForTest() { watchSprays = WatchSprays(); }

// ---- the treasure gauge ----

int SingleGameSection::getTreasureGauge(float& distance) {
    // Set before the early returns, so the caller gets the full range when there is no captain or
    // no radar.
    distance = kGaugeRange;
    Navi* active = naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (!active) return kGaugeNoCaptain;
    if (!Radar::mgr) return kGaugeNone;
    Vector3f found;
    int kind = Radar::mgr->calcNearestTreasure(active->getPosition(), kGaugeRange, found, distance);
    Navi* second = SingleGame::naviByIndex(1);
    // A second search is made only in the two-captain mode, for a living captain who is not the
    // active one already measured.
    if (rules_coop_two_captains() && second && second != active && second->isAlive()) {
        float other = kGaugeRange;
        if (Radar::mgr->calcNearestTreasure(second->getPosition(), kGaugeRange, found, other) == kGaugeFound) {
            // The nearer of two finds wins: 500 for the active captain and 300 for the second
            // gives 300. If the active captain found nothing, the second's distance is taken as it
            // is.
            distance = kind == kGaugeFound && distance < other ? distance : other;
            kind = kGaugeFound;
        }
    }
    return kind;
}

// Works on two flags that outlast the frame: mGaugeHidden, and mNoTreasureLeft, which records that
// the empty result has been handled during a HUD change. With no active captain neither flag
// moves, so the gauge keeps its last visibility.
void SingleGameSection::updateGaugeVisibility(dr::Screen::DispMemberGauge& gauge, int kind, bool hudChanging) {
    gauge.secondMarker = false;
    // Something in range shows the gauge again and clears both flags, so the next empty spell
    // starts afresh.
    if (kind != kGaugeNone && kind != kGaugeNoCaptain && mGaugeHidden) mGaugeHidden = mNoTreasureLeft = false;
    if (kind == kGaugeNone) {
        // The old value is needed below, since the next line overwrites it.
        const bool wasHidden = mGaugeHidden;
        mGaugeHidden = true;
        if (!mNoTreasureLeft && hudChanging) {
            mNoTreasureLeft = true;
            // The marker is raised for one call only. If the gauge went hidden on an earlier
            // frame, the first HUD change after that raises it; if the hiding and the change fall
            // on the same frame, mNoTreasureLeft is set and no marker follows in this spell.
            if (wasHidden) gauge.secondMarker = true;
        }
    }
    gauge.hidden = mGaugeHidden;
}

// ---- the HUD records ----

void SingleGameSection::fillNaviHud(dr::Screen::DispMemberNavi& part, int index) {
    Navi* navi = SingleGame::naviByIndex(index);
    part.squad = squadOf(index);
    // The order is crossed: slot 0 takes dope 1 and slot 1 takes dope 0. The records below pair
    // dope 1 with flag 30 and dope 0 with flag 29, so a swap here would put counts beside the
    // wrong flags. Both captains draw on the same store, so their panels show equal counts.
    part.sprays[0] = playData().getDopeCount(1);
    part.sprays[1] = playData().getDopeCount(0);
    part.life = lifeRatio(navi);
    part.heldIcon = navi ? heldIcon(*navi) : 0;
}

namespace {

dr::Screen::HudCaptain captainRecord(const dr::Screen::DispMemberNavi& panel) {
    dr::Screen::HudCaptain captain;
    captain.life = panel.life;
    captain.shown = panel.squad;
    captain.iconKind = panel.heldIcon;
    captain.spray1 = panel.sprays[0];
    captain.spray2 = panel.sprays[1];
    return captain;
}

// Both captains' panels of a HUD's member.
template <typename Hud>
void putPanels(SingleGameSection& section, Hud& hud) {
    dr::Screen::DispMemberNavi panels[2];
    fillPanels(section, panels);
    hud.captain1 = captainRecord(panels[0]);
    hud.captain1Current = panels[0].active;
    hud.captain2 = captainRecord(panels[1]);
    hud.captain2Current = panels[1].active;
}

// One body serves the ground and cave records, which share these member names; fillGauge has to
// run first to settle the kind and the visibility.
template <typename Hud>
void putGauge(const dr::Screen::DispMemberGauge& gauge, Hud& hud) {
    hud.sensorState = gauge.kind;
    hud.sensorDistance = gauge.distance;
    hud.sensorFlag1 = gauge.hidden;
    hud.sensorFlag2 = gauge.secondMarker;
}

} // namespace

// The HUD's scene keeps the count-down and warning records of its member up:
// the record starts from that member; the rest is this frame's.
void SingleGameSection::updateGroundHud() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    PlayData& data = playData();
    dr::Screen::DispMemberGround record;
    screens->getGroundMember(record);
    const bool changing = screens->isGroundHudChanging();
    dr::Screen::DispMemberGauge gauge;
    fillGauge(*this, gauge, changing);
    putGauge(gauge, record);
    record.sensorShown = hasItem(kDetector);
    // The day counts from 0: on day 0 the sun meter stays off, while the day digits below show 1.
    record.sunMeterShown = Play::day() > 0;
    // Generated Zibbis are taken off both the map count and the total, so the two numbers stay
    // comparable.
    record.counts.count1 = GameStat::getMapZibbis(-1) - GameStat::getGeneratedZibbis(-1);
    record.counts.count2 = 0;
    record.counts.count3 = GameStat::getAllZibbis(-1) - GameStat::getGeneratedZibbis(-1);
    record.counts.day = int(Play::day()) + 1;
    record.counts.sunMeter = sunRatio();
    record.counts.money = data.mMoney;
    record.spray1Got = storyFlag(30);
    record.spray2Got = storyFlag(29);
    // The record starts as a copy of the member already up, so last frame's one-time marks have to
    // be cleared here or they would repeat.
    record.spray1First = record.spray2First = 0;
    const bool quiet = changing && !moviePlays();
    // The story flag is set together with the mark, so the first-time signal goes out once. While
    // a movie plays or the HUD is not changing, flag 56 stays clear and the signal waits for a
    // later frame.
    if (quiet && storyFlag(30) && !storyFlag(56)) {
        SingleGame::setStoryFlag(56);
        record.spray1First = 1;
    }
    if (quiet && storyFlag(29) && !storyFlag(55)) {
        SingleGame::setStoryFlag(55);
        record.spray2First = 1;
    }
    record.presidentFace = data.secondCaptainModelFlag();
    putPanels(*this, record);
    screens->setDispMember(record);
}

// The floor shows in the cave counters' day digits (`count2`).
void SingleGameSection::updateCaveHud() {
    Screen::Game2DMgr* screens = Screen::game2DMgr;
    if (!screens) return;
    PlayData& data = playData();
    dr::Screen::DispMemberCave record;
    const bool changing = screens->isCaveHudChanging();
    dr::Screen::DispMemberGauge gauge;
    fillGauge(*this, gauge, changing);
    putGauge(gauge, record);
    // Floors count from 0, so floor index 2 shows as 3.
    record.counts.count2 = mCurrentFloor + 1;
    record.counts.count1 = GameStat::getMapZibbis(-1);
    record.counts.count3 = GameStat::getAllZibbis(-1);
    record.counts.day = int(Play::day()) + 1;
    record.counts.sunMeter = sunRatio();
    // Money found in the cave is kept apart from the main sum, and the counter shows both
    // together.
    record.counts.money = data.mMoney + data.mCaveMoney;
    record.spray1Got = storyFlag(30);
    record.spray2Got = storyFlag(29);
    record.presidentFace = data.secondCaptainModelFlag();
    if (changing && !moviePlays() && !storyFlag(54) && hasItem(kDetector)) {
        SingleGame::setStoryFlag(54);
        record.sensorOpens = 1;
    }
    // Read after flag 54 may have been set above, so the sensor appears in the same frame as its
    // opening signal.
    record.sensorShown = hasItem(kDetector) && storyFlag(54);
    putPanels(*this, record);
    screens->setDispMember(record);
}

// The map page's counts: per colour the Onion's count and the squad's, and
// the creatures in no squad; the first word is the captain shown.
void SingleGameSection::fillPauseMenu(dr::Screen::DispMemberSMenuAll& record) {
    PlayData& data = playData();
    Navi* shown = naviMgr ? naviMgr->getDisplayNavi() : nullptr;
    const int captain = shown ? shown->mIndex : 0;
    dr::Screen::DispMemberSMenuMap& map = record.map;
    map.counts.first = captain;
    for (int i = 0; i < 5; ++i) {
        // Slots follow the menu's order while counts are stored by colour index: slot 0 reads
        // colour 1, slot 2 reads colour 0.
        const int colour = kMenuColours[i];
        map.counts.inOnion[i] = data.mZibbiContainer.getColorSum(colour);
        map.counts.onField[i] = captain < 2 ? GameStat::mFormationTable[captain].count(colour) : 0;
        map.colourFound[i] = data.hasContainer(colour);
    }
    map.counts.free = GameStat::mFormationTable[GameStat::kNoLeaderRow].total();
    map.area = courseIndex();
    map.caveId = mMenuCaveId;
    map.inCave = gameSystemInCave();
    // The story's menu always opens over its play HUD: the map centres on
    // the displayed captain and turns with his camera. Left clear, the map
    // would add its fixed test points to the play's radar at every opening.
    map.fromHUD = 1;
    dr::Screen::DispMemberSMenuPause& pause = record.pause;
    pause.value = int(Play::debt()) - data.mMoney; // what is still owed
    pause.money = data.mMoney;
    record.pauseDoukutu.caveMoney = data.mCaveMoney;
    record.pauseDoukutu.warningTexts = Play::day() == 0;
    dr::Screen::DispMemberSMenuItem& item = record.item;
    item.upCount = data.getDopeCount(1);
    item.downCount = data.getDopeCount(0);
    item.upSubCount = data.getDopeFruitCount(1);
    item.downSubCount = data.getDopeFruitCount(0);
    // The slot number is the item bit itself, so the detector sits in slot 8.
    for (int i = 0; i < 12; ++i) item.owned[i] = hasItem(i);
    item.upWindow = storyFlag(30);
    item.downWindow = storyFlag(29);
    record.menuMode = dr::Screen::DispMemberSMenuAll::kStory;
}

// ---- the watch ----

bool fillWatchRecord(WatchRecord& record) {
    // Cleared before the checks, so a false return leaves a blank record and not the previous
    // frame's values.
    record = WatchRecord();
    if (!gameSystem || !gameSystem->mSection || !gameSystem->mTimeMgr || !naviMgr) return false;
    Navi* first = SingleGame::naviByIndex(0);
    Navi* second = SingleGame::naviByIndex(1);
    Navi* active = naviMgr->getActiveNavi();
    if (!first || !second || !active) return false;
    PlayData& data = playData();
    // The cast is unchecked: the function relies on the current section being the story section.
    auto* section = static_cast<SingleGameSection*>(gameSystem->mSection);
    const bool inCave = gameSystem->mIsInCave;
    TimeMgr& clock = *gameSystem->mTimeMgr;
    record.timeOfDay = clock.mTime;
    record.sunRatio = clock.getSunGaugeRatio();
    record.day = int(Play::day()) + 1;
    // 0 means the surface; cave floors start at 1.
    record.floor = inCave ? section->mCurrentFloor + 1 : 0;
    record.inCave = inCave;
    record.activeNavi = active->mIndex;
    record.debtPaid = data.secondCaptainModelFlag();
    Navi* both[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        record.life[i] = lifeRatio(both[i]);
        // A captain is down when he is dead or when his bit is set in mKestorDown: bit 0 for the
        // first, bit 1 for the second.
        record.down[i] = !both[i]->isAlive() || (data.mKestorDown & (1 << i));
        record.squad[i] = squadOf(i);
    }
    // Follows the two HUDs: generated Zibbis come off on the surface and are left in when in a
    // cave.
    const int generated = inCave ? 0 : GameStat::getGeneratedZibbis(-1);
    record.mapZibbis = GameStat::getMapZibbis(-1) - generated;
    record.allZibbis = GameStat::getAllZibbis(-1) - generated;
    record.flag29 = storyFlag(29);
    record.flag30 = storyFlag(30);
    record.heldIcon = heldIcon(*active);
    // In a cave the detector counts only once flag 54 is set, the same condition as the cave HUD's
    // sensor.
    record.detector = hasItem(kDetector) && (!inCave || storyFlag(54));
    record.money = data.mMoney + (inCave ? data.mCaveMoney : 0);
    record.lastFloor = false;
    // Measures from the active captain alone and passes the kind on without the hiding rules of
    // the HUD's gauge.
    if (record.detector && Radar::mgr) {
        Vector3f found;
        record.gaugeKind =
            Radar::mgr->calcNearestTreasure(active->getPosition(), kGaugeRange, found, record.gaugeDistance);
    }
    // Asked last, after the early returns, so the single use is not spent on a call that fills no
    // record.
    if (takeWatchSprays()) {
        data.setDopeCount(0, 3);
        data.setDopeCount(1, 3);
    }
    return true;
}

} // namespace Game
