// The file select: the plates' tint, badge, summaries and messages as
// tables; the file-select flow and the file operations on the real card
// manager over an in-memory card (a file created, its headers read back, a
// copy and a delete seen next), with the manager's queue and lock held by
// the test where a case needs it busy; in forked children.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "FrameTiming.h"
#include "Graphics.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "ID32.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "dr/CaveNames.h"
#include "qil/FileSelect.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "dr/Counter.h"
#include "tests/support/assets_tree.h"
#include "tests/support/card_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/qil/hooks/modes.h"
#include "tests/support/fakes/include/qil/hooks/settings.h"
#include "tests/support/fakes/pc_port/bramlow_stubs/hooks/modes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/sample_disc_file_select.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace fsel = qil::FileSelect;
namespace fs = qil::FS;
namespace ce = qil::CardError;
namespace scr = qil::Screen::FileSelect;
using ::Screen::tag;

// ---- tables ----

scr::FileSummary withCreatures(int c0, int c1, int c2, int c3, int c4) {
    scr::FileSummary s;
    s.broken = s.isNew = false;
    const int counts[5] = {c0, c1, c2, c3, c4};
    for (int i = 0; i < 5; ++i) s.creatures[i] = counts[i];
    return s;
}

TEST(FileSelectPlates, TheTintFollowsTheCreatures) {
    const struct {
        scr::FileSummary summary;
        scr::Tint tint;
    } rows[] = {
        {withCreatures(0, 0, 0, 0, 0), {0, 0, 0, 255}},
        // Colour 4 only: the grey k x 60 / (k + 1) in every channel.
        {withCreatures(0, 0, 0, 0, 1), {30, 30, 30, 255}},
        {withCreatures(0, 0, 0, 0, 5), {50, 50, 50, 255}},
        {withCreatures(0, 7, 0, 0, 0), {190, 0, 0, 255}},
        {withCreatures(4, 0, 0, 0, 0), {0, 0, 190, 255}},
        {withCreatures(0, 10, 5, 0, 0), {190, 95, 0, 255}},
        // Colour 3 darkens below zero: clamped.
        {withCreatures(0, 1, 0, 9, 0), {140, 0, 0, 255}},
        // A damaged save's counts near the limit neither overflow nor wrap.
        {withCreatures(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), {190, 190, 190, 255}},
        {withCreatures(-1, -1, -1, -1, -1), {0, 0, 0, 255}},
    };
    for (const auto& row : rows) EXPECT_EQ(scr::plateTint(row.summary), row.tint);
    scr::FileSummary broken = withCreatures(0, 9, 0, 0, 0);
    broken.broken = true;
    EXPECT_EQ(scr::plateTint(broken), (scr::Tint{0, 0, 0, 255}));
    scr::FileSummary fresh = withCreatures(0, 9, 0, 0, 0);
    fresh.isNew = true;
    EXPECT_EQ(scr::plateTint(fresh), (scr::Tint{0, 0, 0, 255}));
}

TEST(FileSelectPlates, TheBadgeNamesTheRules) {
    const struct {
        unsigned flags;
        bool randomizer;
        const char* text;
    } rows[] = {
        {0x130, false, "HARD + PERMA"},  {0x130, true, "RND HARD+PERMA"}, {0x110, false, "PERMADEATH"},
        {0x110, true, "RND PERMADEATH"}, {0x120, false, "HARD"},          {0x120, true, "RND HARD"},
        {0x100, true, "RANDOMIZER"},     {0x100, false, nullptr},         {0, true, nullptr},
        {0x30, true, nullptr},
    };
    for (const auto& row : rows) {
        const char* got = scr::rulesBadgeText(row.flags, row.randomizer);
        if (row.text) {
            ASSERT_NE(got, nullptr) << row.flags;
            EXPECT_STREQ(got, row.text);
        } else {
            EXPECT_EQ(got, nullptr) << row.flags << " " << row.randomizer;
        }
    }
}

TEST(FileSelectPlates, AHeaderBecomesItsSummary) {
    Game::MemoryCard::PlayerInfoHeader h;
    h.saveCounter = 3;
    h.day = 12;
    // Colours 1, 0, 2, 4, 3 in the header.
    const std::uint32_t listed[5] = {11, 10, 12, 14, 13};
    std::memcpy(h.creatures, listed, sizeof listed);
    h.money = 9999;
    h.treasures = 17;
    h.caveId = makeID32("f_02");
    h.floor = 4;
    h.playTime = 125;
    const scr::FileSummary s = scr::summaryOf(h);
    EXPECT_TRUE(s.hasData());
    EXPECT_EQ(s.day, 12);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.creatures[k], 10 + k);
    EXPECT_EQ(s.hours, 2);
    EXPECT_EQ(s.minutes, 5);
    EXPECT_EQ(s.caveFloor, 4);
    h.saveCounter = 0;
    EXPECT_TRUE(scr::summaryOf(h).isNew);
    h.broken = 1;
    EXPECT_TRUE(scr::summaryOf(h).broken);
    EXPECT_FALSE(scr::summaryOf(h).isNew);
}

