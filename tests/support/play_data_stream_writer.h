// Binary play-data streams of a save slot, written from the format's
// description: big-endian values, sections in their fixed order, the rows a
// version lacks left out (version 3: no treasure count, no met-colour bits,
// one byte per course, no captain-down floats, no world-map snapshot; the
// active player id only from version 9). The generator cache's part ends the
// stream: an empty cache over the courses unless the test gives its bytes.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/course_files.h"

namespace zbtest {

struct PlayStreamCave {
    std::uint8_t treasures = 0;
    std::uint8_t state = 0;
};

struct PlayStreamCourse {
    std::uint8_t flags = 0;
    std::uint8_t counter = 0; // version 5 on
    std::vector<PlayStreamCave> caves;
    std::vector<std::uint8_t> nonloops; // the arrays' bytes (bits / 8 + 1)
    std::vector<std::uint8_t> loops;
    std::uint8_t oldCounter = 0;
    std::vector<PlayStreamCave> oldCaves;
};

struct PlayStreamTeki {
    std::int32_t defeated = 0;
    std::int32_t zibbiLost = 0;
    std::uint8_t flags = 0;
};

struct PlayStreamValues {
    char version = '9';
    std::int32_t treasureCount = 0;
    std::uint16_t repayFlags = 0;
    std::uint8_t clearFlags = 0, saved = 0, onionFound = 0, onionBooted = 0, metColours = 0;
    std::vector<PlayStreamTeki> teki = std::vector<PlayStreamTeki>(102);
    std::int32_t day = 0;
    std::array<std::uint8_t, 4> kestor{};
    std::array<std::int32_t, 21> squad{}; // colour by colour, three stages each
    float time = 0.0f;
    std::int8_t course = -1;
    std::string caveId = "none";
    std::uint8_t floor = 0, timedEnemyAlive = 1;
    float timedEnemyTimer = 0.0f;
    std::uint8_t activePlayer = 0;
    std::array<std::uint8_t, 36> mail{};
    std::array<std::int32_t, 21> stock{};
    // first-collection, today's and the cave memory; each treasures, items,
    // carcasses.
    std::array<std::array<std::vector<std::uint8_t>, 3>, 3> memories;
    std::array<std::int32_t, 2> dope{}, berries{};
    std::vector<PlayStreamCourse> courses;
    std::int32_t money = 0, caveMoney = 0;
    std::array<std::int32_t, 18> births{}; // cave, today, lifetime; six each
    std::array<std::int32_t, 24> deaths{}; // eight each
    std::uint8_t kestorDown = 0;
    std::array<float, 2> kestorDownPos{};
    std::vector<std::uint8_t> demoFlags = std::vector<std::uint8_t>(8);
    std::vector<std::uint8_t> findItemFlags;
    std::int32_t oldMoney = 0;
    std::array<std::int32_t, 12> dayEnd{}; // (previous, current) pairs
    std::optional<std::vector<std::uint8_t>> cache;
};

// Every entry dead, the 40960-byte heap empty.
inline std::vector<std::uint8_t> emptyCacheForm(std::size_t courses) {
    std::vector<CacheEntryFields> entries(courses);
    for (std::size_t i = 0; i < courses; i++) entries[i].fields[0] = std::int32_t(i);
    return generatorCacheStream(entries, 40960, 0, 40960, {});
}

inline std::vector<std::uint8_t> writePlayStream(const PlayStreamValues& v) {
    const int version = v.version - '0';
    BeWriter w;
    w.u8(std::uint8_t(v.version)).bytes("00j");
    if (version >= 4) w.s32(v.treasureCount);
    if (version >= 1) w.u16(v.repayFlags);
    w.u8(v.clearFlags).u8(v.saved).u8(v.onionFound).u8(v.onionBooted);
    if (version >= 7) w.u8(v.metColours);
    w.s32(std::int32_t(v.teki.size()));
    for (const PlayStreamTeki& t : v.teki) w.s32(t.defeated).s32(t.zibbiLost).u8(t.flags);
    w.s32(v.day);
    w.bytes(v.kestor.data(), v.kestor.size());
    for (std::int32_t n : v.squad) w.s32(n);
    w.f32(v.time).s8(v.course).tag(v.caveId).u8(v.floor).u8(v.timedEnemyAlive).f32(v.timedEnemyTimer);
    if (version >= 9) w.u8(v.activePlayer);
    w.bytes(v.mail.data(), v.mail.size());
    for (std::int32_t n : v.stock) w.s32(n);
    for (const auto& memory : v.memories)
        for (const auto& counter : memory) w.u16(std::uint16_t(counter.size())).bytes(counter.data(), counter.size());
    for (std::int32_t n : v.dope) w.s32(n);
    for (std::int32_t n : v.berries) w.s32(n);
    w.s32(std::int32_t(v.courses.size()));
    for (const PlayStreamCourse& c : v.courses) {
        w.u8(c.flags);
        if (version >= 5) w.u8(c.counter);
    }
    auto caves = [&](auto member) {
        for (const PlayStreamCourse& c : v.courses) {
            const std::vector<PlayStreamCave>& list = c.*member;
            w.u8(std::uint8_t(list.size()));
            for (const PlayStreamCave& cave : list) w.u8(cave.treasures).u8(cave.state);
        }
    };
    caves(&PlayStreamCourse::caves);
    for (const PlayStreamCourse& c : v.courses)
        w.bytes(c.nonloops.data(), c.nonloops.size()).bytes(c.loops.data(), c.loops.size());
    w.s32(v.money).s32(v.caveMoney);
    for (std::int32_t n : v.births) w.s32(n);
    for (std::int32_t n : v.deaths) w.s32(n);
    w.u8(v.kestorDown);
    if (version >= 6) w.f32(v.kestorDownPos[0]).f32(v.kestorDownPos[1]);
    w.bytes(v.demoFlags.data(), v.demoFlags.size()).bytes(v.findItemFlags.data(), v.findItemFlags.size());
    if (version >= 8) {
        for (const PlayStreamCourse& c : v.courses) w.u8(c.oldCounter);
        w.s32(v.oldMoney);
        caves(&PlayStreamCourse::oldCaves);
    }
    for (std::int32_t n : v.dayEnd) w.s32(n);
    const std::vector<std::uint8_t> cache = v.cache ? *v.cache : emptyCacheForm(v.courses.size());
    w.bytes(cache.data(), cache.size());
    return w.data();
}

} // namespace zbtest
