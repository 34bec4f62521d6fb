// Fuzz target of the save header's pictures: the input is the disc's
// "memoryCard/memoryCardHeader.szs", written below a scratch assets folder,
// mounted as the memory-card manager mounts it on a heap of its own, and a
// save's header block is made from the banner and the icon it holds. A stop of
// the game ends the input (it must name the archive to the player); the heap
// goes with it, and the manager forgets the pictures with their heap.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_disc_root.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace mc = Game::MemoryCard;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 18)) return 0;
    zbtest::writeFile(zbfuzz::disc_assets_folder() / "memoryCard/memoryCardHeader.szs",
                      std::string(reinterpret_cast<const char*>(data), size));
    zbfuzz::DiscRootScope scope;
    QKRHeap* root = zbfuzz::root_heap(16u << 20);
    QKRHeap* pictures = QKRExpHeap::create(4u << 20, root, false);
    mc::Mgr mgr;
    try {
        mgr.loadHeaderResources(pictures);
        std::vector<uint8_t> block(mc::kBlockSize);
        mgr.makeHeader(block.data());
    } catch (const zbfuzz::Panic& stop) {
        zbfuzz::require_named(stop);
    }
    pictures->destroy();
    zbfuzz::check(mgr.banner.load() == nullptr && mgr.icon.load() == nullptr);
    return 0;
}
