// Fuzz target of whole-file loads from the disc into auxiliary RAM: the input's
// first bytes choose the expansion, the source offset and the length limit,
// the rest is a file below a scratch assets folder. The loader reads its
// header (Yaz0 files are expanded on the way, their size taken from that
// header; Yay0 files are stored as they are) and posts the writes. A load
// that fails leaves nothing behind; one that works writes no more than its
// block holds; neither leaves a load pending or a block of the ARAM heap.
#include <cstdint>
#include <string>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRDvdToAram.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_disc_root.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr uint32_t kAramHeap = 0x100000;

QKRAram* aram() {
    static QKRAram* const made = [] {
        zbfuzz::root_heap(8u << 20)->becomeCurrentHeap();
        return QKRAram::create(kAramHeap, 0xFFFFFFFF, 8, 7, 6);
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 18)) return 0;
    zbfuzz::PartsReader in(data, size);
    const int expand = in.byte() % 2;
    const uint32_t offset = in.u16();
    const uint32_t limit = in.u16();
    zbtest::writeFile(zbfuzz::disc_assets_folder() / "f.bin", in.rest());
    zbfuzz::DiscRootScope scope;
    if (!aram()) __builtin_trap();
    QKRAramHeap* heap = QKRAram::getAramHeap();
    const uint32_t freeBefore = heap->getMaxFreeSize();
    uint32_t written = 0;
    QKRAramBlock* block = QKRDvdToAram::loadByPath("/f.bin", 0, expand, offset, limit, &written);
    if (block) zbfuzz::check(written <= block->getSize());
    delete block;
    zbfuzz::check(heap->getMaxFreeSize() == freeBefore);
    zbfuzz::check(QKRDvdToAram::getPendingList().getNumLinks() == 0);
    return 0;
}
