// The memory-card error flow on the real card manager over an in-memory
// card, in a forked child: the first state of every start code, the end
// codes of the player's answers in both modes, the create-file message held
// 3 s however soon the card is done, and a pulled card turning a watching
// dialog into the no-card message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FrameTiming.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "qil/CardError.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace ce = qil::CardError;

pc_pad_status gErrorPad;

struct CardErrorRig {
    zbtest::MemoryCardImage card;
    Game::CommonSaveData common;
    Game::MemoryCard::Mgr cards{&common};
    ce::TMgr flow;

    // One frame: the pad, the flow, then the card worker's turn.
    void frame(std::uint16_t held = 0) {
        gErrorPad.buttons = held;
        QUTGamePad::read();
        flow.update();
        cards.runQueued();
    }
    // Frames until the dialog takes input, then one press of the button.
    void answer(std::uint16_t button, std::uint16_t direction = 0) {
        for (int i = 0; i < 25; ++i) frame(direction);
        frame();
        frame(button);
        for (int i = 0; i < 31; ++i) frame();
    }
    // The card watch notices a card taken out or put in.
    void watchCard() {
        cards.watchCard();
        cards.runQueued();
    }
};

template <class Body>
zbtest::ChildResult withCardError(Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gErrorPad; };
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        auto* rig = new CardErrorRig;
        rig->card.attach(rig->cards);
        rig->cards.init();
        sys->cardMgr = &rig->cards;
        const std::vector<uint8_t> bytes = zbtest::memory_card_rarc();
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        rig->flow.dialog.setArchive(QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1));
        rig->flow.dialog.pad = new QUTGamePad(0);
        rig->cards.checkCard();
        rig->cards.runQueued();
        body(*rig);
    });
}

} // namespace

TEST(CardErrorFlow, EachStartCodeOpensItsStateInItsMode) {
    const struct {
        std::uint32_t code;
        std::uint32_t mode;
        ce::StateID first;
    } rows[] = {
        {0, ce::kBeforePlay, ce::kW00_NoCard},
        {4, ce::kBeforePlay, ce::kQ00_DataBrokenAndDoYouFormat},
        {5, ce::kBeforePlay, ce::kW04_OverCapacity},
        {6, ce::kBeforePlay, ce::kQ03_DoYouCreateNewFile},
        {7, ce::kSaving, ce::kW00_NoCard},
        {10, ce::kSaving, ce::kW03_WrongSector},
        {13, ce::kSaving, ce::kQ03_DoYouCreateNewFile},
        {14, ce::kSaving, ce::kW10_SerialNoError},
        {16, ce::kSaving, ce::kWF5_FailToSave_IOError},
    };
    EXPECT_CHILD_OK(withCardError([&](CardErrorRig& rig) {
        HCHECK(rig.flow.isEnd() && rig.flow.getStateID() == ce::kStandby);
        for (const auto& row : rows) {
            rig.flow.start(row.code);
            HCHECK(rig.flow.mode == row.mode && rig.flow.getStateID() == row.first && !rig.flow.isEnd());
        }
        rig.flow.reset();
        HCHECK(rig.flow.getStateID() == ce::kStandby && rig.flow.dialog.state == qil::Screen::TMemoryCard::kHidden);
    }));
}

// Closing an error before play asks whether to play without saving; while
// saving it gives up the save.
TEST(CardErrorFlow, AClosedErrorEndsAsItsModeSays) {
    const struct {
        std::uint32_t code;
        std::uint16_t answer; // to the question before play (0: none)
        std::uint16_t direction;
        std::int32_t end;
    } rows[] = {
        {1, PC_PAD_A, PC_PAD_LEFT, ce::kPlayWithoutSaving},
        {1, PC_PAD_A, 0, ce::kCheckAgain},
        {1, PC_PAD_B, PC_PAD_LEFT, ce::kCheckAgain},
        {8, 0, 0, ce::kGiveUpSave},
        {14, 0, 0, ce::kGiveUpSave},
        {16, 0, 0, ce::kRetrySave},
    };
    for (const auto& row : rows) {
        EXPECT_CHILD_OK(withCardError([&](CardErrorRig& rig) {
            rig.flow.start(row.code);
            rig.answer(PC_PAD_A);
            if (row.answer) {
                HCHECK(rig.flow.getStateID() == ce::kQ04_DoYouStartGameWithoutSave);
                HCHECK(rig.flow.dialog.answer == qil::Screen::TMemoryCard::kNo);
                rig.answer(row.answer, row.direction);
            }
            HCHECK(rig.flow.isEnd() && rig.flow.getStateID() == ce::kEmptyScreen);
            HCHECK(rig.flow.getEnd() == row.end);
        }));
    }
}

