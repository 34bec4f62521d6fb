// The friend link's datagrams, read and written field by field.
#include "pc_port/coop/net/net_protocol.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "pc_port/coop/net/net_keys.h"

namespace {

// Frames, authenticates and parses the link's datagrams. A sender lays the payload in place, for a
// pose with bw_coop_net_write_pose, and bw_coop_net_build_packet then puts the header before it
// and the MAC behind it. A receiver runs bw_coop_net_check_datagram first and goes on to read the
// payload through a NetReader, whose failure flag sticks, so a whole run of reads needs one test
// at the end. MACs and key derivation share one cached OpenSSL context per thread.
constexpr std::uint8_t kNetMagic[4] = {'B', '2', 'N', 'P'};

// One fetched MAC and one context, re-keyed per call: the receive loop checks
// up to 256 datagrams a frame and must not allocate for each.
// Re-keying is the costly step, so a context keyed with the same key as the
// call before restarts from its kept keyed state instead.
struct NetMacState {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* ctx = nullptr;
    bool keyed = false;
    std::uint64_t k0 = 0, k1 = 0;
    // The context goes before the algorithm it was made from. Both free calls accept null, so a
    // state whose fetch failed is destroyed the same way.
    ~NetMacState() {
        EVP_MAC_CTX_free(ctx);
        EVP_MAC_free(mac);
    }
};

NetMacState& mac_state() {
    // Each thread has its own context, so hashing needs no lock. After a failed fetch ctx stays
    // null and the next call tries again.
    thread_local NetMacState state;
    if (!state.ctx) {
        state.mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
        if (state.mac) state.ctx = EVP_MAC_CTX_new(state.mac);
    }
    return state;
}

bool start_mac(NetMacState& state, std::uint64_t k0, std::uint64_t k1) {
    // A null key tells OpenSSL to restart with the key it already holds, which is right only while
    // k0 and k1 still match the last successful keying.
    if (state.keyed && state.k0 == k0 && state.k1 == k1) return EVP_MAC_init(state.ctx, nullptr, 0, nullptr) == 1;
    std::uint8_t key[16];
    bw_coop_net_put_u64(key, k0);
    bw_coop_net_put_u64(key + 8, k1);
    // OpenSSL's SipHash gives 16 bytes unless told otherwise, and bw_coop_net_siphash accepts
    // exactly 8.
    unsigned int size = 8;
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_SIZE, &size), OSSL_PARAM_construct_end()};
    // A failed init leaves keyed false, so the next call passes the key again even if it is the
    // same one.
    state.keyed = EVP_MAC_init(state.ctx, key, sizeof key, params) == 1;
    state.k0 = k0;
    state.k1 = k1;
    return state.keyed;
}