TEST(FileSelectPlates, MessagesAndQuestionsTakeTheirIds) {
    const struct {
        std::uint32_t number;
        const char* message;
        const char* yes;
        const char* no;
    } rows[] = {
        {0, "5479_00", nullptr, nullptr},     {1, "5485_00", "5486_00", "5487_00"},
        {3, "5492_00", "5493_00", "5494_00"}, {7, "5495_00", "5496_00", "5497_00"},
        {9, "5498_00", nullptr, nullptr},     {10, "5499_00", nullptr, nullptr},
    };
    for (const auto& row : rows) {
        const scr::MessageIds ids = scr::messageIds(row.number);
        EXPECT_EQ(ids.message, tag(row.message)) << row.number;
        EXPECT_EQ(ids.yes, row.yes ? tag(row.yes) : 0u);
        EXPECT_EQ(ids.no, row.no ? tag(row.no) : 0u);
    }
}

TEST(CaveNames, TheTableNamesCavesAndLightsTheirIcons) {
    namespace ns = dr::newScreen;
    const struct {
        const char* cave;
        const char* name;
        std::uint8_t icons;
    } rows[] = {
        {"t_01", "8395_00", 0},
        {"t_02", "8399_00", ns::kIcon0 | ns::kIcon1 | ns::kIcon3},
        {"f_04", "8410_00", ns::kIcon1 | ns::kIcon2 | ns::kIcon3},
        {"l_03", "8414_00", 0xF},
        {"c_00", "8395_00", 0},
        {"c_29", "8395_00", 0},
        // Not in the table: the first cave's name and four faint icons.
        {"c_30", "8395_00", 0},
        {"zz99", "8395_00", 0},
    };
    for (const auto& row : rows) {
        const std::uint32_t id = static_cast<std::uint32_t>(tag(row.cave));
        EXPECT_EQ(ns::findCaveNameMessage(id), tag(row.name)) << row.cave;
        EXPECT_EQ(ns::findCaveIconFlags(id), row.icons) << row.cave;
    }
    EXPECT_FALSE(ns::isKnownCave(static_cast<std::uint32_t>(tag("c_30"))));
    EXPECT_TRUE(ns::isKnownCave(static_cast<std::uint32_t>(tag("c_12"))));
}

TEST(FileSelectFlowCodes, EachCardStatusHasItsStartCode) {
    const struct {
        std::uint32_t status;
        std::int32_t code;
    } rows[] = {{2, -1}, {13, -1}, {0, 0}, {5, 1},   {6, 2},   {7, 3},   {3, 4},   {4, 4},
                {8, 5},  {9, 5},   {1, 6}, {10, -2}, {11, -2}, {12, -2}, {14, -2}, {15, -2}};
    for (const auto& row : rows) EXPECT_EQ(fsel::startCodeOf(row.status), row.code) << row.status;
}

// ---- the flows on the card manager ----

pc_pad_status gFilePad;

// The card manager with its lock in the test's hand: a second thread takes
// it, as the worker does while it runs a command, and the manager answers
// busy until the test lets it go.
struct HeldCards : Game::MemoryCard::Mgr {
    using Game::MemoryCard::Mgr::Mgr;
    void hold() {
        std::promise<void> taken;
        std::future<void> isTaken = taken.get_future();
        holder = std::thread([this, &taken, letGo = letGo.get_future()]() mutable {
            lock();
            taken.set_value();
            letGo.wait();
            unlock();
        });
        isTaken.wait();
    }
    void release() {
        letGo.set_value();
        holder.join();
    }

    std::promise<void> letGo;
    std::thread holder;
};

struct FileSelectRig {
    zbtest::MemoryCardImage card;
    Game::CommonSaveData common;
    HeldCards cards{&common};
    fsel::TMgr flow;
    bool workerRuns = true;

    // One frame: the pad, the flow, then the card worker's turn.
    void frame(std::uint16_t held = 0) {
        gFilePad.buttons = held;
        QUTGamePad::read();
        flow.update();
        if (workerRuns) cards.runQueued();
    }
    void frames(int n, std::uint16_t held = 0) {
        for (int i = 0; i < n; ++i) frame(held);
    }
    void press(std::uint16_t button) {
        frame();
        frame(button);
        frame();
    }
    // Frames until the state is `id` (at most `limit`); whether it came.
    bool runUntil(fsel::StateID id, int limit = 400) {
        for (int i = 0; i < limit && flow.getCurrentStateID() != id; ++i) frame();
        return flow.getCurrentStateID() == id;
    }
    bool runUntilFiles(fs::StateID id, int limit = 400) {
        for (int i = 0; i < limit && flow.files.getCurrentStateID() != id; ++i) frame();
        return flow.files.getCurrentStateID() == id;
    }
    void makeFile() {
        cards.createSaveFile();
        cards.runQueued();
    }
    void save(int slot) {
        cards.savePlayer(slot);
        cards.runQueued();
    }
    void readHeaders(Game::MemoryCard::PlayerInfoHeader* out) {
        cards.getPlayerHeaders(out);
        cards.runQueued();
    }
};

