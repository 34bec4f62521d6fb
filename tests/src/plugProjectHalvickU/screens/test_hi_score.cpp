// The high-score list's records: the category table, the six values of a
// category from the two record sets (blank without records), the last
// category's times, test values in their ranges, a position past the list,
// and the buzzer at the list's ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/GamePlayCommonData.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Graphics.h"
#include "Halvick/HiScore.h"
#include "Screen/DispMember.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "dr/hooks/halvick.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_hiscore.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/fakes/include/hooks/sound.h"

namespace {

using Halvick::HiScoreSource;

// Records in both sets: table r holds r * 10 + place in the first set and
// r * 100 + place in the second.
Game::GamePlayCommonData recorded() {
    Game::GamePlayCommonData data;
    data.flags = 0x1;
    for (int r = 0; r < Game::GamePlayCommonData::kEndingTables; ++r)
        for (int place = 0; place < 3; ++place) {
            data.endingA[r][place] = r * 10 + place;
            data.endingB[r][place] = r * 100 + place;
        }
    return data;
}

} // namespace

// List position to record table, and each position's label.
TEST(HiScoreRecords, TheCategoryTableAndTheLabels) {
    const int expected[Halvick::kHiScoreCategories] = {0, 8, 1, 2, 3, 4, 5, 6, 7, 14, 10, 11, 9, 13, 12, 15};
    for (int p = 0; p < Halvick::kHiScoreCategories; ++p) EXPECT_EQ(Halvick::hiScoreRecordIndex(p), expected[p]) << p;
    EXPECT_EQ(Halvick::hiScoreLabel(0), ::Screen::tag("8502_00"));
    EXPECT_EQ(Halvick::hiScoreLabel(15), ::Screen::tag("8517_00"));
    EXPECT_TRUE(panicsWith([] { Halvick::hiScoreRecordIndex(16); }, "hiScore2D"));
    EXPECT_TRUE(panicsWith([] { Halvick::hiScoreRecordIndex(-1); }, "hiScore2D"));
}

// Values 0-2 are the first set's places, 3-5 the second's, of the
// position's table; without records every value is blank.
TEST(HiScoreRecords, ValuesComeFromBothSetsOrAreBlank) {
    const Game::GamePlayCommonData data = recorded();
    // Position 1 shows table 8.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(Halvick::hiScoreValue(&data, 1, v, HiScoreSource::Records), 80 + v);
    for (int v = 3; v < 6; ++v) EXPECT_EQ(Halvick::hiScoreValue(&data, 1, v, HiScoreSource::Records), 800 + v - 3);
    Game::GamePlayCommonData none = recorded();
    none.flags = 0;
    for (int v = 0; v < 6; ++v) EXPECT_EQ(Halvick::hiScoreValue(&none, 1, v, HiScoreSource::Records), -1);
    EXPECT_EQ(Halvick::hiScoreValue(nullptr, 1, 0, HiScoreSource::Records), -1);
}

// The last category's 125 seconds show 2 minutes and 05; an empty place
// blank digits.
TEST(HiScoreRecords, TheLastCategoryShowsMinutesAndSeconds) {
    Game::GamePlayCommonData data = recorded();
    data.endingA[15][0] = 125;
    const Halvick::HiScoreTime time =
        Halvick::hiScoreTime(Halvick::hiScoreValue(&data, Halvick::kHiScoreTimeCategory, 0, HiScoreSource::Records));
    EXPECT_FALSE(time.blank);
    EXPECT_EQ(time.minutes, 2u);
    EXPECT_EQ(time.seconds, 5u);
    const Halvick::HiScoreTime empty = Halvick::hiScoreTime(-1);
    EXPECT_TRUE(empty.blank);
    EXPECT_EQ(empty.minutes, 0u);
    EXPECT_EQ(empty.seconds, 0u);
}

// A test run's values stay in each value's range.
TEST(HiScoreRecords, TestValuesStayInTheirRanges) {
    struct Range {
        int low, high;
        bool mayBeEmpty;
    };
    const Range ranges[6] = {{1, 10, false},   {10, 109, false},  {110, 1109, true},
                             {10, 109, false}, {110, 209, false}, {1100, 101099, false}};
    for (int round = 0; round < 200; ++round)
        for (int v = 0; v < 6; ++v) {
            const int value = Halvick::hiScoreValue(nullptr, 3, v, HiScoreSource::Test);
            if (ranges[v].mayBeEmpty && value == -1) continue;
            EXPECT_GE(value, ranges[v].low) << v;
            EXPECT_LE(value, ranges[v].high) << v;
        }
}

