#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Game/GameConfig.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "System.h"
#include "TitleSection.h"
#include "gameFlow.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/sysVTU/sections/section_child.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/include/hooks/frontend.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/fakes/include/hooks/screen.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/rarc_writer.h"

using heaptest::inChild;
using sectiontest::countOf;
using zbtest::fake::sysVTU::frontend;
using zbtest::fake::sysVTU::runOptions;

namespace {

constexpr int kUnchanged = 99;

// A title section after its init, on the menu (its first update done).
Title::Section* titleOnMenu() {
    auto* title = new Title::Section(QKRHeap::getCurrentHeap());
    title->init();
    sectiontest::readPads();
    title->doUpdate();
    return title;
}

TEST(Title, StartsWithoutFades) {
    auto r = inChild([] {
        systest::startSystem(false);
        Title::Section* title = titleOnMenu();
        HCHECK(title->fadeTime == 0.0f);
        HCHECK_EQ(title->state, 1);
        HCHECK(frontend().log.has("title_start"));
        // The run options were reset for the coming game.
        HCHECK_EQ(runOptions().randomizer, 0);
        HCHECK_EQ(runOptions().speedrun, 0);
        HCHECK_EQ(runOptions().coopStage, 0);
        HCHECK_EQ(runOptions().clears, 1);
    });
    EXPECT_CHILD_OK(r);
}

// The menu's choices and the section each leads to.
TEST(Title, MenuChoicesMapToSections) {
    struct Case {
        int id;
        bool envRandomizer;
        int flag; // kUnchanged: the title keeps running
        int randomizer, speedrun, coopStage;
        int state;
        const char* call;
    } cases[] = {
        {0, false, 2, 0, 0, 0, 1, nullptr},
        {0, true, 2, 1, 0, 0, 1, nullptr},
        {8, false, 2, 1, 0, 0, 1, nullptr},
        {6, false, 2, 0, 1, 0, 1, nullptr},
        {7, false, 2, 0, 0, 1, 1, nullptr},
        {1, false, 3, 0, 0, 0, 1, nullptr},
        {2, false, 30, 0, 0, 0, 1, nullptr},
        {3, false, kUnchanged, 0, 0, 0, 2, "option_start"},
        {5, false, kUnchanged, 0, 0, 0, 3, "omake_start"},
        {-1, false, kUnchanged, 0, 0, 0, 1, nullptr},
        {9, false, 22, 0, 0, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            zbtest::fake::sysVTU::sound().exists = true;
            Title::Section* title = titleOnMenu();
            runOptions().envRandomizer = c.envRandomizer;
            GameFlow::sectionFlag = kUnchanged;
            frontend().titleClosed = true;
            frontend().titleSelected = c.id;
            title->doUpdate();
            HCHECK_EQ(GameFlow::sectionFlag, c.flag);
            HCHECK_EQ(int(title->running), c.flag == kUnchanged ? 1 : 0);
            HCHECK_EQ(runOptions().randomizer, c.randomizer);
            HCHECK_EQ(runOptions().speedrun, c.speedrun);
            HCHECK_EQ(runOptions().coopStage, c.coopStage);
            HCHECK_EQ(title->state, c.state);
            if (c.call) HCHECK(frontend().log.has(c.call));
        });
        EXPECT_CHILD_OK(r) << "id " << c.id;
        EXPECT_NE(r.out.find("[PC Port] Title menu selected id=" + std::to_string(c.id) + " (Story=0 Challenge=1)\n"),
                  std::string::npos)
            << r.out;
    }
}

// The high scores wait for the resident load: chosen before it is done, the
// menu stays as it is.
TEST(Title, HighScoresBeforeTheResidentLoad) {
    auto r = inChild([] {
        systest::startSystem(false);
        Title::Section* title = titleOnMenu();
        HCHECK(!title->isFinishable());
        frontend().titleClosed = true;
        frontend().titleSelected = 4;
        title->doUpdate();
        HCHECK_EQ(title->state, 1);
        HCHECK_EQ(int(title->running), 1);
        HCHECK(!zbtest::fake::sysVTU::screen().log.has("open_high_score"));
    });
    EXPECT_CHILD_OK(r);
}

// 43 seconds without a held button start the demo, unless ROziVersion or
// velmoraVersion is set; a held button starts the count again.
TEST(Title, IdleStartsTheDemo) {
    struct Case {
        int rozi, velmora;
        bool demo;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            Game::gameConfig.parms.ROziVersion.value = c.rozi;
            Game::gameConfig.parms.velmoraVersion.value = c.velmora;
            Title::Section* title = titleOnMenu();
            GameFlow::sectionFlag = kUnchanged;
            const float dt = sys->deltaTime;
            // A button held at 30 s: the idle count starts again there.
            const int held = int(30.0f / dt);
            const int frames = int((30.0f + 43.0f) / dt);
            for (int i = 0; i < frames + 10 && title->running; i++) {
                sectiontest::holdButtons(i == held ? 0x0100 : 0);
                sectiontest::readPads();
                title->doUpdate();
                if (i < frames - 10) HCHECK_EQ(int(title->running), 1);
            }
            HCHECK_EQ(int(title->running), c.demo ? 0 : 1);
            HCHECK_EQ(GameFlow::sectionFlag, c.demo ? 23 : kUnchanged);
            HCHECK_EQ(int(frontend().log.has("title_force_close")), c.demo ? 1 : 0);
            if (!c.demo) HCHECK(title->idleTime < 43.0f);
        });
        EXPECT_CHILD_OK(r) << "ROziVersion " << c.rozi << " velmoraVersion " << c.velmora;
    }
}

