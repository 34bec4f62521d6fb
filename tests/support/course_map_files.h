// A flat course's map files as the map manager opens them for a course
// folder: "<folder>/arc.szs" holding "model.bmd" (the ground and one
// backdrop shape, model_file_writer.h's courseMapModel), "<folder>/texts.szs"
// holding the ground grid ("grid.bin": the ground square as two upward
// triangles in one cell), and the surface water every course shares
// ("user/Tervane/map/waterbox.szs": a square water model and a looping
// texture animation), each archive compressed as on the disc. A course with
// water boxes of its own carries them as "waterbox.txt" in its text archive. Written by
// the fixture writers from the formats' descriptions; the sample disc and
// the story section's draw run use the same files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/anm_file_writer.h"
#include "tests/support/collision_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/waterbox_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

struct CourseMapLook {
    float half = 400.0f;         // the ground spans x and z in [-half, half]
    float backdropDepth = 60.0f; // the backdrop band beyond the far edge
    std::array<uint8_t, 4> ground{60, 160, 60, 255};
    std::array<uint8_t, 4> backdrop{120, 60, 200, 255};
    std::array<uint8_t, 4> water{30, 60, 200, 255};
    const char* backdropMaterial = "tex_back_v";
    GroundPaint groundPaint = GroundPaint::material_colour;
    std::vector<WaterBoxRec> waterBoxes; // none: the text archive holds no water-box text
};

namespace coursemap {

// A square of side 2 * half at height y in one unlit colour.
inline std::vector<uint8_t> squareModel(float half, std::array<uint8_t, 4> colour, float y = 0.0f) {
    ModelFileContents s = oneTriangleModel();
    s.vertexCount = 4;
    s.arrays[0] = ModelArray::floats({-half, y, -half, half, y, -half, -half, y, half, half, y, half});
    s.shapes[0].groups[0].displayList = {0x90, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00,
                                         0x02, 0x00, 0x01, 0x00, 0x03, 0x00, 0x02};
    makeUnlitColoured(s, colour);
    return buildModelFile(s).bytes;
}

inline std::vector<uint8_t> groundGrid(float half) {
    coll::GridFile g;
    g.vertices = {{-half, 0, -half}, {half, 0, -half}, {-half, 0, half}, {half, 0, half}};
    g.triangles = {coll::triangle(g.vertices, 0, 1, 2), coll::triangle(g.vertices, 1, 3, 2)};
    g.min = {-half, -10, -half};
    g.max = {half, 10, half};
    g.cellsX = g.cellsZ = 1;
    g.cells = {{0, 1}};
    return coll::writeGrid(g);
}

} // namespace coursemap

// The files by path below the disc root (no leading '/').
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> courseMapFiles(const std::string& folder,
                                                                                const CourseMapLook& look = {}) {
    RarcWriter arc("arc");
    arc.root().file("model.bmd", buildModelFile(courseMapModel(look.half, look.ground, look.backdropDepth,
                                                               look.backdrop, look.backdropMaterial, look.groundPaint))
                                     .bytes);
    RarcWriter texts("texts");
    texts.root().file("grid.bin", coursemap::groundGrid(look.half));
    if (!look.waterBoxes.empty()) texts.root().file("waterbox.txt", writeWaterBoxes(look.waterBoxes));
    RarcWriter water("waterbox");
    auto& box = water.root().dir("100x100", "100X");
    box.file("mizu100x100.bmd", coursemap::squareModel(50.0f, look.water));
    box.file("mizu100x100.btk", loopingTexMtxAnimation());
    return {{folder + "/arc.szs", yaz0_compress(arc.build())},
            {folder + "/texts.szs", yaz0_compress(texts.build())},
            {"user/Tervane/map/waterbox.szs", yaz0_compress(water.build())}};
}

} // namespace zbtest
