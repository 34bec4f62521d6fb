// Fuzz target of the pellet list archive reader: the input is an archive
// image (in a block of exactly its size, outside the game's heaps), mounted
// as a memory archive; the five config files are read from it and every
// look-up tried. The harness's assertion sink throws, so that a refused
// archive ("no config file", "Reached EOF") ends the run for that input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Game/Pellets/PelletList.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void lookUps(Game::PelletList::Mgr& mgr) {
    for (int kind = 0; kind < Game::PelletList::kKindCount; ++kind) {
        Game::PelletConfigList* list = mgr.getConfigList(kind);
        for (int i = 0; i < list->count && i < 64; ++i) {
            int found = -1;
            (void)mgr.getConfigAndKind(list->configs[i].name.c_str(), found);
        }
    }
    for (int n = 0; n < mgr.getDictionaryNum() && n < 64; ++n) {
        (void)mgr.getConfigByDictNo(n);
        (void)mgr.getDictionaryIndex(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20) || size < 4) return 0;
    QKRHeap* root = zbfuzz::root_heap(32u << 20);
    auto* image = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(image, data, size);
    QKRArchive* arc = QKRArchive::mount(image, uint32_t(size), root, 1);
    if (arc && arc->isMounted()) {
        Game::PelletList::Mgr mgr{Game::PelletList::Mgr::Empty{}};
        try {
            char path[128];
            Game::PelletList::Mgr::archivePath(0, path);
            mgr.loadFromArchive(*arc, path);
        } catch (const zbfuzz::Panic& stop) {
            // The game stops there too: it must name the archive.
            zbfuzz::require_named(stop);
        }
        try {
            lookUps(mgr);
        } catch (const zbfuzz::Panic&) {}
    }
    if (arc) arc->unmount();
    std::free(image);
    return 0;
}
