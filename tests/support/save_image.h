// Save images of the game's memory-card file "Zibbet2_SaveData", built from
// the file's layout description (not from the reader): 221184 bytes, a header
// block, two options copies at 0x2000 and 0x4000, four player blocks of
// 49152 bytes from 0x6000. Fixed header fields are little-endian; the
// options stream and the play-data stream big-endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/challenge_records_writer.h"

namespace zbtest {

class SaveImage {
public:
    static constexpr std::uint32_t kSize = 221184;
    static constexpr std::uint32_t kBlock = 8192;
    static constexpr std::uint32_t kPlayer = 49152;
    static constexpr std::uint32_t kOptionsAt[2] = {0x2000, 0x4000};
    static constexpr std::uint32_t playerAt(int k) { return 0x6000 + std::uint32_t(k) * kPlayer; }

    // Written as "aVpO" / "nIpO" / "aVlP" / "nIlP" in the file.
    static constexpr std::uint32_t kOptionsValid = 0x4F705661;
    static constexpr std::uint32_t kOptionsEmpty = 0x4F70496E;
    static constexpr std::uint32_t kOptionsVersion = 0x30303032;
    static constexpr std::uint32_t kPlayerValid = 0x506C5661;
    static constexpr std::uint32_t kPlayerEmpty = 0x506C496E;
    static constexpr std::uint32_t kPlayerVersion = 0x30303033;

    // Inside a player block, after the play data: the 60-byte record of the
    // game mode the file was saved in.
    static constexpr std::uint32_t kModeRecordAt = 49088;
    static constexpr std::uint32_t kModeRecordSize = 60;

    // The one valid player block of file `fileNo` in a whole file's bytes:
    // -1 when none is, -2 when several are.
    static int validPlayerBlock(const std::uint8_t* file, std::uint8_t fileNo) {
        int found = -1;
        for (int k = 0; k < 4; k++) {
            const std::uint8_t* b = file + playerAt(k);
            const bool valid = std::memcmp(b, "aVlP", 4) == 0;
            if (valid && b[8] == fileNo) found = found == -1 ? k : -2;
        }
        return found;
    }

    SaveImage() : bytes_(kSize, 0) {}

    // As a new file holds it before its first options are written: both
    // options copies marked empty, player blocks empty with file numbers
    // 0xFF, 0, 1, 2.
    static SaveImage fresh() {
        SaveImage s;
        for (std::uint32_t at : kOptionsAt) s.le32(at, kOptionsEmpty);
        const std::uint8_t numbers[4] = {0xFF, 0, 1, 2};
        for (int k = 0; k < 4; k++) s.emptyPlayer(k, numbers[k]);
        return s;
    }
    // A fresh file whose options were written once (counter 1, so copy 2),
    // holding these records (a new save's unless given).
    static SaveImage valid(const RecordsValues& records = newRecords()) {
        SaveImage s = fresh();
        s.options(1, 1, optionsStream(1, 255, 255, 1, 1, 1, 0, records));
        return s;
    }
    // Two valid blocks of one file (blocks 1 and 2, counters 1 and 2).
    static SaveImage duplicate(std::uint8_t fileNo) {
        SaveImage s = valid();
        Player p;
        p.fileNo = fileNo;
        s.player(1, p);
        p.counter = 2;
        s.player(2, p);
        return s;
    }
    // Bytes of another program's file of the same name.
    static SaveImage foreign() {
        SaveImage s;
        for (std::uint32_t i = 0; i < kSize; i++) s.bytes_[i] = std::uint8_t(i * 7 + 3);
        return s;
    }
    static SaveImage filled(std::uint8_t value) {
        SaveImage s;
        std::memset(s.bytes_.data(), value, kSize);
        return s;
    }

    // The checksum as described: over L bytes read as L/2 little-endian
    // words, high = the sum of the words, low = (-(sum) - L/2), both mod 2^16.
    static std::uint32_t checksum(const std::uint8_t* data, std::uint32_t length) {
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i + 1 < length; i += 2)
            sum += std::uint32_t(data[i]) | std::uint32_t(data[i + 1]) << 8;
        const std::uint32_t high = sum & 0xFFFF;
        const std::uint32_t low = (0u - sum - length / 2) & 0xFFFF;
        return length < 2 ? 0 : (high << 16 | low);
    }

