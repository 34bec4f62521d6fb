// The species manager's set-up from its files: the model archive, the
// parameter, stone-shell and collision files of the enemy parameter archive,
// and what missing, short or damaged files leave. Fixtures come from the
// format writers of tests/support; archives are mounted on the kernel heap in
// a child.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "Stream.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/enemy_stone_info_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/rarc_writer.h"

namespace {

using enemymgrtest::TestMgr;

constexpr int kUjiA = 12; // its data lies in its own folders

QKRArchive* mountImage(const std::vector<uint8_t>& image) {
    // The archive gets a copy of its own, so it does not depend on the caller's vector. The copy
    // is not freed here and stays readable for as long as the archive is mounted.
    void* copy = std::malloc(image.size());
    std::memcpy(copy, image.data(), image.size());
    return QKRArchive::mount(copy, uint32_t(image.size()), QKRHeap::getCurrentHeap(), 1);
}

std::vector<uint8_t> modelArchive() {
    zbtest::RarcWriter w("model");
    w.root().file("enemy.bmd", zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes);
    return w.build();
}

std::string speedOnlyParms() {
    // Only the speed is written. The other parameters have to come from their defaults, which lets
    // a test tell a value read from the file (55) from one left alone (life 100).
    zbtest::ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase").entry("fp06", 4, "55.000000", "speed").end();
    return p.str();
}

// Archives keep their names in lower case; look-ups ignore case.
std::vector<uint8_t> parmArchive(const std::string& stones) {
    zbtest::RarcWriter w("enemyparms");
    auto& folder = w.root().dir("ujia", "UJIA");
    folder.file("enemyparm.txt", speedOnlyParms());
    folder.file("enemystoneinfo.txt", stones);
    return w.build();
}

// The stop names the species' model archive to the player: a clean stop for
// a game file, not a crash.
TEST(EnemyMgrFiles, ASpeciesWithoutAModelFileStops) {
    // The same stop is provoked twice because each call looks for one text: first the manager's
    // own message, then the one naming the missing asset.
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(4u << 20);
            TestMgr<> mgr(2, kUjiA);
            mgr.alloc();
        },
        "EnemyMgrBase:Can not make mdlData\n"));
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(4u << 20);
            TestMgr<> mgr(2, kUjiA);
            mgr.alloc();
        },
        "assets/enemy/data/UjiA/model.szs is missing."));
}

TEST(EnemyMgrFiles, MissingFilesGiveDefaultsAnEmptyStoneTableAndNoCollisionTemplate) {
    const std::vector<uint8_t> model = modelArchive();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        // The model archive is the only one mounted, so the parameters, stone entries and
        // collision template all have to take their fallbacks.
        HCHECK(mountImage(model) != nullptr);
        TestMgr<> mgr(3, kUjiA);
        mgr.alloc();
        HCHECK(mgr.modelData != nullptr);
        HCHECK(mgr.animMgr == nullptr && mgr.collPartFactory == nullptr);
        HCHECK_EQ(int(mgr.stoneInfo.count), 0);
        auto* parms = static_cast<Game::EnemyParmsBase*>(mgr.parms);
        HCHECK(parms && parms->general.life.value == 100.0f && parms->general.moveSpeed.value == 80.0f);
        for (int i = 0; i < 3; ++i) {
            Game::EnemyBase& enemy = mgr.at(i);
            HCHECK_EQ(int(enemy.poolIndex), i);
            // The whole pool shares one parameter set and one manager, so changing a parameter
            // through one enemy changes it for all of them.
            HCHECK(enemy.manager == &mgr && enemy.parms == mgr.parms);
            HCHECK(enemy.model != nullptr && enemy.collTree != nullptr);
            HCHECK(mgr.at(i).calls == "m"); // the species' mouth hook ran once
        }
        // The model data is shared, but each enemy has a model instance of its own.
        HCHECK(mgr.at(0).model != mgr.at(1).model);
    }));
}

