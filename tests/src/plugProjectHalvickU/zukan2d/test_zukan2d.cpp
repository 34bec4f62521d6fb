// The encyclopedia's books: the compact list before the debt is repaid and
// its ends, the model requests and the cover, the two description pages,
// the counters of the selected entry, the creature table with its large
// entries, the treasure categories' completion show; and the description
// window's states, scrolling and icons.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "newScreen/hooks/plugProjectHalvickU.h"
#include "Halvick/Zukan2D.h"
#include "Halvick/ZukanScreens.h"
#include "Halvick/ZukanWindow.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "Halvick/ScreenParts.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "Screen/Game2DZukan.h"
#include "Screen/ObjBase.h"
#include "Screen/SceneBase.h"
#include "Screen/DispMember.h"
#include "ZSM/WorkItem.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/illustratedBookMessage.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/live_emitters.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/sample_disc_zukan.h"
#include "tests/support/stand_in_system.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

using Halvick::TEnemyZukan;
using Halvick::TItemZukan;
using Halvick::TZukanBase;
using Halvick::TZukanWindow;
using Pad = TZukanBase::Pad;
using ::Screen::tag;

namespace {

constexpr int kDictionary = 201;
constexpr int kEnemyKinds = 100;

// The play data's records as tables: treasures by dictionary number,
// creatures by enemy type.
struct Records : Halvick::ZukanRecords {
    Records() : got(kDictionary), fresh(kDictionary), money(kDictionary, 10), carriers(kDictionary, 1) {
        creatures.resize(kEnemyKinds);
        carcass.resize(kEnemyKinds, 5);
    }
    bool debtRepaid() override { return repaid; }
    bool secondCaptainRescued() override { return rescued; }
    int treasureCount() override { return kDictionary; }
    bool treasureGot(int n) override { return got[std::size_t(n)]; }
    bool treasureNew(int n) override { return got[std::size_t(n)] && fresh[std::size_t(n)]; }
    int dictionaryIndex(int n) override { return n; }
    int treasureMoney(int n) override { return money[std::size_t(n)]; }
    int treasureCarriers(int n) override { return carriers[std::size_t(n)]; }
    // A type past the kinds has no record (never met), as in the play data.
    Creature creature(int type) override { return known(type) ? creatures[std::size_t(type)] : Creature{}; }
    int carcassMoney(int type) override { return known(type) ? carcass[std::size_t(type)] : 0; }
    static bool known(int type) { return type >= 0 && type < kEnemyKinds; }

    void find(std::initializer_list<int> numbers) {
        for (int n : numbers) got[std::size_t(n)] = true;
    }
    void meet(int position, int defeated = 3, int lost = 2) {
        creatures[std::size_t(TEnemyZukan::typeAt(position))] = {true, true, defeated, lost};
    }