    // An options copy: magic, version, counter, the stream bytes at 12, and
    // its checksum at 8188.
    SaveImage& options(int copy, std::uint32_t counter, const std::vector<std::uint8_t>& stream,
                       std::uint32_t magic = kOptionsValid, std::uint32_t version = kOptionsVersion) {
        const std::uint32_t at = kOptionsAt[copy];
        std::memset(&bytes_[at], 0, kBlock);
        le32(at, magic).le32(at + 4, version).le32(at + 8, counter);
        std::memcpy(&bytes_[at + 12], stream.data(), stream.size());
        return sealOptions(copy);
    }
    SaveImage& sealOptions(int copy) {
        const std::uint32_t at = kOptionsAt[copy];
        return le32(at + 8188, checksum(&bytes_[at], 8188));
    }

    // The options stream: the seven option bytes, then the records (a new
    // save's unless given).
    static std::vector<std::uint8_t> optionsStream(std::uint8_t soundMode, std::uint8_t bgm, std::uint8_t se,
                                                   std::uint8_t rumble = 1, std::uint8_t ruby = 1,
                                                   std::uint8_t deflicker = 1, std::uint8_t language = 0,
                                                   const RecordsValues& values = newRecords()) {
        std::vector<std::uint8_t> out{soundMode, bgm, se, rumble, ruby, deflicker, language};
        const std::vector<std::uint8_t> records = writeRecordsStream(values);
        out.insert(out.end(), records.begin(), records.end());
        return out;
    }

    struct Player {
        std::uint8_t fileNo = 0;
        std::uint8_t flags = 1;
        std::uint16_t carried = 0;
        std::uint32_t counter = 1;
        std::uint32_t day = 1;
        std::uint32_t money = 0;
        std::uint32_t playTime = 0;
        std::uint8_t fill = 0; // the play-data stream's bytes
    };
    // A valid player block with its checksum at 49148.
    SaveImage& player(int k, const Player& p, std::uint32_t magic = kPlayerValid,
                      std::uint32_t version = kPlayerVersion) {
        const std::uint32_t at = playerAt(k);
        std::memset(&bytes_[at], 0, kPlayer);
        le32(at, magic).le32(at + 4, version);
        bytes_[at + 8] = p.fileNo;
        bytes_[at + 13] = p.flags;
        bytes_[at + 14] = std::uint8_t(p.carried);
        bytes_[at + 15] = std::uint8_t(p.carried >> 8);
        le32(at + 16, p.counter).le32(at + 20, p.day).le32(at + 44, p.money).le32(at + 60, p.playTime);
        std::memset(&bytes_[at + 64], p.fill, 49024);
        return sealPlayer(k);
    }
    SaveImage& sealPlayer(int k) {
        const std::uint32_t at = playerAt(k);
        return le32(at + 49148, checksum(&bytes_[at], 49148));
    }
    // An empty block: 8192 bytes of magic, file number and 0xCD.
    SaveImage& emptyPlayer(int k, std::uint8_t fileNo) {
        const std::uint32_t at = playerAt(k);
        std::memset(&bytes_[at], 0xCD, kBlock);
        le32(at, kPlayerEmpty);
        bytes_[at + 8] = fileNo;
        return *this;
    }

    SaveImage& le32(std::uint32_t at, std::uint32_t v) {
        for (int i = 0; i < 4; i++) bytes_[at + i] = std::uint8_t(v >> (8 * i));
        return *this;
    }
    std::uint32_t le32(std::uint32_t at) const {
        return std::uint32_t(bytes_[at]) | std::uint32_t(bytes_[at + 1]) << 8 | std::uint32_t(bytes_[at + 2]) << 16 |
               std::uint32_t(bytes_[at + 3]) << 24;
    }

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace zbtest