// A card put in while the no-card message shows ends the flow at once:
// check again before play, retry the save while saving.
TEST(CardErrorFlow, ACardPutInEndsTheNoCardMessage) {
    for (std::uint32_t code : {0u, 7u}) {
        EXPECT_CHILD_OK(withCardError([&](CardErrorRig& rig) {
            rig.card.present = false;
            rig.watchCard();
            rig.flow.start(code);
            for (int i = 0; i < 40; ++i) rig.frame();
            HCHECK(rig.flow.getStateID() == ce::kW00_NoCard);
            rig.card.present = true;
            rig.watchCard();
            for (int i = 0; i < 31; ++i) rig.frame();
            HCHECK(rig.flow.isEnd() && rig.flow.getEnd() == (code == 0 ? ce::kCheckAgain : ce::kRetrySave));
        }));
    }
}

// Yes to creating the save file: the busy message cannot be closed and
// stays 3 s although the card is done at once; then the finished message
// and the end code of the mode. The card holds the file.
TEST(CardErrorFlow, TheCreateMessageHoldsThreeSecondsThenTheFileIsThere) {
    for (std::uint32_t code : {6u, 13u}) {
        EXPECT_CHILD_OK(withCardError([&](CardErrorRig& rig) {
            rig.flow.start(code);
            for (int i = 0; i < 25; ++i) rig.frame(PC_PAD_LEFT);
            rig.frame();
            rig.frame(PC_PAD_A);
            for (int i = 0; i < 40 && rig.flow.getStateID() != ce::kWN1_NowCreateNewFile; ++i) rig.frame();
            HCHECK(rig.flow.getStateID() == ce::kWN1_NowCreateNewFile);
            int held = 0;
            for (; held < 200 && rig.flow.getStateID() == ce::kWN1_NowCreateNewFile; ++held) {
                rig.frame(held % 2 ? PC_PAD_A : 0);
            }
            // 3 s at 30 frames a second (the frame it opened on counts), then
            // the 30 closing frames.
            HCHECK(held + 1 >= 90 + 30 && held + 1 < 90 + 30 + 5);
            HCHECK(rig.flow.getStateID() == ce::kW09_FinishCreateNewFile && rig.card.hasFile);
            rig.answer(PC_PAD_A);
            HCHECK(rig.flow.getEnd() == (code == 6 ? ce::kCheckAgain : ce::kRetrySave));
        }));
    }
}

// A pulled card turns a watching warning into the no-card message; the
// question whether to play without saving does not watch.
TEST(CardErrorFlow, APulledCardReplacesAWatchingDialog) {
    EXPECT_CHILD_OK(withCardError([](CardErrorRig& rig) {
        rig.flow.start(1);
        for (int i = 0; i < 5; ++i) rig.frame();
        rig.card.present = false;
        rig.watchCard();
        rig.frame();
        HCHECK(rig.flow.getStateID() == ce::kW00_NoCard);
        rig.answer(PC_PAD_A);
        HCHECK(rig.flow.getStateID() == ce::kQ04_DoYouStartGameWithoutSave);
        for (int i = 0; i < 5; ++i) rig.frame();
        HCHECK(rig.flow.getStateID() == ce::kQ04_DoYouStartGameWithoutSave);
    }));
}

TEST(CardErrorFlowDeath, AStartCodePastTheTableStops) {
    EXPECT_DEATH(
        {
            heaptest::makeRoot(4u << 20);
            ce::TMgr flow;
            flow.start(17);
        },
        "Z2Assert");
}