    bool repaid = false;
    bool rescued = false;
    std::vector<bool> got, fresh;
    std::vector<int> money, carriers;
    std::vector<Creature> creatures;
    std::vector<int> carcass;
};

std::string text(std::uint64_t id) {
    char out[9] = {};
    for (int i = 0; i < 8; ++i) out[i] = char((id >> (8 * (7 - i))) & 0xFF);
    std::string s(out, 8);
    return s.substr(s.find_first_not_of('\0'));
}

int countOf(std::uint32_t se) {
    int n = 0;
    for (std::uint32_t id : ZSM::systemSeLog()) n += id == se;
    return n;
}

class Zukan : public ::testing::Test {
protected:
    void SetUp() override {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        ZSM::systemSeLog().clear();
    }
    void TearDown() override { sys = nullptr; }
    // Opens the book on its start entry and runs `frames` frames of `pad`.
    static void open(TZukanBase& book, int entry = -1) {
        book.startAt(entry);
        book.onOpened();
    }
    static void run(TZukanBase& book, int frames, Pad pad = {}) {
        for (int i = 0; i < frames; ++i) book.frame(pad);
    }
    static void press(TZukanBase& book, std::uint32_t buttons) { book.frame(Pad{buttons, buttons, 0.0f}); }
    // Frames until the model request comes (0: none within `limit`).
    static int framesToRequest(TZukanBase& book, int limit) {
        for (int i = 1; i <= limit; ++i) {
            book.frame({});
            int id = 0;
            if (book.getRequest(id) == TZukanBase::kRequestModel) return i;
        }
        return 0;
    }
    // Shows the model: the request comes, the viewer says it is on screen,
    // and the cover falls.
    static void showModel(TZukanBase& book) {
        ASSERT_NE(framesToRequest(book, 70), 0);
        book.setModelReady();
        run(book, 10);
    }
    Records records;
};

// ---- message ids and tables --------------------------------------------

TEST_F(Zukan, MessageIdsCountFromOneByPlaces) {
    TItemZukan items(&records, false);
    TEnemyZukan creatures(&records);
    struct Case {
        std::uint64_t id;
        const char* expected;
    };
    const Case cases[] = {
        {items.nameTags.getTag(1), "0101_00"},       {items.nameTags.getTag(23), "0123_00"},
        {items.page1Tags.getTag(100), "0500_00"},    {items.page2Tags.getTag(201), "0901_00"},
        {TItemZukan::categoryMessage(0), "1431_00"}, {TItemZukan::categoryMessage(24), "1455_00"},
        {creatures.getItemMessage(0), "1301_00"},    {creatures.getItemMessage(80), "1381_00"},
        {creatures.getPage1Message(9), "1810_00"},   {creatures.getPage2Message(80), "1781_00"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.id), c.expected);
}

TEST_F(Zukan, TreasureCategoriesFollowTheirEndBounds) {
    EXPECT_EQ(TItemZukan::categoryOf(0), 0);
    EXPECT_EQ(TItemZukan::categoryOf(6), 0);
    EXPECT_EQ(TItemZukan::categoryOf(7), 1);
    EXPECT_EQ(TItemZukan::categoryOf(195), 23);
    EXPECT_EQ(TItemZukan::categoryOf(200), 24);
}

// ---- the compact list ----------------------------------------------------

// Five treasures before the debt is repaid: five cells on two rows, a list
// that does not scroll; held against an end the bump repeats every 16
// frames.
TEST_F(Zukan, FiveTreasuresMakeACompactListThatStopsAtItsEnds) {
    records.find({3, 20, 21, 90, 150});
    TItemZukan book(&records, false);
    open(book);
    ASSERT_TRUE(book.isCompact());
    EXPECT_FALSE(book.isTall());
    EXPECT_EQ(book.listed, (std::vector<int>{3, 20, 21, 90, 150}));
    EXPECT_EQ(book.selectedPosition(), 3);

    run(book, 20); // the bump counter of the start's detail runs out
    ZSM::systemSeLog().clear();
    run(book, 33, Pad{TZukanBase::kStickUp, 0, 0.0f});
    EXPECT_EQ(book.rowIndex, 0) << "the first row does not scroll up";
    EXPECT_EQ(countOf(Halvick::ZukanSe::kBump), 3) << "frames 1, 17 and 33";

    run(book, 8, Pad{TZukanBase::kStickDown, 0, 0.0f});
    EXPECT_EQ(book.rowIndex, 3) << "the second row";
    EXPECT_EQ(book.selectedPosition(), 90);
    run(book, 40, Pad{TZukanBase::kStickDown, 0, 0.0f});
    EXPECT_EQ(book.rowIndex, 3) << "and no further";
    book.frame(Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
    EXPECT_EQ(book.selectedPosition(), 150);
    book.frame(Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
    EXPECT_EQ(book.selectedPosition(), 150) << "nothing right of the last entry";
}

// Nothing found yet: an empty list with nothing selected, no request for a
// model; the stick bumps and B still asks whether to leave.
TEST_F(Zukan, AnEmptyCompactListSelectsNothing) {
    TItemZukan book(&records, false);
    open(book);
    EXPECT_TRUE(book.listed.empty());
    EXPECT_FALSE(book.isTall());
    EXPECT_EQ(book.selectedPosition(), -1);
    EXPECT_EQ(book.getSelectedId(), -1);
    EXPECT_EQ(framesToRequest(book, 80), 0);
    book.frame(Pad{TZukanBase::kStickDown, 0, 0.0f});
    EXPECT_EQ(book.rowIndex, 0);
    book.frame(Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
    EXPECT_EQ(book.column, 0);
    press(book, TZukanBase::kButtonB);
    EXPECT_TRUE(book.isQuitWindowOpen());
}

// The remembered cursor entry is a list position: a compact list finds it
// among its listed entries, and the book writes the selection back.
TEST_F(Zukan, TheCursorEntryComesBackInACompactList) {
    records.find({3, 20, 21, 90, 150});
    TItemZukan book(&records, false);
    int remembered = -1;
    book.cursorEntry = &remembered;
    open(book, 90);
    EXPECT_EQ(book.selectedPosition(), 90);
    book.frame({});
    EXPECT_EQ(remembered, 90);
}

// ---- requests, cover and zoom ----------------------------------------------

TEST_F(Zukan, TheModelIsAskedForAfterADwell) {
    records.find({0, 1, 2, 3});
    TItemZukan book(&records, false);
    open(book);
    EXPECT_EQ(framesToRequest(book, 100), 61) << "the first after 61 frames";
    int id = -2;
    EXPECT_EQ(book.getRequest(id), TZukanBase::kRequestModel);
    EXPECT_EQ(id, 0);
    book.setModelReady();
    run(book, 3);
    EXPECT_EQ(book.getRequest(id), TZukanBase::kRequestNone) << "asked no more once on screen";

    // The move is seen on the next frame; 11 frames of rest follow.
    book.frame(Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
    EXPECT_EQ(framesToRequest(book, 100), 12) << "later after 11 frames on a found entry";
    EXPECT_EQ(book.getRequest(id), TZukanBase::kRequestModel);
    EXPECT_EQ(id, 1);
    book.frame(Pad{TZukanBase::kStickLeft, TZukanBase::kStickLeft, 0.0f});
    run(book, 5);
    book.frame(Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
    EXPECT_EQ(framesToRequest(book, 100), 12) << "moving away and back counts again";

    book.setModelReady();
    run(book, 2);
    book.restartModel();
    book.frame({});
    EXPECT_EQ(book.getRequest(id), TZukanBase::kRequestModel) << "a restart asks on the next frame";
}

TEST_F(Zukan, ZoomWaitsForTheModelToShow) {
    records.find({0, 1, 2});
    TItemZukan book(&records, false);
    open(book);
    run(book, 5);
    ASSERT_GE(book.cover, 0.5f);
    press(book, TZukanBase::kButtonA);
    EXPECT_FALSE(book.zoomed) << "refused under the cover";
    EXPECT_EQ(countOf(Halvick::ZukanSe::kZoom), 0);

    showModel(book);
    ASSERT_LT(book.cover, 0.5f);
    EXPECT_GT(book.alphas.model, 127) << "the model shows through the falling cover";
    EXPECT_EQ(book.alphas.hintPage1, 255) << "the found entry's page-1 hint";
    EXPECT_EQ(book.alphas.hintPage2, 0) << "its category is not complete: no page-2 hint";
    press(book, TZukanBase::kButtonA);
    EXPECT_TRUE(book.zoomed);
    EXPECT_TRUE(book.isBusy());
    EXPECT_EQ(countOf(Halvick::ZukanSe::kZoom), 1);
    run(book, 10);
    EXPECT_FLOAT_EQ(book.zoom, 2.0f);
    press(book, TZukanBase::kButtonL);
    EXPECT_FALSE(book.zoomed);
    EXPECT_EQ(countOf(Halvick::ZukanSe::kZoom), 2);
    run(book, 30);
    EXPECT_FLOAT_EQ(book.zoom, 1.0f);
}

// The model frame pops once each time the zoom comes up to 2: not while
// it is on its way, not while it stays there, and again after a zoom out
// and back in (even one that turns before reaching 1).
TEST_F(Zukan, TheModelFramePopsOnceEachTimeTheZoomReachesItsFullSize) {
    records.find({0, 1, 2});
    TItemZukan book(&records, false);
    open(book);
    showModel(book);
    ASSERT_LT(book.cover, 0.5f);
    struct Step {
        const char* what;
        std::uint32_t press; // 0: none
        int frames;
        int pops;
    };
    const Step steps[] = {
        {"zoom on", TZukanBase::kButtonA, 1, 0},
        {"on its way up (1.2 to 1.73)", 0, 3, 0},
        {"at 2", 0, 1, 1},
        {"held at 2", 0, 40, 1},
        {"zoom off", TZukanBase::kButtonL, 1, 1},
        {"down to 1", 0, 30, 1},
        {"zoom on again", TZukanBase::kButtonA, 1, 1},
        {"up to 2 again", 0, 4, 2},
        {"held again", 0, 20, 2},
        {"zoom off for two frames", TZukanBase::kButtonR, 2, 2},
        {"back on before 1", TZukanBase::kButtonA, 1, 2},
        {"up to 2 from between", 0, 2, 3},
    };
    for (const Step& step : steps) {
        if (step.press) {
            press(book, step.press);
            run(book, step.frames - 1);
        } else {
            run(book, step.frames);
        }
        EXPECT_EQ(book.modelPops, step.pops) << step.what << " (zoom " << book.zoom << ")";
    }
    EXPECT_FLOAT_EQ(book.zoom, 2.0f);
}

// After the debt the list is full: an entry not found has no window, no
// model and blank counters.
TEST_F(Zukan, AnEntryNotFoundOpensNothing) {
    records.repaid = true;
    records.find({0});
    TItemZukan book(&records, false);
    open(book);
    ASSERT_FALSE(book.isCompact());
    book.frame(Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
    ASSERT_EQ(book.selectedPosition(), 1);
    EXPECT_FALSE(book.selectedFound);
    EXPECT_FALSE(book.value.shown);
    EXPECT_FALSE(book.weight.shown);
    for (std::uint32_t button : {TZukanBase::kButtonX, TZukanBase::kButtonY, TZukanBase::kButtonA}) {
        press(book, button);
        EXPECT_TRUE(book.window.isClosed());
        EXPECT_FALSE(book.zoomed);
        int id = 0;
        EXPECT_EQ(book.getRequest(id), TZukanBase::kRequestModel);
        EXPECT_EQ(id, -1);
    }
    EXPECT_EQ(book.getSelectedId(), -1);
}

// ---- the description window's pages -----------------------------------

// Runs frames until the window reaches `state` (false after 60).
bool runUntil(TZukanBase& book, int state) {
    for (int i = 0; i < 60; ++i) {
        if (book.window.state == state) return true;
        book.frame({});
    }
    return book.window.state == state;
}

TEST_F(Zukan, YAndXSwapThePagesThroughAClose) {
    records.find({0, 1, 2, 3, 4, 5, 6}); // category 0 complete: page 2 opens
    TItemZukan book(&records, false);
    open(book);
    press(book, TZukanBase::kButtonX);
    EXPECT_EQ(text(book.window.messageId), "0401_00");
    EXPECT_EQ(countOf(Halvick::ZukanSe::kPage1), 1);
    ASSERT_TRUE(runUntil(book, TZukanWindow::kOpen));
    EXPECT_EQ(book.dimAlpha, 200);
    EXPECT_EQ(book.alphas.windowArrows, 0) << "a text that fits has no arrows";

    press(book, TZukanBase::kButtonY);
    EXPECT_EQ(book.window.state, TZukanWindow::kClosing);
    EXPECT_EQ(countOf(Halvick::ZukanSe::kWindowClose), 1);
    ASSERT_TRUE(runUntil(book, TZukanWindow::kOpening)) << "it reopens by itself";
    EXPECT_TRUE(book.page2);
    EXPECT_EQ(text(book.window.messageId), "0701_00");
    EXPECT_EQ(countOf(Halvick::ZukanSe::kTreasurePage2), 1);
    EXPECT_EQ(book.window.windowColor, Color4(120, 120, 120, 255));

    ASSERT_TRUE(runUntil(book, TZukanWindow::kOpen));
    press(book, TZukanBase::kButtonX);
    ASSERT_TRUE(runUntil(book, TZukanWindow::kOpening));
    EXPECT_FALSE(book.page2);
    EXPECT_EQ(text(book.window.messageId), "0401_00");

    press(book, TZukanBase::kButtonB);
    EXPECT_EQ(book.window.state, TZukanWindow::kClosed) << "B closes the window (at once while it opens)";
    run(book, 3);
    EXPECT_TRUE(book.window.isClosed()) << "and it stays closed";
    EXPECT_FALSE(book.isQuitWindowOpen());
}

// A treasure's second page opens once its whole category is found.
TEST_F(Zukan, ATreasuresSecondPageWaitsForItsCategory) {
    records.find({0, 1, 2, 3, 4, 5, 7});
    TItemZukan book(&records, false);
    open(book, 7);
    press(book, TZukanBase::kButtonY);
    EXPECT_TRUE(book.window.isClosed()) << "category 1 lacks entries 8 to 15";
    open(book, 0);
    press(book, TZukanBase::kButtonY);
    EXPECT_TRUE(book.window.isClosed()) << "category 0 lacks entry 6";
    records.find({6});
    TItemZukan complete(&records, false);
    open(complete, 0);
    press(complete, TZukanBase::kButtonY);
    EXPECT_EQ(complete.window.state, TZukanWindow::kOpening);
}

TEST_F(Zukan, TheCreaturesSecondPageWaitsForTheRescue) {
    records.repaid = true;
    records.meet(0);
    {
        TEnemyZukan book(&records);
        open(book);
        press(book, TZukanBase::kButtonY);
        EXPECT_TRUE(book.window.isClosed()) << "no page 2 before the rescue";
    }
    records.rescued = true;
    TEnemyZukan book(&records);
    open(book);
    ZSM::systemSeLog().clear();
    press(book, TZukanBase::kButtonY);
    EXPECT_EQ(book.window.state, TZukanWindow::kOpening);
    EXPECT_EQ(book.window.windowColor, Color4(0, 195, 213, 255));
    EXPECT_EQ(book.window.shownIcon, 1) << "'P_icon_b'";
    EXPECT_EQ(countOf(Halvick::ZukanSe::kCreaturePage2), 1);
    EXPECT_EQ(text(book.window.messageId), "1701_00");
}

// B asks whether to leave; Yes asks the scene to end and the request reads
// 2, then 3 once the book has closed.
TEST_F(Zukan, BAndYesLeaveTheBook) {
    records.find({0});
    TItemZukan book(&records, false);
    open(book);
    press(book, TZukanBase::kButtonB);
    ASSERT_TRUE(book.isQuitWindowOpen());
    run(book, 12, Pad{TZukanBase::kStickDown, 0, 0.0f});
    EXPECT_EQ(book.rowIndex, 0) << "no input while the question is up";
    EXPECT_EQ(book.dimAlpha, 200);
    book.answerQuit(1);
    book.frame({});
    int id = 0;
    EXPECT_EQ(book.getRequest(id), TZukanBase::kRequestLeave);
    EXPECT_TRUE(book.endRequested);
    book.onClosed();
    EXPECT_EQ(book.getRequest(id), TZukanBase::kRequestLeft);
}

// ---- counters -------------------------------------------------------------

TEST_F(Zukan, ACarryWeightOf128Shows1000) {
    records.find({4});
    records.carriers[4] = 128;
    records.money[4] = 250;
    TItemZukan book(&records, false);
    open(book);
    EXPECT_EQ(book.weight.value, 1000);
    EXPECT_TRUE(book.weight.shown);
    EXPECT_EQ(book.value.value, 250);
    EXPECT_EQ(book.number.value, 5);
}

TEST_F(Zukan, AValueAbove9999Stops) {
    records.find({3});
    records.money[3] = 10000;
    EXPECT_DEATH(
        {
            TItemZukan book(&records, false);
            open(book);
        },
        "price \\(3\\) = 10000");
}

// ---- the creature book -----------------------------------------------------

TEST_F(Zukan, CreaturePositionsAreNotEnemyTypes) {
    EXPECT_EQ(TEnemyZukan::typeAt(3), 1);
    EXPECT_EQ(TEnemyZukan::typeAt(57), 0);
    EXPECT_EQ(TEnemyZukan::typeAt(80), 73);
    EXPECT_EQ(TEnemyZukan::typeAt(200), 2) << "outside the table: the first pair's type";
    std::set<int> types(std::begin(TEnemyZukan::kEnemyTypes), std::end(TEnemyZukan::kEnemyTypes));
    EXPECT_EQ(types.size(), std::size_t(TEnemyZukan::kEntries)) << "every type once";
    for (int p = 0; p < TEnemyZukan::kEntries; ++p) EXPECT_EQ(TEnemyZukan::isLarge(p), p >= 69) << p;
}

TEST_F(Zukan, SomeCreaturesKeepCountersBlank) {
    records.repaid = true;
    struct Case {
        int position;
        bool value, lost, defeated;
    };
    const Case cases[] = {
        {0, true, true, true},    // Derede
        {8, false, true, true},   // Baby
        {57, false, false, true}, // Pelplant: its defeats alone
        {22, true, false, true},  // UjiA
        {47, false, false, false} // a Pom
    };
    for (const Case& c : cases) {
        records.meet(c.position);
        TEnemyZukan book(&records);
        open(book, c.position);
        ASSERT_EQ(book.selectedPosition(), c.position);
        EXPECT_EQ(book.value.shown, c.value) << c.position;
        EXPECT_EQ(book.zibbisLost.shown, c.lost) << c.position;
        EXPECT_EQ(book.defeated.shown, c.defeated) << c.position;
    }
    records.meet(1, 0, 0);
    TEnemyZukan book(&records);
    open(book, 1);
    EXPECT_TRUE(book.defeated.shown);
    EXPECT_EQ(book.defeated.value, 0) << "met but never defeated";
}

// The full list: rows of three up to 68, then one step per large creature,
// the cursor in the middle column; down from 80 wraps to 0.
TEST_F(Zukan, LargeCreaturesTakeOneStepEach) {
    records.repaid = true;
    TEnemyZukan book(&records);
    open(book, 68);
    EXPECT_EQ(book.rowIndex, 66);
    EXPECT_EQ(book.column, 2);
    std::vector<int> seen;
    for (int i = 0; i < 13; ++i) {
        book.frame(Pad{TZukanBase::kStickDown, 0, 0.0f});
        run(book, 1);
        seen.push_back(book.selectedPosition());
    }
    const std::vector<int> expected = {69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 0};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(book.stepIndex(69, false), 66);
    EXPECT_EQ(book.stepIndex(0, false), 80);

    open(book, 75);
    EXPECT_EQ(book.column, 1);
    book.frame(Pad{TZukanBase::kStickLeft, TZukanBase::kStickLeft, 0.0f});
    EXPECT_EQ(book.selectedPosition(), 75) << "left does nothing on a large entry";
}

// The list slides one row height between rows of three, one and a half
// onto or off a large creature's pair, two between two pairs; the rows
// rest half a row up while the cursor is on a large one.
TEST_F(Zukan, TheSlideOverLargeCreaturesIsOneAndAHalfRows) {
    struct Case {
        int start;
        bool down;
        float rows;
        float shift;
    };
    const Case cases[] = {
        {3, true, 1.0f, 0.0f},  {66, true, 1.5f, 0.0f},   {69, true, 2.0f, -0.5f},  {80, true, 1.5f, -0.5f},
        {0, false, 1.5f, 0.0f}, {69, false, 1.5f, -0.5f}, {75, false, 2.0f, -0.5f}, {6, false, 1.0f, 0.0f},
    };
    records.repaid = true;
    for (const Case& c : cases) {
        TEnemyZukan book(&records);
        open(book, c.start);
        EXPECT_EQ(book.slideRows(c.down), c.rows) << c.start << (c.down ? " down" : " up");
        EXPECT_EQ(book.rowShift(), c.shift) << c.start;
    }
    // A compact list with one large creature after two normal ones.
    for (int p : {0, 3, 70}) records.meet(p);
    records.repaid = false;
    TEnemyZukan compact(&records);
    open(compact, 70);
    EXPECT_EQ(compact.rowShift(), -0.5f);
    EXPECT_EQ(compact.slideRows(true), 1.5f) << "back round to the first row";
    EXPECT_EQ(compact.slideRows(false), 1.5f);
}

// A compact list of met creatures: normal ones by rows, large ones one pair
// each after them.
TEST_F(Zukan, ACompactCreatureListStepsOntoItsLargeOnes) {
    for (int p : {0, 3, 10, 40, 70, 80}) records.meet(p);
    TEnemyZukan book(&records);
    ASSERT_TRUE(book.isCompact());
    EXPECT_EQ(book.firstLargeListed, 4);
    EXPECT_FALSE(book.isTall()) << "4 + 2 x 6 cells";
    EXPECT_EQ(book.stepIndex(0, true), 3);
    EXPECT_EQ(book.stepIndex(3, true), 4) << "to the first large one";
    EXPECT_EQ(book.stepIndex(4, true), 5);
    EXPECT_EQ(book.stepIndex(5, true), 0);
    EXPECT_EQ(book.stepIndex(4, false), 3);
    EXPECT_EQ(book.stepIndex(0, false), 5);
    open(book, 40);
    EXPECT_FALSE(book.canMoveRight()) << "the last normal creature before the large ones";
}

// The row before a compact list's first large creature ends there: the
// cursor never stands on its empty cells (it goes back to the last
// creature's column) and the large one starts its own rows.
TEST_F(Zukan, TheRowBeforeTheLargeCreaturesEndsAtThem) {
    struct Case {
        std::vector<int> met;
        int start;    // a position
        int rowIndex; // the cursor row's first list index
        int column;
    };
    const Case cases[] = {
        {{0, 3, 70}, 70, 2, 1},         // the large one listed third starts its own row
        {{0, 3, 70}, 3, 0, 1},          // the row before it holds two
        {{0, 1, 2, 3, 4, 70}, 4, 3, 1}, // the second row holds two
        {{70, 80}, 80, 1, 1},           // only large ones: the middle column
    };
    for (const Case& c : cases) {
        Records met;
        for (int p : c.met) met.meet(p);
        TEnemyZukan book(&met);
        open(book, c.start);
        EXPECT_EQ(book.rowIndex, c.rowIndex) << c.start;
        EXPECT_EQ(book.column, c.column) << c.start;
        EXPECT_EQ(book.selectedPosition(), c.start);
    }
    // From the first row's third cell down onto the short row: the cursor
    // goes back to its last creature, never to the large one beside it.
    Records met;
    for (int p : {0, 1, 2, 3, 4, 70}) met.meet(p);
    TEnemyZukan book(&met);
    open(book, 2);
    ASSERT_EQ(book.column, 2);
    book.frame(Pad{TZukanBase::kStickDown, 0, 0.0f});
    for (int i = 0; i < 60 && book.rowIndex == 0; ++i) run(book, 1);
    run(book, 1);
    EXPECT_EQ(book.rowIndex, 3);
    EXPECT_EQ(book.selectedPosition(), 4);
    EXPECT_EQ(book.column, 1);
}

// ---- the ring of rows --------------------------------------------------------

// A step turns the ring: the rows that left at one edge enter at the other,
// each showing the entry after (before) its new neighbour's; forward from
// the last entry comes the first, backward from the first the last. Off a
// large creature's pair the ring turns twice, so the cursor never rests on
// the pair's second row.
TEST_F(Zukan, TheRowsThatLeaveTheRingEnterAtItsOtherEdge) {
    struct Case {
        const char* what;
        bool creatures;
        int start;
        bool down;
        int to; // the cursor row's first list index after the step
        std::vector<int> entered;
    };
    const Case cases[] = {
        {"treasures on from the last row", false, 198, true, 0, {15}},
        {"treasures back from the first row", false, 0, false, 198, {186}},
        {"creatures on from the last", true, 80, true, 0, {18, 21}},
        {"creatures back from the first", true, 0, false, 80, {77}},
        {"creatures onto a pair", true, 66, true, 69, {72}},
    };
    records.repaid = true;
    for (const Case& c : cases) {
        TItemZukan items(&records, false);
        TEnemyZukan creatures(&records);
        TZukanBase& book = c.creatures ? static_cast<TZukanBase&>(creatures) : items;
        open(book, c.start);
        const Halvick::TZukanRing& ring = book.ring;
        const int turns = int(c.entered.size());
        std::vector<int> leaving;
        for (int i = 0; i < turns; ++i) leaving.push_back(ring.rowFromTop(c.down ? i : ring.rowCount - 1 - i));
        book.frame(Pad{c.down ? TZukanBase::kStickDown : TZukanBase::kStickUp, 0, 0.0f});
        EXPECT_EQ(book.rowIndex, c.to) << c.what;
        EXPECT_EQ(ring.getRowIndex(ring.cursor), c.to) << c.what;
        std::vector<int> entered;
        for (int i = 0; i < turns; ++i) {
            entered.push_back(ring.getRowIndex(leaving[std::size_t(i)]));
            const int edgePlace = c.down ? ring.rowCount - turns + i : turns - 1 - i;
            EXPECT_EQ(leaving[std::size_t(i)], ring.rowFromTop(edgePlace)) << c.what;
        }
        EXPECT_EQ(entered, c.entered) << c.what;
        // Down the ring each row shows the entry after the one above it (a
        // pair's second row the same).
        for (int place = 1; place < ring.rowCount; ++place) {
            const int above = ring.getRowIndex(ring.rowFromTop(place - 1));
            const int at = ring.getRowIndex(ring.rowFromTop(place));
            if (at != above) {
                EXPECT_EQ(at, book.stepIndex(above, true)) << c.what << " place " << place;
            }
        }
    }
}

// A large creature's two rows: going down its picture row enters first,
// its spacer after it, both holding the creature; the cursor steps onto the
// picture row, and up again onto the spacer, the pair's row nearest to
// where it came from.
TEST_F(Zukan, ALargeCreatureEntersAsAPictureRowAndItsSpacer) {
    records.repaid = true;
    TEnemyZukan book(&records);
    open(book, 60);
    const Halvick::TZukanRing& ring = book.ring;
    const auto kindAt = [&](int offset) { return ring.rows[ring.rowFromCursor(offset)].kind; };
    const auto indexAt = [&](int offset) { return ring.getRowIndex(ring.rowFromCursor(offset)); };
    EXPECT_EQ(indexAt(3), 69);
    EXPECT_EQ(kindAt(3), TZukanBase::kRowPictureAbove);
    EXPECT_EQ(indexAt(4), 69);
    EXPECT_EQ(kindAt(4), TZukanBase::kRowSpacer);
    struct Step {
        bool down;
        int to;
        int kind;  // of the cursor row
        int other; // the pair's other row from the cursor row (0: none)
    };
    const Step steps[] = {{true, 63, TZukanBase::kRowCells, 0},        {true, 66, TZukanBase::kRowCells, 0},
                          {true, 69, TZukanBase::kRowPictureAbove, 1}, {true, 70, TZukanBase::kRowPictureAbove, 1},
                          {false, 69, TZukanBase::kRowSpacer, -1},     {false, 66, TZukanBase::kRowCells, 0},
                          {true, 69, TZukanBase::kRowPictureAbove, 1}};
    // (rows of a height, so that a step ends at its row)
    book.listMotion.rowHeight = 40.0f;
    for (const Step& step : steps) {
        const int from = book.rowIndex;
        for (int i = 0; i < 60 && book.rowIndex == from; ++i)
            book.frame(Pad{step.down ? TZukanBase::kStickDown : TZukanBase::kStickUp, 0, 0.0f});
        EXPECT_EQ(book.rowIndex, step.to);
        EXPECT_EQ(kindAt(0), step.kind) << step.to;
        if (step.other != 0) {
            EXPECT_EQ(indexAt(step.other), step.to);
            EXPECT_EQ(ring.partnerOf(ring.cursor), ring.rowFromCursor(step.other));
            EXPECT_EQ(book.column, 1);
        } else {
            EXPECT_EQ(ring.partnerOf(ring.cursor), -1);
        }
        EXPECT_EQ(book.rowShift(), step.other == 1 ? -0.5f : step.other == -1 ? 0.5f : 0.0f) << step.to;
    }
}

// ---- the treasure completion show -----------------------------------------

TEST_F(Zukan, ACompletedCategoryIsCelebrated) {
    records.find({0, 1, 2, 3, 4, 5, 6, 30});
    records.fresh[6] = true; // the last missing treasure, not yet viewed
    TItemZukan book(&records, true);
    open(book);
    ASSERT_TRUE(book.show.running);
    EXPECT_TRUE(book.isBusy());
    for (int i = 0; i < 40 && book.window.isClosed(); ++i) book.frame({});
    EXPECT_EQ(book.selectedPosition(), 6) << "the list runs to the category's last entry";
    EXPECT_EQ(text(book.window.messageId), "1431_00");
    EXPECT_EQ(book.window.iconSlide, 480.0f);
    ASSERT_TRUE(runUntil(book, TZukanWindow::kOpen));

    press(book, TZukanBase::kButtonA);
    EXPECT_EQ(book.window.state, TZukanWindow::kClosing);
    ASSERT_TRUE(runUntil(book, TZukanWindow::kClosed));
    EXPECT_EQ(book.alphas.hintPage2, 0) << "no hint while the window stands";
    book.frame({});
    EXPECT_EQ(countOf(Halvick::ZukanSe::kPuffs), 1);
    EXPECT_EQ(book.show.puffs, 5);
    EXPECT_EQ(book.alphas.hintPage2, 255) << "the show's hint with the puffs";
    const int category = book.show.category;
    run(book, 29);
    EXPECT_EQ(book.show.category, category) << "the next waits until the count passes 30";
    book.frame({});
    EXPECT_EQ(book.show.category, category + 1);
    run(book, 30);
    EXPECT_FALSE(book.show.running) << "no other category to show";
    EXPECT_FALSE(book.isBusy());
    EXPECT_EQ(book.hint0Alpha, 1.0f) << "the page-2 hint stands once the show ends";
}

TEST_F(Zukan, AShowIsNotArmedWithACursorEntry) {
    records.find({0, 1, 2, 3, 4, 5, 6});
    records.fresh[6] = true;
    TItemZukan book(&records, false);
    EXPECT_FALSE(book.show.running);
    EXPECT_EQ(book.complete[0], 1);
    EXPECT_EQ(book.shade[0], 0);
    EXPECT_EQ(book.shade[1], -1);
}

// ---- the description window -----------------------------------------------

class ZukanWindow : public Zukan {};

TEST_F(ZukanWindow, CloseRightAfterOpenClosesOnTheNextFrame) {
    TZukanWindow window;
    window.open();
    window.close();
    EXPECT_EQ(window.state, TZukanWindow::kClosing);
    window.update();
    EXPECT_EQ(window.state, TZukanWindow::kClosed);
}

TEST_F(ZukanWindow, OpensPastFrame12AndHoldsThere) {
    TZukanWindow window;
    window.open();
    int frames = 0;
    while (window.state == TZukanWindow::kOpening && frames < 100) {
        window.update();
        ++frames;
    }
    EXPECT_EQ(window.state, TZukanWindow::kOpen);
    EXPECT_EQ(frames, 26) << "frame 12.5 at half speed, then the state step";
    window.update();
    EXPECT_FLOAT_EQ(window.opening.frame, 12.0f);
}

TEST_F(ZukanWindow, TheArrowsLoopOverTheirMiddle) {
    TZukanWindow window;
    window.open();
    float lowest = 1000.0f, highest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        window.update();
        if (i > 100) {
            lowest = std::min(lowest, window.arrows.frame);
            highest = std::max(highest, window.arrows.frame);
        }
        EXPECT_LE(window.iconAnim.frame, 100.0f);
    }
    EXPECT_GE(lowest, 13.0f);
    EXPECT_LE(highest, 86.0f);
    EXPECT_LT(lowest, 14.0f);
    EXPECT_GT(highest, 85.0f);
}

TEST_F(ZukanWindow, TheIconLeansWithThePushAndRelaxes) {
    TZukanWindow window;
    for (int i = 0; i < 60; ++i) window.nudgeIcon(-1.0f);
    EXPECT_NEAR(window.iconNudge, -5.0f, 0.1f);
    EXPECT_GE(window.iconNudge, -5.0f);
    for (int i = 0; i < 30; ++i) window.nudgeIcon(0.0f);
    EXPECT_EQ(window.iconNudge, 0.0f);
}

TEST_F(ZukanWindow, ShowIconTwoStops) {
    TZukanWindow window;
    window.showIcon(1);
    EXPECT_EQ(window.shownIcon, 1);
    EXPECT_DEATH(window.showIcon(2), "zukan2D");
}

// The scroll message over the message layer's tables: a text that fits (3
// lines in a box of 10) has ratio 1 and does not move; a long one scrolls
// toward its end.
struct BookText : Z2QME::IllustratedBook::TControl {
    explicit BookText(msgtest::Tables* t) : tables(t) { init(); }
    Z2QME::TReference* getReference() override { return &tables->reference; }
    QMessage::TResourceContainer* getContainer() override { return &tables->container; }
    msgtest::Tables* tables;
};

TEST_F(ZukanWindow, AShortTextDoesNotScroll) {
    msgtest::Tables tables{
        {zbtest::BmgWriter().message("one\ntwo\nthree").message("a\nb\nc\nd\ne\nf\ng\nh\ni\nj").build()}};
    auto* control = new BookText(&tables);
    Halvick::TCallbackScrollMsg message(control);
    EXPECT_FLOAT_EQ(control->scrollSpeed, 3.5f);
    EXPECT_FLOAT_EQ(control->followRate, 0.08f);
    control->rendering()->setTextBox(400.0f, 10.0f * control->rendering()->defaultLineSpacing);
    control->setMessageCode(0, 0);
    message.update();
    TZukanWindow window;
    window.createWithoutLayout(&message);
    EXPECT_FLOAT_EQ(window.getScrollRatio(), 1.0f);
    EXPECT_FLOAT_EQ(window.getScrollRest(), 0.0f);
    window.scroll(-1.0f);
    EXPECT_FLOAT_EQ(control->snappedScroll, 0.0f) << "the text stays at its top";
    EXPECT_FLOAT_EQ(window.getScrollRatio(), 1.0f);

    control->rendering()->setTextBox(400.0f, 3.0f * control->rendering()->defaultLineSpacing);
    control->setMessageCode(0, 1);
    message.update();
    for (int i = 0; i < 20; ++i) window.scroll(-1.0f);
    EXPECT_GT(window.getScrollRatio(), 0.0f);
    EXPECT_LE(window.getScrollRatio(), 1.0f);
}

// The window's panes, as its layout has them; `leaveOut` names one the
// layout lacks, `plainText` makes the text pane a plain pane.
struct WindowPanes {
    explicit WindowPanes(const std::string& leaveOut = "", bool plainText = false) {
        add(new Q2DPane(tag("Wwincap"), Q2DBox{100.0f, 100.0f, 400.0f, 300.0f}), "Wwincap", leaveOut);
        if (plainText)
            add(new Q2DPane(tag("mg_demo"), Q2DBox{110.0f, 110.0f, 390.0f, 290.0f}), "mg_demo", leaveOut);
        else
            add(new Q2DTextBox(tag("mg_demo"), Q2DBox{110.0f, 110.0f, 390.0f, 290.0f}, nullptr, "", 0xFFFF, 0, 0),
                "mg_demo", leaveOut);
        add(new Q2DPane(tag("Nicon"), Q2DBox{0.0f, 0.0f, 64.0f, 64.0f}), "Nicon", leaveOut);
        for (const char* name : {"Pwinmap", "P_icon_l", "P_icon_a", "P_icon_b"})
            add(new Q2DPicture(tag(name), Q2DBox{0.0f, 0.0f, 32.0f, 32.0f}), name, leaveOut);
    }
    void add(Q2DPane* pane, const std::string& name, const std::string& leaveOut) {
        if (name == leaveOut) {
            delete pane;
            return;
        }
        screen.appendChild(pane);
    }
    Z2DScreen::Mgr screen;
};

TEST_F(ZukanWindow, ItsPanesComeFromTheLayout) {
    msgtest::Tables tables{{zbtest::BmgWriter().message("text").build()}};
    WindowPanes panes;
    TZukanWindow window;
    window.bindPanes(&panes.screen, new BookText(&tables));
    ASSERT_NE(window.scrollMessage, nullptr);
    EXPECT_EQ(window.scrollMessage->pane, panes.screen.search(tag("mg_demo")));
    EXPECT_EQ(window.scrollMessage->control->textBox, window.scrollMessage->pane);
    window.showIcon(0);
    EXPECT_TRUE(window.captainIcons[0]->isVisible());
    EXPECT_FALSE(window.captainIcons[1]->isVisible());
    window.showIcon(1);
    EXPECT_FALSE(window.captainIcons[0]->isVisible());
    EXPECT_TRUE(window.captainIcons[1]->isVisible());
    window.setMessage(tag("1801_00"));
    EXPECT_EQ(window.textPane->getUserInfo(), tag("1801_00"));
    window.open();
    for (int i = 0; i < 30; ++i) window.update();
    EXPECT_EQ(window.state, TZukanWindow::kOpen);
}

TEST_F(ZukanWindow, AMissingPaneStops) {
    for (const char* name : {"Wwincap", "mg_demo", "Nicon", "Pwinmap", "P_icon_l"}) {
        EXPECT_DEATH(
            {
                msgtest::Tables tables{{zbtest::BmgWriter().message("text").build()}};
                WindowPanes panes(name);
                TZukanWindow window;
                window.bindPanes(&panes.screen, new BookText(&tables));
            },
            "zukan2D")
            << name;
    }
    EXPECT_DEATH(
        {
            msgtest::Tables tables{{zbtest::BmgWriter().message("text").build()}};
            WindowPanes panes("", true);
            TZukanWindow window;
            window.bindPanes(&panes.screen, new BookText(&tables));
        },
        "zukan2D")
        << "the text pane must be a text box";
}

} // namespace

// ---- the screens over the disc's layouts ------------------------------------

namespace screens {
// (its fixtures hold the first section's records)
namespace {

using Halvick::TZukanScreens;

QKRArchive* mountBytes(const std::vector<std::uint8_t>& bytes, QKRHeap* heap) {
    // (the archive's pictures are read in place, aligned as on the disc)
    void* image = std::aligned_alloc(32, (bytes.size() + 31) / 32 * 32);
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// Every entry's picture is one texture, and the model view's another.
struct Icons : Halvick::ZukanIcons {
    QUTTexture* iconOf(int entryId) override {
        asked.insert(entryId);
        return &icon;
    }
    QUTTexture icon{16, 16, 4};
    std::set<int> asked;
};

// The book on the disc's layouts: screens made, the book opened, `frames`
// frames with the screens following.
struct Shown {
    Shown(TZukanBase& book_, const std::vector<std::uint8_t>& archive, const Halvick::ZukanLayouts& layouts)
        : book(book_) {
        heap = heaptest::makeRoot(8u << 20);
        QKRArchive* mounted = mountBytes(archive, heap);
        HCHECK(mounted != nullptr);
        screens.create(mounted, layouts, book, &model, &icons, new BookText(&tables));
        book.startAt(-1);
        book.onOpened();
    }
    void run(int frames, Pad pad = {}) {
        for (int i = 0; i < frames; ++i) {
            book.frame(pad);
            screens.update(book);
        }
    }
    // Until the list has slid to its next row and stands (a minute at most).
    void settle() {
        for (int i = 0; i < 1800 && book.isListMoving(); ++i) run(1);
        run(1);
    }
    TZukanBase& book;
    msgtest::Tables tables{{zbtest::BmgWriter().message("text").build()}};
    QKRExpHeap* heap = nullptr;
    QUTTexture model{64, 48, 4};
    Icons icons;
    TZukanScreens screens;
};

std::vector<int> entriesOf(const TZukanScreens::Row& row) {
    return {row.cells[0].entry, row.cells[1].entry, row.cells[2].entry};
}

// Before the debt is repaid five treasures make a compact list of two rows
// from the cursor row: the frames show on the held cells, the pictures on
// the found ones, the cursor frame steps a column right, and the model
// frame shows the viewer's texture once the model is ready.
TEST(ZukanScreens, TheCompactTreasureListFillsTwoRowsAndTheCursorFrameFollows) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.find({3, 10, 11, 40, 200});
        TItemZukan book(&records, false);
        Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        HCHECK_EQ(s.rowCount, 10);
        HCHECK(entriesOf(s.rowFromCursor(book, 0)) == (std::vector<int>{3, 10, 11}));
        HCHECK(entriesOf(s.rowFromCursor(book, 1)) == (std::vector<int>{40, 200, -1}));
        for (int r = 0; r < s.rowCount; ++r)
            if (r != book.ring.rowFromCursor(0) && r != book.ring.rowFromCursor(1)) HCHECK(s.rows[r].index == -1);
        HCHECK(s.rowFromCursor(book, 0).cells[0].frame->isVisible());
        HCHECK(s.rowFromCursor(book, 0).cells[0].icon->isVisible());
        HCHECK(!s.rowFromCursor(book, 1).cells[2].frame->isVisible());
        HCHECK(!s.rowFromCursor(book, 1).cells[2].icon->isVisible());
        HCHECK(shown.icons.asked.count(200) == 1);
        HCHECK(s.cursorFrame->isVisible());
        // The corners breathe round the cell's frame: laid 44 apart (each 2
        // out from the frame) over a frame 56 wide, they stand at 0.85 of
        // it, give or take 0.02.
        const float frameWidth = zbtest::zukan_layout::kCellWidth;
        const float laidSpan = frameWidth - zbtest::zukan_layout::kCorner + 4.0f;
        float least = 1.0f, most = 0.0f;
        for (int i = 0; i < 13; ++i) {
            const float span = s.corners[3]->getTranslateX() - s.corners[0]->getTranslateX();
            HCHECK(std::fabs(span - (laidSpan - (1.0f - book.breathScale) * frameWidth)) < 1e-3f);
            least = std::min(least, book.breathScale);
            most = std::max(most, book.breathScale);
            shown.run(1);
        }
        HCHECK(least >= 0.83f && least < 0.84f && most > 0.86f && most <= 0.87f);
        const float x = s.cursorFrame->getTranslateX();
        shown.run(1, Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
        shown.run(1);
        HCHECK_EQ(s.cursorFrame->getTranslateX(), x + TZukanScreens::kColumnStep);
        // (the disc's model frame is a plain pane round its picture)
        auto* model = dynamic_cast<Q2DPicture*>(s.modelSmall->getFirstChild());
        HCHECK(model && model->getTextureCount() == 1 && model->getTexture(0) == &shown.model);
        HCHECK_EQ(s.smallRect[2] - s.smallRect[0], zbtest::zukan_layout::kModelWidth);
        HCHECK_EQ(int(s.modelSmall->getAlpha()), 0);
        shown.run(70);
        book.setModelReady();
        shown.run(20);
        HCHECK_EQ(int(s.modelSmall->getAlpha()), 255);
        HCHECK_EQ(int(s.effect->getAlpha()), 0);
        HCHECK(book.window.screen == s.windowScreen);
    });
    EXPECT_CHILD_OK(child);
}

// The treasure categories' shades: the cells of a complete category stay at
// 0.6 of full alpha while the others pulse; the full list's three shaded
// categories would put the last and the first, both shade 0, side by side
// across its wrap, so the rows in view alternate their shades afresh. The
// creature book has no shades.
TEST(ZukanScreens, TheCategoriesShadesAlternateAcrossTheWrapAndACompleteOneStaysSteady) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.repaid = true;
        records.find({0, 1, 2, 3, 4, 5, 6, 100, 200});
        TItemZukan book(&records, false);
        HCHECK_EQ(book.shadedCount, 3);
        HCHECK(book.shade[0] == 0 && book.shade[24] == 0);
        Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
        const TZukanScreens& s = shown.screens;
        const TZukanScreens::Cell& first = s.rowFromCursor(book, 0).cells[0];
        const TZukanScreens::Cell& last = s.rowFromCursor(book, -1).cells[2];
        std::set<int> firstAlphas, lastAlphas;
        for (int i = 0; i < 50; ++i) {
            shown.run(1);
            firstAlphas.insert(first.gradient->getAlpha());
            lastAlphas.insert(last.gradient->getAlpha());
        }
        HCHECK_EQ(first.entry, 0);
        HCHECK_EQ(last.entry, 200);
        HCHECK(first.gradient->isVisible() && last.gradient->isVisible());
        HCHECK(firstAlphas == std::set<int>{153});
        HCHECK(lastAlphas.size() > 10);
        HCHECK(*lastAlphas.begin() == 15 && *lastAlphas.rbegin() > 140);
        HCHECK(first.gradient->getBlack().g != last.gradient->getBlack().g);

        HCHECK(!TEnemyZukan(&records).isShading());
    });
    EXPECT_CHILD_OK(child);
}

// The main screen's stick icon turns while the stick moves the list, and
// stops while the window is open (where the window's own turns) or when
// the compact list holds less than two rows; in a tall compact list it
// loops the stretch of the cursor's row: the first on the first row, the
// whole between, the second on the last.
TEST(ZukanScreens, TheStickIconsTurnWhileTheStickMovesTheList) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        using Ctrl = dr::Screen::IconAnimCtrl;
        Records records;
        for (int n = 0; n < 40; ++n) records.find({n});
        TItemZukan book(&records, false);
        HCHECK(book.isTall());
        Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
        const TZukanScreens& s = shown.screens;
        const auto speedOf = [](dr::Screen::AnimGroup* group) { return group->places[0]->speed; };
        shown.run(2);
        HCHECK_EQ(speedOf(s.stickIcon.picture->group), 1.0f);
        HCHECK_EQ(s.stickIcon.state, Ctrl::kFirstStretch);
        shown.run(1, Pad{TZukanBase::kStickDown, 0, 0.0f});
        shown.settle();
        HCHECK_EQ(s.stickIcon.state, Ctrl::kWhole);
        for (int row = 1; row < 40 / 3; ++row) {
            shown.run(1, Pad{TZukanBase::kStickDown, 0, 0.0f});
            shown.settle();
        }
        HCHECK_EQ(book.rowIndex, 39);
        HCHECK_EQ(s.stickIcon.state, Ctrl::kSecondStretch);

        shown.run(1, Pad{TZukanBase::kButtonX, TZukanBase::kButtonX, 0.0f});
        shown.run(20);
        HCHECK(book.isWindowOpen());
        HCHECK_EQ(speedOf(s.stickIcon.picture->group), 0.0f);
        const float windowFrame = s.windowStickIcon->group->getFrame();
        shown.run(3);
        HCHECK(s.windowStickIcon->group->getFrame() != windowFrame);
    });
    EXPECT_CHILD_OK(child);

