// A family kind's texture file: the families' managers read it from the
// disc through the resource manager (no mounted volume holds the kinds'
// files in play), and stop on a null answer.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Enemies/FamilyTexOverlay.h"
#include "LoadResource.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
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

// A kind's texture empty, or too short for the picture its header gives, is
// a damaged file: the game stops naming it (its header is not read
// past the end). A whole one loads.
TEST_F(FamilyTexFile, AKindsTextureCutShortStopsNamingIt) {
    const std::vector<uint8_t> whole = familyTexFileImage();
    struct Case {
        const char* name;
        size_t bytes;
        bool stops;
    } const cases[] = {{"empty", 0, true}, {"the picture cut", whole.size() / 2, true}, {"whole", whole.size(), false}};
    for (const Case& c : cases) {
        tree.write("enemy/data/Tank/fire_butadokkuri_main_s3tc.bti",
                   std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(c.bytes)));
        zbtest::ChildOptions o;
        o.env = {{"ZIBBET_TEST_HIDDEN", "1"}};
        auto r = heaptest::inChild(
            [] {
                heaptest::makeRoot(4u << 20);
                LoadResource::Mgr::create();
                HCHECK(Game::FamilyTexOverlay::loadKindTexture(kFamilyTexFilePath, "tankMgr", 91) != nullptr);
            },
            o);
        if (!c.stops) {
            EXPECT_CHILD_OK(r) << c.name;
            continue;
        }
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << c.name << ": " << r.out << r.err;
        EXPECT_NE(r.out.find("[PC Port] PANIC: Z2Assert in \"tankMgr\" on line 91"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("assets/enemy/data/Tank/fire_butadokkuri_main_s3tc.bti is damaged."), std::string::npos)
            << c.name << ": " << r.out;
    }
}
