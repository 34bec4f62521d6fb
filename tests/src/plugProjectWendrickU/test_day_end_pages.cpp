// The day-end pages after the title on the sample disc's archives, opened
// through the scene manager with the synchronous loader, at 30 and 60 frames
// a second and a scripted pad: the item page's reveal into the income and
// the money, the creature page's reels, its deaths' panel on Z, the mail
// page's choice of the day's mail, its paging and the save flow's answers,
// the way forward and back between them and the pages' stops.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Graphics.h"
#include "LoadResource.h"
#include "MailSaveData.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/include/dr/hooks/frontend.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/mail_table_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_day_end.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"
#include "wn/DayEndResult.h"
#include "wn/ScreenUtil.h"

namespace {

using wn::Screen::CaveResultRow;
using wn::Screen::DayEndDirection;
using wn::Screen::DispDayEndResult;
using wn::Screen::ObjDayEndResultIncP;
using wn::Screen::ObjDayEndResultItem;
using wn::Screen::ObjDayEndResultMail;
using zbtest::fake::FixedLog;

pc_pad_status gPagePad;
constexpr float kRates[] = {1.0f / 30.0f, 1.0f / 60.0f};
constexpr std::uint16_t kA = 0x100, kB = 0x200, kZ = 0x10, kL = 0x40, kR = 0x20;

class PagesMgr final : public newScreen::Mgr {
public:
    PagesMgr() {
        // The pages the scene manager loads; the mail page mounts its own
        // from the disc.
        loader.serve("result_item.szs", zbtest::result_item_rarc());
        loader.serve("result_fuetaheta.szs", zbtest::result_fuetaheta_rarc());
        setLoader(loader);
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct PagesRig {
    explicit PagesRig(float frameTime) : mgr(new PagesMgr()), framesPerTick(frameTime < 1.0f / 45.0f ? 2 : 1) {
        sys = zbtest::standInSystem(frameTime);
        LoadResource::Mgr::create();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gPagePad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 5; ++i) frame();
        zbtest::fake::sysVTU::sound().log = {};
    }
    void frame(std::uint16_t pressed = 0) {
        gPagePad.buttons = pressed;
        QUTGamePad::read();
        frame_timing::setForTest(1.0f / float(framesPerTick), frameCount++ % framesPerTick == 0);
        facade.update();
    }
    void ticks(int n) {
        for (int i = 0; i < n * framesPerTick; ++i) frame();
    }
    // The page scene of the id entered with the record, the way given.
    template <typename Arg>
    void openPage(DispDayEndResult& record, DayEndDirection direction = DayEndDirection::Forward) {
        mgr->setScene(
            ::Screen::SetSceneArg(Arg::kSceneType, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop, &record));
        const Arg arg(direction);
        mgr->startScene(&arg);
    }
    template <typename Obj>
    Obj* page(int sceneType, const char* name) {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        if (!scene || mgr->getCurrentSceneType() != sceneType) return nullptr;
        return static_cast<Obj*>(scene->findObj(name));
    }
    // The page once it is active (at most 200 frames).
    template <typename Obj>
    Obj* active(int sceneType, const char* name) {
        for (int i = 0; i < 200; ++i) {
            if (Obj* o = page<Obj>(sceneType, name); o && o->state == ::Screen::ObjBase::kActive) return o;
            frame();
        }
        return nullptr;
    }
    ObjDayEndResultItem* item() { return active<ObjDayEndResultItem>(20003, "ObjDayEndResultItem"); }
    ObjDayEndResultIncP* creatures() { return active<ObjDayEndResultIncP>(20004, "ObjDayEndResultIncP"); }
    ObjDayEndResultMail* mail() { return active<ObjDayEndResultMail>(20005, "ObjDayEndResultMail"); }
    DispDayEndResult* shared() { return static_cast<DispDayEndResult*>(mgr->getDispMember()); }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    PagesMgr* mgr;
    int framesPerTick;
    int frameCount = 0;
    Graphics gfx;
};

class DayEndPages : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override {
        // Unpacked, as the cave result's test has its archive: unpacking
        // needs a work area the test's heaps do not give.
        tree.write("new_screen/eng/result_mail.szs", zbtest::result_mail_rarc());
        tree.write("user/Quessel/mail_table.szs", zbtest::mail_table_rarc());
        tree.write("user/Quessel/mail_icon.szs", zbtest::mail_icon_rarc());
        zbtest::fake::dr::saveFlow() = {};
    }
};

template <typename Body>
void inPagesChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(24u << 20);
        body();
    }));
}

