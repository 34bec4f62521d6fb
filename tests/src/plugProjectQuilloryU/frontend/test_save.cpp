// The save flow and its window on the real card manager, over an in-memory
// card or the host's folder card, in forked children at 60 frames a second:
// the runs that never touch the card, the path without the check before
// saving, the saving message's timing, the questions' answers, card trouble
// given up or asked again, the suspension, and the window's own rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

#include "FrameTiming.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "qil/CardAccess.h"
#include "qil/Save.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/card_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/automation.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/fakes/pc_port/host/hooks/modes.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/save_image.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace sv = qil::Save;
using qil::Screen::TSaveMenu;

pc_pad_status gSavePad;

QKRArchive* mountSaveImage(const std::vector<uint8_t>& bytes, QKRHeap* heap) {
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

// The card manager with its lock in the test's hands, as the worker holds it
// through a card call and for a moment between two commands.
struct HoldableCards : Game::MemoryCard::Mgr {
    using Game::MemoryCard::Mgr::Mgr;
    using MemoryCardMgr::lock;
    using MemoryCardMgr::unlock;
};

struct SaveRig {
    zbtest::MemoryCardImage card;
    Game::CommonSaveData common;
    HoldableCards cards{&common};
    sv::TMgr* flow = nullptr;
    bool workerRuns = true;
    bool visitedCheck = false;

    // One frame: the pad, the flow, then the card worker's turn.
    void frame(std::uint16_t held = 0) {
        gSavePad.buttons = held;
        QUTGamePad::read();
        flow->update();
        visitedCheck = visitedCheck || flow->getStateID() == sv::kCheckBeforeSave;
        if (workerRuns) cards.runQueued();
    }
    void frames(int n, std::uint16_t held = 0) {
        for (int i = 0; i < n; ++i) frame(held);
    }
    // A fresh press after a frame without buttons.
    void press(std::uint16_t button) {
        frame();
        frame(button);
    }
    bool runUntil(sv::StateID id, int limit = 600) {
        for (int i = 0; i < limit && flow->getStateID() != id; ++i) frame();
        return flow->getStateID() == id;
    }
    bool runUntilFinish(int limit = 600) {
        for (int i = 0; i < limit && !flow->isFinish(); ++i) frame();
        return flow->isFinish();
    }
    // Past the message's opening, then one press.
    void answer(std::uint16_t button, std::uint16_t direction = 0) {
        frames(50);
        if (direction) frame(direction);
        press(button);
    }
    void makeFile() {
        cards.createSaveFile();
        cards.runQueued();
    }
    void saveSlot(int slot) {
        cards.savePlayer(slot);
        cards.runQueued();
    }
    // Every valid player block's mark damaged: the slots it held read back
    // broken.
    void breakSavedBlocks() {
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t at = zbtest::SaveImage::playerAt(k);
            const std::uint8_t* b = &card.file[at];
            const std::uint32_t magic =
                std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
            if (magic == zbtest::SaveImage::kPlayerValid) card.file[at] ^= 0x5A;
        }
    }
    bool slotBroken(int slot) {
        Game::MemoryCard::PlayerInfoHeader headers[3];
        cards.getPlayerHeaders(headers);
        cards.runQueued();
        return headers[slot].broken != 0;
    }
};

enum class Card { kInMemory, kHostFolder };

template <class Body>
zbtest::ChildResult withSave(Body body, Card kind = Card::kInMemory) {
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(24u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gSavePad; };
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        auto* rig = new SaveRig;
        if (kind == Card::kInMemory) rig->card.attach(rig->cards);
        rig->cards.init();
        sys->cardMgr = &rig->cards;
        rig->flow = sv::TMgr::createInstance();
        rig->flow->window.setArchive(mountSaveImage(zbtest::save_window_rarc(), root));
        rig->flow->cardError.dialog.setArchive(mountSaveImage(zbtest::memory_card_rarc(), root));
        rig->flow->setController(new QUTGamePad(0));
        rig->common.setCurrentFile(0);
        ZSM::systemSeLog().clear();
        body(*rig);
    });
}

} // namespace

