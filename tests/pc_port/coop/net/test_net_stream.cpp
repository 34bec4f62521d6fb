// The pose stream and the friend's presence on an injected clock: the
// adaptive delay, extrapolation, blending and the fade.
#include <gtest/gtest.h>

#include <cmath>

#include "net_test_support.h"

namespace {

// Feeds hand-made poses into a link and checks which pose it shows and whether the friend is
// drawn, with no real clock involved. StreamFixture holds the link, its log and the test's time:
// stream() receives poses and moves time on, while present() runs presence frames at the time
// reached. Poses must be received before a display pose or presence is asked for. Sender times lie
// 1000 s behind local ones, so the link has to work out the offset between the clocks itself.
constexpr double kStreamOffset = 1000.0; // the friend's clock runs this far behind

struct StreamFixture {
    CoopNetLink link;
    zbtest::NetLog log;
    double now = 2000.0;

    StreamFixture() {
        zbtest::attachLog(link, log);
        link.state = NetLinkState::linked;
        link.peerPresent = true;
    }
    static bw_coop_net_pose friendAt(double senderTime, pcvr::Vec3 head, int area = 0) {
        bw_coop_net_pose p;
        p.senderTime = senderTime;
        p.flags = kNetFlagHeadValid | kNetFlagInPlay;
        p.area = area;
        p.colour = 0x1C48CCFFu;
        head.store(p.headPosition);
        return p;
    }
    // `n` samples at `hz`, each arriving as it is sent.
    void stream(int n, double hz, pcvr::Vec3 head = {0, 20, 0}, pcvr::Vec3 step = {}, int area = 0) {
        // Time moves on after each sample too, so on return it stands one send interval past the
        // newest arrival. Ten samples stepping 1 along x end with the newest at x = 9, not 10.
        for (int i = 0; i < n; ++i) {
            bw_coop_net_receive_pose(link, now, friendAt(now - kStreamOffset, head, area));
            head += step;
            now += 1.0 / hz;
        }
    }
    // Presence frames with the own player in play in area 0 at `ownHead` (world units).
    void present(int frames, pcvr::Vec3 ownHead, int area = 0) {
        // Time stands still here, so a caller that wants presence to see time pass must advance it
        // between calls. The own sample is stored in the link before presence runs on it.
        for (int i = 0; i < frames; ++i) {
            NetOwnInput own = zbtest::inPlayAt(area, ownHead / 12.4f, static_cast<std::uint64_t>(i));
            link.own = bw_coop_net_build_own_sample(link, now, own);
            bw_coop_net_presence(link, now, own);
        }
    }
};

} // namespace

TEST(NetStream, TheDelayFollowsTheSendRate) {
    StreamFixture at90;
    at90.stream(90, 90);
    NetDisplay d;
    ASSERT_TRUE(bw_coop_net_display_pose(at90.link, at90.now, d));
    // One and a half send intervals plus 8 ms: 0.0167 + 0.008 = 0.0247 s.
    EXPECT_NEAR(at90.link.delay, 1.5 / 90 + 0.008, 0.0005);

    StreamFixture at5;
    at5.stream(60, 5);
    ASSERT_TRUE(bw_coop_net_display_pose(at5.link, at5.now, d));
    // The same sum at 5 Hz would be 0.3 + 0.008 = 0.308 s, so this checks the ceiling of a quarter
    // second.
    EXPECT_DOUBLE_EQ(at5.link.delay, 0.25);
}

TEST(NetStream, ExtrapolationStopsATenthOfASecondPastTheNewest) {
    StreamFixture f;
    f.stream(10, 90, {0, 20, 0}, {1, 0, 0}); // 90 units a second along x
    const float newestX = 9;
    NetDisplay d;
    f.now += 0.05;
    ASSERT_TRUE(bw_coop_net_display_pose(f.link, f.now, d));
    EXPECT_EQ(d.mode, NetDisplayMode::extrapolated);
    EXPECT_GT(d.pose.headPosition[0], newestX);
    // Far past the limit the pose holds still: 90 units a second for 0.1 s adds 9 to the newest x
    // of 9, giving 18.
    f.now += 5;
    ASSERT_TRUE(bw_coop_net_display_pose(f.link, f.now, d));
    EXPECT_NEAR(d.pose.headPosition[0], newestX + 9.0f, 0.01f);
}

