// The cutscene player over a movie list and a disc: its answers, the queue
// behind a playing movie, a movie the list or the disc lacks or cannot
// read, skip arming, the day's
// results that never skip, ticks against display frames, the heap given
// back at its size, the game camera given back as it was bound, a skip
// held while the cutscene pellet goes in, the skipped rest of a script
// still reaching its creature, the script's particles and sounds played and
// ended with the movie, and the hide-texts setting's self-advancing texts.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Camera.h"
#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemGate.h"
#include "Game/Movie/MovieList.h"
#include "Game/Movie/MovieObjects.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Movie/MovieSoundCreator.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "LoadResource.h"
#include "ParticleMgr.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "SysShape/AnimMgr.h"
#include "System.h"
#include "Z2QME/messageSequence.h"
#include "ZSM/ObjMgr.h"
#include "pc_port/modes/rules.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/cutscene_fakes.h"
#include "tests/support/qpc_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stb_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

using Game::MovieConfig;
using Game::MoviePlayer;

// Counts the calls of a movie callback and keeps the movie it was handed.
struct MoviePlayerTestEnd final : IDelegate3<MovieConfig*, uint32_t, uint32_t> {
    virtual ~MoviePlayerTestEnd() = default;
    void invoke(MovieConfig* movie, uint32_t, uint32_t value) override {
        ++calls;
        last = movie;
        lastValue = value;
    }
    int calls = 0;
    MovieConfig* last = nullptr;
    uint32_t lastValue = 0;
};

struct MoviePlayerTestStart final : IDelegate {
    virtual ~MoviePlayerTestStart() = default;
    void invoke() override { ++calls; }
    int calls = 0;
};

// A list of the given folders, every one without a fade-out unless asked.
void movieList(const std::vector<const char*>& folders, uint16_t fadeFlags = MovieConfig::kFadeInSlow) {
    Game::movieList = new Game::MovieList(Game::MovieList::Empty{});
    for (const char* folder : folders) {
        auto* movie = new MovieConfig(folder);
        movie->fadeFlags = fadeFlags;
        Game::movieList->head.add(movie);
    }
}

// A script that runs `frames` frames and ends.
std::vector<uint8_t> scriptArchive(uint32_t frames) {
    using namespace zbtest;
    RarcWriter w("demo");
    w.root().file("demo.stb", StbWriter().control(StbSequence().wait(frames).end()).build());
    return yaz0_compress(w.build());
}

void writeMovie(zbtest::AssetsTree& tree, const std::string& folder, uint32_t frames) {
    tree.write("user/Dorrit/movie/" + folder + "/demo.szs", scriptArchive(frames));
}

// A script that holds for a message at `at` (as a text's window does) and
// then runs `after` frames more.
void writeHeldMovie(zbtest::AssetsTree& tree, const std::string& folder, uint32_t at, uint32_t after) {
    using namespace zbtest;
    RarcWriter w("demo");
    w.root().file("demo.stb", StbWriter().control(StbSequence().wait(at).suspend(1).wait(after).end()).build());
    tree.write("user/Dorrit/movie/" + folder + "/demo.szs", yaz0_compress(w.build()));
}

void hold(Controller& pad, uint32_t held, uint32_t pressed = 0) {
    auto& state = const_cast<QUTGamePad::ButtonState&>(pad.getButtonState());
    state.held = held;
    state.pressed = pressed;
}

// Display frames until the player is idle again, at most `limit`; the
// game camera, when given, takes its frame's update after the player's, as
// in the game.
int runToIdle(MoviePlayer& player, Controller* pad, int limit = 2000, Camera* camera = nullptr) {
    int frames = 0;
    while (player.mState != MoviePlayer::kStateIdle && frames < limit) {
        player.update(pad, nullptr);
        if (camera) camera->update();
        ++frames;
    }
    return frames;
}

// The child's heap, the loader and a list of the folders, on game ticks.
void playerWorld(const std::vector<const char*>& folders) {
    heaptest::makeRoot(24u << 20);
    LoadResource::Mgr::create();
    movieList(folders);
    frame_timing::setForTest(1.0f, true);
}

// A player started on the red Onion's scene, with its end counted and a
// pad of its own.
struct RedOnionScene {
    RedOnionScene() {
        Game::MoviePlayArg arg("x03_find_red_onyon", Vector3f(), 0.0f);
        arg.endCallback = &ends;
        HCHECK_EQ(player.play(arg), MoviePlayer::kStarted);
    }
    MoviePlayer player;
    MoviePlayerTestEnd ends;
    Controller pad{0};
};

// B pressed for one display frame.
void pressB(MoviePlayer& player, Controller& pad) {
    hold(pad, 0x200, 0x200);
    player.update(&pad, nullptr);
}

class MoviePlayerTest : public zbtest::AssetsTreeTest {
protected:
    // The body in a child process over `playerWorld` with the folders.
    void inPlayerWorld(std::initializer_list<const char*> folders, const std::function<void()>& body) {
        const std::vector<const char*> list(folders);
        auto r = heaptest::inChild([&] {
            playerWorld(list);
            body();
        });
        EXPECT_CHILD_OK(r);
    }
};