// Held against an end (the pad repeating every frame), the buzzer sounds
// at most once in 31 game ticks, and not while the list still moves.
TEST(HiScoreRecords, TheBuzzerSoundsAtMostOnceIn31Ticks) {
    zbtest::fake::reset_all();
    Halvick::THiScoreBuzzer buzzer;
    EXPECT_FALSE(buzzer.push(false));
    int sounded = 0;
    for (int tick = 0; tick < 62; ++tick) {
        if (buzzer.push(true)) ++sounded;
        buzzer.frame(true);
    }
    EXPECT_EQ(sounded, 2);
    EXPECT_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1807"), 2);
    // Frames without a game tick do not count.
    Halvick::THiScoreBuzzer slow;
    slow.push(true);
    for (int i = 0; i < 100; ++i) slow.frame(false);
    EXPECT_FALSE(slow.push(true));
}

namespace {

// The high-score scene on the sample disc's archive, made by the game's
// manager through the module's factory, with a pad the test presses.
class HiScoreMgr final : public newScreen::Mgr {
public:
    HiScoreMgr() {
        setLoader(loader);
        loader.serve("res_hiscore.szs", zbtest::hiscore_rarc());
        createSceneHeap();
    }
    ::Screen::SceneBase* createScene(int id) override {
        if (::Screen::SceneBase* built = hvk_create_scene(id)) return built;
        return newScreen::Mgr::createScene(id);
    }
    zbtest::SyncSceneLoader loader;
};

pc_pad_status gHiScorePad;

enum class HiScoreRecord : std::uint8_t { Given, None };

struct HiScoreRig {
    // `common`: the common play data the list reads its flags from, or none.
    explicit HiScoreRig(HiScoreRecord record = HiScoreRecord::Given, Game::CommonSaveData* common = nullptr)
        : mgr(new HiScoreMgr()) {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->commonSaveData = common;
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gHiScorePad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        Halvick::DispMemberHighScore member;
        mgr->setScene(::Screen::SetSceneArg(Halvick::THiScoreScene::kSceneType, ::Screen::SwitchTiming::Immediate,
                                            ::Screen::Backup::Drop,
                                            record == HiScoreRecord::Given ? &member : nullptr));
        mgr->startScene(nullptr);
        for (int i = 0; i < 60 && !(list && list->opened); ++i) {
            frame();
            if (::Screen::SceneBase* scene = mgr->getCurrentScene())
                list = dynamic_cast<Halvick::THiScore*>(scene->findObj("hiscore"));
        }
    }
    ~HiScoreRig() { sys = nullptr; }
    void frame(std::uint16_t pressed = 0) {
        gHiScorePad.buttons = pressed;
        QUTGamePad::read();
        facade.update();
    }
    int cursorEntry() const { return list->rows[list->cursor].index; }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    HiScoreMgr* mgr;
    Halvick::THiScore* list = nullptr;
};

template <typename Body>
void inHiScoreChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(16u << 20);
        zbtest::fake::reset_all();
        body();
    }));
}

int sounds(const char* line) { return zbtest::fake::sysVTU::sound().log.count(line); }

} // namespace

