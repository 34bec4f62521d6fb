// The live-scene registry of the sound layer: 64 slots holding every sound
// scene that has been constructed and not yet destroyed. The scenes register
// themselves when the sound scene tree is built; until then the registry stays
// empty and the lookup answers null.
#include "QSystem/QKernel/hooks/sound.h"

namespace ZSSystem {

namespace {
constexpr int kLiveSceneSlots = 64;
Scene* g_live_scenes[kLiveSceneSlots];
} // namespace

Scene* findLiveSceneInBlock(void* block, std::uint32_t size) {
    if (!block) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(block);
    auto end = start + size;
    for (Scene* scene : g_live_scenes) {
        auto a = reinterpret_cast<std::uintptr_t>(scene);
        if (scene && a >= start && a < end) return scene;
    }
    return nullptr;
}

} // namespace ZSSystem
