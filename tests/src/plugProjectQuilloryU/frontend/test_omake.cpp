// The extras menu and flow on the sample disc's archive, in forked children
// at 60 frames a second with the host's link ports (no handheld): the
// cursor passing over locked entries, the card-reader entry only in
// Japanese, a movie entry fading out and back on the same entry, the
// card-reader explanation scrolled by the stick, the card-reader offer
// ending in its no-handheld message and returning, and
// the closing mark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "Halvick/ScrollMsg.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2QME/Mgr.h"
#include "ZSM/WorkItem.h"
#include "qil/CardTessel.h"
#include "qil/Omake.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/message_files.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace om = qil::Omake;
using qil::Screen::TOmake;
using qil::Screen::TOmakeGame;

pc_pad_status gOmakePad;

struct Unlocks {
    bool first = false, second = false, third = false;
};
Unlocks gUnlocks;
void testUnlocks(qil::Screen::ArgOpenOmake& arg) {
    arg.first = gUnlocks.first;
    arg.second = gUnlocks.second;
    arg.third = gUnlocks.third;
}

struct OmakeRig {
    om::TMgr* flow = nullptr;
    int closingMarks = 0;

    void frame(std::uint16_t held = 0) {
        gOmakePad.buttons = held;
        QUTGamePad::read();
        flow->update();
        closingMarks += flow->isClosingThisFrame() ? 1 : 0;
    }
    void frames(int n, std::uint16_t held = 0) {
        for (int i = 0; i < n; ++i) frame(held);
    }
    void press(std::uint16_t button) {
        frame();
        frame(button);
        frame();
    }
    // The menu open and taking input.
    bool openMenu() {
        flow->start();
        for (int i = 0; i < 120 && !(flow->menu.isWaiting() && flow->menu.cursorWindow.count == 0); ++i) frame();
        return flow->menu.isWaiting();
    }
    std::uint64_t gameMessage() const { return flow->games.messageText->getUserInfo(); }
};

template <class Body>
zbtest::ChildResult withExtras(int language, Body body) {
    auto tree = std::make_unique<zbtest::AssetsTree>();
    for (const zbtest::SampleDiscFile& f : zbtest::sample_card_tessel_files()) tree->write(f.path, f.bytes);
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(24u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gOmakePad; };
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        sys->language = language;
        // The connect screen's explanation reads the game's message tables.
        auto* tables = new msgtest::Tables{{zbtest::message_files::japaneseTable()}};
        auto* messages = new Z2QME::Mgr{Z2QME::Mgr::Empty{}};
        messages->reference = &tables->reference;
        messages->container = &tables->container;
        Z2QME::mgr = messages;
        auto* rig = new OmakeRig;
        rig->flow = new om::TMgr;
        rig->flow->unlocks = testUnlocks;
        rig->flow->setupCardTessel();
        const std::vector<uint8_t> bytes = zbtest::omake_rarc();
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1);
        rig->flow->menu.setArchive(archive);
        rig->flow->connect.setArchive(archive);
        rig->flow->games.setArchive(archive);
        qil::CardTessel::TMgr::getInstance()->loadData(root);
        rig->flow->setController(new QUTGamePad(0));
        ZSM::systemSeLog().clear();
        body(*rig);
    });
}

constexpr int kEnglish = 0;
constexpr int kJapanese = 5;

} // namespace

// From entry 0 with 1-3 locked, one step down lands on 4; with nothing
// else open the cursor never moves and plays no sound.
TEST(ExtrasMenu, TheCursorPassesOverLockedEntries) {
    const struct {
        Unlocks unlocks;
        int landsOn;
    } rows[] = {{{false, true, false}, 4}, {{false, false, false}, 0}};
    for (const auto& row : rows) {
        EXPECT_CHILD_OK(withExtras(kEnglish, [&](OmakeRig& rig) {
            gUnlocks = row.unlocks;
            HCHECK(rig.openMenu());
            HCHECK(rig.flow->menu.isLocked(1) && rig.flow->menu.isLocked(3));
            rig.frame(PC_PAD_DOWN);
            rig.frames(10);
            HCHECK(rig.flow->menu.selected == row.landsOn);
            int cursorSounds = 0;
            for (std::uint32_t id : ZSM::systemSeLog()) cursorSounds += id == 0x1802 ? 1 : 0;
            HCHECK(cursorSounds == (row.landsOn ? 1 : 0));
        }));
    }
}

TEST(ExtrasMenu, TheCardReaderEntryOnlyInJapanese) {
    for (const int language : {kEnglish, kJapanese}) {
        EXPECT_CHILD_OK(withExtras(language, [&](OmakeRig& rig) {
            HCHECK(rig.openMenu());
            const bool japanese = language == kJapanese;
            HCHECK(rig.flow->menu.isLocked(TOmake::kCardReaderEntry) == !japanese);
            HCHECK(rig.flow->menu.groups[TOmake::kCardReaderEntry]->isVisible() == japanese);
            HCHECK(rig.flow->menu.texts[1]->getUserInfo() == ::Screen::tag("4844_00"));
            // Greyed in the locked look, the open entry in its own.
            const GXColor locked = static_cast<Q2DTextBox*>(rig.flow->menu.texts[1])->getCharColor();
            const GXColor open = static_cast<Q2DTextBox*>(rig.flow->menu.texts[0])->getCharColor();
            HCHECK(locked.r == zbtest::omake_layout::kLockedText[0] &&
                   locked.g == zbtest::omake_layout::kLockedText[1]);
            HCHECK(open.r == zbtest::omake_layout::kEntryText[0] && open.b == zbtest::omake_layout::kEntryText[2]);
        }));
    }
}