TEST_F(MoviePlayerTest, AnswersNotInListStartedAndQueuedAndAQueuedMovieSkipsTheFadeOut) {
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(24u << 20);
        movieList({"s00_coursein", "x03_find_red_onyon"}, MovieConfig::kFadeOutBeforeLoad | MovieConfig::kFadeInSlow);
        frame_timing::setForTest(1.0f, true);
        MoviePlayer player;
        MoviePlayerTestEnd ends;
        Game::MoviePlayArg arg("s00", Vector3f(), 0.0f);
        arg.endCallback = &ends;
        // Not in the list: the answer says so, and the scene still ends.
        MoviePlayerTestEnd unlistedEnds;
        Game::MoviePlayArg unlisted("s99_nothing", Vector3f(), 0.0f);
        unlisted.endCallback = &unlistedEnds;
        HCHECK_EQ(player.play(unlisted), MoviePlayer::kNotInList);
        runToIdle(player, nullptr);
        HCHECK_EQ(unlistedEnds.calls, 1);
        HCHECK_EQ(player.play(arg), MoviePlayer::kStarted); // a prefix plays the first it begins
        HCHECK_EQ(player.mState, MoviePlayer::kStateFadeOut);
        Game::MoviePlayArg second("x03_find_red_onyon", Vector3f(), 0.0f);
        second.endCallback = &ends;
        HCHECK_EQ(player.play(second), MoviePlayer::kQueued);
        HCHECK_EQ(player.mQueued, 1);
        // No disc holds either movie: each starts and ends at once, the
        // queued one straight into loading.
        int seenLoadingAfterFirst = -1;
        for (int frame = 0; frame < 2000 && ends.calls < 2; ++frame) {
            player.update(nullptr, nullptr);
            if (ends.calls == 1 && seenLoadingAfterFirst < 0) seenLoadingAfterFirst = player.mState;
        }
        HCHECK_EQ(ends.calls, 2);
        HCHECK_EQ(seenLoadingAfterFirst, MoviePlayer::kStateLoading);
        HCHECK(std::string(ends.last->folder) == "x03_find_red_onyon");
        runToIdle(player, nullptr);
        HCHECK_EQ(player.mState, MoviePlayer::kStateIdle);
        HCHECK(!player.isPlaying());
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(MoviePlayerTest, AMovieTheDiscLacksStartsAndEndsAtOnce) {
    inPlayerWorld({"s00_coursein"}, [] {
        MoviePlayer player;
        MoviePlayerTestEnd ends;
        MoviePlayerTestStart starts;
        Game::MoviePlayArg arg("s00_coursein", Vector3f(), 0.0f);
        arg.endCallback = &ends;
        arg.startCallback = &starts;
        arg.callbackValue = 7;
        HCHECK_EQ(player.play(arg), MoviePlayer::kStarted);
        player.update(nullptr, nullptr); // loaded and begun
        // Outside co-op's two captains the views are the section's alone
        // (the co-op cases: MovieCoop).
        HCHECK(!rules_coop_cutscene());
        player.update(nullptr, nullptr); // ended
        HCHECK(!rules_coop_cutscene());
        HCHECK_EQ(starts.calls, 1);
        HCHECK_EQ(ends.calls, 1);
        HCHECK_EQ(ends.lastValue, 7u);
        HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
    });
}

// Whatever the game put into cutscene mode for a movie (the first squad's
// scene takes every living Zibbi) plays on once the movie ends, whether it
// ran to its end or was stopped, though its script names no actor.
TEST_F(MoviePlayerTest, TheMoviesEndGivesEveryZibbiBackToPlay) {
    writeMovie(tree, "x02_watch_red_zibbet", 3);
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "played to its end");
        inPlayerWorld({"x02_watch_red_zibbet"}, [stopped] {
            Game::ZibbiMgr pool(2);
            Game::zibbiMgr = &pool;
            Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
            Game::Zibbi* held = pool.birth(nullptr);
            HCHECK(held != nullptr);
            held->startMovie(false);
            MoviePlayer player;
            HCHECK_EQ(player.play(Game::MoviePlayArg("x02_watch_red_zibbet", Vector3f(), 0.0f)), MoviePlayer::kStarted);
            for (int i = 0; i < 3; ++i) player.update(nullptr, nullptr);
            HCHECK(held->isMovieActor());
            if (stopped) player.stop();
            runToIdle(player, nullptr);
            HCHECK(!held->isMovieActor());
            Game::zibbiMgr = nullptr;
        });
    }
}

// A section that counts the fade-ins it is asked for.
struct FadeCountingSection final : Game::BaseGameSection {
    void startFadein(float seconds) override {
        ++fadeIns;
        Game::BaseGameSection::startFadein(seconds);
    }
    int fadeIns = 0;
};

// An archive that holds `file` and no script.
std::vector<uint8_t> archiveWithout(const char* file) {
    zbtest::RarcWriter w("demo");
    w.root().file(file, std::vector<uint8_t>(16, 0));
    return zbtest::yaz0_compress(w.build());
}

// A script for a target of another version, which the parser refuses.
std::vector<uint8_t> unreadableScript() {
    using namespace zbtest;
    RarcWriter w("demo");
    w.root().file("demo.stb", StbWriter().targetVersion(9).control(StbSequence().wait(5).end()).build());
    return yaz0_compress(w.build());
}

// A scene that cannot play, for whatever reason, never leaves its caller
// waiting: it ends at once with its end callback (handed a record of its
// own name), the screen fades in, the heap is whole again and a line names
// the scene and the reason.
TEST_F(MoviePlayerTest, ScenesThatCannotPlayEndAtOnceWithTheirEndAndAFadeIn) {
    struct Case {
        const char* name;
        std::vector<uint8_t> archive; // none: the disc lacks it
        int answer;
        const char* line;
    };
    const Case cases[] = {
        {"x01_gamestart",
         {},
         MoviePlayer::kNotInList,
         "x01_gamestart: not in the movie list, the cutscene ends at once"},
        {"s00_coursein", {}, MoviePlayer::kStarted, "s00_coursein: no /user/Dorrit/movie/s00_coursein/demo.szs"},
        {"x20_no_script", archiveWithout("efx.jpc"), MoviePlayer::kStarted,
         "x20_no_script: no demo.stb in /user/Dorrit/movie/x20_no_script/demo.szs, the cutscene ends at once"},
        {"x21_unreadable", unreadableScript(), MoviePlayer::kStarted,
         "x21_unreadable: the demo.stb of /user/Dorrit/movie/x21_unreadable/demo.szs does not parse, the cutscene "
         "ends at once"},
    };
    for (const Case& c : cases) {
        if (!c.archive.empty()) tree.write(std::string("user/Dorrit/movie/") + c.name + "/demo.szs", c.archive);
        auto r = heaptest::inChild([&c] {
            playerWorld({"s00_coursein", "x20_no_script", "x21_unreadable"});
            FadeCountingSection section;
            Game::GameSystem system(&section);
            Game::gameSystem = &system;
            MoviePlayer player;
            MoviePlayerTestEnd ends;
            MoviePlayerTestStart starts;
            Game::MoviePlayArg arg(c.name, Vector3f(), 0.0f);
            arg.endCallback = &ends;
            arg.startCallback = &starts;
            arg.callbackValue = 9;
            HCHECK_EQ(player.play(arg), c.answer);
            HCHECK(player.isPlaying());
            const int fadeInsBefore = section.fadeIns;
            HCHECK(runToIdle(player, nullptr, 10) < 10);
            HCHECK_EQ(starts.calls, 1);
            HCHECK_EQ(ends.calls, 1);
            HCHECK_EQ(ends.lastValue, 9u);
            HCHECK(ends.last && std::string(ends.last->folder) == c.name);
            HCHECK(section.fadeIns > fadeInsBefore);
            HCHECK(!player.isPlaying());
            HCHECK(!rules_coop_cutscene());
            HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
            Game::gameSystem = nullptr;
            player.heap->destroy();
            player.heap = nullptr;
        });
        EXPECT_CHILD_OK(r) << c.name;
        EXPECT_NE(r.err.find(std::string("[MoviePlayer] ") + c.line), std::string::npos) << c.name << "\n" << r.err;
    }
}

