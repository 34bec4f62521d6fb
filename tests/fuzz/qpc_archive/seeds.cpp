// Writes the seed corpus of the particle archive harness into the folder
// given as the only argument: resources of every volume, with children,
// fields of every kind, key curves and animations, textures, every shape
// the drawing knows, and archives cut inside a block.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/qpc_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;
using namespace zbtest::qpc;

ZB_SEED_WRITER(qpc_archive, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<Resource> volumes;
    for (uint32_t kind = 0; kind < 8; ++kind) {
        Block bem = emitter(kind & 1 ? 0x3 : 0x4, kind);
        bem.f32(kSpeedFromCentre, 1.0f).f32(kSpeedAlongDirection, 0.5f).f32(0x44, 0.3f).s16(kVolumeSize, 5);
        bem.s16(kDivision, 2).f32(0x5C, 0.5f).f32(kRandomSpeed, 0.2f);
        volumes.push_back(resource(uint16_t(kind), std::move(bem)));
    }
    folder.put("volumes.qpc", write(volumes));

    std::vector<Block> fields;
    for (uint32_t kind = 0; kind < 10; ++kind) {
        Block f = field(kind, 0.5f, kind % 3, 0x7E0000);
        f.vec(kFieldPosition, 1, 2, 3).vec(kFieldDirection, 0, 1, 0).f32(kFieldParam3, 2.0f).f32(kFadeInEnd, 0.3f);
        f.f32(kFadeOutStart, 0.7f).f32(kDisappearTime, 0.9f).u8(kRandomCycle, 3);
        fields.push_back(std::move(f));
    }
    fields.push_back(childShape(0x1FF0000));
    fields.push_back(extraShape(0x1030003));
    fields.push_back(keyCurve(0, {{0, 1, 0, 0}, {10, 3, 0.1f, 0.1f}}, true));
    fields.push_back(keyCurve(4, {{0, 20, 0, 0}}, false));
    fields.push_back(textureTable({0, 1}));
    Resource rich = resource(20, emitter(0x18, 1), std::move(fields));
    Block shape = baseShape(1u << 12);
    primaryKeys(shape, {{0, 0, 0, 0, 0}, {5, 255, 128, 64, 255}}, 8, 2);
    textureAnimation(shape, {0, 1, 1, 0}, 1);
    rich.blocks[1] = std::move(shape);
    const std::vector<uint8_t> full = write({rich, resource(21, emitter())}, {{"one"}, {"two", 0xA5}});
    folder.put("rich.qpc", full);
    folder.put("cut.qpc", std::vector<uint8_t>(full.begin(), full.begin() + full.size() / 2));
    std::vector<uint8_t> zero = full;
    zero[0x10 + 8 + 4] = zero[0x10 + 8 + 5] = zero[0x10 + 8 + 6] = zero[0x10 + 8 + 7] = 0;
    folder.put("zero_block.qpc", zero);
    // A texture table of one index: the texture entries after it lie 2
    // bytes off their alignment.
    folder.put("odd_table.qpc", write({resource(1, emitter(), {textureTable({0})})}, {{"one"}, {"two"}}));
    folder.put("other_version.qpc", write({resource(1, emitter())}, {}, "2-11"));

    // Every shape for the drawing, each with a child of the next shape,
    // blend, depth and alpha bits, tiling and direction kinds; the last one's
    // texture index lies past its table.
    std::vector<Resource> shapes;
    for (uint32_t kind = 0; kind < 11; ++kind) {
        Block bem = emitter(0x18, kind % 7);
        bem.f32(kRate, 2.0f).f32(kSpeedAlongDirection, 1.0f);
        Block child = childShape(((kind + 1) % 11) | ((kind % 5) << 4) | (1u << 24));
        Block extra = extraShape(0x1010001 | ((kind % 3) << 12));
        Resource r =
            resource(uint16_t(30 + kind), std::move(bem), {std::move(child), std::move(extra), textureTable({0, 1})});
        r.blocks[1].u32(0x08, kind | ((kind % 5) << 4) | ((kind % 4) << 7) | (kind << 15) | (3u << 21) | (3u << 25));
        r.blocks[1].u16(0x18, uint16_t(0x5 | (kind << 6))).u8(0x1A, 0xE7).u8(0x1D, 0x17);
        if (kind == 10) r.blocks[1].u8(0x20, 9);
        shapes.push_back(std::move(r));
    }
    folder.put("shapes.qpc", write(shapes, {{"one"}, {"two"}}));
    // Animated texture coordinates, plain and projected, with an indirect
    // and a second texture, and an angle that is no number.
    std::vector<Resource> coords;
    for (uint32_t kind = 0; kind < 3; ++kind) {
        Block bem = emitter(0x18, 1);
        bem.f32(kRate, 2.0f).s16(kLifetime, 30);
        Block etx("ETX1", 0x28);
        etx.u32(0x08, 0x101).f32(0x0C, 0.5f).f32(0x1C, 0.5f).u8(0x24, 0xFF).u8(0x25, 1).u8(0x26, 3);
        Resource r = resource(uint16_t(50 + kind), std::move(bem), {std::move(etx), textureTable({0, 1, 0, 1})});
        Block& bsp = r.blocks[1];
        const uint32_t billboard = 2, stripe = 5;
        bsp.u32(0x08, (kind == 1 ? stripe : billboard) | (1u << 24) | (kind == 2 ? 1u << 20 : 0u));
        const float values[10] = {0.1f, 0.2f, 1.5f, 0.5f, kind == 2 ? NAN : 1000.0f, 0.01f, 0, 0.02f, 0, -300.0f};
        for (size_t i = 0; i < 10; ++i) bsp.f32(0x34 + 4 * i, values[i]);
        bsp.setSize(0x5C);
        coords.push_back(std::move(r));
    }
    folder.put("coords.qpc", write(coords, {{"one"}, {"two"}}));
    return 0;
}
