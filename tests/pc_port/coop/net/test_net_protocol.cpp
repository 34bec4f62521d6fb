// The friend link's datagrams, pose payload and loopback socket.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "net_test_support.h"
#include "pc_port/coop/net/net_keys.h"
#include "pc_port/coop/net/net_protocol.h"
#include "pc_port/coop/net/net_socket.h"

namespace {

// Checks the wire format from the inside out: the SipHash function, the sealed packet, the pose
// payload and its validation, the address parser and the loopback socket. Packets are made by
// writing the payload behind the space for the header and then letting the builder add header and
// MAC, so a change made afterwards breaks the seal unless the MAC is computed again. The refusal
// tests use this to show the order of the checks. The socket tests use real ports picked by the
// system.
const NetMacKey kProtoKey = bw_coop_net_derive_key(kNetDefaultRoomKey, std::strlen(kNetDefaultRoomKey));

// Session 77 and sequence 5 are arbitrary values that the header test expects back. The buffer is
// cut to the length the builder returns.
std::vector<std::uint8_t> posePacket(const bw_coop_net_pose& pose) {
    std::vector<std::uint8_t> b(kNetOverheadBytes + kNetPosePayloadBytes);
    bw_coop_net_write_pose(pose, b.data() + kNetHeaderBytes);
    b.resize(bw_coop_net_build_packet(b.data(), NetKind::pose, kNetPosePayloadBytes, 77, 5, kProtoKey));
    return b;
}

// Writing does not refuse a bad pose, so the result tells what the reader thinks of it, as if it
// had come from a friend.
bool readBack(const bw_coop_net_pose& pose, bw_coop_net_pose& out) {
    std::uint8_t payload[kNetPosePayloadBytes];
    bw_coop_net_write_pose(pose, payload);
    NetReader r{payload, sizeof payload};
    return bw_coop_net_read_pose(r, out);
}

} // namespace

