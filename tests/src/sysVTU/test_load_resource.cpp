// The resource manager's archive mount: a missing archive is the owner's to
// answer (null); one the disc holds that cannot be loaded whole or is
// refused as it mounts stops the game naming it to the player (a stop for a
// game file, not a crash), whatever its owner would have made of the answer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

constexpr const char* kPath = "/enemy/data/Mar/model.szs";
constexpr const char* kFile = "enemy/data/Mar/model.szs";

class LoadResourceMount : public zbtest::AssetsTreeTest {};

std::vector<uint8_t> wholeArchive() {
    zbtest::RarcWriter w("model");
    w.root().file("enemy.bmd", std::string(96, 'm'));
    w.root().file("enemy.btk", std::string(40, 'k'));
    return w.build();
}

void mountTheArchive() {
    heaptest::makeRoot(4u << 20);
    LoadResource::Mgr::create();
    LoadResource::Arg arg(kPath);
    LoadResource::Node* node = LoadResource::mgr->mountArchive(arg);
    HCHECK(node && node->archive && node->archive->isMounted());
    HCHECK(node && node->archive && node->archive->getResource("enemy.bmd") != nullptr);
}

TEST_F(LoadResourceMount, AWholeArchiveMountsAndAMissingOneIsNull) {
    tree.write(kFile, zbtest::yaz0_compress(wholeArchive()));
    EXPECT_CHILD_OK(heaptest::inChild(mountTheArchive));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(4u << 20);
        LoadResource::Mgr::create();
        LoadResource::Arg arg("/enemy/data/Mar/none.szs");
        HCHECK(LoadResource::mgr->mountArchive(arg) == nullptr);
    }));
}

// A cutscene asks for its archives on its solid heap: one the disc lacks
// is null there too, refuses no free of the heap, and the heap's end later
// ends no node of it.
TEST_F(LoadResourceMount, AMissingArchiveOnASolidHeapLeavesNothingTheHeapRefuses) {
    zbtest::ChildOptions o;
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"}};
    const zbtest::ChildResult r = heaptest::inChild(
        [] {
            heaptest::makeRoot(4u << 20);
            LoadResource::Mgr::create();
            QKRSolidHeap* solid = QKRSolidHeap::create(0x10000, nullptr, false);
            for (int direction : {1, 2}) {
                LoadResource::Arg arg("/enemy/data/Mar/none.szs");
                arg.heap = solid;
                arg.direction = direction;
                HCHECK(LoadResource::mgr->mountArchive(arg) == nullptr);
            }
            HCHECK(LoadResource::mgr->dvdRoot.child == nullptr);
            solid->destroy();
        },
        o);
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("cannot free"), std::string::npos) << r.out;
}

TEST_F(LoadResourceMount, ADamagedArchiveStopsNamingIt) {
    const std::vector<uint8_t> whole = wholeArchive();
    const std::vector<uint8_t> packed = zbtest::yaz0_compress(whole);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line; // the refusal's line, naming the file
    } const cases[] = {
        {"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)),
         "[QKRArchive] /enemy/data/Mar/model.szs refused: "},
        {"zeroed", std::vector<uint8_t>(whole.size(), 0), "[QKRArchive] /enemy/data/Mar/model.szs refused: "},
        // The compressed data end part-way: the load itself fails.
        {"compressed data cut",
         std::vector<uint8_t>(packed.begin(), packed.begin() + std::ptrdiff_t(packed.size() / 2)), "mount arc failure"},
    };
    for (const Case& c : cases) {
        tree.write(kFile, c.bytes);
        EXPECT_TRUE(stopsForGameFile(mountTheArchive, "mount arc failure")) << c.what;
        EXPECT_TRUE(stopsForGameFile(mountTheArchive, "assets/enemy/data/Mar/model.szs is damaged.")) << c.what;
        zbtest::ChildOptions o;
        o.env = {{"ZIBBET_TEST_HIDDEN", "1"}};
        const zbtest::ChildResult r = heaptest::inChild(mountTheArchive, o);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.what << ": " << r.out;
        EXPECT_EQ(r.out.find("archive image at"), std::string::npos) << c.what << ": " << r.out;
    }
}

} // namespace
