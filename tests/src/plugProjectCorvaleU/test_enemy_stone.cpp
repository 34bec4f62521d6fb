// The stone shells: the staggered growth, cover, fit and the first-time
// cutscene, the shake and burst, the pool's limits, the kill that bursts at
// once, and the faults mended (a second start, a missing joint, a manager
// outliving its heap). The enemy's model comes from the model-file writer;
// the models' heap lives in a forked child.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/live_emitters.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/test_enemy.h"

namespace {

using Game::EnemyStone::Obj;
namespace Stone = Game::EnemyStone;

constexpr float kDt = 1.0f / 60.0f;

// A model whose root carries a head and a tail joint.
Q3DModelData* jointedModel() {
    zbtest::ModelFileContents s = gcutest::rootWithJoints(2);
    s.jointNames = {"root", "headjnt", "tailjnt"};
    return gcutest::loadModelData(s);
}

// `count` pieces alternating large and small on the head and tail joints.
struct Placements {
    explicit Placements(int count, const char* joint = nullptr) : entries(size_t(count)) {
        for (int i = 0; i < count; ++i) {
            entries[size_t(i)].jointName = joint ? joint : (i % 2 ? "tailjnt" : "headjnt");
            entries[size_t(i)].value = i % 2;
        }
        info.count = uint8_t(count);
        info.entries = entries.data();
    }
    std::vector<Game::EnemyStoneEntry> entries;
    Game::EnemyStoneInfo info;
};

struct StoneEnemy : zbtest::TestEnemy {
    explicit StoneEnemy(Q3DModelData* data) : TestEnemy(20) {
        model = new SysShape::Model(data, 0, 1);
        model->q3dModel->calc();
        soundObj = &sound;
    }
    ~StoneEnemy() override { soundObj = nullptr; }
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

// One child's world: the kernel heap, the stone manager with its pool (no
// models: the archive is not there), the frame time and a jointed enemy
// whose model the heap takes back.
struct Heap {
    Heap() {
        heaptest::makeRoot(16u << 20)->becomeCurrentHeap();
        sys = zbtest::standInSystem(kDt);
    }
    zbtest::effects::TestWorldEffects effects;
};
struct StoneWorld : Heap {
    StoneWorld() : enemy(jointedModel()) {
        mgr.loadResource();
        Stone::stoneMgr = &mgr;
    }
    ~StoneWorld() { enemy.model = nullptr; }
    Stone::Mgr mgr;
    StoneEnemy enemy;
};

void runUntil(Obj& shell, uint8_t flag, int limit = 2000) {
    for (int i = 0; i < limit && !(shell.flags & flag); ++i) shell.update();
}

std::vector<float> pieceTimers(Obj& shell) {
    std::vector<float> timers;
    shell.forEachPiece([&](Stone::DrawInfo& p) { timers.push_back(p.timer); });
    return timers;
}

} // namespace

// Pieces start 1/n s apart, large ones first; the last one shows its grow
// effect (n-1)/n s after the first; covered once all are full, fitted 1/30 s
// later; the grow sound plays every frame until covered.
TEST(EnemyStone, PiecesGrowOneAfterAnotherThenCoverAndFit) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        StoneWorld world;
        StoneEnemy& enemy = world.enemy;
        Placements four(4);
        Obj shell(&enemy, &four.info);
        HCHECK(shell.start());
        HCHECK_EQ(int(shell.flags), 0x21);
        HCHECK_EQ(world.mgr.freeCount(), 252);
        const std::vector<float> timers = pieceTimers(shell);
        HCHECK(timers.size() == 4 && timers[0] == 0.0f && timers[1] == -0.25f && timers[2] == -0.5f &&
               timers[3] == -0.75f);
        HCHECK(shell.largePieces.getChildCount() == 2 && shell.smallPieces.getChildCount() == 2);