QKRArchive* mountImage(const std::vector<uint8_t>& bytes, QKRHeap* heap) {
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

enum class Card { kInMemory, kHostFolder };

// The screen's particles come from the disc.
std::unique_ptr<zbtest::AssetsTree> screenAssets() {
    auto tree = std::make_unique<zbtest::AssetsTree>();
    tree->write(zbtest::file_select_layout::kEffectsPath, zbtest::file_select_effects());
    return tree;
}

template <class Body>
zbtest::ChildResult withFileSelect(Body body, Card kind = Card::kInMemory) {
    return heaptest::inChild([&] {
        const auto assets = screenAssets();
        QKRHeap* root = heaptest::makeRoot(24u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gFilePad; };
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        auto* rig = new FileSelectRig;
        if (kind == Card::kInMemory) rig->card.attach(rig->cards);
        rig->cards.init();
        sys->cardMgr = &rig->cards;
        rig->flow.files.screen.setArchive(mountImage(zbtest::file_select_rarc(), root));
        rig->flow.cardError.dialog.setArchive(mountImage(zbtest::memory_card_rarc(), root));
        auto* pad = new QUTGamePad(0);
        rig->flow.files.setController(pad);
        rig->flow.cardError.dialog.pad = pad;
        body(*rig);
    });
}

TEST(FileSelectFlow, AReadyCardReachesTheScreenAfterTwoTicksAndTwoRequests) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        rig.save(1);
        HCHECK(rig.flow.isFinish());
        rig.flow.start();
        HCHECK(!rig.flow.isFinish() && rig.flow.getCurrentStateID() == fsel::kEmptyUpdate);
        rig.frame();
        HCHECK(rig.flow.getCurrentStateID() == fsel::kEmptyUpdate);
        rig.frame();
        HCHECK(rig.flow.getCurrentStateID() == fsel::kMountCheck);
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 12));
        HCHECK(rig.flow.cardError.isEnd());
        HCHECK(rig.flow.files.isNewSlot(0) && !rig.flow.files.isNewSlot(1) && rig.flow.files.isNewSlot(2));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
    }));
}

// A queued command or a held lock keeps the flow from asking; it asks on
// the first idle frame.
TEST(FileSelectFlow, ABusyManagerIsNeverAsked) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        rig.flow.start();
        rig.frames(2);
        HCHECK(rig.flow.getCurrentStateID() == fsel::kMountCheck);
        rig.workerRuns = false;
        rig.cards.hold();
        HCHECK(rig.cards.MemoryCardMgr::getCardStatus() == MemoryCardMgr::kStatusBusy);
        rig.frames(5);
        HCHECK(rig.flow.getCurrentStateID() == fsel::kMountCheck);
        rig.cards.release();
        rig.frames(3);
        HCHECK(rig.cards.getQueuedCount() != 0);
        HCHECK(rig.flow.getCurrentStateID() == fsel::kMountCheck);
        rig.workerRuns = true;
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 12));
    }));
}

TEST(FileSelectFlow, NoCardOpensTheNoCardDialogAndPlayingWithoutSavingEndsWithANewGame) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.card.present = false;
        rig.flow.start();
        HCHECK(rig.runUntil(fsel::kCardError, 20));
        HCHECK(rig.flow.cardError.getStateID() == ce::kW00_NoCard);
        // Close the message, then Yes (left) to playing without saving.
        rig.frames(25);
        rig.press(PC_PAD_A);
        rig.frames(35);
        HCHECK(rig.flow.cardError.getStateID() == ce::kQ04_DoYouStartGameWithoutSave);
        rig.frames(25);
        rig.frame(PC_PAD_LEFT);
        rig.press(PC_PAD_A);
        rig.frames(35);
        HCHECK(rig.flow.isFinish() && rig.flow.getResult() == fsel::kNewGame);
    }));
}

// An empty card folder: the offer to create the file, Yes, the create
// message, three new plates, and an empty file chosen through the New Game
// screen's answer.
TEST(FileSelectFlow, ACreatedFileLeadsToThreeNewPlatesAndANewGame) {
    const zbtest::ChildResult r = withFileSelect([](FileSelectRig& rig) {
        rig.flow.start();
        HCHECK(rig.runUntil(fsel::kCardError, 20));
        HCHECK(rig.flow.cardError.getStateID() == ce::kQ03_DoYouCreateNewFile);
        rig.frames(25);
        rig.frame(PC_PAD_LEFT);
        rig.press(PC_PAD_A);
        for (int i = 0; i < 300 && rig.flow.cardError.getStateID() != ce::kW09_FinishCreateNewFile; ++i) rig.frame();
        HCHECK(rig.flow.cardError.getStateID() == ce::kW09_FinishCreateNewFile);
        rig.frames(25);
        rig.press(PC_PAD_A);
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 100));
        HCHECK(rig.card.hasFile && rig.card.file.size() == Game::MemoryCard::kFileSize);
        for (int slot = 0; slot < 3; ++slot) HCHECK(rig.flow.files.isNewSlot(slot));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
        rig.frames(16);
        rig.press(PC_PAD_A);
        HCHECK(rig.flow.files.getCurrentStateID() == fs::kCheckData);
        for (int i = 0; i < 200 && !rig.flow.isFinish(); ++i) rig.frame();
        HCHECK(zbtest::fake::qil::newGame().opens == 1);
        HCHECK(rig.flow.isFinish() && rig.flow.getResult() == fsel::kNewGame);
        HCHECK(zbtest::fake::qil::modes().requests == 1 && !zbtest::fake::qil::modes().permadeath);
    });
    EXPECT_CHILD_OK(r);
    // The chosen plate's place in the log.
    EXPECT_NE(r.out.find("[PC Port] Filedecide id=0 pos=("), std::string::npos) << r.out;
}