    // Three found: one row, no turning.
    Records few;
    few.find({1, 2, 3});
    TItemZukan small(&few, false);
    EXPECT_FALSE(small.stickIconRuns());
    few.find({4});
    EXPECT_TRUE(TItemZukan(&few, false).stickIconRuns());
}

// The numbers screen's counters follow the selected entry (and the cells of
// entries not found show their numbers): a treasure not found keeps its
// value and weight blank under its number; the next, found,
// shows its value and the weight of 128 as 1000, each counter bouncing once
// per move. A creature's counters take its value, its Zibbis lost and its
// defeats.
TEST(ZukanScreens, TheCountersShowTheSelectedEntrysNumbers) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.repaid = true;
        records.find({1});
        records.money[1] = 345;
        records.carriers[1] = TItemZukan::kLargeWeight;
        TItemZukan book(&records, false);
        Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        for (int i = 0; i < 2; ++i) HCHECK(s.counters[i] && s.counters[i]->blank);
        HCHECK(s.counters[2] == nullptr);
        const auto* number = s.counters[TZukanScreens::kNumberCounter];
        HCHECK(number && !number->blank && s.counterValues[TZukanScreens::kNumberCounter] == 1);
        // (the cells: the first, not found, shows its number; the found one
        // its picture)
        const TZukanScreens::Row& row = s.rowFromCursor(book, 0);
        HCHECK(!row.cells[0].number->hidden && row.cells[0].numberValue == 1);
        HCHECK(row.cells[1].number->hidden && row.cells[1].icon->isVisible());
        HCHECK(!row.cells[2].number->hidden && row.cells[2].numberValue == 3);
        const int bounces = s.counterBounces[0];
        shown.run(1, Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
        shown.run(5);
        HCHECK(!s.counters[0]->blank && !s.counters[1]->blank);
        HCHECK_EQ(int(s.counterValues[0]), 345);
        HCHECK_EQ(int(s.counterValues[1]), TItemZukan::kLargeWeightShown);
        HCHECK_EQ(int(s.counterValues[TZukanScreens::kNumberCounter]), 2);
        HCHECK_EQ(s.counterBounces[0], bounces + 1);
        for (const char* digit : {"Pgisei15", "Ptaosi00"}) HCHECK(!s.numbers->search(tag(digit))->isVisible());
    });
    EXPECT_CHILD_OK(child);
    const auto creatures = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.repaid = true;
        records.meet(0, 7, 4);
        TEnemyZukan book(&records);
        Shown shown(book, zbtest::enemy_zukan_rarc(), Halvick::kEnemyZukanLayouts);
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        for (int i = 0; i < TZukanScreens::kCounters; ++i) HCHECK(s.counters[i] && !s.counters[i]->blank);
        HCHECK_EQ(int(s.counterValues[0]), 5);
        HCHECK_EQ(int(s.counterValues[1]), 4);
        HCHECK_EQ(int(s.counterValues[2]), 7);
    });
    EXPECT_CHILD_OK(creatures);
}