// The list opens on the first category in the middle row with the last
// two categories hidden above it; without records every value is blank.
// Up there buzzes; down moves to the second category with its sound; B
// ends the scene and, once closed, the record is marked.
TEST(HiScoreList, OpensOnTheFirstCategoryAndLeavesWithB) {
    inHiScoreChild([] {
        HiScoreRig rig;
        HCHECK(rig.list && rig.list->opened);
        if (!rig.list) return;
        Halvick::THiScore& list = *rig.list;
        HCHECK(!list.testMode);
        HCHECK_EQ(rig.cursorEntry(), 0);
        HCHECK_EQ(list.endState, 1);
        for (int r = 0; r < list.rowCount; ++r) {
            const int index = list.rows[r].index;
            HCHECK_EQ(list.rows[r].pane->isVisible(), index <= 2);
        }
        for (Halvick::TScaleUpCounter* counter : list.valueCounters) HCHECK(counter->blank);
        rig.frame(PC_PAD_UP);
        HCHECK_EQ(sounds("se 0x1807"), 0); // its count is 1 as the list opens at an end
        for (int i = 0; i < 40; ++i) rig.frame();
        rig.frame(PC_PAD_UP);
        HCHECK_EQ(sounds("se 0x1807"), 1);
        rig.frame(PC_PAD_DOWN);
        for (int i = 0; i < 40 && rig.cursorEntry() == 0; ++i) rig.frame();
        HCHECK_EQ(rig.cursorEntry(), 1);
        HCHECK_EQ(sounds("se 0x1802"), 1);
        HCHECK_EQ(list.endState, 0);
        rig.frame(PC_PAD_B);
        HCHECK_EQ(sounds("se 0x1801"), 1);
        for (int i = 0; i < 40 && list.state != ::Screen::ObjBase::kIdle; ++i) rig.frame();
        HCHECK_EQ(int(list.member->flag), 1);
    });
}

// The draw fills the widescreen edges once, before the fade's veil.
TEST(HiScoreList, TheDrawFillsTheWidescreenEdges) {
    inHiScoreChild([] {
        HiScoreRig rig;
        HCHECK(rig.list != nullptr);
        if (!rig.list) return;
        const int before = present2drec::record().sideBarExtends;
        Graphics gfx;
        rig.list->draw(gfx);
        HCHECK_EQ(present2drec::record().sideBarExtends, before + 1);
    });
}

// The rows are clipped to the list's box (widened by 5 up and right, at
// the tuned screen's 0.95): the frame's scissor pane narrows drawing before
// the rows, the list's last child opens it to the whole screen after them.
TEST(HiScoreList, TheRowsAreClippedToTheListsBox) {
    inHiScoreChild([] {
        HiScoreRig rig;
        HCHECK(rig.list != nullptr);
        if (!rig.list) return;
        namespace hl = zbtest::hiscore_layout;
        const Halvick::THiScoreListScreen& screen = *rig.list->listScreen;
        const float want[4] = {hl::kListX * 0.95f, (hl::kListY - 5.0f) * 0.95f,
                               (hl::kListX + hl::kListWidth + 5.0f) * 0.95f, (hl::kListY + hl::kListHeight) * 0.95f};
        HCHECK(screen.listPane && screen.fullPane);
        if (!screen.listPane || !screen.fullPane) return;
        for (int i = 0; i < 4; ++i) {
            HCHECK(std::abs(screen.listPane->rect[i] - want[i]) < 1e-3f);
            HCHECK(std::abs(screen.listClip.rect[i] - want[i]) < 1e-3f);
        }
        HCHECK(screen.listPane->getParentPane() == screen.screen->search(::Screen::tag("Pmap_l")));
        HCHECK(screen.fullPane->getParentPane() == screen.screen->search(::Screen::tag("Nlist1")));
        HCHECK(screen.fullPane->rect[2] == 640.0f && screen.fullPane->rect[3] == 480.0f);
        // Drawn: the list's scissor, later the whole screen's again.
        gxrec::clear();
        Graphics gfx;
        rig.list->draw(gfx);
        std::vector<std::int64_t> heights;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXSetScissor) heights.push_back(c.i[3]);
        const std::int64_t listHeight = std::int64_t(want[3] - want[1]);
        const auto narrowed = std::find(heights.begin(), heights.end(), listHeight);
        HCHECK(narrowed != heights.end());
        HCHECK(std::find(narrowed, heights.end(), std::int64_t(480)) != heights.end());
    });
}

