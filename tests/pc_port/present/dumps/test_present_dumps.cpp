// Frame and movie dumps and the flat frame statistics, with their switches
// set once for this program: every frame from 2 to 4 dumped (EVERY 0 counts
// as 1), quarter-size movie frames while a movie plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/probes.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/fakes/pc_port/present/hooks/system.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Made as the program starts (the switches below name it), so a process
// that runs none of the cases here (the case listing among them) makes it
// too: it goes when the process ends, as well as after each case.
struct DumpFolder {
    fs::path path = fs::temp_directory_path() / ("zb_present_dumps_" + std::to_string(::getpid()));
    DumpFolder() { fs::create_directories(path); }
    ~DumpFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& dump_dir() {
    static const DumpFolder dir;
    return dir.path;
}

// Before any switch is asked: the variables are read once.
const bool g_env = [] {
    setenv("ZIBBET_FRAME_DUMP", dump_dir().c_str(), 1);
    setenv("ZIBBET_FRAME_DUMP_MOVIE", dump_dir().c_str(), 1);
    setenv("ZIBBET_FRAME_DUMP_EVERY", "0", 1);
    setenv("ZIBBET_FRAME_DUMP_FROM", "2", 1);
    setenv("ZIBBET_FRAME_DUMP_TO", "4", 1);
    setenv("ZIBBET_FLAT_STATS", (dump_dir() / "flat.csv").c_str(), 1);
    return true;
}();

class Dumps : public zbtest::PresentGl {
protected:
    void SetUp() override {
        zbtest::PresentGl::SetUp();
        fs::create_directories(dump_dir()); // an earlier test of this program removed it
    }
    void TearDown() override {
        zbtest::PresentGl::TearDown();
        fs::remove_all(dump_dir());
    }
};

TEST_F(Dumps, FramesFromToAndQuarterMovieFrames) {
    ASSERT_TRUE(g_env);
    makeScene(40, 20);
    fillScene(1, 1, 1);
    zbtest::fake::present::system().cutscene_playing = true;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 6; ++i) pc_gx_present();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[PC Port] ZIBBET_FRAME_DUMP=" + dump_dir().string() + " render=40x20\n"), std::string::npos);
    EXPECT_NE(out.find("[PC Port] flat frame stats -> "), std::string::npos);
    EXPECT_FALSE(fs::exists(dump_dir() / "frame_00001.ppm"));
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(fs::exists(dump_dir() / ("frame_0000" + std::to_string(n) + ".ppm")));
    EXPECT_FALSE(fs::exists(dump_dir() / "frame_00005.ppm"));
    const std::string frame = zbtest::TempDir::read(dump_dir() / "frame_00002.ppm");
    EXPECT_EQ(frame.size(), std::string("P6\n40 20\n255\n").size() + 40u * 20 * 3);
    EXPECT_EQ(static_cast<uint8_t>(frame.back()), 255);
    const std::string movie = zbtest::TempDir::read(dump_dir() / "movie_000001.ppm");
    EXPECT_EQ(movie.rfind("P6\n10 5\n255\n", 0), 0u);
    EXPECT_EQ(movie.size(), std::string("P6\n10 5\n255\n").size() + 10u * 5 * 3);
    pc_gx_reset_probes(); // closes the statistics file
    const std::string csv = zbtest::TempDir::read(dump_dir() / "flat.csv");
    EXPECT_EQ(csv.rfind("frame,t,dt_ms,movie,luma,luma_c,hash\n1,", 0), 0u) << csv;
    EXPECT_NE(csv.find(",1,255.0,255.0,"), std::string::npos) << "a white frame, a movie playing: " << csv;
}

// While a movie plays every present writes a movie frame, 1200 at most; the
// movie-frame counter goes on past them.
TEST_F(Dumps, MovieDumpsStopAfterTwelveHundred) {
    makeScene(4, 4);
    fillScene(1, 1, 1);
    zbtest::fake::present::system().cutscene_playing = true;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 1203; ++i) pc_gx_present();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::exists(dump_dir() / "movie_001200.ppm"));
    EXPECT_FALSE(fs::exists(dump_dir() / "movie_001201.ppm"));
    size_t movies = 0;
    for (const auto& e : fs::directory_iterator(dump_dir()))
        movies += e.path().filename().string().rfind("movie_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(movies, 1200u);
    zbtest::fake::present::system().cutscene_playing = false;
}

} // namespace
