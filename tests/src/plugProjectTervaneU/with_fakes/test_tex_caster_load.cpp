// The casters' texture from its archive on the disc, in a child process with
// a heap (tests/src/QSystem/QKernel/heap_child.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QSystem/QUtility/QUTTexture.h"
#include "TexCaster.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

class CasterLoad : public zbtest::AssetsTreeTest {
protected:
    // Both variants are well-formed archives at the same path; without the texture, the archive
    // still opens and only the search for tex.bti can fail. Call it before starting the child,
    // which loads from this tree.
    void writeArchive(bool withTexture) {
        zbtest::RarcWriter arc("texCaster");
        if (withTexture)
            arc.root().file("tex.bti", zbtest::write_timg({}, std::vector<uint8_t>(64, 0x80)));
        else
            arc.root().file("other.bti", std::string(8, 'x'));
        tree.write("user/Tervane/texCaster/arc.szs", zbtest::yaz0_compress(arc.build()));
    }
};

TEST_F(CasterLoad, TheTextureComesFromTheArchive) {
    writeArchive(true);
    auto r = heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        TexCaster::Mgr::create();
        TexCaster::Mgr* mgr = TexCaster::Mgr::instance;
        HCHECK(mgr && mgr->textureCount == 1);
        // The condition is repeated because a failed HCHECK does not by itself keep the next
        // statement from dereferencing mgr.
        if (mgr && mgr->textureCount == 1) HCHECK_EQ(mgr->textures[0]->getWidth(), 4);
        TexCaster::Mgr::create(); // one manager at a time
        HCHECK(TexCaster::Mgr::instance == mgr);
        TexCaster::Mgr::deleteInstance();
        HCHECK(TexCaster::Mgr::instance == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(CasterLoad, MissingArchiveOrTextureStops) {
    // The first case has no archive at all, so its texture flag is never read; the second has an
    // archive holding only other.bti. Each must stop at its own assert, told apart by the number
    // in the message, so these strings have to follow when the asserts in texCaster move.
    struct Case {
        bool archive, texture;
        const char* where;
    };
    for (Case c : {Case{false, false, "on line 288"}, Case{true, false, "on line 293"}}) {
        // Starts every case from an empty tree, so that no archive from an earlier case can
        // satisfy the load.
        std::filesystem::remove_all(tree.assets());
        if (c.archive) writeArchive(c.texture);
        auto r = heaptest::inChild([] {
            heaptest::makeRoot(4u << 20);
            TexCaster::Mgr::create();
        });
        EXPECT_FALSE(r.exited_with(0)) << c.where;
        // Joins both output streams, so the check does not depend on which one the assert prints
        // to.
        const std::string all = r.out + r.err;
        EXPECT_NE(all.find("Z2Assert in \"plugProjectTervaneU/texCaster\""), std::string::npos) << all;
        EXPECT_NE(all.find(c.where), std::string::npos) << all;
    }
}

} // namespace
