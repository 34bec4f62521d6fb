// Animation lists: ids and key events in file order, the key searches, the
// resources asked for, ".bas" sound data converted once, and lists or sound
// data cut short refused without reading past them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "pc_port/platform/bytes.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/be_writer.h"
#include "tests/support/rarc_writer.h"

namespace {

using SysShape::AnimInfo;
using SysShape::AnimMgr;
using SysShape::KeyEvent;

// A one-joint key animation of `frames` frames.
std::string keyAnimation(int16_t frames) {
    // All nine tracks are alike and each pool holds one value, so the animations made here differ
    // only in their frame count, which the tests use to tell them apart.
    zbtest::AnkBlock b;
    b.frames = frames;
    b.table = std::vector<zbtest::AnmTrack>(9, zbtest::AnmTrack{0, 0, 0});
    b.scales = {1.0f};
    b.rotations = {0};
    b.translations = {0.0f};
    const zbtest::Bytes file = zbtest::anmFile("bck1", {b.bytes()});
    return std::string(file.begin(), file.end());
}

// A ".bas" file: count, a second word, then 32-byte entries whose first five
// words are 1..5 plus 16 times the entry.
std::string soundData(uint16_t entries, uint16_t second, int writtenEntries) {
    // The header is 8 bytes and each entry is 32: five words and 12 zero bytes. The count in the
    // header and the number of entries written are separate arguments, so that a file can promise
    // more than it holds.
    zbtest::BeWriter w;
    w.u16(entries).u16(second).u32(0);
    for (int e = 0; e < writtenEntries; ++e) {
        for (int i = 0; i < 5; ++i) w.u32(uint32_t(16 * e + i + 1));
        w.zeros(12);
    }
    return std::string(w.data().begin(), w.data().end());
}

// The count comes first. Each entry is then a word, a file name and pairs of frame and type up to
// -1, so walk.bck gets (12, 1), (5, 0) and (10, 77), and run.bck gets none.
const char* const kList =
    "2\n"
    "# two animations; the first one's keys out of frame order\n"
    "wait walk.bck 12 1  5 0  10 77 -1\n"
    "stop run.bck -1\n";

std::vector<uint8_t> archive(const std::string& list) {
    zbtest::RarcWriter w("arc");
    w.root().file("list.txt", list);
    auto& anims = w.root().dir("anims", "ANIM");
    anims.file("walk.bck", keyAnimation(30)).file("run.bck", keyAnimation(20));
    // run.bas counts three entries, which need 8 + 3 * 32 = 104 bytes, but holds one and is 40
    // bytes long.
    anims.file("walk.bas", soundData(2, 7, 2)).file("run.bas", soundData(3, 0, 1)); // run's is cut short
    return w.build();
}

QKRArchive* mount(const std::vector<uint8_t>& image, QKRHeap* heap) {
    // The archive works on its own copy, which is not freed here, so the image passed in may be
    // const or a temporary.
    void* copy = std::malloc(image.size());
    std::memcpy(copy, image.data(), image.size());
    return QKRArchive::mount(copy, uint32_t(image.size()), heap, 1);
}

TEST(AnimMgr, ListsLoadInFileOrderWithTheirKeysAndCalculators) {
    const std::vector<uint8_t> image = archive(kList);
    auto r = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        QKRArchive* arc = mount(image, root);
        HCHECK(arc != nullptr);
        // A failed HCHECK does not leave the block, so a null pointer has to be caught by hand
        // before it is used.
        if (!arc) return;
        Q3DModelData model;
        AnimMgr* mgr = AnimMgr::load(arc, "/list.txt", &model, arc, "/anims");
        HCHECK(mgr != nullptr);
        if (!mgr) return;
        HCHECK_EQ(mgr->count(), 2);
        AnimInfo* walk = mgr->firstAnim();
        auto* run = static_cast<AnimInfo*>(walk->next);
        HCHECK_EQ(walk->id, 0);
        HCHECK_EQ(run->id, 1);
        HCHECK(std::strcmp(walk->name, "walk.bck") == 0);
        HCHECK(std::strcmp(walk->firstToken, "wait") == 0);
        HCHECK(walk->manager == mgr);
        HCHECK(walk->animation != nullptr && walk->calc != nullptr);
        HCHECK(walk->animation && walk->animation->getFrameMax() == 30);
        // Keys in file order, not frame order.
        KeyEvent* k = walk->firstKey();
        HCHECK(k && k->frame == 12 && k->type == 1 && k->animIndex == -1);
        k = k ? static_cast<KeyEvent*>(k->next) : nullptr;
        HCHECK(k && k->frame == 5 && k->type == 0);
        KeyEvent* cue = k ? static_cast<KeyEvent*>(k->next) : nullptr;
        HCHECK(cue && cue->frame == 10 && cue->type == 77);
        HCHECK(walk->getAnimKeyByType(77) == cue);
        HCHECK(walk->getAnimKeyByType(3) == nullptr);
        // The key at 10 still counts at 10.7, so the fraction is dropped before frames are
        // compared. The key at 5 is too early, and of 10 and 12 the lower is taken; from 13 on
        // there is none.
        HCHECK(walk->getLowestAnimKey(10.7f) == cue); // 10, 12 and 5: 10 wins
        HCHECK(walk->getLowestAnimKey(13.0f) == nullptr);
        // The search goes back in file order, not by frame: cue gets the key at frame 5 that
        // stands before it, and the first key has nothing before it.
        HCHECK(cue && cue->getPrevLoopStart() == k);
        HCHECK(walk->firstKey()->getPrevLoopStart() == nullptr);
        HCHECK(run->firstKey() == nullptr);
        HCHECK(run->getLowestAnimKey(0.0f) == nullptr);

        // The sound file is found by the animation's name with its ending replaced, so walk.bck
        // leads to walk.bas in the same folder.
        mgr->loadSoundData("/anims", arc);
        HCHECK(walk->soundData != nullptr);
        HCHECK(run->soundData == nullptr); // three entries counted, one there
        HCHECK_EQ(walk->soundDataSize, uint32_t(arc->getResSize(walk->soundData)));
        HCHECK_EQ(run->soundDataSize, 0u);
        const auto* bas = static_cast<const uint8_t*>(walk->soundData);
        uint16_t count;
        uint32_t word;
        std::memcpy(&count, bas, 2);
        HCHECK_EQ(count, 2);
        // Skips the 8-byte header, the 32 bytes of entry 0 and word 0 of entry 1. That word was
        // written as 16 * 1 + 1 + 1 = 18 in big-endian order, so reading 18 through memcpy shows
        // that it was swapped.
        std::memcpy(&word, bas + 8 + 32 + 4, 4);
        HCHECK_EQ(word, 18u); // entry 1, word 1, now host order
        // The word at offset 4 was zero in the file. Conversion puts the marker there, and a later
        // pass can tell by it that the data is done; swapping a second time would undo the first.
        HCHECK_EQ(pcplat::read_le32(bas + 4), SysShape::kSoundDataMarker);
        // A second manager over the same archive changes nothing.
        std::vector<uint8_t> before(bas, bas + 8 + 64);
        // Both managers get the same bytes from the archive, so this load meets data already
        // converted. The copy in before covers the whole file: the header and two entries of 32
        // bytes.
        AnimMgr* again = AnimMgr::load(arc, "/list.txt", &model, arc, "/anims");
        HCHECK(again != nullptr);
        if (again) again->loadSoundData("/anims", arc);
        HCHECK(std::memcmp(before.data(), bas, before.size()) == 0);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.err.find("run.bas is shorter than its entries"), std::string::npos) << r.err;
}