// The name pane carries the selected entry's name message, which its
// message callback draws; a move changes it once the old name has faded.
TEST(ZukanScreens, TheNamePaneTakesTheSelectedEntrysName) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.repaid = true;
        records.find({0, 1});
        TItemZukan book(&records, false);
        Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        HCHECK(s.secondName == nullptr);
        HCHECK(s.nameText && s.nameText->pane == s.name);
        HCHECK_EQ(s.name->getUserInfo(), book.getItemMessage(0));
        shown.run(1, Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f});
        shown.run(10);
        HCHECK_EQ(s.name->getUserInfo(), book.getItemMessage(1));
        HCHECK(book.getItemMessage(1) != book.getItemMessage(0));
        HCHECK(s.name->getAlpha() > 0);
    });
    EXPECT_CHILD_OK(child);
}

// The creature book's full list (the debt repaid): 14 rows, the cursor row at the first
// creature, the rows above it the last large one's spacer and its picture row.
TEST(ZukanScreens, TheCreatureListWrapsToItsLargeCreatureInTheMiddleCell) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.meet(0);
        records.meet(80);
        records.repaid = true;
        TEnemyZukan book(&records);
        Shown shown(book, zbtest::enemy_zukan_rarc(), Halvick::kEnemyZukanLayouts);
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        HCHECK_EQ(s.rowCount, 14);
        HCHECK(entriesOf(s.rowFromCursor(book, 0)) == (std::vector<int>{0, 1, 2}));
        HCHECK(entriesOf(s.rowFromCursor(book, 1)) == (std::vector<int>{3, 4, 5}));
        const TZukanScreens::Row& spacer = s.rowFromCursor(book, -1);
        HCHECK_EQ(spacer.kind, int(TZukanBase::kRowSpacer));
        HCHECK_EQ(spacer.index, 80);
        HCHECK(entriesOf(spacer) == (std::vector<int>{-1, -1, -1}));
        const TZukanScreens::Row& above = s.rowFromCursor(book, -2);
        HCHECK_EQ(above.kind, int(TZukanBase::kRowPictureAbove));
        HCHECK(entriesOf(above) == (std::vector<int>{-1, 80, -1}));
        HCHECK(above.cells[1].icon->isVisible());
        HCHECK(!s.rowFromCursor(book, 0).cells[1].icon->isVisible()); // not met
        HCHECK(s.rowFromCursor(book, 0).cells[1].frame->isVisible());
    });
    EXPECT_CHILD_OK(child);
}