        int frames = 0;
        using zbtest::effects::liveWithId;
        while (liveWithId(428) + liveWithId(430) < 4 && frames < 200) {
            shell.update();
            ++frames;
        }
        // 0.75 s at 60 frames a second: the frame in which the last timer
        // passes 0 is the 46th.
        HCHECK_EQ(frames, 46);
        HCHECK_EQ(liveWithId(428), 2);
        HCHECK_EQ(liveWithId(430), 2);
        runUntil(shell, Obj::kCovered);
        const int growSounds = enemy.sound.soundStarts;
        HCHECK(shell.allInState(Stone::kFit));
        runUntil(shell, Obj::kFitted);
        HCHECK(shell.allInState(Stone::kSettled));
        HCHECK_EQ(enemy.sound.soundStarts, growSounds);
        HCHECK_EQ(int(enemy.sound.lastSound), 20656);
    }));
}

// The first petrification in story play starts "g1B_black_doping" once.
TEST(EnemyStone, TheFirstFitInStoryPlayStartsItsCutsceneOnce) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        StoneWorld world;
        Game::GameSystem system(nullptr);
        system.mFlags |= 0x20;
        Game::gameSystem = &system;
        Game::MoviePlayer player;
        Game::moviePlayer = &player;
        StoneEnemy& enemy = world.enemy;
        Placements two(2);
        for (int round = 0; round < 2; ++round) {
            Obj shell(&enemy, &two.info);
            HCHECK(shell.start());
            runUntil(shell, Obj::kFitted);
            shell.breakNow();
        }
        HCHECK_EQ(player.mRequests, 1);
        HCHECK(std::string(player.mLastName) == "g1B_black_doping");
        HCHECK(Game::playData().isDemoFlag(11));
        Game::moviePlayer = nullptr;
        Game::gameSystem = nullptr;
    }));
}

// After the shake every piece trembles, then all burst together: the burst
// sound, the pieces back in the pool, the shell broken.
TEST(EnemyStone, AShakenShellTremblesThenBurstsAndReturnsItsPieces) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        StoneWorld world;
        StoneEnemy& enemy = world.enemy;
        Placements three(3);
        Obj shell(&enemy, &three.info);
        HCHECK(shell.start());
        runUntil(shell, Obj::kFitted);
        shell.startShake();
        shell.startShake(); // a second call changes nothing
        HCHECK(shell.allInState(Stone::kShake));
        std::vector<float> timers = pieceTimers(shell);
        HCHECK(timers.size() == 3 && timers[1] < 0.0f);
        int frames = 0;
        while (!(shell.flags & Obj::kBroken) && frames < 2000) {
            shell.update();
            ++frames;
        }
        // 7 s of phases for the first piece, 2/3 s later for the last.
        HCHECK(frames > 60 * 7 && frames < 60 * 8 + 10);
        HCHECK_EQ(int(enemy.sound.lastSound), 22707);
        HCHECK_EQ(zbtest::effects::liveWithId(427) + zbtest::effects::liveWithId(429), 3);
        HCHECK_EQ(world.mgr.freeCount(), 256);
        HCHECK_EQ(world.mgr.usedCount(), 0);
        HCHECK(!(shell.flags & Obj::kHoldsPieces));
    }));
}

// With 250 of the 256 records lent, a ten-piece shell is refused and nothing
// changes; a kill while petrified bursts every piece at once.
TEST(EnemyStone, AFullPoolRefusesAShellAndAKillBurstsAtOnce) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        StoneWorld world;
        StoneEnemy& enemy = world.enemy;
        Placements big(250);
        Placements ten(10);
        Obj holder(&enemy, &big.info);
        HCHECK(holder.start());
        Obj refused(&enemy, &ten.info);
        HCHECK(!refused.start());
        HCHECK_EQ(int(refused.flags), 0);
        HCHECK_EQ(world.mgr.freeCount(), 6);
        holder.breakNow();
        HCHECK(holder.allInState(Stone::kDead) || holder.pieceCount() == 0);
        HCHECK_EQ(zbtest::effects::liveWithId(427) + zbtest::effects::liveWithId(429), 250);
        HCHECK_EQ(int(enemy.sound.lastSound), 22707);
        HCHECK_EQ(world.mgr.freeCount(), 256);
        HCHECK(refused.start());
    }));
}