// Rows of unit value 10 and one kept each.
std::vector<CaveResultRow> rows(int count) {
    std::vector<CaveResultRow> list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CaveResultRow& r = list[std::size_t(i)];
        r.nameTag = ::Screen::tag("0100_00") + std::uint64_t(i);
        r.kept = 1;
        r.unit = 10;
        r.value = 10 * (i + 1);
    }
    return list;
}

DispDayEndResult itemRecord(const std::vector<CaveResultRow>& list, int money) {
    DispDayEndResult record;
    record.item.set(list.empty() ? nullptr : list.data(), int(list.size()), int(list.size()), money, 0);
    return record;
}

const FixedLog& sounds() { return zbtest::fake::sysVTU::sound().log; }

// ---- the item page ----

// A day with no rows still runs the reveal's six steps of 8 ticks from
// top row -6, then shows the money 20 ticks later; at either rate the
// states go 3, 4, 5, 0.
TEST_F(DayEndPages, AnEmptyDayRevealsSixEmptyRowsThenTheMoney) {
    for (float rate : kRates) {
        inPagesChild([&] {
            PagesRig rig(rate);
            DispDayEndResult record = itemRecord({}, 700);
            rig.openPage<wn::Screen::SArgDayEndResultItem>(record);
            ObjDayEndResultItem* o = rig.item();
            HCHECK(o != nullptr);
            if (!o) return;
            HCHECK_EQ(o->shownMoney, 700u);
            int ticks = 0;
            std::vector<int> states{o->step};
            while (ticks < 200 && !(o->flags & ObjDayEndResultItem::kAllShown)) {
                for (int f = 0; f < rig.framesPerTick; ++f) {
                    rig.frame();
                    if (o->step != states.back()) states.push_back(o->step);
                }
                ++ticks;
            }
            HCHECK((states == std::vector<int>{3, 4, 5, 0}));
            // Six steps of 7 more ticks each (a step starts on tick 1), a
            // frame to state 5 and its 20 ticks.
            HCHECK(ticks >= 6 * 7 + 20 && ticks <= 6 * 8 + 22);
            HCHECK_EQ(o->topRow, 0);
            HCHECK_EQ(sounds().count("se 0x181e"), 0);
            HCHECK_EQ(sounds().count("se 0x1814"), 1);
            // The empty list still draws its six templates.
            rig.facade.drawScreen(rig.gfx);
            HCHECK_EQ(o->rowDraws, 6);
        });
    }
}

// Eight rows: the list scrolls to top row 2 and the two rows that come in
// from below are counted into the income, each with its sound; the money
// shown starts at the money less the income.
TEST_F(DayEndPages, TheRevealCountsTheRowsComingInIntoTheIncome) {
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        const std::vector<CaveResultRow> list = rows(8);
        DispDayEndResult record = itemRecord(list, 5000);
        HCHECK_EQ(record.item.income, 360);
        HCHECK_EQ(record.item.totalCount, 8);
        rig.openPage<wn::Screen::SArgDayEndResultItem>(record);
        ObjDayEndResultItem* o = rig.item();
        HCHECK(o != nullptr);
        if (!o) return;
        HCHECK(o->flags & ObjDayEndResultItem::kScrolls);
        HCHECK_EQ(o->lastTopRow, 2);
        HCHECK_EQ(o->shownMoney, 5000u - 360u);
        for (int i = 0; i < 300 && !(o->flags & ObjDayEndResultItem::kAllShown); ++i) rig.frame();
        HCHECK_EQ(sounds().count("se 0x181e"), 8);
        HCHECK_EQ(o->shownIncome, 360u);
        HCHECK_EQ(o->shownMoney, 5000u);
        HCHECK_EQ(o->topRow, 2);
    });
}