// Scenes the list lacks, asked for behind a playing one, wait their turn
// and each ends then, in order, instead of being dropped; one asked for
// from the end of another keeps the record that end was handed.
TEST_F(MoviePlayerTest, UnlistedScenesBehindAPlayingOneEndOnTheirTurn) {
    writeMovie(tree, "x20_played_scene", 20);
    inPlayerWorld({"x20_played_scene"}, [] {
        // Names kept in fixed records: the ends run with heaps coming and going.
        struct Chain final : IDelegate3<MovieConfig*, uint32_t, uint32_t> {
            void invoke(MovieConfig* movie, uint32_t, uint32_t) override {
                if (count < 4) std::snprintf(names[count], sizeof names[0], "%s", movie->folder);
                if (++count == 3) {
                    Game::MoviePlayArg next("x98_asked_at_an_end", Vector3f(), 0.0f);
                    next.endCallback = this;
                    player->play(next);
                    std::snprintf(nameAfterPlay, sizeof nameAfterPlay, "%s", movie->folder);
                }
            }
            MoviePlayer* player = nullptr;
            int count = 0;
            char names[4][32] = {};
            char nameAfterPlay[32] = {};
        };
        MoviePlayer player;
        Chain chain;
        chain.player = &player;
        for (const char* name : {"x20_played_scene", "x96_absent", "x97_absent"}) {
            Game::MoviePlayArg arg(name, Vector3f(), 0.0f);
            arg.endCallback = &chain;
            player.play(arg);
        }
        HCHECK_EQ(player.mQueued, 2);
        runToIdle(player, nullptr);
        HCHECK_EQ(chain.count, 4);
        HCHECK(std::strcmp(chain.names[0], "x20_played_scene") == 0);
        HCHECK(std::strcmp(chain.names[1], "x96_absent") == 0);
        HCHECK(std::strcmp(chain.names[2], "x97_absent") == 0);
        HCHECK(std::strcmp(chain.names[3], "x98_asked_at_an_end") == 0);
        HCHECK(std::strcmp(chain.nameAfterPlay, "x97_absent") == 0);
        HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
    });
}

// A movie the disc lacks, played after one that ran its script, ends
// after no frame of its own: its end does not report the frames of the
// movie before it.
TEST_F(MoviePlayerTest, AMovieTheDiscLacksAfterAPlayedOneEndsAfterNoFrames) {
    writeMovie(tree, "x20_played_scene", 40);
    inPlayerWorld({"x20_played_scene", "s00_coursein"}, [] {
        MoviePlayer player;
        HCHECK_EQ(player.play(Game::MoviePlayArg("x20_played_scene", Vector3f(), 0.0f)), MoviePlayer::kStarted);
        runToIdle(player, nullptr);
        HCHECK(player.frameCount >= 40u);
        MoviePlayerTestEnd ends;
        Game::MoviePlayArg arg("s00_coursein", Vector3f(), 0.0f);
        arg.endCallback = &ends;
        HCHECK_EQ(player.play(arg), MoviePlayer::kStarted);
        runToIdle(player, nullptr);
        HCHECK_EQ(ends.calls, 1);
        HCHECK_EQ(player.frameCount, 0u);
    });
}

// A movie stopped while it loads (or fades out before its load) is gone:
// the player goes idle and neither loads nor begins it.
TEST_F(MoviePlayerTest, AMovieStoppedBeforeItBeganLeavesThePlayerIdle) {
    for (const uint16_t fade :
         {uint16_t(MovieConfig::kFadeInSlow), uint16_t(MovieConfig::kFadeOutBeforeLoad | MovieConfig::kFadeInSlow)}) {
        writeMovie(tree, "s00_coursein", 30);
        auto r = heaptest::inChild([fade] {
            heaptest::makeRoot(24u << 20);
            LoadResource::Mgr::create();
            movieList({"s00_coursein"}, fade);
            frame_timing::setForTest(1.0f, true);
            MoviePlayer player;
            HCHECK_EQ(player.play(Game::MoviePlayArg("s00_coursein", Vector3f(), 0.0f)), MoviePlayer::kStarted);
            HCHECK(player.mState == MoviePlayer::kStateLoading || player.mState == MoviePlayer::kStateFadeOut);
            player.stop();
            HCHECK_EQ(player.mState, MoviePlayer::kStateIdle);
            player.update(nullptr, nullptr);
            HCHECK_EQ(player.mState, MoviePlayer::kStateIdle);
            HCHECK(!player.isPlaying());
        });
        EXPECT_CHILD_OK(r) << "fade flags " << fade;
    }
}

