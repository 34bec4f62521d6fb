// Writes the seed corpus of the glove model harness with the test writer: a
// sound minimal file, one with three materials and an odd index count,
// files cut inside the vertices and before the end marker, a huge index
// count behind a short file, and a wrong version.
#include "tests/support/glove_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace gw = zbtest::glove;

ZB_SEED_WRITER(vr_glove_model, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    gw::Offsets o;
    const std::vector<uint8_t> minimal = gw::write(gw::minimal_file(), &o);
    folder.put("minimal.bin", minimal);
    folder.put("cut_vertices.bin", std::vector<uint8_t>(minimal.begin(), minimal.begin() + long(o.vertices[0] + 20)));
    folder.put("cut_end.bin", std::vector<uint8_t>(minimal.begin(), minimal.begin() + long(o.end + 2)));
    gw::File three = gw::minimal_file();
    three.materials.resize(3);
    three.materials[1].kind = 0;
    three.hands[1].vertices.resize(6);
    three.hands[1].vertices[3].material = 1;
    three.hands[1].vertices[4].material = 20;
    three.hands[1].indices = {0, 1, 2, 3, 4, 5, 5, 4, 3};
    folder.put("three_materials.bin", gw::write(three));
    gw::File huge = gw::minimal_file();
    huge.hands[0].indexCountOverride = 0xFFFFFFFF;
    folder.put("huge_index_count.bin", gw::write(huge));
    gw::File v2 = gw::minimal_file();
    v2.version = 2;
    folder.put("version2.bin", gw::write(v2));
    return 0;
}
