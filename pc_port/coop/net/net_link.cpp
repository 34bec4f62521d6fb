// The friend link's settings, handshake and per-frame order of work.
#include "pc_port/coop/net/net_link.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "pc_port/coop/net/net_keys.h"

namespace {

constexpr std::uint32_t kNetLoopbackAddress = 0x7F000001u;
// Times here are in seconds, on the clock the caller passes as now.
constexpr double kNetKnockEvery = 0.5;
constexpr double kNetKnockEveryWhenFull = 2.0;
constexpr double kNetNoAnswerAfter = 30.0;
constexpr double kNetTimeOut = 10.0;
// Spaces the ignored-packets and refusal lines, so a sender that keeps knocking can't fill the
// log.
constexpr double kNetLineEvery = 10.0;
constexpr double kNetStatusEvery = 5.0;
// Taken off the send interval in send_own_pose. At 90 poses/s the interval is 11.1 ms, so a frame
// 9.6 ms or more after the last send may send; without the slack, a frame only slightly early
// would skip its turn and the rate could drop to half.
constexpr double kNetSendSlack = 0.0015;
constexpr int kNetGoodbyes = 3;

const char* key_description(const CoopNetLink& link) {
    switch (link.keySource) {
    case NetKeySource::environment: return "from BRIMWATER_NET_KEY";
    case NetKeySource::settings: return "from the settings (netRoomKey)";
    case NetKeySource::builtIn: break;
    }
    return "the built-in loopback test key (set BRIMWATER_NET_KEY for a private room)";
}

bool port_in_range(unsigned port) { return port >= 1024 && port <= 65535; }

// Null and empty count as off, so an unset switch leaves online off without a log line.
bool is_off(const char* v) { return !v || !*v || !std::strcmp(v, "off") || !std::strcmp(v, "0"); }

enum class NetParse { host, join, notUnderstood, refused };

// Writes target only on host or join. Refused is kept apart from notUnderstood so that configure
// can say the address was readable but not a loopback one. Ports below 1024 are not understood:
// "host:80" fails and "host:5000" passes.
NetParse parse_net(const char* value, NetEndpoint& target) {
    unsigned port = 0;
    if (std::sscanf(value, "host:%u", &port) == 1 && port_in_range(port)) {
        target = {kNetLoopbackAddress, static_cast<std::uint16_t>(port)};
        return NetParse::host;
    }
    // Room for the 63 characters the scan below may store, plus the terminator. The two widths
    // must change together.
    char address[64] = {};
    std::uint32_t ip = 0;
    if (std::sscanf(value, "join:%63[^:]:%u", address, &port) != 2 || !port_in_range(port) ||
        !bw_coop_net_parse_ipv4(address, ip))
        return NetParse::notUnderstood;
    if (!bw_coop_net_is_loopback(ip)) return NetParse::refused;
    target = {ip, static_cast<std::uint16_t>(port)};
    return NetParse::join;
}

enum class NetIgnored { foreign, replayed, malformed };

// Raises the total and exactly one reason, which keeps dropped equal to foreign + replayed +
// malformed. Code that drops a datagram should come through here to keep that sum true.
void ignore(CoopNetLink& link, NetIgnored why) {
    ++link.counters.dropped;
    switch (why) {
    case NetIgnored::foreign: ++link.counters.foreign; return;
    case NetIgnored::replayed: ++link.counters.replayed; return;
    case NetIgnored::malformed: ++link.counters.malformed; return;
    }
}

// A bad MAC or version reads as another room or build, and the rest as damage. The caller handles
// ok before asking; it is listed only to complete the switch.
NetIgnored ignored_for(NetCheck check) {
    switch (check) {
    case NetCheck::badMac:
    case NetCheck::badVersion: return NetIgnored::foreign;
    case NetCheck::ok:
    case NetCheck::tooShort:
    case NetCheck::badMagic:
    case NetCheck::badLength: return NetIgnored::malformed;
    }
    return NetIgnored::malformed;
}

// "127.0.0.2" out of an address in host order.
struct AddressText {
    char text[16];
};
AddressText address_text(std::uint32_t address) {
    AddressText out{};
    std::snprintf(out.text, sizeof out.text, "%u.%u.%u.%u", unsigned(address >> 24), unsigned(address >> 16 & 0xFF),
                  unsigned(address >> 8 & 0xFF), unsigned(address & 0xFF));
    return out;
}

// The switch, then the settings' key, then the built-in one. The settings
// store holds the built-in key until the player sets their own, and then the
// log still calls it the built-in one: a room anyone on this PC can knock on.
void read_room_key(CoopNetLink& link, const NetConfigInput& in) {
    const char* key = kNetDefaultRoomKey;
    link.keySource = NetKeySource::builtIn;
    if (in.key && *in.key) {
        key = in.key;
        link.keySource = NetKeySource::environment;
    } else if (in.settingsKey && *in.settingsKey) {
        key = in.settingsKey;
        // The settings key is used either way; only the name in the log depends on this
        // comparison.
        if (std::strcmp(key, kNetDefaultRoomKey) != 0) link.keySource = NetKeySource::settings;
    }
    link.key = bw_coop_net_derive_key(key, std::strlen(key));
}

void read_rates(CoopNetLink& link, const NetConfigInput& in) {
    if (in.sendHz) {
        // Text that is no number gives 0, which fails the range test and keeps the current
        // interval. "120" gives 1/120 s, about 8.3 ms.
        const double hz = std::strtod(in.sendHz, nullptr);
        if (hz >= 5 && hz <= 240) link.sendInterval = 1.0 / hz;
    }
    if (in.vanish) {
        const double seconds = std::strtod(in.vanish, nullptr);
        if (seconds > 0) link.vanishAfter = seconds;
    }
    // "5:10" traces from 5 s to 15 s after the friend was first seen. Both numbers must be
    // readable, or the trace stays as it was.
    double start = 0, length = 0;
    if (in.trace && std::sscanf(in.trace, "%lf:%lf", &start, &length) == 2 && start >= 0 && length > 0) {
        link.traceStart = start;
        link.traceLength = length;
    }
}

// The caller has already written the payload at buffer + kNetHeaderBytes and sized the buffer for
// kNetOverheadBytes more than the payload. The sequence number goes up even when the send fails,
// so a number is not used twice; the receiver must accept gaps.
bool send_packet(CoopNetLink& link, NetEndpoint to, NetKind kind, std::uint8_t* buffer, std::size_t payload,
                 std::uint64_t session) {
    const std::size_t total = bw_coop_net_build_packet(buffer, kind, payload, session, ++link.nextSequence, link.key);
    const bool whole = bw_coop_net_send(link.socket, to, buffer, total);
    if (whole) ++link.counters.sent;
    return whole;
}

// Carries a knock or its answer. Knocks and room-full answers pass session 0, since no session
// exists for them; a welcome passes the new session, which is how the joiner learns it.
bool send_nonce(CoopNetLink& link, NetEndpoint to, NetKind kind, std::uint64_t nonce, std::uint64_t session) {
    std::uint8_t buffer[kNetOverheadBytes + kNetNonceBytes];
    bw_coop_net_put_u64(buffer + kNetHeaderBytes, nonce);
    return send_packet(link, to, kind, buffer, kNetNonceBytes, session);
}

void send_goodbye(CoopNetLink& link) {
    std::uint8_t buffer[kNetOverheadBytes];
    send_packet(link, link.peer, NetKind::goodbye, buffer, 0, link.session);
}

// Datagrams can be lost, so the goodbye goes out several times, with a new sequence number on
// each. The first to arrive resets the other side's link; later ones then count there as foreign,
// which does no harm.
void send_goodbyes(CoopNetLink& link) {
    for (int i = 0; i < kNetGoodbyes; ++i) send_goodbye(link);
}

bool linked_with_peer(const CoopNetLink& link) { return link.state == NetLinkState::linked && link.peerPresent; }

bool from_peer(const CoopNetLink& link, NetEndpoint from) { return linked_with_peer(link) && from == link.peer; }

// Both sides enter a session here. Sequence numbers are raised before use and so start at 1, which
// is why highestReceived = 0 lets the first packet through.
void start_link(CoopNetLink& link, double now, NetEndpoint peer, std::uint64_t session) {
    bw_coop_net_clear_receive_state(link);
    link.highestReceived = 0;
    link.firstSeen = -1;
    link.traceLines = 0;
    link.peer = peer;
    link.peerPresent = true;
    link.session = session;
    link.state = NetLinkState::linked;
    link.lastReceive = now;
    link.lastStatus = now;
}

// The link starts before the welcome is sent because the welcome carries the session start_link
// stores. The joiner's nonce goes back unchanged, to show which knock is answered.
void accept_friend(CoopNetLink& link, double now, NetEndpoint from, std::uint64_t nonce) {
    start_link(link, now, from, bw_coop_net_new_session_id());
    bw_coop_net_log(link, "a friend joined from loopback port %u (session %08x)", from.port,
                    static_cast<unsigned>(link.session & 0xFFFFFFFFu));
    send_nonce(link, from, NetKind::welcome, nonce, link.session);
}

// Answers the knock whether or not a line is due, and counts the knocks between lines.
// lastRefusalLine starts far in the past, so the first refusal is logged at once; with a knock
// every 2 s, later lines report about five.
void refuse_second_friend(CoopNetLink& link, double now, NetEndpoint from, std::uint64_t nonce) {
    send_nonce(link, from, NetKind::roomFull, nonce, 0);
    ++link.refusals;
    if (now - link.lastRefusalLine < kNetLineEvery) return;
    bw_coop_net_log(link, "refused a second friend (%u knock(s)): the room is full (one friend per room)",
                    link.refusals);
    link.refusals = 0;
    link.lastRefusalLine = now;
}

void host_knock(CoopNetLink& link, double now, NetEndpoint from, std::uint64_t nonce) {
    // The linked friend knocks again when it has not yet seen a welcome. It gets the same session
    // again, as a new one would split the two sides, and the knock counts as a sign of life.
    if (from_peer(link, from)) {
        send_nonce(link, from, NetKind::welcome, nonce, link.session);
        link.lastReceive = now;
    } else if (link.state == NetLinkState::linked) {
        refuse_second_friend(link, now, from, nonce);
    } else {
        accept_friend(link, now, from, nonce);
    }
}

void joiner_answer(CoopNetLink& link, double now, const NetHeader& h, std::uint64_t nonce) {
    // A different nonce belongs to an earlier round of knocking, so a late welcome can't start a
    // session the host may have left.
    if (nonce != link.knockNonce) return;
    if (h.kind == NetKind::welcome) {
        // Several knocks can bring several welcomes. Starting again on a repeat would clear the
        // receive state and the sequence mark of a running link.
        if (link.state == NetLinkState::linked) return;
        start_link(link, now, link.joinTarget, h.session);
        link.roomFull = false;
        bw_coop_net_log(link, "joined the host after %.1f s (session %08x)", now - link.knockStart,
                        static_cast<unsigned>(link.session & 0xFFFFFFFFu));
        return;
    }
    if (link.state != NetLinkState::knocking) return;
    if (!link.roomFullLogged)
        bw_coop_net_log(link, "the host's room is full (it already has a friend): asking again every %.0f s",
                        kNetKnockEveryWhenFull);
    link.roomFullLogged = true;
    // Slows knock from every 0.5 s to every 2 s. The copy keeps asking, so it gets in once the
    // host's friend has left.
    link.roomFull = true;
}

// Knocks, welcomes and room-full answers; true when the datagram was one.
bool handle_handshake(CoopNetLink& link, double now, NetEndpoint from, const NetHeader& h, NetReader& payload) {
    // A handshake packet of another size returns false and goes on to the friend checks.
    // Handshakes are handled before those because a joiner has no session to match yet.
    const bool nonceSized = h.payloadLength == kNetNonceBytes;
    if (link.mode == NetMode::host && h.kind == NetKind::knock && nonceSized) {
        host_knock(link, now, from, bw_coop_net_read_u64(payload));
        return true;
    }
    if (link.mode == NetMode::join && nonceSized && (h.kind == NetKind::welcome || h.kind == NetKind::roomFull)) {
        joiner_answer(link, now, h, bw_coop_net_read_u64(payload));
        return true;
    }
    return false;
}

void handle_from_friend(CoopNetLink& link, double now, NetEndpoint from, const NetHeader& h, NetReader& payload) {
    if (!from_peer(link, from) || h.session != link.session) {
        ignore(link, NetIgnored::foreign);
        return;
    }
    // Numbers must rise, which stops repeats but also drops late arrivals: once 12 has been taken,
    // 11 counts as replayed even if it is seen for the first time.
    if (h.sequence <= link.highestReceived) {
        ignore(link, NetIgnored::replayed);
        return;
    }
    // Updated before the kind is looked at, so a goodbye, an unknown kind or an unreadable pose
    // also uses up its number and holds off the time-out.
    link.highestReceived = h.sequence;
    link.lastReceive = now;
    if (h.kind == NetKind::goodbye) {
        bw_coop_net_reset_link(link, now, "the friend left (goodbye received)");
        return;
    }
    if (h.kind != NetKind::pose || h.payloadLength != kNetPosePayloadBytes) return;
    bw_coop_net_pose sample;
    if (!bw_coop_net_read_pose(payload, sample)) {
        ignore(link, NetIgnored::malformed);
        return;
    }
    bw_coop_net_receive_pose(link, now, sample);
}

void receive_all(CoopNetLink& link, double now) {
    std::uint8_t buffer[kNetReceiveBufferBytes];
    // The cap keeps a flood of datagrams from holding up the frame; what is left waits in the
    // socket for the next one. The link may change inside the loop: after a goodbye, poses still
    // queued from that session are foreign.
    for (int i = 0; i < kNetReceivesPerFrame; ++i) {
        NetEndpoint from;
        const int length = bw_coop_net_receive(link.socket, from, buffer, sizeof buffer);
        if (length <= 0) return;
        bw_coop_net_handle_datagram(link, now, from, buffer, static_cast<std::size_t>(length));
    }
}

// Each kind by its name: a wrong key reads apart from a replay or a damaged
// packet.
void log_ignored(CoopNetLink& link, double now) {
    const NetCounters& c = link.counters;
    const NetCounters& at = link.countersAtIgnoredLine;
    // While linked, status_line already reports the drops. Otherwise a line needs new drops and 10
    // s since the last, and gives only the difference from the counts saved then.
    if (link.state == NetLinkState::linked || c.dropped == at.dropped || now - link.lastIgnoredLine < kNetLineEvery)
        return;
    bw_coop_net_log(link, "ignored %u packet(s): %u without this room's key or session, %u replayed, %u malformed",
                    c.dropped - at.dropped, c.foreign - at.foreign, c.replayed - at.replayed,
                    c.malformed - at.malformed);
    link.lastIgnoredLine = now;
    link.countersAtIgnoredLine = c;
}

// True when the copy went silent this frame.
bool vanish_test(CoopNetLink& link, double now) {
    if (link.vanishAfter <= 0 || link.playStart < 0 || now - link.playStart < link.vanishAfter) return false;
    bw_coop_net_log(link, "(test) going silent without a goodbye, %.0f s into play (BRIMWATER_NET_TEST_VANISH)",
                    now - link.playStart);
    link.vanished = true;
    // Presence does not run again once vanished is set, so the avatar is hidden here instead of by
    // its fade. The flag also keeps the leave and exit paths from sending goodbyes, which would
    // spoil the test of the friend's time-out.
    link.view.drawn = false;
    bw_coop_net_close_socket(link.socket);
    return true;
}

void knock(CoopNetLink& link, double now) {
    const double every = link.roomFull ? kNetKnockEveryWhenFull : kNetKnockEvery;
    if (now - link.lastKnock < every) return;
    link.lastKnock = now;
    // The nonce stays the same through one round of knocking, so an answer to an earlier knock of
    // that round still counts.
    send_nonce(link, link.joinTarget, NetKind::knock, link.knockNonce, 0);
    if (now - link.knockStart > kNetNoAnswerAfter && now - link.lastNoAnswer > kNetNoAnswerAfter) {
        bw_coop_net_log(link, "no answer from the host yet after %.0f s (still trying)", now - link.knockStart);
        link.lastNoAnswer = now;
    }
}

void send_own_pose(CoopNetLink& link, double now) {
    if (now - link.lastPoseSent < link.sendInterval - kNetSendSlack) return;
    // Set before the send, so a failed send is not retried until the next interval.
    link.lastPoseSent = now;
    bw_coop_net_pose sample = link.own;
    // Returns the friend's newest time stamp with how long it waited here: one that arrived at
    // 20.000 s and leaves at 20.004 s has a hold of 0.004 s. Hold stays 0 until a friend's time is
    // known. Working on a copy leaves link.own as built.
    sample.echo = link.latestFriendTime;
    sample.hold = link.latestFriendTime > 0 ? static_cast<float>(now - link.latestFriendArrival) : 0.0f;
    std::uint8_t buffer[kNetOverheadBytes + kNetPosePayloadBytes];
    bw_coop_net_write_pose(sample, buffer + kNetHeaderBytes);
    send_packet(link, link.peer, NetKind::pose, buffer, kNetPosePayloadBytes, link.session);
}

void keep_linked(CoopNetLink& link, double now) {
    // Checked before sending, since a reset clears the session the pose would carry. The message
    // below spells out 10 s, so it must change with kNetTimeOut.
    if (now - link.lastReceive > kNetTimeOut) {
        bw_coop_net_reset_link(link, now, "the friend timed out (nothing for 10 s)");
        return;
    }
    send_own_pose(link, now);
}

} // namespace

