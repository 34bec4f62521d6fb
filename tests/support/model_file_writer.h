// A writer of the console's model files ("Q3D2", kinds "bmd2", "bmd3", "bdl3",
// "bdl4"), big-endian as they lie on disc, from the file layout's
// description: the 32-byte header and the blocks INF1, VTX1, EVP1, DRW1,
// JNT1, SHP1, TEX1, the material blocks of material_tables.h (MAT3, MAT2,
// MDL3) and blocks of any other tag. Tests fill a ModelFileContents and take the
// bytes, and the offset of each block to spoil it afterwards.
#pragma once

#include <algorithm>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/material_tables.h"
#include "tests/support/name_table_writer.h"

namespace zbtest {

struct ModelJoint {
    uint16_t kind = 0;
    uint8_t scaleComp = 0;
    float scale[3] = {1, 1, 1};
    int16_t rotation[3] = {0, 0, 0};
    float translation[3] = {0, 0, 0};
    float radius = 0;
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};
};

// A vertex array: values of `unit` bytes each (1, 2 or 4; floats as their
// bit patterns).
struct ModelArray {
    uint32_t unit = 4;
    std::vector<uint32_t> values;
    static ModelArray floats(std::initializer_list<float> v) {
        ModelArray a;
        for (float f : v) a.values.push_back(std::bit_cast<uint32_t>(f));
        return a;
    }
    static ModelArray halves(std::initializer_list<uint16_t> v) {
        ModelArray a;
        a.unit = 2;
        for (uint16_t h : v) a.values.push_back(h);
        return a;
    }
    static ModelArray bytes(std::initializer_list<uint8_t> v) {
        ModelArray a;
        a.unit = 1;
        for (uint8_t b : v) a.values.push_back(b);
        return a;
    }
};

struct ModelVertexFormat {
    uint32_t attr, count, type;
    uint8_t frac = 0;
};

struct ModelShapeGroup {
    uint16_t matrixIndex = 0;            // used alone (matrix types 0-2)
    std::vector<uint16_t> matrixIndices; // matrix type 3
    std::vector<uint8_t> displayList;    // padded to 32 bytes by the writer
};

struct ModelShape {
    uint8_t matrixType = 0;
    std::vector<std::pair<uint32_t, uint32_t>> descriptors{{9, 3}}; // ended with 255 by the writer
    std::vector<ModelShapeGroup> groups;
    float radius = 1;
    float boundsMin[3] = {-1, -1, -1};
    float boundsMax[3] = {1, 1, 1};
};

struct ModelTexture {
    uint8_t format = 14;
    uint16_t width = 8, height = 8;
    uint8_t wrapS = 0, wrapT = 0;
    uint8_t paletteFlag = 0, paletteFormat = 0;
    uint16_t paletteCount = 0;
    uint8_t minFilter = 1, magFilter = 1;
    int16_t lodBias = 0;
    uint32_t imageBytes = 32;
    std::vector<uint8_t> texels; // the image as stored; empty: `imageBytes` of filler
};

struct ModelFileContents {
    std::string kind = "bmd3";
    // INF1
    uint16_t infFlags = 0;
    uint32_t groupCount = 1, vertexCount = 3;
    std::vector<std::pair<uint16_t, uint16_t>> hierarchy; // the end entry is added
    // VTX1; the format list gets its end entry added.
    std::vector<ModelVertexFormat> formats{{9, 1, 4}};
    std::array<ModelArray, 13> arrays{}; // position, normal, NBT, colours 0-1, coordinates 0-7
    // EVP1: per envelope its (joint, weight) pairs; inverse bind matrices by joint.
    std::vector<std::vector<std::pair<uint16_t, float>>> envelopes;
    std::vector<std::array<float, 12>> inverseBinds;
    // DRW1: (kind, index) per entry.
    std::vector<std::pair<uint8_t, uint16_t>> drawMatrices{{0, 0}};
    // JNT1; an empty remap is the identity.
    std::vector<ModelJoint> joints{ModelJoint{}};
    std::vector<uint16_t> jointRemap;
    std::vector<std::string> jointNames;
    // SHP1; an empty index table is the identity.
    std::vector<ModelShape> shapes;
    std::vector<uint16_t> shapeIndex;
    // Material blocks, written as material_tables.h builds them.
    MaterialTables materials;
    std::vector<DisplayListMaterial> displayLists;
    // TEX1
    std::vector<ModelTexture> textures;
    std::vector<std::string> textureNames;
    // Blocks of other tags, by name, with their bytes after the 8-byte header.
    std::map<std::string, std::vector<uint8_t>> rawBlocks;
    // The blocks in file order.
    std::vector<std::string> order{"INF1", "VTX1", "EVP1", "DRW1", "JNT1", "SHP1", "MAT3", "TEX1"};
};

