// The friend link between two copies of the game on one PC: its settings,
// handshake, pose stream, presence and the friend view the eye pass draws.
// A link is one record, so a test can run two of them in one process; the
// game keeps one (coop_net.cpp) and drives it from the VR tick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/coop/net/net_protocol.h"
#include "pc_port/coop/net/net_socket.h"
#include "pc_port/vr/vr_vec3.h"

enum class NetMode { off = 0, host = 1, join = 2 };
enum class NetLinkState { waiting = 0, knocking = 1, linked = 2, notStarted = 3 };
enum class NetDisplayMode { held, between, extrapolated };

inline constexpr int kNetRingSlots = 64;
inline constexpr int kNetClockSamples = 256;
inline constexpr int kNetReceivesPerFrame = 256;

// The switches a link is configured from (the environment and the settings
// store in the game; a test's own values).
struct NetConfigInput {
    const char* net = nullptr;         // BRIMWATER_NET
    const char* key = nullptr;         // BRIMWATER_NET_KEY
    const char* settingsKey = nullptr; // the settings store's room key; null or empty: the default
    const char* sendHz = nullptr;      // BRIMWATER_NET_SEND_HZ
    const char* vanish = nullptr;      // BRIMWATER_NET_TEST_VANISH
    const char* trace = nullptr;       // BRIMWATER_NET_TRACE
};

// What the VR layer and the game tell the own sample each frame.
struct NetOwnHandInput {
    bool connected = false;
    bool poseValid = false;
    pcvr::Mat34 controller = pcvr::kIdentity34;
    pcvr::Mat34 gloveFrame = pcvr::kIdentity34;
    float curls[3] = {0, 0, 0};
    std::uint8_t gloveFlag = 0;
};

struct NetOwnInput {
    std::uint64_t vrFrame = 0;
    float dt = 1.0f / 90.0f;
    std::int32_t vrMode = 0; // 2 and 4 are play
    bool tabletop = false;
    bool peek = false;
    float napLift = 0;
    bool mapped = false;
    float unitsPerMetre = 12.4f;
    float yaw = 0;
    pcvr::Vec3 origin;
    bool headTracked = false;
    pcvr::Mat34 head = pcvr::kIdentity34;
    NetOwnHandInput hands[2];
    std::int32_t activeCaptain = 0;
    bool inCave = false;
    bool playerKnown = false; // the zibbi manager's player status
    float playerPosition[3] = {0, 0, 0};
    bool facingKnown = false;
    float facing = 0;
    std::int32_t courseIndex = -1;
    std::int32_t captainModel = 0;
};

// The friend as the eye pass draws it.
struct bw_coop_net_friend_view {
    bool drawn = false;
    float alpha = 0;
    std::uint32_t colour = 0;
    std::int32_t captainModel = 0;
    float unitsPerMetre = 12.4f;
    bool headValid = false;
    float headPosition[3] = {0, 0, 0};
    float headOrientation[4] = {0, 0, 0, 1};
    bw_coop_net_hand hands[2];
    bool captainValid = false;
    float captainPosition[3] = {0, 0, 0};
    float captainFacing = 0;
    std::uint64_t frameNumber = 0;
};

struct NetRingSlot {
    bw_coop_net_pose pose;
    double arrival = 0;
};

struct NetClockSample {
    double offset = 0;
    double arrival = 0;
};

// The display pose of one frame and how it was found.
struct NetDisplay {
    bw_coop_net_pose pose;
    NetDisplayMode mode = NetDisplayMode::held;
    int depth = 0;
    double fraction = 0;
};

struct NetCounters {
    std::uint32_t sent = 0, got = 0, dropped = 0, posesThisPeriod = 0;
    // Every dropped datagram is one of these three.
    std::uint32_t foreign = 0;         // another room's key or session, another sender or protocol
    std::uint32_t replayed = 0;        // a sequence number already seen
    std::uint32_t malformed = 0;       // cut, not this game's, or an unreadable pose
    std::uint32_t outsideLoopback = 0; // datagrams from outside 127/8, also in dropped and foreign
};

using NetLogSink = void (*)(void* context, const char* line);

