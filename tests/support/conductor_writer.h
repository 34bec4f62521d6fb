// Conductor files (".cnd") and the pattern tables of an automatic music's
// sequence data, from their formats: a 20-byte head (beat answer, tempo,
// track count, 17 skipped), then each 20-byte track record followed at once
// by its 40-byte module records, all big-endian; and in the sequence data
// two tables of 3-byte offsets, each entry locating a list of phrases (A:
// 3-byte entries ended by FF FF FF; B: 16-bit entries ended by FF FF).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

struct CndModule {
    int16_t startBeats = 0;
    int16_t lengthBars = 64;
    uint8_t spare = 0;
    uint8_t sequential = 0;
    uint8_t port3High = 0;
    uint8_t port3Low = 0;
    int16_t tableA = 0;
    int16_t tableB = 0;
    uint8_t onLength = 2;
    uint8_t offLength = 2;
    int16_t transpose = 0;
    uint8_t volume = 96;
    uint8_t param3 = 64;
    uint8_t halfBeat = 0;
};

struct CndTrack {
    int16_t startBeats = 0;
    uint8_t halfBeat = 0;
    std::string name = "track";
    uint8_t unisonMaster = 16;
    uint8_t volume = 127;
    std::vector<CndModule> modules;
    // The module count written, when it is not the list's.
    int moduleCount = -1;
};

struct CndFile {
    uint8_t beatAnswer = 60;
    uint8_t tempo = 120;
    std::vector<CndTrack> tracks;
    // The track count written, when it is not the list's.
    int trackCount = -1;
};

inline std::vector<uint8_t> conductor_file(const CndFile& f) {
    BeWriter w;
    w.u8(f.beatAnswer).u8(f.tempo).u8(uint8_t(f.trackCount >= 0 ? f.trackCount : int(f.tracks.size()))).zeros(17);
    for (const CndTrack& t : f.tracks) {
        w.zeros(3).u8(uint8_t(t.moduleCount >= 0 ? t.moduleCount : int(t.modules.size())));
        w.s16(t.startBeats).u8(t.halfBeat).text(t.name, 8).u8(t.unisonMaster).u8(t.volume).zeros(3);
        for (const CndModule& m : t.modules) {
            w.s16(m.startBeats).s16(m.lengthBars).u8(m.spare).u8(m.sequential).u8(m.port3High).u8(m.port3Low);
            w.s16(m.tableA).s16(m.tableB).u8(m.onLength).u8(m.offLength).s16(m.transpose);
            w.u8(m.volume).u8(m.param3).u8(m.halfBeat).zeros(21);
        }
    }
    return w.data();
}

// One A phrase: its first byte and its 16-bit value.
using PhraseA = std::pair<uint8_t, uint16_t>;

// Where the pattern tables landed in the bytes they were appended to.
struct PatternTables {
    uint32_t tableA = 0;
    uint32_t tableB = 0;
};

// Table A (an entry per A list), table B (an entry per B list), then the
// lists, appended to `data`; offsets count from the data's start.
inline PatternTables append_pattern_tables(std::vector<uint8_t>& data, const std::vector<std::vector<PhraseA>>& aLists,
                                           const std::vector<std::vector<uint16_t>>& bLists) {
    PatternTables at;
    const auto u24At = [&](size_t where, uint32_t v) {
        data[where] = uint8_t(v >> 16);
        data[where + 1] = uint8_t(v >> 8);
        data[where + 2] = uint8_t(v);
    };
    at.tableA = uint32_t(data.size());
    data.resize(data.size() + 3 * aLists.size());
    at.tableB = uint32_t(data.size());
    data.resize(data.size() + 3 * bLists.size());
    for (size_t i = 0; i < aLists.size(); ++i) {
        u24At(at.tableA + 3 * i, uint32_t(data.size()));
        for (const PhraseA& p : aLists[i]) {
            data.push_back(p.first);
            data.push_back(uint8_t(p.second >> 8));
            data.push_back(uint8_t(p.second));
        }
        data.insert(data.end(), {0xFF, 0xFF, 0xFF});
    }
    for (size_t i = 0; i < bLists.size(); ++i) {
        u24At(at.tableB + 3 * i, uint32_t(data.size()));
        for (uint16_t v : bLists[i]) {
            data.push_back(uint8_t(v >> 8));
            data.push_back(uint8_t(v));
        }
        data.insert(data.end(), {0xFF, 0xFF});
    }
    return at;
}

} // namespace zbtest
