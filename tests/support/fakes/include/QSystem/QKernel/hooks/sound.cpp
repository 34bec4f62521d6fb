/*
 * Answers the live-scene questions from one pretend scene pointer, which is compared by address
 * and not read.
 */
#include "tests/support/fakes/include/QSystem/QKernel/hooks/sound.h"

#include <cstdint>

#include "QSystem/QKernel/hooks/sound.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::QKernel {
namespace {
Sound g_sound;
const ResetRegistration g_reset([] { g_sound = Sound{}; });
} // namespace
Sound& sound() { return g_sound; }
} // namespace zbtest::fake::QKernel

namespace ZSSystem {
Scene* findLiveSceneInBlock(void* block, std::uint32_t size) {
    void* scene = zbtest::fake::QKernel::sound().live_scene;
    auto a = reinterpret_cast<std::uintptr_t>(scene);
    auto s = reinterpret_cast<std::uintptr_t>(block);
    // The range is half-open: in a block at 0x1000 of size 0x100, a scene at 0x10FF is found and
    // one at 0x1100 is not.
    if (block && scene && a >= s && a < s + size) return static_cast<Scene*>(scene);
    return nullptr;
}
void forgetLiveScenesInBlock(void* block, std::uint32_t size) {
    if (findLiveSceneInBlock(block, size)) zbtest::fake::QKernel::sound().live_scene = nullptr;
    // Counts the call whether or not the scene lay in the block.
    ++zbtest::fake::QKernel::sound().forgotten_blocks;
}
} // namespace ZSSystem