// A cutscene or a scene reads its lists in a solid heap, which takes no
// block back: a path longer than a short string's own room is made without
// a block of the heap to give back.
TEST(AnimMgr, AListReadInASolidHeapUnderALongFolderRefusesNoFree) {
    zbtest::RarcWriter w("arc");
    w.root().file("list.txt", kList);
    // With its slash the folder is 28 characters before a file name is added, more than the 15 or
    // 22 that common standard libraries keep inside a string.
    auto& anims = w.root().dir("animations_of_a_long_folder", "ANIM");
    anims.file("walk.bck", keyAnimation(30)).file("run.bck", keyAnimation(20));
    const std::vector<uint8_t> image = w.build();
    auto r = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        QKRArchive* arc = mount(image, root);
        HCHECK(arc != nullptr);
        if (!arc) return;
        QKRSolidHeap* solid = QKRSolidHeap::create(0x10000, root, false);
        // The solid heap must be current before the load, so that blocks taken from the current
        // heap come out of it.
        solid->becomeCurrentHeap();
        Q3DModelData model;
        AnimMgr* mgr = AnimMgr::load(arc, "/list.txt", &model, arc, "/animations_of_a_long_folder");
        HCHECK(mgr != nullptr && mgr->count() == 2);
        root->becomeCurrentHeap();
    });
    EXPECT_CHILD_OK(r);
    // Looks through both outputs, because a refused free is a printed message and need not make
    // the child fail.
    EXPECT_EQ((r.out + r.err).find("cannot free"), std::string::npos) << r.out << r.err;
}

