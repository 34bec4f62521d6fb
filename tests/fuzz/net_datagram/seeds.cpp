// Writes the seed corpus of the friend link's datagram harness: one valid
// packet of each kind (signed by the harness: first byte 1), a pose cut
// short, one padded by a byte, and one left unsigned.
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

// Packets are assembled byte by byte: NetSeed appends fixed-width fields lowest byte first,
// whatever the host's byte order, so u32(0x1C48CCFF) yields FF CC 48 1C. The payload builders
// return plain bytes, which packet() then frames. Field order and widths must match what the
// harness reads, since one wrong width shifts everything after it. The damaged seeds are derived
// from the finished pose packet, so each differs from a good one in a single way.
struct NetSeed {
    std::string bytes;
    void u8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u64(bits);
    }
};

void quat(NetSeed& s) {
    for (float v : {0.0f, 0.0f, 0.0f, 1.0f}) s.f32(v);
}

// Comes to 140 bytes: 60 up to the end of the first quaternion, 32 for each hand and 16 for the
// last four floats.
std::string posePayload() {
    NetSeed s;
    s.f64(12.5);
    s.f64(11.0);
    s.f32(0.004f);
    s.u16(0x00DF);
    s.u8(1);
    s.u8(2);
    s.u32(0x1C48CCFFu);
    s.f32(12.4f);
    for (float v : {1.0f, 20.0f, -3.0f}) s.f32(v);
    quat(s);
    for (int hand = 0; hand < 2; ++hand) {
        for (float v : {2.0f, 15.0f, -4.0f}) s.f32(v);
        quat(s);
        for (std::uint8_t curl : {0, 128, 255, 0}) s.u8(curl);
    }
    for (float v : {1.0f, 0.0f, -3.0f}) s.f32(v);
    s.f32(3.1f);
    return s.bytes;
}

// Flag byte 1 (the harness signs it), the header, the payload and room for the MAC.
std::string packet(std::uint8_t kind, const std::string& payload, std::uint64_t session, std::uint32_t sequence) {
    NetSeed s;
    s.u8(1);
    s.bytes += "B2NP";
    s.u8(1);
    s.u8(kind);
    s.u16(static_cast<std::uint16_t>(payload.size()));
    s.u64(session);
    s.u32(sequence);
    s.bytes += payload;
    // The harness overwrites these eight zero bytes with the MAC when bit 0 of the flag byte is
    // set.
    s.u64(0);
    return s.bytes;
}

std::string nonce() {
    NetSeed s;
    s.u64(0x0123456789ABCDEFULL);
    return s.bytes;
}

} // namespace

ZB_SEED_WRITER(net_datagram, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::uint64_t session = 0x1122334455667788ULL;
    const std::string pose = packet(3, posePayload(), session, 7);
    folder.put("knock.bin", packet(1, nonce(), 0, 1));
    folder.put("welcome.bin", packet(2, nonce(), session, 2));
    folder.put("pose.bin", pose);
    folder.put("goodbye.bin", packet(4, "", session, 9));
    folder.put("room_full.bin", packet(5, nonce(), 0, 3));
    // Keeps the flag byte, the 20-byte header and 69 of the 140 payload bytes, while the length
    // field still says 140; the MAC then lands on the last eight of those 69.
    folder.put("pose_cut.bin", pose.substr(0, 90));
    folder.put("pose_padded.bin", pose + std::string(1, '\0'));
    std::string unsigned_pose = pose;
    // Clears bit 0, so the MAC field stays zero.
    unsigned_pose[0] = 0;
    folder.put("pose_unsigned.bin", unsigned_pose);
    return 0;
}