TEST(FileSelectFlow, BackingOutOfNewGameReopensTheScreenWithoutACardCheck) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        rig.flow.start();
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 12));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
        zbtest::fake::qil::newGame().result = 0;
        rig.frames(16);
        rig.press(PC_PAD_A);
        for (int i = 0; i < 200 && zbtest::fake::qil::newGame().opens == 0; ++i) rig.frame();
        HCHECK(zbtest::fake::qil::newGame().opens == 1);
        rig.frame();
        HCHECK(rig.flow.getCurrentStateID() == fsel::kScreenFileSelect);
        HCHECK(rig.flow.files.getCurrentStateID() == fs::kOpenScene);
        // No card check on the way back: the flow stays on the screen.
        for (int i = 0; i < 60 && rig.flow.files.getCurrentStateID() != fs::kSelectData; ++i) {
            rig.frame();
            HCHECK(rig.flow.getCurrentStateID() == fsel::kScreenFileSelect);
        }
        // Permadeath and Hard chosen on the second showing.
        HCHECK(rig.flow.files.getCurrentStateID() == fs::kSelectData);
        zbtest::fake::qil::newGame().result = 2;
        zbtest::fake::qil::newGame().hard = true;
        rig.frames(16);
        rig.press(PC_PAD_A);
        for (int i = 0; i < 200 && !rig.flow.isFinish(); ++i) rig.frame();
        HCHECK(rig.flow.getResult() == fsel::kNewGame);
        HCHECK(zbtest::fake::qil::modes().permadeath && zbtest::fake::qil::modes().hard);
    }));
}

TEST(FileOperations, AIsIgnoredForHalfASecondAndBReturnsToTheTitle) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        rig.flow.start();
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 12));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
        rig.frame(PC_PAD_A);
        rig.frame();
        HCHECK(rig.flow.files.getCurrentStateID() == fs::kSelectData);
        // The cursor still moves.
        rig.frame(PC_PAD_RIGHT);
        HCHECK(rig.flow.files.selected == 1);
        rig.frames(16);
        rig.press(PC_PAD_B);
        for (int i = 0; i < 60 && !rig.flow.isFinish(); ++i) rig.frame();
        HCHECK(rig.flow.isFinish() && rig.flow.getResult() == fsel::kBackToTitle);
    }));
}

TEST(FileOperations, AnExistingFileContinues) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        rig.save(0);
        rig.flow.start();
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 12));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
        rig.frames(16);
        rig.press(PC_PAD_A);
        for (int i = 0; i < 200 && !rig.flow.isFinish(); ++i) rig.frame();
        HCHECK(rig.flow.getResult() == fsel::kContinue);
        HCHECK(zbtest::fake::qil::newGame().opens == 0);
    }));
}

// Y, the right-hand target, A, yes to overwrite: the copy message stays 3 s
// however fast the card is; the headers read back show the copy. Then X on
// the copy, yes: the delete is seen next.
TEST(FileOperations, ACopyAndADeleteReachTheCard) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        rig.save(0);
        rig.flow.start();
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 12));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
        rig.frames(16);
        rig.press(PC_PAD_Y);
        HCHECK(rig.flow.files.getCurrentStateID() == fs::kWhichDataDoYouCopyTo);
        rig.frame(PC_PAD_RIGHT);
        HCHECK(rig.flow.files.copyTarget == 2);
        rig.press(PC_PAD_A);
        HCHECK(rig.runUntilFiles(fs::kDoYouOverwrite, 30));
        rig.frame(PC_PAD_UP);
        rig.press(PC_PAD_A);
        HCHECK(rig.runUntilFiles(fs::kNowCopy, 30));
        int shown = 0;
        while (rig.flow.files.getCurrentStateID() == fs::kNowCopy && shown < 400) {
            rig.frame();
            ++shown;
        }
        HCHECK(shown >= 90);
        HCHECK(rig.flow.files.getCurrentStateID() == fs::kFinishCopy);
        Game::MemoryCard::PlayerInfoHeader headers[3];
        rig.readHeaders(headers);
        HCHECK(headers[2].saveCounter != 0 && headers[1].saveCounter == 0);
        HCHECK(!rig.flow.files.isNewSlot(2));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 200));
        rig.frame(PC_PAD_RIGHT);
        rig.frames(40);
        rig.frame(PC_PAD_RIGHT);
        HCHECK(rig.flow.files.selected == 2);
        rig.frames(16);
        rig.press(PC_PAD_X);
        HCHECK(rig.flow.files.getCurrentStateID() == fs::kDoYouDelete);
        rig.frame(PC_PAD_UP);
        rig.press(PC_PAD_A);
        HCHECK(rig.runUntilFiles(fs::kFinishDelete, 300));
        rig.readHeaders(headers);
        HCHECK(headers[2].saveCounter == 0 && headers[0].saveCounter != 0);
        HCHECK(rig.flow.files.isNewSlot(2));
    }));
}

