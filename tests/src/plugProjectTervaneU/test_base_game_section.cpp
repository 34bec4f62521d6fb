// The section's fixed graphics: the still water picture from the disc and
// the frame-buffer texture the water samples, kept by the game system too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "pc_port/host/pc_vi.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/timg_writer.h"

namespace {

struct Section final : Game::BaseGameSection {};

class SectionFixMemory : public zbtest::AssetsTreeTest {};

std::vector<uint8_t> stillWater() {
    zbtest::TimgFields f;
    f.format = 4;
    f.width = 16;
    f.height = 8;
    return zbtest::write_timg(f, std::vector<uint8_t>(16 * 8 * 2, 0x5A));
}

TEST_F(SectionFixMemory, LoadsTheStillWaterAndMakesTheFrameTexture) {
    tree.write("user/Tervane/mizu.bti", stillWater());
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Section section;
        Game::GameSystem system(&section);
        Game::gameSystem = &system;
        section.setupFixMemory();
        HCHECK(section.mWaterTexture != nullptr);
        if (section.mWaterTexture) {
            HCHECK_EQ(section.mWaterTexture->getWidth(), 16);
            HCHECK_EQ(section.mWaterTexture->getHeight(), 8);
            // The image stays the file's: the texture does not free it.
            HCHECK(!section.mWaterTexture->ownsImage());
        }
        const pc_render_mode* mode = System::getRenderMode();
        HCHECK(section.mFbTexture != nullptr);
        if (section.mFbTexture) {
            HCHECK_EQ(section.mFbTexture->getWidth(), mode->fb_width / 2);
            HCHECK_EQ(section.mFbTexture->getHeight(), mode->efb_height / 2);
            HCHECK_EQ(section.mFbTexture->getFormat(), 4);
        }
        HCHECK(system.mFrameBufferTexture == section.mFbTexture);
        Game::gameSystem = nullptr;
    }));
}

// Without a usable picture the water keeps the one its model was loaded
// with; the frame texture is made all the same.
TEST_F(SectionFixMemory, MissingOrCutShortPictureLeavesNoWaterTexture) {
    for (bool present : {false, true}) {
        if (present) {
            std::vector<uint8_t> cut = stillWater();
            cut.resize(100); // the header promises 256 image bytes
            tree.write("user/Tervane/mizu.bti", cut);
        }
        EXPECT_CHILD_OK(heaptest::inChild([] {
            heaptest::makeRoot(8u << 20);
            Section section;
            section.setupFixMemory();
            HCHECK(section.mWaterTexture == nullptr);
            HCHECK(section.mFbTexture != nullptr);
        })) << (present ? "cut short" : "missing");
    }
}

} // namespace
