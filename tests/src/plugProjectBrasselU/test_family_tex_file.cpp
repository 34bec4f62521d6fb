// A family kind's texture file: the families' managers read it from the
// disc through the resource manager (no mounted volume holds the kinds'
// files in play), and stop on a null answer.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/FamilyTexOverlay.h"
#include "LoadResource.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/timg_writer.h"

namespace {

constexpr const char* kFamilyTexFilePath = "/enemy/data/Tank/fire_butadokkuri_main_s3tc.bti";

class FamilyTexFile : public zbtest::AssetsTreeTest {};

// One RGB565 texel pair per byte pattern: what the loader gives back must be
// these bytes.
std::vector<uint8_t> familyTexFileImage() {
    zbtest::TimgFields f;
    f.format = 4;
    return zbtest::write_timg(f, std::vector<uint8_t>(32, 0x5A));
}

} // namespace

TEST_F(FamilyTexFile, AKindsTextureIsReadFromTheDiscByTheResourceManager) {
    const std::vector<uint8_t> image = familyTexFileImage();
    tree.write("enemy/data/Tank/fire_butadokkuri_main_s3tc.bti", image);
    auto r = heaptest::inChild([image] {
        heaptest::makeRoot(4u << 20);
        LoadResource::Mgr::create();
        const uint8_t* file = Game::FamilyTexOverlay::loadKindFile(kFamilyTexFilePath);
        HCHECK(file != nullptr);
        HCHECK(std::memcmp(file, image.data(), image.size()) == 0);
    });
    EXPECT_CHILD_OK(r);
}

// The cases that give the caller nothing to lay over the model: no resource
// manager, no file.
TEST_F(FamilyTexFile, NoManagerOrNoFileGivesNull) {
    struct Case {
        const char* name;
        bool manager;
        size_t bytes; // 0: no file
    };
    const Case cases[] = {{"no resource manager", false, 64}, {"no file", true, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> image = familyTexFileImage();
        image.resize(c.bytes);
        const std::filesystem::path file = tree.assets() / "enemy/data/Tank/fire_butadokkuri_main_s3tc.bti";
        std::filesystem::remove(file);
        if (c.bytes) tree.write("enemy/data/Tank/fire_butadokkuri_main_s3tc.bti", image);
        auto r = heaptest::inChild([c] {
            heaptest::makeRoot(4u << 20);
            if (c.manager) LoadResource::Mgr::create();
            HCHECK(Game::FamilyTexOverlay::loadKindFile(kFamilyTexFilePath) == nullptr);
        });
        EXPECT_CHILD_OK(r) << c.name;
    }
}
