// Two friend links in one process over 127.0.0.1 on an injected clock: the
// switches, the handshake, the drops and the goodbye.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "net_test_support.h"
#include "pc_port/coop/net/net_keys.h"

namespace {

// Runs a host and a joiner in one process over real loopback sockets, with time passed in by the
// tests, so many seconds of play need no waiting. The constructor configures both ends, frames()
// steps them together and moves the clock, and the destructor leaves both links. Tests then
// compare link states, counters and the exact log lines, which are part of what is being checked.
// Some tests skip the sockets and hand a self-made datagram straight to the host, to control its
// session, sequence and sender.
struct LinkPair {
    CoopNetLink host, joiner;
    zbtest::NetLog hostLog, joinerLog;
    unsigned port = zbtest::freeLoopbackPort();
    // Moved on by frames() alone; a test that calls a link directly passes this value so that its
    // time never runs backwards.
    double now = 100.0;

    pcvr::Vec3 joinerHead{0, 1.6f, 0}; // room metres

    explicit LinkPair(const char* hostKey = nullptr, const char* joinKey = nullptr, const char* joinVanish = nullptr) {
        zbtest::attachLog(host, hostLog);
        zbtest::attachLog(joiner, joinerLog);
        const std::string h = "host:" + std::to_string(port), j = "join:127.0.0.1:" + std::to_string(port);
        NetConfigInput hin, jin;
        hin.net = h.c_str();
        hin.key = hostKey;
        jin.net = j.c_str();
        jin.key = joinKey;
        jin.vanish = joinVanish;
        // The host comes first so that its port is bound before the joiner is set up. These are
        // EXPECTs because the fatal ASSERT forms return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(bw_coop_net_configure(host, hin, now));
        EXPECT_TRUE(bw_coop_net_configure(joiner, jin, now));
    }
    // The links hold pointers to the logs, and the logs are destroyed before the links, so both
    // goodbyes have to happen here in the body. A test may already have left the joiner, which is
    // then left a second time.
    ~LinkPair() {
        bw_coop_net_link_leave(host);
        bw_coop_net_link_leave(joiner);
    }
    // One frame of each at the same moment, then the clock moves on.
    void frames(int n, double step = 1.0 / 90.0) {
        for (int i = 0; i < n; ++i) {
            // Derived from the clock, so it jumps with large steps: 100 s is frame 9000, and a
            // step of 0.5 s moves it by 45.
            const auto frame = static_cast<std::uint64_t>(now * 90);
            // The joiner goes first, so what it sends can be read by the host in the same pass,
            // while the host's answer waits for the joiner's next pass. The handshake tests
            // therefore run at least two passes.
            bw_coop_net_link_frame(joiner, now, zbtest::inPlayAt(0, joinerHead, frame));
            bw_coop_net_link_frame(host, now, zbtest::inPlayAt(0, {0, 1.6f, 0}, frame));
            now += step;
        }
    }
};

struct ConfigOutcome {
    bool on;
    std::string line;
};

// Configures a throwaway link at time 0 and keeps whether it came up and its first log line. The
// interval is read before the link is left.
ConfigOutcome configureWith(const char* net, const char* sendHz = nullptr, double* interval = nullptr) {
    CoopNetLink link;
    zbtest::NetLog log;
    zbtest::attachLog(link, log);
    NetConfigInput in;
    in.net = net;
    in.sendHz = sendHz;
    const bool on = bw_coop_net_configure(link, in, 0);
    if (interval) *interval = link.sendInterval;
    // Leaving here ends the link while its log still exists and before the next case asks for the
    // same port.
    bw_coop_net_link_leave(link);
    return {on, log.lines.empty() ? std::string() : log.lines[0]};
}

const char* const kNotUnderstood =
    "BRIMWATER_NET not understood (host:<port> or join:127.0.0.1:<port>, ports 1024-65535): online stays off";
const char* const kRefused =
    "BRIMWATER_NET's address refused: this build only joins loopback addresses, 127.x.x.x (a second game on this "
    "PC)";

// Returns the eight characters after the nine of "(session ", or an empty string if the mark is
// missing. Callers must rule out the empty result before comparing two sessions, since two missing
// ones would match.
std::string sessionOf(const std::string& line) {
    const std::size_t at = line.find("(session ");
    return at == std::string::npos ? std::string() : line.substr(at + 9, 8);
}

} // namespace

