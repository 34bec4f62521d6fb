// The memory-card dialog on the sample disc's layout, in a forked child on a
// heap of its own: the message table's texts and sounds, a question's first
// frames without input, its answers and cursor sound, who may close a
// message, and the closing fade.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "ZSM/WorkItem.h"
#include "qil/MemoryCard.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_memory_card.h"

namespace {

using qil::Screen::TMemoryCard;

pc_pad_status gCardPad;

void cardFrame(TMemoryCard& dialog, std::uint16_t held = 0) {
    gCardPad.buttons = held;
    QUTGamePad::read();
    dialog.update();
}

int heard(std::uint32_t id) {
    int n = 0;
    for (std::uint32_t s : ZSM::systemSeLog()) n += s == id ? 1 : 0;
    return n;
}

template <class Body>
zbtest::ChildResult withDialog(Body body) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gCardPad; };
        frame_timing::setForTest(1.0f, true);
        const std::vector<uint8_t> bytes = zbtest::memory_card_rarc();
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        QKRArchive* archive = QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* dialog = new TMemoryCard;
        dialog->setArchive(archive);
        dialog->pad = new QUTGamePad(0);
        ZSM::systemSeLog().clear();
        body(*dialog);
    });
}

} // namespace

// Each entry fills the panes with its ids and plays its sound; a question
// leaves the message pane empty and opens on No.
TEST(MemoryCardDialog, AnEntryShowsItsTextsAndSound) {
    struct Row {
        std::uint32_t number;
        std::uint32_t state;
        const char* question;
        const char* yes;
        const char* no;
        const char* message;
        std::uint32_t sound; // 0: none
        bool busy;
    };
    const Row rows[] = {
        {5, TMemoryCard::kQuestion, "5454_00", "5455_00", "5456_00", "0000_00", 0x180D, false},
        {1, TMemoryCard::kMessage, "5450_00", "5450_00", "5450_00", "5450_00", 0x180D, false},
        {9, TMemoryCard::kMessage, "5460_00", "5460_00", "5460_00", "5460_00", 0x180C, false},
        {18, TMemoryCard::kMessage, "5477_00", "5477_00", "5477_00", "5477_00", 0, true},
        {24, TMemoryCard::kQuestion, "5592_00", "5593_00", "5594_00", "0000_00", 0x180D, false},
    };
    for (const Row& row : rows) {
        EXPECT_CHILD_OK(withDialog([&](TMemoryCard& dialog) {
            dialog.startMessage(row.number);
            HCHECK(dialog.state == row.state && dialog.busy == row.busy);
            HCHECK(dialog.texts[TMemoryCard::kQuestionText]->getUserInfo() == ::Screen::tag(row.question));
            HCHECK(dialog.texts[TMemoryCard::kYesText]->getUserInfo() == ::Screen::tag(row.yes));
            HCHECK(dialog.texts[TMemoryCard::kNoText]->getUserInfo() == ::Screen::tag(row.no));
            HCHECK(dialog.texts[TMemoryCard::kMessageText]->getUserInfo() == ::Screen::tag(row.message));
            HCHECK(ZSM::systemSeLog().size() == (row.sound ? 1u : 0u));
            HCHECK(row.sound == 0 || ZSM::systemSeLog().front() == row.sound);
            const bool question = row.state == TMemoryCard::kQuestion;
            HCHECK(dialog.texts[TMemoryCard::kMessageText]->isVisible() == !question);
            HCHECK(dialog.texts[TMemoryCard::kYesText]->isVisible() == question);
            HCHECK(!question || dialog.answer == TMemoryCard::kNo);
        }));
    }
}

// No input for the first 20 tick frames; then a held direction chooses at
// once, once: 0x1802 per change, not per frame.
TEST(MemoryCardDialog, AQuestionWaitsItsOpeningThenEachChangeSoundsOnce) {
    EXPECT_CHILD_OK(withDialog([](TMemoryCard& dialog) {
        dialog.startMessage(5);
        for (int frame = 0; frame < 19; ++frame) cardFrame(dialog, PC_PAD_LEFT);
        HCHECK(dialog.answer == TMemoryCard::kNo && heard(0x1802) == 0);
        cardFrame(dialog, PC_PAD_LEFT);
        HCHECK(dialog.answer == TMemoryCard::kYes && heard(0x1802) == 1);
        for (int frame = 0; frame < 5; ++frame) cardFrame(dialog, PC_PAD_LEFT);
        HCHECK(heard(0x1802) == 1 && dialog.left.target);
        cardFrame(dialog, PC_PAD_RIGHT);
        HCHECK(dialog.answer == TMemoryCard::kNo && heard(0x1802) == 2 && !dialog.left.target);
        cardFrame(dialog, PC_PAD_LEFT);
        // B answers No whatever the cursor shows.
        cardFrame(dialog);
        cardFrame(dialog, PC_PAD_B);
        HCHECK(dialog.answer == TMemoryCard::kNo && dialog.state == TMemoryCard::kClosing && heard(0x1801) == 1);
    }));
}

