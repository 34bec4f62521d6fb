// The cave result on the sample disc's archive, opened through the facade
// over the HUD with the synchronous loader, at 30 and 60 frames a second and
// a scripted pad: the order of its states, what the counters show and when,
// the sounds of the counted rows, the bursts and the totals, A during the
// count, the save flow's answers, padding of a short list, a lumped row's
// value, the cost of a long list and the member's and archive's stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/support/fakes/include/dr/hooks/frontend.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"
#include "wn/CaveResult.h"

namespace {

using wn::Screen::CaveResultRow;
using wn::Screen::DispCaveResult;
using wn::Screen::ObjCaveResult;

pc_pad_status gCavePad;
constexpr float kCaveRates[] = {1.0f / 30.0f, 1.0f / 60.0f};

class CaveResultMgr final : public newScreen::Mgr {
public:
    CaveResultMgr() {
        setLoader(loader);
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

struct CaveRig {
    explicit CaveRig(float frameTime) : mgr(new CaveResultMgr()) {
        sys = zbtest::standInSystem(frameTime);
        LoadResource::Mgr::create();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gCavePad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 5; ++i) frame();
        zbtest::fake::sysVTU::sound().log = {};
    }
    void frame(std::uint16_t pressed = 0) {
        gCavePad.buttons = pressed;
        QUTGamePad::read();
        facade.update();
    }
    // The scene manager's draw of a frame, through the graphics recorder.
    void draw() { facade.drawScreen(gfx); }
    ObjCaveResult* screen() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        if (!scene || mgr->getCurrentSceneType() != 20000) return nullptr;
        return static_cast<ObjCaveResult*>(scene->findObj("ObjCaveResult"));
    }
    ObjCaveResult* open(const DispCaveResult& member) {
        if (!facade.openCaveResult(member)) return nullptr;
        for (int i = 0; i < 200; ++i) {
            if (ObjCaveResult* o = screen(); o && o->state == ::Screen::ObjBase::kActive) return o;
            frame();
        }
        return nullptr;
    }
    // The states the screen goes through until it rests in state 0 with
    // everything shown (at most 3000 frames).
    std::vector<int> statesUntilRest(ObjCaveResult& o) {
        std::vector<int> seen{o.step};
        for (int i = 0; i < 3000 && !(o.allShown && o.step == ObjCaveResult::kIdle); ++i) {
            frame();
            if (o.step != seen.back()) seen.push_back(o.step);
        }
        return seen;
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    CaveResultMgr* mgr;
    Graphics gfx;
};

// Rows of unit value 10, one kept each, the lost items at the indices.
std::vector<CaveResultRow> rowsWithLosses(int count, std::vector<std::pair<int, int>> losses) {
    std::vector<CaveResultRow> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CaveResultRow& r = rows[std::size_t(i)];
        r.nameTag = ::Screen::tag("0100_00") + std::uint64_t(i);
        r.kept = 1;
        r.unit = 10;
        r.value = 10;
    }
    for (auto [index, lost] : losses) rows[std::size_t(index)].lost = lost;
    return rows;
}

DispCaveResult member(const std::vector<CaveResultRow>& rows, int deaths, bool firstCompletion) {
    DispCaveResult m;
    m.rowList = rows.data();
    m.rows = int(rows.size());
    m.deaths = deaths;
    m.collected = 12;
    m.collectable = firstCompletion ? 12 : 20;
    m.money = 5000;
    m.complete = firstCompletion ? 1 : 0;
    m.summarise();
    return m;
}

class CaveResult : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override { tree.write("new_screen/eng/result_doukutu.szs", zbtest::result_cave_rarc()); }
};

template <typename Body>
void inCaveChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(16u << 20);
        body();
    }));
}

using zbtest::fake::FixedLog;

int countOf(const FixedLog& log, const char* line) { return log.count(line); }

// Whether the lines come in this order (each one after the one before).
bool inOrder(const FixedLog& log, std::initializer_list<const char*> lines) {
    const char* at = log.text;
    for (const char* line : lines) {
        const std::string wanted = std::string(line) + "\n";
        at = std::strstr(at, wanted.c_str());
        if (!at) return false;
        at += wanted.size();
    }
    return true;
}

// The member's sums: counted rows are those of a unit value above 0 or a
// loss, the value total leaves out lumped rows with a loss.
TEST(CaveResultMember, SumsCountedRowsLostItemsAndValue) {
    std::vector<CaveResultRow> rows = rowsWithLosses(3, {{1, 2}});
    rows[2].unit = -1;
    rows[2].value = 70;
    rows[2].lost = 1;
    DispCaveResult m = member(rows, 0, false);
    EXPECT_EQ(m.countedRows, 3);
    EXPECT_EQ(m.lostTotal, 3);
    EXPECT_EQ(m.valueTotal, 20);
    DispCaveResult none;
    none.rows = 4; // no list: nothing is read
    none.summarise();
    EXPECT_EQ(none.countedRows + none.lostTotal + none.valueTotal, 0);
}