TEST(NetLinkConfig, TheSwitchIsReadStrictly) {
    struct Case {
        const char* net;
        bool on;
        const char* line;
    };
    const std::string port = std::to_string(zbtest::freeLoopbackPort());
    const std::string join2 = "join:127.0.0.2:" + port;
    const Case cases[] = {
        {nullptr, false, ""},
        {"off", false, ""},
        {"0", false, ""},
        {"host:80", false, kNotUnderstood},
        {"join:127.0.0.1:70000", false, kNotUnderstood},
        {"join:localhost:7000", false, kNotUnderstood},
        {"join:127.0.0.1", false, kNotUnderstood},
        {"join:192.168.1.2:7000", false, kRefused},
        {join2.c_str(), true, "joining 127.0.0.2:"},
    };
    for (const Case& c : cases) {
        const ConfigOutcome o = configureWith(c.net);
        EXPECT_EQ(o.on, c.on) << (c.net ? c.net : "(unset)");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the joining case can leave out the port that way.
        EXPECT_EQ(o.line.rfind(c.line, 0), 0u) << o.line;
    }
}

TEST(NetLinkConfig, TheSendRateIsHeldToItsRange) {
    const std::string net = "host:" + std::to_string(zbtest::freeLoopbackPort());
    struct Case {
        const char* hz;
        double interval;
    };
    // A rate out of range is not moved to the nearest limit: 4 gives 1/90 s, not 1/5 s, and 300
    // gives 1/90 s too. 5 is still taken as it stands.
    for (const Case& c : {Case{"4", 1 / 90.0}, Case{"300", 1 / 90.0}, Case{"30", 1 / 30.0}, Case{"5", 1 / 5.0}}) {
        double interval = 0;
        const ConfigOutcome o = configureWith(net.c_str(), c.hz, &interval);
        EXPECT_DOUBLE_EQ(interval, c.interval) << c.hz;
        EXPECT_NE(o.line.find("up to"), std::string::npos);
    }
}

TEST(NetLinkConfig, TheRoomKeyIsDescribedNeverLogged) {
    CoopNetLink link;
    zbtest::NetLog log;
    zbtest::attachLog(link, log);
    const std::string net = "host:" + std::to_string(zbtest::freeLoopbackPort());
    NetConfigInput in;
    in.net = net.c_str();
    in.key = "secret-room-key";
    ASSERT_TRUE(bw_coop_net_configure(link, in, 0));
    // One line is the whole output, so checking it for the key covers everything that was logged.
    // It also has to exist before it is indexed below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("room key from BRIMWATER_NET_KEY"), std::string::npos);
    EXPECT_EQ(log.lines[0].find("secret-room-key"), std::string::npos);
    EXPECT_NE(log.lines[0].find("(loopback only), protocol 1"), std::string::npos);
    bw_coop_net_link_leave(link);
}

// The key comes from the switch, then the settings, then the built-in one;
// the settings holding the built-in key still say so. The derived key shows
// which one was taken.
TEST(NetLinkConfig, TheRoomKeyComesFromTheSwitchThenTheSettings) {
    struct Case {
        const char* key;
        const char* settingsKey;
        const char* described;
        const char* taken;
    };
    const char* const builtIn = "the built-in loopback test key (set BRIMWATER_NET_KEY for a private room)";
    const Case cases[] = {
        {"switch key", "settings key", "room key from BRIMWATER_NET_KEY", "switch key"},
        {"", "settings key", "room key from the settings (netRoomKey)", "settings key"},
        {nullptr, "settings key", "room key from the settings (netRoomKey)", "settings key"},
        {nullptr, kNetDefaultRoomKey, builtIn, kNetDefaultRoomKey},
        {nullptr, "", builtIn, kNetDefaultRoomKey},
        {nullptr, nullptr, builtIn, kNetDefaultRoomKey},
    };
    const std::string net = "host:" + std::to_string(zbtest::freeLoopbackPort());
    for (const Case& c : cases) {
        CoopNetLink link;
        zbtest::NetLog log;
        zbtest::attachLog(link, log);
        NetConfigInput in;
        in.net = net.c_str();
        in.key = c.key;
        in.settingsKey = c.settingsKey;
        ASSERT_TRUE(bw_coop_net_configure(link, in, 0));
        const std::string line = log.lines.empty() ? std::string() : log.lines[0];
        EXPECT_NE(line.find(c.described), std::string::npos) << line;
        // Looks for the settings key's own text leaking into the log. The description "the
        // settings (netRoomKey)" does not contain "settings key", so it cannot trip this check.
        EXPECT_EQ(line.find("settings key"), std::string::npos) << line;
        // The log tells only which source was named; comparing both halves of the derived key
        // proves that the key from that source is really in use.
        const NetMacKey want = bw_coop_net_derive_key(c.taken, std::strlen(c.taken));
        EXPECT_EQ(link.key.k0, want.k0) << c.taken;
        EXPECT_EQ(link.key.k1, want.k1) << c.taken;
        bw_coop_net_link_leave(link);
    }
}

