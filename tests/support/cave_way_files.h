// The files of the ways between floors, written from their formats'
// descriptions: the cave entrance's and the hole's folder
// "user/Tervane/objects/dungeon_hole" ("arc.szs" with "dungeon_hole.bmd";
// "texts.szs" with "cap_platform.bin" and "side_platform.bin") and the
// geyser's folder "user/Tervane/objects/kanketusen" ("arc.szs" with
// "kanketusen.bmd" and its two motions; "texts.szs" with "animmgr.txt" and
// "platform.bin"). The model is a root joint and a joint "flag" below it
// that carries the one triangle, so a test can see the flag hidden.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/item_files.h"

namespace zbtest {

inline constexpr const char* kDungeonHoleFolder = "user/Tervane/objects/dungeon_hole";
inline constexpr const char* kKanketusenFolder = "user/Tervane/objects/kanketusen";

// Joint 0 "root", joint 1 "flag" carrying the material and its shape.
inline ModelFileContents wayModelWithFlag() {
    ModelFileContents s = oneTriangleModel();
    s.joints.assign(2, ModelJoint{});
    s.jointNames = {"root", "flag"};
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x10, 1}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {2, 0}, {2, 0}};
    s.drawMatrices = {{0, 0}, {0, 1}};
    return s;
}

// The way's model seen from above: a square of side 2 * `half` in one unlit
// colour a unit over the ground, carried by the root joint (the "flag"
// joint below it carries nothing, as the game hides it).
inline ModelFileContents flatWayModel(float half, std::array<uint8_t, 4> colour) {
    ModelFileContents s = wayModelWithFlag();
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {0x10, 1}, {2, 0}};
    s.vertexCount = 4;
    s.arrays[0] = ModelArray::floats({-half, 1, -half, half, 1, -half, -half, 1, half, half, 1, half});
    ModelShape& sh = s.shapes[0];
    sh.groups[0].displayList = {0x90, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00,
                                0x02, 0x00, 0x01, 0x00, 0x03, 0x00, 0x02};
    sh.radius = half * 1.5f;
    for (int i = 0; i < 3; i++) {
        sh.boundsMin[i] = -half;
        sh.boundsMax[i] = half;
    }
    makeUnlitColoured(s, colour);
    return s;
}

// A square floor of side `side` round the origin at `height`: two
// triangles facing up.
inline std::vector<uint8_t> squarePlatform(float side, float height = 0.0f) {
    const float h = side / 2;
    const std::vector<coll::Vec> v = {{-h, height, -h}, {-h, height, h}, {h, height, h}, {h, height, -h}};
    return coll::writePlatform(v, {coll::triangle(v, 0, 2, 1), coll::triangle(v, 0, 3, 2)},
                               coll::leafAround(v, {0, 1}));
}

struct CaveWayFiles {
    std::vector<uint8_t> model = buildModelFile(wayModelWithFlag()).bytes;
    std::vector<uint8_t> cap = squarePlatform(100);
    std::vector<uint8_t> side = squarePlatform(160);
    std::vector<uint8_t> geyserPlatform = squarePlatform(130);
    std::vector<ItemAnim> anims = {{"shake.bck", 30, {{29, 1}}}, {"open.bck", 20, {}}};
    // Left out of the archives when false.
    bool withModel = true, withCap = true, withSide = true, withAnimList = true, withGeyserPlatform = true;
};

inline std::vector<uint8_t> dungeonHoleMainSzs(const CaveWayFiles& f) {
    RarcWriter w("arc");
    if (f.withModel) w.root().file("dungeon_hole.bmd", f.model);
    return yaz0_compress(w.build());
}

inline std::vector<uint8_t> dungeonHoleTextsSzs(const CaveWayFiles& f) {
    RarcWriter w("texts");
    if (f.withCap) w.root().file("cap_platform.bin", f.cap);
    if (f.withSide) w.root().file("side_platform.bin", f.side);
    return yaz0_compress(w.build());
}

inline std::vector<uint8_t> kanketusenMainSzs(const CaveWayFiles& f) {
    RarcWriter w("arc");
    if (f.withModel) w.root().file("kanketusen.bmd", f.model);
    for (const ItemAnim& a : f.anims) w.root().file(a.file, itemKeyAnimation(a.frames));
    return yaz0_compress(w.build());
}

inline std::vector<uint8_t> kanketusenTextsSzs(const CaveWayFiles& f) {
    RarcWriter w("texts");
    if (f.withAnimList) w.root().file("animmgr.txt", itemAnimList(f.anims));
    if (f.withGeyserPlatform) w.root().file("platform.bin", f.geyserPlatform);
    return yaz0_compress(w.build());
}

// Both folders, each archive handed to `write(path below the disc root,
// bytes)` (an assets tree's write, say).
template <typename Write>
void writeCaveWayFolders(Write write, const CaveWayFiles& hole, const CaveWayFiles& geyser) {
    write(std::string(kDungeonHoleFolder) + "/arc.szs", dungeonHoleMainSzs(hole));
    write(std::string(kDungeonHoleFolder) + "/texts.szs", dungeonHoleTextsSzs(hole));
    write(std::string(kKanketusenFolder) + "/arc.szs", kanketusenMainSzs(geyser));
    write(std::string(kKanketusenFolder) + "/texts.szs", kanketusenTextsSzs(geyser));
}

} // namespace zbtest
