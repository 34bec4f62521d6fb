// The card quad and the comfort overlay drawn for real into a 64 x 64 target:
// texels come back where they belong, opacity scales them, a small card reads
// the mipmap's average, the vignette darkens the corners and the fade all of
// it; a lookup without two entry points draws nothing at all.
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstring>

#include "tests/pc_port/vr_cards/flow/card_flow_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_fixture.h"

namespace zbtest::cardflow {
namespace {

// Side of the square target in pixels. The sample points in the tests are written for 64, so
// changing it means choosing them again; bilinear() follows by itself.
constexpr int kTarget = 64;

// What the test itself calls to make and read its target.
struct TargetGl {
    // The pointers are null until SetUp() has looked them up by name, so none may be called before
    // that. APIENTRY has to stay in each type, as it carries the calling convention GL uses on the
    // platform.
    void(APIENTRY* genFramebuffers)(GLsizei, GLuint*);
    void(APIENTRY* bindFramebuffer)(GLenum, GLuint);
    void(APIENTRY* framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    void(APIENTRY* genTextures)(GLsizei, GLuint*);
    void(APIENTRY* bindTexture)(GLenum, GLuint);
    void(APIENTRY* texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void(APIENTRY* viewport)(GLint, GLint, GLsizei, GLsizei);
    void(APIENTRY* clearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
    void(APIENTRY* clear)(GLbitfield);
    void(APIENTRY* readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
};

// F is taken from the slot, so the cast always gives the member's own declared type. A context
// must be current first, because SDL looks the names up for that context.
template <class F>
void look(F& slot, const char* name) {
    slot = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

class CardGlTest : public CardFlowTest {
protected:
    // A skip returns from here at once and the test body is not run. The order matters: the
    // context comes before the lookups, and the lookups before the target is made. The framebuffer
    // is left bound, so the draws of the tests and the reading in pixel() both go to its texture.
    void SetUp() override {
        if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of CardGlRun";
        CardFlowTest::SetUp();
        if (!zbtest::gl_context()) GTEST_SKIP() << "no GL context";
        look(gl_.genFramebuffers, "glGenFramebuffers");
        look(gl_.bindFramebuffer, "glBindFramebuffer");
        look(gl_.framebufferTexture2D, "glFramebufferTexture2D");
        look(gl_.genTextures, "glGenTextures");
        look(gl_.bindTexture, "glBindTexture");
        look(gl_.texImage2D, "glTexImage2D");
        look(gl_.viewport, "glViewport");
        look(gl_.clearColor, "glClearColor");
        look(gl_.clear, "glClear");
        look(gl_.readPixels, "glReadPixels");
        GLuint colour = 0, fb = 0;
        gl_.genTextures(1, &colour);
        gl_.bindTexture(GL_TEXTURE_2D, colour);
        gl_.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTarget, kTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture is attached by its name below, so it need not stay bound.
        gl_.bindTexture(GL_TEXTURE_2D, 0);
        gl_.genFramebuffers(1, &fb);
        gl_.bindFramebuffer(GL_FRAMEBUFFER, fb);
        gl_.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        gl_.viewport(0, 0, kTarget, kTarget);
        // Null is a meaningful argument to both setters: after it bw_comfort_init_gl() has to
        // succeed and the draws have to land in the real target.
        bw_comfort_set_gl_lookup(nullptr);
        bw_comfort_set_gl_extension_query(nullptr);
        // The head stands at the origin looking along -z, so a card put at z = -1 is straight
        // ahead.
        runtime().frame.head.pose = pcvr::kIdentity34;
    }
    // Sets the alpha along with the colours, so clearTo(0) leaves nothing in any channel that
    // could add to a half-transparent card.
    void clearTo(float v) {
        gl_.clearColor(v, v, v, v);
        gl_.clear(GL_COLOR_BUFFER_BIT);
    }
    // Reads red, green, blue, alpha. y counts from the bottom, as GL does, which matches the
    // bottom row first order of the test images.
    std::array<uint8_t, 4> pixel(int x, int y) {
        std::array<uint8_t, 4> p{};
        gl_.readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    // An image uploaded through its job, on the first eye's view.
    const CardTexture& upload(const CardImage& image) {
        // A new variant makes the first call start a build, and the second call, after the wait,
        // uploads the result and returns true. The builder holds its own copy of the image, as it
        // runs apart from this thread. The reference returned points into the job's textures, so
        // it should not be kept across another upload.
        CardJob& job = bw_comfort_job(CardSlot::Welcome);
        auto build = [image] { return std::vector<CardImage>{image}; };
        ensureCards(job, ++variant_, build);
        waitForBuilds();
        EXPECT_TRUE(ensureCards(job, variant_, build));
        return job.textures[0];
    }
    TargetGl gl_{};
    // Raised before each upload, because a job builds again only for a variant it has not got.
    int64_t variant_ = 0;
};

// A 4 x 4 image of known opaque texels, bottom row first.
CardImage knownTexels(int tiles) {
    CardImage image;
    image.width = image.height = 4 * tiles;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* t = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // Red follows x, green follows y and blue both, so swapped axes, a flip or mixed-up
            // channels all show. With 8 tiles the texel at (5, 2) starts at byte (2 * 32 + 5) * 4
            // = 276 and is 52, 180, 101.
            t[0] = static_cast<uint8_t>(40 + 12 * (x % 4));
            t[1] = static_cast<uint8_t>(200 - 10 * (y % 4));
            t[2] = static_cast<uint8_t>(90 + 5 * (x % 4) + 3 * (y % 4));
            t[3] = 255;
        }
    return image;
}

// The bilinear reading of the 4 x 4 image at a target pixel's centre.
float bilinear(const CardImage& image, int channel, int px, int py) {
    // Neighbours outside the image take the edge texel's value. The row length of 4 is fixed here,
    // so only the single tile image may be passed.
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, 3);
        y = std::clamp(y, 0, 3);
        return static_cast<float>(image.rgba[(static_cast<size_t>(y) * 4 + x) * 4 + channel]);
    };
    // Texel centres lie at halves, hence the - 0.5. Pixel 8 gives 8.5 / 64 * 4 - 0.5 = 0.03125, so
    // its red is 40 + 12 * 0.03125 = 40.375. Pixel 56 gives 3.03125, whose right neighbour 4 is
    // held to 3.
    const float s = (px + 0.5f) / kTarget * 4.0f - 0.5f, t = (py + 0.5f) / kTarget * 4.0f - 0.5f;
    // floor and not a plain cast: near the left or bottom edge s is negative (-0.47 at pixel 0),
    // and a cast would round it to 0 and make the weight negative.
    const int x0 = static_cast<int>(std::floor(s)), y0 = static_cast<int>(std::floor(t));
    const float fx = s - x0, fy = t - y0;
    return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
           (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

TEST_F(CardGlTest, ACardDrawnFullViewReadsBackItsTexelsScaledByItsOpacity) {
    ASSERT_TRUE(bw_comfort_init_gl()) << output();
    const CardImage image = knownTexels(1);
    const CardTexture& t = upload(image);
    // One unit ahead, a card of size 1.0 fills the target exactly, which bilinear() takes for
    // granted.
    const pcvr::Mat34 pose = bw_comfort_face_head({0.0f, 0.0f, -1.0f});
    for (const float opacity : {1.0f, 0.5f}) {
        clearTo(0.0f);
        bw_comfort_draw_card(0, pose, t, 1.0f, opacity);
        for (const auto& [x, y] : {std::pair{8, 8}, std::pair{24, 40}, std::pair{56, 20}, std::pair{40, 56}}) {
            // The alpha is scaled along with the colours. At (8, 8) red reads about 40 at full
            // opacity and about 20 at a half. The margin leaves room for one step of rounding.
            const std::array<uint8_t, 4> p = pixel(x, y);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(p[c], bilinear(image, c, x, y) * opacity, 1.01f)
                    << x << "," << y << " c" << c << " at " << opacity;
        }
    }
}

TEST_F(CardGlTest, ASmallCardReadsTheMipmapsAverage) {
    ASSERT_TRUE(bw_comfort_init_gl());
    const CardImage image = knownTexels(8); // 32 x 32: the pattern eight times over
    const CardTexture& t = upload(image);
    clearTo(0.0f);
    // An eighth of the full view is 8 pixels for 32 texels, so one pixel spans 4 x 4 texels, just
    // one repeat of the pattern. A reading without the mipmap would pick out single texels instead
    // of their mean.
    bw_comfort_draw_card(0, bw_comfort_face_head({0.0f, 0.0f, -1.0f}), t, 1.0f / 8.0f, 1.0f);
    const std::array<uint8_t, 4> p = pixel(kTarget / 2, kTarget / 2);
    // x % 4 and y % 4 both average 1.5, which gives 58, 185 and 102.
    const float mean[3] = {40 + 12 * 1.5f, 200 - 10 * 1.5f, 90 + 8 * 1.5f};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], mean[c], 2.0f) << c;
}

TEST_F(CardGlTest, TheOverlayDarkensTheCornersWithTheVignetteAndAllWithTheFade) {
    struct Case {
        float vignette, fade;
        uint8_t centre, corner;
    };
    for (const Case c : {Case{1, 0, 255, 0}, Case{0, 1, 0, 0}, Case{0, 0, 255, 255}}) {
        zbtest::vrfake::advance(1.0 / 90.0);
        bw_comfort_update();
        // Written after the update and before the draw, so that the overlay is drawn with exactly
        // these levels.
        state().vignette = c.vignette;
        state().fade = c.fade;
        clearTo(1.0f);
        bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
        EXPECT_NEAR(pixel(kTarget / 2, kTarget / 2)[0], c.centre, 1) << c.vignette << " " << c.fade;
        EXPECT_NEAR(pixel(0, 0)[0], c.corner, 1) << c.vignette << " " << c.fade;
    }
}

// Stands in for the real lookup and withholds two names, so that the log can show whether the
// search goes on after the first one missing.
void* withoutTwo(const char* name) {
    if (!std::strcmp(name, "glCreateShader") || !std::strcmp(name, "glGenerateMipmap")) return nullptr;
    return SDL_GL_GetProcAddress(name);
}

TEST_F(CardGlTest, ALookupMissingTwoEntryPointsNamesBothAndDrawsNothing) {
    bw_comfort_set_gl_lookup(withoutTwo);
    zbtest::vrfake::advance(1.0 / 90.0);
    // Gives the overlay a reason to draw. With nothing asked for, a target that stays white would
    // say little.
    bw_comfort_start_fade(2.0f);
    clearTo(1.0f);
    // Nothing has called bw_comfort_init_gl() yet in this test, so the lookup is tried from the
    // draws themselves.
    bw_comfort_draw_eye(0, true, pcvr::kIdentity34, 0.04f, 0.0f);
    bw_comfort_draw_late(0, false);
    EXPECT_EQ(pixel(kTarget / 2, kTarget / 2)[0], 255);
    const std::string log = output();
    const size_t first = log.find("[VR] comfort: missing glCreateShader\n");
    const size_t second = log.find("[VR] comfort: missing glGenerateMipmap\n");
    // Only the second line needs the npos check: if the first were missing, its npos could not be
    // less than second.
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(first, second);
    EXPECT_FALSE(bw_comfort_init_gl());
}

// The draws run in a child of their own: the GL driver's thread-local data
// trips the leak check's walk at the end of a process, which the child
// leaves out.
TEST(CardGlRun, TheDrawsPassInAChild) {
    zbtest::ChildOptions opt;
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Added after the options already there, which stay in force: "a=1" becomes
    // "a=1:detect_leaks=0", and an unset or empty variable gives the option alone, without a
    // leading colon.
    opt.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    const zbtest::ChildResult r = zbtest::run_self("CardGlTest.*", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The exit code alone is not enough, because skipped tests also end with 0 but are not counted
    // as passed. The number has to follow when a CardGlTest is added or removed.
    EXPECT_NE(r.out.find("[  PASSED  ] 4 tests."), std::string::npos) << r.out;
}

} // namespace
} // namespace zbtest::cardflow