// The same on the host's folder card in a temporary save folder: the file
// the dialog creates, its three new headers, a copy and a delete.
TEST(FileSelectOnTheFolderCard, AFileIsCreatedCopiedAndDeleted) {
    const std::filesystem::path root = zbtest::card_save_root();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(e.path(), ec);
    ASSERT_EQ(pc_card_get_save_folder(), root);
    const std::filesystem::path saved = root / "card0" / "Zibbet2_SaveData";
    EXPECT_CHILD_OK(withFileSelect(
        [&](FileSelectRig& rig) {
            rig.flow.start();
            HCHECK(rig.runUntil(fsel::kCardError, 20));
            HCHECK(rig.flow.cardError.getStateID() == ce::kQ03_DoYouCreateNewFile);
            rig.frames(25);
            rig.frame(PC_PAD_LEFT);
            rig.press(PC_PAD_A);
            for (int i = 0; i < 300 && rig.flow.cardError.getStateID() != ce::kW09_FinishCreateNewFile; ++i)
                rig.frame();
            rig.frames(25);
            rig.press(PC_PAD_A);
            HCHECK(rig.runUntil(fsel::kScreenFileSelect, 100));
            HCHECK(std::filesystem::exists(saved) && std::filesystem::file_size(saved) == Game::MemoryCard::kFileSize);
            for (int slot = 0; slot < 3; ++slot) HCHECK(rig.flow.files.isNewSlot(slot));
            // A game saved into file 1 by the card manager, then read back
            // by the flow's next card check.
            rig.save(0);
            rig.flow.reset();
            rig.flow.start();
            HCHECK(rig.runUntil(fsel::kScreenFileSelect, 20));
            HCHECK(!rig.flow.files.isNewSlot(0));
            HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
            rig.frames(16);
            rig.press(PC_PAD_Y);
            rig.press(PC_PAD_A);
            HCHECK(rig.runUntilFiles(fs::kDoYouOverwrite, 30));
            rig.frame(PC_PAD_UP);
            rig.press(PC_PAD_A);
            HCHECK(rig.runUntilFiles(fs::kFinishCopy, 300));
            Game::MemoryCard::PlayerInfoHeader headers[3];
            rig.readHeaders(headers);
            HCHECK(headers[1].saveCounter != 0);
            HCHECK(rig.runUntilFiles(fs::kSelectData, 200));
            rig.frames(16);
            rig.press(PC_PAD_X);
            rig.frame(PC_PAD_UP);
            rig.press(PC_PAD_A);
            HCHECK(rig.runUntilFiles(fs::kFinishDelete, 300));
            rig.readHeaders(headers);
            HCHECK(headers[0].saveCounter == 0 && headers[1].saveCounter != 0);
        },
        Card::kHostFolder));
}

// The card pulled while copying: the failure message, then result 1, and
// the file-select flow checks the card again.
TEST(FileOperations, APulledCardWhileCopyingEndsWithNoCard) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        rig.save(0);
        rig.flow.start();
        HCHECK(rig.runUntil(fsel::kScreenFileSelect, 12));
        HCHECK(rig.runUntilFiles(fs::kSelectData, 60));
        rig.frames(16);
        rig.press(PC_PAD_Y);
        rig.press(PC_PAD_A);
        HCHECK(rig.runUntilFiles(fs::kDoYouOverwrite, 30));
        rig.frame(PC_PAD_UP);
        rig.press(PC_PAD_A);
        HCHECK(rig.runUntilFiles(fs::kNowCopy, 30));
        rig.workerRuns = false;
        rig.card.present = false;
        rig.cards.runQueued();
        rig.workerRuns = true;
        HCHECK(rig.runUntilFiles(fs::kFailToCopy, 60));
        HCHECK(rig.runUntil(fsel::kMountCheck, 200));
        HCHECK(rig.flow.files.getResult() == fs::kNoCard);
        HCHECK(rig.runUntil(fsel::kCardError, 20));
        HCHECK(rig.flow.cardError.getStateID() == ce::kW00_NoCard);
    }));
}

TEST(FileSelectFlow, ADiscErrorHoldsTheFlowUntilItIsResumed) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        HCHECK(fsel::TMgr::getInstance() == nullptr);
        fsel::TMgr* mgr = fsel::TMgr::createInstance();
        HCHECK(fsel::TMgr::createInstance() == mgr && fsel::TMgr::getInstance() == mgr);
        mgr->start();
        fsel::TMgr::suspend();
        HCHECK(!mgr->isFinish() && mgr->getCurrentStateID() == fsel::kStandby);
        mgr->update();
        HCHECK(!mgr->isFinish());
        fsel::TMgr::resume();
        HCHECK(mgr->getCurrentStateID() == fsel::kEmptyUpdate && !mgr->isFinish());
        fsel::TMgr::deleteInstance();
        HCHECK(fsel::TMgr::getInstance() == nullptr);
    }));
}

