// Volumes, memory archives and their lookups, finders and the file cache.
// Heaps exist only in forked children (heap_child.h); fixtures are built in
// the parent.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRFileCache.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

using Bytes = std::vector<uint8_t>;

// A hundred equal bytes for the deepest file, so that finding it also shows a longer entry
// arriving whole.
const std::string kDeep(100, 'd');

// root "memory": top.txt, Dir/ (file.bin, packed.szs compressed, sub/ deep.dat)
Bytes sampleArchive(const char* rootName = "memory", const char* topText = "top file", bool dots = true) {
    // The order of the calls below matters: the index lookups and the finder test depend on it.
    zbtest::RarcWriter w(rootName);
    w.dot_entries = dots;
    // Added first, hence index 0: getIdxResource(0) later reads this text back.
    w.root().file("top.txt", topText);
    // The four-character type is the key for lookups by type and name: 'D', 'I', 'R' and space are
    // 0x44, 0x49, 0x52 and 0x20.
    auto& dir = w.root().dir("dir", "DIR ");
    dir.file("file.bin", "0123456789");
    // Seven literals, then 21 bytes copied from 7 back: "packed!" four times over, 28 bytes
    // expanded.
    dir.file("packed.szs", zbtest::Yaz0Writer().literals("packed!").ref(7, 21).finish(), 0x05);
    dir.dir("sub", "SUB ").file("deep.dat", kDeep);
    // Holds just its dot entries, or nothing when dots is false; the finder and count checks need
    // both cases.
    w.root().dir("void", "VOID");
    return w.build();
}

// A copy of the image in the current heap, 32-byte aligned.
uint8_t* inHeap(const Bytes& b) {
    // A mount converts the image in place, so the tests hand over this copy and the parent's bytes
    // stay as built. The block is not freed; it goes with the child process.
    auto* p = static_cast<uint8_t*>(QKRHeap::alloc(uint32_t(b.size()), 32, nullptr));
    std::memcpy(p, b.data(), b.size());
    return p;
}

// A null pointer counts as a mismatch, so a lookup's result can be passed straight in. Only
// s.size() bytes are compared and whatever follows is ignored: "Yaz0" matches the start of a whole
// compressed entry.
bool same(const void* p, const std::string& s) { return p && std::memcmp(p, s.data(), s.size()) == 0; }

// An archive kind with nothing to fetch, for the constructors alone.
struct BareArchive : QKRArchive {
    BareArchive() = default;
    BareArchive(int32_t entry, uint8_t mode) : QKRArchive(entry, mode) {}
    void* fetchResource(SDIFileEntry*, uint32_t*) override { return nullptr; }
    void* fetchResource(void*, uint32_t, SDIFileEntry*, uint32_t*) override { return nullptr; }
};

