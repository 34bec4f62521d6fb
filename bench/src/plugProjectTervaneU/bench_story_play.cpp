// The story section's play update on the sample disc's first area, as the
// test boot reaches it (BRIMWATER_BOOT=0): the root menu makes the story
// section, which starts as the game starts it; the file select starts the
// test boot's new game, the load state loads the area from the sample disc's
// files, and main play begins. The day's scenes play to their end; then
// the captain's test births stand Zibbis around him until 20, 100 or 500
// stand in the area, they settle, and each iteration is one frame of the
// section's update, without drawing.
//
// The frames are frames of play: the area's course-in scene is left out of
// the installation, as the end-to-end runs leave it out, so that it ends at
// once (its window would hold the scene until A, which nothing here
// presses), and the Zibbi supply's scene after it plays to its end. Each
// size fails when its frames did no collision pass or no neighbour query: a
// held frame does neither, and its time is not play's. The switch
// --held_frames keeps the scene and stops the scenes from outside, as this
// benchmark once did, to see that check fail.
//
// The figures: at 100 Zibbis under 2 ms a frame (an eighth of a 60 Hz
// frame), and 500 Zibbis against 20 at most what the frame's work grows by,
// the pairs the collision pass hands on and the cell legs the queries look
// at, counted in the same run (the linear 25 is printed beside it, for
// scale).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "Game/CellPyramid.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/NaviFrame.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Sections/SingleGameStates.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Section.h"
#include "Sys/DrawBuffer.h"
#include "System.h"
#include "gameFlow.h"
#include "hooks/game.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/settings/file/settings_store.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_movie.h"

