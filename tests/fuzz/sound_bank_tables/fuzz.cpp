// Fuzz target of the sound data image's bank tables: the input is the image,
// whose bank table is read from its start and whose wave bank table follows
// it, as the audio library's reader hands them over. A table must never be
// read past the image's end, and one of more than 255 entries is refused.
// The copies are freed after each input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "ZSSystem/BankMgr.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// A heap of the fuzzer's own, current, for the tables' copies.
void makeHeap() {
    static const bool made = [] {
        constexpr uint32_t kArena = 8u << 20;
        void* block = std::aligned_alloc(32, kArena);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + kArena);
        QKRExpHeap* root = QKRExpHeap::createRoot(false);
        QKRExpHeap::create(4u << 20, root, false);
        return true;
    }();
    (void)made;
}

void freeCopy(ZSSystem::BankMgr::Entry*& table) {
    if (table) QKRHeap::free(table, nullptr);
    table = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    // The library hands over a table only from an image it holds.
    if (size == 0 || size > (1u << 20)) return 0;
    makeHeap();
    // A private copy of exactly the input's bytes: the readers may only see them.
    std::vector<uint8_t> image(data, data + size);
    ZSSystem::BankMgr* mgr = ZSSystem::BankMgr::newInstance();
    const uint32_t next = ZSSystem::BankMgr::readBankTable(image.data(), uint32_t(image.size()), 0);
    if (next <= image.size()) ZSSystem::BankMgr::readWaveBankTable(image.data(), uint32_t(image.size()), next);
    if (mgr->bankCount > ZSSystem::BankMgr::kMaxEntries || mgr->waveBankCount > ZSSystem::BankMgr::kMaxEntries)
        std::abort();
    freeCopy(mgr->bankTable);
    freeCopy(mgr->waveBankTable);
    ZSSystem::BankMgr::deleteInstance();
    return 0;
}
