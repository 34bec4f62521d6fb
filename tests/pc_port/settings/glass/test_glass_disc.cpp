// The atlas built through the kernel's ripper from an assets tree: the menu
// archives and the font packed as the disc keeps them (Yaz0), expanded into
// the system heap and released after use. Run in a child: a heap exists there.
#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/settings/glass/glass_atlas.h"
#include "pc_port/settings/glass/glass_text.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/glass_archives.h"
#include "tests/support/yaz_writer.h"

namespace {

class GlassDisc : public zbtest::AssetsTreeTest {
protected:
    void SetUp() override {
        for (const auto& a : zbtest::glass::menuArchives()) tree.write(a.path, zbtest::yaz0_compress(a.rarc));
        const auto font = zbtest::glass::fontArchive();
        tree.write(font.path, zbtest::yaz0_compress(font.rarc));
    }
};

TEST_F(GlassDisc, TheAtlasComesFromThePackedArchivesOnceTheSystemHeapExists) {
    auto r = heaptest::inChild([] {
        glass_set_files(nullptr);
        glass_atlas_reset();
        HCHECK(glass_atlas_get() == nullptr); // no heap yet
        QKRExpHeap* root = heaptest::makeRoot(8u << 20);
        root->becomeSystemHeap();
        const uint32_t freeBefore = root->getFreeSize();
        GlassAtlas* atlas = glass_atlas_get();
        HCHECK(atlas != nullptr);
        HCHECK(atlas && atlas->fontLoaded);
        HCHECK(atlas && glass_picture(*atlas, GlassSlot::ButtonZ).width == 32);
        HCHECK(atlas && atlas->glyphs[int('8')].present);
        HCHECK_EQ(root->getFreeSize(), freeBefore); // every archive released
        glass_forget_atlas();
        HCHECK(glass_font_ready());
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
