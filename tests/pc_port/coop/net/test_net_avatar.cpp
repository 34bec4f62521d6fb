// The friend's avatar: its figure's scale and colours, and a real draw into
// the test context that shows the antenna bulb in the friend's colour and
// leaves the GL state as it found it.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include "pc_port/coop/net/net_avatar.h"
#include "tests/support/gl_fixture.h"

namespace {

// Builds the friend's figure from a hand-made view and checks it as vertex data, then as pixels
// and state in a real GL context. The views put the head at y = 20, and a fixed matrix spreads a
// known piece of the world over the picture, so a part can be found again by its world position.
// The figure keeps the frame it was built for, so a second build for that frame is turned down.
// The drawing tests need the GL context first, then a cleared picture.
constexpr std::uint32_t kAvatarFriendColour = 0x1C48CCFFu;

bw_coop_net_friend_view avatarView(float alpha, std::uint64_t frame) {
    bw_coop_net_friend_view v;
    v.drawn = true;
    v.alpha = alpha;
    v.colour = kAvatarFriendColour;
    v.headValid = true;
    v.headPosition[1] = 20;
    v.frameNumber = frame;
    return v;
}

// World x in -25..25 and y in 0..24 fill the picture.
constexpr float kAvatarViewProjection[16] = {1 / 25.0f, 0, 0, 0, 0, 1 / 12.0f, 0, -1, 0, 0, 1 / 50.0f, 0, 0, 0, 0, 1};

const NetAvatarGloveCalls kAvatarNoGloves = {nullptr, nullptr};

// Repeats the matrix's mapping by hand, so the two must change together: y = 20.5 gives (8.5 / 12
// + 1) / 2, about 0.85 of the height from the bottom.
std::array<uint8_t, 4> pixelAtWorld(float x, float y) {
    const int px = static_cast<int>((x / 25.0f + 1) * 0.5f * zbtest::gl_width());
    const int py = static_cast<int>(((y - 12) / 12.0f + 1) * 0.5f * zbtest::gl_height());
    return zbtest::gl_read_pixel(px, py);
}

void clearPicture() {
    glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
    glClearColor(0, 0, 0, 1);
    // glClear leaves the depth buffer alone while depth writes are masked off, so the mask has to
    // be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

TEST(NetAvatar, ScaleAndBodyColoursFollowTheView) {
    EXPECT_FLOAT_EQ(bw_coop_net_avatar_scale(12.4f), 1.0f);
    // 3 / 12.4 would be about 0.24; the expected 0.5 shows that the scale does not shrink in
    // proportion that far.
    EXPECT_FLOAT_EQ(bw_coop_net_avatar_scale(3.0f), 0.5f);
    EXPECT_EQ(bw_coop_net_avatar_body_colour(5), bw_coop_net_avatar_body_colour(2));
    EXPECT_EQ(bw_coop_net_avatar_body_colour(-1), bw_coop_net_avatar_body_colour(0));
    EXPECT_EQ(bw_coop_net_avatar_body_colour(0), 0xE8DDC0FFu);
}

TEST(NetAvatar, TheFigureIsBuiltOncePerFrameWithTheGroundBelowTheHead) {
    NetAvatarFigure figure;
    const bw_coop_net_friend_view v = avatarView(1, 7);
    ASSERT_TRUE(bw_coop_net_avatar_build(figure, v, kAvatarNoGloves));
    EXPECT_FALSE(bw_coop_net_avatar_build(figure, v, kAvatarNoGloves));
    // Without a captain the ring lies 19.9 units under the head, 0.4 above the ground.
    const NetAvatarVertex& ring = figure.translucent.front();
    EXPECT_NEAR(ring.position[1], 20 - 19.9f + 0.4f, 1e-4f);
    // The ring keeps the friend's red, green and blue and has its own alpha in the low byte:
    // 0x1C48CCFF becomes 0x1C48CC8C.
    EXPECT_EQ(ring.colour, (kAvatarFriendColour & 0xFFFFFF00u) | 140u);
    EXPECT_FALSE(figure.hands[0].builtThisFrame);
}

TEST(NetAvatar, TheBulbShowsTheFriendsColourAndTheStateIsKept) {
    ASSERT_TRUE(zbtest::gl_context());
    clearPicture();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    NetAvatarFigure figure;
    bw_coop_net_avatar_draw(figure, avatarView(1, 1), kAvatarViewProjection, kAvatarNoGloves);
    const std::array<uint8_t, 4> bulb = pixelAtWorld(0, 20.5f);
    EXPECT_NEAR(bulb[0], 28, 2);
    EXPECT_NEAR(bulb[1], 72, 2);
    EXPECT_NEAR(bulb[2], 204, 2);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);

    // The second round starts from the opposite state, so a draw that merely left fixed values
    // behind would fail one of the two rounds.
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    bw_coop_net_avatar_draw(figure, avatarView(1, 2), kAvatarViewProjection, kAvatarNoGloves);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_FALSE(mask);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

TEST(NetAvatar, AnAlmostInvisibleFriendIsNotDrawn) {
    ASSERT_TRUE(zbtest::gl_context());
    clearPicture();
    NetAvatarFigure figure;
    bw_coop_net_avatar_draw(figure, avatarView(0.005f, 3), kAvatarViewProjection, kAvatarNoGloves);
    // The figure still has its -1, so the draw gave up before building anything.
    EXPECT_EQ(figure.builtFrame, -1);
    const std::array<uint8_t, 4> bulb = pixelAtWorld(0, 20.5f);
    EXPECT_EQ(bulb[0] + bulb[1] + bulb[2], 0);
}