// The first visit picks a random month's season; each later one the next,
// 3 followed by 0.
TEST(Title, SeasonCycle) {
    EXPECT_EQ(Title::nextSeason(0), 1);
    EXPECT_EQ(Title::nextSeason(1), 2);
    EXPECT_EQ(Title::nextSeason(2), 3);
    EXPECT_EQ(Title::nextSeason(3), 0);
    // Months 0..11 as the game's generator picks them.
    const int seasonOfMonth[12] = {3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (std::uint32_t seed : {1u, 7u, 1234u, 99999u, 0x7FFFFFFFu}) {
        const std::uint32_t next = seed * 1103515245u + 12345u;
        const int month = int(float((next >> 16) & 0x7FFF) / 32768.0f * 12.0f);
        pc_srand(seed);
        EXPECT_EQ(Title::nextSeason(-1), seasonOfMonth[month]) << seed;
    }
}

// The extras' movie table.
TEST(Title, ExtrasMovies) {
    const int movies[] = {0, 2, 4, 1, 3, 11, 11};
    for (int i = 0; i < 7; i++) EXPECT_EQ(Title::extrasMovie(i), movies[i]) << i;
    EXPECT_EQ(Title::extrasMovie(12), 9);
}

// An extras movie: loaded, played, and stopped by B with the cancel sound.
TEST(Title, ExtrasMovieCancelledByB) {
    auto r = inChild([] {
        systest::startSystem(false);
        sectiontest::useMovieHost();
        zbtest::fake::sysVTU::sound().exists = true;
        Title::Section* title = titleOnMenu();
        frontend().titleClosed = true;
        frontend().titleSelected = 5;
        title->doUpdate();
        HCHECK_EQ(title->state, 3);
        frontend().omakeMovie = true;
        frontend().omakeSelection = 4; // the second ending, without captions
        title->doUpdate();
        HCHECK_EQ(title->movieIndex, 3);
        sectiontest::waitForLoader();
        HCHECK(sectiontest::movieHost().log.has("open /thp/ending2.thp"));
        title->doUpdate();
        title->doUpdate();
        HCHECK(sectiontest::movieHost().log.has("play"));
        sectiontest::holdButtons(0x0200);
        sectiontest::readPads();
        title->doUpdate();
        HCHECK_EQ(title->movieIndex, -1);
        HCHECK(frontend().log.has("omake_end_movie"));
        HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1801"), 1);
        HCHECK(zbtest::fake::sysVTU::sound().log.has("seq_stop 3 0"));
    });
    EXPECT_CHILD_OK(r);
}

// An extras movie that has played to its end goes back to the extras
// without being asked to play again: the host would start an ended movie
// over from its last picture, and the end would never be seen.
TEST(Title, ExtrasMovieEndsByItself) {
    auto r = inChild([] {
        systest::startSystem(false);
        sectiontest::useMovieHost();
        Title::Section* title = titleOnMenu();
        frontend().titleClosed = true;
        frontend().titleSelected = 5;
        title->doUpdate();
        frontend().omakeMovie = true;
        frontend().omakeSelection = 4; // the second ending, without captions
        title->doUpdate();
        sectiontest::waitForLoader();
        title->doUpdate();
        title->doUpdate();
        HCHECK(title->movieIndex >= 0 && sectiontest::movieHost().log.has("play"));
        const int plays = sectiontest::movieHost().log.count("play");
        sectiontest::movieHost().state = 3; // played to its end
        title->doUpdate();
        HCHECK_EQ(sectiontest::movieHost().log.count("play"), plays);
        HCHECK_EQ(title->movieIndex, -1);
        HCHECK(frontend().log.has("omake_end_movie"));
    });
    EXPECT_CHILD_OK(r);
}

// An archive of the high-score pictures as the disc holds it: one picture
// file whose bytes the test reads back through the mounted archive.
std::vector<uint8_t> hiscoreArchive() {
    zbtest::RarcWriter w("hiscore");
    w.root().dir("timg", "TIMG").file("hs_rank.bti", std::string_view("RANK0123"));
    return w.build();
}

constexpr const char* kHiscorePath = "new_screen/eng/res_hiscoreTexture.szs";

// The loader thread's half of the title: the season handed to the title
// scene (the next one after the last visit's, 1 while ROziVersion is set, the
// kept season advancing all the same) and the high-score archive of the
// language's folder mounted for the high-score screen.
TEST(Title, ResourceLoadHandsTheSeasonAndMountsTheHighScores) {
    zbtest::AssetsTree assets;
    assets.write(kHiscorePath, hiscoreArchive());
    struct Case {
        int before;
        int rozi;
        int handed, kept;
    } cases[] = {{3, 0, 0, 0}, {0, 0, 1, 1}, {2, 0, 3, 3}, {2, 1, 1, 3}};
    for (const Case& c : cases) {
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            Game::gameConfig.parms.ROziVersion.value = c.rozi;
            Title::titleSeason = std::int8_t(c.before);
            auto* title = new Title::Section(QKRHeap::getCurrentHeap());
            title->init();
            title->doLoadingStart();
            sectiontest::waitForLoader();
            HCHECK_EQ(frontend().season, c.handed);
            HCHECK_EQ(int(Title::titleSeason), c.kept);
            HCHECK(frontend().log.has("title_load"));
            HCHECK(title->hiscoreArchive != nullptr);
            if (title->hiscoreArchive) {
                const void* rank = title->hiscoreArchive->getResource("timg/hs_rank.bti");
                HCHECK(rank != nullptr);
                if (rank) HCHECK(std::memcmp(rank, "RANK0123", 8) == 0);
            }
        });
        EXPECT_CHILD_OK(r) << "season " << c.before << " ROziVersion " << c.rozi;
        EXPECT_NE(r.out.find("[PC Port] Title: sound scene creation skipped (no sound system)\n"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("[PC Port] Title heap before titleMgr: free="), std::string::npos) << r.out;
    }
}