// The row selector breathes about the cursor row: each corner at the
// matching corner of the row's box times 0.85 + 0.02 sin(phase), 20 out to
// its side, the phase a quarter on each frame.
TEST(HiScoreList, TheSelectorsCornersBreatheAboutTheCursorRow) {
    inHiScoreChild([] {
        HiScoreRig rig;
        HCHECK(rig.list != nullptr && rig.list->selector != nullptr);
        if (!rig.list || !rig.list->selector) return;
        Halvick::THiScore& list = *rig.list;
        float scales[2];
        for (float& scale : scales) {
            rig.frame();
            scale = 0.85f + 0.02f * tableSin(list.selectorPhase);
            HCHECK(std::abs(list.selectorScale - scale) < 1e-5f);
            const Q2DBox& box = list.rows[list.cursor].pane->getBox();
            const float xs[4] = {box.x0 * scale - 20.0f, box.x1 * scale + 20.0f, box.x0 * scale - 20.0f,
                                 box.x1 * scale + 20.0f};
            const float ys[4] = {box.y0 * scale, box.y0 * scale, box.y1 * scale, box.y1 * scale};
            for (int c = 0; c < 4; ++c) {
                HCHECK(std::abs(list.selectorCorners[c]->getTranslateX() - xs[c]) < 1e-3f);
                HCHECK(std::abs(list.selectorCorners[c]->getTranslateY() - ys[c]) < 1e-3f);
            }
        }
        HCHECK(scales[0] != scales[1]);
    });
}

// The extended form (bit 1 of the common play data's flags): the rows stand
// 1.55 row heights apart and do not pop, their labels a row height above
// them; the big picture gives way to 'Nzudarur'; the list and its selector
// stand 25 lower, the lower corners twice the row's height further down;
// the last category shows 'Notten' beside 'Nheten'. The plain form's last
// category shows 'Nheten' alone.
TEST(HiScoreList, TheExtendedFormSpacesTheRowsAndShowsItsOwnPicture) {
    inHiScoreChild([] {
        struct Form {
            std::uint8_t flags;
            bool extended;
        };
        float plainPitch = 0.0f;
        for (const Form form : {Form{0x1, false}, Form{0x3, true}}) {
            Game::CommonSaveData common;
            // The play data's flags, not the save file's own.
            static_cast<Game::GamePlayCommonData&>(common).flags = form.flags;
            HiScoreRig rig(HiScoreRecord::Given, &common);
            HCHECK(rig.list != nullptr);
            if (!rig.list) return;
            Halvick::THiScore& list = *rig.list;
            HCHECK_EQ(list.extended, form.extended);
            const float pitch = list.motion->rowHeight;
            if (!form.extended) plainPitch = pitch;
            HCHECK(std::abs(pitch - plainPitch * (form.extended ? Halvick::THiScore::kExtendedSpacing : 1.0f)) < 1e-3f);
            for (int r = 0; r + 1 < list.rowCount; ++r) {
                const int next = (list.top + r + 1) % list.rowCount, at = (list.top + r) % list.rowCount;
                HCHECK(std::abs(list.rows[next].baseY - list.rows[at].baseY - pitch) < 1e-3f);
            }
            HCHECK_EQ(list.bigPicture->isVisible(), !form.extended);
            Q2DPane* zudarur = list.mainScreen->screen->search(::Screen::tag("Nzudarur"));
            HCHECK(zudarur != nullptr);
            if (zudarur) HCHECK_EQ(zudarur->isVisible(), form.extended);
            rig.frame();
            const float lowered = form.extended ? Halvick::THiScore::kExtendedDrop : 0.0f;
            HCHECK(std::abs(list.listGroup->getTranslateY() - list.listPlace[1] - lowered) < 1e-3f);
            HCHECK(std::abs(list.selector->getTranslateY() - list.selectorPlace[1] - lowered) < 1e-3f);
            const Q2DBox& box = list.rows[list.cursor].pane->getBox();
            const float drop = form.extended ? 2.0f * box.height() : 0.0f;
            HCHECK(std::abs(list.selectorCorners[2]->getTranslateY() - (box.y1 * list.selectorScale + drop)) < 1e-3f);
            if (form.extended)
                for (int r = 0; r < list.rowCount; ++r)
                    HCHECK(std::abs(list.rows[r].label->getTranslateY() + pitch) < 1e-3f);
            // Down to the cursor row's pop: only the plain form's row grows.
            rig.frame(PC_PAD_DOWN);
            bool popped = false;
            for (int i = 0; i < 60; ++i) {
                rig.frame();
                popped = popped || std::abs(list.rows[list.cursor].pane->getScaleX() - 1.0f) > 1e-3f;
            }
            HCHECK_EQ(popped, !form.extended);
            // Up to the last category (the ring wraps backward from the first).
            list.updateDetail();
            for (int r = 0; r < list.rowCount; ++r) list.setRowIndex(r, Halvick::kHiScoreTimeCategory);
            list.updateDetail();
            HCHECK(list.timeGroups[0]->isVisible());
            HCHECK_EQ(list.timeGroups[1]->isVisible(), form.extended);
            sys->commonSaveData = nullptr;
        }
        HCHECK(plainPitch > 0.0f);
    });
}

