// Writes the seed corpus of the model-file harness: a one-triangle model of
// every kind, one with envelopes, textures and a directly sent shape list,
// and damaged copies.
#include <cstring>
#include <vector>

#include "tests/support/model_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

// The file with its blocks of other tags cut back to their own lengths
// (the writer rounds every block up to 32 bytes), so that the blocks after
// them may start anywhere.
std::vector<uint8_t> withExactRawBlocks(const zbtest::ModelFileContents& s) {
    const zbtest::ModelFile padded = zbtest::buildModelFile(s);
    std::vector<uint8_t> bytes = padded.bytes;
    // The last first, so that the offsets of the earlier ones still hold.
    for (auto it = s.order.rbegin(); it != s.order.rend(); ++it) {
        auto raw = s.rawBlocks.find(*it);
        if (raw == s.rawBlocks.end()) continue;
        const uint32_t at = padded.blockAt.at(*it);
        const uint32_t wanted = uint32_t(raw->second.size()) + 8;
        const uint32_t written = uint32_t(bytes[at + 6]) << 8 | bytes[at + 7];
        bytes.erase(bytes.begin() + at + wanted, bytes.begin() + at + written);
        bytes[at + 6] = uint8_t(wanted >> 8);
        bytes[at + 7] = uint8_t(wanted);
    }
    const uint32_t total = uint32_t(bytes.size());
    for (int i = 0; i < 4; i++) bytes[8 + i] = uint8_t(total >> (24 - 8 * i));
    return bytes;
}

} // namespace

ZB_SEED_WRITER(model_load, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    const auto plain = zbtest::buildModelFile(s).bytes;
    folder.put("triangle.bmd", plain);
    s.order = {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT2", "TEX1"};
    s.kind = "bmd2";
    folder.put("triangle-mat2.bmd", zbtest::buildModelFile(s).bytes);

    zbtest::ModelFileContents rich = zbtest::oneTriangleModel();
    rich.envelopes = {{{0, 0.5f}, {0, 0.5f}}};
    rich.inverseBinds = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    rich.drawMatrices = {{0, 0}, {1, 0}};
    rich.textures = {zbtest::ModelTexture{}, zbtest::ModelTexture{}};
    rich.textures[1].paletteFlag = 1;
    rich.textures[1].paletteCount = 16;
    rich.shapes[0].descriptors = {{0, 1}, {9, 1}};
    zbtest::BeWriter dl;
    dl.u8(0x90).u16(3);
    for (int v = 0; v < 3; v++) dl.u8(0).f32(float(v)).f32(1).f32(2);
    rich.shapes[0].groups[0].displayList = dl.data();
    rich.materials.texMtxs = {zbtest::TexMtxEntry{}};
    rich.materials.fogs = {zbtest::FogEntry{}};
    folder.put("rich.bmd", zbtest::buildModelFile(rich).bytes);

    zbtest::ModelFileContents dlModel = zbtest::oneTriangleModel();
    dlModel.kind = "bdl4";
    zbtest::DisplayListMaterial m;
    m.list.assign(64, 0);
    dlModel.displayLists = {m};
    dlModel.order = {"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "MDL3", "TEX1"};
    folder.put("triangle.bdl", zbtest::buildModelFile(dlModel).bytes);

    auto cut = plain;
    cut.resize(cut.size() / 2);
    folder.put("cut.bmd", cut);
    auto big = plain;
    big[32 + 4] = 0x7F; // the first block's size
    folder.put("big-block.bmd", big);
    // Kept: the hierarchy one byte on (entries and offset), off its alignment.
    auto odd = plain;
    const uint32_t inf1 = zbtest::buildModelFile(zbtest::oneTriangleModel()).blockAt.at("INF1");
    std::memmove(&odd[inf1 + 25], &odd[inf1 + 24], 32);
    odd[inf1 + 23] = 25;
    folder.put("odd-hierarchy.bmd", odd);
    // Kept: hierarchies the loader refuses, which would otherwise link a
    // joint tree that exhausts the stack: nested one level past the tree's
    // depth, and a joint named below itself.
    zbtest::ModelFileContents deep = zbtest::oneTriangleModel();
    deep.hierarchy = {{0x10, 0}};
    deep.hierarchy.insert(deep.hierarchy.end(), 257, {1, 0});
    deep.hierarchy.insert(deep.hierarchy.end(), 257, {2, 0});
    folder.put("deep-hierarchy.bmd", zbtest::buildModelFile(deep).bytes);
    zbtest::ModelFileContents looped = zbtest::oneTriangleModel();
    looped.hierarchy = {{0x10, 0}, {1, 0}, {0x10, 0}, {0x10, 0}, {0x10, 0}, {2, 0}};
    folder.put("joint-twice.bmd", zbtest::buildModelFile(looped).bytes);
    // Kept: a block of another tag 0xFF bytes long before EVP1, which leaves
    // the envelope tables on odd addresses, and one 0x101 long after it, which
    // puts the blocks after it back on their boundaries.
    zbtest::ModelFileContents shifted = rich;
    shifted.order = {"INF1", "VTX1", "VTX0", "EVP1", "VTX2", "DRW1", "JNT1", "SHP1", "MAT3", "TEX1"};
    shifted.rawBlocks["VTX0"] = std::vector<uint8_t>(0xFF - 8, 0);
    shifted.rawBlocks["VTX2"] = std::vector<uint8_t>(0x101 - 8, 0);
    folder.put("odd-envelopes.bmd", withExactRawBlocks(shifted));
    // Kept: a block 0xFF bytes long before VTX1, which leaves its vertex
    // format list on an odd address.
    zbtest::ModelFileContents oddFormats = rich;
    oddFormats.order = {"INF1", "VTX0", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "TEX1"};
    oddFormats.rawBlocks["VTX0"] = std::vector<uint8_t>(0xFF - 8, 0);
    folder.put("odd-formats.bmd", withExactRawBlocks(oddFormats));
    return 0;
}