// The story's file state makes the flow on its own heap and gives the heap
// back when it leaves: the flow goes with it and is forgotten.
TEST(FileSelectFlow, TheHeapItWasMadeOnTakesItAway) {
    EXPECT_CHILD_OK(withFileSelect([](FileSelectRig& rig) {
        rig.makeFile();
        QKRExpHeap* heap = QKRExpHeap::create(12u << 20, QKRHeap::getCurrentHeap(), false);
        QKRHeap* before = heap->becomeCurrentHeap();
        fsel::TMgr* mgr = fsel::TMgr::createInstance();
        mgr->files.screen.setArchive(mountImage(zbtest::file_select_rarc(), heap));
        mgr->cardError.dialog.setArchive(mountImage(zbtest::memory_card_rarc(), heap));
        before->becomeCurrentHeap();
        mgr->start();
        for (int i = 0; i < 40; ++i) {
            QUTGamePad::read();
            mgr->update();
            rig.cards.runQueued();
        }
        HCHECK(mgr->getCurrentStateID() == fsel::kScreenFileSelect);
        mgr->reset();
        heap->destroy();
        HCHECK(fsel::TMgr::getInstance() == nullptr);
    }));
}

// ---- the screen on its own ----

scr::FileSummary withData(int day, int money) {
    scr::FileSummary s = withCreatures(1, 2, 3, 0, 0);
    s.day = day;
    s.money = money;
    s.treasures = 12;
    s.caveFloor = 2;
    s.hours = 3;
    s.minutes = 4;
    return s;
}

scr::FileSummary brokenFile() {
    scr::FileSummary s;
    s.broken = true;
    return s;
}

scr::FileSummary newFile() {
    scr::FileSummary s;
    s.isNew = true;
    return s;
}

template <class Body>
zbtest::ChildResult withScreen(Body body, zbtest::CreaturePictures creatures = zbtest::CreaturePictures::kShown) {
    return heaptest::inChild([&] {
        const auto assets = screenAssets();
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        zbtest::fake::reset_all();
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        auto* screen = new scr::TMainScreen;
        QKRArchive* archive = mountImage(zbtest::file_select_rarc(creatures), root);
        screen->setArchive(archive);
        body(*screen, archive);
    });
}

const QUTImageHeader* imageOf(Q2DPane* pane) {
    if (!pane || pane->getTypeID() != Q2DPane::TypePicture) return nullptr;
    QUTTexture* texture = static_cast<Q2DPicture*>(pane)->getTexture(0);
    return texture ? texture->getHeader() : nullptr;
}

// Each plate shows the picture of its state; only a file with data shows
// its day and its effect panes.
TEST(FileSelectScreen, PlatesShowTheirStatePictureAndDay) {
    EXPECT_CHILD_OK(withScreen([](scr::TMainScreen& screen, QKRArchive* archive) {
        const scr::FileSummary files[3] = {brokenFile(), newFile(), withData(7, 500)};
        const char* pictures[3] = {"break_new_icon.bti", "new_icon.bti", "dicon_icon.bti"};
        for (int slot = 0; slot < 3; ++slot) screen.setSummary(slot, files[slot]);
        screen.open(nullptr);
        for (int slot = 0; slot < 3; ++slot) {
            const int n = slot + 1;
            HCHECK(std::string(scr::plateIconName(files[slot])) == pictures[slot]);
            const void* expected = archive->getResource(0x54494D47, pictures[slot]);
            for (const char* format : {"Pd%dc", "Pmd%dc"}) {
                char name[16];
                std::snprintf(name, sizeof name, format, n);
                HCHECK(imageOf(screen.main->search(tag(name))) == expected);
            }
            char effect[16];
            std::snprintf(effect, sizeof effect, "Pd%dselE0", n);
            HCHECK(screen.main->search(tag(effect))->isVisible() == files[slot].hasData());
        }
        // The tint, 10 bits a channel, in each plate picture's material:
        // counts 1, 2, 3 of colours 0, 1, 2 give (126, 190, 63).
        for (const char* name : {"Pd3c", "Pmd3c", "Pd1c"}) {
            Q2DMaterial* material = static_cast<Q2DPicture*>(screen.main->search(tag(name)))->getMaterial();
            HCHECK(material && material->getTevBlock());
            const Q2DTevColor* c = material->getTevBlock()->getTevColor(0);
            const bool black = name[2] == '1';
            HCHECK(c->r == (black ? 0 : 505) && c->g == (black ? 0 : 762) && c->b == (black ? 0 : 252) && c->a == 1023);
        }
        // The day of the file with data: 7 on the single centred pane of the
        // plate and of its shadow.
        screen.main->update();
        HCHECK(screen.main->search(tag("Pd3noc"))->isVisible());
        for (const char* single : {"Pd3noc", "Pmd3noc"})
            HCHECK(imageOf(screen.main->search(tag(single))) == archive->getResource(0x54494D47, "7_32.bti"));
        HCHECK(!screen.main->search(tag("Pd1noc"))->isVisible());
        screen.setSummary(2, withData(12, 500));
        screen.markBroken(1);
        screen.main->update();
        HCHECK(!screen.main->search(tag("Pd3noc"))->isVisible());
        HCHECK(imageOf(screen.main->search(tag("Pd2c"))) == archive->getResource(0x54494D47, "break_new_icon.bti"));
    }));
}