// The cursor row's label pulses from the top row's colours toward the
// bottom row's while the list rests: g = max(0, cos(phase)) of the bottom
// row's, the phase a tenth further each frame; every other label, and every
// label while the list moves, shows the bottom row's colours.
TEST(HiScoreList, TheCursorRowsLabelPulsesWhileTheListRests) {
    inHiScoreChild([] {
        HiScoreRig rig;
        HCHECK(rig.list != nullptr);
        if (!rig.list) return;
        Halvick::THiScore& list = *rig.list;
        auto* topLabel = dynamic_cast<Q2DTextBox*>(list.rows[list.top].label);
        auto* bottomLabel = dynamic_cast<Q2DTextBox*>(list.rows[list.bottom].label);
        HCHECK(topLabel != nullptr && bottomLabel != nullptr);
        if (!topLabel || !bottomLabel) return;
        const GXColor highlight[2] = {{200, 40, 0, 255}, {255, 220, 120, 255}};
        const GXColor normal[2] = {{0, 0, 0, 255}, {240, 240, 240, 255}};
        topLabel->setBlackWhite(highlight[0], highlight[1]);
        bottomLabel->setBlackWhite(normal[0], normal[1]);
        list.setupRows();
        const auto mix = [](GXColor a, GXColor b, float g) {
            const auto c = [g](std::uint8_t x, std::uint8_t y) {
                return std::uint8_t(std::lround((1.0f - g) * float(x) + g * float(y)));
            };
            return GXColor{c(a.r, b.r), c(a.g, b.g), c(a.b, b.b), c(a.a, b.a)};
        };
        const auto same = [](GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
        const auto labelOf = [&list](int row) { return dynamic_cast<Q2DTextBox*>(list.rows[row].label); };
        bool blended = false;
        float lastPhase = list.labelPhase;
        // Past a whole turn of the phase.
        for (int f = 0; f < 70; ++f) {
            rig.frame();
            HCHECK(list.labelPhase != lastPhase);
            lastPhase = list.labelPhase;
            const float g = std::max(0.0f, tableCos(list.labelPhase));
            const GXColor black = mix(highlight[0], normal[0], g), white = mix(highlight[1], normal[1], g);
            Q2DTextBox* cursorLabel = labelOf(list.cursor);
            HCHECK(same(cursorLabel->getBlack(), black) && same(cursorLabel->getWhite(), white));
            blended = blended || (g > 0.0f && g < 1.0f);
            for (int r = 0; r < list.rowCount; ++r)
                if (r != list.cursor) HCHECK(same(labelOf(r)->getBlack(), normal[0]));
        }
        HCHECK(blended);
        // Moving, the cursor's label too shows the normal colours.
        rig.frame(PC_PAD_DOWN);
        HCHECK(list.motion->direction != Halvick::TScrollMotion::kIdle);
        for (int r = 0; r < list.rowCount; ++r)
            HCHECK(same(labelOf(r)->getBlack(), normal[0]) && same(labelOf(r)->getWhite(), normal[1]));
    });
}

// Opened without its record the list is a test run: random values, and B
// neither ends the scene nor marks anything.
TEST(HiScoreList, ATestRunNeverEndsOnB) {
    inHiScoreChild([] {
        HiScoreRig rig(HiScoreRecord::None);
        HCHECK(rig.list && rig.list->testMode);
        if (!rig.list) return;
        rig.frame(PC_PAD_B);
        HCHECK_EQ(sounds("se 0x1801"), 1);
        for (int i = 0; i < 40; ++i) rig.frame();
        HCHECK(rig.list->state == ::Screen::ObjBase::kActive);
        HCHECK(rig.list->opened);
        HCHECK_EQ(int(rig.list->ownMember.flag), 0);
    });
}
