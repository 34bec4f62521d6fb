// A cave map unit's folder on the test disc, written from the unit files'
// layout: "arc.szs" with a box "view.bmd" (or a model of the caller's),
// "texts.szs" with a flat "grid.bin" over the unit's cells, its "route.txt"
// and its "layout.txt". It needs no test framework, so the sample disc
// writes its cave's units with it too.
// Unit coordinates are the unit's own: the centre of its cells at the origin.
#pragma once

#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/anm_file_writer.h"
#include "tests/support/cave_text_writer.h"
#include "tests/support/collision_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

constexpr float kUnitCell = 170.0f;

// A box of half widths hx, hz and height h standing on y = 0: eight corners,
// twelve triangles.
inline std::vector<uint8_t> boxModel(float hx, float hz, float h) {
    ModelFileContents s = oneTriangleModel();
    s.vertexCount = 8;
    ModelArray corners;
    for (int i = 0; i < 8; ++i)
        for (float v : {(i & 1) ? hx : -hx, (i & 2) ? h : 0.0f, (i & 4) ? hz : -hz})
            corners.values.push_back(std::bit_cast<uint32_t>(v));
    s.arrays[0] = corners;
    const uint16_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    std::vector<uint8_t> list = {0x90, 0x00, 36};
    for (uint16_t f : faces) {
        list.push_back(uint8_t(f >> 8));
        list.push_back(uint8_t(f & 0xff));
    }
    s.shapes[0].groups[0].displayList = list;
    return buildModelFile(s).bytes;
}

// n x n squares of two upward triangles each covering x in [-hx, hx], z in
// [-hz, hz] at height y, filed in c x c grid cells (c divides n) by square.
inline std::vector<uint8_t> flatGrid(float hx, float hz, float y, int n = 1, int c = 1) {
    coll::GridFile g;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            g.vertices.push_back({-hx + 2.0f * hx * float(i) / float(n), y, -hz + 2.0f * hz * float(j) / float(n)});
    g.cells.assign(size_t(c * c), {});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j, b = (i + 1) * (n + 1) + j;
            auto& cell = g.cells[size_t((i * c / n) * c + j * c / n)];
            cell.push_back(int32_t(g.triangles.size()));
            g.triangles.push_back(coll::triangle(g.vertices, a, b, a + 1));
            cell.push_back(int32_t(g.triangles.size()));
            g.triangles.push_back(coll::triangle(g.vertices, b, b + 1, a + 1));
        }
    g.min = {-hx, y - 10, -hz};
    g.max = {hx, y + 10, hz};
    g.cellsX = g.cellsZ = c;
    return coll::writeGrid(g);
}

// A unit's route: one waypoint per door, numbered as the doors, on the door's
// edge, each linked with one more at the centre that links to every door.
inline std::vector<RouteRecord> doorRoute(const UnitRec& u) {
    std::vector<RouteRecord> route;
    const int centre = int(u.doors.size());
    const float hx = float(u.sizeX) * kUnitCell / 2.0f, hz = float(u.sizeZ) * kUnitCell / 2.0f;
    RouteRecord middle{centre, {}, 0, 0, 0, 40};
    for (int d = 0; d < centre; ++d) {
        const UnitDoorRec& door = u.doors[size_t(d)];
        const float along = (float(door.offset) + 0.5f) * kUnitCell;
        float x = along - hx, z = along - hz;
        if (door.direction == 0) z = -hz;
        if (door.direction == 1) x = hx;
        if (door.direction == 2) z = hz;
        if (door.direction == 3) x = -hx;
        route.push_back({d, {centre}, x, 0, z, 20});
        middle.links.push_back(d);
    }
    route.push_back(middle);
    return route;
}

struct CaveUnitFolder {
    std::string name;
    int sizeX = 1;
    int sizeZ = 1;
    bool withGrid = true;
    float floorY = 0.0f;
    float gridHalfX = 0.0f; // 0: half the cells' width
    float gridHalfZ = 0.0f;
    int gridQuads = 1;                      // squares along each side of the grid
    int gridCells = 1;                      // cells along each side (dividing the squares)
    std::vector<RouteRecord> route;         // none: no "route.txt"
    std::vector<SpawnPointRec> spawnPoints; // none: no "layout.txt"
    std::string layoutText;                 // written as "layout.txt" instead when set
    int textureAnimations = 0;              // "<name>_1.btk" and on
    bool realModel = true;                  // else "view.bmd" holds bytes that are no model
    std::vector<uint8_t> view;              // "view.bmd" itself when set (else the box)
    std::vector<uint8_t> radarPicture;      // "texture.bti", the unit's radar picture, when set
};

// The unit's two archives, by path below the disc root:
// user/Dorrit/mapunits/arc/<name>/arc.szs and texts.szs.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> caveUnitFiles(const CaveUnitFolder& u) {
    const float hx = float(u.sizeX) * kUnitCell / 2.0f;
    const float hz = float(u.sizeZ) * kUnitCell / 2.0f;
    const std::string folder = "user/Dorrit/mapunits/arc/" + u.name;
    RarcWriter arc("arc");
    if (!u.view.empty())
        arc.root().file("view.bmd", u.view);
    else if (u.realModel)
        arc.root().file("view.bmd", boxModel(hx, hz, 100.0f));
    else
        arc.root().file("view.bmd", std::string(64, 'm'));
    for (int i = 1; i <= u.textureAnimations; ++i)
        arc.root().file(u.name + "_" + std::to_string(i) + ".btk", loopingTexMtxAnimation());
    if (!u.radarPicture.empty()) arc.root().file("texture.bti", u.radarPicture);
    RarcWriter texts("texts");
    if (u.withGrid)
        texts.root().file("grid.bin", flatGrid(u.gridHalfX > 0 ? u.gridHalfX : hx, u.gridHalfZ > 0 ? u.gridHalfZ : hz,
                                               u.floorY, u.gridQuads, u.gridCells));
    if (!u.route.empty()) texts.root().file("route.txt", routeFile(u.route));
    if (!u.layoutText.empty())
        texts.root().file("layout.txt", u.layoutText);
    else if (!u.spawnPoints.empty())
        texts.root().file("layout.txt", writeSpawnPoints(u.spawnPoints));
    return {{folder + "/arc.szs", yaz0_compress(arc.build())}, {folder + "/texts.szs", yaz0_compress(texts.build())}};
}

} // namespace zbtest