struct ModelFile {
    std::vector<uint8_t> bytes;
    std::map<std::string, uint32_t> blockAt; // first block of each tag
};

namespace modeldetail {

inline void nameTable(BeWriter& w, const std::vector<std::string>& names) { put_file_name_table(w, names); }

// Header of `tag` with its size patched at the end; the body by `fill`.
template <typename F>
std::vector<uint8_t> block(const std::string& tag, F fill) {
    BeWriter w;
    w.tag(tag).u32(0);
    fill(w);
    w.align(32);
    w.patch_u32(4, uint32_t(w.size()));
    return w.data();
}

inline std::vector<uint8_t> inf1(const ModelFileContents& s) {
    return block("INF1", [&](BeWriter& w) {
        w.u16(s.infFlags).u16(0xFFFF).u32(s.groupCount).u32(s.vertexCount).u32(24);
        for (auto [code, index] : s.hierarchy) w.u16(code).u16(index);
        w.u16(0).u16(0);
    });
}

inline std::vector<uint8_t> vtx1(const ModelFileContents& s) {
    return block("VTX1", [&](BeWriter& w) {
        w.zeros(56);
        w.align(32);
        w.patch_u32(8, uint32_t(w.size()));
        for (const auto& f : s.formats) w.u32(f.attr).u32(f.count).u32(f.type).u8(f.frac).zeros(3);
        w.u32(255).u32(0).u32(0).u8(0).zeros(3);
        for (size_t i = 0; i < s.arrays.size(); i++) {
            const ModelArray& a = s.arrays[i];
            if (a.values.empty()) continue;
            w.align(32);
            w.patch_u32(12 + 4 * i, uint32_t(w.size()));
            for (uint32_t v : a.values) {
                if (a.unit == 1) w.u8(uint8_t(v));
                if (a.unit == 2) w.u16(uint16_t(v));
                if (a.unit == 4) w.u32(v);
            }
        }
    });
}

inline std::vector<uint8_t> evp1(const ModelFileContents& s) {
    return block("EVP1", [&](BeWriter& w) {
        w.u16(uint16_t(s.envelopes.size())).u16(0xFFFF).zeros(16);
        if (!s.envelopes.empty()) {
            w.patch_u32(12, uint32_t(w.size()));
            for (const auto& e : s.envelopes) w.u8(uint8_t(e.size()));
            w.align(4);
            w.patch_u32(16, uint32_t(w.size()));
            for (const auto& e : s.envelopes)
                for (auto [j, wt] : e) w.u16(j);
            w.align(4);
            w.patch_u32(20, uint32_t(w.size()));
            for (const auto& e : s.envelopes)
                for (auto [j, wt] : e) w.f32(wt);
        }
        if (!s.inverseBinds.empty()) {
            w.align(4);
            w.patch_u32(24, uint32_t(w.size()));
            for (const auto& m : s.inverseBinds)
                for (float f : m) w.f32(f);
        }
    });
}

inline std::vector<uint8_t> drw1(const ModelFileContents& s) {
    return block("DRW1", [&](BeWriter& w) {
        w.u16(uint16_t(s.drawMatrices.size())).u16(0xFFFF).u32(20).u32(0);
        for (auto [k, i] : s.drawMatrices) w.u8(k);
        w.align(2);
        w.patch_u32(16, uint32_t(w.size()));
        for (auto [k, i] : s.drawMatrices) w.u16(i);
    });
}

inline std::vector<uint8_t> jnt1(const ModelFileContents& s) {
    return block("JNT1", [&](BeWriter& w) {
        w.u16(uint16_t(s.joints.size())).u16(0xFFFF).u32(24).u32(0).u32(0);
        for (const ModelJoint& j : s.joints) {
            w.u16(j.kind).u8(j.scaleComp).u8(0xFF);
            for (float f : j.scale) w.f32(f);
            for (int16_t r : j.rotation) w.s16(r);
            w.u16(0xFFFF);
            for (float f : j.translation) w.f32(f);
            w.f32(j.radius);
            for (float f : j.boundsMin) w.f32(f);
            for (float f : j.boundsMax) w.f32(f);
        }
        w.patch_u32(16, uint32_t(w.size()));
        for (size_t i = 0; i < s.joints.size(); i++) w.u16(s.jointRemap.empty() ? uint16_t(i) : s.jointRemap[i]);
        w.align(4);
        w.patch_u32(20, uint32_t(w.size()));
        nameTable(w, s.jointNames);
    });
}

inline std::vector<uint8_t> shp1(const ModelFileContents& s) {
    return block("SHP1", [&](BeWriter& w) {
        w.u16(uint16_t(s.shapes.size())).u16(0xFFFF).zeros(32);
        // Records: their descriptor-list offsets and first records are
        // known once the tables are laid out, so they are patched below.
        w.patch_u32(12, uint32_t(w.size()));
        size_t records = w.size();
        for (const ModelShape& sh : s.shapes) {
            w.u8(sh.matrixType).u8(0xFF).u16(uint16_t(sh.groups.size())).u16(0).u16(0).u16(0).u16(0xFFFF);
            w.f32(sh.radius);
            for (float f : sh.boundsMin) w.f32(f);
            for (float f : sh.boundsMax) w.f32(f);
        }
        w.patch_u32(16, uint32_t(w.size()));
        for (size_t i = 0; i < s.shapes.size(); i++) w.u16(s.shapeIndex.empty() ? uint16_t(i) : s.shapeIndex[i]);
        w.align(4);
        w.patch_u32(20, uint32_t(w.size()));
        nameTable(w, {});
        w.align(4);
        w.patch_u32(24, uint32_t(w.size()));
        size_t descs = w.size();
        for (size_t i = 0; i < s.shapes.size(); i++) {
            w.patch_u16(records + 40 * i + 4, uint16_t(w.size() - descs));
            for (auto [a, t] : s.shapes[i].descriptors) w.u32(a).u32(t);
            w.u32(255).u32(0);
        }
        w.patch_u32(28, uint32_t(w.size()));
        uint32_t mtxIndex = 0;
        std::vector<uint32_t> firstEntry;
        for (const ModelShape& sh : s.shapes)
            for (const ModelShapeGroup& g : sh.groups) {
                firstEntry.push_back(mtxIndex);
                for (uint16_t m : g.matrixIndices) w.u16(m);
                mtxIndex += uint32_t(g.matrixIndices.size());
            }
        w.align(32);
        w.patch_u32(32, uint32_t(w.size()));
        size_t lists = w.size();
        std::vector<std::pair<uint32_t, uint32_t>> draws;
        for (const ModelShape& sh : s.shapes)
            for (const ModelShapeGroup& g : sh.groups) {
                uint32_t at = uint32_t(w.size() - lists);
                w.bytes(g.displayList.data(), g.displayList.size());
                w.align(32);
                draws.emplace_back(uint32_t(w.size() - lists) - at, at);
            }
        w.patch_u32(36, uint32_t(w.size()));
        size_t group = 0;
        for (size_t i = 0; i < s.shapes.size(); i++) {
            w.patch_u16(records + 40 * i + 6, uint16_t(group));
            w.patch_u16(records + 40 * i + 8, uint16_t(group));
            for (const ModelShapeGroup& g : s.shapes[i].groups) {
                w.u16(g.matrixIndex).u16(uint16_t(g.matrixIndices.size())).u32(firstEntry[group]);
                group++;
            }
        }
        w.patch_u32(40, uint32_t(w.size()));
        for (auto [size, at] : draws) w.u32(size).u32(at);
    });
}

inline std::vector<uint8_t> tex1(const ModelFileContents& s) {
    return block("TEX1", [&](BeWriter& w) {
        w.u16(uint16_t(s.textures.size())).u16(0xFFFF).u32(32).u32(0);
        w.align(32);
        size_t headers = w.size();
        for (const ModelTexture& t : s.textures) {
            w.u8(t.format).u8(0).u16(t.width).u16(t.height).u8(t.wrapS).u8(t.wrapT);
            w.u8(t.paletteFlag).u8(t.paletteFormat).u16(t.paletteCount).u32(0);
            w.u8(0).u8(0).u8(0).u8(0).u8(t.minFilter).u8(t.magFilter).u8(0).u8(0);
            w.u8(1).u8(0).s16(t.lodBias).u32(0);
        }
        w.patch_u32(16, uint32_t(w.size()));
        nameTable(w, s.textureNames);
        for (size_t i = 0; i < s.textures.size(); i++) {
            w.align(32);
            size_t h = headers + 32 * i;
            w.patch_u32(h + 28, uint32_t(w.size() - h));
            if (s.textures[i].texels.empty())
                w.fill(s.textures[i].imageBytes, uint8_t(0x10 + i));
            else
                w.bytes(s.textures[i].texels.data(), s.textures[i].texels.size());
            if (s.textures[i].paletteFlag) {
                w.patch_u32(h + 12, uint32_t(w.size() - h));
                w.zeros(2 * s.textures[i].paletteCount);
            }
        }
    });
}

// Every block of a model file starts on a 32-byte boundary, as the file's
// first does: the texture images inside TEX1 are 32-byte aligned in the
// file, and the console's texture address register holds an address in
// 32-byte units. A block of another length is padded with zeros, and its
// size counts the padding.
inline void padBlock(std::vector<uint8_t>& b) {
    if (b.size() < 8 || b.size() % 32 == 0) return;
    b.resize((b.size() + 31) / 32 * 32, 0);
    const uint32_t size = uint32_t(b.size());
    for (int i = 0; i < 4; i++) b[size_t(4 + i)] = uint8_t(size >> (24 - 8 * i));
}

} // namespace modeldetail

