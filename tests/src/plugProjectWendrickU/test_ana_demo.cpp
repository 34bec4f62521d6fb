// The cave questions' window on the sample disc's archive, opened through
// the facade over its HUD: the cave's name and icons, the choice it opens
// on, and the answers of each way out.
#include <gtest/gtest.h>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/AnaDemo.h"
#include "dr/Counter.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/screen_loader.h"

namespace {

using dr::newScreen::ObjAnaDemo;
using ::Screen::tag;

// The pad hook captures nothing, so the buttons it hands over live here, outside the rig. Only
// frame() writes them.
pc_pad_status gAnaPad;

// The scene manager with its archive loading replaced by a loader that answers from memory. The
// loader is a member, so it is built after the base class and has to be handed over in the
// constructor's body, not to the base's constructor.
class AnaDemoMgr final : public newScreen::Mgr {
public:
    AnaDemoMgr() {
        setLoader(loader);
        loader.serve("res_ana_demo.szs", zbtest::ana_demo_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

// A whole game screen stack driven by hand: pad, facade and manager, stepped one frame at a time.
// Cases build it inside inAnaChild, once the root heap is there. It never deletes the manager,
// which lasts as long as the child process.
struct AnaDemoRig {
    AnaDemoRig() : mgr(new AnaDemoMgr()) {
        // Fills the first port's status, the port that the pad below is made for.
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gAnaPad; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    // Runs one frame with exactly these buttons held. The order matters: the buttons are set, then
    // read into the pads, then acted on by the facade. With the default of 0, the next plain
    // frame() releases whatever was pressed, so a press lasts a single frame.
    void frame(std::uint16_t pressed = 0) {
        gAnaPad.buttons = pressed;
        QUTGamePad::read();
        facade.update();
    }
    // Starts the scene the window will lie over and to which a refusal returns. It gives up after
    // 10 frames and returns false, so a case can tell a HUD that never came up from a window that
    // failed.
    bool hud(int sceneType) {
        mgr->setScene(::Screen::SetSceneArg(sceneType, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 10 && !active(sceneType); ++i) frame();
        return active(sceneType);
    }
    bool active(int sceneType) {
        // The type is compared first, so the scene is only dereferenced once the manager reports
        // the one asked for.
        return mgr->getCurrentSceneType() == sceneType && mgr->getCurrentScene()->state == ::Screen::SceneBase::kActive;
    }
    // Frames until the window takes input (at most 200).
    ObjAnaDemo* untilChoosing() {
        for (int i = 0; i < 200; ++i) {
            // The window is looked up anew on each pass, since the current scene may still be the
            // HUD. A window without a choice never reaches kChoosing, so kWarningOnly has to end
            // the wait as well. The check comes before the step: a window already waiting costs no
            // frame.
            if (ObjAnaDemo* w = window();
                w && (w->step == ObjAnaDemo::kChoosing || w->step == ObjAnaDemo::kWarningOnly))
                return w;
            frame();
        }
        return nullptr;
    }
    ObjAnaDemo* window() {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        // The cast is unchecked and rests on the object's name alone. Null means that there is no
        // current scene or that it holds no object of that name.
        return scene ? static_cast<ObjAnaDemo*>(scene->findObj("ana demo screen")) : nullptr;
    }
    // A press, then frames until the window is gone (at most 100).
    void pressAndClose(std::uint16_t button, int below) {
        // A frame with nothing held comes first, so the button goes from released to pressed even
        // if the case held one just before.
        frame();
        frame(button);
        // Running out of frames is not reported here; a case that needs the return proved checks
        // the scene itself.
        for (int i = 0; i < 100 && mgr->getCurrentSceneType() != below; ++i) frame();
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    AnaDemoMgr* mgr;
};

template <typename Body>
void inAnaChild(Body body) {
    // The body runs in a child process on its own 4 MiB root heap, so no manager, heap or pad
    // state carries over between rows. Failed HCHECKs come back in the result and fail the case
    // here.
    auto r = heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        body();
    });
    EXPECT_CHILD_OK(r);
}

// The pane must exist in the window's layout, as the search result is used directly.
std::uint8_t alphaOf(ObjAnaDemo& w, const char* pane) { return w.screen->search(tag(pane))->getAlpha(); }

TEST(CaveEntryQuestion, TheCaveNamesItselfAndLightsItsIcons) {
    const struct {
        const char* cave;
        const char* name;
        std::uint8_t icons[4];
    } rows[] = {
        {"t_02", "8399_00", {255, 255, 32, 255}},
        // Not in the table: the first cave's name and four faint icons.
        {"zz99", "8395_00", {32, 32, 32, 32}},
    };
    for (const auto& row : rows) {
        inAnaChild([&] {
            AnaDemoRig rig;
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberAnaDemo record;
            // A cave's id is four characters, so its tag fits in 32 bits; the message tags
            // compared below are longer and stay whole.
            record.caveId = static_cast<std::uint32_t>(tag(row.cave));
            record.enterCount = 3;
            HCHECK(rig.facade.openAnaDemo(record) != 0);
            ObjAnaDemo* w = rig.untilChoosing();
            HCHECK(w != nullptr);
            // HCHECK does not leave the body, so a missing window has to end it here, before the
            // pointer is used.
            if (!w) return;
            HCHECK_EQ(w->kind, ObjAnaDemo::kEnter);
            HCHECK_EQ(w->screen->search(tag("ana_name"))->getUserInfo(), tag(row.name));
            const char* icons[4] = {"Picon00", "Picon01", "Picon02", "Picon03"};
            for (int n = 0; n < 4; ++n) HCHECK_EQ(alphaOf(*w, icons[n]), row.icons[n]);
            HCHECK_EQ(w->cursor, ObjAnaDemo::kYes);
        });
    }
}

TEST(CaveEntryQuestion, YesEntersAndBLeavesTheAnswerNo) {
    const struct {
        std::uint16_t first; // a move before the answer, or 0
        std::uint16_t answer;
        // -1 leaves the scene unchecked, as Yes does not go back to the HUD.
        int scene; // where the game is after the window
        std::uint8_t yes;
    } rows[] = {
        {0, PC_PAD_A, -1, 1},
        {PC_PAD_DOWN, PC_PAD_A, 10000, 0},
        {0, PC_PAD_B, 10000, 0},
    };
    for (const auto& row : rows) {
        inAnaChild([&] {
            AnaDemoRig rig;
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberAnaDemo record;
            // Anything above 0 will do: with nobody entering, Yes would lead to the error instead
            // of an answer.
            record.enterCount = 5;
            HCHECK(rig.facade.openAnaDemo(record) != 0);
            ObjAnaDemo* w = rig.untilChoosing();
            HCHECK(w != nullptr);
            if (!w) return;
            if (row.first) {
                rig.frame(row.first);
                HCHECK_EQ(w->cursor, ObjAnaDemo::kNo);
            }
            // The answer is read from the member the manager holds, not from the record passed in.
            // The pointer is fetched while the window is still the current scene.
            auto* member = static_cast<dr::Screen::DispMemberAnaDemo*>(rig.mgr->getDispMember());
            rig.frame();
            rig.frame(row.answer);
            // The answer is there in the very frame of the press, before the closing has played
            // out.
            HCHECK_EQ(member->answerYes, row.yes);
            for (int i = 0; i < 100 && w->step != ObjAnaDemo::kClosed; ++i) rig.frame();
            HCHECK_EQ(member->open, 0);
            if (row.scene > 0) {
                // The window closes before the HUD is active again, so the return gets up to 20
                // frames of its own.
                for (int i = 0; i < 20 && !rig.active(row.scene); ++i) rig.frame();
                HCHECK(rig.active(row.scene));
            }
        });
    }
}

// Yes with nobody to go in: the error shows, the next button closes the
// window, and the answer is no.
TEST(CaveEntryQuestion, YesWithNobodyEnteringShowsTheErrorAndEndsNo) {
    inAnaChild([] {
        AnaDemoRig rig;
        HCHECK(rig.hud(10000));
        dr::Screen::DispMemberAnaDemo record;
        record.enterCount = 0;
        HCHECK(rig.facade.openAnaDemo(record) != 0);
        ObjAnaDemo* w = rig.untilChoosing();
        HCHECK(w != nullptr);
        if (!w) return;
        rig.frame();
        rig.frame(PC_PAD_A);
        HCHECK_EQ(w->step, ObjAnaDemo::kError);
        // The error starts out clear and fades in; only when kError ends does it stand at
        // errorAlpha and the window take a button.
        HCHECK_EQ(alphaOf(*w, "Nerror"), 0);
        for (int i = 0; i < 100 && w->step == ObjAnaDemo::kError; ++i) rig.frame();
        HCHECK_EQ(w->step, ObjAnaDemo::kWarningOnly);
        HCHECK_EQ(alphaOf(*w, "Nerror"), w->errorAlpha);
        // X neither confirms nor cancels a question, so this shows that other buttons close the
        // error too. Landing on the HUD again is where a no leads.
        rig.pressAndClose(PC_PAD_X, 10000);
        HCHECK_EQ(rig.mgr->getCurrentSceneType(), 10000);
    });
}

// Leaving with warning 1 opens on no; warning 2 has no choice and any
// button closes it with no.
TEST(CaveEntryQuestion, WarningsOpenOnNoOrOfferNoChoice) {
    inAnaChild([] {
        AnaDemoRig rig;
        HCHECK(rig.hud(10001));
        dr::Screen::DispMemberKanketuMenu record;
        record.warning = 1;
        HCHECK(rig.facade.openKanketuMenu(record) != 0);
        ObjAnaDemo* w = rig.untilChoosing();
        HCHECK(w != nullptr);
        if (!w) return;
        HCHECK_EQ(w->kind, ObjAnaDemo::kLeave);
        HCHECK_EQ(w->warning, 1);
        // Without a warning the cursor starts on Yes, so a hasty A here would not leave the cave.
        HCHECK_EQ(w->cursor, ObjAnaDemo::kNo);
        HCHECK_EQ(w->screen->search(tag("Tm00q"))->getUserInfo(), tag("8606_00"));
        HCHECK_EQ(w->screen->search(tag("Tm00n"))->getUserInfo(), tag("8608_00"));
        rig.pressAndClose(PC_PAD_B, 10001);
    });
    inAnaChild([] {
        AnaDemoRig rig;
        HCHECK(rig.hud(10001));
        dr::Screen::DispMemberCaveMore record;
        record.strongWarning = 1;
        HCHECK(rig.facade.openCaveMoreMenu(record) != 0);
        ObjAnaDemo* w = rig.untilChoosing();
        HCHECK(w != nullptr);
        if (!w) return;
        HCHECK_EQ(w->kind, ObjAnaDemo::kGoDeeper);
        HCHECK_EQ(w->step, ObjAnaDemo::kWarningOnly);
        // With no choice to make, the wait above ended on kWarningOnly.
        HCHECK(!w->hasChoice);
        HCHECK_EQ(w->screen->search(tag("T_title1"))->getUserInfo(), tag("8600_00"));
        auto* member = static_cast<dr::Screen::DispMemberAnaDemo*>(rig.mgr->getDispMember());
        rig.frame();
        rig.frame(PC_PAD_START);
        HCHECK_EQ(w->step, ObjAnaDemo::kClosing);
        HCHECK_EQ(member->answerYes, 0);
        // Waits for the HUD to be active, not merely current.
        for (int i = 0; i < 100 && !rig.active(10001); ++i) rig.frame();
        HCHECK(rig.active(10001));
    });
}

} // namespace

namespace {

// The entry window's figures: found of in the cave, entering of the total;
// a total not known yet shows the found figure alone, centred and moved.
TEST(CaveEntryQuestion, TheFiguresShowAsTheMemberKnowsThem) {
    using dr::Screen::CallBack_CounterRV;
    // Found -1 means no figures at all. At 24 of 69 the total shows only if known, but at 69 of 69
    // it shows even with totalKnown false.
    const struct {
        int found, inCave;
        bool totalKnown;
        bool counters;
        bool alone; // only the found figure, centred and moved right
    } rows[] = {
        {-1, 69, false, false, false},
        {24, 69, false, true, true},
        {24, 69, true, true, false},
        {69, 69, false, true, false},
    };
    for (const auto& row : rows) {
        inAnaChild([&] {
            AnaDemoRig rig;
            HCHECK(rig.hud(10000));
            dr::Screen::DispMemberAnaDemo record;
            record.treasuresFound = row.found;
            record.treasuresTotal = row.inCave;
            record.totalKnown = row.totalKnown;
            record.enterCount = 7;
            record.zibbiTotal = 40;
            HCHECK(rig.facade.openAnaDemo(record) != 0);
            ObjAnaDemo* w = rig.untilChoosing();
            HCHECK(w != nullptr);
            if (!w) return;
            HCHECK((w->counters.found != nullptr) == row.counters);
            // Checked before the early return, so the three loops are required in the row without
            // counters as well.
            HCHECK(w->loops != nullptr && w->loops->count == 3);
            // The first row has no counters, and the lines below would dereference them.
            if (!row.counters) return;
            HCHECK_EQ(w->figures.found, std::uint32_t(row.found));
            HCHECK_EQ(w->figures.entering, 7u);
            HCHECK_EQ(w->figures.total, 40u);
            HCHECK_EQ(w->counters.inCave->hidden, row.alone);
            HCHECK_EQ(w->screen->search(tag("sura"))->isVisible(), !row.alone);
            HCHECK_EQ(w->counters.found->centringMode,
                      row.alone ? CallBack_CounterRV::kCentred : CallBack_CounterRV::kAsLaidOut);
            // Unlike the found figure, this one's centring is the same in every row that has
            // counters.
            HCHECK_EQ(w->counters.total->centringMode, CallBack_CounterRV::kShiftedLeft);
            HCHECK_EQ(w->counters.found->getPicture()->getTranslateX(), row.alone ? ObjAnaDemo::kTreasureShift : 0.0f);
        });
    }
}

// The three texts open one after the other unless the member holds them
// still; the chosen answer blinks and the blink follows the cursor.
TEST(CaveEntryQuestion, TheTextsOpenInTurnAndTheChosenOneBlinks) {
    for (bool still : {false, true}) {
        inAnaChild([&] {
            AnaDemoRig rig;
            HCHECK(rig.hud(10001));
            dr::Screen::DispMemberKanketuMenu record;
            record.textsStill = still;
            HCHECK(rig.facade.openKanketuMenu(record) != 0);
            // untilChoosing would return too late, after the opening. This stops at the first
            // frame in which the window has left kClosed, while the texts' speeds can still be
            // seen.
            for (int i = 0; i < 20 && !(rig.window() && rig.window()->step != ObjAnaDemo::kClosed); ++i) rig.frame();
            ObjAnaDemo* w = rig.window();
            HCHECK(w != nullptr);
            if (!w) return;
            for (int i = 0; i < ObjAnaDemo::kAnimatedTexts; ++i) {
                HCHECK(w->texts[i] != nullptr);
                // Texts held still have an animation too, only at speed 0.
                HCHECK_EQ(w->texts[i]->animation->speed, still ? 0.0f : 1.0f);
            }
            w = rig.untilChoosing();
            HCHECK(w != nullptr);
            if (!w) return;
            HCHECK(w->texts[ObjAnaDemo::kYesText]->blinkPeriod > 0.0f);
            HCHECK_EQ(w->texts[ObjAnaDemo::kNoText]->blinkPeriod, 0.0f);
            // The blink moves in the same frame as the cursor: the old answer's period drops to 0
            // as the new one's rises above it.
            rig.frame(PC_PAD_DOWN);
            HCHECK_EQ(w->texts[ObjAnaDemo::kYesText]->blinkPeriod, 0.0f);
            HCHECK(w->texts[ObjAnaDemo::kNoText]->blinkPeriod > 0.0f);
        });
    }
}

} // namespace