// A second start on a shell that holds its pieces is refused with one line
// and links nothing twice; a piece on a joint the model lacks is skipped.
TEST(EnemyStone, ASecondStartIsRefusedAndAMissingJointSkipsItsPiece) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        StoneWorld world;
        StoneEnemy& enemy = world.enemy;
        Placements two(2);
        Obj shell(&enemy, &two.info);
        HCHECK(shell.start());
        HCHECK(!shell.start());
        HCHECK_EQ(world.mgr.freeCount(), 254);
        HCHECK_EQ(world.mgr.usedCount(), 1);
        shell.breakNow();
        HCHECK_EQ(world.mgr.freeCount(), 256);

        Placements lost(3, "nojnt");
        lost.entries[1].jointName = "headjnt";
        Obj partial(&enemy, &lost.info);
        HCHECK(partial.start());
        HCHECK_EQ(partial.pieceCount(), 1);
        HCHECK_EQ(world.mgr.freeCount(), 255);
    }));
}

// A reset forgets both lists with the heap; the next load starts from a
// whole, empty pool, so no record of the old heap is handed out.
TEST(EnemyStone, AResetManagerStartsFromEmptyLists) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        StoneWorld world;
        StoneEnemy& enemy = world.enemy;
        Placements two(2);
        Obj shell(&enemy, &two.info);
        HCHECK(shell.start());
        Stone::DrawInfo* oldRecords = world.mgr.records;
        world.mgr.reset();
        HCHECK_EQ(world.mgr.freeCount(), 0);
        HCHECK_EQ(world.mgr.usedCount(), 0);
        HCHECK(world.mgr.largeModel == nullptr && world.mgr.smallModel == nullptr);
        world.mgr.loadResource();
        HCHECK_EQ(world.mgr.freeCount(), 256);
        bool fresh = true;
        for (CNode* n = world.mgr.freeList.child; n; n = n->next)
            fresh = fresh && !(n >= oldRecords && n < oldRecords + Stone::Mgr::kPoolSize);
        HCHECK(fresh);
    }));
}

// The piece's matrix is joint × its own; the grow motion scales it by
// sin(t/d × pi/2); the draw counts only shells of enemies in view.
TEST(EnemyStone, ThePieceMatrixCarriesTheGrowMotionAndOnlySeenShellsDraw) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        StoneWorld world;
        StoneEnemy& enemy = world.enemy;
        Placements one(1);
        one.entries[0].matrix.makeT(Vector3f(0.0f, 3.0f, 0.0f));
        Obj shell(&enemy, &one.info);
        HCHECK(shell.start());
        auto* piece = static_cast<Stone::DrawInfo*>(shell.largePieces.child);
        piece->timer = 0.05f;
        Matrix34f m;
        HCHECK(piece->getMatrix(m, true));
        const float s = 0.70710677f;
        HCHECK(std::fabs(m[0][0] - s) < 1e-4f && std::fabs(m[1][1] - s) < 1e-4f);
        Vector3f at;
        float pieceScale = 0.0f;
        HCHECK(piece->getPositionAndScale(at, pieceScale));
        HCHECK(std::fabs(pieceScale - 1.0f) < 1e-4f);
        world.mgr.draw(nullptr);
        HCHECK_EQ(world.mgr.drawnPieces, 0);
        enemy.lodFlags = Game::Creature::kLODVisible;
        world.mgr.draw(nullptr);
        HCHECK_EQ(world.mgr.drawnPieces, 1);
    }));
}