TEST(NetStream, BetweenTwoSamplesTheFacingTurnsTheShortWay) {
    StreamFixture f;
    bw_coop_net_pose a = StreamFixture::friendAt(10.0, {0, 20, 0}), b = StreamFixture::friendAt(10.1, {2, 20, 0});
    a.flags |= kNetFlagCaptainValid;
    b.flags |= kNetFlagCaptainValid;
    // These facings are 6.2 apart through zero but only about 0.083 apart across pi. Halfway the
    // short way is pi, where either sign is the same direction, hence the absolute value below; a
    // plain average would give 0.
    a.captainFacing = 3.1f;
    b.captainFacing = -3.1f;
    bw_coop_net_receive_pose(f.link, 10.0 + kStreamOffset, a);
    bw_coop_net_receive_pose(f.link, 10.1 + kStreamOffset, b);
    NetDisplay d;
    ASSERT_TRUE(bw_coop_net_display_pose(f.link, 10.1 + kStreamOffset, d)); // settles the delay
    // The display time lands halfway between the two samples.
    ASSERT_TRUE(bw_coop_net_display_pose(f.link, 10.05 + kStreamOffset + f.link.delay, d));
    EXPECT_EQ(d.mode, NetDisplayMode::between);
    EXPECT_EQ(d.depth, 1);
    EXPECT_NEAR(d.fraction, 0.5, 1e-3);
    EXPECT_NEAR(d.pose.headPosition[0], 1.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(d.pose.captainFacing), 3.1416f, 0.01f);
}

TEST(NetStream, OutOfOrderSamplesAndClockRestarts) {
    StreamFixture f;
    f.stream(5, 90);
    // Kept as a copy, so the offsets below stay relative to the streamed samples. The first three
    // poses must leave the five samples alone; the one 6 s back empties the ring and becomes its
    // sole sample.
    const double newest = f.link.ring[f.link.newest].pose.senderTime;
    bw_coop_net_receive_pose(f.link, f.now, StreamFixture::friendAt(newest, {}));      // same time
    bw_coop_net_receive_pose(f.link, f.now, StreamFixture::friendAt(newest - 1, {}));  // 1 s back
    bw_coop_net_receive_pose(f.link, f.now, StreamFixture::friendAt(newest + 16, {})); // 16 s ahead
    EXPECT_EQ(f.link.ringCount, 5);
    bw_coop_net_receive_pose(f.link, f.now, StreamFixture::friendAt(newest - 6, {})); // a restart
    EXPECT_EQ(f.link.ringCount, 1);
}

TEST(NetPresence, TheFriendFadesOutNearTheOwnHead) {
    struct Case {
        float metres;
        float alpha;
    };
    // The friend's head is at x = 0 and the own head beside it at 12.4 units a metre: 0.2 m is
    // 2.48 units and hidden, 0.7 m is 8.68 units and already fully opaque.
    for (const Case& c : {Case{0.2f, 0.0f}, Case{0.7f, 1.0f}, Case{2.0f, 1.0f}}) {
        StreamFixture f;
        f.stream(30, 90, {0, 20, 0});
        f.present(30, {c.metres * 12.4f, 20, 0});
        EXPECT_NEAR(f.link.view.alpha, c.alpha, 1e-4f) << c.metres;
        EXPECT_EQ(f.link.view.drawn, c.alpha > 0.01f) << c.metres;
        EXPECT_EQ(f.log.count("the friend is here: Kestor in the Hollow of Quiet"), 1);
    }
}

TEST(NetPresence, AFriendElsewhereIsNotDrawnWithOneLine) {
    struct Case {
        const char* name;
        std::uint16_t addFlags, removeFlags;
        int area;
        const char* reason;
    };
    const Case cases[] = {
        {"another area", 0, 0, 2, "another stage"},
        {"tabletop", kNetFlagFromAbove, kNetFlagHeadValid, 0, "viewing from above"},
        {"menu", 0, kNetFlagInPlay, 0, "in a menu, a cutscene or loading"},
        {"cave", kNetFlagInCave, 0, 0, "a cave: not shared yet"},
    };
    for (const Case& c : cases) {
        StreamFixture f;
        f.stream(10, 90, {0, 20, 0}, {}, 0);
        // The own head is 30 units, about 2.4 m, away, so nearness cannot hide the friend. He must
        // be drawn first, or the check after the change would prove nothing.
        f.present(10, {30, 20, 0});
        ASSERT_TRUE(f.link.view.drawn) << c.name;
        // Forty frames at 90 Hz give the friend 0.44 s to disappear, and the reason must still be
        // logged once, not once a frame.
        for (int i = 0; i < 40; ++i) {
            bw_coop_net_pose p = StreamFixture::friendAt(f.now - kStreamOffset, {0, 20, 0}, c.area);
            p.flags = static_cast<std::uint16_t>((p.flags | c.addFlags) & ~c.removeFlags);
            bw_coop_net_receive_pose(f.link, f.now, p);
            f.present(1, {30, 20, 0});
            f.now += 1.0 / 90;
        }
        EXPECT_FALSE(f.link.view.drawn) << c.name;
        EXPECT_EQ(f.log.count(std::string("the friend is elsewhere (") + c.reason + "): not drawn"), 1) << c.name;
    }
}