TEST(NetLink, TwoCopiesLinkStreamAndSayGoodbye) {
    LinkPair pair;
    pair.joinerHead = {2, 1.6f, 0}; // two metres aside
    pair.frames(3);
    ASSERT_EQ(pair.host.state, NetLinkState::linked);
    ASSERT_EQ(pair.joiner.state, NetLinkState::linked);
    const std::string joined = pair.hostLog.find("a friend joined from loopback port ");
    // The space after the number keeps a port from matching the beginning of a longer one, as 4000
    // would in 40001.
    EXPECT_NE(joined.find("port " + std::to_string(pair.joiner.boundPort) + " "), std::string::npos) << joined;
    const std::string welcomed = pair.joinerLog.find("joined the host after ");
    EXPECT_FALSE(sessionOf(joined).empty());
    EXPECT_EQ(sessionOf(joined), sessionOf(welcomed));
    EXPECT_EQ(pair.host.session, pair.joiner.session);

    // 460 passes at 90 a second are about 5.1 s, long enough for the status line to appear and for
    // more than 400 packets each way.
    pair.frames(460); // a little over 5 s
    EXPECT_GT(pair.host.counters.got, 400u);
    EXPECT_GT(pair.joiner.counters.got, 400u);
    const std::string status = pair.hostLog.find("link: rtt ");
    EXPECT_NE(status.find("poses in 90/s"), std::string::npos) << status;
    EXPECT_NE(status.find("the friend drawn 2.0 m away (alpha 1.00)"), std::string::npos) << status;
    EXPECT_TRUE(pair.host.view.drawn);
    // The view is in world units, so two metres to the side at 12.4 units per metre come out as x
    // = 24.8.
    EXPECT_NEAR(pair.host.view.headPosition[0], 2 * 12.4f, 0.01f);
    EXPECT_GE(pair.host.roundTrip, 0.0);

    bw_coop_net_link_leave(pair.joiner);
    EXPECT_EQ(pair.joinerLog.count("leaving: goodbye sent to the friend"), 1);
    // The goodbye is waiting in the host's socket; the host needs one more pass to read it and go
    // back to waiting.
    pair.frames(1);
    EXPECT_EQ(pair.hostLog.count("the friend left (goodbye received)"), 1);
    EXPECT_EQ(pair.hostLog.count("waiting for a friend again on 127.0.0.1"), 1);
    EXPECT_EQ(pair.host.state, NetLinkState::waiting);
}

TEST(NetLink, DifferentRoomKeysNeverLink) {
    LinkPair pair("one room", "another room");
    pair.frames(70, 0.5); // 35 s of knocks
    EXPECT_NE(pair.host.state, NetLinkState::linked);
    EXPECT_NE(pair.joiner.state, NetLinkState::linked);
    EXPECT_GE(pair.hostLog.count("ignored "), 2);
    const std::string ignored = pair.hostLog.find("ignored ");
    // The \1 repeats the total, so every packet in that line must have been dropped for its key or
    // session and none for another reason.
    EXPECT_TRUE(std::regex_search(ignored, std::regex(R"(^ignored (\d+) packet\(s\): \1 without this room's key or )"
                                                      R"(session, 0 replayed, 0 malformed$)")))
        << ignored;
    // The text stops at the 3 so that any wait beginning with that digit matches, such as 30 s.
    EXPECT_EQ(pair.joinerLog.count("no answer from the host yet after 3"), 1);
}