namespace {

using Game::SingleGame::SGS_Game;
using Game::SingleGame::SGS_Load;

// The load state shows its title five seconds of frames while the loader
// thread loads the area; the set-up gives that thread this long.
constexpr auto kMaxStartTime = std::chrono::seconds(120);
// Frames for the newly born to reach the captain's formation and stand (a
// token few in a sanitizer tree, where CTest only sees that play runs).
constexpr int kSettleFrames = zbbench::scaledWork(300);
// The game seeds its random numbers from the clock, and the load takes as
// many frames as the loader thread needs: play starts from this seed, so
// that every run plays the same frames.
constexpr uint32_t kPlaySeed = 20261230;
// The least work a frame of play does for each Zibbi on the field (play
// does several times this at every size timed).
constexpr double kLeastPairsPerZibbi = 1.0;
constexpr double kLeastLegsPerZibbi = 1.0;

// Frames of play, or the held frames the switch asks for: the course-in
// scene kept, and the day's scenes stopped from outside in the settling
// frames, which leaves the game paused (the world stands, and the frames do
// no collision pass and no query).
enum class Frames { Play, Held };
Frames frameKind = Frames::Play;

struct StoryPlay {
    zbtest::AssetsTree tree;
    RootMenuSection* rootMenu = nullptr;
    Game::SingleGameSection* section = nullptr;
    bool ready = false;
};

int stateOf(Game::SingleGameSection& section) { return section.currState() ? section.currState()->mId : -1; }

// The frame's draw empties the draw buffers the update entered the world
// into; without a draw the next update would enter the same packets again.
void emptyDrawBuffers(Game::SingleGameSection& section) {
    if (section.mOpaqueDrawBuffers) section.mOpaqueDrawBuffers->frameInitAll();
    if (section.mTranslucentDrawBuffers) section.mTranslucentDrawBuffers->frameInitAll();
}

// A frame of play without its draw. The game allocates from its own heaps
// (the benchmark's thread otherwise uses the C heap, so that the library's
// records never land in a stage's heap that play has filled).
bool updateFrame(Game::SingleGameSection& section) {
    PcGameHeapScope gameHeaps;
    const bool running = section.doUpdate();
    emptyDrawBuffers(section);
    return running;
}

// One frame of the game as the set-up runs it: the update alone, except
// that the load state's title is drawn once so that the load is queued.
void startFrame(Game::SingleGameSection& section) {
    updateFrame(section);
    if (stateOf(section) == SGS_Load) section.currState()->draw(&section, *section.graphics);
}

// The held frames' cutscene, stopped as soon as it plays.
void stopCutscene(Game::SingleGameSection& section) {
    if (frameKind != Frames::Held || !Game::moviePlays()) return;
    Game::MovieConfig config(Game::moviePlayer->mLastName);
    Game::moviePlayer->stop();
    section.onMovieDone(&config, 0, 0);
}

// The sample disc's files, without the course-in scene unless asked.
void installDisc(zbtest::AssetsTree& tree) {
    for (const zbtest::SampleDiscFile& f : zbtest::sample_disc_files()) {
        if (frameKind == Frames::Play && f.path == zbtest::sample_course_in::kDiscPath) continue;
        tree.write(f.path, f.bytes);
    }
}

// The story made by the root menu and run from its file select into main
// play, until the day's scenes have played.
bool startStory(StoryPlay& play) {
    PcGameHeapScope gameHeaps;
    systest::useFakeFrameClocks();
    installDisc(play.tree);
    // The memory cards the system opens live in the install folder, not
    // beside the program.
    setenv("SAPPHEL_SAVE_DIR", (play.tree.root() / "save").c_str(), 0);
    systest::startSystem(false);
    game_load_startup_lists();
    QKRExpHeap::create(0xFFFFFFFF, nullptr, true)->becomeCurrentHeap();
    play.rootMenu = new RootMenuSection(QKRHeap::getCurrentHeap());
    GameFlow::sectionFlag = GameFlow::SingleGame;
    QKRExpHeap* childHeap = QKRExpHeap::create(0xFFFFFFFF, play.rootMenu->heap, true);
    childHeap->becomeCurrentHeap();
    play.section = dynamic_cast<Game::SingleGameSection*>(play.rootMenu->createChildSection(childHeap));
    if (!play.section) return false;
    Game::SingleGameSection& section = *play.section;
    section.init();
    sys->deltaTime = System::getNominalFrameTime();
    const auto giveUp = std::chrono::steady_clock::now() + kMaxStartTime;
    while (stateOf(section) != SGS_Game && std::chrono::steady_clock::now() < giveUp) {
        startFrame(section);
        // The frames do not wait for a retrace: the loader thread gets its
        // time here.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (stateOf(section) != SGS_Game) {
        std::printf("the story did not reach main play (state %d)\n", stateOf(section));
        return false;
    }
    pc_srand(kPlaySeed);
    // The day's scenes (the course-in, the Zibbi supply after it) play to
    // their end in these frames, as they do in play: a scene stopped from
    // outside would leave the game paused.
    for (int frame = 0; frame < kSettleFrames; ++frame) {
        stopCutscene(section);
        updateFrame(section);
    }
    return Game::naviMgr && Game::naviMgr->getActiveNavi() && Game::zibbiMgr;
}

StoryPlay* story() {
    static StoryPlay* made = [] {
        auto* play = new StoryPlay;
        play->ready = startStory(*play);
        if (play->ready)
            std::printf("main play on the sample disc's first area, %d Zibbis on the field\n",
                        Game::zibbiMgr->fieldCount());
        return play;
    }();
    return made;
}

// The field brought to `count` Zibbis by the captain's own test births, then
// left to settle. False when the field already holds more, or the births
// stopped short.
bool standSquad(Game::SingleGameSection& section, int count) {
    Game::ZibbiMgr& zibbis = *Game::zibbiMgr;
    const int missing = count - zibbis.fieldCount();
    if (missing < 0) return false;
    if (missing == 0) return true;
    settings_store.zibbiLimit = std::max(settings_store.zibbiLimit, count);
    {
        PcGameHeapScope gameHeaps;
        Game::navi_frame::bornForCaptain(*Game::naviMgr->getActiveNavi(), missing);
    }
    for (int frame = 0; frame < kSettleFrames; ++frame) updateFrame(section);
    return zibbis.fieldCount() == count;
}

// How far the Zibbis stand from the captain, at most: the crowd's density
// sets how many share a collision cell.
double squadRadius() {
    const Vector3f captain = Game::naviMgr->getActiveNavi()->getPosition();
    const Game::ZibbiMgr& zibbis = *Game::zibbiMgr;
    float farthest = 0.0f;
    for (int i = 0; i < zibbis.capacity; ++i) {
        if (zibbis.freeFlags[i]) continue;
        Vector3f at = zibbis.objects[i].getPosition();
        farthest = std::max(farthest, std::hypot(at.x - captain.x, at.z - captain.z));
    }
    return double(farthest);
}

// The pyramid's work a frame, by squad size: what the design makes the pass
// and the queries do for the creatures where they stand.
struct FrameWork {
    double pairs = 0;
    double legs = 0;
};
std::map<int, FrameWork>& workBySize() {
    static std::map<int, FrameWork> made;
    return made;
}

// A frame of play of `count` Zibbis hands the collision pass at least a
// pair for every Zibbi (they stand in one another's cells) and its queries
// look at least at a cell leg for every Zibbi; a held frame does neither.
// A sanitizer tree's few settling frames leave the smaller squads where
// they were born, apart from the area's other creatures, and its one frame
// may do neither: there the frames of every size together must do some
// work, which held frames do not.
bool requirePlayWork(benchmark::State& state, const FrameWork& work, int count) {
    if (!zbbench::figuresTaken()) {
        state.counters["pairs"] = work.pairs;
        state.counters["legs"] = work.legs;
        return true;
    }
    const bool pairs = zbbench::require_work(state, "pairs", work.pairs, double(count) * kLeastPairsPerZibbi);
    const bool legs = zbbench::require_work(state, "legs", work.legs, double(count) * kLeastLegsPerZibbi);
    return pairs && legs;
}

void BM_StoryPlay(benchmark::State& state) {
    StoryPlay* play = story();
    if (!play->ready) {
        zbbench::fail_check(state, "the story did not start on the sample disc");
        return;
    }
    const int count = int(state.range(0));
    if (!standSquad(*play->section, count)) {
        zbbench::fail_check(state, "the field does not hold the squad asked for");
        return;
    }
    Game::SingleGameSection& section = *play->section;
    const Game::CellPyramidWork before = Game::cellPyramidWork();
    for (auto _ : state) {
        {
            PcGameHeapScope gameHeaps;
            benchmark::DoNotOptimize(section.doUpdate());
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        emptyDrawBuffers(section);
        state.ResumeTiming();
    }
    const Game::CellPyramidWork& after = Game::cellPyramidWork();
    const double frames = double(state.iterations());
    FrameWork work{double(after.pairs - before.pairs) / frames, double(after.queryLegs - before.queryLegs) / frames};
    state.counters["zibbis"] = double(Game::zibbiMgr->fieldCount());
    state.counters["radius"] = squadRadius();
    if (!requirePlayWork(state, work, count)) return;
    workBySize()[count] = work;
}

// In growing squads: each size's repetitions run before the next size's
// births (the field only grows). A sanitizer tree, which only sees that the
// benchmark runs, leaves out the 500: their births and settling alone take
// half a minute there.
void squadSizes(benchmark::internal::Benchmark* b) {
    b->Arg(20)->Arg(100);
#if !defined(ZB_SANITIZE)
    b->Arg(500);
#endif
}

BENCHMARK(BM_StoryPlay)->Apply(squadSizes)->Repetitions(zbbench::repetitions(9))->Unit(benchmark::kMicrosecond);

// How the work the design imposes grows from 20 to 500: the squad's births
// stand the 500 more densely than the 20, so every creature has more
// partners in its cell and more neighbours in its queries. Zero when either
// size did not run (or did too little work to be kept).
double workFloor() {
    const auto& work = workBySize();
    const auto small = work.find(20), large = work.find(500);
    if (small == work.end() || large == work.end()) return 0.0;
    const FrameWork& a = small->second;
    const FrameWork& b = large->second;
    return (b.pairs + b.legs) / (a.pairs + a.legs);
}

void printWorkFloor() {
    const auto& work = workBySize();
    const auto small = work.find(20), large = work.find(500);
    if (small == work.end() || large == work.end()) return;
    const FrameWork& a = small->second;
    const FrameWork& b = large->second;
    std::printf("the collision pass's pairs a frame: %.0f at 20, %.0f at 500, ratio %.2f (linear: 25)\n", a.pairs,
                b.pairs, b.pairs / a.pairs);
    std::printf("the legs the queries look at a frame: %.0f at 20, %.0f at 500, ratio %.2f (linear: 25)\n", a.legs,
                b.legs, b.legs / a.legs);
    std::printf("the two together: %.0f at 20, %.0f at 500, ratio %.2f: the floor the frame's ratio is held to\n",
                a.pairs + a.legs, b.pairs + b.legs, workFloor());
    std::fflush(stdout);
}

// In a sanitizer tree, whether the frames of all sizes together did any
// collision pass or query (where the figures are taken each size answers
// for its own).
bool sanitizerFramesWorked() {
    if (zbbench::figuresTaken()) return true;
    double total = 0;
    for (const auto& [count, work] : workBySize()) total += work.pairs + work.legs;
    if (total > 0) return true;
    std::printf("the frames of every size did no collision pass and no query\n");
    return false;
}

// The command line without the benchmark's own switch, which it reads.
std::vector<char*> readSwitches(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--held_frames") == 0)
            frameKind = Frames::Held;
        else
            args.push_back(argv[i]);
    }
    return args;
}

} // namespace

