// The challenge and ending records' save stream, written from the format's
// description: a big-endian version word, the flags byte, the ending tables
// in pairs (A then B, three ints each; 15 pairs before version 2), the marks
// byte, then per stage its flags low byte first and its one- and two-player
// tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

struct RecordsStage {
    std::uint16_t flags = 0;
    std::array<std::int32_t, 3> onePlayer{-1, -1, -1};
    std::array<std::int32_t, 3> twoPlayer{-1, -1, -1};
};

struct RecordsValues {
    std::int32_t version = 2;
    std::uint8_t flags = 0;
    std::array<std::array<std::int32_t, 3>, 16> endingA{};
    std::array<std::array<std::int32_t, 3>, 16> endingB{};
    std::uint8_t marks = 0;
    std::array<RecordsStage, 30> stages{};
};

inline std::vector<std::uint8_t> writeRecordsStream(const RecordsValues& v) {
    BeWriter w;
    w.u32(std::uint32_t(v.version)).u8(v.flags);
    const int pairs = (v.version == 0 || v.version == 1) ? 15 : 16;
    for (int i = 0; i < pairs; ++i) {
        for (std::int32_t s : v.endingA[std::size_t(i)]) w.u32(std::uint32_t(s));
        for (std::int32_t s : v.endingB[std::size_t(i)]) w.u32(std::uint32_t(s));
    }
    w.u8(v.marks);
    for (const RecordsStage& stage : v.stages) {
        w.u8(std::uint8_t(stage.flags & 0xff)).u8(std::uint8_t(stage.flags >> 8));
        for (std::int32_t s : stage.onePlayer) w.u32(std::uint32_t(s));
        for (std::int32_t s : stage.twoPlayer) w.u32(std::uint32_t(s));
    }
    return w.data();
}

// A new save's records: every table empty, the first five stages open.
inline RecordsValues newRecords() {
    RecordsValues v;
    for (auto& table : v.endingA) table = {-1, -1, -1};
    for (auto& table : v.endingB) table = {-1, -1, -1};
    for (int i = 0; i < 5; ++i) v.stages[std::size_t(i)].flags = 1;
    return v;
}

// A stream with a distinct value in every field.
inline RecordsValues everyRecord(std::int32_t version = 2) {
    RecordsValues v;
    v.version = version;
    v.flags = 0x4;
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) {
            v.endingA[std::size_t(i)][std::size_t(k)] = 100 * i + k;
            v.endingB[std::size_t(i)][std::size_t(k)] = 5000 + 100 * i + k;
        }
    v.marks = 0x5;
    for (int i = 0; i < 30; ++i) {
        RecordsStage& s = v.stages[std::size_t(i)];
        s.flags = std::uint16_t(i % 64);
        s.onePlayer = {900 + i, 800 + i, 700 + i};
        s.twoPlayer = {600 + i, 500 + i, -1};
    }
    return v;
}

} // namespace zbtest
