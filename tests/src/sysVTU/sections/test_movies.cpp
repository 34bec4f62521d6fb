#include <cstring>
#include <filesystem>
#include <string>

#include "Controller.h"
#include "DemoSection.h"
#include "DvdStatus.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Section.h"
#include "System.h"
#include "THPPlayer.h"
#include "gameFlow.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/sysVTU/sections/section_child.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/caption_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/include/hooks/vr_view.h"

using heaptest::inChild;
using sectiontest::movieHost;

namespace {

// A player with its heap, loaded with movie `index` and run to its loaded state.
Game::THPPlayer* loadedPlayer(int index) {
    sectiontest::useMovieHost();
    auto* player = new Game::THPPlayer();
    player->createHeap(nullptr);
    player->load(index);
    sectiontest::waitForLoader();
    player->update();
    return player;
}

TEST(MoviePlayer, LoadPastTheTableStops) {
    auto r = inChild([] {
        systest::startSystem(false);
        sectiontest::useMovieHost();
        Game::THPPlayer player;
        player.createHeap(nullptr);
        player.load(12);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.out.find("Z2Assert"), std::string::npos) << r.out << r.err;
}

// Movie 11 plays its movie file with its captions, which follow the frame drawn.
TEST(MoviePlayer, CrimePlaysWithItsCaptions) {
    zbtest::AssetsTree assets;
    assets.write("thp/crime.ini", zbtest::captionFile({{"crime_01", 0, 40}, {"crime_02", 41, 90}}));
    auto r = inChild([] {
        systest::startSystem(false);
        Game::THPPlayer* player = loadedPlayer(11);
        HCHECK_EQ(player->state, 2);
        HCHECK(movieHost().log.has("open /thp/crime.thp"));
        HCHECK(movieHost().log.has("prepare track 0"));
        HCHECK_EQ(player->captionMgr->getEntryCount(), 2);
        HCHECK(player->play());
        HCHECK(movieHost().log.has("play"));
        HCHECK(movieHost().log.has("volume 127")); // no sound system: full volume
        // Without a sound system no mixing row is chosen.
        HCHECK(!zbtest::fake::sysVTU::sound().log.has("movie_parm 11"));
        Graphics g;
        movieHost().frame = 55;
        player->draw(g);
        player->update();
        HCHECK(player->captionMgr->getCurrent() != nullptr);
        if (player->captionMgr->getCurrent())
            HCHECK(std::strcmp(player->captionMgr->getCurrent()->messageId, "crime_02") == 0);
        HCHECK(!player->isEnd());
        movieHost().state = 3;
        HCHECK(player->isEnd());
    });
    EXPECT_CHILD_OK(r);
}

// A caption file cut short shows no captions; the movie still plays.
TEST(MoviePlayer, TruncatedCaptionsShowNone) {
    zbtest::AssetsTree assets;
    const std::string whole = zbtest::captionFile({{"open_01", 0, 40}, {"open_02", 41, 90}});
    assets.write("thp/opening1.ini", whole.substr(0, whole.size() - 4));
    auto r = inChild([] {
        systest::startSystem(false);
        Game::THPPlayer* player = loadedPlayer(0);
        HCHECK_EQ(player->state, 2);
        HCHECK_EQ(player->captionMgr->getEntryCount(), 0);
        player->frame = 10;
        player->update();
        HCHECK(player->captionMgr->getCurrent() == nullptr);
        HCHECK(player->play());
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[PC Port] Caption: caption file ends early — no captions shown\n"), std::string::npos)
        << r.out;
}

int moviesRefuseToOpen(const char*, int) { return 0; }

// A demo's caption or movie file missing from the installation stops the game
// as every other missing game file does: the panic once, then the player is
// told which file is missing and how to repair it.
TEST(MoviePlayer, AMissingDemoFileIsToldToThePlayer) {
    struct Case {
        int movie;
        bool captionsThere;
        const char* panic;
        const char* file;
    } cases[] = {
        {0, false, "fail to open the caption file\n[/thp/opening1.ini]", "assets/thp/opening1.ini"},
        {0, true, "Fail to open the thp file\n[/thp/opening1.thp]", "assets/thp/opening1.thp"},
        {10, false, "Fail to open the thp file\n[/thp/play6.thp]", "assets/thp/play6.thp"},
    };
    for (const Case& c : cases) {
        zbtest::AssetsTree assets;
        if (c.captionsThere) assets.write("thp/opening1.ini", zbtest::captionFile({{"open_01", 0, 40}}));
        auto r = inChild([&] {
            systest::startSystem(false);
            sectiontest::useMovieHost();
            Game::THPHostCalls calls = Game::THPPlayer::hostCalls();
            calls.open = moviesRefuseToOpen; // as the host answers for a file that is not there
            Game::THPPlayer::setHostCalls(&calls);
            auto* player = new Game::THPPlayer();
            player->createHeap(nullptr);
            player->load(c.movie);
            sectiontest::waitForLoader();
        });
        EXPECT_FALSE(r.exited_with(0)) << c.file;
        EXPECT_EQ(sectiontest::countOf(r.out, c.panic), 1) << r.out;
        EXPECT_EQ(sectiontest::countOf(r.out, "[PC Port] PANIC: "), 1) << r.out;
        const std::string told = "[PC Port] Zibbet 2 had to stop: the game file " +
                                 (std::filesystem::current_path() / c.file).string() + " is missing.\n";
        EXPECT_EQ(sectiontest::countOf(r.out, told), 1) << r.out;
        EXPECT_EQ(sectiontest::countOf(r.err, told), 1) << r.err;
    }
}

// The second audio track plays only with two or more tracks and surround.
TEST(MoviePlayer, SurroundTrackRule) {
    struct Case {
        unsigned tracks;
        int soundMode;
        int track;
    } cases[] = {{1, 2, 0}, {2, 2, 1}, {3, 2, 1}, {2, 1, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            sys->getCommonSaveData()->soundMode = std::uint8_t(c.soundMode);
            movieHost().tracks = c.tracks;
            loadedPlayer(5);
            char line[32];
            std::snprintf(line, sizeof line, "prepare track %d", c.track);
            HCHECK(movieHost().log.has(line));
        });
        EXPECT_CHILD_OK(r) << c.tracks << " tracks, sound mode " << c.soundMode;
    }
}

// The movie's volume: 127 x music volume x headset music gain, truncated,
// at most 127.
TEST(MoviePlayer, VolumeFollowsMusicAndHeadsetGain) {
    struct Case {
        float music;
        float gain;
        const char* line;
    } cases[] = {{0.5f, 1.0f, "volume 63"},
                 {1.0f, 1.0f, "volume 127"},
                 {0.5f, 0.25f, "volume 15"},
                 {1.0f, 1.5f, "volume 127"},
                 {0.0f, 1.0f, "volume 0"}};
    for (const Case& c : cases) {
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            zbtest::fake::sysVTU::sound().exists = true;
            zbtest::fake::sysVTU::sound().musicVolume = c.music;
            zbtest::fake::sysVTU::vrView().musicGain = c.gain;
            Game::THPPlayer* player = loadedPlayer(5);
            HCHECK(player->play());
            HCHECK(movieHost().log.has(c.line));
            // With a sound system the movie's mixing row is chosen, and the
            // scene's second BGM slot stops first.
            HCHECK(zbtest::fake::sysVTU::sound().log.has("movie_parm 5"));
            HCHECK(zbtest::fake::sysVTU::sound().log.has("stop_sub_seq"));
        });
        EXPECT_CHILD_OK(r) << c.line;
    }
}

// Centred in the 608 x 448 frame with signed halves: a larger movie lies at
// negative offsets instead of wrapping off-screen.
TEST(MoviePlayer, CentredPlacement) {
    struct Case {
        int width, height;
        std::uint8_t layout;
        int x, y;
    } cases[] = {{320, 240, 0, 144, 104}, {640, 480, 0, -16, -16}, {608, 448, 0, 0, 0}, {640, 480, 1, -16, 20}};
    for (const Case& c : cases) {
        int x = 0, y = 0;
        Game::THPPlayer::placeMovie(608, 448, c.width, c.height, c.layout, &x, &y);
        EXPECT_EQ(x, c.x) << c.width;
        EXPECT_EQ(y, c.y) << c.width;
    }
    auto r = inChild([] {
        systest::startSystem(false);
        movieHost().width = 640;
        movieHost().height = 480;
        Game::THPPlayer* player = loadedPlayer(5);
        Graphics g;
        player->draw(g);
        HCHECK(movieHost().log.has("draw -16 -16 640 480"));
    });
    EXPECT_CHILD_OK(r);
}

// Opening 1 comes every fourth demo, its logo lower.
TEST(Demo, CycleOfEight) {
    const int movies[8] = {5, 6, 7, 0, 8, 9, 10, 0};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(Demo::cycleEntry(i).movie, movies[i]) << i;
        EXPECT_EQ(Demo::cycleEntry(i).logoX, 370.0f) << i;
        EXPECT_EQ(Demo::cycleEntry(i).logoY, movies[i] == 0 ? 40.0f : 15.0f) << i;
    }
    EXPECT_STREQ(Game::THPPlayer::getMoviePath(Demo::cycleEntry(3).movie), "/thp/opening1.thp");
}