TEST(NetProtocol, SipHashMatchesThePublishedVectors) {
    // Key 00..0f; the messages 00..n-1.
    const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
    std::uint8_t message[15];
    // The three lengths are prefixes of this one buffer. 0 has no message bytes, 1 has only a
    // tail, and 15 has one full 8-byte word and a tail of 7.
    for (int i = 0; i < 15; ++i) message[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(bw_coop_net_siphash(k0, k1, message, 0), 0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(bw_coop_net_siphash(k0, k1, message, 1), 0x74f839c593dc67fdULL);
    EXPECT_EQ(bw_coop_net_siphash(k0, k1, message, 15), 0xa129ca6149be45e5ULL);
}

TEST(NetProtocol, PacketsPassTheirChecksAndCarryTheirHeader) {
    bw_coop_net_pose pose;
    pose.senderTime = 3.5;
    const std::vector<std::uint8_t> b = posePacket(pose);
    ASSERT_EQ(b.size(), 168u);
    EXPECT_EQ(std::memcmp(b.data(), "B2NP", 4), 0);
    NetHeader h;
    ASSERT_EQ(bw_coop_net_check_datagram(b.data(), b.size(), kProtoKey, h), NetCheck::ok);
    EXPECT_EQ(h.kind, NetKind::pose);
    EXPECT_EQ(h.session, 77u);
    EXPECT_EQ(h.sequence, 5u);
    EXPECT_EQ(h.payloadLength, kNetPosePayloadBytes);
}

TEST(NetProtocol, CutPaddedAndAlteredDatagramsAreRefused) {
    const std::vector<std::uint8_t> good = posePacket(bw_coop_net_pose{});
    NetHeader h;
    std::vector<std::uint8_t> b(good.begin(), good.begin() + 27);
    EXPECT_EQ(bw_coop_net_check_datagram(b.data(), b.size(), kProtoKey, h), NetCheck::tooShort);
    b = good;
    b.push_back(0);
    EXPECT_EQ(bw_coop_net_check_datagram(b.data(), b.size(), kProtoKey, h), NetCheck::badLength);
    b = good;
    // Bytes 6 and 7 hold the payload length. The MAC is now wrong as well, so badLength shows that
    // the length is checked first.
    bw_coop_net_put_u16(b.data() + 6, static_cast<std::uint16_t>(kNetPosePayloadBytes - 1));
    EXPECT_EQ(bw_coop_net_check_datagram(b.data(), b.size(), kProtoKey, h), NetCheck::badLength);
    // One bit changed anywhere outside the magic and length fails the MAC.
    for (std::size_t i = 8; i < good.size(); i += 7) {
        b = good;
        // Tries bytes 8, 15, 22 and so on up to 162 of the 168. The last one lies in the MAC
        // itself, so damage to the seal is covered as well as damage to what it protects.
        b[i] ^= 0x10;
        EXPECT_EQ(bw_coop_net_check_datagram(b.data(), b.size(), kProtoKey, h), NetCheck::badMac) << "byte " << i;
    }
    b = good;
    b[1] ^= 1;
    // The MAC no longer fits here either, so the magic too is judged before the MAC.
    EXPECT_EQ(bw_coop_net_check_datagram(b.data(), b.size(), kProtoKey, h), NetCheck::badMagic);
    const NetMacKey other = bw_coop_net_derive_key("another room", 12);
    EXPECT_EQ(bw_coop_net_check_datagram(good.data(), good.size(), other, h), NetCheck::badMac);
}

TEST(NetProtocol, AVersionTwoPacketIsRefusedAfterItsMac) {
    std::vector<std::uint8_t> b = posePacket(bw_coop_net_pose{});
    b[4] = 2;
    const std::size_t signedBytes = b.size() - kNetMacBytes;
    // Without this new seal the result would be badMac: the version is judged only once the MAC
    // has passed. The header is filled in even so, which lets the caller name the other version.
    bw_coop_net_put_u64(b.data() + signedBytes, bw_coop_net_siphash(kProtoKey.k0, kProtoKey.k1, b.data(), signedBytes));
    NetHeader h;
    EXPECT_EQ(bw_coop_net_check_datagram(b.data(), b.size(), kProtoKey, h), NetCheck::badVersion);
    EXPECT_EQ(h.version, 2);
}

TEST(NetProtocol, PoseValidationRefusesWhatCannotBeShown) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*spoil)(bw_coop_net_pose&);
    };
    // Only a lambda without captures converts to the plain function pointer in Case, so the NaN
    // has to reach the lambdas through a static.
    static float s_nan;
    s_nan = nan;
    const Case cases[] = {
        {"units 0.5", [](bw_coop_net_pose& p) { p.unitsPerMetre = 0.5f; }},
        {"units 250", [](bw_coop_net_pose& p) { p.unitsPerMetre = 250; }},
        {"sender time 2e9", [](bw_coop_net_pose& p) { p.senderTime = 2e9; }},
        {"echo infinite", [](bw_coop_net_pose& p) { p.echo = std::numeric_limits<double>::infinity(); }},
        {"facing 150", [](bw_coop_net_pose& p) { p.captainFacing = 150; }},
        {"NaN in an absent hand", [](bw_coop_net_pose& p) { p.hands[1].orientation[2] = s_nan; }},
        {"NaN head", [](bw_coop_net_pose& p) { p.headPosition[0] = s_nan; }},
    };
    for (const Case& c : cases) {
        // A new pose for each case keeps one spoiled field from causing the next refusal.
        bw_coop_net_pose p, out;
        c.spoil(p);
        EXPECT_FALSE(readBack(p, out)) << c.name;
    }
}

TEST(NetProtocol, HoldAndOrientationsAreMended) {
    bw_coop_net_pose p, out;
    p.hold = -3;
    // An all-zero quaternion has no direction to normalise, so it becomes the identity, with w =
    // 1. The hand's quaternion of length 2 below is scaled back to length 1.
    for (float& q : p.headOrientation) q = 0;
    p.hands[0].orientation[3] = 2;
    // Hand 0 is the left one. The glove flag is separate from presence: hand 1 comes back absent
    // but with its glove flag set.
    p.flags = kNetFlagLeftHand | kNetFlagRightGlove;
    p.hands[0].curls[0] = 0.5f;
    p.area = -1;
    p.captainModel = 2;
    ASSERT_TRUE(readBack(p, out));
    EXPECT_EQ(out.hold, 0.0f);
    EXPECT_EQ(out.headOrientation[3], 1.0f);
    EXPECT_EQ(out.hands[0].orientation[3], 1.0f);
    EXPECT_TRUE(out.hands[0].present);
    EXPECT_FALSE(out.hands[1].present);
    EXPECT_TRUE(out.hands[1].gloveFlag);
    // A curl travels as one byte: 0.5 * 255 = 127.5 is rounded to 128 and comes back as about
    // 0.502.
    EXPECT_NEAR(out.hands[0].curls[0], 128 / 255.0f, 1e-6);
    EXPECT_EQ(out.area, -1);
    EXPECT_EQ(out.captainModel, 2);
}

