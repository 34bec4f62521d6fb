// Writes the seed corpus of the layout loader harness (a flags byte, then a
// layout): a layout of every block kind, nested levels, materials with
// textures and indirect data, and damaged copies (cut short, a block size of
// 0, a block size past the end, a MAT1 table offset past its block).
#include <string>
#include <vector>

#include "tests/support/layout_record_writer.h"
#include "tests/support/scrn_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::vector<uint8_t> material_block() {
    Mat1Record r;
    r.u8(mat1::kTevStageCountIndex, 0).u16(mat1::kTexture, 0).u16(mat1::kTevStage, 0).u16(mat1::kTevOrder, 0);
    r.u8(mat1::kCullIndex, 0).u16(mat1::kTexMatrix, 0).u16(mat1::kFont, 0);
    Mat1Writer m;
    m.records = {r, Mat1Record{}};
    m.names = {"m0", "m1"};
    Mat1Indirect ind;
    ind.stages = 2;
    m.indirect = {ind, ind};
    m.bytes(mat1::TevStageCounts, {2}).u16s(mat1::TexNumbers, {0}).u16s(mat1::FontNumbers, {0});
    m.u32s(mat1::CullModes, {2}).bytes(mat1::TevOrders, {0, 0, 4, 0});
    m.tevStage({15, 8, 10, 15, 0, 0, 0, 1, 0, 7, 4, 5, 7, 0, 0, 0, 1, 0});
    m.texMatrix(1, 0, {0.5f, 0.5f, 0, 1, 1, 0, 0, 0});
    return m.build();
}

std::vector<uint8_t> layout(const std::string& version) {
    ScrnWriter w(version);
    w.inf1(608, 448, {0, 0, 0, 0x80});
    w.resources("TEX1", {{2, "a.bti"}, {4, "timg/a.bti"}}).resources("FNT1", {{2, "none.bfn"}});
    w.block(material_block());
    Pan1Fields a;
    a.tag = "root", a.width = 600, a.height = 400;
    Pic1Fields p;
    p.pane.tag = "pic", p.pane.width = 32, p.pane.height = 32, p.imageKind = 2, p.image = "a.bti";
    Pic2Fields q;
    q.pane.tag = "pic2", q.pane.width = 64, q.pane.height = 64, q.material = 0;
    w.block(write_pan1(a)).mark("BGN1").block(write_pic1(p)).block(write_pic2(q)).mark("BGN1");
    w.block(write_pan2({})).mark("END1").mark("END1").mark("EXT1");
    return w.build();
}

std::vector<uint8_t> with_flags(uint8_t flags, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), flags);
    return bytes;
}

} // namespace

ZB_SEED_WRITER(scrn_load, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::vector<uint8_t> full = layout("blo2");
    for (uint8_t f = 0; f < 6; f++) folder.put(("layout-" + std::to_string(f) + ".bin").c_str(), with_flags(f, full));
    folder.put("blo1.bin", with_flags(2, layout("blo1")));
    std::vector<uint8_t> cut = full;
    cut.resize(cut.size() - 10);
    folder.put("cut.bin", with_flags(2, cut));
    std::vector<uint8_t> zero = full;
    zero[32 + 16 + 4 + 3] = 0; // the TEX1 block's size
    folder.put("zero-size.bin", with_flags(1, zero));
    std::vector<uint8_t> big = full;
    big[32 + 16 + 4] = 0x7F;
    folder.put("big-size.bin", with_flags(1, big));
    return 0;
}
