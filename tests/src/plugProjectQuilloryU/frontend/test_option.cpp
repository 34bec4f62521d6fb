// The options screen and flow on the sample disc's layout and the real card
// manager over an in-memory card, in forked children at 60 frames a second:
// the gauges at their ends, a change once per hold, B beside a change, the
// row that cannot be chosen, the save row without a card, backing out with
// the values restored or kept, and the closing mark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FrameTiming.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "qil/Option.h"
#include "qil/Save.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace op = qil::Option;
using qil::Screen::TOption;

pc_pad_status gOptionPad;

QKRArchive* mountOptionImage(const std::vector<uint8_t>& bytes, QKRHeap* heap) {
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

int heardOption(std::uint32_t id) {
    int n = 0;
    for (std::uint32_t s : ZSM::systemSeLog()) n += s == id ? 1 : 0;
    return n;
}

struct OptionRig {
    zbtest::MemoryCardImage card;
    Game::CommonSaveData common;
    Game::MemoryCard::Mgr cards{&common};
    op::TMgr* flow = nullptr;
    int closingMarks = 0;

    void frame(std::uint16_t held = 0) {
        gOptionPad.buttons = held;
        QUTGamePad::read();
        flow->update();
        closingMarks += flow->isClosingThisFrame() ? 1 : 0;
        cards.runQueued();
    }
    void frames(int n, std::uint16_t held = 0) {
        for (int i = 0; i < n; ++i) frame(held);
    }
    bool runUntil(op::StateID id, int limit = 300) {
        for (int i = 0; i < limit && flow->getStateID() != id; ++i) frame();
        return flow->getStateID() == id;
    }
    // Open and waiting, the cursor window at rest.
    bool open() {
        flow->start();
        if (!runUntil(op::kScreenWait)) return false;
        frames(8);
        return true;
    }
    // One step of the row cursor, then the cursor window's slide.
    void step(std::uint16_t direction) {
        frame(direction);
        frames(8);
    }
    void toRow(int row) {
        while (flow->screen.row < row) step(PC_PAD_DOWN);
    }
    TOption& screen() { return flow->screen; }
};

template <class Body>
zbtest::ChildResult withOptions(Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(24u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gOptionPad; };
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        auto* rig = new OptionRig;
        rig->card.attach(rig->cards);
        rig->cards.init();
        sys->cardMgr = &rig->cards;
        sys->commonSaveData = &rig->common;
        rig->flow = new op::TMgr;
        rig->flow->screen.setArchive(mountOptionImage(zbtest::option_rarc(), root));
        rig->flow->saveFlow->window.setArchive(mountOptionImage(zbtest::save_window_rarc(), root));
        rig->flow->saveFlow->cardError.dialog.setArchive(mountOptionImage(zbtest::memory_card_rarc(), root));
        auto* pad = new QUTGamePad(0);
        rig->flow->setController(pad);
        // The question on backing out is the world map's window of the
        // game's own facade.
        newScreen::Facade* facade = newScreen::Facade::create();
        auto* loader = new zbtest::SyncSceneLoader;
        loader->serve("res_world_map_info_window0.szs", zbtest::smenu_info_window_rarc("res_world_map_info_window0"));
        facade->mgr->setLoader(*loader);
        facade->setGamePad(pad);
        rig->cards.checkCard();
        rig->cards.runQueued();
        ZSM::systemSeLog().clear();
        body(*rig);
    });
}

int shownSegments(Q2DPane* const* segments) {
    int n = 0;
    for (int k = 0; k < TOption::kSegments; ++k) n += segments[k]->isVisible() ? 1 : 0;
    return n;
}

} // namespace

// At volume 0 nothing is lit and nothing blinks; at 10 all ten are lit and
// the last blinks while the row is chosen.
TEST(OptionScreen, TheGaugesAtTheirEnds) {
    for (const std::uint8_t volume : {std::uint8_t(0), std::uint8_t(255)}) {
        EXPECT_CHILD_OK(withOptions([&](OptionRig& rig) {
            rig.common.bgmVolume = volume;
            HCHECK(rig.open());
            const int lit = volume ? 10 : 0;
            HCHECK(rig.screen().current.bgmVolume == lit);
            HCHECK(shownSegments(rig.screen().musicSegments) == lit);
            rig.toRow(TOption::kMusic);
            rig.frame();
            HCHECK(rig.screen().segmentBlink.pane == (volume ? rig.screen().musicSegments[9] : nullptr));
            HCHECK(rig.screen().choiceBlink.pane == nullptr);
        }));
    }
}

// Holding right turns rumble off once; one step left on the music row
// lights nine and applies the volume at once.
TEST(OptionScreen, AChangeOncePerHoldAppliedAtOnce) {
    EXPECT_CHILD_OK(withOptions([](OptionRig& rig) {
        HCHECK(rig.open());
        HCHECK(rig.screen().row == TOption::kRumble);
        int changes = 0;
        for (int i = 0; i < 90; ++i) {
            rig.frame(PC_PAD_RIGHT);
            changes += rig.screen().event == TOption::kRumbleChanged ? 1 : 0;
        }
        rig.frame();
        HCHECK(changes == 1 && !rig.screen().current.rumble && rig.common.rumble == 0);
        HCHECK(heardOption(0x180E) == 1);
        rig.toRow(TOption::kMusic);
        rig.frame(PC_PAD_LEFT);
        rig.frames(2);
        HCHECK(rig.screen().current.bgmVolume == 9 && rig.common.bgmVolume == 230);
        HCHECK(shownSegments(rig.screen().musicSegments) == 9);
    }));
}