// A during the reveal shows everything at once; A on the finished page goes
// on to the creature page entered forward; B there comes back to the item
// page, entered backward (frames 170 to 202) and finished at once.
TEST_F(DayEndPages, ASkipsThenGoesOnAndBComesBackToAFinishedPage) {
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        const std::vector<CaveResultRow> list = rows(8);
        DispDayEndResult record = itemRecord(list, 5000);
        rig.openPage<wn::Screen::SArgDayEndResultItem>(record);
        ObjDayEndResultItem* o = rig.item();
        HCHECK(o != nullptr);
        if (!o) return;
        rig.frame(kA);
        HCHECK(o->flags & ObjDayEndResultItem::kAllShown);
        HCHECK_EQ(o->step, ObjDayEndResultItem::kIdle);
        HCHECK_EQ(o->shownIncome, 360u);
        HCHECK_EQ(o->topRow, 2);
        rig.frame();
        rig.frame(kA);
        ObjDayEndResultIncP* c = rig.creatures();
        HCHECK(c != nullptr);
        if (!c) return;
        HCHECK(!(c->flags & ObjDayEndResultIncP::kEnteredBackward));
        HCHECK_EQ(c->openStart, 0.0f);
        HCHECK_EQ(c->openEnd, 30.0f);
        for (int i = 0; i < 300 && c->step != ObjDayEndResultIncP::kIdle; ++i) rig.frame();
        rig.frame(kB);
        HCHECK(c->flags & ObjDayEndResultIncP::kLeavingBackward);
        for (int i = 0; i < 5 && c->state != ::Screen::ObjBase::kFadingOut; ++i) rig.frame();
        HCHECK_EQ(c->closeStart, 270.0f);
        HCHECK_EQ(c->closeEnd, 299.0f);
        ObjDayEndResultItem* back = rig.item();
        HCHECK(back != nullptr);
        if (!back) return;
        HCHECK_EQ(back->openStart, 170.0f);
        HCHECK_EQ(back->openEnd, 202.0f);
        HCHECK(back->flags & ObjDayEndResultItem::kEnteredBackward);
        HCHECK(back->flags & ObjDayEndResultItem::kAllShown);
        HCHECK_EQ(back->step, ObjDayEndResultItem::kIdle);
        HCHECK_EQ(back->shownMoney, 5000u);
    });
}

// ---- the creature page ----

wn::Screen::DayEndCreatureRecord creatureNumbers(std::uint8_t onions) {
    wn::Screen::DayEndCreatureRecord r;
    for (int i = 0; i < 5; ++i) {
        r.previous[i] = 10 + i;
        r.now[i] = 12 - i; // up, same... down
    }
    r.previous[5] = 60, r.now[5] = 50;
    r.deathsToday[0] = 2, r.deathsToday[7] = 2;
    r.deathsGame[0] = 9, r.deathsGame[7] = 9;
    r.onions = onions;
    return r;
}

// Without an onion there are no reels: the roll ends at once and the
// totals follow 20 ticks later; Z does nothing during the roll.
TEST_F(DayEndPages, WithoutAnOnionTheTotalsFollowTwentyTicksLater) {
    for (float rate : kRates) {
        inPagesChild([&] {
            PagesRig rig(rate);
            const wn::Screen::DayEndCreatureRecord numbers = creatureNumbers(0);
            DispDayEndResult record;
            record.incP.record = &numbers;
            rig.openPage<wn::Screen::SArgDayEndResultIncP>(record);
            ObjDayEndResultIncP* o = rig.creatures();
            HCHECK(o != nullptr);
            if (!o) return;
            HCHECK(o->populationReels.empty());
            HCHECK_EQ(o->step, ObjDayEndResultIncP::kPopulationRoll);
            rig.frame(kZ);
            HCHECK_EQ(o->step, ObjDayEndResultIncP::kPopulationRoll);
            int ticks = 0;
            while (ticks < 100 && o->step == ObjDayEndResultIncP::kPopulationRoll) {
                rig.ticks(1);
                ++ticks;
            }
            HCHECK(ticks >= 19 && ticks <= 21);
            HCHECK(o->flags & ObjDayEndResultIncP::kAllShown);
            // The total fell: the two sounds of a fall.
            HCHECK_EQ(sounds().count("se 0x182b"), 1);
            HCHECK_EQ(sounds().count("se 0x2860"), 1);
        });
    }
}