// Holding any of A, B, X, Y, Z, R or L from the start keeps a skip away;
// once all were let go, B skips, and the rest of the script runs before
// the end is called.
TEST_F(MoviePlayerTest, SkipArmsOnlyOnceEverySkipButtonWasReleased) {
    writeMovie(tree, "x03_find_red_onyon", 300);
    writeMovie(tree, "s02_dayend_result", 300);
    inPlayerWorld({"x03_find_red_onyon", "s02_dayend_result"}, [] {
        const uint32_t buttons[] = {0x100, 0x200, 0x400, 0x800, 0x10, 0x20, 0x40};
        for (uint32_t button : buttons) {
            RedOnionScene scene;
            MoviePlayer& player = scene.player;
            MoviePlayerTestEnd& ends = scene.ends;
            Controller& pad = scene.pad;
            hold(pad, button, button);
            for (int i = 0; i < 10; ++i) player.update(&pad, nullptr);
            HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
            HCHECK(!(player.mFlags & MoviePlayer::kArmed));
            HCHECK_EQ(player.getMovieSkipState(), 0);
            hold(pad, 0);
            player.update(&pad, nullptr);
            HCHECK_EQ(player.getMovieSkipState(), 1);
            pressB(player, pad);
            HCHECK_EQ(player.mState, MoviePlayer::kStateEnding);
            HCHECK(player.isSkipping());
            hold(pad, 0);
            runToIdle(player, &pad);
            HCHECK_EQ(ends.calls, 1);
            HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
            // The section's heap would take it; here the next player needs the room.
            player.heap->destroy();
            player.heap = nullptr;
        }
        // The day's results play to their end.
        MoviePlayer player;
        HCHECK_EQ(player.play(Game::MoviePlayArg("s02_dayend_result", Vector3f(), 0.0f)), MoviePlayer::kStarted);
        Controller pad(0);
        for (int i = 0; i < 5; ++i) player.update(&pad, nullptr);
        HCHECK_EQ(player.getMovieSkipState(), -1);
        hold(pad, 0x1000, 0x1000);
        player.update(&pad, nullptr);
        HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
    });
}

// The movie's archive, mounted in the movie heap, leaves the loader's list
// when the heap is emptied: the next load would walk into freed memory.
TEST_F(MoviePlayerTest, TheMoviesArchiveLeavesTheLoadersListWithItsHeap) {
    writeMovie(tree, "x03_find_red_onyon", 10);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        MoviePlayer player;
        for (int round = 0; round < 2; ++round) {
            HCHECK_EQ(player.play(Game::MoviePlayArg("x03_find_red_onyon", Vector3f(), 0.0f)), MoviePlayer::kStarted);
            for (int i = 0; i < 4; ++i) player.update(nullptr, nullptr);
            HCHECK(LoadResource::mgr->dvdRoot.child != nullptr);
            runToIdle(player, nullptr);
            HCHECK(LoadResource::mgr->dvdRoot.child == nullptr);
        }
    });
}

// Display frames between game ticks leave the script on its frame.
TEST_F(MoviePlayerTest, OnlyGameTicksAdvanceTheScript) {
    writeMovie(tree, "x03_find_red_onyon", 300);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        MoviePlayer player;
        player.play(Game::MoviePlayArg("x03_find_red_onyon", Vector3f(), 0.0f));
        for (int i = 0; i < 3; ++i) player.update(nullptr, nullptr);
        const uint32_t before = player.frameCount;
        frame_timing::setForTest(0.5f, false);
        for (int i = 0; i < 5; ++i) player.update(nullptr, nullptr);
        HCHECK_EQ(player.frameCount, before);
        frame_timing::setForTest(1.0f, true);
        player.update(nullptr, nullptr);
        HCHECK_EQ(player.frameCount, before + 1);
    });
}

// A script whose actors the player's objects become: the command channel
// ('+') fades out on its first frame, a creature the world lacks ('*') gets
// no object, a prop is a plain model actor; all of it goes with the heap.
TEST_F(MoviePlayerTest, TheScriptsActorsAreTheGamesObjects) {
    using namespace zbtest;
    const uint32_t secondID = 58 * 32 + 0x19;
    RarcWriter w("demo");
    w.root().file(
        "demo.stb",
        StbWriter()
            .object("QACT", "+fade", StbSequence().paragraphs(StbParagraphs().u32s(secondID, {301})).wait(20).end())
            .object("QACT", "*nobody", StbSequence().wait(20).end())
            .object("QACT", "prop", StbSequence().wait(20).end())
            .control(StbSequence().wait(30).end())
            .build());
    tree.write("user/Dorrit/movie/x02_watch_red_zibbet/demo.szs", yaz0_compress(w.build()));
    inPlayerWorld({"x02_watch_red_zibbet"}, [] {
        MoviePlayer player;
        HCHECK_EQ(player.play(Game::MoviePlayArg("x02_watch_red_zibbet", Vector3f(), 0.0f)), MoviePlayer::kStarted);
        for (int i = 0; i < 4; ++i) player.update(nullptr, nullptr);
        HCHECK(player.mObjectSystem != nullptr);
        auto* fade = dynamic_cast<Game::Z2QST::ObjectSpecialActor*>(player.mObjectSystem->findObjectByName("+fade"));
        HCHECK(fade != nullptr);
        HCHECK(fade->fadeTimer > 0.0f && fade->fadeTimer < 1.0f);
        HCHECK(player.mObjectSystem->findObjectByName("*nobody") == nullptr);
        auto* prop = player.mObjectSystem->findObjectByName("prop");
        HCHECK(prop != nullptr && prop->owner == &player && prop->model == nullptr);
        runToIdle(player, nullptr);
        HCHECK(player.mObjectSystem == nullptr);
        HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
    });
}