inline ModelFile buildModelFile(const ModelFileContents& s) {
    using namespace modeldetail;
    ModelFile out;
    BeWriter w;
    w.tag("Q3D2").tag(s.kind).u32(0).u32(uint32_t(s.order.size())).fill(16, 0xFF);
    for (const std::string& tag : s.order) {
        std::vector<uint8_t> b;
        if (tag == "INF1")
            b = inf1(s);
        else if (tag == "VTX1")
            b = vtx1(s);
        else if (tag == "EVP1")
            b = evp1(s);
        else if (tag == "DRW1")
            b = drw1(s);
        else if (tag == "JNT1")
            b = jnt1(s);
        else if (tag == "SHP1")
            b = shp1(s);
        else if (tag == "TEX1")
            b = tex1(s);
        else if (tag == "MAT3")
            b = buildMaterialBlock(s.materials, ByteOrder::Big, true);
        else if (tag == "MAT2")
            b = buildMaterialBlock(s.materials, ByteOrder::Big, false);
        else if (tag == "MDL3")
            b = buildDisplayListBlock(s.displayLists, ByteOrder::Big);
        else {
            auto it = s.rawBlocks.find(tag);
            b = block(tag, [&](BeWriter& bw) {
                if (it != s.rawBlocks.end()) bw.bytes(it->second.data(), it->second.size());
            });
        }
        padBlock(b);
        out.blockAt.emplace(tag, uint32_t(w.size()));
        w.bytes(b.data(), b.size());
    }
    w.patch_u32(8, uint32_t(w.size()));
    out.bytes = w.data();
    return out;
}