float bw_coop_net_friend_metres(const CoopNetLink& link) {
    if (!(link.own.flags & kNetFlagHeadValid)) return -1;
    const pcvr::Vec3 d = pcvr::Vec3::of(link.view.headPosition) - pcvr::Vec3::of(link.own.headPosition);
    // The floor of 1 avoids dividing by zero or a tiny scale. At 12.4 units per metre, 24.8 units
    // is 2 m.
    const float upm = link.own.unitsPerMetre > 1 ? link.own.unitsPerMetre : 1;
    return pcvr::length(d) / upm;
}

namespace {

void status_line(CoopNetLink& link, double now) {
    if (link.state != NetLinkState::linked || now - link.lastStatus < kNetStatusEvery) return;
    char friendText[96] = "not drawn";
    if (link.view.drawn)
        std::snprintf(friendText, sizeof friendText, "drawn %.1f m away (alpha %.2f)", bw_coop_net_friend_metres(link),
                      link.view.alpha);
    bw_coop_net_log(link,
                    "link: rtt %.1f ms, poses in %.0f/s (sent %u, got %u, dropped %u), interpolation delay %.0f ms, "
                    "jitter %.1f ms; the friend %s",
                    link.roundTrip, link.counters.posesThisPeriod / (now - link.lastStatus), link.counters.sent,
                    link.counters.got, link.counters.dropped, link.delay * 1000.0, link.jitter * 1000.0, friendText);
    link.lastStatus = now;
    link.counters.posesThisPeriod = 0;
}

void new_knock(CoopNetLink& link, double now) {
    // The new nonce makes joiner_answer turn away answers to the round before. Clearing lastKnock
    // lets the next knock go without waiting for the old round's interval.
    link.knockNonce = bw_coop_net_new_session_id();
    link.lastKnock = 0;
    link.roomFull = false;
    link.roomFullLogged = false;
    link.knockStart = now;
}

} // namespace