// A speedrun or a test boot that forbids saving ends at once with 2, and no
// card command is ever queued.
TEST(SaveFlow, SavingOffForTheRunEndsAtOnceWithoutTheCard) {
    const struct {
        bool speedrun;
        bool forbids;
    } rows[] = {{true, false}, {false, true}};
    for (const auto& row : rows) {
        EXPECT_CHILD_OK(withSave([&](SaveRig& rig) {
            zbtest::fake::host::modes().speedrun = row.speedrun;
            zbtest::fake::sysVTU::automation().forbidsSaving = row.forbids;
            rig.makeFile();
            const int reads = rig.card.reads, writes = rig.card.writes;
            rig.flow->start();
            HCHECK(rig.flow->isFinish() && rig.flow->getResult() == sv::kNotSavedPlayOn);
            HCHECK(rig.cards.getQueuedCount() == 0);
            rig.frames(5);
            HCHECK(rig.card.reads == reads && rig.card.writes == writes);
            HCHECK(rig.flow->window.isFinish());
        }));
    }
}

// A card whose three slots are empty or broken is written plainly; one
// valid save brings in the check before saving.
TEST(SaveFlow, TheCheckBeforeSavingOnlyWithAValidSave) {
    const struct {
        int savedSlot; // -1 none
        bool broken;   // the saved slot's block damaged afterwards
        bool checks;
    } rows[] = {{-1, false, false}, {1, true, false}, {2, false, true}};
    for (const auto& row : rows) {
        EXPECT_CHILD_OK(withSave([&](SaveRig& rig) {
            rig.makeFile();
            if (row.savedSlot >= 0) rig.saveSlot(row.savedSlot);
            if (row.broken) {
                rig.breakSavedBlocks();
                HCHECK(rig.slotBroken(row.savedSlot));
            }
            rig.flow->skipQuestion = true;
            rig.flow->start();
            HCHECK(rig.flow->getStateID() == sv::kMountCheck);
            HCHECK(rig.runUntil(sv::kNowSave, 20));
            HCHECK(rig.visitedCheck == row.checks);
            HCHECK(rig.runUntilFinish());
            HCHECK(rig.flow->getResult() == sv::kSaved);
            Game::MemoryCard::PlayerInfoHeader headers[3];
            rig.cards.getPlayerHeaders(headers);
            rig.cards.runQueued();
            HCHECK(headers[0].saveCounter != 0);
        }));
    }
}

// The saving message closes once the save is done and its second is up; A
// closes it sooner, but not before the save is done, the message has opened
// (0.8 s) and half a second has passed.
TEST(SaveFlow, TheSavingMessageClosesOnItsTime) {
    const struct {
        bool tapA;
        int workerFrom; // the frame of NowSave from which the worker runs
        int closesFrom, closesBy;
    } rows[] = {
        {false, 0, 59, 61}, // the whole second
        {true, 0, 48, 50},  // A once the message has opened
        {true, 55, 56, 58}, // A once the save is done
    };
    for (const auto& row : rows) {
        EXPECT_CHILD_OK(withSave([&](SaveRig& rig) {
            rig.makeFile();
            rig.flow->skipQuestion = true;
            rig.flow->start();
            HCHECK(rig.runUntil(sv::kNowSave, 20));
            int closedAt = -1;
            for (int f = 1; f <= 90 && closedAt < 0; ++f) {
                rig.workerRuns = f >= row.workerFrom;
                rig.frame(row.tapA && (f % 2) == 0 ? PC_PAD_A : 0);
                if (rig.flow->window.messageState == TSaveMenu::kClosingMessage) closedAt = f;
            }
            HCHECK(closedAt >= row.closesFrom && closedAt <= row.closesBy);
            rig.workerRuns = true;
            HCHECK(rig.runUntil(sv::kAfterSave, 40));
            HCHECK(rig.flow->window.messageKind == TSaveMenu::kSaved);
            HCHECK(rig.runUntilFinish(200) && rig.flow->getResult() == sv::kSaved);
        }));
    }
}