// The two constructors side by side: the one without arguments makes an
// archive not mounted yet (count 0, mode 0) and leaves the current volume
// alone; the kernel's own counts one mount, keeps its mode and becomes the
// current volume when there is none.
TEST(QKRArchive, ConstructorsWithAndWithoutAnEntry) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot();
        // The constructor with an entry takes over the current volume only when there is none, so
        // the pointer is cleared first.
        QKRFileLoader::currentVolume = nullptr;
        auto* bare = new BareArchive();
        HCHECK(!bare->isMounted());
        HCHECK_EQ(bare->getMountCount(), 0);
        HCHECK_EQ(bare->getMountMode(), 0);
        HCHECK(bare->getHeap() == nullptr);
        HCHECK(QKRFileLoader::currentVolume == nullptr);
        auto* kernel = new BareArchive(7, 1);
        // Count and mounted state are separate: this constructor takes the first reference but
        // leaves the archive unmounted, since it has loaded nothing.
        HCHECK(!kernel->isMounted());
        HCHECK_EQ(kernel->getMountCount(), 1);
        HCHECK_EQ(kernel->getMountMode(), 1);
        HCHECK_EQ(kernel->getEntryNum(), 7);
        HCHECK(kernel->getHeap() == root);
        HCHECK(QKRFileLoader::currentVolume == kernel);
        // The current volume is deleted while it is still current. Its destructor has to clear
        // currentVolume, or the global would point at freed memory.
        delete kernel;
        delete bare;
        HCHECK(QKRFileLoader::currentVolume == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRArchive, MemoryImageLookups) {
    const Bytes image = sampleArchive();
    auto r = inChild([&] {
        makeRoot(4u << 20);
        uint8_t* copy = inHeap(image);
        // The image is checked against the given size, then converted inside this buffer, so the
        // buffer has to stay alive as long as the archive is mounted.
        QKRArchive* arc = QKRArchive::mount(copy, uint32_t(image.size()), nullptr, 1);
        HCHECK(arc && arc->isMounted());
        // Without this return a failed mount would run the calls below on a null pointer.
        if (!arc) return;
        HCHECK(std::strcmp(arc->getVolumeName(), "memory") == 0);
        HCHECK(QKRFileLoader::currentVolume == arc);

        // Volume selection by the path's first component, any case.
        const char* path = "/Memory/Dir/File";
        // findVolume also moves the caller's path past the volume name, leaving the part to look
        // up inside that volume.
        HCHECK(QKRFileLoader::findVolume(&path) == arc);
        HCHECK(std::strcmp(path, "/Dir/File") == 0);
        path = "/memory";
        HCHECK(QKRFileLoader::findVolume(&path) == arc);
        // The input has no slash after the name to point at, yet the rest comes back as "/", the
        // volume's root, and not as an empty string.
        HCHECK(std::strcmp(path, "/") == 0);
        path = "/nothing/x";
        HCHECK(QKRFileLoader::findVolume(&path) == nullptr);

        // The global form picks the volume by the first component and passes on the rest. The next
        // checks compare pointers: repeated lookups of one file give one address, whatever the
        // case of the path.
        void* file = QKRFileLoader::getGlobalResource("/memory/dir/file.bin");
        HCHECK(same(file, "0123456789"));
        HCHECK(arc->getResource("/dir/file.bin") == file);
        HCHECK(arc->getResource("/DIR/FILE.BIN") == file);
        HCHECK_EQ(arc->getResSize(file), 10);
        HCHECK(same(arc->getResource("/dir/sub/deep.dat"), kDeep));

        // After becomeCurrent, relative paths start in that directory.
        HCHECK(arc->becomeCurrent("/dir"));
        HCHECK(arc->getResource("file.bin") == file);
        // With no leading slash there is no volume name to go by, so the current volume answers,
        // starting from its current directory.
        HCHECK(QKRFileLoader::getGlobalResource("file.bin") == file);
        HCHECK(same(arc->getResource("sub/deep.dat"), kDeep));
        // The path names a file, so the call returns false. The next line then puts the root back
        // as the current directory.
        HCHECK(!arc->becomeCurrent("/dir/file.bin"));
        HCHECK(arc->becomeCurrent("/"));

        // A directory is no resource; a file is no directory.
        HCHECK(arc->getResource("/dir") == nullptr);
        HCHECK(arc->getResource("/dir/sub/") == nullptr);
        HCHECK(arc->getResource("/dir/file.bin/x") == nullptr);
        HCHECK(arc->getResource("/missing.txt") == nullptr);
        HCHECK_EQ(arc->countFile("/dir"), 5u); // file.bin, packed.szs, sub, ".", ".."
        // Zero stands for "not a directory" here; a real directory in this image has at least its
        // two dot entries.
        HCHECK_EQ(arc->countFile("/dir/file.bin"), 0u);
        HCHECK(arc->getResource("/dir/../top.txt") == arc->getResource("/top.txt"));
        HCHECK(arc->getResource("/../top.txt") == nullptr); // the root's parent leads nowhere

        // By type and name, by name anywhere, by index.
        HCHECK(arc->getResource(0x44495220, "file.bin") == file); // 'DIR '
        // A search by type stays inside the directory of that type: 0x53554220 is 'SUB ', which
        // holds deep.dat but not file.bin.
        HCHECK(arc->getResource(0x53554220, "file.bin") == nullptr);
        // Type 0 and kAnyType both drop the type and match the name in whatever directory it sits,
        // here two levels down.
        HCHECK(same(arc->getResource(0, "deep.dat"), kDeep));
        HCHECK(same(arc->getResource(QKRFileLoader::kAnyType, "deep.dat"), kDeep));
        HCHECK(QKRArchive::getGlobalResource(0x44495220, "file.bin", nullptr) == file);
        HCHECK(QKRFileLoader::getGlobalResource("top.txt", nullptr) == arc->getResource("/top.txt"));
        HCHECK(same(arc->getIdxResource(0), "top file"));
        // An index beyond the entries gives null.
        HCHECK(arc->getIdxResource(1000) == nullptr);
        char small[4];
        // top.txt has 8 bytes and the buffer 4, so the copy stops at 4, and the return value is
        // the number of bytes copied.
        HCHECK_EQ(arc->readIdxResource(small, sizeof small, 0), 4u);

        // readResource copies at most the buffer; a compressed entry expands.
        char buf[64] = {};
        HCHECK_EQ(arc->readResource(buf, 4, "/dir/file.bin"), 4u);
        HCHECK(same(buf, "0123"));
        // 7 literal bytes plus 21 copied ones make 28. This has to run before the getResource
        // below: once the entry has been fetched, the same call copies the stored bytes instead of
        // expanding them.
        HCHECK_EQ(arc->readResource(buf, sizeof buf, "/dir/packed.szs"), 28u);
        HCHECK(same(buf, "packed!packed!packed!packed!"));
        void* packed = arc->getResource("/dir/packed.szs");
        HCHECK(same(packed, "Yaz0")); // getResource hands out the stored bytes
        HCHECK_EQ(arc->getExpandedResSize(packed), 28);
        // Fetched before: copied as stored.
        HCHECK_EQ(arc->readResource(buf, sizeof buf, "/dir/packed.szs"), uint32_t(arc->getResSize(packed)));
        // Detaching makes the archive forget the pointer, so asking for its size afterwards gives
        // -1, the answer for a resource it does not know.
        HCHECK(arc->detachResource(packed));
        HCHECK_EQ(arc->getResSize(packed), -1);

        // Finder over a directory.
        QKRFileFinder* f = arc->getFirstFile("/dir");
        std::string names;
        // A finder already stands on its first entry, so the name is read before the step forward,
        // and isAvailable covers a directory without entries. The caller owns the finder and
        // deletes it.
        for (bool more = f && f->isAvailable(); more; more = f->findNextFile()) {
            names += f->mName;
            names += f->isDirectory() ? "/ " : " ";
        }
        HCHECK(names == "file.bin packed.szs sub/ ./ ../ ");
        delete f;
        // A missing directory gives no finder at all, while an empty one gives a finder that is
        // unavailable; callers have to allow for both.
        HCHECK(arc->getFirstFile("/nothing") == nullptr);
        HCHECK_EQ(arc->countFile("/void"), 2u); // "." and ".."

        // The same image again: the same archive, not converted twice.
        std::vector<uint8_t> before(copy, copy + image.size());
        QKRArchive* again = QKRArchive::mount(copy, uint32_t(image.size()), nullptr, 1);
        HCHECK(again == arc);
        HCHECK_EQ(arc->getMountCount(), 2);
        HCHECK(std::memcmp(before.data(), copy, image.size()) == 0);
        // Two mounts need two unmounts. The first takes the count from 2 to 1 and the volume stays
        // listed; the second removes it, and arc must not be used after that.
        arc->unmount();
        // The earlier findVolume calls moved path, so it is set afresh inside the argument.
        HCHECK(QKRFileLoader::findVolume(&(path = "/memory/x")) == arc);
        arc->unmount();
        HCHECK(QKRFileLoader::volumeList.getNumLinks() == 0);
        HCHECK(QKRFileLoader::currentVolume == nullptr);

        // Unmounted and mounted again from the converted image: checked in host order.
        QKRArchive* third = QKRArchive::mount(copy, uint32_t(image.size()), nullptr, 1);
        HCHECK(third && third->isMounted());
        HCHECK(same(third->getResource("/dir/file.bin"), "0123456789"));
        third->unmount();
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRArchive, NewestMountOfANameWinsAndUnsizedImages) {
    const Bytes first = sampleArchive("memory", "first");
    // Built without dot entries, so that /void is truly empty in this image.
    const Bytes second = sampleArchive("memory", "second", false);
    auto r = inChild([&] {
        makeRoot(4u << 20);
        QKRArchive* a = QKRArchive::mount(inHeap(first), nullptr, 1); // bounded by its header
        QKRArchive* b = QKRArchive::mount(inHeap(second), uint32_t(second.size()), nullptr, 2);
        HCHECK(a && b && a != b && a->isMounted() && b->isMounted());
        // Both volumes are called "memory" and the later one is met first. Once it is unmounted
        // below, the same path reaches the earlier one again.
        HCHECK(same(QKRFileLoader::getGlobalResource("/memory/top.txt"), "second"));
        // A finder over an empty directory is unavailable at once.
        QKRFileFinder* f = b->getFirstFile("/void");
        HCHECK(f && !f->isAvailable() && !f->findNextFile());
        delete f;
        b->unmount();
        HCHECK(same(QKRFileLoader::getGlobalResource("/memory/top.txt"), "first"));
        a->unmount();
    });
    EXPECT_CHILD_OK(r);
}

// Two images 4 GiB apart share their addresses' low 32 bits, the entry
// number an image's archive carries: each is still an archive of its own, and
// only the same image mounted again on the same heap is the same archive.
TEST(QKRArchive, AnImageIsReusedByItsOwnAddressOnly) {
    const Bytes first = sampleArchive("first", "first");
    const Bytes second = sampleArchive("second", "second");
    auto r = inChild([&] {
        QKRExpHeap* root = makeRoot(4u << 20);
        constexpr size_t kApart = size_t(1) << 32;
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Reserves the addresses without access or memory behind them; the mprotect calls then
        // open just the page at either end. An image has to fit in one page, or its copy would run
        // into protected memory.
        void* span = mmap(nullptr, kApart + page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        HCHECK(span != MAP_FAILED);
        if (span == MAP_FAILED) return;
        auto* low = static_cast<uint8_t*>(span);
        // Adding 2^32 leaves the low 32 bits alone: 0x7F0012345000 and 0x7F0112345000 both end in
        // 0x12345000.
        uint8_t* high = low + kApart;
        HCHECK(mprotect(low, page, PROT_READ | PROT_WRITE) == 0 && mprotect(high, page, PROT_READ | PROT_WRITE) == 0);
        std::memcpy(low, first.data(), first.size());
        std::memcpy(high, second.data(), second.size());

        QKRArchive* a = QKRArchive::mount(low, uint32_t(first.size()), nullptr, 1);
        QKRArchive* b = QKRArchive::mount(high, uint32_t(second.size()), nullptr, 1);
        // The entry numbers are required to be equal, which proves that the setup really produces
        // the clash.
        HCHECK(a && b && a != b && a->getEntryNum() == b->getEntryNum());
        HCHECK(same(b->getResource("/top.txt"), "second"));
        HCHECK(QKRArchive::mount(low, uint32_t(first.size()), nullptr, 1) == a);
        HCHECK_EQ(a->getMountCount(), 2);
        // The repeated mount raised a's count from 1 to 2 and left b at 1, although both carry the
        // same number.
        HCHECK_EQ(b->getMountCount(), 1);
        QKRExpHeap* other = QKRExpHeap::create(0x10000, root, false);
        // Reuse depends on the address and the heap together, so the same image on another heap
        // becomes a separate archive.
        QKRArchive* elsewhere = QKRArchive::mount(low, uint32_t(first.size()), other, 1);
        HCHECK(elsewhere && elsewhere != a && elsewhere->getHeap() == other);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRArchive, CorruptImageIsRefusedWithALogLine) {
    Bytes bad = sampleArchive();
    // The count is a big-endian word right after the 32-byte header, so its fourth byte is the
    // lowest. The sample has four directories: root, dir, sub and void.
    bad[0x20 + 3] = 0x40; // 64 directory nodes
    auto r = inChild([&] {
        makeRoot(4u << 20);
        uint8_t* copy = inHeap(bad);
        std::vector<uint8_t> before(copy, copy + bad.size());
        QKRArchive* arc = QKRArchive::mount(copy, uint32_t(bad.size()), nullptr, 1);
        // Mounting an image hands back an archive even when the image is refused, so callers have
        // to ask isMounted and not just test the pointer. Mounts from the disc return null
        // instead.
        HCHECK(arc && !arc->isMounted());
        HCHECK(arc->getResource("/dir/file.bin") == nullptr);
        HCHECK(arc->getResource(0, "file.bin") == nullptr);
        HCHECK_EQ(arc->countFile("/"), 0u);
        HCHECK(QKRFileLoader::volumeList.getNumLinks() == 0);
        HCHECK(std::memcmp(before.data(), copy, bad.size()) == 0); // nothing converted
        // The refused archive still exists as an object, so it is unmounted as usual although the
        // volume list does not hold it.
        arc->unmount();
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[QKRArchive] archive image at"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nodes at"), std::string::npos) << r.out;
}

// Supplies tree, where the tests write the files that the child then opens by disc path.
class QKRArchiveAssets : public zbtest::AssetsTreeTest {};

TEST_F(QKRArchiveAssets, MountFromTheDisc) {
    const Bytes image = sampleArchive();
    tree.write("arc/plain.arc", image);
    tree.write("arc/packed.szs", zbtest::yaz0_compress(image));
    // The header survives the cut and still states the full size, which no longer matches these
    // 200 bytes.
    Bytes cut(image.begin(), image.begin() + 200);
    tree.write("arc/cut.arc", cut);
    // A complete stream around the cut archive: the expansion succeeds, so the archive's own
    // header check has to refuse it.
    tree.write("arc/cut.szs", zbtest::yaz0_compress(cut));
    // The opposite case: the archive is whole but half of its stream is gone, so the expansion
    // itself fails.
    Bytes broken = zbtest::yaz0_compress(image);
    broken.resize(broken.size() / 2);
    tree.write("arc/broken.szs", broken);
    auto r = inChild([&] {
        QKRExpHeap* root = makeRoot(8u << 20);
        QKRArchive* arc = QKRArchive::mount("/arc/plain.arc", 1, nullptr, 1);
        HCHECK(arc && arc->isMounted());
        if (!arc) return;
        HCHECK(same(arc->getResource("/dir/file.bin"), "0123456789"));
        HCHECK_EQ(arc->getCompression(), 0);
        HCHECK(QKRArchive::mount("/ARC/PLAIN.ARC", 1, nullptr, 1) == arc); // same file, same heap
        HCHECK_EQ(arc->getMountCount(), 2);
        QKRExpHeap* other = QKRExpHeap::create(0x100000, root, false);
        // Another heap means a second load of the same file with a count of its own; its single
        // unmount leaves arc at two.
        QKRArchive* copy = QKRArchive::mount("/arc/plain.arc", 1, other, 2);
        HCHECK(copy && copy != arc && copy->getHeap() == other);
        copy->unmount();

        QKRArchive* szs = QKRArchive::mount("/arc/packed.szs", 3, nullptr, 1);
        // The file is expanded while loading and the archive keeps the kind of compression: 2 for
        // Yaz0, 0 for the plain file above.
        HCHECK(szs && szs->isMounted() && szs->getCompression() == 2);
        if (szs) HCHECK(same(szs->getResource("/dir/sub/deep.dat"), kDeep));
        if (szs) szs->unmount();

        // Measured once copy and szs are gone, so that a difference can come only from the four
        // refused mounts.
        const uint32_t freeBefore = root->getTotalFreeSize();
        HCHECK(QKRArchive::mount("/arc/missing.arc", 1, nullptr, 1) == nullptr);
        HCHECK(QKRArchive::mount("/arc/cut.arc", 1, nullptr, 1) == nullptr);
        HCHECK(QKRArchive::mount("/arc/cut.szs", 1, nullptr, 1) == nullptr);
        HCHECK(QKRArchive::mount("/arc/broken.szs", 1, nullptr, 1) == nullptr);
        HCHECK_EQ(root->getTotalFreeSize(), freeBefore); // refused mounts leave nothing behind
        arc->unmount();
        arc->unmount();
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[QKRArchive] /arc/cut.arc refused: the header's file size"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[QKRDecomp] streamed Yaz0 expansion failed"), std::string::npos) << r.out;
}

TEST_F(QKRArchiveAssets, FileCache) {
    tree.write("audio/Bank.bin", std::string(10, 'b'));
    tree.write("audio/deep/a/b/Wave.dat", std::string(100, 'w'));
    tree.write("top.txt", "hello");
    tree.write("audio/big.bin", std::string(0x10000, 'g'));
    std::string longDir;
    // Ten names of 8 characters and twenty of 9, slashes included, add up to a path of 260
    // characters.
    for (int i = 0; i < 30; ++i) longDir += "folder" + std::to_string(i) + "/";
    tree.write("audio/" + longDir + "far.bin", "far");
    auto r = inChild([&] {
        makeRoot(4u << 20);
        // The path has to start with a slash and must not end in one; either mistake gives null.
        HCHECK(QKRFileCache::mount("audio", nullptr, nullptr) == nullptr);
        HCHECK(QKRFileCache::mount("/audio/", nullptr, nullptr) == nullptr);
        QKRFileCache* cache = QKRFileCache::mount("/audio", nullptr, nullptr);
        HCHECK(cache != nullptr);
        if (!cache) return;
        HCHECK(std::strcmp(cache->getVolumeName(), "audio") == 0);
        // The directory is already mounted on this heap, so the existing cache comes back with a
        // higher count and the name "other" is not used for a second one.
        HCHECK(QKRFileCache::mount("/audio", nullptr, "other") == cache);
        HCHECK_EQ(cache->getMountCount(), 2);

        void* bank = cache->getResource("/bank.bin");
        HCHECK(same(bank, std::string(10, 'b')));
        HCHECK(cache->getResource("/Bank.bin") == bank);
        // Each successful getResource adds a reference to the one cached block, also when it comes
        // through the global form, which makes three below.
        HCHECK_EQ(cache->getRefCount(bank), 2u);
        HCHECK_EQ(cache->getResSize(bank), 10);
        HCHECK(QKRFileLoader::getGlobalResource("/audio/bank.bin") == bank);
        HCHECK_EQ(cache->getRefCount(bank), 3u);
        // Three lookups need three removals. Two leave the block in place, the third frees it, and
        // a fourth finds nothing and returns false; from then on bank is just a stale address.
        HCHECK(cache->removeResource(bank));
        HCHECK(cache->removeResource(bank));
        HCHECK_EQ(cache->countBlocks(), 1u);
        HCHECK(cache->removeResource(bank));
        HCHECK_EQ(cache->countBlocks(), 0u);
        HCHECK(!cache->removeResource(bank));

        char buf[128];
        // Reads go in units of 32 bytes: the 100-byte buffer is rounded down to 96, while the
        // 10-byte file in the next check is rounded up to 32.
        HCHECK_EQ(cache->readResource(buf, 100, "/deep/a/b/wave.dat"), 96u);
        HCHECK_EQ(cache->readResource(buf, 64, "/bank.bin"), 32u);
        HCHECK(buf[10] == 0 && buf[31] == 0); // zeros past the end of the file
        HCHECK_EQ(cache->readResource(buf, 64, "/none.bin"), 0u);

        // By name: a depth-first search below the root.
        void* wave = cache->getResource(0, "Wave.dat");
        HCHECK(same(wave, std::string(100, 'w')));
        HCHECK(cache->getResource(0, "far.bin") == nullptr); // deeper than the search buffer
        HCHECK(cache->getResource(0, "none") == nullptr);
        HCHECK(cache->detachResource(wave));
        HCHECK(cache->getResSize(wave) == -1);

        HCHECK(cache->becomeCurrent("/deep"));
        // The current directory is kept as a full disc path with a closing slash, so a relative
        // name can be appended directly.
        HCHECK(std::strcmp(cache->getCurrentDir(), "/audio/deep/") == 0);
        HCHECK(same(cache->getResource("a/b/wave.dat"), std::string(100, 'w')));
        // Just b is counted: disc directories show no dot entries here, unlike those in the
        // archive image.
        HCHECK_EQ(cache->countFile("/deep/a"), 1u);
        QKRFileFinder* f = cache->getFirstFile("/");
        HCHECK(f && f->isAvailable());
        if (f) HCHECK(std::strcmp(f->mName, "Bank.bin") == 0 && !f->isDirectory());
        delete f;

        // A file that does not fit the cache's heap: nothing is read, null.
        QKRExpHeap* small = QKRExpHeap::create(0x2000, nullptr, false);
        QKRFileCache* tight = QKRFileCache::mount("/audio/deep", small, "tight");
        HCHECK(tight && tight->getHeap() == small);
        if (tight) {
            // ".." may climb above the cache's own directory, here to /audio/big.bin, whereas an
            // archive's root leads nowhere.
            HCHECK(tight->getResource("/../big.bin") == nullptr);
            HCHECK(same(tight->getResource("/../bank.bin"), std::string(10, 'b')));
            tight->unmount();
        }

        QKRFileCache* disc = QKRFileCache::mount("/", nullptr, nullptr);
        // The disc's root has no last component to name the volume after, so it is called "dvd".
        HCHECK(disc && std::strcmp(disc->getVolumeName(), "dvd") == 0);
        if (disc) HCHECK(same(QKRFileLoader::getGlobalResource("/dvd/top.txt"), "hello"));
        if (disc) disc->unmount();
        cache->unmount();
        cache->unmount();
        HCHECK(QKRFileLoader::volumeList.getNumLinks() == 0);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[QKRFileCache] no room for /audio/deep/../big.bin (65536 bytes)"), std::string::npos)
        << r.out;
}

TEST(QKRArchive, UnusedFormsStopTheProgram) {
    // Forked directly because an abort is the expected outcome. The return is reached only if the
    // call comes back, and then aborted() is false and the test fails.
    auto r = zbtest::run_forked([] {
        QKRArchive::check_mount_already(1);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("[PC Port] unimplemented (unused in original) function reached: static QKRArchive* "
                         "QKRArchive::check_mount_already(s32)"),
              std::string::npos)
        << r.err;
}

} // namespace