TEST(CaveResultMember, SoundPairsByCreaturesLost) {
    struct Case {
        int lost;
        std::uint32_t first, second;
    } cases[] = {{0, 0x1806, 0x285F},  {1, 0x182A, 0x2822},  {10, 0x182A, 0x2822},
                 {11, 0x182B, 0x2860}, {50, 0x182B, 0x2860}, {51, 0x182B, 0x2810}};
    for (const Case& c : cases) {
        std::uint32_t first = 0, second = 0;
        ObjCaveResult::creatureSounds(c.lost, first, second);
        EXPECT_EQ(first, c.first) << c.lost;
        EXPECT_EQ(second, c.second) << c.lost;
    }
}

// Eight rows, losses on rows 3 and 6, three creatures lost, the cave's first
// completion: the list scrolls to top row 2; the states run reveal, bursts,
// money, creatures, complete and rest; six rows are counted with a sound
// each, each burst sounds once, the totals, the creatures' pair and the
// complete show's two sounds follow in order.
TEST_F(CaveResult, EightRowsRevealBurstCountAndComplete) {
    for (float rate : kCaveRates) {
        inCaveChild([&] {
            CaveRig rig(rate);
            const std::vector<CaveResultRow> rows = rowsWithLosses(8, {{3, 2}, {6, 1}});
            ObjCaveResult* o = rig.open(member(rows, 3, true));
            HCHECK(o != nullptr);
            if (!o) return;
            HCHECK(o->scrolls);
            HCHECK_EQ(o->lastTopRow, 2);
            // The money shown starts below the haul's value (all eight rows).
            HCHECK_EQ(o->shownMoney, 5000u - 80u);
            const std::vector<int> states = rig.statesUntilRest(*o);
            HCHECK((states == std::vector<int>{3, 5, 8, 6, 7, 0}));
            const FixedLog& log = zbtest::fake::sysVTU::sound().log;
            HCHECK_EQ(countOf(log, "se 0x181e"), 6);
            // Two bursts and the creatures' first sound.
            HCHECK_EQ(countOf(log, "se 0x182a"), 3);
            HCHECK(inOrder(log, {"se 0x1814", "se 0x182a", "se 0x2822", "se 0x1833", "se 0x1840"}));
            // Rows with losses burst instead of being counted.
            HCHECK_EQ(o->shownValue, 60u);
            HCHECK_EQ(o->shownMoney, 5000u);
            HCHECK_EQ(o->shownCreatures, 3u);
            HCHECK_EQ(o->topRow, 2);
            HCHECK(o->bursts[3].done() && o->bursts[6].done());
            HCHECK(o->member->result == 0);
        });
    }
}

// A during the reveal shows every total at once, marks the rows whose burst
// has not come as done without sprites, and still runs the complete show.
TEST_F(CaveResult, AInTheRevealShowsTheTotalsAndKeepsTheCompleteShow) {
    inCaveChild([&] {
        CaveRig rig(1.0f / 30.0f);
        const std::vector<CaveResultRow> rows = rowsWithLosses(8, {{3, 2}, {6, 1}});
        ObjCaveResult* o = rig.open(member(rows, 0, true));
        HCHECK(o != nullptr);
        if (!o) return;
        rig.frame();
        HCHECK_EQ(o->step, ObjCaveResult::kReveal);
        rig.frame(PC_PAD_A);
        HCHECK(o->allShown);
        HCHECK_EQ(o->step, ObjCaveResult::kComplete);
        HCHECK_EQ(o->shownValue, 80u);
        HCHECK_EQ(o->shownMoney, 5000u);
        HCHECK_EQ(o->shownTreasures, 12u);
        HCHECK(o->bursts[6].done() && !o->bursts[6].running());
        HCHECK(o->bursts[3].done() && !o->bursts[3].running());
        const FixedLog& log = zbtest::fake::sysVTU::sound().log;
        HCHECK(inOrder(log, {"se 0x1814", "se 0x1806", "se 0x285f"}));
        HCHECK(!o->saving);
        const std::vector<int> states = rig.statesUntilRest(*o);
        HCHECK((states == std::vector<int>{7, 0}));
        HCHECK(log.has("se 0x1840"));
    });
}