// Where the room key came from, for the log lines (the key itself is never
// logged): the switch, the settings store, or the built-in key (which the
// settings store also holds until the player sets one of their own).
enum class NetKeySource : std::uint8_t { environment, settings, builtIn };

struct CoopNetLink {
    // Where the link's lines go; null: standard output, flushed at once.
    NetLogSink log = nullptr;
    void* logContext = nullptr;

    bool configured = false;
    NetMode mode = NetMode::off;
    NetLinkState state = NetLinkState::notStarted;
    NetEndpoint joinTarget;
    std::uint16_t boundPort = 0;
    double sendInterval = 1.0 / 90.0;
    NetMacKey key;
    NetKeySource keySource = NetKeySource::builtIn;
    NetEndpoint peer;
    bool peerPresent = false;
    std::uint64_t session = 0;
    std::uint64_t knockNonce = 0;
    std::uint32_t nextSequence = 0;
    std::uint32_t highestReceived = 0;
    double startTime = 0, knockStart = 0, lastKnock = 0, lastPoseSent = 0, lastReceive = 0;
    double lastStatus = 0, lastNoAnswer = 0, lastRefusalLine = -1e9, lastIgnoredLine = -1e9;
    std::uint32_t refusals = 0;
    NetCounters countersAtIgnoredLine; // the counts the last ignored-packets line gave
    bool mismatchLogged = false;
    bool roomFull = false;
    bool roomFullLogged = false;
    bool vanished = false;
    NetCounters counters;
    double vanishAfter = 0;
    double playStart = -1;
    double traceStart = -1, traceLength = 0;
    NetSocket socket;

    // The pose stream.
    NetRingSlot ring[kNetRingSlots];
    int ringCount = 0;
    int newest = -1;
    NetClockSample clock[kNetClockSamples];
    int clockCount = 0;
    int clockNext = 0;
    double intervalEstimate = 1.0 / 90.0;
    double jitter = 0;
    double delay = 0.03;
    double roundTrip = -1;
    double latestFriendTime = 0;
    double latestFriendArrival = 0;
    double lastPoseReceived = 0;
    float unitsCache = 12.4f;
    bool aboveMemory = false;
    bw_coop_net_pose own;

    // Presence and fade.
    bool here = false;
    float fade = 0;
    double firstSeen = -1;
    std::uint32_t traceLines = 0;
    bw_coop_net_friend_view view;
};

// Formats into 512 bytes and sends "[Net] " + text to the link's sink.
void bw_coop_net_log(CoopNetLink& link, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Configuration, once; false leaves the mode off.
bool bw_coop_net_configure(CoopNetLink& link, const NetConfigInput& input, double now);
// One frame: receive, handshake, own pose, send, presence and status.
void bw_coop_net_link_frame(CoopNetLink& link, double now, const NetOwnInput& own);
// The quit path: goodbyes when linked, then the socket closes and the mode is off.
void bw_coop_net_link_leave(CoopNetLink& link);
// Process exit: goodbyes when linked, without a line; the mode stays.
void bw_coop_net_link_at_exit(CoopNetLink& link);
std::uint64_t bw_coop_net_new_session_id();

// Steps of the frame, open to the tests of each.
void bw_coop_net_handle_datagram(CoopNetLink& link, double now, NetEndpoint from, const std::uint8_t* bytes,
                                 std::size_t length);
void bw_coop_net_reset_link(CoopNetLink& link, double now, const char* reason);
void bw_coop_net_clear_receive_state(CoopNetLink& link);

// The pose stream.
bw_coop_net_pose bw_coop_net_build_own_sample(CoopNetLink& link, double now, const NetOwnInput& own);
void bw_coop_net_receive_pose(CoopNetLink& link, double now, const bw_coop_net_pose& sample);
bool bw_coop_net_display_pose(CoopNetLink& link, double now, NetDisplay& out);
void bw_coop_net_slerp(const float a[4], const float b[4], float f, float out[4]);

// Presence and fade: step 11 of the frame.
void bw_coop_net_presence(CoopNetLink& link, double now, const NetOwnInput& own);
// Metres between the friend's head as drawn and the player's own; -1 when
// the own head is not tracked.
float bw_coop_net_friend_metres(const CoopNetLink& link);
