// Ground models for the vertex-colour tests, written with the model-file
// writer from the format's description: float positions and RGBA8 colours in
// VTX1, and shapes whose display lists draw triangle strips (0x98) and fans
// (0xA0) of indexed vertices, big-endian: the command byte, a 16-bit vertex
// count, then per vertex its position index and its colour index, each 16 or
// 8 bits as the shape's vertex descriptor says.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/model_file_writer.h"

namespace zbtest {

struct VtxColourPrimitive {
    uint8_t command = 0x98;                              // strip; 0xA0 fan
    std::vector<std::pair<uint16_t, uint16_t>> vertices; // position index, colour index
};

struct VtxColourShape {
    bool eightBit = false; // 8-bit indices instead of 16-bit ones
    std::vector<VtxColourPrimitive> primitives;
    // Bytes put after the primitives, for damaged lists.
    std::vector<uint8_t> tail;
};

// The display list of one shape.
inline std::vector<uint8_t> vtxColourList(const VtxColourShape& shape) {
    BeWriter w;
    for (const auto& p : shape.primitives) {
        w.u8(p.command).u16(uint16_t(p.vertices.size()));
        for (auto [pos, col] : p.vertices) {
            if (shape.eightBit) {
                w.u8(uint8_t(pos)).u8(uint8_t(col));
            } else {
                w.u16(pos).u16(col);
            }
        }
    }
    w.bytes(shape.tail.data(), shape.tail.size());
    return w.data();
}

inline ModelFileContents vtxColourModel(const std::vector<std::array<float, 3>>& positions,
                                        const std::vector<std::array<uint8_t, 4>>& colours,
                                        const std::vector<VtxColourShape>& shapes) {
    ModelFileContents s;
    s.vertexCount = uint32_t(positions.size());
    s.formats = {{9, 1, 4}, {11, 1, 5}}; // float positions, RGBA8 colours
    for (const auto& p : positions)
        for (float f : p) s.arrays[0].values.push_back(std::bit_cast<uint32_t>(f));
    s.arrays[3].unit = 1;
    for (const auto& c : colours)
        for (uint8_t b : c) s.arrays[3].values.push_back(b);
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}};
    for (size_t i = 0; i < shapes.size(); ++i) {
        ModelShape sh;
        const uint32_t type = shapes[i].eightBit ? 2 : 3;
        sh.descriptors = {{9, type}, {11, type}};
        ModelShapeGroup g;
        g.displayList = vtxColourList(shapes[i]);
        sh.groups.push_back(g);
        s.shapes.push_back(sh);
        s.hierarchy.push_back({0x12, uint16_t(i)});
    }
    s.hierarchy.push_back({2, 0});
    s.hierarchy.push_back({2, 0});
    s.materials = oneMaterial();
    return s;
}

// A farm's ground: the four corners of a square of half side `half` around
// (x, y, z), drawn by one strip, every corner coloured with alpha 255. Its
// mean position is the centre.
inline ModelFileContents farmGroundModel(float x, float y, float z, float half = 100.0f) {
    const std::vector<std::array<float, 3>> corners = {
        {x - half, y, z - half}, {x + half, y, z - half}, {x - half, y, z + half}, {x + half, y, z + half}};
    const std::vector<std::array<uint8_t, 4>> colours(4, {200, 180, 120, 255});
    VtxColourPrimitive strip;
    for (uint16_t i = 0; i < 4; ++i) strip.vertices.push_back({i, i});
    return vtxColourModel(corners, colours, {VtxColourShape{false, {strip}, {}}});
}

} // namespace zbtest