TEST(NetLink, AThirdCopyIsToldTheRoomIsFull) {
    LinkPair pair;
    pair.frames(2);
    ASSERT_EQ(pair.host.state, NetLinkState::linked);
    CoopNetLink third;
    zbtest::NetLog thirdLog;
    zbtest::attachLog(third, thirdLog);
    const std::string j = "join:127.0.0.1:" + std::to_string(pair.port);
    NetConfigInput in;
    in.net = j.c_str();
    ASSERT_TRUE(bw_coop_net_configure(third, in, pair.now));
    // 50 rounds of 0.1 s make 5 s, so the third copy, asking every 2 s, knocks more than once
    // while each side is expected to log it once. The nine small passes per round keep the linked
    // pair running at 90 a second.
    for (int i = 0; i < 50; ++i) {
        bw_coop_net_link_frame(third, pair.now, NetOwnInput{});
        pair.frames(9, 0.1 / 9);
    }
    EXPECT_EQ(third.state, NetLinkState::knocking);
    EXPECT_EQ(thirdLog.count("the host's room is full (it already has a friend): asking again every 2 s"), 1);
    EXPECT_EQ(pair.hostLog.count("refused a second friend (1 knock(s))"), 1);
    EXPECT_EQ(pair.host.state, NetLinkState::linked);
    // Left by hand while thirdLog is still there, as it is destroyed before the link that writes
    // to it.
    bw_coop_net_link_leave(third);
}