// The save question's and the continue question's answers.
TEST(SaveFlow, TheQuestionsAnswers) {
    const struct {
        bool noContinue;
        std::uint16_t first, firstDirection;
        std::uint16_t second, secondDirection; // 0: no second question
        std::int32_t result;
    } rows[] = {
        {false, PC_PAD_B, 0, 0, 0, sv::kBackedOut},
        {true, PC_PAD_A, PC_PAD_DOWN, 0, 0, sv::kNotSavedPlayOn},
        {false, PC_PAD_A, PC_PAD_DOWN, PC_PAD_A, 0, sv::kNotSavedPlayOn},
        {false, PC_PAD_A, PC_PAD_DOWN, PC_PAD_A, PC_PAD_DOWN, sv::kNotSavedStop},
    };
    for (const auto& row : rows) {
        EXPECT_CHILD_OK(withSave([&](SaveRig& rig) {
            rig.makeFile();
            rig.flow->noContinue = row.noContinue;
            rig.flow->start();
            HCHECK(rig.flow->getStateID() == sv::kDoYouSave);
            rig.answer(row.first, row.firstDirection);
            if (row.second) {
                HCHECK(rig.runUntil(sv::kDoYouContinue, 40));
                rig.answer(row.second, row.secondDirection);
            }
            HCHECK(rig.runUntilFinish(120));
            HCHECK(rig.flow->getResult() == row.result);
            HCHECK(rig.flow->window.isFinish());
        }));
    }
}

TEST(SaveFlow, BAtTheContinueQuestionAsksTheSaveQuestionAgain) {
    EXPECT_CHILD_OK(withSave([](SaveRig& rig) {
        rig.makeFile();
        rig.flow->start();
        rig.answer(PC_PAD_A, PC_PAD_DOWN);
        HCHECK(rig.runUntil(sv::kDoYouContinue, 40));
        rig.answer(PC_PAD_B);
        HCHECK(rig.runUntil(sv::kDoYouSave, 40));
        HCHECK(rig.flow->window.messageKind == TSaveMenu::kSaveQuestion && rig.flow->window.upperSelected);
        HCHECK(!rig.flow->isFinish());
    }));
}

// No card: the card-error flow's no-card message, closed by the player,
// gives up the save; the flow asks again or ends with 4.
TEST(SaveFlow, GivingUpAsksAgainUnlessTheFlagIsCleared) {
    for (const bool backToQuestion : {true, false}) {
        EXPECT_CHILD_OK(withSave([&](SaveRig& rig) {
            rig.card.present = false;
            rig.flow->backToQuestion = backToQuestion;
            rig.flow->skipQuestion = true;
            rig.flow->start();
            HCHECK(rig.runUntil(sv::kCardError, 20));
            HCHECK(rig.flow->cardError.getStateID() == qil::CardError::kW00_NoCard);
            rig.frames(25);
            rig.press(PC_PAD_A);
            if (backToQuestion) {
                HCHECK(rig.runUntil(sv::kDoYouSave, 60));
                HCHECK(rig.flow->cardError.getStateID() == qil::CardError::kStandby);
            } else {
                HCHECK(rig.runUntilFinish(60) && rig.flow->getResult() == sv::kCardTrouble);
            }
        }));
    }
}

TEST(SaveFlow, IsFinishStaysFalseWhileSuspended) {
    EXPECT_CHILD_OK(withSave([](SaveRig& rig) {
        rig.makeFile();
        rig.flow->start();
        rig.frames(3);
        sv::TMgr::suspend();
        HCHECK(rig.flow->getStateID() == sv::kStandby && !rig.flow->isFinish());
        rig.frames(3);
        HCHECK(!rig.flow->isFinish());
        sv::TMgr::resume();
        HCHECK(rig.flow->getStateID() == sv::kDoYouSave && !rig.flow->suspended);
    }));
}

// The flows' waits take a card call's outcome from the read that found the
// manager idle: nothing while a command is queued or the worker holds the
// lock (a second read apart from the idle check could meet the worker taking
// its lock back between commands, and read "busy" as the outcome).
TEST(SaveFlow, TheOutcomeOfACardCallIsReadOnlyWhenTheManagerIsIdle) {
    EXPECT_CHILD_OK(withSave([](SaveRig& rig) {
        rig.makeFile();
        HCHECK(qil::idleCardStatus() == std::optional<std::uint32_t>(qil::currentCardStatus()));
        HCHECK(*qil::idleCardStatus() != MemoryCardMgr::kStatusBusy);
        rig.cards.checkCard();
        HCHECK(!qil::idleCardStatus());
        rig.cards.runQueued();
        HCHECK(qil::idleCardStatus().has_value());
        {
            // The worker's thread in a card call.
            std::latch held{1}, release{1};
            std::thread worker([&] {
                rig.cards.lock();
                held.count_down();
                release.wait();
                rig.cards.unlock();
            });
            held.wait();
            HCHECK(!qil::idleCardStatus() && !qil::cardsIdle());
            release.count_down();
            worker.join();
        }
        HCHECK(qil::idleCardStatus().has_value());
    }));
}