// A large creature's two rows round the cursor: its picture row (the middle
// frame 20 units toward the spacer, three cells wide and two rows tall, the
// picture twice a cell's) and the spacer, which shows nothing; on one, the
// rows rest half a row up; the row at the ring's top edge alone is the
// picture row facing the spacer beyond it.
TEST(ZukanScreens, ALargeCreatureTakesAPictureRowAndASpacer) {
    struct Case {
        int start;
        int pictureRow; // from the cursor row
        int spacerRow;
        int large;   // the creature of that pair
        float shift; // row heights
        int topKind; // of the ring's top row
    };
    const Case cases[] = {{75, 0, 1, 75, -0.5f, TZukanBase::kRowPictureAbove},
                          {68, 1, 2, 69, 0.0f, TZukanBase::kRowCells},
                          {0, -2, -1, 80, 0.0f, TZukanBase::kRowPictureAbove},
                          {3, -3, -2, 80, 0.0f, TZukanBase::kRowPictureBelow},
                          {78, 0, 1, 78, -0.5f, TZukanBase::kRowPictureAbove}};
    for (const Case& c : cases) {
        const auto child = heaptest::inChild([c] {
            sys = zbtest::standInSystem(1.0f / 30.0f);
            Records records;
            records.repaid = true;
            for (int p = 0; p < TEnemyZukan::kEntries; ++p)
                if (Records::known(TEnemyZukan::typeAt(p))) records.meet(p);
            TEnemyZukan book(&records);
            Shown shown(book, zbtest::enemy_zukan_rarc(), Halvick::kEnemyZukanLayouts);
            book.startAt(c.start);
            shown.run(40);
            const TZukanScreens& s = shown.screens;
            const int position = book.selectedPosition();
            const int large = c.large;
            const TZukanScreens::Row& picture = s.rowFromCursor(book, c.pictureRow);
            const TZukanScreens::Row& spacer = s.rowFromCursor(book, c.spacerRow);
            HCHECK_EQ(picture.kind, int(TZukanBase::kRowPictureAbove));
            HCHECK_EQ(spacer.kind, int(TZukanBase::kRowSpacer));
            HCHECK_EQ(picture.index, large);
            HCHECK_EQ(spacer.index, large);
            HCHECK(entriesOf(picture) == (std::vector<int>{-1, large, -1}));
            HCHECK(entriesOf(spacer) == (std::vector<int>{-1, -1, -1}));
            for (int cell : {0, 2}) HCHECK(!picture.cells[cell].frame->isVisible());
            for (const TZukanScreens::Cell& cell : spacer.cells) HCHECK(!cell.frame->isVisible());
            const Q2DPane* middle = picture.cells[1].frame;
            HCHECK(middle->isVisible());
            HCHECK_EQ(middle->getTranslateY(), picture.cells[0].frame->getTranslateY() + 20.0f);
            HCHECK_EQ(middle->getScaleX(), 3.0f);
            HCHECK_EQ(middle->getScaleY(), 2.0f);
            HCHECK_EQ(picture.cells[1].icon->getScaleX(), 2.0f);
            HCHECK(picture.cells[1].icon->isVisible());
            const float pitch = book.listMotion.rowHeight;
            const TZukanScreens::Row& at = s.rowFromCursor(book, 0);
            HCHECK(std::fabs(at.pane->getTranslateY() - (book.ring.cursorPlaceY() + c.shift * pitch)) < 1e-3f);
            HCHECK_EQ(book.column, TEnemyZukan::isLarge(position) ? 1 : c.start % 3);
            // A plain row's middle frame stays level with its neighbours.
            if (!TEnemyZukan::isLarge(position))
                HCHECK_EQ(at.cells[1].frame->getTranslateY(), at.cells[0].frame->getTranslateY());
            // The ring's top row: a pair cut by the edge shows its picture,
            // 20 units up toward the spacer beyond.
            const TZukanScreens::Row& top = s.rows[book.ring.rowFromTop(0)];
            HCHECK_EQ(top.kind, c.topKind);
            if (top.kind == int(TZukanBase::kRowPictureBelow)) {
                HCHECK(entriesOf(top) == (std::vector<int>{-1, 78, -1}));
                HCHECK_EQ(top.cells[1].frame->getTranslateY(), top.cells[0].frame->getTranslateY() - 20.0f);
            }
        });
        EXPECT_CHILD_OK(child) << "start " << c.start;
    }
}