// One material of "none" indices, for models that need a material at all.
inline MaterialTables oneMaterial(uint8_t mode = 1) {
    MaterialTables t;
    MaterialRecord r;
    r.mode = mode;
    t.records.push_back(r);
    t.index.push_back(0);
    return t;
}

// A model of one joint, one material and one shape of one group drawing a
// triangle of three indexed float positions.
inline ModelFileContents oneTriangleModel() {
    ModelFileContents s;
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {2, 0}};
    s.arrays[0] = ModelArray::floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    ModelShape sh;
    ModelShapeGroup g;
    g.displayList = {0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02};
    sh.groups.push_back(g);
    s.shapes.push_back(sh);
    s.materials = oneMaterial();
    return s;
}

// The model's first material given two TEV stages, so that its TEV block
// carries colour registers, each component of register 0 at `own`.
inline void giveTevColourRegisters(ModelFileContents& s, int16_t own) {
    MaterialTables& t = s.materials;
    t.tevStageNums = {2};
    t.tevOrders = {{0xFF, 0xFF, 4}};
    t.tevStages = {{15, 15, 15, 10, 0, 0, 0, 1, 0, 7, 7, 7, 5, 0, 0, 0, 1, 0}};
    t.tevColors = {{own, own, own, own}};
    MaterialRecord& r = t.records[0];
    r.tevStageNum = 0;
    r.tevOrder[0] = r.tevOrder[1] = 0;
    r.tevStage[0] = r.tevStage[1] = 0;
    r.tevColor = {0, 0, 0, 0};
}