// The save flow: its back answer returns to the finished result, where A
// starts it again; a save (0) or play on without saving (2) ends the screen.
TEST_F(CaveResult, TheSaveFlowsBackAnswerReturnsAndItsOthersEndTheScreen) {
    constexpr int kSaved = 0, kBackedOut = 1, kPlayOnUnsaved = 2;
    for (int answer : {kSaved, kPlayOnUnsaved}) {
        inCaveChild([&] {
            CaveRig rig(1.0f / 60.0f);
            zbtest::fake::dr::SaveFlow& flow = zbtest::fake::dr::saveFlow();
            flow = {};
            flow.finishesAtStart = false;
            const std::vector<CaveResultRow> rows = rowsWithLosses(2, {});
            ObjCaveResult* o = rig.open(member(rows, 0, false));
            HCHECK(o != nullptr);
            if (!o) return;
            HCHECK(flow.log.has("save_setup 0 1 0"));
            const std::vector<int> states = rig.statesUntilRest(*o);
            HCHECK((states == std::vector<int>{3, 8, 6, 0}));
            rig.frame(PC_PAD_A);
            HCHECK(o->saving);
            rig.frame();
            HCHECK(o->saving);
            flow.finished = true;
            flow.result = kBackedOut;
            rig.frame();
            HCHECK(!o->saving);
            HCHECK_EQ(rig.facade.getCaveResultState(), 0);
            rig.frame(PC_PAD_A);
            HCHECK(o->saving);
            HCHECK_EQ(flow.log.count("save_start"), 2);
            flow.finished = true;
            flow.result = answer;
            rig.frame();
            HCHECK(o->saving); // the flow keeps drawing until the game ends the scene
            HCHECK_EQ(rig.facade.getCaveResultState(), wn::Screen::kResultClosed);
        });
    }
}

// No rows: no scroll, six empty templates drawn; a lumped row (unit -1)
// with a loss shows its value before its burst and 0 after.
TEST_F(CaveResult, AShortListIsPaddedAndALumpedRowShowsItsValueUntilItsBurst) {
    inCaveChild([&] {
        CaveRig rig(1.0f / 30.0f);
        ObjCaveResult* o = rig.open(member({}, 0, false));
        HCHECK(o != nullptr);
        if (!o) return;
        HCHECK(!o->scrolls);
        rig.statesUntilRest(*o);
        rig.draw();
        HCHECK_EQ(o->rowDraws, ObjCaveResult::kShownRows);
    });
    CaveResultRow lumped;
    lumped.kept = 4;
    lumped.lost = 1;
    lumped.unit = -1;
    lumped.value = 90;
    EXPECT_EQ(ObjCaveResult::rowValue(lumped, false), 90);
    EXPECT_EQ(ObjCaveResult::rowValue(lumped, true), 0);
    CaveResultRow single;
    single.kept = 2;
    single.lost = 3;
    single.unit = 5;
    EXPECT_EQ(ObjCaveResult::rowValue(single, false), 25);
    EXPECT_EQ(ObjCaveResult::rowValue(single, true), 10);
}

// The list draws only the rows inside its window: 200 rows cost no more
// layout draws than 6 (at most the six shown and the one sliding in).
TEST_F(CaveResult, ALongListDrawsOnlyTheRowsInItsWindow) {
    inCaveChild([&] {
        CaveRig rig(1.0f / 30.0f);
        const std::vector<CaveResultRow> rows = rowsWithLosses(200, {});
        ObjCaveResult* o = rig.open(member(rows, 0, false));
        HCHECK(o != nullptr);
        if (!o) return;
        HCHECK_EQ(o->lastTopRow, 194);
        rig.frame(PC_PAD_A);
        HCHECK_EQ(o->topRow, 194);
        rig.frame();
        rig.draw();
        HCHECK(o->rowDraws > 0 && o->rowDraws <= ObjCaveResult::kShownRows + 1);
        // The pad scrolls a step at a time.
        gCavePad.buttons = 0;
        rig.frame(PC_PAD_UP);
        HCHECK_EQ(o->step, ObjCaveResult::kScrollUp);
        HCHECK_EQ(o->topRow, 193);
    });
}

TEST_F(CaveResult, AWrongMemberStops) {
    EXPECT_TRUE(panicsWith(
        [&] {
            heaptest::makeRoot(16u << 20);
            CaveRig rig(1.0f / 30.0f);
            // A scene of the cave result handed another kind of member.
            rig.mgr->setScene(
                ::Screen::SetSceneArg(20000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop, nullptr));
            rig.mgr->startScene(nullptr);
            for (int i = 0; i < 10; ++i) rig.frame();
        },
        "disp member err"));
}

class CaveResultWithoutArchive : public zbtest::AssetsTreeTest {};

TEST_F(CaveResultWithoutArchive, AMissingArchiveStops) {
    EXPECT_TRUE(stopsForGameFile(
        [&] {
            heaptest::makeRoot(16u << 20);
            CaveRig rig(1.0f / 30.0f);
            const std::vector<CaveResultRow> rows = rowsWithLosses(1, {});
            rig.facade.openCaveResult(member(rows, 0, false));
            for (int i = 0; i < 10; ++i) rig.frame();
        },
        "failed"));
}

} // namespace
