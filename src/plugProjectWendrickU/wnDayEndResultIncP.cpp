// The day-end result's creature page: the colours' counts before and after
// the day, the reels that turn to them and the totals' sounds.
#include "wn/DayEndResult.h"

#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "hooks/sound.h"
#include "pc_port/gx/gx.h"
#include "wn/ResultRowScroll.h"
#include "wn/ScreenUtil.h"
#include "wnDayEndResultLocal.h"

namespace wn::Screen {

namespace {
constexpr std::uint32_t kPagePadB = 0x200;
constexpr std::uint32_t kPagePadZ = 0x10;
// The creature page's reel and total sounds.
constexpr std::uint32_t kSeReelSame = 0x1806;
constexpr std::uint32_t kSeReelRose = 0x1828;
constexpr std::uint32_t kSeReelFell = 0x182A;
// The totals' sounds are pairs that playTwo starts in the same update. The falling pair also
// serves the day's deaths.
constexpr std::uint32_t kSeTotalRose[2] = {0x1829, 0x285F};
constexpr std::uint32_t kSeTotalFell[2] = {0x182B, 0x2860};

void playTwo(const std::uint32_t (&sounds)[2]) {
    zs_play_system_se(sounds[0]);
    zs_play_system_se(sounds[1]);
}

} // namespace

// ---- the creature page ----

namespace {
// The display slots' pane numbers and counter tags, in the page's order of
// colours (1, 2, 0, 4, 3).
constexpr const char* kPreviousTags[6] = {"Prpkyo1", "Pypkyo1", "Pbpkyo1", "Pwpkyo1", "Pblpkyo1", "Ptokypo1"};
// Index 5 is the total in this table and the one before it, so colours may use slots 0 to 4 only.
// The same slot indexes previous, now and arrowAngles.
constexpr const char* kNowTags[6] = {"Prpmade1", "Pypmade1", "Pbpmade1", "Pwpmade1", "Pblpmad1", "Ptomdpo1"};
constexpr const char* kTodayTags[8] = {"Ptakyo1",  "Pnikyo1",  "Phokyo1",  "Psukyo1",
                                       "Pdepkyo1", "Pbapkyo1", "Pdopkyo1", "Pdtokyp1"};
// Both death tables keep the total at index 7, behind the causes, matching deathsToday and
// deathsGame.
constexpr const char* kGameTags[8] = {"Ptamade1", "Pnimade1", "Phomade1", "Psumade1",
                                      "Pdepmad1", "Pbapmad1", "Pdopmad1", "Pdtomdp1"};
constexpr float kReelAmplitude = 2.5f, kReelSpeed = 35.0f, kReelDuration = 0.3f;
constexpr float kArrowTilt = 30.0f;

// A negative count wraps to a huge one: -1 becomes 4294967295, which then compares as greater than
// any ordinary count.
std::uint32_t counterValue(std::int32_t value) { return std::uint32_t(value); }
} // namespace

std::uint32_t SceneDayEndResultIncP::getOwnerID() { return DispDayEndResultIncP::kOwner; }
std::uint64_t SceneDayEndResultIncP::getMemberID() { return DispDayEndResultIncP::kMember; }
void SceneDayEndResultIncP::doCreateObjects(QKRArchive* archive) { registObj(new ObjDayEndResultIncP(), archive); }

// Builds the page in dependent steps: panes and panels first, then the numbers, then the counters
// that are given the numbers' addresses. A page seen before is put straight into its finished
// state.
void ObjDayEndResultIncP::doCreate(QKRArchive* archive) {
    createBase(archive);
    Q2DAnmBase* panels[2] = {};
    createPage(archive, "result_fuetaheta", kPageLoadFlags, "result_fueta_constellation", panels, 2);
    populationPanel = panels[0];
    deathsPanel = panels[1];
    // bindTo searches the screen without a null check, unlike setShown, so the page has to exist
    // by this point.
    bindTo(page, populationPanel, "NitemW1");
    bindTo(page, deathsPanel, "Ndead");
    DispDayEndResultIncP& incP = checkedMember(__LINE__).incP;
    // Stands in when the member has no record, so the loops below need no null checks of their
    // own.
    static const DayEndCreatureRecord kNone{};
    const DayEndCreatureRecord& r = incP.record ? *incP.record : kNone;
    for (int i = 0; i < 6; ++i) {
        previous[i] = counterValue(r.previous[i]);
        now[i] = counterValue(r.now[i]);
        // The arrows compare as the counters show, unsigned.
        arrowAngles[i] = previous[i] < now[i] ? kArrowTilt : previous[i] > now[i] ? -kArrowTilt : 0.0f;
    }
    for (int i = 0; i < 8; ++i) {
        deathsToday[i] = counterValue(r.deathsToday[i]);
        deathsGame[i] = counterValue(r.deathsGame[i]);
    }
    // A clear bit in onions hides that colour's panes. Bit 0 belongs to panes numbered 1, hence
    // the slot + 1. makeReels tests the same bits, so a hidden colour gets no reels either.
    for (int slot = 0; slot < kColourSlots; ++slot) {
        if (r.onions & (1u << slot)) continue;
        for (const char* stem : {"Nfigre00", "Nzibbi00", "Ntopi00"})
            setShown(page, wnUtilTagNumber(::Screen::tag(stem), slot + 1), false);
    }
    makeReels(archive);
    // The arrows wait for showTotals, which brings back those of the colours with reels and the
    // total's.
    for (int i = 1; i <= 6; ++i) setShown(page, wnUtilTagNumber(::Screen::tag("Nyaji00"), i), false);
    // On a return visit the roll is skipped, but showTotals still runs with its pops and sounds.
    // The flag is tested before it is set below, or the first visit would skip the roll too.
    if (incP.shown) {
        step = kIdle;
        finishReels(populationReels);
        showTotals();
        titleFade->fadeIn();
        flags |= kAllShown;
    }
    incP.shown = 1;
    // The death totals only appear here, without the pop and sounds of showDeathTotals.
    // finishReels leaves nextReel at the death reels' count, and stepPanels resets it before a new
    // roll.
    if (incP.deathsShown) {
        finishReels(deathReels);
        for (auto* total : deathTotals) total->show();
        flags |= kDeathsShown;
    }
}

// Fills the reel lists in the order they roll. Each colour or cause adds a pair, the earlier or
// daily count at an even index and the other at the odd one after it; reelSound relies on this.
void ObjDayEndResultIncP::makeReels(QKRArchive* archive) {
    using ::dr::Screen::CallBack_CounterRV;
    const auto reel = [&](const char* tag, std::uint32_t* value, std::uint16_t places) {
        auto* counter = ::dr::Screen::setCallBack_CounterSlot(page, ::Screen::tag(tag), value, places, true,
                                                              CallBack_CounterRV::kLayoutPanes, archive);
        counter->setPopParam(kReelAmplitude, kReelSpeed, kReelDuration);
        // Digits start out hidden; finishReels turns them on for reels that are skipped.
        counter->digitsVisible = false;
        return counter;
    };
    const std::uint8_t onions = member->incP.record ? member->incP.record->onions : 0;
    for (int slot = 0; slot < kColourSlots; ++slot) {
        // Skipped colours leave no gap in the lists, so reelSlots records which slot each pair
        // belongs to. With bits 0 and 2 set it holds 0 and 2, and reels 2 and 3 are slot 2's.
        if (!(onions & (1u << slot))) continue;
        populationReels.push_back(reel(kPreviousTags[slot], &previous[slot], 5));
        populationReels.push_back(reel(kNowTags[slot], &now[slot], 8));
        reelSlots.push_back(slot);
    }
    // Totals are plain counters outside the reel lists, so neither roll nor finishReels touches
    // them.
    populationTotals[0] = CallBack_CounterRV::init(page, ::Screen::tag(kPreviousTags[5]), &previous[5], 5, false,
                                                   CallBack_CounterRV::kLayoutPanes, archive);
    populationTotals[1] = CallBack_CounterRV::init(page, ::Screen::tag(kNowTags[5]), &now[5], 8, false,
                                                   CallBack_CounterRV::kLayoutPanes, archive);
    for (int cause = 0; cause < kDeathCauses; ++cause) {
        deathReels.push_back(reel(kTodayTags[cause], &deathsToday[cause], 4));
        deathReels.push_back(reel(kGameTags[cause], &deathsGame[cause], 8));
    }
    deathTotals[0] = CallBack_CounterRV::init(page, ::Screen::tag(kTodayTags[7]), &deathsToday[7], 4, false,
                                              CallBack_CounterRV::kLayoutPanes, archive);
    deathTotals[1] = CallBack_CounterRV::init(page, ::Screen::tag(kGameTags[7]), &deathsGame[7], 8, false,
                                              CallBack_CounterRV::kLayoutPanes, archive);
    for (auto* total : {populationTotals[0], populationTotals[1], deathTotals[0], deathTotals[1]}) total->hide();
}

// Puts every reel of the list into its stopped state. nextReel is shared by both lists; at the
// list's size, with the last reel done, roll reports true at once.
void ObjDayEndResultIncP::finishReels(std::vector<::dr::Screen::CallBack_CounterSlot*>& reels) {
    for (auto* r : reels) {
        r->revealing = false;
        r->digitsVisible = true;
        r->allRevealed = r->done = true;
    }
    nextReel = reels.size();
}

void ObjDayEndResultIncP::updatePage() {
    updateBase();
    page->update();
    page->animate();
    // Calculated once per update and shared by all the arrows. Scale and angle are set after
    // animate, so they are the last values written here.
    const float scale = arrowScale.calc(::dr::Screen::frameClock().frameTime);
    for (int i = 0; i < 6; ++i) {
        if (Q2DPane* arrow = page->search(wnUtilTagNumber(::Screen::tag("Nyaji00"), i + 1))) {
            arrow->setScale(scale, scale);
            arrow->rotate(arrowAngles[i]);
        }
    }
}

// The reel's start sound: a day-before reel (and a day without that death)
// plainly, a reel of now by the way its colour went, a death counted with
// the fall.
std::uint32_t ObjDayEndResultIncP::reelSound(std::size_t reel, bool deaths) const {
    // Both reels of a cause follow the day's count: reels 4 and 5 each look at deathsToday[2], so
    // the game's count sounds the same as the day's.
    if (deaths) return deathsToday[reel / 2] != 0 ? kSeReelFell : kSeReelSame;
    if (reel % 2 == 0) return kSeReelSame;
    // With reelSlots holding 0 and 2, reel 3 gives index 1 and so compares slot 2.
    const int slot = reelSlots[reel / 2];
    return previous[slot] < now[slot] ? kSeReelRose : previous[slot] > now[slot] ? kSeReelFell : kSeReelSame;
}

// One reel starts when the one before it has stopped; true when the last
// has stopped.
bool ObjDayEndResultIncP::roll(std::vector<::dr::Screen::CallBack_CounterSlot*>& reels, bool deaths) {
    // Called every update. The first call has no reel before it and starts reel 0; later calls
    // wait on the one started last. An empty list returns true immediately.
    if (nextReel > 0 && !reels[nextReel - 1]->done) return false;
    if (nextReel >= reels.size()) return true;
    reels[nextReel]->startSlot(kRollInterval);
    zs_play_system_se(reelSound(nextReel, deaths));
    ++nextReel;
    return false;
}

// Ends the population part, whether by a full roll, a skip or a return visit. Callers set step and
// kAllShown themselves.
void ObjDayEndResultIncP::showTotals() {
    for (auto* total : populationTotals) {
        total->show();
        total->startPopAll(1.0f);
    }
    for (int slot : reelSlots) setShown(page, wnUtilTagNumber(::Screen::tag("Nyaji00"), slot + 1), true);
    setShown(page, ::Screen::tag("Nyaji06"), true);
    arrowScale.up();
    if (previous[5] < now[5])
        playTwo(kSeTotalRose);
    else if (previous[5] == now[5])
        zs_play_system_se(kSeReelSame);
    else
        playTwo(kSeTotalFell);
}

void ObjDayEndResultIncP::showDeathTotals() {
    for (auto* total : deathTotals) {
        total->show();
        total->startPopAll(1.0f);
    }
    if (deathsToday[7] != 0)
        playTwo(kSeTotalFell);
    else
        zs_play_system_se(kSeReelSame);
    // The flag stops this visit from rolling the deaths again; the member's copy lets doCreate
    // show them finished on a later one.
    flags |= kDeathsShown;
    member->incP.deathsShown = 1;
}

// The panels slide by the frame step towards the deaths, by ticks back.
void ObjDayEndResultIncP::stepPanels(const ::dr::Screen::FrameClock& clock, bool toDeaths) {
    if (toDeaths) {
        // One panel moves at a time: the population's to 404, then the deaths' to 409. A step may
        // overshoot the limit by less than one factor. Only the update after both have arrived
        // picks the next step.
        if (populationFrame < 404.0f) {
            populationFrame += clock.factor;
        } else if (deathsFrame < 409.0f) {
            deathsFrame += clock.factor;
        } else if (flags & kDeathsShown) {
            step = kDeathsIdle;
        } else {
            // First sight of the deaths: the reel index and the wait are set anew, since the
            // population roll has used both.
            timer = kTotalsWait;
            nextReel = 0;
            step = kDeathsRoll;
        }
    } else if (clock.tick) {
        // The way back runs in reverse order, deaths first. From 409 it takes five ticks to 404,
        // then the population panel goes from 404 to 399 in five more, and one further tick sets
        // kIdle.
        if (deathsFrame > 404.0f)
            deathsFrame -= 1.0f;
        else if (populationFrame > 399.0f)
            populationFrame -= 1.0f;
        else
            step = kIdle;
    }
    populationPanel->setFrame(populationFrame);
    deathsPanel->setFrame(deathsFrame);
}

// Runs the page's steps: roll, idle, slide to the deaths, their roll, idle, slide back. readPad
// comes last and so acts on the step just set.
bool ObjDayEndResultIncP::doUpdate() {
    checkedMember(__LINE__);
    updatePage();
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    const QUTGamePad* pad = getGamePad();
    const std::uint32_t pressed = pad ? pad->getTrigger() : 0;
    switch (step) {
    case kPopulationRoll:
        if (!roll(populationReels, false)) break;
        // The wait starts once the last reel has stopped and counts ticks, not updates. Until it
        // runs out the totals stay hidden.
        if (clock.tick) --timer;
        if (timer > 0) break;
        showTotals();
        titleFade->fadeIn();
        flags |= kAllShown;
        step = kIdle;
        break;
    case kIdle:
    case kDeathsIdle:
        if (pressed & kPagePadZ) {
            zs_play_system_se(kWnDayEndResultSePageIn);
            step = step == kIdle ? kToDeaths : kFromDeaths;
        }
        break;
    case kToDeaths: stepPanels(clock, true); break;
    case kFromDeaths: stepPanels(clock, false); break;
    case kDeathsRoll:
        if (!roll(deathReels, true)) break;
        if (clock.tick) --timer;
        if (timer > 0) break;
        showDeathTotals();
        step = kDeathsIdle;
        break;
    default: break;
    }
    readPad();
    return false;
}

void ObjDayEndResultIncP::readPad() {
    const QUTGamePad* pad = getGamePad();
    const std::uint32_t pressed = pad ? pad->getTrigger() : 0;
    if ((pressed & kWnDayEndResultPadA) && step == kPopulationRoll && !(flags & kAllShown)) flags |= kSkipAsked;
    // Skipping the deaths' roll returns at once; otherwise the same press would meet kDeathsIdle
    // below and turn the page.
    if ((pressed & kWnDayEndResultPadA) && step == kDeathsRoll) {
        finishReels(deathReels);
        showDeathTotals();
        step = kDeathsIdle;
        return;
    }
    // Pages turn only while idle, so presses during a slide do nothing. This stands before the
    // skip below, which sets kIdle, so that one press of A cannot both skip and turn.
    if (step == kIdle || step == kDeathsIdle) {
        if (pressed & kWnDayEndResultPadA)
            turnTo<SArgDayEndResultMail>(DayEndDirection::Forward);
        else if (pressed & kPagePadB)
            turnTo<SArgDayEndResultItem>(DayEndDirection::Backward);
    }
    // Carries out the skip in the same call that asked for it, reaching the state a full roll
    // would have left.
    if (flags & kSkipAsked) {
        finishReels(populationReels);
        showTotals();
        titleFade->fadeIn();
        step = kIdle;
        flags = (flags & ~kSkipAsked) | kAllShown;
    }
}

void ObjDayEndResultIncP::doDraw(Graphics& gfx) {
    drawBase(gfx);
    page->draw(gfx, gfx.orthoGraph);
}

} // namespace wn::Screen
