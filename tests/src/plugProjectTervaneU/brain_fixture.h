// Zibbis for the brain and interaction tests: born as the manager births
// them, with actions and states that write down what happens to them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "tests/support/anim_list_fixture.h"

namespace braintest {

using Log = std::vector<std::string>;

// An action that answers what the test sets and writes every call into a
// shared log as "<tag>:<call>".
struct Recorder : ZibbiAI::Action {
    Recorder(Game::Zibbi* parent, std::string tag_, Log& log_, int followUp_ = ZibbiAI::FOLLOWUP_Free)
        : Action(parent), tag(std::move(tag_)), log(log_), followUp(followUp_) {}

    void note(const char* what) { log.push_back(tag + ":" + what); }
    void init(ZibbiAI::ActionArg*) override { note("init"); }
    int exec() override {
        note("exec");
        return result;
    }
    void cleanup() override { note("cleanup"); }
    void startEmotion() override { note("startEmotion"); }
    void onFailure() override { note("onFailure"); }
    int getFollowUp() override { return followUp; }

    std::string tag;
    Log& log;
    int followUp;
    int result = ZibbiAI::ACTEXEC_Continue;
};

// Puts `action` into the brain's table at `id` in place of the Zibbi's own.
inline Recorder* install(Game::Zibbi& z, int id, Recorder* action) {
    delete z.mBrain->mActions[id];
    z.mBrain->mActions[id] = action;
    return action;
}

// A state that keeps a copy of the argument it was entered with.
template <typename Arg>
struct ArgState : Game::ZibbiState {
    explicit ArgState(Game::Zibbi::StateID id) : ZibbiState(id, "probe") {}
    void init(Game::Zibbi*, Game::StateArg* arg) override {
        ++entered;
        if (arg) last.emplace(*static_cast<Arg*>(arg));
    }
    int entered = 0;
    std::optional<Arg> last;
};

// Puts `state` into the Zibbi's machine under its id in place of the one
// there; the machine owns it from then on.
inline void replaceState(Game::Zibbi& z, Game::ZibbiState* state) {
    int index = z.mFsm->indexOf(state->mId);
    ASSERT_GE(index, 0);
    delete z.mFsm->mStates[index];
    z.mFsm->mStates[index] = state;
    state->mStateMachine = z.mFsm;
}

class ZibbiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
        // The movers' motions, 40 frames each, for the actions that start them.
        for (int i = 0; i < 63; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
    }
    void TearDown() override {
        Game::FakeZibbi::animMgr = nullptr;
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
    }

    // Born in WALK with the free action running, of that colour.
    static void birth(Game::Zibbi& z, int kind = Game::Zibbi::Blue) {
        zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
        z.init(nullptr);
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
    }
    static void enter(Game::Zibbi& z, Game::Zibbi::StateID state) { z.mFsm->transit(&z, state, nullptr); }

    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
};

} // namespace braintest