TEST(AnimMgr, SoundPathsReplaceFromTheFirstDotOfTheWholePath) {
    zbtest::RarcWriter w("arc");
    w.root().file("list.txt", std::string("1 t x.bck -1\n"));
    w.root().dir("a.b", "ANIM").file("x.bck", keyAnimation(5));
    // The path "/a.b/x.bck" has its first dot in the folder name, so everything from there on is
    // replaced and the result is "/a.bas". With no entries the file is just its 8-byte header,
    // which is long enough for a count of zero.
    w.root().file("a.bas", soundData(0, 0, 0));
    const std::vector<uint8_t> image = w.build();
    auto r = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        QKRArchive* arc = mount(image, root);
        AnimMgr* mgr = arc ? AnimMgr::load(arc, "/list.txt", nullptr, arc, "/a.b") : nullptr;
        HCHECK(mgr != nullptr);
        if (!mgr) return;
        mgr->loadSoundData("/a.b", arc);
        HCHECK(mgr->firstAnim()->soundData == arc->getResource("/a.bas"));
    });
    EXPECT_CHILD_OK(r);
}

// Lists cut anywhere before their counted entries or a key list's -1 give no
// manager, with one line, and read nothing past their length.
TEST(AnimMgr, ListsEndingEarlyAreRefused) {
    const std::string whole = kList;
    // The cuts fall before the count, after the count, between two key pairs, just before the
    // first -1, and after one complete entry of the two counted.
    for (const std::string& cut : {std::string(""), std::string("2\n"), whole.substr(0, whole.find(" 10 77")),
                                   whole.substr(0, whole.find("-1")), whole.substr(0, whole.find("stop run.bck"))}) {
        auto r = heaptest::inChild([&] {
            QKRHeap* root = heaptest::makeRoot(2u << 20);
            // The image is a temporary that is gone after this line, which works because mount
            // copies it.
            QKRArchive* arc = mount(archive(cut), root);
            HCHECK(arc != nullptr);
            HCHECK(arc && AnimMgr::load(arc, "/list.txt", nullptr, arc, "/anims") == nullptr);
        });
        EXPECT_CHILD_OK(r) << cut;
        EXPECT_NE(r.err.find("ends early; not loaded"), std::string::npos) << cut << r.err;
    }
}

TEST(AnimMgr, MissingListAndMissingAnimation) {
    auto r = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(2u << 20);
        QKRArchive* arc = mount(archive(kList), root);
        // A missing list gives null and the program goes on, whereas a listed animation that is
        // not in the archive ends it, as the death test below expects.
        HCHECK(arc && AnimMgr::load(arc, "/none.txt", nullptr, arc, "/anims") == nullptr);
    });
    EXPECT_CHILD_OK(r);
    const std::vector<uint8_t> image = archive("1 t gone.bck -1\n");
    // The statement runs in a process of its own, so the root heap made there does not stay behind
    // in the test. The expected text is a pattern, hence the escaped question mark.
    EXPECT_DEATH(
        {
            heaptest::makeRoot(2u << 20);
            QKRArchive* arc = mount(image, QKRHeap::getRootHeap());
            AnimMgr::load(arc, "/list.txt", nullptr, arc, "/anims");
        },
        "nanda~~~~\\?");
    EXPECT_DEATH(
        {
            AnimInfo info;
            info.attach(nullptr, nullptr);
        },
        "animData null!");
}

TEST(AnimMgr, SoundDataConversionChecksItsLength) {
    std::string bas = soundData(2, 9, 2);
    std::vector<uint8_t> bytes(bas.begin(), bas.end());
    // Two entries need 8 + 2 * 32 = 72 bytes and 71 are offered. The length must be checked before
    // the first swap, or a refused buffer would be left half converted.
    EXPECT_FALSE(SysShape::convertSoundData(bytes.data(), int32_t(bytes.size()) - 1));
    EXPECT_EQ(pcplat::read_be16(bytes.data()), 2); // untouched
    // Seven bytes do not even hold the header.
    EXPECT_FALSE(SysShape::convertSoundData(bytes.data(), 7));
    EXPECT_TRUE(SysShape::convertSoundData(bytes.data(), int32_t(bytes.size())));
    const std::vector<uint8_t> once = bytes;
    // The second call finds the marker and reports success without swapping anything, so callers
    // need not keep track of what has been converted.
    EXPECT_TRUE(SysShape::convertSoundData(bytes.data(), int32_t(bytes.size())));
    EXPECT_EQ(bytes, once);
}

} // namespace