// A triangle of two materials named as asked, each with the TEV colour
// registers above: what the kinds that paint a colour on one named material
// are tried on.
inline ModelFileContents twoPaintableMaterials(const char* first, const char* second, int16_t own) {
    ModelFileContents s = oneTriangleModel();
    giveTevColourRegisters(s, own);
    MaterialTables& t = s.materials;
    t.records.push_back(t.records[0]);
    t.index = {0, 1};
    t.names = {first, second};
    return s;
}

// The model's one material made to draw flat in `colour`: one TEV stage
// passing on the rasterised colour, which its channel takes, unlit, from the
// material colour register; culling nothing, not blended, depth-tested.
inline void makeUnlitColoured(ModelFileContents& s, std::array<uint8_t, 4> colour) {
    MaterialTables& t = s.materials;
    MaterialRecord& r = t.records[0];
    t.cullModes = {0};
    t.matColors = {colour};
    t.chanNums = {1};
    t.chans = {{0, 0, 0, 0, 2, 0}}; // unlit, register source, no light, no diffuse or attenuation
    t.texGenNums = {0};
    t.tevStageNums = {1};
    t.tevOrders = {{0xFF, 0xFF, 4}}; // no coordinate, no texture, channel 0
    // Colour: 0 + 0 * (0 - 0) + rasterised colour; alpha likewise.
    t.tevStages = {{15, 15, 15, 10, 0, 0, 0, 1, 0, 7, 7, 7, 5, 0, 0, 0, 1, 0}};
    t.alphaComps = {{7, 0, 0, 7, 0}}; // always
    t.blends = {{0, 1, 0, 3}};        // none
    t.zModes = {{1, 3, 1}};           // test less or equal, update
    r.cull = r.chanNum = r.texGenNum = r.tevStageNum = 0;
    r.matColor[0] = 0;
    r.chan[0] = r.chan[1] = 0;
    r.tevOrder[0] = 0;
    r.tevStage[0] = 0;
    r.alphaComp = r.blend = 0;
    r.zMode = 0;
}

// The unlit material above made to fade: its alpha is TEV colour register
// 0's (which the drawer sets per object), blended over what is behind it.
inline void makeFadingColoured(ModelFileContents& s, std::array<uint8_t, 4> colour) {
    makeUnlitColoured(s, colour);
    MaterialTables& t = s.materials;
    // Colour: the rasterised colour; alpha: 0 + 0 * (0 - 0) + register 0's.
    t.tevStages = {{15, 15, 15, 10, 0, 0, 0, 1, 0, 7, 7, 7, 1, 0, 0, 0, 1, 0}};
    t.blends = {{1, 4, 5, 3}}; // blend: source alpha over one minus it
    t.records[0].mode = 4;     // drawn as translucent
}

