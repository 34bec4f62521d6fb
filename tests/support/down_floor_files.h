// The down floors' folder "user/Tervane/objects/downfloor", written from its
// formats' descriptions as the down floors' manager reads it: "arc.szs" with
// the three kinds' models ("down_floor_1.bmd" to "down_floor_3.bmd") and
// their four motions (up, wobble, down, coming up, each with a key at its
// last frame: the wobble decides there and the way down ends there), "texts.szs"
// with the motion list and each kind's walkable square ("platform.bin",
// "platform_2.bin", "platform_3.bin"). Its generator entry in a course's
// text file is here too: the weight needed, then the kind.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/cave_way_files.h"
#include "tests/support/course_files.h"
#include "tests/support/item_files.h"

namespace zbtest {

inline constexpr const char* kDownFloorFolder = "user/Tervane/objects/downfloor";
inline constexpr int kDownFloorKinds = 3;

struct DownFloorFiles {
    // A plain key, neither of the loop's marks (0 and 1), which would ask
    // for a loop the motion does not have.
    static constexpr int32_t kActionKey = 2;
    // Every kind's model, and the first (plain) kind's own where given.
    std::vector<uint8_t> model = buildModelFile(oneTriangleModel()).bytes;
    std::vector<uint8_t> plainModel;
    // Each kind's platform: a square of this side, this high over the
    // floor's foot.
    std::array<float, kDownFloorKinds> platformSides = {100, 140, 180};
    float platformHeight = 0.0f;
    std::vector<ItemAnim> anims = {{"up.bck", 20, {{19, kActionKey}}},
                                   {"wobble.bck", 20, {{19, kActionKey}}},
                                   {"down.bck", 20, {{19, kActionKey}}},
                                   {"comeup.bck", 20, {{19, kActionKey}}}};
};

inline std::vector<uint8_t> downFloorMainSzs(const DownFloorFiles& f) {
    constexpr const char* kModels[kDownFloorKinds] = {"down_floor_1.bmd", "down_floor_2.bmd", "down_floor_3.bmd"};
    RarcWriter w("arc");
    for (const char* name : kModels)
        w.root().file(name, name == kModels[0] && !f.plainModel.empty() ? f.plainModel : f.model);
    for (const ItemAnim& a : f.anims) w.root().file(a.file, itemKeyAnimation(a.frames));
    return yaz0_compress(w.build());
}

inline std::vector<uint8_t> downFloorTextsSzs(const DownFloorFiles& f) {
    constexpr const char* kPlatforms[kDownFloorKinds] = {"platform.bin", "platform_2.bin", "platform_3.bin"};
    RarcWriter w("texts");
    w.root().file("animmgr.txt", itemAnimList(f.anims));
    for (int k = 0; k < kDownFloorKinds; ++k)
        w.root().file(kPlatforms[k], squarePlatform(f.platformSides[size_t(k)], f.platformHeight));
    return yaz0_compress(w.build());
}

// Both archives, each handed to `write(path below the disc root, bytes)`.
template <typename Write>
void writeDownFloorFolder(Write write, const DownFloorFiles& f) {
    write(std::string(kDownFloorFolder) + "/arc.szs", downFloorMainSzs(f));
    write(std::string(kDownFloorFolder) + "/texts.szs", downFloorTextsSzs(f));
}

// A down floor's fields in a course's generator file, as its entry version
// "0001" reads them: the weight that takes it down, then its kind.
inline std::string downFloorEntryText(int weightNeeded, int kind) {
    TextFileWriter fields;
    fields.num(weightNeeded).comment("weight needed");
    fields.num(kind).comment("kind");
    return fields.str();
}

} // namespace zbtest
