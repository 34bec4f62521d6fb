// Writes the seed corpus of the material-factory harness into the folder
// given as the only argument: each input is a selector byte (0 MAT3, 1 MAT2,
// 2 MDL3), four bytes of loader flags and a block in host order. A rich MAT3
// block with indirect records, the same as MAT2, an MDL3 block, and damaged
// copies (cut short, indices past their tables, offsets out of the block).
#include <cstring>
#include <vector>

#include "tests/support/material_tables.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::vector<uint8_t> input(uint8_t form, uint32_t flags, const std::vector<uint8_t>& block) {
    std::vector<uint8_t> out{form, 0, 0, 0, 0};
    std::memcpy(out.data() + 1, &flags, 4);
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

MaterialTables tables() {
    MaterialTables t;
    t.names = {"body", "eye"};
    MaterialRecord r;
    r.mode = 4;
    r.cull = 0;
    r.chanNum = 0;
    r.texGenNum = 0;
    r.tevStageNum = 0;
    r.zCompLoc = 0;
    r.zMode = 0;
    r.dither = 0;
    r.matColor = {0, 0};
    r.chan = {0, 0, 0, 0};
    r.amb = {0, 0};
    for (int i = 0; i < 3; i++) {
        r.texCoord[i] = uint16_t(i);
        r.texMtx[i] = 0;
        r.texNo[i] = uint16_t(i);
    }
    for (int i = 0; i < 4; i++) {
        r.konst[i] = 0;
        r.tevColor[i] = 0;
        r.swapTable[i] = 0;
        r.tevOrder[i] = 0;
        r.tevStage[i] = 0;
        r.swapMode[i] = 0;
    }
    r.kcsel[0] = 3;
    r.fog = 0;
    r.alphaComp = 0;
    r.blend = 0;
    r.nbt = 0;
    MaterialRecord second = r;
    second.mode = 1;
    second.tevStageNum = kNone8;
    t.records = {r, second};
    t.index = {0, 1, 1};
    IndirectEntry ind;
    ind.present = 1;
    ind.stageCount = 3;
    t.indirect = {ind, ind, ind};
    t.cullModes = {2};
    t.matColors = {{10, 20, 30, 40}};
    t.chanNums = {1};
    t.chans = {{1, 0, 3, 2, 1, 0}};
    t.ambColors = {{50, 50, 50, 255}};
    t.texGenNums = {3};
    t.texCoords = {{1, 4, 30}, {0, 0, 33}, {1, 5, 60}};
    TexMtxEntry tm;
    tm.mode = 10;
    tm.projection = 0;
    t.texMtxs = {tm};
    t.texNos = {0, 1, 2};
    t.tevOrders = {{0, 0, 4}};
    t.tevColors = {{255, -255, 0, 128}};
    t.konstColors = {{1, 2, 3, 4}};
    t.tevStageNums = {4};
    t.tevStages = {{8, 10, 15, 0, 0, 0, 0, 1, 0, 4, 5, 7, 0, 0, 0, 0, 1, 0}};
    t.swapModes = {{1, 1}};
    t.swapTables = {{0, 1, 2, 3}};
    FogEntry f;
    f.type = 2;
    f.adjEnable = 1;
    t.fogs = {f};
    t.alphaComps = {{7, 0, 0, 7, 0}};
    t.blends = {{1, 4, 5, 5}};
    t.zModes = {{1, 3, 1}};
    t.zCompLocs = {1};
    t.dithers = {1};
    t.nbts = {{1, 1, 1, 1}};
    return t;
}

} // namespace

ZB_SEED_WRITER(material_factory, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const MaterialTables t = tables();
    const std::vector<uint8_t> mat3 = buildMaterialBlock(t, ByteOrder::Host, true);
    const std::vector<uint8_t> mat2 = buildMaterialBlock(t, ByteOrder::Host, false);
    folder.put("mat3.bin", input(0, 0x81000000u | 4 << 16, mat3));
    folder.put("mat3-patched-lights.bin", input(0, 0x53000000u, mat3));
    folder.put("mat2.bin", input(1, 0x11000000u, mat2));

    DisplayListMaterial a;
    a.list.assign(64, 0x61);
    a.patchOffsets = {0, 13, 26, 32, 40, 48};
    DisplayListMaterial b;
    b.list.assign(32, 0);
    folder.put("mdl3.bin", input(2, 0, buildDisplayListBlock({a, b}, ByteOrder::Host)));

    std::vector<uint8_t> cut = mat3;
    cut.resize(cut.size() / 2);
    folder.put("mat3-cut.bin", input(0, 0x10000000u, cut));
    // Every index of the first record pointed far past its table.
    std::vector<uint8_t> spoiled = mat3;
    uint32_t records;
    std::memcpy(&records, spoiled.data() + 12, 4);
    for (uint32_t i = 8; i < 156; i++) spoiled[records + i] = 0x7F;
    folder.put("mat3-indices.bin", input(0, 0x80000000u, spoiled));
    // Table offsets past the block's end.
    std::vector<uint8_t> offsets = mat3;
    for (uint32_t i = 16; i < 132; i += 4) std::memset(offsets.data() + i, 0xEE, 4);
    folder.put("mat3-offsets.bin", input(0, 0, offsets));
    std::vector<uint8_t> dl = buildDisplayListBlock({a, b}, ByteOrder::Host);
    std::memset(dl.data() + 12, 0x7F, 4);
    folder.put("mdl3-offsets.bin", input(2, 0, dl));
    return 0;
}