TEST(EnemyMgrFiles, TheParameterArchiveGivesTheSpeciesItsParametersAndStones) {
    const std::vector<uint8_t> model = modelArchive();
    const std::vector<uint8_t> whole = parmArchive(zbtest::enemyStoneInfoText(zbtest::twoStoneEntries()));
    // The count in this file says 3 while two entries follow it, so the reader meets the end of
    // the file early.
    const std::vector<uint8_t> shortCount = parmArchive(zbtest::enemyStoneInfoText(zbtest::twoStoneEntries(), 3));
    for (const std::vector<uint8_t>* parms : {&whole, &shortCount}) {
        auto r = heaptest::inChild([&] {
            heaptest::makeRoot(8u << 20);
            mountImage(model);
            // The parameter archive is found through this global, so it must be set before alloc.
            Game::enemyParmArchive = mountImage(*parms);
            TestMgr<> mgr(2, kUjiA);
            mgr.alloc();
            // Cleared before the checks, which therefore read what alloc stored in the manager.
            Game::enemyParmArchive = nullptr;
            auto* set = static_cast<Game::EnemyParmsBase*>(mgr.parms);
            HCHECK(set->general.moveSpeed.value == 55.0f && set->general.life.value == 100.0f);
            HCHECK_EQ(int(mgr.stoneInfo.count), 2);
            // Leaves before entries[1] is read when there are not two entries.
            if (mgr.stoneInfo.count != 2) return;
            const Game::EnemyStoneEntry& head = mgr.stoneInfo.entries[1];
            HCHECK(std::strcmp(head.jointName, "head") == 0 && head.value == 2);
            // The last column of the matrix holds the entry's translation, here (5, 20, -5).
            HCHECK(head.matrix.m[0][3] == 5.0f && head.matrix.m[1][3] == 20.0f && head.matrix.m[2][3] == -5.0f);
        });
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        const bool cut = parms == &shortCount;
        // The comparison works both ways: the short file must be reported and the whole one must
        // not.
        EXPECT_EQ(r.out.find("UjiA/enemyStoneInfo.txt: the file ends after 2 of 3 stone entries") != std::string::npos,
                  cut)
            << r.out;
    }
}

// The count is not trusted: only whole entries are kept, and a refused file
// says so once.
TEST(EnemyMgrFiles, AShortOrDamagedStoneFileKeepsItsWholeEntries) {
    const std::string whole = zbtest::enemyStoneInfoText(zbtest::twoStoneEntries());
    // kept is the number of whole entries and complete is the reader's answer. A count of 1 before
    // two entries is complete and the second is ignored; a count of 255 before two keeps 2 but is
    // incomplete; cutting off the last 11 characters spoils the second entry and keeps 1. An empty
    // file, a lone comment and an unreadable entry keep none.
    struct Case {
        std::string text;
        int kept;
        bool complete;
    } cases[] = {
        {whole, 2, true},
        {zbtest::enemyStoneInfoText(zbtest::twoStoneEntries(), 1), 1, true},
        {zbtest::enemyStoneInfoText(zbtest::twoStoneEntries(), 255), 2, false},
        {whole.substr(0, whole.size() - 11), 1, false}, // cut inside the second scale
        {"", 0, false},
        {"# nothing but a comment\r\n", 0, false},
        {"2 x y z", 0, false},
    };
    for (const Case& c : cases) {
        auto r = heaptest::inChild([&] {
            heaptest::makeRoot(1u << 20);
            // The stream is given a writable pointer, so it gets a copy of the constant case text.
            // The copy must outlive the stream.
            std::string text = c.text;
            RamStream stream(text.data(), int(text.size()));
            // Set before the first read, so the stream parses the bytes as text.
            stream.mode = STREAM_MODE_TEXT;
            Game::EnemyStoneInfo info;
            const bool complete = Game::readEnemyStoneInfo(stream, info, "test/enemyStoneInfo.txt");
            HCHECK_EQ(int(info.count), c.kept);
            HCHECK(complete == c.complete);
            if (info.count > 0) HCHECK(std::strcmp(info.entries[0].jointName, "body") == 0);
        });
        EXPECT_TRUE(r.exited_with(0)) << c.text << "\n" << r.out << r.err;
        // The file is named in the output exactly when the read was incomplete, so a good file
        // stays silent.
        EXPECT_EQ(r.out.find("test/enemyStoneInfo.txt") != std::string::npos, !c.complete) << r.out;
    }
}

TEST(EnemyMgrFiles, AStoneEntryTurnsItsRotationFromDegrees) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(1u << 20);
        std::string text = zbtest::enemyStoneInfoText(zbtest::twoStoneEntries());
        RamStream stream(text.data(), int(text.size()));
        stream.mode = STREAM_MODE_TEXT;
        Game::EnemyStoneInfo info;
        Game::readEnemyStoneInfo(stream, info, "test");
        Matrix34f expected;
        // 90 × (1/180) × 3.1415927 is π/2. The elements are compared for exact equality below, so
        // the order of the factors matters: another order could round differently in the last bit.
        expected.makeSRT(Vector3f(1.5f, 1.5f, 1.5f), Vector3f(0.0f, 90.0f * (1.0f / 180.0f) * 3.1415927f, 0.0f),
                         Vector3f(0, 10, 0));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) HCHECK(info.entries[0].matrix.m[row][col] == expected.m[row][col]);
    }));
}

} // namespace