TEST(NetLink, ReplaysWrongSessionsAndOutsideSendersAreDroppedAndCounted) {
    LinkPair pair;
    pair.frames(2);
    ASSERT_EQ(pair.host.state, NetLinkState::linked);
    CoopNetLink& host = pair.host;
    std::uint8_t b[kNetOverheadBytes + kNetPosePayloadBytes];
    bw_coop_net_pose pose;
    pose.senderTime = 50;
    bw_coop_net_write_pose(pose, b + kNetHeaderBytes);
    const NetEndpoint friendPort{0x7F000001u, pair.joiner.boundPort};
    struct Case {
        const char* name;
        std::uint64_t session;
        std::uint32_t sequence;
        NetEndpoint from;
        std::size_t cut;                  // bytes left off the end
        std::uint32_t NetCounters::*kind; // null: accepted
    };
    // Well ahead of what the joiner has sent, so the first case counts as new. The cases depend on
    // their order: the second repeats this number to be a replay, and the later ones go higher so
    // that a replay cannot be the reason for their drop.
    const std::uint32_t fresh = host.highestReceived + 1000;
    const Case cases[] = {
        {"accepted", host.session, fresh, friendPort, 0, nullptr},
        {"replayed sequence", host.session, fresh, friendPort, 0, &NetCounters::replayed},
        {"wrong session", host.session + 1, fresh + 1, friendPort, 0, &NetCounters::foreign},
        {"sender outside 127/8",
         host.session,
         fresh + 2,
         {0x0A000001u, pair.joiner.boundPort},
         0,
         &NetCounters::foreign},
        {"another loopback port", host.session, fresh + 3, {0x7F000001u, 9}, 0, &NetCounters::foreign},
        {"cut short", host.session, fresh + 4, friendPort, 9, &NetCounters::malformed},
    };
    for (const Case& c : cases) {
        const NetCounters before = host.counters;
        // The payload stays in the buffer from before the loop; each pass writes a new header and
        // MAC around it. The packets are thus properly sealed, and only the field under test is
        // wrong.
        const std::size_t n =
            bw_coop_net_build_packet(b, NetKind::pose, kNetPosePayloadBytes, c.session, c.sequence, host.key);
        bw_coop_net_handle_datagram(host, pair.now, c.from, b, n - c.cut);
        EXPECT_EQ(host.counters.dropped - before.dropped, c.kind ? 1u : 0u) << c.name;
        // Exactly the expected counter may move, and by one; for the accepted packet the kind is
        // null, which equals none of the three.
        for (auto kind : {&NetCounters::foreign, &NetCounters::replayed, &NetCounters::malformed})
            EXPECT_EQ(host.counters.*kind - before.*kind, kind == c.kind ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(host.counters.outsideLoopback, 1u);
    // Counted while linked, they are named in the first line once the link is
    // gone (the accepted pose's sequence is ahead of the friend's own, so the
    // host ends the link itself).
    bw_coop_net_reset_link(host, pair.now, "the test ends the link");
    bw_coop_net_link_frame(host, pair.now, NetOwnInput{});
    EXPECT_EQ(pair.hostLog.find("ignored "),
              "ignored 5 packet(s): 3 without this room's key or session, 1 replayed, 1 malformed");
}

TEST(NetLink, AnotherProtocolIsLoggedOnce) {
    LinkPair pair;
    std::uint8_t b[kNetOverheadBytes + kNetNonceBytes];
    for (int i = 0; i < 3; ++i) {
        const std::size_t n = bw_coop_net_build_packet(b, NetKind::knock, kNetNonceBytes, 0, 1, pair.host.key);
        b[4] = 2;
        // The version byte was changed after sealing, so the MAC is computed again over everything
        // before its own 8 bytes. With the old MAC the packet would fail as foreign and the
        // version would not be reported.
        bw_coop_net_put_u64(b + n - kNetMacBytes, bw_coop_net_siphash(pair.host.key.k0, pair.host.key.k1, b, n - 8));
        bw_coop_net_handle_datagram(pair.host, pair.now, {0x7F000001u, 4000}, b, n);
    }
    EXPECT_EQ(pair.hostLog.count("a game speaking protocol 2 knocked (this one speaks 1): ignored"), 1);
    EXPECT_EQ(pair.host.counters.dropped, 3u);
    EXPECT_EQ(pair.host.state, NetLinkState::waiting);
}

TEST(NetLink, AFriendWhoVanishesTimesOut) {
    LinkPair pair(nullptr, nullptr, "2");
    pair.frames(2);
    ASSERT_EQ(pair.host.state, NetLinkState::linked);
    // The five passes fall at about 0.02, 0.52, 1.02, 1.52 and 2.02 s after the start, so the last
    // is the one that crosses the 2 s limit. Fewer or shorter steps would end before the joiner
    // goes silent.
    pair.frames(5, 0.5);
    EXPECT_EQ(pair.joinerLog.count("(test) going silent without a goodbye, 2 s into play (BRIMWATER_NET_TEST_VANISH)"),
              1);
    EXPECT_TRUE(pair.joiner.vanished);
    // 21 passes of half a second cover 10.5 s, just past the host's limit of 10 s.
    pair.frames(21, 0.5);
    EXPECT_EQ(pair.hostLog.count("the friend timed out (nothing for 10 s)"), 1);
    EXPECT_EQ(pair.host.state, NetLinkState::waiting);
    bw_coop_net_link_leave(pair.joiner);
    EXPECT_EQ(pair.joinerLog.count("leaving"), 0); // no goodbye after going silent
}

TEST(NetLink, AKnockRepeatedByTheLinkedJoinerGetsTheSameSession) {
    LinkPair pair;
    pair.frames(2);
    ASSERT_EQ(pair.host.state, NetLinkState::linked);
    const std::uint64_t session = pair.host.session;
    const std::uint32_t sentBefore = pair.host.counters.sent;
    std::uint8_t b[kNetOverheadBytes + kNetNonceBytes];
    // The joiner's own nonce and port make this the same knock again, as when the welcome was lost
    // or late. The nonce has to be in place before the packet is built, because the MAC covers it.
    bw_coop_net_put_u64(b + kNetHeaderBytes, pair.joiner.knockNonce);
    const std::size_t n = bw_coop_net_build_packet(b, NetKind::knock, kNetNonceBytes, 0, 1, pair.host.key);
    bw_coop_net_handle_datagram(pair.host, pair.now, {0x7F000001u, pair.joiner.boundPort}, b, n);
    EXPECT_EQ(pair.host.session, session);
    EXPECT_EQ(pair.host.state, NetLinkState::linked);
    EXPECT_EQ(pair.host.counters.sent, sentBefore + 1); // the welcome again
    EXPECT_EQ(pair.hostLog.count("a friend joined"), 1);
    // Gives the joiner a chance to read the extra welcome, which arrives when it is already
    // linked.
    pair.frames(2);
    EXPECT_EQ(pair.joiner.state, NetLinkState::linked); // the duplicate welcome changes nothing
    EXPECT_EQ(pair.joiner.session, session);
}