// Down from a row of three onto a large creature the rows slide one and a
// half row heights (more than a row without turning), then rest half a row
// up with the creature's pair across the cursor row; down again to the next
// pair, two rows.
TEST(ZukanScreens, TheRowsSlideOneAndAHalfRowsOntoALargeCreature) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.repaid = true;
        TEnemyZukan book(&records);
        Shown shown(book, zbtest::enemy_zukan_rarc(), Halvick::kEnemyZukanLayouts);
        book.startAt(66);
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        const float pitch = book.listMotion.rowHeight;
        // (the cursor row of the ring, which turns; its place on the screen)
        const auto cursorY = [&] { return s.rowFromCursor(book, 0).pane->getTranslateY(); };
        const float rest = book.ring.cursorPlaceY();
        HCHECK(std::fabs(cursorY() - rest) < 1e-3f);
        struct Step {
            int to;
            float slide; // row heights before the cursor moves
            float restShift;
        };
        for (const Step step : {Step{69, 1.5f, -0.5f}, Step{70, 2.0f, -0.5f}}) {
            const int from = book.selectedPosition();
            shown.run(1, Pad{TZukanBase::kStickDown, 0, 0.0f});
            float farthest = 0.0f;
            const float start = cursorY();
            for (int i = 0; i < 200 && book.selectedPosition() == from; ++i) {
                farthest = std::max(farthest, start - cursorY());
                shown.run(1);
            }
            HCHECK_EQ(book.selectedPosition(), step.to);
            HCHECK(farthest > (step.slide - 0.5f) * pitch);
            HCHECK(farthest <= step.slide * pitch + 1e-3f);
            shown.run(30);
            HCHECK(std::fabs(cursorY() - (rest + step.restShift * pitch)) < 1e-2f);
            HCHECK_EQ(s.rowFromCursor(book, 0).index, step.to);
            HCHECK_EQ(s.rowFromCursor(book, 0).kind, int(TZukanBase::kRowPictureAbove));
        }
    });
    EXPECT_CHILD_OK(child);
}