// While a text holds the script no button skips it, B included, and the
// headset's hold-to-skip says no; once the text is done B skips again.
TEST_F(MoviePlayerTest, NoSkipWhileAMessageHoldsTheScript) {
    writeHeldMovie(tree, "x03_find_red_onyon", 5, 300);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        MoviePlayer player;
        HCHECK_EQ(player.play(Game::MoviePlayArg("x03_find_red_onyon", Vector3f(), 0.0f)), MoviePlayer::kStarted);
        Controller pad(0);
        for (int i = 0; i < 20; ++i) player.update(&pad, nullptr);
        HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
        HCHECK(player.mFlags & MoviePlayer::kArmed);
        const uint32_t held = player.frameCount;
        HCHECK_EQ(player.getMovieSkipState(), 0);
        pressB(player, pad);
        HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
        HCHECK_EQ(player.frameCount, held); // frames held are not counted
        hold(pad, 0);
        player.resume(1, true);
        player.update(&pad, nullptr);
        HCHECK_EQ(player.getMovieSkipState(), 1);
        pressB(player, pad);
        HCHECK_EQ(player.mState, MoviePlayer::kStateEnding);
    });
}

// Skip All takes a scene at its first tick in the playing state while its
// fade-in is still held back: the end comes at once and the player is idle
// 1.1 s later, not after the 2 s of a plain skip's fade-out. The headset's
// story record hears the start, the skip and the end.
TEST_F(MoviePlayerTest, SkipAllTakesAHeldBackSceneAndEndsItSooner) {
    writeMovie(tree, "x03_find_red_onyon", 300);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        // The story record starts empty: the child inherits whatever scenes
        // earlier tests of this process logged.
        bw_view_skip_rules_reset();
        const float frameSeconds = System::getNominalFrameTime();
        static bool skipAll = false;
        CutsceneCalls calls{};
        calls.skipAllSetting = [] { return skipAll; };
        bw_view_set_cutscene_calls(&calls);
        // Display frames from the skip to the end call and to idle.
        struct Timing {
            int toEnd = -1, toIdle = -1;
            uint32_t skippedAt = 0;
        };
        const auto skipRun = [&](bool all) {
            skipAll = all;
            RedOnionScene scene;
            MoviePlayer& player = scene.player;
            Controller& pad = scene.pad;
            for (int frame = 0; player.mState != MoviePlayer::kStateEnding && frame < 400; ++frame) {
                if (!all && player.mState == MoviePlayer::kStatePlaying && player.frameCount == 3)
                    hold(pad, 0x200, 0x200);
                player.update(&pad, nullptr);
            }
            hold(pad, 0);
            Timing t;
            t.skippedAt = player.frameCount;
            HCHECK(bw_view_story().skipped);
            for (int after = 1; after < 200 && player.mState != MoviePlayer::kStateIdle; ++after) {
                player.update(&pad, nullptr);
                if (scene.ends.calls == 1 && t.toEnd < 0) t.toEnd = after;
                if (player.mState == MoviePlayer::kStateIdle) t.toIdle = after;
            }
            HCHECK_EQ(scene.ends.calls, 1);
            player.heap->destroy();
            player.heap = nullptr;
            return t;
        };
        const Timing held = skipRun(true);
        HCHECK_EQ(held.skippedAt, 2u);
        HCHECK_EQ(held.toEnd, 1);
        HCHECK(std::abs(float(held.toIdle) * frameSeconds - 1.1f) <= 2.0f * frameSeconds);
        HCHECK(std::string(bw_view_story().history) == "x03_find_red_onyon|");
        const Timing plain = skipRun(false);
        HCHECK_EQ(plain.skippedAt, 4u);
        HCHECK(std::abs(float(plain.toEnd) * frameSeconds - 0.9f) <= 2.0f * frameSeconds);
        HCHECK(std::abs(float(plain.toIdle) * frameSeconds - 2.0f) <= 2.0f * frameSeconds);
        bw_view_set_cutscene_calls(nullptr);
    });
}

// The found gate's scene waits with a skip while the gate's segment still
// falls; the skip is taken on the first tick after the fall.
TEST_F(MoviePlayerTest, ASkipOfTheFoundGateWaitsForItsFall) {
    writeMovie(tree, "g18_find_gate", 300);
    inPlayerWorld({"g18_find_gate"}, [] {
        ZSM::ObjMgr sounds;
        ZSM::objMgr = &sounds;
        Game::ItemGate gate;
        gate.postConstruct();
        Game::ItemGateInitArg init(0.0f);
        gate.init(&init);
        Game::InteractAttack blow(nullptr, gate.life + 1.0f, nullptr);
        gate.interactAttack(blow);
        gate.doAI();
        HCHECK_EQ(gate.getStateID(), Game::GateFSM::kDown);
        MoviePlayer player;
        player.focusCreature = &gate;
        HCHECK_EQ(player.play(Game::MoviePlayArg("g18_find_gate", Vector3f(), 0.0f)), MoviePlayer::kStarted);
        Controller pad(0);
        for (int i = 0; i < 10; ++i) player.update(&pad, nullptr);
        pressB(player, pad);
        hold(pad, 0);
        for (int i = 0; i < 5; ++i) player.update(&pad, nullptr);
        HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
        HCHECK(!player.isSkipping());
        gate.onKeyEvent(SysShape::KeyEvent()); // the fall ends
        gate.doAI();
        HCHECK(gate.getStateID() != Game::GateFSM::kDown);
        player.update(&pad, nullptr);
        HCHECK_EQ(player.mState, MoviePlayer::kStateEnding);
        HCHECK(player.isSkipping());
        player.stop();
        ZSM::objMgr = nullptr;
    });
}