// A closes on the chosen answer; a message closes on A, B, X, Y or Start,
// but only while it may be closed.
TEST(MemoryCardDialog, OnlyAClosableDialogTakesItsAnswer) {
    for (std::uint16_t button : {PC_PAD_A, PC_PAD_B, PC_PAD_X, PC_PAD_Y, PC_PAD_START}) {
        EXPECT_CHILD_OK(withDialog([&](TMemoryCard& dialog) {
            dialog.startMessage(1);
            dialog.closable = false;
            for (int frame = 0; frame < 20; ++frame) cardFrame(dialog);
            cardFrame(dialog, button);
            HCHECK(dialog.state == TMemoryCard::kMessage);
            dialog.closable = true;
            cardFrame(dialog);
            cardFrame(dialog, button);
            HCHECK(dialog.state == TMemoryCard::kClosing && ZSM::systemSeLog().size() == 1);
        }));
    }
    EXPECT_CHILD_OK(withDialog([](TMemoryCard& dialog) {
        dialog.startMessage(13);
        for (int frame = 0; frame < 20; ++frame) cardFrame(dialog, PC_PAD_LEFT);
        cardFrame(dialog);
        cardFrame(dialog, PC_PAD_A);
        HCHECK(dialog.answer == TMemoryCard::kYes && dialog.state == TMemoryCard::kClosing && heard(0x1800) == 1);
    }));
}

// The texts stay whole for the first 9 of the 30 closing frames, then fade
// to nothing; the dialog counts as closed after the 30th. Entry 0 is closed
// at once.
TEST(MemoryCardDialog, TheCloseFadesAfterNineOfThirtyFrames) {
    EXPECT_CHILD_OK(withDialog([](TMemoryCard& dialog) {
        dialog.startMessage(1);
        dialog.close();
        std::vector<int> alphas;
        for (int frame = 0; frame < 30; ++frame) {
            HCHECK(!dialog.isClosed());
            cardFrame(dialog);
            alphas.push_back(dialog.texts[TMemoryCard::kMessageText]->getAlpha());
        }
        HCHECK(dialog.isClosed());
        HCHECK(alphas[8] == 255 && alphas[9] < 255 && alphas[9] > alphas[20] && alphas[29] == 0);
        dialog.startMessage(0);
        HCHECK(dialog.isClosed());
        dialog.hide();
        HCHECK(dialog.state == TMemoryCard::kHidden);
    }));
}

// After a closed dialog the next entry shows whole: a message (the busy one
// after Yes to making the file) as much as a question.
TEST(MemoryCardDialog, AnEntryAfterAClosedOneShowsWhole) {
    struct Row {
        std::uint32_t number;
        TMemoryCard::TextPane shown;
    };
    for (const Row row :
         {Row{18, TMemoryCard::kMessageText}, Row{1, TMemoryCard::kMessageText}, Row{15, TMemoryCard::kQuestionText}}) {
        EXPECT_CHILD_OK(withDialog([&](TMemoryCard& dialog) {
            dialog.startMessage(15);
            dialog.close();
            for (int frame = 0; frame < 30; ++frame) cardFrame(dialog);
            HCHECK(dialog.isClosed() && dialog.texts[row.shown]->getAlpha() == 0);
            dialog.startMessage(row.number);
            cardFrame(dialog);
            HCHECK(dialog.texts[row.shown]->isVisible() && dialog.texts[row.shown]->getAlpha() == 255);
        }));
    }
}

TEST(MemoryCardDialogDeath, AnEntryPastTheTableStops) {
    TMemoryCard dialog;
    EXPECT_DEATH(dialog.startMessage(44), "Z2Assert");
}

TEST(MemoryCardDialogDeath, AMissingArchiveStopsNamingIt) {
    EXPECT_DEATH(
        {
            QKRHeap* root = heaptest::makeRoot(4u << 20);
            TMemoryCard dialog;
            dialog.loadResource(root);
        },
        "memory_card.szs");
}

// The observer on the archive's heap makes the dialog forget its text panes
// when that heap goes.
TEST(MemoryCardDialog, TheArchivesHeapGoingTakesTheTextPanes) {
    EXPECT_CHILD_OK(withDialog([](TMemoryCard& dialog) {
        QKRExpHeap* archiveHeap = QKRExpHeap::create(0x10000, QKRHeap::getCurrentHeap(), false);
        new (archiveHeap, 4) qil::Screen::TResourceObserver(&dialog);
        HCHECK(dialog.texts[TMemoryCard::kYesText] != nullptr);
        archiveHeap->destroy();
        for (Q2DPane* text : dialog.texts) HCHECK(text == nullptr);
    }));
}

// A dialog that goes before its archive's heap leaves its observer nothing
// to write to: the heap's going later touches no freed dialog (the sanitizer
// build stopped here as the area select emptied the screens' heaps after a
// day's end had saved).
TEST(MemoryCardDialog, ADialogGoneBeforeItsArchivesHeapLeavesTheObserverNothing) {
    EXPECT_CHILD_OK(withDialog([](TMemoryCard& dialog) {
        QKRExpHeap* archiveHeap = QKRExpHeap::create(0x10000, QKRHeap::getCurrentHeap(), false);
        auto* observer = new (archiveHeap, 4) qil::Screen::TResourceObserver(&dialog);
        HCHECK(dialog.observer == observer);
        delete &dialog;
        HCHECK(observer->dialog == nullptr);
        archiveHeap->destroy();
    }));
}