// The first material colour of a plate's picture, 10 bits a channel.
Q2DTevColor firstColourOf(Q2DPane* pane) {
    Q2DMaterial* material = static_cast<Q2DPicture*>(pane)->getMaterial();
    if (!material || !material->getTevBlock()) return Q2DTevColor{-1, -1, -1, -1};
    return *material->getTevBlock()->getTevColor(0);
}
bool sameColour(const Q2DTevColor& a, const Q2DTevColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
std::string numberedTag(const char* format, int n) {
    char name[16];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Each plate's creature picture and its shadow's take the plate's tint, 10
// bits a channel, and stand faint once the screen opens; a file marked
// broken turns its pictures black.
TEST(FileSelectScreen, TheCreaturePicturesTakeTheirPlatesTintAndOpenFaint) {
    EXPECT_CHILD_OK(withScreen([](scr::TMainScreen& screen, QKRArchive*) {
        const struct {
            scr::FileSummary file;
            Q2DTevColor tint;
        } rows[3] = {{newFile(), {0, 0, 0, 1023}},
                     {withCreatures(1, 2, 3, 0, 0), {505, 762, 252, 1023}},
                     {brokenFile(), {0, 0, 0, 1023}}};
        for (int slot = 0; slot < 3; ++slot) screen.setSummary(slot, rows[slot].file);
        screen.open(nullptr);
        for (int slot = 0; slot < 3; ++slot) {
            for (const char* format : {"Pd%dcre", "Pmd%dcre"}) {
                Q2DPane* picture = screen.main->search(tag(numberedTag(format, slot + 1).c_str()));
                HCHECK(picture && picture->getAlpha() == zbtest::file_select_layout::kCreatureAlpha);
                HCHECK(sameColour(firstColourOf(picture), rows[slot].tint));
            }
        }
        screen.markBroken(1);
        HCHECK(sameColour(firstColourOf(screen.main->search(tag("Pmd2cre"))), rows[0].tint));
    }));
}

// A layout without creature pictures opens as before: its plates show
// their pictures and tints.
TEST(FileSelectScreen, ALayoutWithoutCreaturePicturesOpensItsPlates) {
    EXPECT_CHILD_OK(withScreen(
        [](scr::TMainScreen& screen, QKRArchive* archive) {
            HCHECK(screen.main->search(tag("Pd1cre")) == nullptr);
            screen.setSummary(0, withCreatures(1, 2, 3, 0, 0));
            screen.open(nullptr);
            Q2DPane* icon = screen.main->search(tag("Pd1c"));
            HCHECK(imageOf(icon) == archive->getResource(0x54494D47, "dicon_icon.bti"));
            HCHECK(sameColour(firstColourOf(icon), Q2DTevColor{505, 762, 252, 1023}));
        },
        zbtest::CreaturePictures::kLeftOut));
}

// Below 10000 the treasure total and its slash are hidden and the figure
// moves right; from 10000 both show.
TEST(FileSelectScreen, TheTreasureTotalShowsFromTenThousand) {
    EXPECT_CHILD_OK(withScreen([](scr::TMainScreen& screen, QKRArchive*) {
        const struct {
            int money;
            bool total;
            float figureX;
        } rows[] = {{9999, false, 50.0f}, {10000, true, 0.0f}, {0, false, 50.0f}};
        screen.open(nullptr);
        for (const auto& row : rows) {
            screen.setSummary(0, withData(3, row.money));
            screen.showDataWindow(0);
            HCHECK(screen.dataWindow->search(tag("Ptrsla"))->isVisible() == row.total);
            HCHECK(screen.counters.treasureTotal->hidden == !row.total);
            Q2DPane* figure = screen.counters.treasures->getPicture();
            HCHECK(figure && figure->getTranslateX() == row.figureX);
            HCHECK(screen.dataValues.money == std::uint32_t(row.money));
        }
        HCHECK(screen.dataValues.treasureTotal == 201);
        HCHECK(!screen.dataWindow->search(tag("Pln03"))->isVisible());
        HCHECK(!screen.dataWindow->search(tag("Pln04"))->isVisible());
        HCHECK(screen.counters.minutes->zeroAlpha == 255);
    }));
}

// The window of the file under the cursor names its file: a broken or new
// file's window its text, in the text and its shadow; a file with data the
// cave it was saved in (the name's second variant beside its mark), or no
// cave on the surface. Only the file's own number shows.
TEST(FileSelectScreen, EachWindowNamesItsFile) {
    EXPECT_CHILD_OK(withScreen([](scr::TMainScreen& screen, QKRArchive* archive) {
        scr::FileSummary inCave = withData(3, 500), onSurface = withData(3, 500);
        inCave.caveId = static_cast<std::uint32_t>(tag("t_02"));
        const struct {
            scr::FileSummary file;
            const char* text; // the new-file window's, null for the data window
            const char* cave; // null: no cave shown
        } rows[] = {{brokenFile(), "5508_00", nullptr},
                    {newFile(), "5484_00", nullptr},
                    {inCave, nullptr, "8399_02"},
                    {onSurface, nullptr, nullptr}};
        screen.open(nullptr);
        for (int slot = 0; slot < 3; ++slot) {
            for (const auto& row : rows) {
                screen.setSummary(slot, row.file);
                screen.showDataWindow(slot);
                Z2DScreen::Mgr* window = row.text ? screen.newWindow : screen.dataWindow;
                for (int n = 1; n <= 3; ++n) {
                    char number[8];
                    std::snprintf(number, sizeof number, "Pdata%d", n);
                    HCHECK(window->search(tag(number))->isVisible() == (n == slot + 1));
                }
                if (row.text) {
                    for (const char* text : {"Tnewd", "Tnewds"})
                        HCHECK(window->search(tag(text))->getUserInfo() == tag(row.text));
                    continue;
                }
                HCHECK(window->search(tag("Panac"))->isVisible() == (row.cave != nullptr));
                HCHECK(!row.cave || window->search(tag("Tananame"))->getUserInfo() == tag(row.cave));
                // The floor below 10 on its single digit.
                window->update();
                HCHECK(imageOf(window->search(tag("Pfr1"))) == archive->getResource(0x54494D47, "2_32.bti"));
            }
        }
    }));
}

// The badge reads its slot's rules as it is drawn: a damaged slot never,
// the randomizer alone on an undamaged one.
TEST(FileSelectScreen, TheBadgeIsDrawnOnlyWithRulesToName) {
    EXPECT_CHILD_OK(withScreen([](scr::TMainScreen& screen, QKRArchive*) {
        HCHECK(screen.badges);
        auto& rules = zbtest::fake::qil::modes();
        const struct {
            unsigned flags;
            bool randomizer;
            bool drawn;
        } rows[] = {{0x100, false, false}, {0x100, true, true}, {0, true, false}, {0x120, false, true}};
        for (const auto& row : rows) {
            rules.slotFlags[1] = row.flags;
            zbtest::fake::bramlow_stubs::modes().randomizer = row.randomizer;
            HCHECK(screen.badge[1]->refresh() == row.drawn);
        }
        HCHECK(screen.badge[0]->getParentPane() == screen.main->search(tag("ND1")));
        // At the foot of the frame, centred.
        const Q2DBox& at = screen.badge[0]->getBounds();
        HCHECK(at.x0 == zbtest::file_select_layout::kPlateWidth / 2 - 75.0f);
    }));
}

TEST(FileSelectScreen, NoBadgeWhenSwitchedOff) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        setenv("ZIBBET_NO_RULE_BADGE", "", 1);
        const auto assets = screenAssets();
        QKRHeap* root = heaptest::makeRoot(16u << 20);
        zbtest::fake::reset_all();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        auto* screen = new scr::TMainScreen;
        screen->setArchive(mountImage(zbtest::file_select_rarc(), root));
        HCHECK(!screen->badges && screen->badge[0] == nullptr);
    }));
}