// The first demo of a run starts at a random place; each later one plays the
// next entry, wrapping from 7 to 0.
TEST(Demo, FirstPlaceIsRandomThenTheNext) {
    auto r = inChild([] {
        sectiontest::useFakeFrameClocks();
        systest::startSystem(false);
        sectiontest::useMovieHost();
        pc_srand(1);
        // The generator's step from seed 1: 1103515245 + 12345, bits 16..30.
        const std::uint32_t seed = 1u * 1103515245u + 12345u;
        const int expected = int(float((seed >> 16) & 0x7FFF) / 32768.0f * 8.0f);
        for (int visit = 0; visit < 9; visit++) {
            QKRHeap* before = QKRHeap::getCurrentHeap();
            auto* demo = new Demo::Section(before);
            demo->init();
            HCHECK_EQ(int(Demo::demoIndex), (expected + visit) % 8);
            demo->exit();
            delete demo;
            before->becomeCurrentHeap();
        }
    });
    EXPECT_CHILD_OK(r);
}

// A button ends the demo with one cancel sound; the movie's end ends it
// without one.
TEST(Demo, ButtonOrMovieEndEndsIt) {
    for (bool byButton : {true, false}) {
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            sectiontest::useMovieHost();
            zbtest::fake::sysVTU::sound().exists = true;
            Demo::demoIndex = 0; // a movie without captions
            QKRHeap* before = QKRHeap::getCurrentHeap();
            auto* demo = new Demo::Section(before);
            demo->init();
            demo->player.load(Demo::cycleEntry(Demo::demoIndex).movie);
            sectiontest::waitForLoader();
            // The first frame sees the load done, the second plays.
            for (int frame = 0; frame < 2; frame++) {
                sectiontest::readPads();
                HCHECK(demo->doUpdate());
            }
            HCHECK(movieHost().log.has("play"));
            if (byButton)
                sectiontest::holdButtons(0x0100);
            else
                movieHost().state = 3;
            sectiontest::readPads();
            HCHECK(!demo->doUpdate());
            sectiontest::readPads();
            demo->doUpdate(); // still held: no second sound
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1801"), byButton ? 1 : 0);
            demo->exit();
            HCHECK(zbtest::fake::sysVTU::sound().log.has("delete_scene"));
            delete demo;
            before->becomeCurrentHeap();
        });
        EXPECT_CHILD_OK(r) << (byButton ? "button" : "movie end");
    }
}

