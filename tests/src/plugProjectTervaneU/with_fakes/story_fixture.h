// A story section with its own game system, play data, cutscene player, 2D
// manager and sound scene (the recorders), in the main play state or on a
// recording state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/PlayData/gameStages.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "tests/src/plugProjectTervaneU/play_data_fixture.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/hooks/game2d.h"

namespace storytest {

// Records what the section hands its current state.
struct RecordingState : Game::SingleGame::State {
    explicit RecordingState(Game::SingleGame::StateID id) : State(id) {}
    void init(Game::SingleGameSection*, Game::StateArg* arg) override {
        ++inits;
        if (arg) lastCause = static_cast<Game::SingleGame::DayEndArg*>(arg)->cause;
    }
    void onEventTimer(Game::SingleGameSection*, uint32_t type) override { timers.push_back(type); }
    void onEnterCave(Game::SingleGameSection*, Game::ItemCave::Item*) override { ++caves; }
    void cleanup(Game::SingleGameSection*) override { ++cleanups; }
    std::vector<uint32_t> timers;
    int inits = 0;
    int cleanups = 0;
    int caves = 0;
    int lastCause = -1;
};

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        playtest::resetWorld();
        Game::PlayDataShape shape = playtest::smallShape();
        shape.courses.push_back({"Last", {}, 2, 0, 0});
        Game::playDataShape() = shape;
        Game::gameSystem = &system;
        system.startup();
        Screen::game2DMgr = &screens;
        facade = zbtest::fake::sysVTU::Game2D{};
        ZSGame::ZibSceneMgr::resetForTest();
        Game::SingleGame::pauseLog = &pauses;
        course.courseIndex = 0;
        section.mCurrentCourse = &course;
        // The fixed set-up is counted, not run: these tests build the
        // managers they use themselves.
        fixSetupBefore = Game::BaseGameSection::sFixSetup;
        fixSetups = 0;
        Game::BaseGameSection::sFixSetup = [](Game::BaseGameSection*) { ++fixSetups; };
        section.onInit();
        if (fileSelect() == FileSelect::StoodIn) standInForTheFileSelect();
    }
    void TearDown() override {
        Game::BaseGameSection::sFixSetup = fixSetupBefore;
        Game::SingleGame::pauseLog = nullptr;
        Screen::game2DMgr = nullptr;
        Game::gameSystem = nullptr;
        // The cases set the run's rules (Permadeath among them) on the fake.
        zbtest::fake::game::storyRun() = {};
        playtest::resetWorld();
    }
    inline static int fixSetups = 0;
    void (*fixSetupBefore)(Game::BaseGameSection*) = nullptr;
    // The section's machine with a recording state in the slot of that id.
    RecordingState& recordAt(Game::SingleGame::StateID id) { return install(new RecordingState(id)); }
    // The state in the slot of its id; the machine owns it.
    template <typename S>
    S& install(S* state) {
        delete section.mFsm->mStates[state->mId];
        section.mFsm->mStates[state->mId] = state;
        state->mStateMachine = section.mFsm;
        return *state;
    }
    // The cases start where the file select hands over, without it (its
    // own cases run on the loader thread and keep it): its end lets its
    // sound scene go, and the load these cases skip makes the stage's.
    enum class FileSelect { Real, StoodIn };
    virtual FileSelect fileSelect() const { return FileSelect::StoodIn; }
    void standInForTheFileSelect() {
        section.mCurrentState->cleanup(&section);
        ZSGame::ZibSceneMgr::resetForTest();
        section.mCurrentState = &recordAt(Game::SingleGame::SGS_File);
    }
    // Play from before the end of the scene it opens with: the list here
    // lacks every scene, and each would end on the player's next frames.
    void enterPlay(uint16_t type) {
        Game::SingleGame::GameArg arg(type);
        section.mFsm->transit(&section, Game::SingleGame::SGS_Game, &arg);
        movies.reset();
    }
    Game::SingleGame::GameState& play() {
        return *static_cast<Game::SingleGame::GameState*>(section.mFsm->getState(Game::SingleGame::SGS_Game));
    }
    int stateId() const { return section.mCurrentState ? section.mCurrentState->mId : -1; }
    bool paired(const char* reason) const {
        int soft = 0, menu = 0;
        for (const std::string& s : pauses) {
            if (s.find(std::string(" ") + reason) == std::string::npos) continue;
            (s.rfind("pause", 0) == 0 ? soft : menu)++;
        }
        return soft > 0 && soft == menu;
    }

    Game::SingleGameSection section;
    Game::GameSystem system{&section};
    Game::MoviePlayer movies;
    Screen::Game2DMgr screens;
    // What the section hands the 2D facade and reads back from it.
    zbtest::fake::sysVTU::Game2D& facade = zbtest::fake::sysVTU::game2d();
    Game::CourseInfo course;
    std::vector<std::string> pauses;
};

} // namespace storytest