// Z works in states 0 and 2: to the deaths' panel, whose reels roll once;
// A during that roll finishes them with their totals; Z slides back.
TEST_F(DayEndPages, ZOpensTheDeathsAndAFinishesTheirReels) {
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        const wn::Screen::DayEndCreatureRecord numbers = creatureNumbers(0x1F);
        DispDayEndResult record;
        record.incP.record = &numbers;
        rig.openPage<wn::Screen::SArgDayEndResultIncP>(record);
        ObjDayEndResultIncP* o = rig.creatures();
        HCHECK(o != nullptr);
        if (!o) return;
        HCHECK_EQ(o->populationReels.size(), 10u);
        HCHECK_EQ(o->arrowAngles[0], 30.0f);
        HCHECK_EQ(o->arrowAngles[1], 0.0f);
        HCHECK_EQ(o->arrowAngles[2], -30.0f);
        HCHECK_EQ(o->arrowAngles[5], -30.0f);
        for (int i = 0; i < 2000 && o->step != ObjDayEndResultIncP::kIdle; ++i) rig.frame();
        HCHECK_EQ(o->step, ObjDayEndResultIncP::kIdle);
        rig.frame(kZ);
        HCHECK_EQ(o->step, ObjDayEndResultIncP::kToDeaths);
        for (int i = 0; i < 100 && o->step == ObjDayEndResultIncP::kToDeaths; ++i) rig.frame();
        HCHECK_EQ(o->step, ObjDayEndResultIncP::kDeathsRoll);
        rig.frame();
        rig.frame(kA);
        HCHECK_EQ(o->step, ObjDayEndResultIncP::kDeathsIdle);
        HCHECK(o->flags & ObjDayEndResultIncP::kDeathsShown);
        HCHECK(rig.shared()->incP.deathsShown);
        rig.frame(kZ);
        HCHECK_EQ(o->step, ObjDayEndResultIncP::kFromDeaths);
        for (int i = 0; i < 100 && o->step == ObjDayEndResultIncP::kFromDeaths; ++i) rig.frame();
        HCHECK_EQ(o->step, ObjDayEndResultIncP::kIdle);
        // Back on the panel the deaths do not roll again.
        rig.frame(kZ);
        for (int i = 0; i < 100 && o->step == ObjDayEndResultIncP::kToDeaths; ++i) rig.frame();
        HCHECK_EQ(o->step, ObjDayEndResultIncP::kDeathsIdle);
    });
}

// ---- the mail page ----

struct MailDay {
    MailSaveData mails;
    DispDayEndResult record;
    explicit MailDay(int day, int category = 50) {
        record.mail.heap = QKRHeap::getCurrentHeap();
        record.mail.mails = &mails;
        record.mail.category = category;
        record.mail.day = day;
    }
};

// The first visit chooses the category's mail, marks it read and pushes it
// onto the history; a second visit of the day (B to the creature page and
// A back) chooses none.
TEST_F(DayEndPages, TheMailOfTheDayIsChosenOnceAndRemembered) {
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        MailDay day(3, 51);
        rig.openPage<wn::Screen::SArgDayEndResultMail>(day.record);
        ObjDayEndResultMail* o = rig.mail();
        HCHECK(o != nullptr);
        if (!o) return;
        // The table holds one mail per category from 49 on.
        HCHECK_EQ(rig.shared()->mail.chosen, 2);
        HCHECK(day.mails.isShown(2));
        HCHECK_EQ(int(day.mails.mHistory[0]), 2);
        HCHECK_EQ(int(day.mails.mHistory[1]), 0xFF);
        HCHECK(rig.shared()->mail.solidHeap != nullptr);
        HCHECK_EQ(o->icons[0].size(), std::size_t(zbtest::day_end_layout::kIconsPerMail));
        for (int i = 0; i < 100 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame();
        HCHECK_EQ(o->step, ObjDayEndResultMail::kIdle);
        HCHECK_EQ(o->scaleX, 1.0f);
        HCHECK_EQ(o->scaleY, 1.0f);
        // Sound kind 2 of the category's mail.
        HCHECK_EQ(sounds().count("se 0x1878"), 1);
        // B goes back to the creature page.
        rig.frame(kB);
        HCHECK(o->flags & ObjDayEndResultMail::kLeavingBackward);
        for (int i = 0; i < 100 && rig.mgr->getCurrentSceneType() != 20004; ++i) rig.frame();
        HCHECK_EQ(rig.mgr->getCurrentSceneType(), 20004);
    });
}

