// The LiveSplit Server link against a listener of the test's own on
// 127.0.0.1: the client thread's loop is stepped by the test on the test's
// clock, so nothing waits for time to pass.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/pc_port/modes/speedrun_fixture.h"
#include "tests/support/loopback_listener.h"

namespace {

struct LinkClock {
    int64_t now = 0;
    int waits = 0;
    int threads = 0;
};
LinkClock& linkClock() {
    static LinkClock c;
    return c;
}

class Listener {
public:
    Listener() { fd_ = zbtest::listenOnLoopback(&port_); }
    ~Listener() {
        if (peer_ >= 0) ::close(peer_);
        ::close(fd_);
    }
    int port() const { return port_; }
    // The connection the client made (already queued: accept does not wait).
    bool accept() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (peer_ >= 0) ::close(peer_);
        peer_ = ::accept(fd_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // Everything the client has sent so far (its sends are done when the step returns).
    std::string take() {
        std::string out;
        char buf[512];
        pollfd p{peer_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::recv(peer_, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, size_t(n));
        }
        return out;
    }
    bool peerClosed() {
        char c;
        pollfd p{peer_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && ::recv(peer_, &c, 1, 0) == 0;
    }
    void dropPeer() {
        ::close(peer_);
        peer_ = -1;
    }

private:
    int fd_ = -1, peer_ = -1, port_ = 0;
};

class SpeedrunLink : public SpeedrunTest {
protected:
    void SetUp() override {
        SpeedrunTest::SetUp();
        linkClock() = LinkClock{};
        static const LsClock clock = {
            [] { return linkClock().now; },
            [](std::condition_variable&, std::unique_lock<std::mutex>&, int) { ++linkClock().waits; },
            [](LsClient*) { ++linkClock().threads; },
        };
        speedrun_ls_set_clock(&clock);
        // The client lives for the process: a test starts from it disabled.
        clientBefore = speedrun_ls_client() != nullptr;
        if (LsClient* c = speedrun_ls_client()) {
            speedrun_ls_frame(false, false, 0);
            speedrun_ls_thread_step(*c);
            c->nextAttempt = 0;
        }
        zbtest::fake::modes::speedrunSettings().liveSplit = 1;
        zbtest::fake::modes::speedrunSettings().port = listener.port();
        speedrun_reset_state(true);
    }
    void TearDown() override {
        speedrun_ls_frame(false, false, 0);
        if (LsClient* c = speedrun_ls_client()) speedrun_ls_thread_step(*c);
        SpeedrunTest::TearDown();
    }
    // The process's client was made by an earlier case (its thread started
    // then, once).
    bool clientBefore = false;
    static LsClient& client() { return *speedrun_ls_client(); }
    static void step() { speedrun_ls_thread_step(client()); }
    // The game's frame, then the client thread's pass.
    static void frame() {
        speedrun_frame_tick();
        step();
    }
    // Connects and takes the first words.
    std::string connect() {
        frame(); // enabled: the client connects
        EXPECT_TRUE(listener.accept());
        frame(); // the frame sees the new connection and queues; the pass sends
        return listener.take();
    }
    Listener listener;
};

TEST_F(SpeedrunLink, TheStartSequenceAndASplitGoOutExactly) {
    EXPECT_EQ(connect(), "reset\r\n"); // no run yet
    EXPECT_TRUE(speedrun_ls_linked());
    speedrun_begin_run();
    step();
    EXPECT_EQ(listener.take(), "reset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:00:00.000\r\n");
    advance(65'250);
    speedrun_split_day_end(0);
    step();
    EXPECT_EQ(listener.take(), "setgametime 0:01:05.250\r\nsplit\r\n");
    speedrun_finish(0, 1);
    step();
    EXPECT_EQ(listener.take(), "setgametime 0:01:05.250\r\nsplit\r\n");
    EXPECT_EQ(linkClock().threads, clientBefore ? 0 : 1) << "one thread a process";
}

TEST_F(SpeedrunLink, ALateConnectionResynchronisesAndAfterTheRunOnlyResets) {
    speedrun_begin_run();
    advance(5000);
    EXPECT_EQ(connect(), "reset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:00:05.000\r\n");
    listener.dropPeer(); // the server goes away
    step();              // the client notices
    EXPECT_FALSE(speedrun_ls_linked());
    advance(1000);
    speedrun_split_day_end(0); // made while disconnected: never sent
    linkClock().now += kLsRetryNs;
    EXPECT_EQ(connect(), "reset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:00:06.000\r\n");
    speedrun_finish(0, 1);
    step();
    listener.take();
    listener.dropPeer();
    step();
    linkClock().now += kLsRetryNs;
    EXPECT_EQ(connect(), "reset\r\n"); // the run is over
}

TEST_F(SpeedrunLink, WithNobodyListeningItTriesEveryThreeSeconds) {
    zbtest::fake::modes::speedrunSettings().port = 1; // nothing listens there
    frame();
    EXPECT_FALSE(speedrun_ls_linked());
    EXPECT_EQ(client().nextAttempt, kLsRetryNs);
    linkClock().now = kLsRetryNs - 1;
    const int waits = linkClock().waits;
    frame();
    EXPECT_EQ(linkClock().waits, waits + 1); // waited, no attempt
    EXPECT_EQ(client().nextAttempt, kLsRetryNs);
    linkClock().now = kLsRetryNs;
    frame();
    EXPECT_EQ(client().nextAttempt, 2 * kLsRetryNs);
}

TEST_F(SpeedrunLink, OffAndOnAgainReconnectsOnTheSameThread) {
    connect();
    zbtest::fake::modes::speedrunSettings().liveSplit = 0;
    frame();
    EXPECT_FALSE(speedrun_ls_linked());
    EXPECT_TRUE(listener.peerClosed());
    zbtest::fake::modes::speedrunSettings().liveSplit = 1;
    linkClock().now += kLsRetryNs;
    EXPECT_EQ(connect(), "reset\r\n");
    EXPECT_LE(linkClock().threads, 1);
}

TEST_F(SpeedrunLink, AHostThatDoesNotResolveKeepsTheLinkDown) {
    zbtest::fake::modes::speedrunSettings().host = "no-such-host.invalid";
    frame();
    EXPECT_FALSE(speedrun_ls_linked());
    EXPECT_EQ(client().socket, -1);
}

TEST_F(SpeedrunLink, TheFrameNeverWaits) {
    connect();
    const int waits = linkClock().waits;
    speedrun_begin_run();
    for (int i = 0; i < 5; ++i) {
        speedrun_frame_tick();
        speedrun_split_day_end(0);
    }
    EXPECT_EQ(linkClock().waits, waits);
    EXPECT_EQ(client().queue.size(), 4u + 10u);
}

} // namespace