bool finite_all(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

void read_floats(NetReader& r, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = bw_coop_net_read_f32(r);
}

void put_f32(std::uint8_t* out, float v) {
    std::uint32_t bits;
    // Copying the bits keeps the value exact and avoids reading a float through an integer
    // pointer.
    std::memcpy(&bits, &v, 4);
    bw_coop_net_put_u32(out, bits);
}

void put_f64(std::uint8_t* out, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    bw_coop_net_put_u64(out, bits);
}

void put_floats(std::uint8_t* out, const float* v, int n) {
    for (int i = 0; i < n; ++i) put_f32(out + 4 * i, v[i]);
}

// Clamps to 0..1 and rounds to the nearest of 256 steps: 0.5 becomes 127.5, is sent as 128 and
// reads back as about 0.502.
std::uint8_t curl_byte(float value) {
    const float c = value < 0 ? 0 : (value > 1 ? 1 : value);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// A hand takes 32 bytes: 12 of position, 16 of orientation, 3 curls and a zero byte. Presence and
// glove state are not among them; they travel in the pose's flags word.
void write_hand(const bw_coop_net_hand& hand, std::uint8_t* out) {
    put_floats(out, hand.position, 3);
    put_floats(out + 12, hand.orientation, 4);
    for (int i = 0; i < 3; ++i) out[28 + i] = curl_byte(hand.curls[i]);
    out[31] = 0;
}

void read_hand(NetReader& r, bw_coop_net_hand& hand) {
    read_floats(r, hand.position, 3);
    read_floats(r, hand.orientation, 4);
    for (float& curl : hand.curls) curl = bw_coop_net_read_u8(r) / 255.0f;
    // The spare byte must be consumed too, or the fields after this hand would be read one byte
    // early.
    bw_coop_net_read_u8(r);
}

void normalize_into(float q[4]) {
    const NetQuat n = bw_coop_net_normalize_quat(q[0], q[1], q[2], q[3]);
    q[0] = n.x;
    q[1] = n.y;
    q[2] = n.z;
    q[3] = n.w;
}

// The isfinite tests are needed beside the ranges because a NaN compares false both ways and would
// slip through them. Hold is left out since bw_coop_net_read_pose mends it, and curls because a
// byte over 255 is already within 0..1.
bool pose_acceptable(const bw_coop_net_pose& p) {
    if (!std::isfinite(p.senderTime) || std::fabs(p.senderTime) > 1e9) return false;
    if (!std::isfinite(p.echo) || std::fabs(p.echo) > 1e9) return false;
    if (!std::isfinite(p.unitsPerMetre) || p.unitsPerMetre < 1 || p.unitsPerMetre > 200) return false;
    if (!std::isfinite(p.captainFacing) || std::fabs(p.captainFacing) > 100) return false;
    if (!finite_all(p.headPosition, 3) || !finite_all(p.headOrientation, 4)) return false;
    if (!finite_all(p.captainPosition, 3)) return false;
    for (const bw_coop_net_hand& hand : p.hands)
        if (!finite_all(hand.position, 3) || !finite_all(hand.orientation, 4)) return false;
    return true;
}

} // namespace

std::uint64_t bw_coop_net_siphash(std::uint64_t k0, std::uint64_t k1, const void* bytes, std::size_t length) {
    NetMacState& state = mac_state();
    if (!state.ctx) return 0;
    EVP_MAC_CTX* ctx = state.ctx;
    std::uint8_t out[8] = {};
    std::size_t written = 0;
    if (!start_mac(state, k0, k1) || EVP_MAC_update(ctx, static_cast<const unsigned char*>(bytes), length) != 1 ||
        EVP_MAC_final(ctx, out, &written, sizeof out) != 1 || written != 8)
        return 0;
    // Reading the output as little-endian gives the same number on every host, and
    // bw_coop_net_put_u64 turns it back into the same MAC bytes.
    NetReader r{out, sizeof out};
    return bw_coop_net_read_u64(r);
}

// The first hash becomes half of the second one's key, so k0 has to be computed before k1. Both
// ends need the same room key bytes and length to reach the same pair.
NetMacKey bw_coop_net_derive_key(const char* roomKey, std::size_t length) {
    NetMacKey key;
    key.k0 = bw_coop_net_siphash(kNetDeriveKey0, kNetDeriveKey1, roomKey, length);
    key.k1 = bw_coop_net_siphash(kNetDeriveSecond, key.k0, roomKey, length);
    return key;
}

std::uint8_t bw_coop_net_read_u8(NetReader& r) {
    // Once failed is set, later reads return 0 without moving, even if bytes remain. A 16-bit read
    // with one byte left gets that byte as its low half, 0 as its high half, and marks the reader
    // failed.
    if (r.failed || r.position + 1 > r.size) {
        r.failed = true;
        return 0;
    }
    return r.data[r.position++];
}

std::uint16_t bw_coop_net_read_u16(NetReader& r) {
    // The low half is read in its own statement because C++ does not fix which operand of | runs
    // first. Bytes 34 12 (hex) give 0x1234.
    const std::uint16_t lo = bw_coop_net_read_u8(r);
    return static_cast<std::uint16_t>(lo | bw_coop_net_read_u8(r) << 8);
}

std::uint32_t bw_coop_net_read_u32(NetReader& r) {
    const std::uint32_t lo = bw_coop_net_read_u16(r);
    return lo | static_cast<std::uint32_t>(bw_coop_net_read_u16(r)) << 16;
}

std::uint64_t bw_coop_net_read_u64(NetReader& r) {
    const std::uint64_t lo = bw_coop_net_read_u32(r);
    return lo | static_cast<std::uint64_t>(bw_coop_net_read_u32(r)) << 32;
}

float bw_coop_net_read_f32(NetReader& r) {
    const std::uint32_t bits = bw_coop_net_read_u32(r);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double bw_coop_net_read_f64(NetReader& r) {
    const std::uint64_t bits = bw_coop_net_read_u64(r);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void bw_coop_net_put_u16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}

void bw_coop_net_put_u32(std::uint8_t* out, std::uint32_t v) {
    // Shifting makes the byte order independent of the host: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void bw_coop_net_put_u64(std::uint8_t* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The buffer must have room for the payload plus 28 bytes, so a 140-byte pose makes a 168-byte
// datagram. The header stores the payload length in 16 bits, which limits it to 65535.
std::size_t bw_coop_net_build_packet(std::uint8_t* buffer, NetKind kind, std::size_t payloadLength,
                                     std::uint64_t session, std::uint32_t sequence, const NetMacKey& key) {
    std::memcpy(buffer, kNetMagic, 4);
    buffer[4] = kNetProtocolVersion;
    buffer[5] = static_cast<std::uint8_t>(kind);
    bw_coop_net_put_u16(buffer + 6, static_cast<std::uint16_t>(payloadLength));
    bw_coop_net_put_u64(buffer + 8, session);
    bw_coop_net_put_u32(buffer + 16, sequence);
    const std::size_t signedBytes = kNetHeaderBytes + payloadLength;
    // The MAC covers header and payload together, so it has to come after every header field is
    // written.
    bw_coop_net_put_u64(buffer + signedBytes, bw_coop_net_siphash(key.k0, key.k1, buffer, signedBytes));
    return signedBytes + kNetMacBytes;
}

// The header is filled in before the MAC is compared, so its values mean something only when the
// result is ok.
NetCheck bw_coop_net_check_datagram(const std::uint8_t* bytes, std::size_t length, const NetMacKey& key,
                                    NetHeader& header) {
    // This bound keeps the header reads below inside the datagram, which is why r.failed is not
    // tested.
    if (length < kNetOverheadBytes) return NetCheck::tooShort;
    if (std::memcmp(bytes, kNetMagic, 4) != 0) return NetCheck::badMagic;
    NetReader r{bytes, length, 4};
    header.version = bw_coop_net_read_u8(r);
    header.kind = static_cast<NetKind>(bw_coop_net_read_u8(r));
    header.payloadLength = bw_coop_net_read_u16(r);
    header.session = bw_coop_net_read_u64(r);
    header.sequence = bw_coop_net_read_u32(r);
    // The length must match exactly, with no trailing bytes. That also places the MAC at
    // signedBytes, inside the datagram: 168 bytes pass only with a payload length of 140.
    if (length != header.payloadLength + kNetOverheadBytes) return NetCheck::badLength;
    const std::size_t signedBytes = kNetHeaderBytes + header.payloadLength;
    std::uint8_t expected[kNetMacBytes];
    bw_coop_net_put_u64(expected, bw_coop_net_siphash(key.k0, key.k1, bytes, signedBytes));
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    if (CRYPTO_memcmp(expected, bytes + signedBytes, kNetMacBytes) != 0) return NetCheck::badMac;
    // Tested after the MAC, so badVersion is reported only for a datagram made with the same key.
    if (header.version != kNetProtocolVersion) return NetCheck::badVersion;
    return NetCheck::ok;
}

void bw_coop_net_write_pose(const bw_coop_net_pose& p, std::uint8_t out[kNetPosePayloadBytes]) {
    put_f64(out, p.senderTime);
    put_f64(out + 8, p.echo);
    put_f32(out + 16, p.hold);
    bw_coop_net_put_u16(out + 20, p.flags);
    // Area and model are cut to a signed byte, so -1 travels as 0xFF and is sign-extended on
    // reading. Values outside -128..127 do not survive.
    out[22] = static_cast<std::uint8_t>(static_cast<std::int8_t>(p.area));
    out[23] = static_cast<std::uint8_t>(static_cast<std::int8_t>(p.captainModel));
    bw_coop_net_put_u32(out + 24, p.colour | 0xFFu);
    put_f32(out + 28, p.unitsPerMetre);
    put_floats(out + 32, p.headPosition, 3);
    put_floats(out + 44, p.headOrientation, 4);
    write_hand(p.hands[0], out + 60);
    write_hand(p.hands[1], out + 92);
    put_floats(out + 124, p.captainPosition, 3);
    put_f32(out + 136, p.captainFacing);
}

// The reads must follow the offsets of bw_coop_net_write_pose in order. The sample is reset first
// and filled as it goes, so after a false return it holds unchecked values and must not be used.
bool bw_coop_net_read_pose(NetReader& r, bw_coop_net_pose& p) {
    p = bw_coop_net_pose{};
    p.senderTime = bw_coop_net_read_f64(r);
    p.echo = bw_coop_net_read_f64(r);
    p.hold = bw_coop_net_read_f32(r);
    p.flags = bw_coop_net_read_u16(r);
    p.area = static_cast<std::int8_t>(bw_coop_net_read_u8(r));
    p.captainModel = static_cast<std::int8_t>(bw_coop_net_read_u8(r));
    p.colour = bw_coop_net_read_u32(r);
    p.unitsPerMetre = bw_coop_net_read_f32(r);
    read_floats(r, p.headPosition, 3);
    read_floats(r, p.headOrientation, 4);
    read_hand(r, p.hands[0]);
    read_hand(r, p.hands[1]);
    read_floats(r, p.captainPosition, 3);
    p.captainFacing = bw_coop_net_read_f32(r);
    if (r.failed || !pose_acceptable(p)) return false;
    // An unusable hold is set to 0 instead of costing the whole pose.
    if (!std::isfinite(p.hold) || p.hold < 0) p.hold = 0;
    p.hands[0].present = (p.flags & kNetFlagLeftHand) != 0;
    p.hands[1].present = (p.flags & kNetFlagRightHand) != 0;
    p.hands[0].gloveFlag = (p.flags & kNetFlagLeftGlove) != 0;
    p.hands[1].gloveFlag = (p.flags & kNetFlagRightGlove) != 0;
    // Normalizing waits until the finite checks have passed; an all-zero orientation becomes the
    // identity.
    normalize_into(p.headOrientation);
    normalize_into(p.hands[0].orientation);
    normalize_into(p.hands[1].orientation);
    return true;
}

NetQuat bw_coop_net_normalize_quat(float x, float y, float z, float w) {
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // Written as a negated comparison so that a NaN length also yields the identity.
    if (!(length > 1e-8f)) return {0, 0, 0, 1};
    return {x / length, y / length, z / length, w / length};
}

bool bw_coop_net_is_loopback(std::uint32_t address) { return (address >> 24) == 127; }

bool bw_coop_net_parse_ipv4(const char* text, std::uint32_t& address) {
    unsigned part[4];
    char after;
    if (!text || std::sscanf(text, "%u.%u.%u.%u%c", &part[0], &part[1], &part[2], &part[3], &after) != 4) return false;
    std::uint32_t value = 0;
    for (unsigned p : part) {
        if (p > 255) return false;
        value = value << 8 | p;
    }
    address = value;
    return true;
}