TEST(NetProtocol, Ipv4TextsAreExact) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t address;
    };
    const Case cases[] = {{"127.0.0.1", true, 0x7F000001u}, {"127.0.0.2", true, 0x7F000002u}, {"localhost", false, 0},
                          {"127.0.0.256", false, 0},        {"127.0.0.1x", false, 0},         {"127.0.1", false, 0}};
    for (const Case& c : cases) {
        std::uint32_t a = 0;
        EXPECT_EQ(bw_coop_net_parse_ipv4(c.text, a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a, c.address) << c.text;
        }
    }
}

TEST(NetSocket, BindsOnlyLoopbackAndOnlyFreePorts) {
    NetSocket a, b;
    char error[160] = {};
    EXPECT_FALSE(bw_coop_net_open_socket(a, 0x0A000001u, 0, nullptr, error, sizeof error));
    EXPECT_STREQ(error, "only a loopback address (127.x.x.x) may be bound in this build");
    std::uint16_t port = 0;
    // Port 0 lets the system choose, and the chosen port is written back for the second bind to
    // collide with. The same socket object is used again after its refused open.
    ASSERT_TRUE(bw_coop_net_open_socket(a, 0x7F000001u, 0, &port, error, sizeof error));
    EXPECT_FALSE(bw_coop_net_open_socket(b, 0x7F000001u, port, nullptr, error, sizeof error));
    // 98 is EADDRINUSE on Linux, so the expected text is tied to that platform's error numbers.
    EXPECT_EQ(std::string(error), "port " + std::to_string(port) + " is not free (error 98)");
    bw_coop_net_close_socket(a);
}

TEST(NetSocket, LongDatagramsAreSkippedAndRefusedPortsDoNotBreakReceiving) {
    NetSocket a, b;
    std::uint16_t pa = 0, pb = 0;
    ASSERT_TRUE(bw_coop_net_open_socket(a, 0x7F000001u, 0, &pa, nullptr, 0));
    ASSERT_TRUE(bw_coop_net_open_socket(b, 0x7F000001u, 0, &pb, nullptr, 0));
    std::vector<std::uint8_t> big(700, 1), small(30, 2);
    // Nobody listens on the port a freshly closed socket held.
    const unsigned nobody = zbtest::freeLoopbackPort();
    // UDP does not wait for a listener, so the send itself succeeds. What matters is the later
    // receive on this socket, which must return 0 and not an error.
    EXPECT_TRUE(bw_coop_net_send(a, {0x7F000001u, static_cast<std::uint16_t>(nobody)}, small.data(), small.size()));
    EXPECT_FALSE(bw_coop_net_send(a, {0x0A000001u, pb}, small.data(), small.size()));
    // The long datagram is sent first, so the receiver has to pass over it to reach the one of 30
    // bytes within a single call.
    ASSERT_TRUE(bw_coop_net_send(a, {0x7F000001u, pb}, big.data(), big.size()));
    ASSERT_TRUE(bw_coop_net_send(a, {0x7F000001u, pb}, small.data(), small.size()));
    std::uint8_t buffer[kNetReceiveBufferBytes];
    NetEndpoint from;
    EXPECT_EQ(bw_coop_net_receive(b, from, buffer, sizeof buffer), 30);
    EXPECT_EQ(from.port, pa);
    // 0 means that nothing is waiting, and the call returns at once; a closed socket gives -1
    // instead, as the last check shows.
    EXPECT_EQ(bw_coop_net_receive(b, from, buffer, sizeof buffer), 0);
    EXPECT_EQ(bw_coop_net_receive(a, from, buffer, sizeof buffer), 0);
    bw_coop_net_close_socket(a);
    bw_coop_net_close_socket(b);
    EXPECT_EQ(bw_coop_net_receive(a, from, buffer, sizeof buffer), -1);
}