// A later visit the same day (the record holds the solid heap of the
// first) chooses no mail and shows the one it chose unfolded at once.
TEST_F(DayEndPages, ASecondVisitThatDayChoosesNoMail) {
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        MailDay day(3, 51);
        day.mails.pushHistory(2);
        day.mails.setShown(2);
        day.record.mail.solidHeap = day.record.mail.heap;
        day.record.mail.shown = 1;
        rig.openPage<wn::Screen::SArgDayEndResultMail>(day.record);
        ObjDayEndResultMail* o = rig.mail();
        HCHECK(o != nullptr);
        if (!o) return;
        HCHECK_EQ(rig.shared()->mail.chosen, -1);
        HCHECK_EQ(int(day.mails.mHistory[0]), 2);
        HCHECK_EQ(int(day.mails.mHistory[1]), 0xFF);
        HCHECK_EQ(o->step, ObjDayEndResultMail::kIdle);
        HCHECK_EQ(o->envelopeFade, 255);
        HCHECK_EQ(sounds().count("se 0x187d"), 0);
        HCHECK_EQ(o->envelopeFade, 255);
    });
}

// A later day's end of a category whose own mail was read takes the
// disc's standing mail of that category (read or not), and the first day's
// still takes the category's own.
TEST_F(DayEndPages, ALaterDaysEndTakesTheStandingMailOnceTheCategorysOwnIsRead) {
    const int standing = int(zbtest::mail_per_category().size());
    const struct {
        int category;
        bool ownRead;
        bool standingRead;
        int chosen;
    } cases[] = {
        {49, false, false, 0}, {49, true, false, standing}, {49, true, true, standing}, {55, true, true, standing + 6}};
    for (const auto& c : cases) {
        inPagesChild([&] {
            PagesRig rig(1.0f / 30.0f);
            MailDay day(2, c.category);
            if (c.ownRead) day.mails.setShown(c.category - 49);
            if (c.standingRead) day.mails.setShown(standing + c.category - 49);
            rig.openPage<wn::Screen::SArgDayEndResultMail>(day.record);
            HCHECK(rig.mail() != nullptr);
            HCHECK_EQ(rig.shared()->mail.chosen, c.chosen);
            HCHECK_EQ(int(day.mails.mHistory[0]), c.chosen);
            HCHECK(day.mails.isShown(c.chosen));
        });
    }
}

// Day 1 has no older mail: L does nothing. With a full history the left
// arrow goes after 19 steps back, and R pages forward again.
TEST_F(DayEndPages, PagingStopsAtDayOneAndAtTheHistorysEnd) {
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        MailDay first(1);
        rig.openPage<wn::Screen::SArgDayEndResultMail>(first.record);
        ObjDayEndResultMail* o = rig.mail();
        HCHECK(o != nullptr);
        if (!o) return;
        for (int i = 0; i < 100 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame();
        HCHECK(!o->olderExists());
        rig.frame(kL);
        HCHECK_EQ(o->step, ObjDayEndResultMail::kIdle);
        HCHECK_EQ(o->leftArrow->alpha, 0);
    });
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        MailDay late(30);
        for (int i = 0; i < 19; ++i) late.mails.pushHistory(std::uint8_t(i % 7));
        rig.openPage<wn::Screen::SArgDayEndResultMail>(late.record);
        ObjDayEndResultMail* o = rig.mail();
        HCHECK(o != nullptr);
        if (!o) return;
        for (int i = 0; i < 100 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame();
        int steps = 0;
        while (steps < 25 && o->olderExists()) {
            rig.frame(kL);
            for (int i = 0; i < 60 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame(kL);
            for (int i = 0; i < 3; ++i) rig.frame();
            ++steps;
        }
        HCHECK_EQ(steps, 19);
        HCHECK_EQ(o->shownDay, 11);
        HCHECK(o->leftArrow->state >= wn::Screen::wnUtilFadePane::kFadingOut);
        rig.frame(kR);
        for (int i = 0; i < 60 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame();
        HCHECK_EQ(o->shownDay, 12);
    });
}