// The script's camera ("camera") stands at one place looking at another,
// with a view angle and planes of its own; a command to the movie's
// creature ("*target") comes on frame `commandAt`.
constexpr uint32_t kCameraPosition = 24, kCameraTarget = 28, kCameraViewAngle = 39, kCameraPlanes = 42;
constexpr uint32_t kSetValues = 2;
constexpr float kScriptViewAngle = 70.0f, kScriptNear = 5.0f, kScriptFar = 9000.0f;
constexpr uint32_t kActorCommand = 58 * 32 + 0x19;
constexpr uint32_t kCreatureCommand = 123;
void writeCameraMovie(zbtest::AssetsTree& tree, const std::string& folder, uint32_t frames, uint32_t commandAt) {
    using namespace zbtest;
    StbParagraphs view;
    view.target(kCameraPosition, kSetValues, {300.0f, 50.0f, -400.0f});
    view.target(kCameraTarget, kSetValues, {0.0f, 20.0f, 0.0f});
    view.target(kCameraViewAngle, kSetValues, {kScriptViewAngle});
    view.target(kCameraPlanes, kSetValues, {kScriptNear, kScriptFar});
    RarcWriter w("demo");
    w.root().file("demo.stb", StbWriter()
                                  .object("QCMR", "camera", StbSequence().paragraphs(view).wait(frames).end())
                                  .object("QACT", "*target",
                                          StbSequence()
                                              .wait(commandAt)
                                              .paragraphs(StbParagraphs().u32s(kActorCommand, {kCreatureCommand}))
                                              .wait(frames - commandAt)
                                              .end())
                                  .control(StbSequence().wait(frames).end())
                                  .build());
    tree.write("user/Dorrit/movie/" + folder + "/demo.szs", yaz0_compress(w.build()));
}

// The movie's creature: it writes down the script's commands (in place:
// the script runs with the movie heap current, which goes at the end).
struct CommandedCreature final : Game::Creature {
    CommandedCreature() { flags = kFlagsAtBirth; }
    void movieUserCommand(uint32_t command, MoviePlayer*) override {
        if (count < 4) commands[count] = command;
        ++count;
    }
    uint32_t commands[4] = {};
    int count = 0;
};

// What the end callback saw of the creature's commands.
struct CommandsAtEnd final : IDelegate3<MovieConfig*, uint32_t, uint32_t> {
    explicit CommandsAtEnd(const CommandedCreature& c) : creature(c) {}
    virtual ~CommandsAtEnd() = default;
    void invoke(MovieConfig*, uint32_t, uint32_t) override {
        ++calls;
        seenCount = creature.count;
        seenFirst = creature.commands[0];
    }
    const CommandedCreature& creature;
    int calls = 0;
    int seenCount = 0;
    uint32_t seenFirst = 0;
};

enum class MovieEnd { PlayedOut, SkippedEarly };

// The camera the movie drives goes back to what it was at the bind, whether
// the script ran out or was skipped; the command the script gives its
// creature after the skip still reaches it before the end is called.
TEST_F(MoviePlayerTest, TheCameraComesBackAsBoundAndASkippedScriptStillRunsOut) {
    writeCameraMovie(tree, "x03_find_red_onyon", 120, 90);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        for (const MovieEnd end : {MovieEnd::PlayedOut, MovieEnd::SkippedEarly}) {
            LookAtCamera camera;
            camera.mPosition = Vector3f(10.0f, 200.0f, 900.0f);
            camera.mTarget = Vector3f(10.0f, 0.0f, 0.0f);
            camera.mFieldOfView = 33.0f;
            camera.mNear = 2.0f;
            camera.mFar = 5000.0f;
            camera.update();
            Matrix34f* const ownMatrix = camera.mViewMatrix;
            const Matrix34f ownView = *ownMatrix;
            CommandedCreature creature;
            CommandsAtEnd ends(creature);
            MoviePlayer player;
            player.focusCamera = &camera;
            player.focusCreature = &creature;
            Game::MoviePlayArg arg("x03_find_red_onyon", Vector3f(), 0.0f);
            arg.endCallback = &ends;
            HCHECK_EQ(player.play(arg), MoviePlayer::kStarted);
            Controller pad(0);
            for (int i = 0; i < 8; ++i) {
                player.update(&pad, nullptr);
                camera.update();
            }
            HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
            // Bound: the script's view drives the camera.
            HCHECK(camera.getCutsceneCamera() != nullptr);
            HCHECK(camera.mViewMatrix != ownMatrix);
            HCHECK_EQ(camera.mFieldOfView, kScriptViewAngle);
            HCHECK_EQ(camera.getNear(), kScriptNear);
            HCHECK_EQ(camera.getFar(), kScriptFar);
            HCHECK_EQ(creature.count, 0);
            if (end == MovieEnd::SkippedEarly) {
                pressB(player, pad);
                HCHECK(player.isSkipping());
                hold(pad, 0);
            }
            runToIdle(player, &pad, 2000, &camera);
            HCHECK_EQ(ends.calls, 1);
            HCHECK_EQ(ends.seenCount, 1);
            HCHECK_EQ(ends.seenFirst, kCreatureCommand);
            HCHECK(camera.getCutsceneCamera() == nullptr);
            HCHECK(camera.mViewMatrix == ownMatrix);
            HCHECK(std::memcmp(ownMatrix, &ownView, sizeof ownView) == 0);
            HCHECK(camera.mPosition == Vector3f(10.0f, 200.0f, 900.0f));
            HCHECK_EQ(camera.mFieldOfView, 33.0f);
            HCHECK_EQ(camera.getNear(), 2.0f);
            HCHECK_EQ(camera.getFar(), 5000.0f);
            HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
            player.heap->destroy();
            player.heap = nullptr;
        }
    });
}

