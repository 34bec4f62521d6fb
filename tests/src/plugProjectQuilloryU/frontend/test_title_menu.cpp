// The title menu built from the sample disc's layout, in a forked child on a
// heap of its own: the rows it adds (and loses when letters are missing),
// the hidden challenge row in mode 0, and how a decision, a cancel and the
// idle time close it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "FrameTiming.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "ZSM/WorkItem.h"
#include "qil/TitleMenu.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_title.h"

namespace {

using qil::Screen::TTitleMenu;

pc_pad_status gMenuPad;

// One frame with these buttons held on the first port.
void menuFrame(TTitleMenu& menu, QUTGamePad& pad, std::uint16_t held = 0) {
    gMenuPad.buttons = held;
    QUTGamePad::read();
    (void)pad;
    menu.update();
}

// The menu made from the layout archive with pictures for `letters`, then
// `body`, in a child; its output comes back.
template <class Body>
zbtest::ChildResult withMenu(const std::string& letters, Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gMenuPad; };
        frame_timing::setForTest(1.0f, true);
        const std::vector<uint8_t> bytes = zbtest::title_screen_rarc(letters);
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* pad = new QUTGamePad(0);
        auto* menu = new TTitleMenu();
        menu->setController(pad);
        menu->setArchive(archive);
        body(*menu, *pad);
        std::fflush(stdout);
    });
}

bool has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

} // namespace

TEST(TitleMenu, TheAddedRowsAreBuiltInOrderAndLaidOut) {
    const zbtest::ChildResult r = withMenu(zbtest::kTitleLetters, [](TTitleMenu& menu, QUTGamePad&) {
        HCHECK_EQ(menu.rowCount(), 9);
        HCHECK(menu.fitPane != nullptr);
        HCHECK(menu.fitScale[0] <= 1.0f && menu.fitScale[1] <= 1.0f);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_TRUE(has(r.out, "[PC Port] Title: speedrun option added (1 Zibbet)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "[PC Port] Title: coop option added (1 Zibbet)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "[PC Port] Title: randomizer option added (1 Zibbet)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "[PC Port] Title: menu fit scale ")) << r.out;
}

TEST(TitleMenu, MissingLettersDropARowAndTheRowsAfterIt) {
    struct Case {
        std::string letters;
        int rows;
        const char* logged;
        const char* notLogged;
    };
    const Case cases[] = {
        // "randomizer" lacks its z; "random" has all six.
        {"acdeimnoprsu", 9,
         "[PC Port] Title: no 'title_al_z.bti', randomizer option not added\n"
         "[PC Port] Title: random option added (1 Zibbet)\n",
         nullptr},
        // Without a c there is no co-op row, so no randomizer row is tried.
        {"adeimnoprsuz", 7, "[PC Port] Title: no 'title_al_c.bti', coop option not added\n", "randomizer"},
        {"", 6, "[PC Port] Title: no 'title_al_s.bti', speedrun option not added\n", "coop"},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r =
            withMenu(c.letters, [rows = c.rows](TTitleMenu& menu, QUTGamePad&) { HCHECK_EQ(menu.rowCount(), rows); });
        EXPECT_CHILD_OK(r) << c.letters;
        EXPECT_TRUE(has(r.out, c.logged)) << c.letters << "\n" << r.out;
        if (c.notLogged) {
            EXPECT_FALSE(has(r.out, c.notLogged)) << c.letters << "\n" << r.out;
        }
    }
}

TEST(TitleMenu, ModeZeroSkipsTheHiddenChallengeRowBothWays) {
    const zbtest::ChildResult r = withMenu(zbtest::kTitleLetters, [](TTitleMenu& menu, QUTGamePad& pad) {
        qil::Screen::ArgOpenTitleMenu arg(0, TTitleMenu::kBattle);
        HCHECK(menu.openWaiting(&arg));
        HCHECK(!menu.rowPanes[TTitleMenu::kChallenge]->isVisible());
        menuFrame(menu, pad, PC_PAD_DOWN);
        HCHECK_EQ(menu.getRow(), int(TTitleMenu::kOptions));
        menuFrame(menu, pad);
        menuFrame(menu, pad, PC_PAD_UP);
        HCHECK_EQ(menu.getRow(), int(TTitleMenu::kBattle));
        HCHECK_EQ(ZSM::systemSeLog().size(), size_t(2));
        HCHECK_EQ(ZSM::systemSeLog().back(), 0x1802u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(TitleMenu, ADecisionClosesOverASecondACancelOverAFifthAndIdlingCancels) {
    struct Case {
        std::uint16_t press; // 0: wait for the idle time
        bool decided;
        std::uint32_t sound;
        int closingFrames;
    };
    // Without a system the frame time is 1/30 s; seconds become frames
    // truncated.
    const int second = int(qil::Screen::framesOf(1.0f)), fifth = int(qil::Screen::framesOf(0.2f));
    const Case cases[] = {
        {PC_PAD_A, true, 0x1800, second}, {PC_PAD_B, false, 0x1801, fifth}, {0, false, 0x1801, fifth}};
    for (const Case& c : cases) {
        const zbtest::ChildResult r = withMenu(zbtest::kTitleLetters, [c](TTitleMenu& menu, QUTGamePad& pad) {
            qil::Screen::ArgOpenTitleMenu arg(1, TTitleMenu::kStory);
            HCHECK(menu.openWaiting(&arg));
            int waited = 0;
            while (menu.isWaiting() && waited < 2000) {
                menuFrame(menu, pad, waited == 10 ? c.press : 0);
                ++waited;
            }
            HCHECK_EQ(waited, c.press ? 11 : int(qil::Screen::framesOf(30.0f)));
            HCHECK_EQ(menu.isDecide(), c.decided);
            HCHECK_EQ(menu.isCancel(), !c.decided);
            HCHECK(!ZSM::systemSeLog().empty() && ZSM::systemSeLog().back() == c.sound);
            int closing = 0;
            while (!menu.isFinish() && closing < 100) {
                menuFrame(menu, pad);
                ++closing;
            }
            HCHECK_EQ(closing, c.closingFrames);
        });
        EXPECT_CHILD_OK(r) << c.press;
    }
}
