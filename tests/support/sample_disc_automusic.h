// The sample disc's automatic music: the caves' musics are sequences that
// ask their conductor for each track's module and phrase, the conductor
// archive holds a conductor for every conductor name the runs reach (two
// tracks of two modules each), and the track maps hold their entries.
//
// The sequence: a jump over the pattern tables (two A lists and two B
// lists), then the root, which binds itself, writes the tables' offsets to
// ports 2 to 5, asks code 300 and opens two tracks, beating on (code 2E00)
// every beat; each track binds itself, asks codes 600 and 800, and then,
// bar by bar, asks code 900 and a phrase (C00) and plays the tone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/conductor_writer.h"
#include "tests/support/music_list_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/seq_builder.h"

namespace zbtest {

// The caves' musics the conductors play.
inline const std::vector<std::string>& sample_auto_music_names() {
    static const std::vector<std::string> names = {"cavesoil.bms", "caveconc.bms", "caverelax.bms", "cavekeyget.bms"};
    return names;
}

inline constexpr int kSampleCaveFloorConductors = 16;
inline constexpr int kSampleAutoTracks = 2;
inline constexpr uint8_t kSampleAutoTempo = 120;

// The conductor names the sample disc's lists and scenes reach.
inline std::vector<std::string> sample_conductor_names() {
    std::vector<std::string> names;
    for (int floor = 0; floor < kSampleCaveFloorConductors; ++floor)
        names.push_back("cavesoil_00_" + std::to_string(floor) + ".cnd");
    for (const char* fixed : {"caveconc_00_0.cnd", "caverelax.cnd", "cavekeyget.cnd"}) names.push_back(fixed);
    return names;
}

// Two tracks, the first drawing its phrases at random, the second in order;
// each has two modules, the first for eight bars, the second (the one that
// repeats) on its tables' second entries.
inline std::vector<uint8_t> sample_conductor() {
    CndFile f;
    f.tempo = kSampleAutoTempo;
    for (int t = 0; t < kSampleAutoTracks; ++t) {
        CndTrack track;
        track.name = t == 0 ? "melody" : "bass";
        for (int16_t m = 0; m < 2; ++m) {
            CndModule module;
            module.lengthBars = 8;
            module.sequential = uint8_t(t);
            module.tableA = m;
            module.tableB = m;
            track.modules.push_back(module);
        }
        f.tracks.push_back(track);
    }
    return conductor_file(f);
}

inline std::vector<uint8_t> sample_conductor_archive() {
    RarcWriter w("Conductor");
    for (const std::string& name : sample_conductor_names()) w.root().file(name, sample_conductor());
    return w.build();
}

inline constexpr uint16_t kSampleConductorStartCode = 0x300;
inline constexpr uint16_t kSampleTrackStartCode = 0x600;
inline constexpr uint16_t kSampleNextModuleCode = 0x800;
inline constexpr uint16_t kSampleBarCode = 0x900;
inline constexpr uint16_t kSamplePhraseCode = 0xC00;
inline constexpr uint16_t kSampleBeatCode = 0x2E00;

inline std::vector<uint8_t> sample_auto_music_sequence(uint8_t key) {
    constexpr uint8_t kSyncCpu = 0xe7, kWritePort = 0xcc;
    constexpr uint8_t kRegValue = 4, kRegInstrument = 6;
    SeqBuilder s;
    const uint32_t toCode = s.jump(0);
    std::vector<uint8_t> tables(s.data().size(), 0);
    const PatternTables at = append_pattern_tables(tables, {{{1, 0x0101}, {2, 0x0202}}, {{3, 0x0303}, {4, 0x0404}}},
                                                   {{0x0B01, 0x0B02}, {0x0C01, 0x0C02}});
    for (size_t i = s.data().size(); i < tables.size(); ++i) s.u8(tables[i]);
    s.patch_u24(toCode, s.here());

    s.u8(kSyncCpu).u16(0xE00);
    const uint32_t ports[4] = {at.tableA >> 16, at.tableA & 0xFFFF, at.tableB >> 16, at.tableB & 0xFFFF};
    for (int p = 0; p < 4; ++p)
        s.loadReg(kRegValue, uint16_t(ports[p])).u8(kWritePort).u8(uint8_t(2 + p)).u8(kRegValue);
    s.u8(kSyncCpu).u16(kSampleConductorStartCode);
    std::vector<uint32_t> childAt;
    for (int t = 0; t < kSampleAutoTracks; ++t) childAt.push_back(s.openChild(uint8_t(t), 0));
    const uint32_t beat = s.here();
    s.wait(48);
    s.u8(kSyncCpu).u16(kSampleBeatCode);
    s.jump(0, beat);
    s.end();

    const uint32_t track = s.here();
    s.u8(kSyncCpu).u16(0xF00);
    s.u8(kSyncCpu).u16(kSampleTrackStartCode);
    s.u8(kSyncCpu).u16(kSampleNextModuleCode);
    s.loadReg(kRegInstrument, 0x0000);
    const uint32_t bar = s.here();
    s.u8(kSyncCpu).u16(kSampleBarCode);
    s.u8(kSyncCpu).u16(kSamplePhraseCode);
    s.note(key, 100, 100, 96);
    s.jump(0, bar);
    s.end();
    for (uint32_t child : childAt) s.patch_u24(child, track);
    return s.data();
}

// The track map entries of the automatic musics, by file: the conductor's
// tracks are the two basic tracks and the small squad's.
inline std::vector<std::pair<std::string, std::vector<TrackMapEntry>>> sample_auto_track_maps() {
    const auto entry = [](const std::string& name) { return TrackMapEntry{name, {2, 1, 1, 1, 1, 1}, {0, 1}, {0}}; };
    std::vector<TrackMapEntry> floors;
    for (int floor = 0; floor < kSampleCaveFloorConductors; ++floor)
        floors.push_back(entry("cavesoil_00_" + std::to_string(floor) + ".cnd"));
    return {{"user/Pomfrey/trackMap_Cond_W.txt", floors},
            {"user/Brannoc/trackMap_Cond_T.txt", {entry("caveconc_00_0.cnd")}},
            {"user/Brannoc/trackMap_Seq_T.txt", {entry("caverelax.bms")}}};
}

// The key jingle keys its entry by its sequence, in the areas' file.
inline TrackMapEntry sample_key_jingle_track_map() { return {"cavekeyget.bms", {2, 1, 1, 1, 1, 1}, {0, 1}, {0}}; }

} // namespace zbtest