// The movie's objects lie in its solid heap, which takes no block back
// before its end: the script's camera, with the game camera it made, and
// its actors go inside that end, so that no free of theirs is refused.
TEST_F(MoviePlayerTest, TheMoviesCameraAndActorsGoWithItsHeapsEndRefusingNoFree) {
    writeCameraMovie(tree, "x03_find_red_onyon", 30, 20);
    auto r = heaptest::inChild([] {
        playerWorld({"x03_find_red_onyon"});
        LookAtCamera camera;
        camera.update();
        MoviePlayer player;
        // The archive's unpacking takes its buffers from the system heap, as
        // in the game: the root's, not the movie heap just made of it.
        QKRHeap::getRootHeap()->becomeSystemHeap();
        player.focusCamera = &camera;
        HCHECK_EQ(player.play(Game::MoviePlayArg("x03_find_red_onyon", Vector3f(), 0.0f)), MoviePlayer::kStarted);
        for (int i = 0; i < 8; ++i) {
            player.update(nullptr, nullptr);
            camera.update();
        }
        HCHECK(player.mObjectSystem != nullptr && player.mObjectSystem->cameraCount == 1);
        runToIdle(player, nullptr, 2000, &camera);
        HCHECK(camera.getCutsceneCamera() == nullptr);
        HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
        player.heap->destroy();
        player.heap = nullptr;
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ((r.out + r.err).find("cannot free"), std::string::npos) << r.out << r.err;
}

// A camera a request named drives that request's movie only: the next
// movie, asked for without one, leaves it alone (a captain's fall names his
// camera, and the stage's later scenes are not his).
TEST_F(MoviePlayerTest, ARequestsCameraDrivesItsOwnMovieOnly) {
    writeCameraMovie(tree, "x03_find_red_onyon", 60, 30);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        LookAtCamera named;
        named.update();
        CommandedCreature creature;
        MoviePlayer player;
        Controller pad(0);
        for (Camera* const asked : {static_cast<Camera*>(&named), static_cast<Camera*>(nullptr)}) {
            player.focusCreature = &creature;
            Game::MoviePlayArg arg("x03_find_red_onyon", Vector3f(), 0.0f);
            arg.camera = asked;
            HCHECK_EQ(player.play(arg), MoviePlayer::kStarted);
            for (int i = 0; i < 8; ++i) player.update(&pad, nullptr);
            HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
            HCHECK((named.getCutsceneCamera() != nullptr) == (asked != nullptr));
            runToIdle(player, &pad, 2000, &named);
            HCHECK(player.focusCamera == nullptr && player.getActiveCamera() == nullptr);
            HCHECK(named.getCutsceneCamera() == nullptr);
        }
        player.heap->destroy();
        player.heap = nullptr;
    });
}

// A stage's end takes its cameras from the player: a request that named one
// and never played (its movie not in the list), the active one and a queued
// request's.
TEST_F(MoviePlayerTest, ACameraThatGoesIsForgottenEverywhere) {
    inPlayerWorld({}, [] {
        LookAtCamera going, staying;
        MoviePlayer player;
        Game::MoviePlayArg arg("s03_kestodown", Vector3f(), 0.0f);
        arg.camera = &going;
        HCHECK_EQ(player.play(arg), MoviePlayer::kNotInList);
        HCHECK(player.focusCamera == &going);
        player.activeCamera = &going;
        player.mQueue[0].focusCamera = &going;
        player.mQueue[1].focusCamera = &staying;
        player.mQueued = 2;
        player.forgetCamera(&going);
        HCHECK(player.focusCamera == nullptr && player.activeCamera == nullptr);
        HCHECK(player.mQueue[0].focusCamera == nullptr && player.mQueue[1].focusCamera == &staying);
        player.heap->destroy();
        player.heap = nullptr;
    });
}

// The cutscene pellet's intake: a skip while the pellet is in its goal state
// waits, and is taken at the first tick after the pellet left it; a pellet
// in any other state lets the skip through at once.
TEST_F(MoviePlayerTest, ASkipWaitsWhileTheCutscenePelletIsTakenIn) {
    writeMovie(tree, "x03_find_red_onyon", 300);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        struct Case {
            Game::PelletStateID state;
            bool deferred;
        };
        const Case cases[] = {{Game::PelletState::Goal, true}, {Game::PelletState::Normal, false}};
        for (const Case& c : cases) {
            Game::BaseGameSection section;
            Game::GameSystem system(&section);
            Game::gameSystem = &system;
            carrytest::FakePellet pellet;
            pellet.mStateID = c.state;
            section.mZoomTarget = &pellet;
            RedOnionScene scene;
            MoviePlayer& player = scene.player;
            Controller& pad = scene.pad;
            for (int i = 0; i < 10; ++i) player.update(&pad, nullptr);
            HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
            pressB(player, pad);
            hold(pad, 0);
            HCHECK_EQ(player.isSkipping(), !c.deferred);
            if (c.deferred) {
                for (int i = 0; i < 5; ++i) player.update(&pad, nullptr);
                HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
                HCHECK(!player.isSkipping());
                pellet.mStateID = Game::PelletState::Normal; // in its Onion
                player.update(&pad, nullptr);
                HCHECK_EQ(player.mState, MoviePlayer::kStateEnding);
                HCHECK(player.isSkipping());
            }
            runToIdle(player, &pad);
            HCHECK_EQ(scene.ends.calls, 1);
            section.mZoomTarget = nullptr;
            Game::gameSystem = nullptr;
            player.heap->destroy();
            player.heap = nullptr;
        }
    });
}

} // namespace

namespace {

constexpr uint32_t scriptCode(uint32_t target, uint32_t operation) { return target * 32 + operation; }
// The effect's resource 5 in the movie's own effects (slot 7), drawn in
// group 1; the sound a begin starts once.
constexpr uint32_t kMovieEffect = 0x01070005;
constexpr uint8_t kEffectGroup = 1;
constexpr uint32_t kCreatureSound = 0x1400;
constexpr uint32_t kEffectsFrames = 60;

// A movie whose "efx.jpc" holds one effect, with a particle object that
// starts it, and two sound objects that start a sound at their first frame:
// one of the focus creature ("target"), one of a creature the game lacks.
void writeEffectsMovie(zbtest::AssetsTree& tree, const std::string& folder) {
    using namespace zbtest;
    StbParagraphs effect;
    effect.u32s(scriptCode(68, 0x19), {kMovieEffect}).f32s(scriptCode(46, 2), {0});
    StbParagraphs sound;
    sound.u32s(scriptCode(60, 0x19), {kCreatureSound}).raw(scriptCode(79, 1), {});
    RarcWriter w("demo");
    w.root().file("efx.jpc", qpc::write({qpc::resource(5, qpc::emitter())}));
    w.root().file("demo.stb",
                  StbWriter()
                      .object("QPTC", "fx", StbSequence().paragraphs(effect).wait(kEffectsFrames).end())
                      .object("QSND", "#target_0", StbSequence().paragraphs(sound).wait(kEffectsFrames).end())
                      .object("QSND", "#nobody_0", StbSequence().paragraphs(sound).wait(kEffectsFrames).end())
                      .control(StbSequence().wait(kEffectsFrames).end())
                      .build());
    tree.write("user/Dorrit/movie/" + folder + "/demo.szs", yaz0_compress(w.build()));
}

// The particle manager's emitters, as the section makes them, over the
// child's heap.
void makeParticleManager() {
    ParticleMgr::createInstance();
    particleMgr->emitterMgr =
        new QPAEmitterManager(64, 8, QKRHeap::getCurrentHeap(), ParticleMgr::kGroupCount, ParticleMgr::kSlotCount);
}

enum class EffectsEnd { PlayedOut, Skipped };

bool logged(const std::vector<std::string>& log, const std::string& line) {
    for (const std::string& l : log)
        if (l == line) return true;
    return false;
}

} // namespace

