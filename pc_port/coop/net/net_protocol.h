// The friend link's wire format: a 20-byte header, a payload and an 8-byte
// keyed MAC, all little-endian and read field by field, the pose payload and
// its in-memory sample, and the address rules of the loopback-only socket.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t kNetProtocolVersion = 1;
inline constexpr std::size_t kNetHeaderBytes = 20;
inline constexpr std::size_t kNetMacBytes = 8;
inline constexpr std::size_t kNetOverheadBytes = kNetHeaderBytes + kNetMacBytes;
inline constexpr std::size_t kNetPosePayloadBytes = 140;
inline constexpr std::size_t kNetNonceBytes = 8;
inline constexpr std::size_t kNetReceiveBufferBytes = 576;

enum class NetKind : std::uint8_t { knock = 1, welcome = 2, pose = 3, goodbye = 4, roomFull = 5 };

// Bits of the pose's flags word.
enum NetPoseFlag : std::uint16_t {
    kNetFlagHeadValid = 0x0001,
    kNetFlagLeftHand = 0x0002,
    kNetFlagRightHand = 0x0004,
    kNetFlagCaptainValid = 0x0008,
    kNetFlagInPlay = 0x0010,
    kNetFlagInCave = 0x0020,
    kNetFlagLeftGlove = 0x0040,
    kNetFlagRightGlove = 0x0080,
    kNetFlagFromAbove = 0x0100,
};

struct NetMacKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

struct bw_coop_net_hand {
    bool present = false;
    float position[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    float curls[3] = {0, 0, 0};
    bool gloveFlag = false;
};

// One pose sample; a default-made one is the fresh sample.
struct bw_coop_net_pose {
    double senderTime = 0;
    double echo = 0;
    float hold = 0;
    std::uint16_t flags = 0;
    std::int32_t area = -1;
    std::int32_t captainModel = 0;
    std::uint32_t colour = 0;
    float unitsPerMetre = 12.4f;
    float headPosition[3] = {0, 0, 0};
    float headOrientation[4] = {0, 0, 0, 1};
    bw_coop_net_hand hands[2];
    float captainPosition[3] = {0, 0, 0};
    float captainFacing = 0;
};

// A byte reader whose position advances as it reads; reading past the end
// yields zeros and marks the reader failed.
struct NetReader {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool failed = false;
};

struct NetQuat {
    float x, y, z, w;
};

// The header fields of a datagram that passed its checks.
struct NetHeader {
    std::uint8_t version = 0;
    NetKind kind = NetKind::knock;
    std::uint16_t payloadLength = 0;
    std::uint64_t session = 0;
    std::uint32_t sequence = 0;
};

// Why a datagram was refused, in the order the checks run.
enum class NetCheck { ok, tooShort, badMagic, badLength, badMac, badVersion };

std::uint64_t bw_coop_net_siphash(std::uint64_t k0, std::uint64_t k1, const void* bytes, std::size_t length);
NetMacKey bw_coop_net_derive_key(const char* roomKey, std::size_t length);

std::uint64_t bw_coop_net_read_u64(NetReader& r);
std::uint32_t bw_coop_net_read_u32(NetReader& r);
std::uint16_t bw_coop_net_read_u16(NetReader& r);
std::uint8_t bw_coop_net_read_u8(NetReader& r);
float bw_coop_net_read_f32(NetReader& r);
double bw_coop_net_read_f64(NetReader& r);
void bw_coop_net_put_u64(std::uint8_t* out, std::uint64_t v);
void bw_coop_net_put_u32(std::uint8_t* out, std::uint32_t v);
void bw_coop_net_put_u16(std::uint8_t* out, std::uint16_t v);

// Writes the header at offset 0 (the payload already sits at offset 20) and
// appends the MAC; returns the datagram's total length.
std::size_t bw_coop_net_build_packet(std::uint8_t* buffer, NetKind kind, std::size_t payloadLength,
                                     std::uint64_t session, std::uint32_t sequence, const NetMacKey& key);
// Length, magic, payload length, MAC and version, in that order.
NetCheck bw_coop_net_check_datagram(const std::uint8_t* bytes, std::size_t length, const NetMacKey& key,
                                    NetHeader& header);

// The 140-byte pose payload. The writer turns curls into bytes and always
// sends alpha 255; the reader validates and normalizes.
void bw_coop_net_write_pose(const bw_coop_net_pose& pose, std::uint8_t out[kNetPosePayloadBytes]);
bool bw_coop_net_read_pose(NetReader& reader, bw_coop_net_pose& sample);

NetQuat bw_coop_net_normalize_quat(float x, float y, float z, float w);
bool bw_coop_net_is_loopback(std::uint32_t address);
bool bw_coop_net_parse_ipv4(const char* text, std::uint32_t& address);