// The root menu makes the demo for its flag, and the title follows it.
TEST(Demo, MadeForItsFlagThenTheTitle) {
    auto r = inChild([] {
        systest::startSystem(false);
        QKRExpHeap::create(0xFFFFFFFF, nullptr, true)->becomeCurrentHeap();
        auto* menu = new RootMenuSection(QKRHeap::getCurrentHeap());
        GameFlow::sectionFlag = GameFlow::Demo;
        QKRExpHeap* childHeap = QKRExpHeap::create(0xFFFFFFFF, menu->heap, true);
        QKRHeap* before = childHeap->becomeCurrentHeap();
        Section* child = menu->createChildSection(childHeap);
        HCHECK(dynamic_cast<Demo::Section*>(child) != nullptr);
        HCHECK_EQ(GameFlow::sectionFlag, 22);
        delete child;
        childHeap->destroy();
        before->becomeCurrentHeap();
    });
    EXPECT_CHILD_OK(r);
}

} // namespace

namespace {

// The host's drive always reports ready: no disc screen ever comes up, and
// the frames never stop for one.
TEST(DiscStatus, HostDriveAlwaysReady) {
    auto r = inChild([] {
        systest::startSystem(false);
        HCHECK(sys->dvdStatus != nullptr);
        for (int frame = 0; frame < 3; frame++) {
            sys->beginFrame();
            HCHECK(!sys->dvdStatus->update());
            HCHECK_EQ(sys->dvdStatus->status, -1);
            HCHECK(!sys->dvdStatus->isError());
            sys->beginRender();
            sys->endRender();
            sys->endFrame();
        }
        HCHECK(!sys->isDiscError());
    });
    EXPECT_CHILD_OK(r);
}

} // namespace

