// The sample disc's battle select archives mounted from memory, as a screen
// test wants them: both images in one block, since a memory image is known
// by the low word of its address and two blocks of their own may share it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/QKernel/QKRArchive.h"
#include "tests/support/sample_disc_selects.h"

namespace zbtest {

struct VsSelectArchives {
    QKRArchive* scene = nullptr;
    QKRArchive* textures = nullptr;
};

// The block lives as long as the test's process.
inline VsSelectArchives mount_vs_select_archives(QKRHeap* heap) {
    const std::vector<uint8_t> scene = vs_select_rarc();
    const std::vector<uint8_t> textures = vs_select_texture_rarc();
    const std::size_t texturesAt = (scene.size() + 31) & ~std::size_t(31);
    auto* block = static_cast<std::uint8_t*>(std::malloc(texturesAt + textures.size()));
    std::memcpy(block, scene.data(), scene.size());
    std::memcpy(block + texturesAt, textures.data(), textures.size());
    return {QKRArchive::mount(block, std::uint32_t(scene.size()), heap, 1),
            QKRArchive::mount(block + texturesAt, std::uint32_t(textures.size()), heap, 1)};
}

} // namespace zbtest