// A box of one joint and one shape: x and z from -width/2 to width/2, y from
// 0 to `height` (by default 1 and 1: its base matrix scales and places it),
// twelve triangles of eight indexed float corners, in one unlit colour.
inline ModelFileContents boxModel(std::array<uint8_t, 4> colour, float width = 1.0f, float height = 1.0f) {
    ModelFileContents s;
    s.vertexCount = 8;
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {2, 0}};
    const float w = width / 2, h = height;
    s.arrays[0] = ModelArray::floats({-w, 0, -w, w, 0, -w, w, 0, w, -w, 0, w, -w, h, -w, w, h, -w, w, h, w, -w, h, w});
    const uint8_t faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                  {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    ModelShapeGroup g;
    g.displayList = {0x90, 0x00, 36};
    for (const auto& f : faces)
        for (uint8_t corner : f) {
            g.displayList.push_back(0);
            g.displayList.push_back(corner);
        }
    ModelShape sh;
    sh.groups.push_back(g);
    const float reach = std::max({1.0f, w, h});
    sh.radius = reach;
    for (int i = 0; i < 3; i++) {
        sh.boundsMin[i] = -reach;
        sh.boundsMax[i] = reach;
    }
    s.shapes.push_back(sh);
    s.materials = oneMaterial();
    makeUnlitColoured(s, colour);
    return s;
}

// The box above whose one material, named `material`, shows texture 0
// (RGB565, 4 x 4, named `texture`) through a coordinate made from the
// position: the model a family shares across kinds, each kind laying its own
// image over texture 0. With a one-colour image where it samples does not
// matter, so the kind's colour is the box's.
inline ModelFileContents texturedBoxModel(const char* material, const char* texture, float width = 1.0f,
                                          float height = 1.0f) {
    ModelFileContents s = boxModel({255, 255, 255, 255}, width, height);
    s.materials.names = {material};
    ModelTexture image;
    image.format = 4;
    image.width = image.height = 4;
    image.imageBytes = 32;
    s.textures = {image};
    s.textureNames = {texture};
    MaterialTables& t = s.materials;
    MaterialRecord& r = t.records[0];
    t.texGenNums = {1};
    t.texCoords = {{1, 0, 60}}; // 2x4, from the position, the identity
    t.texNos = {0};
    t.tevOrders = {{0, 0, 4}}; // coordinate 0, texture 0, channel 0
    // Colour: 0 + 0 * (0 - 0) + the texture's colour; alpha rasterised.
    t.tevStages = {{15, 15, 15, 8, 0, 0, 0, 1, 0, 7, 7, 7, 5, 0, 0, 0, 1, 0}};
    r.texGenNum = 0;
    r.texCoord[0] = 0;
    r.texNo[0] = 0;
    return s;
}

// How a course's ground gets its colour: the material's colour register, or
// a texture of that one colour (what a texture pack can lay its own image
// over, by the texture's hash name).
enum class GroundPaint { material_colour, own_colour_texture };

// The name of the ground's texture when it has one.
inline constexpr const char* kGroundTextureName = "tex_ground";