// The script's particle object runs the movie's own effect on the particle
// manager's emitters and its creature's sound object starts its sound; a
// sound object of a creature the game lacks is never made. Played out or
// skipped, the movie's end deletes the emitter and stops the sound.
TEST_F(MoviePlayerTest, TheScriptsParticlesAndSoundsPlayAndEndWithTheMovie) {
    writeEffectsMovie(tree, "x03_find_red_onyon");
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        makeParticleManager();
        for (const EffectsEnd end : {EffectsEnd::PlayedOut, EffectsEnd::Skipped}) {
            zbtest::RecordingAudio audio;
            audio.known_ = {kCreatureSound};
            CommandedCreature creature;
            // A heap made under the root becomes the current one: the game
            // plays with the section's heap current, not the movie's.
            QKRHeap* section = QKRHeap::getCurrentHeap();
            MoviePlayer player;
            section->becomeCurrentHeap();
            player.scriptAudio = &audio;
            player.focusCreature = &creature;
            HCHECK_EQ(player.play(Game::MoviePlayArg("x03_find_red_onyon", Vector3f(), 0.0f)), MoviePlayer::kStarted);
            Controller pad(0);
            for (int i = 0; i < 6; ++i) player.update(&pad, nullptr);
            HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
            HCHECK(player.control != nullptr);
            HCHECK(player.control->getObject("fx", 2) != nullptr);
            HCHECK(player.control->getObject("#target_0", 9) != nullptr);
            HCHECK(player.control->getObject("#nobody_0", 9) == nullptr);
            HCHECK_EQ(particleMgr->emitterMgr->getEmitterCount(kEffectGroup), 1u);
            HCHECK_EQ(audio.starts_.size(), size_t(1));
            HCHECK(!audio.starts_.empty() && audio.starts_[0].id == kCreatureSound);
            HCHECK(!logged(audio.log_, "stop 0"));
            if (end == EffectsEnd::Skipped) {
                pressB(player, pad);
                HCHECK(player.isSkipping());
                hold(pad, 0);
            }
            runToIdle(player, &pad);
            HCHECK_EQ(particleMgr->emitterMgr->getEmitterCount(kEffectGroup), 0u);
            HCHECK(logged(audio.log_, "stop 0"));
            HCHECK(player.control == nullptr);
            HCHECK_EQ(player.heap->getTotalFreeSize(), player.heapFreeAtCreate);
            player.heap->destroy();
            player.heap = nullptr;
        }
    });
}

// With the captain's texts hidden a story cutscene's texts advance by
// themselves; not with the setting off, nor outside story play. The end
// clears it.
TEST_F(MoviePlayerTest, HiddenTextsAdvanceByThemselvesInStoryScenes) {
    writeMovie(tree, "x03_find_red_onyon", 40);
    inPlayerWorld({"x03_find_red_onyon"}, [] {
        struct Case {
            int hideTexts;
            int mode;
            bool autoText;
        };
        for (const Case c : {Case{0, Game::GAME_MODE_STORY, false}, Case{1, Game::GAME_MODE_STORY, true},
                             Case{1, Game::GAME_MODE_VERSUS, false}}) {
            settings_store.hideKestorText = c.hideTexts;
            Game::GameSystem system(nullptr);
            system.mMode = c.mode;
            Game::gameSystem = &system;
            {
                MoviePlayer player;
                player.play(Game::MoviePlayArg("x03_find_red_onyon", Vector3f(), 0.0f));
                for (int i = 0; i < 4; ++i) player.update(nullptr, nullptr);
                HCHECK_EQ(player.mState, MoviePlayer::kStatePlaying);
                HCHECK_EQ(Game::movieAutoText, c.autoText);
                runToIdle(player, nullptr);
                HCHECK(!Game::movieAutoText);
                player.heap->destroy();
                player.heap = nullptr;
            }
            Game::gameSystem = nullptr;
        }
        settings_store.hideKestorText = 0;
    });
}

// A sound object's id names its creature between the '#' and its last '_';
// an id without the '#' is no creature's sound, and a long one is read to
// its hundredth character.
TEST(MovieSoundCreator, TheCreaturesNameIsTheIdUpToItsLastUnderscore) {
    const std::string longName(120, 'a');
    struct Case {
        std::string id;
        bool creature;
        std::string lookup;
    };
    for (const Case& c : {Case{"#theKesto_3", true, "*theKesto"}, Case{"#kestoAlive_1_0", true, "*kestoAlive_1"},
                          Case{"#ufo", true, "*ufo"}, Case{"#", true, "*"}, Case{"ufo_1", false, ""},
                          Case{"#" + longName, true, "*" + longName.substr(0, 99)}}) {
        char name[102] = {};
        const bool made = Zibbet_TCreateObject_QAudio::lookupName(c.id.c_str(), uint32_t(c.id.size()), name);
        EXPECT_EQ(made, c.creature) << c.id;
        if (made) EXPECT_EQ(std::string(name), c.lookup) << c.id;
    }
}
