// What the kernel asks of the game sound layer (src/plugProjectFenmoreU).
#pragma once

#include <cstdint>

namespace ZSSystem {
class Scene;
// The first live sound scene whose object lies in [block, block + size), or
// null. The heap log uses it to report allocations over a scene that is still
// alive.
Scene* findLiveSceneInBlock(void* block, std::uint32_t size);
// A block given back to its heap without its objects' destructors (a heap
// emptied or destroyed): every live scene in it leaves the registry, so that
// its parent drops the link instead of reading that memory.
void forgetLiveScenesInBlock(void* block, std::uint32_t size);
} // namespace ZSSystem