// The window: a question opens on the upper line, ignores the pad while it
// opens (0.8 s), refuses a second message, and B answers 2 from either line.
TEST(SaveWindow, AQuestionOpensOnTheUpperLineAndBAnswersTwo) {
    EXPECT_CHILD_OK(withSave([](SaveRig& rig) {
        TSaveMenu& window = rig.flow->window;
        HCHECK(window.isWindowFinish());
        window.open(nullptr);
        HCHECK(window.openWindow(TSaveMenu::kSaveQuestion));
        HCHECK(window.upperSelected && !window.openWindow(TSaveMenu::kSaving));
        HCHECK(window.messageKind == TSaveMenu::kSaving && window.messageState == TSaveMenu::kOpening);
        window.messageKind = TSaveMenu::kSaveQuestion;
        for (int f = 0; f < 46; ++f) {
            gSavePad.buttons = (f % 2) ? PC_PAD_B : PC_PAD_DOWN;
            QUTGamePad::read();
            window.update();
        }
        HCHECK(window.messageState == TSaveMenu::kOpening && window.upperSelected && !window.decided);
        for (int f = 0; f < 4; ++f) {
            gSavePad.buttons = PC_PAD_DOWN;
            QUTGamePad::read();
            window.update();
        }
        HCHECK(!window.upperSelected);
        int cursorSounds = 0;
        for (std::uint32_t id : ZSM::systemSeLog()) cursorSounds += id == 0x1802 ? 1 : 0;
        HCHECK(cursorSounds == 1);
        gSavePad.buttons = 0;
        QUTGamePad::read();
        window.update();
        gSavePad.buttons = PC_PAD_B;
        QUTGamePad::read();
        window.update();
        HCHECK(window.decided && window.answer == TSaveMenu::kBackedOut);
        HCHECK(window.messageState == TSaveMenu::kClosingMessage && !window.isWindowFinish());
        for (int f = 0; f < 31; ++f) window.update();
        HCHECK(window.isWindowFinish());
        HCHECK(window.backdropAlpha() <= TSaveMenu::kMaxBackdropAlpha);
    }));
}

// On the host's folder card: a game save writes the file, and its header
// reads back with the day; an options save and load bring the options back.
TEST(SaveOnTheFolderCard, AGameSaveAndAnOptionsSave) {
    const std::filesystem::path root = zbtest::card_save_root();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(e.path(), ec);
    const std::filesystem::path saved = root / "card0" / "Zibbet2_SaveData";
    EXPECT_CHILD_OK(withSave(
        [&](SaveRig& rig) {
            zbtest::fake::game::game().values.dayCount = 6;
            rig.makeFile();
            HCHECK(std::filesystem::exists(saved));
            rig.flow->skipQuestion = true;
            rig.flow->start();
            HCHECK(rig.runUntilFinish() && rig.flow->getResult() == sv::kSaved);
            Game::MemoryCard::PlayerInfoHeader headers[3];
            rig.cards.getPlayerHeaders(headers);
            rig.cards.runQueued();
            HCHECK(headers[0].day == 7 && headers[0].saveCounter != 0);

            rig.common.bgmVolume = 102;
            rig.common.soundMode = 2;
            rig.flow->saveKind = sv::kOptionsOnly;
            rig.flow->start();
            HCHECK(rig.runUntilFinish() && rig.flow->getResult() == sv::kSaved);
            rig.common.bgmVolume = 255;
            rig.common.soundMode = 0;
            rig.cards.loadOptions();
            rig.cards.runQueued();
            HCHECK(rig.common.bgmVolume == 102 && rig.common.soundMode == 2);
        },
        Card::kHostFolder));
}
