// What the kernel's heaps ask of the live-scene registry: the scenes inside
// a block, and their removal when the block goes back without their
// destructors. Kept apart from the tree, so that a program that fakes these
// hooks still links the tree.
#include "QSystem/QKernel/hooks/sound.h"
#include "ZSSystem/Scene.h"

namespace ZSSystem {

Scene* findLiveSceneInBlock(void* block, std::uint32_t size) {
    if (!block) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const auto end = start + size;
    for (int slot = 0; slot < kLiveSceneSlotCount; ++slot) {
        Scene* scene = liveSceneInSlot(slot);
        const auto a = reinterpret_cast<std::uintptr_t>(scene);
        if (scene && a >= start && a < end) return scene;
    }
    return nullptr;
}

// The memory of these scenes is gone without their destructors: only the
// registry forgets them, so that their parents drop the links.
void forgetLiveScenesInBlock(void* block, std::uint32_t size) {
    while (Scene* scene = findLiveSceneInBlock(block, size)) forgetLiveScene(scene);
}

} // namespace ZSSystem