// The other book's archive lacks this book's layouts: the program stops.
TEST(ZukanScreens, AnArchiveWithoutTheBooksLayoutsStops) {
    EXPECT_DEATH(
        {
            sys = zbtest::standInSystem(1.0f / 30.0f);
            Records records;
            TItemZukan book(&records, false);
            QKRExpHeap* heap = heaptest::makeRoot(8u << 20);
            TZukanScreens screens;
            screens.create(mountBytes(zbtest::enemy_zukan_rarc(), heap), Halvick::kItemZukanLayouts, book, nullptr,
                           nullptr);
        },
        "zukan2D");
}

// The list slides rather than jumps. A push of the stick starts the rows up
// at the book's first step (its start speed raised once: the treasures'
// 2.2, the creatures' 2.75); let go, the slide runs on to the next row
// without turning back, and only there does the cursor take the next row's
// entries, the rows back at their rest. Held, the speed climbs to the top
// of 10 and stays, each crossed row carrying its excess into the next, so
// the rows never rest between two entries.
TEST(ZukanScreens, TheListSlidesToTheNextRow) {
    struct Case {
        bool creatures;
        float firstStep;
        float pitch;
    };
    const Case cases[] = {{false, 2.2f, zbtest::zukan_layout::kItemRowPitch},
                          {true, 2.75f, zbtest::zukan_layout::kEnemyRowPitch}};
    for (const Case& c : cases) {
        const auto child = heaptest::inChild([c] {
            sys = zbtest::standInSystem(1.0f / 30.0f);
            Records records;
            records.repaid = true;
            TItemZukan items(&records, false);
            TEnemyZukan creatures(&records);
            TZukanBase& book = c.creatures ? static_cast<TZukanBase&>(creatures) : items;
            Shown shown(book, c.creatures ? zbtest::enemy_zukan_rarc() : zbtest::item_zukan_rarc(),
                        c.creatures ? Halvick::kEnemyZukanLayouts : Halvick::kItemZukanLayouts);
            shown.run(2);
            const TZukanScreens& s = shown.screens;
            HCHECK(std::fabs(book.listMotion.rowHeight - c.pitch) < 1e-3f);
            // (the cursor row of the ring, which turns; its place on the
            // screen)
            const auto cursorY = [&] { return s.rowFromCursor(book, 0).pane->getTranslateY(); };
            const float rest = book.ring.cursorPlaceY();
            HCHECK_EQ(cursorY(), rest);
            HCHECK_EQ(book.selectedPosition(), 0);
            shown.run(1, Pad{TZukanBase::kStickDown, 0, 0.0f});
            HCHECK(std::fabs(rest - cursorY() - c.firstStep) < 1e-3f);
            HCHECK_EQ(book.selectedPosition(), 0);
            float last = cursorY();
            int frames = 1;
            for (; book.selectedPosition() == 0 && frames < 100; ++frames) {
                shown.run(1);
                if (book.selectedPosition() == 0) HCHECK(cursorY() < last);
                last = cursorY();
            }
            HCHECK(frames > 4);
            HCHECK_EQ(book.selectedPosition(), 3);
            HCHECK(std::fabs(cursorY() - rest) < 1e-3f);
            HCHECK(entriesOf(s.rowFromCursor(book, 0)) == (std::vector<int>{3, 4, 5}));

            int restingFrames = 0;
            for (int i = 0; i < 90; ++i) {
                shown.run(1, Pad{TZukanBase::kStickDown, 0, 0.0f});
                if (std::fabs(cursorY() - rest) < 1e-3f) ++restingFrames;
            }
            HCHECK_EQ(book.listMotion.speed, 10.0f);
            HCHECK_EQ(restingFrames, 0);
            HCHECK(book.selectedPosition() > 3 * 20);
        });
        EXPECT_CHILD_OK(child) << (c.creatures ? "creatures" : "treasures");
    }
}

// A completed category's show lets off its five puffs once its window has
// closed: a row of them 30 apart from the hint's left edge, two of its
// heights above it, where the hint stands on the screen.
TEST(ZukanScreens, TheCompletionShowsPuffsGoUpAboveItsHint) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        static std::vector<std::uint8_t> effects = zbtest::effects::plainEmitters({efx2d::T2DChangesmoke::kEmitterId});
        zbtest::effects::installScreenManager(effects, 64, 8);
        Records records;
        records.find({0, 1, 2, 3, 4, 5, 6});
        records.fresh[6] = true;
        TItemZukan book(&records, true);
        Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
        for (int i = 0; i < 200 && book.window.state != TZukanWindow::kOpen; ++i) shown.run(1);
        HCHECK_EQ(book.window.state, TZukanWindow::kOpen);
        HCHECK_EQ(particle2dMgr->emitterMgr->getEmitterCount(0), 0u);
        shown.run(1, Pad{TZukanBase::kButtonA, TZukanBase::kButtonA, 0.0f});
        for (int i = 0; i < 60 && book.show.puffs == 0; ++i) shown.run(1);
        HCHECK_EQ(book.show.puffs, TZukanScreens::kShowPuffs);
        HCHECK_EQ(particle2dMgr->emitterMgr->getEmitterCount(0), 5u);
        float rect[4];
        HCHECK(Halvick::paneScreenRect(shown.screens.hints[0], rect));
        const QPABaseEmitter* lastPuff = shown.screens.smoke.mEmitters[0];
        HCHECK(lastPuff != nullptr);
        HCHECK(std::fabs(lastPuff->mGlobalTranslation.x - (rect[0] + 4 * 30.0f)) < 1e-3f);
        HCHECK(std::fabs(lastPuff->mGlobalTranslation.y - (rect[1] - 2.0f * (rect[3] - rect[1]))) < 1e-3f);
        shown.run(10);
        HCHECK(particle2dMgr->emitterMgr->getEmitterCount(0) <= 5u);
        HCHECK_EQ(shown.screens.puffsPlayed, TZukanScreens::kShowPuffs);
    });
    EXPECT_CHILD_OK(child);
}

// The treasure book on the disc's layouts, its first three treasures found
// (a compact list of one row).
Records threeFound() {
    Records records;
    records.find({0, 1, 2});
    return records;
}
struct ThreeTreasures {
    Records records = threeFound();
    TItemZukan book{&records, false};
    Shown shown{book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts};
};

// The layouts' own animations play: the main screen's two and the effect
// screen's at the screens' pace (half a file frame a display frame of 1/60
// s, so a frame of 1/30 s moves one), the window's on its clocks: the
// opening's frame, the icon's with the colours, the arrows' loop over 13 to
// 86.
TEST(ZukanScreens, TheLayoutsAnimationsPlayOnTheirClocks) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        ThreeTreasures three;
        TItemZukan& book = three.book;
        Shown& shown = three.shown;
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        HCHECK_EQ(s.mainAnimCount, 2);
        HCHECK(s.effectAnimated);
        const float before[3] = {s.mainAnims[0].frame, s.mainAnims[1].frame, s.effectAnim.frame};
        shown.run(5);
        const float after[3] = {s.mainAnims[0].frame, s.mainAnims[1].frame, s.effectAnim.frame};
        for (int i = 0; i < 3; ++i) HCHECK(std::fabs(after[i] - before[i] - 5.0f) < 1e-3f);

        shown.run(1, Pad{TZukanBase::kButtonX, TZukanBase::kButtonX, 0.0f});
        const TZukanWindow& w = book.window;
        HCHECK(w.animated);
        float arrowsLeast = 1000.0f, arrowsMost = 0.0f;
        for (int i = 0; i < 120; ++i) {
            shown.run(1);
            HCHECK_EQ(w.openingAnim.frame, w.opening.frame);
            HCHECK_EQ(w.coloursAnim.frame, w.iconAnim.frame);
            HCHECK_EQ(w.iconAnimPlayer.frame, w.iconAnim.frame);
            HCHECK_EQ(w.arrowAnim.frame, w.arrows.frame);
            if (i > 60) {
                arrowsLeast = std::min(arrowsLeast, w.arrowAnim.frame);
                arrowsMost = std::max(arrowsMost, w.arrowAnim.frame);
            }
        }
        HCHECK_EQ(w.openingAnim.frame, TZukanWindow::kOpenFrame);
        HCHECK(arrowsLeast >= TZukanWindow::kArrowLoopStart && arrowsMost <= TZukanWindow::kArrowLoopEnd);
        HCHECK(arrowsMost - arrowsLeast > 60.0f);
    });
    EXPECT_CHILD_OK(child);
}

// The cell the cursor comes to pops: its frame grows a little and settles
// back within 0.6 s, while the other cells keep their size; a move of the
// column and a slide of the list to the next row both pop it, the start
// does not.
// A row the ring turned to its other edge takes its new entries' cells:
// each cell's entry, its number (an entry not found shows its position from
// 1) and its category from the category table.
TEST(ZukanScreens, ARowTheRingTurnedTakesItsCellsNumbersAndCategories) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Records records;
        records.repaid = true;
        records.find({0, 16});
        TItemZukan book(&records, false);
        Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
        book.startAt(198);
        shown.run(2);
        const TZukanScreens& s = shown.screens;
        const int leaving = book.ring.top;
        shown.run(1, Pad{TZukanBase::kStickDown, 0, 0.0f});
        shown.settle();
        HCHECK_EQ(book.ring.bottom, leaving);
        const TZukanScreens::Row& entered = s.rows[leaving];
        HCHECK(entriesOf(entered) == (std::vector<int>{15, 16, 17}));
        HCHECK(entriesOf(s.rowFromCursor(book, 0)) == (std::vector<int>{0, 1, 2}));
        struct Expect {
            int category;
            bool numbered;
        };
        const Expect cells[] = {{1, true}, {2, false}, {2, true}};
        for (int i = 0; i < 3; ++i) {
            const TZukanScreens::Cell& cell = entered.cells[i];
            HCHECK_EQ(cell.category, cells[i].category);
            HCHECK_EQ(cell.number->hidden, !cells[i].numbered);
            HCHECK_EQ(cell.icon->isVisible(), !cells[i].numbered);
            if (cells[i].numbered) HCHECK_EQ(cell.numberValue, std::uint32_t(cell.entry + 1));
        }
        HCHECK_EQ(s.rowFromCursor(book, 0).cells[0].category, 0);
    });
    EXPECT_CHILD_OK(child);
}