// A pane of the main layout that notes the wide-backdrop flag as it draws.
struct BackdropProbe final : Q2DPane {
    BackdropProbe() : Q2DPane(tag("Pprobe"), Q2DBox{0.0f, 0.0f, 640.0f, 480.0f}) {}
    void drawSelf(float, float) override { seen = wideBackdropFlag; }
    void drawSelf(float, float, const pc_mtx34&) override { seen = wideBackdropFlag; }
    int seen = -1;
};

// The main layout is drawn as a backdrop (its full-screen pictures stretch
// over a wide target); the flag is down again once the screen has drawn.
TEST(FileSelectScreen, TheLayoutsDrawAsAWideBackdrop) {
    EXPECT_CHILD_OK(withScreen([](scr::TMainScreen& screen, QKRArchive*) {
        Graphics graphics;
        sys->currentGraphics = &graphics;
        screen.setSummary(0, withData(7, 500));
        screen.open(nullptr);
        auto* probe = new BackdropProbe;
        screen.main->appendChild(probe);
        screen.doDraw();
        HCHECK(probe->seen == 1);
        HCHECK(Q2DPane::wideBackdropFlag == 0);
        sys->currentGraphics = nullptr;
    }));
}

TEST(FileSelectScreenDeath, MissingParticlesStopTheScreen) {
    EXPECT_DEATH(
        {
            QKRHeap* root = heaptest::makeRoot(16u << 20);
            sys = zbtest::standInSystem(1.0f / 30.0f);
            scr::TMainScreen screen;
            screen.setArchive(mountImage(zbtest::file_select_rarc(), root));
        },
        "eff2d_file_select.qpc");
}

// The system sounds' log grows on the C heap: a section's heap current at
// a growth may go, and the sounds after it (the card dialog's, in the
// story's file state) go on; the log keeps the latest sounds only.
TEST(SystemSounds, TheLogOutlivesTheHeapCurrentAtItsGrowth) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        ZSM::systemSeLog().clear();
        ZSM::systemSeLog().shrink_to_fit();
        QKRExpHeap* section = QKRExpHeap::create(1u << 20, QKRHeap::getCurrentHeap(), false);
        QKRHeap* before = section->becomeCurrentHeap();
        ZSM::playSystemSe(1);
        before->becomeCurrentHeap();
        section->destroy();
        for (std::uint32_t id = 2; id <= ZSM::kSystemSeLogLimit + 6; ++id) ZSM::playSystemSe(id);
        HCHECK(ZSM::systemSeLog().size() == ZSM::kSystemSeLogLimit);
        HCHECK(ZSM::systemSeLog().front() == 7 && ZSM::systemSeLog().back() == ZSM::kSystemSeLogLimit + 6);
    }));
}

TEST(FileSelectScreenDeath, AMissingArchiveStopsNamingIt) {
    EXPECT_DEATH(
        {
            QKRHeap* root = heaptest::makeRoot(4u << 20);
            scr::TMainScreen screen;
            screen.loadResource(root);
        },
        "file_select.szs");
}

} // namespace
