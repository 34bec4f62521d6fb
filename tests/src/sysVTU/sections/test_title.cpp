#include <string>

#include "Game/GameConfig.h"
#include "System.h"
#include "TitleSection.h"
#include "gameFlow.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "tests/src/sysVTU/sections/section_child.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/include/hooks/frontend.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/fakes/include/hooks/screen.h"
#include "tests/support/fakes/include/hooks/sound.h"

using heaptest::inChild;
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

} // namespace