// Markers the final result pushed are empty slots: one step back passes
// every marker in a row.
TEST_F(DayEndPages, PagingBackStepsOverEveryMarkerInARow) {
    inPagesChild([&] {
        PagesRig rig(1.0f / 30.0f);
        MailDay day(10);
        for (std::uint8_t pushed : {std::uint8_t(3), MailSaveData::kFinalMail, MailSaveData::kFinalMail})
            day.mails.pushHistory(pushed);
        rig.openPage<wn::Screen::SArgDayEndResultMail>(day.record);
        ObjDayEndResultMail* o = rig.mail();
        HCHECK(o != nullptr);
        if (!o) return;
        for (int i = 0; i < 100 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame();
        rig.frame(kL);
        for (int i = 0; i < 60 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame(kL);
        HCHECK_EQ(o->shownDay, 7);
        HCHECK_EQ(o->entryMail(10 - o->shownDay), 3);
    });
}

// The save flow's answers: back returns to the page, saved or not goes on
// (result 1), the third answer quits (result 2).
TEST_F(DayEndPages, TheSaveFlowsAnswersEndTheDayEndOrReturnToTheMail) {
    const struct {
        int answer;
        int result;
    } cases[] = {{0, 1}, {2, 1}, {3, 2}, {1, 0}};
    for (const auto& c : cases) {
        inPagesChild([&] {
            PagesRig rig(1.0f / 30.0f);
            MailDay day(2);
            rig.openPage<wn::Screen::SArgDayEndResultMail>(day.record);
            ObjDayEndResultMail* o = rig.mail();
            HCHECK(o != nullptr);
            if (!o) return;
            for (int i = 0; i < 100 && o->step != ObjDayEndResultMail::kIdle; ++i) rig.frame();
            zbtest::fake::dr::saveFlow().result = c.answer;
            rig.frame(kA);
            rig.frame();
            HCHECK_EQ(rig.shared()->mail.result, c.result);
            HCHECK_EQ(o->saving, c.answer != 1);
        });
    }
}

// ---- the stops ----

TEST_F(DayEndPages, APageWithAnotherRecordStops) {
    EXPECT_TRUE(stopsForGameFile(
        [&] {
            heaptest::makeRoot(16u << 20);
            PagesRig rig(1.0f / 30.0f);
            // The scene's own default record, not the one the pages share.
            rig.mgr->setScene(
                ::Screen::SetSceneArg(20003, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop, nullptr));
            rig.mgr->startScene(nullptr);
            for (int i = 0; i < 10; ++i) rig.frame();
        },
        "disp member err"));
}

TEST_F(DayEndPages, TheMailPagesMissingFilesAndCategoryStop) {
    const struct {
        const char* removed;
        int category;
        const char* stop;
    } cases[] = {{"user/Quessel/mail_table.szs", 50, "failed"},
                 {"user/Quessel/mail_icon.szs", 50, "no exist"},
                 {"new_screen/eng/result_mail.szs", 50, "failed"},
                 {nullptr, 60, "error"}};
    for (const auto& c : cases) {
        if (c.removed) std::filesystem::remove(tree.assets() / c.removed);
        const auto open = [&] {
            heaptest::makeRoot(16u << 20);
            PagesRig rig(1.0f / 30.0f);
            MailDay day(2, c.category);
            rig.openPage<wn::Screen::SArgDayEndResultMail>(day.record);
            for (int i = 0; i < 10; ++i) rig.frame();
        };
        // A missing file is a stop for that file; the category is the
        // game's own check.
        if (c.removed) {
            EXPECT_TRUE(stopsForGameFile(open, c.stop)) << c.stop;
        } else {
            EXPECT_TRUE(panicsWith(open, c.stop)) << c.stop;
        }
        SetUp();
    }
}

// A damaged table names its file.
TEST_F(DayEndPages, ADamagedMailTableStopsNamingItsFile) {
    zbtest::RarcWriter w("mail_table");
    std::vector<std::uint8_t> cut = zbtest::mail_table_bin(zbtest::mail_per_category());
    cut.resize(cut.size() - 6);
    w.root().file("mail_table.bin", cut);
    tree.write("user/Quessel/mail_table.szs", w.build());
    EXPECT_TRUE(panicsWith(
        [&] {
            heaptest::makeRoot(16u << 20);
            PagesRig rig(1.0f / 30.0f);
            MailDay day(2);
            rig.openPage<wn::Screen::SArgDayEndResultMail>(day.record);
            for (int i = 0; i < 10; ++i) rig.frame();
        },
        "failed /user/Quessel/mail_table.szs"));
}

} // namespace
