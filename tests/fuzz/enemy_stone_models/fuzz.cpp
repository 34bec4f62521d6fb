// Fuzz target of the stone manager's models: the input is the common enemy
// archive's image (in a block of exactly its size), mounted as a memory
// archive in a heap of its own per input; both stone models are loaded from
// it as the manager does. A missing, cut or damaged member must leave that
// model null with a line, never read past the archive's bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Game/Enemies/EnemyStone.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20) || size < 4) return 0;
    QKRHeap* root = zbfuzz::root_heap(96u << 20);
    // What the loads make lives until the enemy heap goes, as in the game.
    QKRHeap* enemyHeap = QKRExpHeap::create(48u << 20, root, false);
    QKRHeap* previous = enemyHeap->becomeCurrentHeap();
    auto* image = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(image, data, size);
    QKRArchive* arc = QKRArchive::mount(image, uint32_t(size), enemyHeap, 1);
    if (arc && arc->isMounted()) {
        Game::EnemyStone::Mgr mgr;
        try {
            mgr.loadModels(arc);
        } catch (const zbfuzz::Panic&) {}
        mgr.reset();
    }
    if (arc) arc->unmount();
    std::free(image);
    previous->becomeCurrentHeap();
    enemyHeap->destroy();
    return 0;
}
