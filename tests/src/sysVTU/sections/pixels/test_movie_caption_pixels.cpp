// A pre-rendered movie with its captions through the game's movie player and
// the host's player: the movie file and its caption file from the test's
// installation, loaded on the loader thread, played on a clock of the test's
// own and drawn through the real graphics translator and presentation, read
// back from the presentation's render target (the 2D port, 640 x 480, whole)
// in a GL context on a hidden window (under xvfb-run).
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DvdThread.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "System.h"
#include "THPPlayer.h"
#include "Z2QME/Mgr.h"
#include "pc_port/bramlow_stubs/movie/pc_thp.h"
#include "pc_port/gx/gx_batch.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysVTU/message/message_fixture.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/caption_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/message_files.h"
#include "tests/support/thp_writer.h"

namespace mf = zbtest::message_files;

namespace {

// The movie: a flat blue picture, stretched over the whole port.
constexpr int kMovieFrames = 90;
constexpr int kPictureW = 64, kPictureH = 48;
constexpr uint8_t kMovieColour[3] = {20, 40, 200};
constexpr float kFps = 30.0f;
// The caption (the sample table's "Hello Zibbet") covers frames 10 to 40,
// then fades out over six frames.
constexpr int kCaptionFirst = 10, kCaptionLast = 40;
// Where a caption may stand: its line lies below the middle of the picture.
constexpr float kBandTop = 290.0f;
// Each place of the movie is drawn this many times, so that the caption's
// letters have appeared in full.
constexpr int kDrawsAtAFrame = 40;
// The least of the caption's letters that must show: "Hello Zibbet" in
// blocks 16 port units a side, most of a letter's block.
constexpr int kLetterPixels = 11 * 16 * 8;

uint32_t g_movieClockMs = 0;
uint32_t movieClock() { return g_movieClockMs; }

zbtest::ThpContents blueMovie() {
    zbtest::ThpContents s;
    s.fps = kFps;
    s.width = kPictureW;
    s.height = kPictureH;
    const std::vector<uint8_t> jpeg =
        zbtest::jpeg_of(zbtest::solid_rgb(kPictureW, kPictureH, kMovieColour[0], kMovieColour[1], kMovieColour[2]),
                        kPictureW, kPictureH);
    for (int i = 0; i < kMovieFrames; ++i) s.frames.push_back({zbtest::thp_video_from_jpeg(jpeg), {}});
    return s;
}

// What the render target shows: the share of the picture above the caption
// band in the movie's colour, and the pixels of the band that are not.
struct Seen {
    double movieAbove = 0.0;
    int markedBelow = 0;
};

Seen look() {
    // The presentation's render target, which holds the 2D port whole.
    GLint port[4] = {};
    pc_gl.glGetIntegerv(GL_VIEWPORT, port);
    const zbtest::Picture p = zbtest::gl_read_region(port[2], port[3]);
    const int bandTop = int(kBandTop / 480.0f * float(p.height));
    Seen seen;
    long above = 0, movie = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool isMovie = p.near(x, y, {kMovieColour[0], kMovieColour[1], kMovieColour[2]}, 24);
            if (y < bandTop) {
                ++above;
                movie += isMovie;
            } else if (!isMovie) {
                ++seen.markedBelow;
            }
        }
    seen.movieAbove = above ? double(movie) / double(above) : 0.0;
    return seen;
}

// The message manager the captions take their text from: the sample table
// and the disc's block font (its letters fill their cells).
struct Messages {
    Messages() {
        const std::vector<uint8_t> bytes = mf::blockFont();
        fontMemory = static_cast<uint8_t*>(std::aligned_alloc(32, (bytes.size() + 31) / 32 * 32));
        std::memcpy(fontMemory, bytes.data(), bytes.size());
        HCHECK(font.load(fontMemory, uint32_t(bytes.size()), nullptr));
        manager.reference = &tables.reference;
        manager.container = &tables.container;
        manager.font = &font;
        Z2QME::mgr = &manager;
    }
    ~Messages() {
        Z2QME::mgr = nullptr;
        std::free(fontMemory);
    }
    msgtest::Tables tables{{mf::sampleTable()}, mf::sampleColours()};
    Z2QME::Mgr manager{Z2QME::Mgr::Empty{}};
    QUTResFont font;
    uint8_t* fontMemory = nullptr;
};

// The movie at frame `frame` of its clock, drawn over the whole port with
// the player's own steps.
void showFrame(Game::THPPlayer& player, Graphics& g, int frame) {
    g_movieClockMs = uint32_t(std::lround(float(frame) * 1000.0f / kFps)) + 5;
    for (int i = 0; i < kDrawsAtAFrame; ++i) {
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        player.draw(g, 0, 0, 640, 480);
        player.update();
        pc_gx_flush_batch();
    }
    pc_gl.glFinish();
}

// The caption draws over the movie while its frames play and is gone once
// it has faded: the movie fills the picture above the caption's place at
// every frame, the caption's letters mark the band below only then.
TEST(MovieCaptionPixels, TheCaptionShowsOverTheMovieOnlyWhileItsFramesPlay) {
    zbtest::AssetsTree assets;
    assets.write("thp/crime.thp", zbtest::thp_file(blueMovie()));
    assets.write("thp/crime.ini", zbtest::captionFile({{"0001_00", kCaptionFirst, kCaptionLast}}));
    auto r = heaptest::inChild([] {
        systest::startSystem(false);
        // One game frame a draw: the caption's letters fade in by it.
        sys->deltaTime = 1.0f / kFps;
        // (the context is the child's own: one made before the fork would
        // share its display connection)
        HCHECK(zbtest::gx_translator_ready());
        zbtest::fake::reset_all();
        Messages messages;
        pc_thp_set_ticks_source(movieClock);
        Game::THPPlayer player;
        player.createHeap(nullptr);
        player.load(11);
        sys->dvdThread->sync(&player.loadCommand, false);
        player.update();
        HCHECK_EQ(player.state, 2);
        HCHECK_EQ(player.captionMgr->getEntryCount(), 1);
        g_movieClockMs = 0;
        HCHECK(player.play());
        Graphics g;
        struct Case {
            int frame;
            bool captioned;
        };
        const Case cases[] = {{kCaptionFirst - 5, false},
                              {kCaptionFirst + 5, true},
                              {kCaptionLast, true},
                              {kCaptionLast + Z2QME::Caption::TControl::kFadeFrames + 4, false}};
        for (const Case& c : cases) {
            showFrame(player, g, c.frame);
            HCHECK_EQ(player.frame, c.frame);
            const Seen seen = look();
            HCHECK(seen.movieAbove > 0.99);
            if (c.captioned) {
                HCHECK(seen.markedBelow > kLetterPixels);
            } else {
                HCHECK_EQ(seen.markedBelow, 0);
            }
            if (seen.movieAbove <= 0.99 || (seen.markedBelow > kLetterPixels) != c.captioned)
                std::printf("frame %d: movie above %.3f, marked below %d\n", c.frame, seen.movieAbove,
                            seen.markedBelow);
        }
        player.close();
        pc_thp_set_ticks_source(nullptr);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
