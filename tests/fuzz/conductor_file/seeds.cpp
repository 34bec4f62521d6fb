// Writes the seed corpus of the conductor-file harness into the folder
// given as the only argument: a two-track conductor over tables in order
// and at random, one cut short, one whose tables lie past the data, one
// with an empty B list and one with a unison track.
#include <string>
#include <vector>

#include "tests/support/conductor_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string input(const zbtest::CndFile& f, bool tablesPastData = false, size_t cutCnd = 0) {
    std::vector<uint8_t> cnd = zbtest::conductor_file(f);
    if (cutCnd) cnd.resize(cnd.size() - cutCnd);
    std::vector<uint8_t> seq(8, 0x80);
    const zbtest::PatternTables at =
        zbtest::append_pattern_tables(seq, {{{1, 0x0101}, {2, 0x0202}}, {{3, 0x0303}}}, {{0x0B01, 0x0B02}, {}});
    const uint32_t a = tablesPastData ? 0x00FFFF00u : at.tableA;
    std::string out;
    out += char(cnd.size() >> 8);
    out += char(cnd.size());
    out.append(cnd.begin(), cnd.end());
    for (uint32_t v : {a >> 16, a & 0xFFFF, at.tableB >> 16, at.tableB & 0xFFFF}) {
        out += char(v >> 8);
        out += char(v);
    }
    out.append(seq.begin(), seq.end());
    return out;
}

zbtest::CndTrack track(int16_t tables, uint8_t sequential, uint8_t master = 16) {
    zbtest::CndModule m;
    m.tableA = tables;
    m.tableB = tables;
    m.sequential = sequential;
    m.lengthBars = 4;
    zbtest::CndTrack t;
    t.modules = {m, m};
    t.unisonMaster = master;
    return t;
}

} // namespace

ZB_SEED_WRITER(conductor_file, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::CndFile two;
    two.tracks = {track(0, 1), track(0, 0)};
    folder.put("two_tracks.bin", input(two));
    folder.put("cut_short.bin", input(two, false, 30));
    folder.put("tables_past_data.bin", input(two, true));
    zbtest::CndFile empty;
    empty.tracks = {track(1, 0)};
    folder.put("empty_b_list.bin", input(empty));
    zbtest::CndFile unison;
    unison.tracks = {track(0, 0), track(0, 0, 0)};
    folder.put("unison.bin", input(unison));
    return 0;
}