// B in the frame of a change reports the change; up from row 1 stays there
// without a sound.
TEST(OptionScreen, BBesideAChangeAndTheRowThatCannotBeChosen) {
    EXPECT_CHILD_OK(withOptions([](OptionRig& rig) {
        HCHECK(rig.open());
        rig.step(PC_PAD_UP);
        HCHECK(rig.screen().row == TOption::kRumble && heardOption(0x1802) == 0);
        rig.toRow(TOption::kEffects);
        rig.frame();
        gOptionPad.buttons = PC_PAD_B | PC_PAD_LEFT;
        QUTGamePad::read();
        rig.screen().update();
        HCHECK(rig.screen().event == TOption::kEffectsChanged);
        HCHECK(rig.screen().current.seVolume == 9);
    }));
}

// Save with no card: the values in memory only, the closing sound after 60
// ticks, and the closing mark for exactly one update.
TEST(OptionFlow, SavingWithoutACardClosesAfterASecond) {
    EXPECT_CHILD_OK(withOptions([](OptionRig& rig) {
        rig.card.present = false;
        rig.cards.checkCard();
        rig.cards.runQueued();
        HCHECK(rig.open());
        rig.toRow(TOption::kSaveRow);
        rig.frame();
        rig.frame(PC_PAD_A);
        rig.frame();
        HCHECK(rig.flow->getStateID() == op::kWaitCloseForNoCard);
        int ticks = 0;
        while (rig.flow->getStateID() == op::kWaitCloseForNoCard && ticks < 100) {
            HCHECK(heardOption(0x180C) == 0);
            rig.frame();
            ++ticks;
        }
        HCHECK(ticks == 60 && heardOption(0x180C) == 1);
        HCHECK(rig.runUntil(op::kStandby, 60) && rig.flow->isFinish());
        HCHECK(rig.closingMarks == 1);
        HCHECK(rig.card.writes == 0);
    }));
}

// Backing out: the second row restores every value the screen opened with;
// the first row returns to the screen with the edits kept.
TEST(OptionFlow, BackingOutRestoresOrKeeps) {
    for (const int row : {1, 0}) {
        EXPECT_CHILD_OK(withOptions([&](OptionRig& rig) {
            rig.common.soundMode = 1;
            rig.common.deflicker = 1;
            HCHECK(rig.open());
            rig.frame(PC_PAD_RIGHT); // rumble off
            rig.frames(2);
            rig.toRow(TOption::kSoundMode);
            rig.frame(PC_PAD_RIGHT); // surround
            rig.frames(2);
            rig.toRow(TOption::kMusic);
            rig.frame(PC_PAD_LEFT); // nine
            rig.frames(2);
            rig.toRow(TOption::kDeflicker);
            rig.frame(PC_PAD_RIGHT); // off
            rig.frames(2);
            HCHECK(rig.common.rumble == 0 && rig.common.soundMode == 2 && rig.common.bgmVolume == 230);
            HCHECK(rig.common.deflicker == 0);
            rig.frame(PC_PAD_B);
            rig.frame();
            HCHECK(rig.flow->getStateID() == op::kWorldMapInfoWindow && !rig.screen().inputOn);
            // The window starts on its second row: A leaves, B stays.
            const std::uint16_t answer = row == 1 ? PC_PAD_A : PC_PAD_B;
            for (int i = 0; i < 300 && rig.flow->getStateID() == op::kWorldMapInfoWindow; ++i)
                rig.frame(i % 2 ? answer : 0);
            if (row == 1) {
                HCHECK(rig.flow->getStateID() == op::kScreenClose);
                HCHECK(rig.common.rumble == 1 && rig.common.soundMode == 1 && rig.common.bgmVolume == 255);
                HCHECK(rig.common.deflicker == 1);
            } else {
                HCHECK(rig.flow->getStateID() == op::kScreenWait && rig.screen().inputOn);
                HCHECK(rig.common.rumble == 0 && rig.common.bgmVolume == 230 && rig.common.deflicker == 0);
            }
        }));
    }
}

// The save row with a card: the options block is written through the save
// flow and the screen closes.
TEST(OptionFlow, SavingWithACardWritesTheOptions) {
    EXPECT_CHILD_OK(withOptions([](OptionRig& rig) {
        rig.cards.createSaveFile();
        rig.cards.runQueued();
        HCHECK(rig.open());
        rig.toRow(TOption::kMusic);
        rig.frame(PC_PAD_LEFT);
        rig.frames(2);
        rig.toRow(TOption::kSaveRow);
        rig.frame();
        rig.frame(PC_PAD_A);
        rig.frame();
        HCHECK(rig.flow->getStateID() == op::kSaveMgr);
        const int writes = rig.card.writes;
        HCHECK(rig.runUntil(op::kStandby, 400));
        HCHECK(rig.flow->saveFlow->getResult() == qil::Save::kSaved && rig.card.writes > writes);
        rig.common.bgmVolume = 0;
        rig.cards.loadOptions();
        rig.cards.runQueued();
        HCHECK(rig.common.bgmVolume == 230);
    }));
}
