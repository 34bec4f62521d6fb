// The item machines: the order of init and cleanup when a state's init
// transits, a start over a current state, the events an FSM item hands its
// state, the machine a CFSMItem makes once entered, and the work rhythm of
// work items.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/BaseItem.h"
#include "Game/GameSystem.h"
#include "SysShape/AnimMgr.h"
#include "ZSM/ObjMgr.h"

namespace {

using Log = std::vector<std::string>;

struct Toy;
struct ToyFSM;

enum ToyStateID : int { kToyNone = -1, kToy0, kToy1, kToy2, kToyStates };

struct ToyState : Game::ItemState<Toy, ToyStateID> {
    explicit ToyState(ToyStateID id) : ItemState(id) {}
    void init(Toy* toy, Game::StateArg* arg) override;
    void exec(Toy* toy) override;
    void cleanup(Toy* toy) override;
    void onBounce(Toy* toy, Sys::Triangle*) override;
    void onKeyEvent(Toy* toy, const SysShape::KeyEvent& event) override;

    ToyStateID transitOnInit = kToyNone;
};

struct ToyFSM : Game::ItemFSM<Toy, ToyStateID> {
    static constexpr int kStates = kToyStates;
    void init(Toy*) override {
        create(kStates);
        for (ToyState*& s : states) {
            s = new ToyState(Game::stateIdAt<ToyStateID>(int(&s - states)));
            registerState(s);
        }
    }
    ~ToyFSM() override {
        for (ToyState* s : states) delete s;
    }
    ToyState* states[kStates] = {};
};

struct Toy : Game::FSMItem<Toy, ToyFSM, ToyState> {
    Toy() : FSMItem(Game::Creature::kTypeBarrel) { mFsm->init(this); }
    Log log;
};

void ToyState::init(Toy* toy, Game::StateArg*) {
    toy->log.push_back("init " + std::to_string(mId) + " previous " + std::to_string(toy->mFsm->mPreviousID));
    if (transitOnInit != kToyNone) transit(toy, transitOnInit, nullptr);
}
void ToyState::exec(Toy* toy) { toy->log.push_back("exec " + std::to_string(mId)); }
void ToyState::cleanup(Toy* toy) { toy->log.push_back("cleanup " + std::to_string(mId)); }
void ToyState::onBounce(Toy* toy, Sys::Triangle*) { toy->log.push_back("bounce " + std::to_string(mId)); }
void ToyState::onKeyEvent(Toy* toy, const SysShape::KeyEvent& event) {
    toy->log.push_back("key " + std::to_string(event.type));
}

class ItemFSM : public ::testing::Test {
protected:
    void SetUp() override { ZSM::objMgr = &sounds; }
    void TearDown() override { ZSM::objMgr = nullptr; }
    ZSM::ObjMgr sounds;
};

TEST_F(ItemFSM, AStateWhoseInitTransitsIsCleanedUpInsideItsOwnInit) {
    Toy toy;
    EXPECT_EQ(toy.mFsm->mPreviousID, -1);
    toy.mFsm->states[0]->transitOnInit = kToy1;
    toy.mFsm->start(&toy, kToy0, nullptr);
    EXPECT_EQ(toy.log, (Log{"init 0 previous -1", "cleanup 0", "init 1 previous 0"}));
    EXPECT_EQ(toy.getStateID(), 1);
}

TEST_F(ItemFSM, StartOverACurrentStateRunsNoCleanup) {
    Toy toy;
    toy.mFsm->start(&toy, kToy2, nullptr);
    toy.log.clear();
    toy.mFsm->start(&toy, kToy1, nullptr);
    EXPECT_EQ(toy.log, (Log{"init 1 previous -1"}));
}

// The machine's exec, the bounce and the key event reach the current state;
// without one they do nothing.
TEST_F(ItemFSM, EventsReachTheCurrentStateOnly) {
    Toy toy;
    SysShape::KeyEvent key;
    key.type = 7;
    toy.doAI();
    toy.bounceCallback(nullptr);
    static_cast<SysShape::MotionListener&>(toy).onKeyEvent(key);
    EXPECT_TRUE(toy.log.empty());
    toy.mFsm->start(&toy, kToy2, nullptr);
    toy.log.clear();
    toy.doAI();
    toy.bounceCallback(nullptr);
    static_cast<SysShape::MotionListener&>(toy).onKeyEvent(key);
    EXPECT_EQ(toy.log, (Log{"exec 2", "bounce 2", "key 7"}));
}

TEST(ItemFSMDeathTest, OutOfRangeAndUnregisteredIdsStopTheGame) {
    ZSM::ObjMgr sounds;
    ZSM::objMgr = &sounds;
    struct Sparse : Game::ItemFSM<Toy, ToyStateID> {
        void init(Toy*) override {
            create(3);
            registerState(&only);
        }
        ToyState only{kToy0};
    } sparse;
    Toy toy;
    sparse.init(&toy);
    for (int id : {-1, 3, 1 << 20, 1})
        EXPECT_DEATH(sparse.transit(&toy, Game::stateIdAt<ToyStateID>(id), nullptr), "Z2Assert") << id;
    ZSM::objMgr = nullptr;
}

// A CFSMItem makes its machine once entered, then its sound object.
struct Drop;
enum DropStateID : int { kDropWait };
struct DropFSM : Game::CItemFSM {
    void init(Game::CFSMItem*) override {
        create(1);
        registerState(&wait);
    }
    Game::CItemState wait{kDropWait};
};
struct Drop : Game::CFSMItem {
    Drop() : CFSMItem(Game::Creature::kTypeHoney) {}
    Game::CItemFSM* createFSM() override { return new DropFSM; }
};

TEST_F(ItemFSM, ACFSMItemMakesItsMachineAndSoundWhenEntered) {
    Drop drop;
    EXPECT_EQ(drop.mFsm, nullptr);
    EXPECT_EQ(drop.getStateID(), -1);
    drop.postConstruct();
    ASSERT_NE(drop.mFsm, nullptr);
    EXPECT_EQ(drop.mFsm->mLimit, 1);
    ASSERT_NE(drop.mSoundCreature, nullptr);
    EXPECT_FALSE(sounds.contains(drop.mSoundCreature)) << "listed only once it sounds";
    EXPECT_EQ(drop.mSoundCreature->kind, 2);
    drop.mFsm->start(&drop, Game::cItemStateID(kDropWait), nullptr);
    EXPECT_EQ(drop.getStateID(), 0);
}

// The work rhythm: the first hit starts, hits go on quietly, a pause of more
// than 30 frames is told once, the next hit resumes; finished work pauses
// no more.
TEST(WorkDelayRecord, StartPauseResumeFinish) {
    Game::GameSystem system(nullptr);
    Game::gameSystem = &system;
    Game::WorkDelayRecord record;
    struct Step {
        int frame;
        bool hit;
        int answer;
    } const steps[] = {
        {5, true, Game::WorkDelayRecord::kWorkStart},   {6, true, Game::WorkDelayRecord::kNothing},
        {36, false, Game::WorkDelayRecord::kNothing},   // 30 frames since: not more
        {37, false, Game::WorkDelayRecord::kWorkPause}, // 31 frames
        {38, false, Game::WorkDelayRecord::kNothing},   // told once
        {40, true, Game::WorkDelayRecord::kWorkResume}, {41, true, Game::WorkDelayRecord::kNothing},
    };
    EXPECT_EQ(record.update(), 0); // nothing started
    for (const Step& s : steps) {
        system.mFrameCounter = s.frame;
        EXPECT_EQ(s.hit ? record.hit() : record.update(), s.answer) << s.frame;
    }
    record.finish();
    system.mFrameCounter = 200;
    EXPECT_EQ(record.update(), 0);
    // Across the counter's wrap the frames still count.
    record.reset();
    system.mFrameCounter = Game::GameSystem::kFrameWrap - 10;
    EXPECT_EQ(record.hit(), Game::WorkDelayRecord::kWorkStart);
    system.mFrameCounter = 25;
    EXPECT_EQ(record.update(), Game::WorkDelayRecord::kWorkPause);
    Game::gameSystem = nullptr;
}

} // namespace
