// Fuzz harness for whole-file loads from the disc: the input's first bytes
// choose the expansion, offset and length limit, the rest is a file below a
// scratch assets folder. The ripper loads it (reading its header to tell
// plain, Yaz0 and Yay0 data apart) and a file cache mounted on the disc root
// gets and reads it by path and by name. Plain loads must hold the file's
// bytes (zeros past its end), expanded ones at most the header's size, and
// the heap must be as full afterwards as before.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRFileCache.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_disc_root.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_quiet.h"

namespace {

QKRHeap* heap() { return zbfuzz::root_heap(32u << 20); }

uint32_t roundUp32(size_t n) { return uint32_t((n + 31) & ~size_t(31)); }

// The file's bytes from `offset` on, as the disc layer reads them: zeros past
// the end, up to the 32-byte rounded size.
bool sameAsFile(const uint8_t* got, uint32_t n, const std::string& file, uint32_t offset) {
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = size_t(offset) + i;
        if (got[i] != (at < file.size() ? uint8_t(file[at]) : 0)) return false;
    }
    return true;
}

bool compressed(const std::string& file) {
    return file.size() >= 4 && (file.compare(0, 4, "Yaz0") == 0 || file.compare(0, 4, "Yay0") == 0);
}

void ripperLoads(const std::string& file, int expand, uint32_t offset, uint32_t limit) {
    uint32_t size = 0;
    int kind = -1;
    void* p = QKRDvdRipper::loadToMainRAM("/f.bin", nullptr, expand, limit, heap(), 1, offset, &kind, &size);
    const uint32_t whole = roundUp32(file.size());
    if (p && !(expand == 1 && compressed(file))) {
        const uint32_t room = whole - offset;
        zbfuzz::check(offset <= whole && size == (limit && limit < room ? limit : room));
        zbfuzz::check(sameAsFile(static_cast<uint8_t*>(p), size, file, offset));
    }
    if (p && expand == 1 && compressed(file)) {
        const uint32_t expanded = uint32_t(uint8_t(file[4])) << 24 | uint32_t(uint8_t(file[5])) << 16 |
                                  uint32_t(uint8_t(file[6])) << 8 | uint8_t(file[7]);
        zbfuzz::check(size <= expanded && (!limit || size <= limit));
    }
    if (p) QKRHeap::free(p, heap());
}

void cacheLoads(const std::string& file, uint32_t bufferSize) {
    QKRFileCache* cache = QKRFileCache::mount("/", heap(), nullptr);
    zbfuzz::check(cache != nullptr);
    void* byPath = cache->getResource("/f.bin");
    // An empty file may have no block at all.
    zbfuzz::check(byPath != nullptr || file.empty());
    if (!byPath) {
        delete cache;
        return;
    }
    zbfuzz::check(cache->getResSize(byPath) == int32_t(file.size()));
    zbfuzz::check(sameAsFile(static_cast<uint8_t*>(byPath), roundUp32(file.size()), file, 0));
    zbfuzz::check(cache->getResource(0, "f.bin") == byPath && cache->getRefCount(byPath) == 2);
    auto* buffer = static_cast<uint8_t*>(QKRHeap::alloc(bufferSize + 32, 32, heap()));
    zbfuzz::check(buffer != nullptr);
    const uint32_t n = cache->readResource(buffer, bufferSize, 0, "f.bin");
    zbfuzz::check(n == std::min(bufferSize & ~31u, roundUp32(file.size())) && sameAsFile(buffer, n, file, 0));
    QKRHeap::free(buffer, heap());
    zbfuzz::check(cache->removeResource(byPath) && cache->removeResource(byPath) && cache->countBlocks() == 0);
    delete cache;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    QKRHeap* root = heap();
    zbfuzz::PartsReader in(data, size);
    const uint8_t choice = in.byte();
    const uint32_t offset = (choice & 0x80) ? 0 : uint32_t(in.u16()) * 4;
    const uint32_t limit = in.u16();
    const std::string file = in.rest();
    // A load from an offset is asked for without expansion (0) or with the
    // header read but not expanded (2): the loader stops the program at a
    // Yay0 header there, so the game never asks for more.
    const int expand = offset ? (choice & 1) * 2 : choice % 3;
    zbtest::writeFile(zbfuzz::disc_assets_folder() / "f.bin", file);
    {
        zbfuzz::DiscRootScope scope;
        const uint32_t freeBefore = root->getTotalFreeSize();
        ripperLoads(file, expand, offset, limit);
        cacheLoads(file, limit);
        zbfuzz::check(root->getTotalFreeSize() == freeBefore);
    }
    return 0;
}