namespace {

// The logo archive as the disc holds it: a "data" root with the logo picture.
std::vector<uint8_t> logoArchive() {
    zbtest::TimgFields f;
    f.width = 8;
    f.height = 4;
    zbtest::RarcWriter w("data");
    w.root().dir("timg", "TIMG").file("zibbet2_logo.bti", zbtest::write_timg(f, std::vector<uint8_t>(8 * 4 * 4, 0xFF)));
    return w.build();
}

// A whole demo visit: the movie and the logo load, frames draw the movie
// centred and the logo at the cycle's place, and the movie's end closes it.
TEST(Demo, RunsToTheMovieEnd) {
    zbtest::AssetsTree assets;
    assets.write("user/corvale/arc/demoMovieLogo_us.szs", logoArchive());
    auto r = inChild([] {
        sectiontest::useFakeFrameClocks();
        systest::startSystem(false);
        sectiontest::useMovieHost();
        Demo::demoIndex = 1;
        QKRHeap* before = QKRHeap::getCurrentHeap();
        auto* demo = new Demo::Section(before);
        demo->init();
        movieHost().state = 3; // the movie has played through
        demo->run();
        HCHECK(demo->logoTexture != nullptr);
        if (demo->logoTexture) HCHECK_EQ(demo->logoTexture->getWidth(), 8);
        HCHECK(movieHost().log.has("open /thp/play2.thp"));
        HCHECK(movieHost().log.has("draw 144 104 320 240"));
        demo->exit();
        HCHECK_EQ(int(Demo::demoIndex), 2);
        HCHECK(movieHost().log.has("close"));
        delete demo;
        before->becomeCurrentHeap();
    });
    EXPECT_CHILD_OK(r);
}

// The logo's pixels lie in the mounted archive: its texture owns no image,
// and keeps the palette it made for a colour-indexed logo (freed with it).
TEST(Demo, LogoTextureOwnsOnlyItsPalette) {
    for (bool paletted : {false, true}) {
        zbtest::TimgFields f;
        f.width = 8;
        f.height = 4;
        std::vector<uint16_t> palette;
        if (paletted) {
            f.format = GX_TF_INDEX8;
            f.palette_flag = 1;
            f.palette_count = 4;
            f.palette_offset = 64;
            palette.assign(4, 0x7FFF);
        }
        zbtest::RarcWriter w("data");
        w.root()
            .dir("timg", "TIMG")
            .file("zibbet2_logo.bti", zbtest::write_timg(f, std::vector<uint8_t>(32, 1), palette));
        zbtest::AssetsTree assets;
        assets.write("user/corvale/arc/demoMovieLogo_us.szs", w.build());
        auto r = inChild([&] {
            systest::startSystem(false);
            QKRHeap* before = QKRHeap::getCurrentHeap();
            auto* demo = new Demo::Section(before);
            demo->loadLogo();
            HCHECK(demo->logoTexture != nullptr);
            if (!demo->logoTexture) return;
            HCHECK(!demo->logoTexture->ownsImage());
            HCHECK_EQ(demo->logoTexture->ownsPalette(), paletted);
            HCHECK_EQ(demo->logoTexture->getPaletteInUse() != nullptr, paletted);
            delete demo->logoTexture;
            before->becomeCurrentHeap();
        });
        EXPECT_CHILD_OK(r) << (paletted ? "paletted" : "direct colour");
    }
}

// A missing logo archive stops the program, and the player is told of it; an
// archive without the logo is told as a damaged one.
TEST(Demo, MissingLogoArchiveStops) {
    for (const bool archiveThere : {false, true}) {
        zbtest::AssetsTree assets;
        if (archiveThere) {
            zbtest::RarcWriter w("data");
            w.root().dir("timg", "TIMG").file("other.bti", std::string_view("x"));
            assets.write("user/corvale/arc/demoMovieLogo_us.szs", w.build());
        }
        auto r = inChild([] {
            systest::startSystem(false);
            auto* demo = new Demo::Section(QKRHeap::getCurrentHeap());
            demo->loadLogo();
        });
        EXPECT_FALSE(r.exited_with(0));
        EXPECT_NE(r.out.find("Z2Assert"), std::string::npos) << r.out << r.err;
        const std::string told =
            "[PC Port] Zibbet 2 had to stop: the game file " +
            (std::filesystem::current_path() / "assets/user/corvale/arc/demoMovieLogo_us.szs").string() +
            (archiveThere ? " is damaged.\n" : " is missing.\n");
        EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    }
}

} // namespace
