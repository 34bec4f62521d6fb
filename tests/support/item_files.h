// The files of an item kind's folder, written from their formats'
// descriptions: the main archive "arc.szs" (a one-joint model, its
// animations, a triangle platform and a platform attacher) and the texts
// archive "texts.szs" (the animation list with scripted key events and a
// one-sphere collision file). Archives keep their member names lower-cased,
// so the names here are.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/anm_file_writer.h"
#include "tests/support/collision_files.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/plat_attacher_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

struct ItemAnim {
    std::string file;
    int16_t frames = 30;
    std::vector<std::pair<int32_t, int32_t>> keys; // (frame, type), in list order
};

struct ItemFiles {
    std::vector<uint8_t> model = buildModelFile(oneTriangleModel()).bytes;
    std::vector<ItemAnim> anims = {{"wait.bck", 30, {{0, 0}, {29, 1}}}, {"open.bck", 20, {{10, 77}}}};
    float collRadius = 25;
    // Left out of the archives when false.
    bool withModel = true, withAnimList = true, withColl = true, withPlatform = true, withAttacher = true;
};

// A one-joint key animation of `frames` frames.
inline std::vector<uint8_t> itemKeyAnimation(int16_t frames) {
    AnkBlock b;
    b.frames = frames;
    b.table = std::vector<AnmTrack>(9, AnmTrack{0, 0, 0});
    b.scales = {1.0f};
    b.rotations = {0};
    b.translations = {0.0f};
    return anmFile("bck1", {b.bytes()});
}

// The animation list: the count, then per animation a first token, the
// file name and its key events ended by -1.
inline std::string itemAnimList(const std::vector<ItemAnim>& anims) {
    std::string out = std::to_string(anims.size()) + "\n";
    for (const ItemAnim& a : anims) {
        out += "anim " + a.file;
        for (const auto& [frame, type] : a.keys) out += " " + std::to_string(frame) + " " + std::to_string(type);
        out += " -1\n";
    }
    return out;
}

// One root sphere on joint 0.
inline std::string itemCollFile(float radius) {
    CollPartRecord root;
    root.tag = "root";
    root.radius = radius;
    root.joint = 0;
    return collPartFile(root);
}

// One floor triangle of side 100 at height 0.
inline std::vector<uint8_t> itemTrianglePlatform() {
    const std::vector<coll::Vec> v = {{0, 0, 0}, {0, 0, 100}, {100, 0, 0}};
    return coll::writePlatform(v, {coll::triangle(v, 0, 1, 2)}, coll::leafAround(v, {0}));
}

// A platform attacher of one part on joint 0: the same triangle.
inline std::vector<uint8_t> itemOnePartAttacher() {
    const std::vector<coll::Vec> v = {{0, 0, 0}, {0, 0, 100}, {100, 0, 0}};
    static const coll::BoxNode leaf = coll::leafAround(v, {0});
    return coll::writePlatAttacher(v, {coll::AttachedShape{0, {coll::triangle(v, 0, 1, 2)}, &leaf}});
}

inline std::vector<uint8_t> itemMainArchive(const ItemFiles& f) {
    RarcWriter w("arc");
    if (f.withModel) w.root().file("model.bmd", f.model);
    for (const ItemAnim& a : f.anims) w.root().file(a.file, itemKeyAnimation(a.frames));
    if (f.withPlatform) w.root().file("platform.bin", itemTrianglePlatform());
    if (f.withAttacher) w.root().file("attacher.bin", itemOnePartAttacher());
    return w.build();
}

inline std::vector<uint8_t> itemTextArchive(const ItemFiles& f) {
    RarcWriter w("texts");
    if (f.withAnimList) w.root().file("animmgr.txt", itemAnimList(f.anims));
    if (f.withColl) w.root().file("coll.txt", itemCollFile(f.collRadius));
    return w.build();
}

// Both archives compressed as the disc keeps them.
inline std::vector<uint8_t> itemMainArchiveSzs(const ItemFiles& f) { return yaz0_compress(itemMainArchive(f)); }
inline std::vector<uint8_t> itemTextArchiveSzs(const ItemFiles& f) { return yaz0_compress(itemTextArchive(f)); }

} // namespace zbtest