// A movie entry fades out, the flow hands the movie over, and the menu
// fades back in on the same entry; B then closes it with one closing mark.
TEST(ExtrasFlow, AMovieFadesOutAndBackOnItsEntry) {
    EXPECT_CHILD_OK(withExtras(kEnglish, [](OmakeRig& rig) {
        gUnlocks = {false, true, false};
        HCHECK(rig.openMenu());
        rig.frame(PC_PAD_DOWN);
        rig.frames(10);
        rig.press(PC_PAD_A);
        HCHECK(rig.flow->menu.subState == TOmake::kFadingForMovie);
        for (int i = 0; i < 40 && !rig.flow->isMovie(); ++i) rig.frame();
        HCHECK(rig.flow->isMovie() && rig.flow->getSelectedEntry() == 4);
        rig.frames(5);
        rig.flow->endMovie();
        HCHECK(rig.flow->menu.subState == TOmake::kFadingBack);
        rig.frames(35);
        HCHECK(rig.flow->menu.subState == TOmake::kChoosing && rig.flow->getSelectedEntry() == 4);
        rig.press(PC_PAD_B);
        for (int i = 0; i < 40 && !rig.flow->isFinish(); ++i) rig.frame();
        HCHECK(rig.flow->isFinish() && rig.closingMarks == 1);
        HCHECK(present2drec::record().sideBarExtends == 0); // drawn only by the draw pass
    }));
}

// No handheld: the choice shows "no handheld found" after two ticks of
// probing, and is back on the game's description five seconds later; B on
// the choice returns to the connect screen, B there to the menu.
TEST(ExtrasFlow, TheCardReaderOfferFindsNoHandheld) {
    EXPECT_CHILD_OK(withExtras(kJapanese, [](OmakeRig& rig) {
        HCHECK(rig.openMenu());
        for (int i = 0; i < 6; ++i) {
            rig.frame(PC_PAD_DOWN);
            rig.frames(10);
        }
        HCHECK(rig.flow->getSelectedEntry() == TOmake::kCardReaderEntry);
        rig.press(PC_PAD_A);
        for (int i = 0; i < 60 && rig.flow->getStateID() != om::kCardTsScreen; ++i) rig.frame();
        HCHECK(rig.flow->getStateID() == om::kCardTsScreen);
        for (int i = 0; i < 60 && !rig.flow->connect.isWaiting(); ++i) rig.frame();
        // The explanation is longer than its box: at its top the upper arrow
        // stays out; the stick held down scrolls it to its end, which brings
        // that arrow in and takes the lower one out.
        Halvick::TCallbackScrollMsg* explanation = rig.flow->connect.message;
        HCHECK(explanation->messageTag == ::Screen::tag(zbtest::omake_layout::kConnectMessage));
        HCHECK(explanation->getScrollRatio() == 0.0f && rig.flow->connect.arrows[0]->getAlpha() == 0);
        gOmakePad.stick_y = -127;
        rig.frames(60);
        gOmakePad.stick_y = 0;
        HCHECK(explanation->getScrollRatio() == 1.0f);
        HCHECK(rig.flow->connect.arrows[0]->getAlpha() == 255 && rig.flow->connect.arrows[1]->getAlpha() == 0);
        rig.press(PC_PAD_A);
        for (int i = 0; i < 60 && rig.flow->getStateID() != om::kSelectGame; ++i) rig.frame();
        for (int i = 0; i < 60 && !(rig.flow->games.isWaiting() && rig.flow->games.cursorWindow.count == 0); ++i)
            rig.frame();
        HCHECK(rig.gameMessage() == ::Screen::tag("4800_00"));
        rig.frame();
        rig.frame(PC_PAD_A);
        HCHECK(rig.flow->games.isDecided());
        int ticks = 0;
        while (rig.gameMessage() != ::Screen::tag("4825_00") && ticks < 10) {
            rig.frame();
            ++ticks;
        }
        HCHECK(ticks >= 2 && ticks <= 3);
        for (int i = 0; i < 299; ++i) rig.frame();
        HCHECK(rig.gameMessage() == ::Screen::tag("4825_00"));
        rig.frames(2);
        HCHECK(rig.gameMessage() == ::Screen::tag("4800_00") && rig.flow->games.inputOn);
        rig.press(PC_PAD_B);
        for (int i = 0; i < 60 && rig.flow->getStateID() != om::kCardTsScreen; ++i) rig.frame();
        HCHECK(rig.flow->getStateID() == om::kCardTsScreen);
        for (int i = 0; i < 60 && !rig.flow->connect.isWaiting(); ++i) rig.frame();
        rig.press(PC_PAD_B);
        for (int i = 0; i < 60 && rig.flow->getStateID() != om::kOmakeScreen; ++i) rig.frame();
        HCHECK(rig.flow->getStateID() == om::kOmakeScreen && rig.flow->menu.subState == TOmake::kComingBack);
    }));
}