TEST(ZukanScreens, TheCellTheCursorComesToPops) {
    struct Case {
        const char* move;
        Pad pad;
        int column;
    };
    const Case cases[] = {{"right", Pad{TZukanBase::kStickRight, TZukanBase::kStickRight, 0.0f}, 1},
                          {"down", Pad{TZukanBase::kStickDown, 0, 0.0f}, 0}};
    for (const Case& c : cases) {
        const auto child = heaptest::inChild([c] {
            sys = zbtest::standInSystem(1.0f / 30.0f);
            Records records;
            records.repaid = true;
            TItemZukan book(&records, false);
            Shown shown(book, zbtest::item_zukan_rarc(), Halvick::kItemZukanLayouts);
            shown.run(2);
            for (const TZukanScreens::Cell& cell : shown.screens.rowFromCursor(book, 0).cells)
                HCHECK_EQ(cell.frame->getScaleX(), 1.0f);
            const int before = book.selectedPosition();
            shown.run(1, c.pad);
            for (int i = 0; i < 60 && book.selectedPosition() == before; ++i) shown.run(1);
            // (the cursor row the cursor came to)
            const TZukanScreens::Row& row = shown.screens.rowFromCursor(book, 0);
            HCHECK_EQ(book.column, c.column);
            float most = 1.0f;
            for (int i = 0; i < 10; ++i) {
                shown.run(1);
                most = std::max(most, row.cells[c.column].frame->getScaleX());
                for (int other = 0; other < 3; ++other)
                    if (other != c.column) HCHECK_EQ(row.cells[other].frame->getScaleX(), 1.0f);
            }
            HCHECK(most > 1.05f && most < 1.45f);
            shown.run(20);
            HCHECK_EQ(row.cells[c.column].frame->getScaleX(), 1.0f);
        });
        EXPECT_CHILD_OK(child) << c.move;
    }
}

// The arrow screen pulses between 0.3 and 1 of full alpha; under the quit
// window the pulse runs on down to 0.35 and the arrows stay at 89 until the
// window has gone, when they pulse again. The window's scroll arrows and
// hints take the book's alpha for them: none for a text that fits its box.
TEST(ZukanScreens, TheArrowsPulseAndHoldUnderTheQuitWindow) {
    const auto child = heaptest::inChild([] {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        ThreeTreasures three;
        const TZukanScreens& s = three.shown.screens;
        int least = 255, most = 0;
        for (int i = 0; i < 100; ++i) {
            three.shown.run(1);
            least = std::min<int>(least, s.arrows->getAlpha());
            most = std::max<int>(most, s.arrows->getAlpha());
        }
        HCHECK(least >= 76 && least < 90 && most > 250);

        three.shown.run(1, Pad{TZukanBase::kButtonB, TZukanBase::kButtonB, 0.0f});
        HCHECK(three.book.isQuitWindowOpen());
        int held = -1;
        for (int i = 0; i < 100; ++i) {
            three.shown.run(1);
            const int alpha = s.arrows->getAlpha();
            if (held < 0 && alpha == TZukanScreens::kArrowQuitAlpha) held = i;
            if (held >= 0) HCHECK_EQ(alpha, int(TZukanScreens::kArrowQuitAlpha));
            if (held < 0) HCHECK(alpha > TZukanScreens::kArrowQuitAlpha);
        }
        HCHECK(held >= 0);
        three.book.answerQuit(0);
        three.shown.run(1);
        const int resumed = s.arrows->getAlpha();
        three.shown.run(3);
        HCHECK(s.arrows->getAlpha() != resumed);

        three.shown.run(1, Pad{TZukanBase::kButtonX, TZukanBase::kButtonX, 0.0f});
        three.shown.run(20);
        HCHECK(three.book.isWindowOpen());
        for (const Q2DPane* pane : s.windowScrollPanes) {
            HCHECK(pane != nullptr);
            HCHECK_EQ(int(pane->getAlpha()), int(three.book.alphas.windowArrows));
        }
        HCHECK_EQ(int(three.book.alphas.windowArrows), 0);
    });
    EXPECT_CHILD_OK(child);
}

} // namespace
} // namespace screens

// ---- the scene and the 2D manager's queries --------------------------------

namespace scene {

// The creature book's scene made by the scene factory's hook from the
// viewer's member: its book answers the viewer through the 2D manager.
TEST(ZukanScene, TheViewerReadsTheCurrentBookThroughTheManager) {
    zbtest::standInSystem(1.0f / 30.0f);
    Game::playData().reset();
    Game::playData().mTekiStatMgr.getTekiInfo(TEnemyZukan::typeAt(0))->flags = Game::TekiStat::Info::kMet;
    Screen::Game2DZukan lists;
    int remembered = -1;
    Halvick::DispMemberZukanEnemy member;
    member.lastEntry = &remembered;
    ASSERT_TRUE(lists.openZukanEnemy(member));

    Screen::SceneBase* book = game_halvick_create_zukan_scene(Screen::Game2DZukan::kEnemyScene);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(game_halvick_create_zukan_scene(10038), nullptr);
    EXPECT_EQ(book->getSceneType(), 10036);
    EXPECT_EQ(std::string(book->getArchiveName()), "res_enemyZukan.szs");
    book->copyDispMember(lists.enemyMember);
    book->doCreateObjects(nullptr);
    ASSERT_NE(Screen::currentZukanBook, nullptr);
    Screen::ObjBase* obj = book->findObj("enemyZukan");
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(static_cast<Halvick::DispMemberZukanBase*>(book->getDispMember())->reserved, nullptr)
        << "the quit question's member";

    obj->start(nullptr);
    int entry = -2;
    int frames = 0;
    while (lists.getZukanEnemySelection(entry) != Screen::Game2DZukan::kPicked && frames < 200) {
        obj->update();
        ++frames;
    }
    EXPECT_EQ(frames, 8 + 61) << "a quarter second's fade, then the first dwell";
    EXPECT_EQ(entry, 2) << "the Derede's enemy type";
    EXPECT_EQ(lists.getZukanEnemyCursorEntry(), 2);
    EXPECT_EQ(lists.getZukanItemCursorEntry(), -1) << "the treasure book is not current";
    EXPECT_EQ(remembered, 0) << "the list position goes back to the viewer";
    lists.setZukanFlag();
    obj->update();
    EXPECT_EQ(lists.getZukanEnemySelection(entry), Screen::Game2DZukan::kNothing) << "the model is on screen";
    lists.resetZukanFlags();
    obj->update();
    EXPECT_EQ(lists.getZukanEnemySelection(entry), Screen::Game2DZukan::kPicked) << "a reload asks again";
    EXPECT_FALSE(lists.isZukanSubActive());
    EXPECT_FALSE(lists.isZukanDetailOpen());
    delete obj;
    EXPECT_EQ(Screen::currentZukanBook, nullptr);
}

// The treasure book's scene over the disc's archive makes its screens on
// the member's resource heap, and the heap is empty again once it goes;
// its quit window waits outside that heap until the book starts it.
TEST(ZukanScene, TheBooksScreensLiveOnTheMembersHeapAndLeaveItEmpty) {
    const auto child = heaptest::inChild([] {
        zbtest::standInSystem(1.0f / 30.0f);
        Game::playData().reset();
        QKRExpHeap* root = heaptest::makeRoot(16u << 20);
        QKRHeap* heap2D = QKRExpHeap::create(4u << 20, root, false);
        root->becomeCurrentHeap(); // the scene's objects live outside the member's heap, as in play
        const std::uint32_t empty = heap2D->getTotalFreeSize();
        msgtest::Tables tables{{zbtest::BmgWriter().message("text").build()}};
        Z2QME::Mgr messages{Z2QME::Mgr::Empty{}};
        messages.reference = &tables.reference;
        messages.container = &tables.container;
        Z2QME::mgr = &messages;
        QKRArchive* archive = screens::mountBytes(zbtest::item_zukan_rarc(), root);
        HCHECK(archive != nullptr);
        Screen::Game2DZukan lists;
        Halvick::DispMemberZukanItem member;
        member.heap2D = heap2D;
        HCHECK(lists.openZukanItem(member));
        Screen::SceneBase* book = game_halvick_create_zukan_scene(Screen::Game2DZukan::kItemScene);
        book->copyDispMember(lists.itemMember);
        book->doCreateObjects(archive);
        HCHECK(heap2D->getTotalFreeSize() < empty);
        Screen::ObjBase* obj = book->findObj("itemZukan");
        HCHECK(obj != nullptr);
        Screen::ObjBase* quitWindow = book->findObj("endWindow");
        HCHECK(quitWindow != nullptr);
        HCHECK(book->doStart(nullptr));
        HCHECK(obj->state != Screen::ObjBase::kIdle);
        HCHECK_EQ(quitWindow->state, Screen::ObjBase::kIdle);
        for (int i = 0; i < 20; ++i) obj->update();
        delete obj;
        HCHECK_EQ(heap2D->getTotalFreeSize(), empty);
        Z2QME::mgr = nullptr;
    });
    EXPECT_CHILD_OK(child);
}

} // namespace scene

// A scissor pane draws nothing but clips what follows to its rectangle; one
// reaching past the screen's left and top edges is clipped at them.
TEST(ScissorPane, ClipsThePanesAfterItToItsRectangle) {
    struct Case {
        float rect[4];
        std::uint32_t want[4];
    };
    const Case cases[] = {
        {{100.0f, 50.0f, 300.0f, 200.0f}, {100, 50, 200, 150}},
        {{-20.0f, -10.0f, 40.0f, 30.0f}, {0, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            heaptest::makeRoot(4u << 20);
            Halvick::TScissorPane pane;
            std::memcpy(pane.rect, c.rect, sizeof c.rect);
            pc_mtx34 context;
            pc_mtx_identity(context);
            pane.drawSelf(0.0f, 0.0f, context);
            std::uint32_t seen[4] = {};
            GXGetScissor(&seen[0], &seen[1], &seen[2], &seen[3]);
            for (int i = 0; i < 4; ++i) HCHECK_EQ(seen[i], c.want[i]);
        }));
    }
}