// Material 0 of a model made by makeUnlitColoured shown through texture 0,
// RGBA8 4 x 4 in `colour`, over a coordinate made from the position,
// repeating: the ground keeps its colour wherever it samples. The tables'
// untextured entries stay for the other materials.
inline void paintWithOwnColourTexture(ModelFileContents& s, std::array<uint8_t, 4> colour) {
    ModelTexture image;
    image.format = 6; // RGBA8
    image.width = image.height = 4;
    image.wrapS = image.wrapT = 1; // repeat
    image.texels.reserve(64);
    // One 4 x 4 block: the (alpha, red) pairs, then the (green, blue) pairs.
    for (int k = 0; k < 16; ++k) image.texels.insert(image.texels.end(), {colour[3], colour[0]});
    for (int k = 0; k < 16; ++k) image.texels.insert(image.texels.end(), {colour[1], colour[2]});
    image.imageBytes = uint32_t(image.texels.size());
    s.textures = {image};
    s.textureNames = {kGroundTextureName};
    MaterialTables& t = s.materials;
    t.texGenNums.push_back(1);
    t.texCoords = {{1, 0, 60}}; // 2x4, from the position, the identity
    t.texNos = {0};
    t.tevOrders.push_back({0, 0, 4}); // coordinate 0, texture 0, channel 0
    // Colour: 0 + 0 * (0 - 0) + the texture's colour; alpha rasterised.
    t.tevStages.push_back({15, 15, 15, 8, 0, 0, 0, 1, 0, 7, 7, 7, 5, 0, 0, 0, 1, 0});
    MaterialRecord& r = t.records[0];
    r.texGenNum = uint8_t(t.texGenNums.size() - 1);
    r.texCoord[0] = 0;
    r.texNo[0] = 0;
    r.tevOrder[0] = uint16_t(t.tevOrders.size() - 1);
    r.tevStage[0] = uint16_t(t.tevStages.size() - 1);
}

// A course's map model as the map manager loads it: one joint carrying two
// named materials, each over its own shape in one unlit colour. The ground
// is a square `half` wide each way at height 0; the backdrop is a band
// beyond the ground's far edge (z from `half` to `half` + `depth`), the
// course's painted far scenery, under a material of a name the map treats
// as backdrop ("tex_back_v" and its kin).
inline ModelFileContents courseMapModel(float half, std::array<uint8_t, 4> ground, float depth,
                                        std::array<uint8_t, 4> backdrop, const char* backdropMaterial,
                                        GroundPaint paint = GroundPaint::material_colour) {
    ModelFileContents s;
    s.vertexCount = 8;
    const float far = half + depth;
    s.arrays[0] = ModelArray::floats({-half, 0, -half, half, 0, -half, -half, 0, half, half, 0, half, //
                                      -half, 0, half,  half, 0, half,  -half, 0, far,  half, 0, far});
    // Joint 0; material 0 over shape 0, then material 1 over shape 1.
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0},
                   {0x11, 1}, {1, 0}, {0x12, 1}, {2, 0}, {2, 0}};
    for (uint8_t first : {uint8_t(0), uint8_t(4)}) {
        ModelShapeGroup g;
        g.displayList = {0x90, 0x00, 0x06};
        for (uint8_t corner : {0, 1, 2, 1, 3, 2}) {
            g.displayList.push_back(0);
            g.displayList.push_back(uint8_t(first + corner));
        }
        ModelShape sh;
        sh.groups.push_back(g);
        sh.radius = far * 1.5f;
        sh.boundsMin[0] = sh.boundsMin[2] = -far;
        sh.boundsMax[0] = sh.boundsMax[2] = far;
        s.shapes.push_back(sh);
    }
    s.materials = oneMaterial();
    makeUnlitColoured(s, ground);
    MaterialTables& t = s.materials;
    t.matColors.push_back(backdrop);
    t.records.push_back(t.records[0]);
    t.records[1].matColor[0] = 1;
    t.index = {0, 1};
    t.names = {"ground", backdropMaterial};
    if (paint == GroundPaint::own_colour_texture) paintWithOwnColourTexture(s, ground);
    return s;
}

// The box worn as a Zibbi's model: its root draws it, and three childless
// joints below carry the names a Zibbi's model must have.
inline ModelFileContents zibbiBoxModel(std::array<uint8_t, 4> colour, float width = 1.0f, float height = 1.0f) {
    ModelFileContents s = boxModel(colour, width, height);
    s.joints.assign(4, ModelJoint{});
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (uint16_t i = 1; i <= 3; i++) s.hierarchy.push_back({0x10, i});
    s.hierarchy.push_back({2, 0});
    for (uint16_t i = 1; i <= 3; i++) s.drawMatrices.push_back({0, i});
    s.jointNames = {"root", "happajnt1", "happajnt3", "headjnt"};
    return s;
}