int main(int argc, char** argv) {
    // The test boot's area, read once at the first question.
    setenv("BRIMWATER_BOOT", "0", 1);
    // No test squad: the supply's scene and the area's own Zibbis stand
    // on the field besides, so the captain's births make every size timed.
    setenv("BRIMWATER_BOOT_SQUAD", "0", 1);
    pc_set_thread_uses_malloc(true);
    std::vector<char*> args = readSwitches(argc, argv);
    static char inOrder[] = "--benchmark_enable_random_interleaving=false";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), inOrder);
    const int result = zbbench::run_and_print_ratios(
        int(args.size()), args.data(),
        [] {
            printWorkFloor();
            return std::vector<zbbench::Ratio>{
                {"the play update at 500 Zibbis against 20 (linear: 25)", "BM_StoryPlay/500", "BM_StoryPlay/20", 0.0},
                {"the play update at 500 Zibbis against 20, held to the growth of its pairs and legs",
                 "BM_StoryPlay/500", "BM_StoryPlay/20", workFloor()},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the play update at 100 Zibbis", "BM_StoryPlay/100", 2.0e-3},
            };
        });
    // The game's threads and heaps stay as they are to the process's end, as
    // the game's own do.
    std::fflush(stdout);
    std::_Exit(result != 0 ? result : sanitizerFramesWorked() ? 0 : 1);
}
