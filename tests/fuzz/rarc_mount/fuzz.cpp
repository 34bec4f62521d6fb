// Fuzz harness for the archive mount: the input is an archive image in a
// block of exactly its size (outside the game's heaps, so that the sanitizer
// sees any read past it). It is checked on its own, then mounted as a memory
// archive and every lookup is tried: each directory walked with a finder,
// each entry by path, by name, by type and by index, read with expansion
// into a buffer of exactly the size asked, then unmounted. The heap must be
// as full afterwards as before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QSystem/QKernel/QKRArcFormat.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_quiet.h"

namespace {

QKRHeap* heap() { return zbfuzz::root_heap(16u << 20); }

void readBack(QKRArchive* arc, void* resource, uint32_t size) {
    if (!resource) return;
    volatile uint8_t sink = 0;
    auto* bytes = static_cast<const uint8_t*>(resource);
    if (size) sink = uint8_t(sink + bytes[0] + bytes[size - 1]);
    (void)arc->getExpandedResSize(resource);
}

// Walks a directory of the archive by path, at most `depth` levels down and
// `budget` entries in all (directory entries may lead back up the tree).
void walk(QKRArchive* arc, const std::string& dir, int depth, int& budget) {
    if (--budget < 0) return;
    QKRFileFinder* finder = arc->getFirstFile(dir.c_str());
    if (!finder) return;
    (void)arc->countFile(dir.c_str());
    for (bool more = finder->isAvailable(); more && budget > 0; more = finder->findNextFile()) {
        --budget;
        const std::string name = finder->mName;
        const std::string path = dir == "/" ? "/" + name : dir + "/" + name;
        if (finder->isDirectory()) {
            if (depth > 0 && name != "." && name != "..") walk(arc, path, depth - 1, budget);
            (void)arc->becomeCurrent(path.c_str());
            continue;
        }
        void* resource = arc->getResource(path.c_str());
        readBack(arc, resource, resource ? uint32_t(arc->getResSize(resource)) : 0);
        (void)arc->getResource(0, name.c_str());
        (void)arc->getResource(0x524F4F54, name.c_str());
        // Read into a block of exactly the size asked; compressed entries expand.
        const uint32_t want = 1 + uint32_t(finder->mIndex % 4096);
        auto* buffer = static_cast<uint8_t*>(std::malloc(want));
        if (arc->detachResource(resource)) (void)arc->readResource(buffer, want, path.c_str());
        (void)arc->readIdxResource(buffer, want, finder->mId);
        std::free(buffer);
    }
    delete finder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20) || size < 4) return 0;
    QKRHeap* root = heap();
    auto* image = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(image, data, size);
    const uint32_t n = uint32_t(size);
    const uint32_t freeBefore = root->getTotalFreeSize();
    {
        QKRArchive* arc = QKRArchive::mount(image, n, root, 1);
        if (arc && arc->isMounted()) {
            if (!QKRArcFormat::check(image, n, "fuzz converted")) __builtin_trap();
            int budget = 2000;
            walk(arc, "/", 6, budget);
            for (uint32_t i = 0; i < arc->countEntries() && i < 4096; ++i) readBack(arc, arc->getIdxResource(i), 0);
            (void)arc->getResource("relative/path");
            (void)arc->becomeCurrent("/");
        }
        if (arc) arc->unmount();
    }
    if (root->getTotalFreeSize() != freeBefore) __builtin_trap();
    std::free(image);
    return 0;
}