// A Zibbi's model with the skeleton a posing layer bends: the box of
// `zibbiBoxModel` on the root with its three named joints, then the hips and
// the spine (joints 4 and 5, drawing nothing), a face drawn by the head joint
// and an arm by each hand joint (joints 6 and 7, the right hand on the -x
// side). Every joint stands at the model's origin, so the parts' corners are
// given in the model's space, and a joint turned swings its part about the
// feet. Each shape stands under a material of its own beside the body's
// (all four of the body's one record) below the root: their draw matrices,
// not their place in the tree, tie them to their joints.
inline ModelFileContents zibbiRiggedModel(std::array<uint8_t, 4> colour, float width = 1.0f, float height = 1.0f) {
    ModelFileContents s = zibbiBoxModel(colour, width, height);
    s.joints.assign(8, ModelJoint{});
    s.jointNames = {"root", "happajnt1", "happajnt3", "headjnt", "kosinull", "sebonjnt", "rhandjnt", "lhandjnt"};
    for (uint16_t i = 4; i <= 7; i++) s.drawMatrices.push_back({0, i});
    struct Part {
        uint16_t joint;
        float min[3], max[3];
    };
    const float w = width / 2, arm = width / 5;
    const Part parts[] = {
        {3, {-w / 2, height * 0.6f, w}, {w / 2, height * 0.9f, w * 1.5f}},
        {6, {-w - arm, height * 0.3f, -arm / 2}, {-w, height * 0.75f, arm / 2}},
        {7, {w, height * 0.3f, -arm / 2}, {w + arm, height * 0.75f, arm / 2}},
    };
    // The body's corners stand first; the parts' follow (floats as bits).
    std::vector<uint32_t>& positions = s.arrays[0].values;
    const uint8_t faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                  {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const Part& part : parts) {
        const uint16_t first = uint16_t(positions.size() / 3);
        for (int corner = 0; corner < 8; corner++) {
            const bool hx = corner == 1 || corner == 2 || corner == 5 || corner == 6;
            const bool hz = corner == 2 || corner == 3 || corner == 6 || corner == 7;
            positions.push_back(std::bit_cast<uint32_t>(hx ? part.max[0] : part.min[0]));
            positions.push_back(std::bit_cast<uint32_t>(corner >= 4 ? part.max[1] : part.min[1]));
            positions.push_back(std::bit_cast<uint32_t>(hz ? part.max[2] : part.min[2]));
        }
        ModelShapeGroup g;
        g.matrixIndex = part.joint;
        g.displayList = {0x90, 0x00, 36};
        for (const auto& f : faces)
            for (uint8_t corner : f) {
                const uint16_t v = uint16_t(first + corner);
                g.displayList.push_back(uint8_t(v >> 8));
                g.displayList.push_back(uint8_t(v & 0xFF));
            }
        ModelShape sh;
        sh.groups.push_back(g);
        sh.radius = width + height;
        for (int i = 0; i < 3; i++) {
            sh.boundsMin[i] = -(width + height);
            sh.boundsMax[i] = width + height;
        }
        s.shapes.push_back(sh);
    }
    s.vertexCount = uint32_t(positions.size() / 3);
    s.groupCount = uint32_t(s.shapes.size());
    s.materials.index.assign(s.shapes.size(), 0);
    // The root, a material over each shape, then joints 1 to 7 below it.
    s.hierarchy = {{0x10, 0}, {1, 0}};
    for (uint16_t k = 0; k < uint16_t(s.shapes.size()); k++)
        s.hierarchy.insert(s.hierarchy.end(), {{0x11, k}, {1, 0}, {0x12, k}, {2, 0}});
    for (uint16_t j = 1; j <= 7; j++) s.hierarchy.push_back({0x10, j});
    s.hierarchy.push_back({2, 0});
    return s;
}

} // namespace zbtest
