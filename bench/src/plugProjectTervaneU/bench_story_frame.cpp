// The story section's own frame in the main play state (its machine, the
// base section's frame over an empty world, the HUD record, the questions,
// pause menu, sunset and repay checks, the story timer) with the recording
// 2D manager, sound scene and cutscene player, against the state machine's
// exec alone on a state that does nothing.
//
// Each frame must be one of play: it sets the surface HUD's record and its
// story timer runs (neither happens in a frame the state stops early, or
// one the game holds paused or under a cutscene), else the benchmark fails.
#include <benchmark/benchmark.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/TimeMgr.h"
#include "Game/ZibSceneMgr.h"
#include "Game/PlayData/gameStages.h"
#include "DvdThread.h"
#include "System.h"
#include "Radar.h"
#include "Screen/Game2DMgr.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/include/hooks/game2d.h"
#include "tests/support/bench_ratios.h"

namespace {

// The story timer each frame starts from: low enough that a frame's step
// shows in a float, high enough that it never runs out.
constexpr float kTimerStart = 1000.0f;
// More than the frames a scene that cannot play takes to end.
constexpr int kOpeningFrames = 8;

struct Story {
    Story() {
        systest::startSystem(false);
        Game::PlayDataShape shape;
        for (int i = 0; i < 4; ++i) shape.courses.push_back({"Course", {}, 2, 0, 0});
        Game::playDataShape() = shape;
        Game::gameSystem = &system;
        system.startup();
        Screen::game2DMgr = &screens;
        ZSGame::ZibSceneMgr::resetForTest();
        section.mCurrentCourse = &course;
        // The fixed memory's set-up draws empty frames through the section's
        // graphics, which a section without a display has not: it is left
        // out, as the story's tests leave it out.
        Game::BaseGameSection::sFixSetup = [](Game::BaseGameSection*) {};
        section.onInit();
        // The file select lets its sound scene go as it ends; the load this
        // frame skips makes the stage's.
        section.mCurrentState->cleanup(&section);
        section.mCurrentState = nullptr;
        ZSGame::ZibSceneMgr::resetForTest();
        Game::SingleGame::GameArg arg(0);
        section.mFsm->transit(&section, Game::SingleGame::SGS_Game, &arg);
        // The day's opening scene, which the empty movie list lacks, ends on
        // the frames after its request: play begins once it has. The scene's
        // load job runs on the loader thread, so each frame first waits for
        // it, else a busy machine spends every frame here still loading.
        for (int frame = 0; frame < kOpeningFrames && movies.isPlaying(); ++frame) {
            if (sys && sys->dvdThread) sys->dvdThread->syncAll(false);
            section.doUpdate();
        }
        // A day in play: the clock held at noon, a timer that runs.
        system.mTimeMgr->mTime = 12.0f;
        section.enableTimer(kTimerStart, 2);
    }
    Game::SingleGameSection section;
    Game::GameSystem system{&section};
    Game::MoviePlayer movies;
    Screen::Game2DMgr screens;
    Game::CourseInfo course;
};

Story& story() {
    static Story* made = new Story;
    return *made;
}

void BM_StoryFrame(benchmark::State& state) {
    Story& s = story();
    const int recordsBefore = zbtest::fake::sysVTU::game2d().groundRecords;
    int64_t timedFrames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.section.doUpdate());
        s.system.mTimeMgr->mTime = 12.0f;
        timedFrames += s.section.mStoryTimer < kTimerStart ? 1 : 0;
        s.section.mStoryTimer = kTimerStart;
        benchmark::ClobberMemory();
    }
    const double frames = double(state.iterations());
    const double records = double(zbtest::fake::sysVTU::game2d().groundRecords - recordsBefore);
    if (!zbbench::require_work(state, "hud_records_a_frame", records / frames, 1.0)) return;
    zbbench::require_work(state, "timer_steps_a_frame", double(timedFrames) / frames, 1.0);
}

// The peer: the same machine's exec on a state that does nothing, in the
// encyclopedia's slot (the encyclopedia itself needs its world).
void BM_MachineExec(benchmark::State& state) {
    static Game::SingleGameSection* bare = [] {
        auto* section = new Game::SingleGameSection;
        section->mFsm = new Game::SingleGame::FSM;
        section->mFsm->init(section);
        auto* idle = new Game::SingleGame::StandInState(Game::SingleGame::SGS_Zukan);
        delete section->mFsm->mStates[Game::SingleGame::SGS_Zukan];
        section->mFsm->mStates[Game::SingleGame::SGS_Zukan] = idle;
        idle->mStateMachine = section->mFsm;
        section->mFsm->start(section, Game::SingleGame::SGS_Zukan, nullptr);
        return section;
    }();
    for (auto _ : state) {
        bare->mFsm->exec(bare);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_StoryFrame);
BENCHMARK(BM_MachineExec);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the story section's frame against the state machine's exec alone", "BM_StoryFrame", "BM_MachineExec",
                 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the story section's frame with recording fakes", "BM_StoryFrame", 0.5e-3},
            };
        });
}