void bw_coop_net_log(CoopNetLink& link, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to fit and still terminated. A sink gets the text without the "[Net] "
    // prefix, which is added only on standard output.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (link.log) {
        link.log(link.logContext, text);
        return;
    }
    std::printf("[Net] %s\n", text);
    std::fflush(stdout);
}

// Hashes two clocks, a stack address and a random draw together, so ids should differ between runs
// and copies even if one source is weak. Also used for knock nonces.
std::uint64_t bw_coop_net_new_session_id() {
    std::random_device device;
    const std::uint64_t draw = static_cast<std::uint64_t>(device()) << 32 | device();
    const std::uint64_t counter =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    int local = 0;
    std::uint64_t words[4];
    bw_coop_net_put_u64(reinterpret_cast<std::uint8_t*>(&words[0]), counter);
    bw_coop_net_put_u64(reinterpret_cast<std::uint8_t*>(&words[1]),
                        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    bw_coop_net_put_u64(reinterpret_cast<std::uint8_t*>(&words[2]), reinterpret_cast<std::uintptr_t>(&local));
    bw_coop_net_put_u64(reinterpret_cast<std::uint8_t*>(&words[3]), draw);
    const std::uint64_t id = bw_coop_net_siphash(kNetSessionKey, counter ^ draw, words, sizeof words);
    // 0 means no session in knocks, room-full answers and a reset link, so a real id must not be
    // 0.
    return id ? id : 1;
}

bool bw_coop_net_configure(CoopNetLink& link, const NetConfigInput& in, double now) {
    // Set even when online stays off or setup fails: it says configuration was tried, not that a
    // link exists. The mode says that.
    link.configured = true;
    if (is_off(in.net)) return false;
    NetEndpoint target;
    const NetParse parsed = parse_net(in.net, target);
    if (parsed == NetParse::notUnderstood) {
        bw_coop_net_log(link,
                        "BRIMWATER_NET not understood (host:<port> or join:127.0.0.1:<port>, ports "
                        "1024-65535): online stays off");
        return false;
    }
    if (parsed == NetParse::refused) {
        bw_coop_net_log(link,
                        "BRIMWATER_NET's address refused: this build only joins loopback addresses, 127.x.x.x "
                        "(a second game on this PC)");
        return false;
    }
    read_room_key(link, in);
    read_rates(link, in);
    const bool host = parsed == NetParse::host;
    char error[160];
    // A host binds the port it was given, which the friend must know. A joiner passes 0 to let the
    // system pick a free one, and the host learns it from the knock. Mode is set only after this
    // succeeds, so a failure leaves link_frame with nothing to do.
    if (!bw_coop_net_open_socket(link.socket, kNetLoopbackAddress, host ? target.port : 0, &link.boundPort, error,
                                 sizeof error)) {
        bw_coop_net_log(link, "could not open the link: %s: online stays off", error);
        return false;
    }
    link.mode = host ? NetMode::host : NetMode::join;
    link.startTime = now;
    link.intervalEstimate = link.sendInterval;
    if (host) {
        link.state = NetLinkState::waiting;
        bw_coop_net_log(link, "hosting on 127.0.0.1:%u (loopback only), protocol %u, room key %s, up to %.0f poses/s",
                        link.boundPort, kNetProtocolVersion, key_description(link), 1.0 / link.sendInterval);
        return true;
    }
    link.joinTarget = target;
    link.state = NetLinkState::knocking;
    new_knock(link, now);
    bw_coop_net_log(link, "joining %s:%u from loopback port %u, protocol %u, room key %s, up to %.0f poses/s",
                    address_text(target.address).text, target.port, link.boundPort, kNetProtocolVersion,
                    key_description(link), 1.0 / link.sendInterval);
    return true;
}

void bw_coop_net_handle_datagram(CoopNetLink& link, double now, NetEndpoint from, const std::uint8_t* bytes,
                                 std::size_t length) {
    // A program bound to another address could otherwise take the room
    // with knocks the host can never answer.
    if (!bw_coop_net_is_loopback(from.address)) {
        ignore(link, NetIgnored::foreign);
        ++link.counters.outsideLoopback;
        return;
    }
    NetHeader h;
    const NetCheck check = bw_coop_net_check_datagram(bytes, length, link.key, h);
    if (check != NetCheck::ok) {
        ignore(link, ignored_for(check));
        // Logged once per link, as the other game may keep knocking.
        if (check == NetCheck::badVersion && !link.mismatchLogged) {
            link.mismatchLogged = true;
            bw_coop_net_log(link, "a game speaking protocol %u knocked (this one speaks %u): ignored", h.version,
                            kNetProtocolVersion);
        }
        return;
    }
    // A joiner listens to its host alone, even when another sender on this PC holds the same room
    // key.
    if (link.mode == NetMode::join && !(from == link.joinTarget)) {
        ignore(link, NetIgnored::foreign);
        return;
    }
    NetReader payload{bytes, kNetHeaderBytes + h.payloadLength, kNetHeaderBytes};
    if (handle_handshake(link, now, from, h, payload)) return;
    handle_from_friend(link, now, from, h, payload);
}

void bw_coop_net_reset_link(CoopNetLink& link, double now, const char* reason) {
    // The reason goes in as an argument, so a percent sign in it is not read as a format.
    bw_coop_net_log(link, "%s", reason);
    bw_coop_net_clear_receive_state(link);
    // nextSequence is left alone, so this copy's numbers keep rising across sessions. The avatar
    // is not hidden here: presence sees the state is no longer linked and fades it out.
    link.peerPresent = false;
    link.session = 0;
    link.highestReceived = 0;
    link.firstSeen = -1;
    link.traceLines = 0;
    if (link.mode == NetMode::host) {
        link.state = NetLinkState::waiting;
        bw_coop_net_log(link, "waiting for a friend again on 127.0.0.1");
        return;
    }
    link.state = NetLinkState::knocking;
    new_knock(link, now);
    bw_coop_net_log(link, "joining the host again");
}

void bw_coop_net_link_frame(CoopNetLink& link, double now, const NetOwnInput& own) {
    if (link.mode == NetMode::off || link.vanished) return;
    // Receiving comes first, so a friend accepted now can get a pose in this same frame, with the
    // newest echo. The own sample must be built before the vanish test, the send and presence,
    // which all depend on it.
    receive_all(link, now);
    log_ignored(link, now);
    link.own = bw_coop_net_build_own_sample(link, now, own);
    if ((link.own.flags & kNetFlagInPlay) && link.playStart < 0) link.playStart = now;
    if (vanish_test(link, now)) return;
    if (link.state == NetLinkState::knocking) knock(link, now);
    // A time-out here puts a joiner back to knocking after the knock step has run, so its first
    // new knock goes out next frame.
    if (link.state == NetLinkState::linked) keep_linked(link, now);
    bw_coop_net_presence(link, now, own);
    status_line(link, now);
}

void bw_coop_net_link_leave(CoopNetLink& link) {
    if (link.mode == NetMode::off) return;
    if (!link.vanished && linked_with_peer(link)) {
        bw_coop_net_log(link, "leaving: goodbye sent to the friend");
        send_goodbyes(link);
    }
    bw_coop_net_close_socket(link.socket);
    // Makes a second call return at once, and stops later frames from using the closed socket.
    link.mode = NetMode::off;
}

void bw_coop_net_link_at_exit(CoopNetLink& link) {
    // A vanished copy has already closed its socket and must stay silent to the end.
    if (link.mode == NetMode::off || link.vanished) return;
    if (linked_with_peer(link)) send_goodbyes(link);
    bw_coop_net_close_socket(link.socket);
}