// Without the high-score archive the program stops, naming it, and tells the
// player that the installation lacks it and how to repair that.
TEST(Title, MissingHighScoreArchiveStops) {
    zbtest::AssetsTree assets;
    auto r = inChild([] {
        setenv("ZIBBET_TEST_HIDDEN", "1", 1); // no message box
        systest::startSystem(false);
        auto* title = new Title::Section(QKRHeap::getCurrentHeap());
        title->init();
        title->loadResource();
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find(std::string("arcName = /") + kHiscorePath), std::string::npos) << r.out << r.err;
    const std::string told = "[PC Port] Zibbet 2 had to stop: the game file " +
                             (std::filesystem::canonical(assets.root()) / "assets").string() + "/" + kHiscorePath +
                             " is missing.\n[PC Port] The installation lacks game files. To repair it, install the "
                             "game again from your disc: \"" +
                             std::filesystem::canonical(assets.root()).string() +
                             "/ProjectBrimwater2\" --game YOUR-DISC-IMAGE (the missing and damaged files come back; "
                             "your saves stay).\n";
    EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
}

// The resident archives are mounted on the first title visit of a run only;
// a later visit finds them in and reads nothing (the files are gone by then).
TEST(Title, ResidentArchivesMountOncePerRun) {
    zbtest::AssetsTree assets;
    zbtest::RarcWriter zibbis("zibbis");
    zibbis.root().file("zibbi.txt", std::string_view("z"));
    zbtest::RarcWriter onyon("onyon");
    onyon.root().file("onyon.txt", std::string_view("o"));
    assets.write("user/Tervane/zibbi/zibbis.szs", zibbis.build());
    assets.write("user/Tervane/onyon/arc.szs", onyon.build());
    const std::filesystem::path dir = assets.assets() / "user";
    auto r = inChild([&] {
        systest::startSystem(false);
        HCHECK_EQ(sys->titleFlags & 1u, 0u);
        auto* title = new Title::Section(QKRHeap::getCurrentHeap());
        QKRHeap* before = QKRHeap::getCurrentHeap(); // the job's caller's, put back after the mounts
        title->loadResident();
        HCHECK_EQ(sys->titleFlags & 1u, 1u);
        HCHECK(QKRHeap::getCurrentHeap() == before);
        std::filesystem::remove_all(dir);
        title->loadResident();
        HCHECK(QKRHeap::getCurrentHeap() == before);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(countOf(r.out, "[PC Port] ARAM: resident preload deferred (enemy/2D/demo/item)\n"), 2) << r.out;
}

// A resident archive that is missing, or is no archive, stops the program
// with its path; the player is told which file the installation lacks or
// holds damaged.
TEST(Title, MissingResidentArchiveStops) {
    for (const bool damaged : {false, true}) {
        zbtest::AssetsTree assets;
        if (damaged) assets.write("user/Tervane/zibbi/zibbis.szs", "not an archive");
        auto r = inChild([] {
            setenv("ZIBBET_TEST_HIDDEN", "1", 1); // no message box
            systest::startSystem(false);
            auto* title = new Title::Section(QKRHeap::getCurrentHeap());
            title->loadResident();
        });
        EXPECT_FALSE(r.exited_with(0));
        EXPECT_NE((r.out + r.err).find("/user/Tervane/zibbi/zibbis.szs : mount failed !!"), std::string::npos)
            << r.out << r.err;
        const std::string file =
            (std::filesystem::canonical(assets.root()) / "assets/user/Tervane/zibbi/zibbis.szs").string();
        const std::string told =
            damaged ? "the game file " + file + " is damaged.\n[PC Port] The installation holds a damaged game file."
                    : "the game file " + file + " is missing.\n[PC Port] The installation lacks game files.";
        EXPECT_NE(r.out.find(told), std::string::npos) << r.out;
    }
}

} // namespace
