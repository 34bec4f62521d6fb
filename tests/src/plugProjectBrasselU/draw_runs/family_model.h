// A family's shared model as its draw runs synthesize it, for the families
// whose kinds lay their own texture over one model (the Kabuto, the gold
// beetles): the unit box of the model writer with one material sampling
// texture 0 (RGB565, 4 x 4), its archive mounted on the current heap, and a
// kind's texture file of one colour.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Game/Enemies/FamilyTexOverlay.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"

namespace familydraw {

// The unit box as the family's model: its material `material` shows texture
// 0 (RGB565, 4 x 4, named `texture`) through a coordinate made from the
// position; the image is one colour, so where it samples does not matter.
inline zbtest::ModelFileContents familyModel(const char* material, const char* texture) {
    return zbtest::texturedBoxModel(material, texture);
}

// The family's model archive, "enemy.bmd" in it, mounted on the current heap.
inline QKRArchive* familyArchive(const zbtest::ModelFileContents& model) {
    zbtest::RarcWriter w("arc");
    w.root().file("enemy.bmd", zbtest::buildModelFile(model).bytes);
    const std::vector<uint8_t> image = w.build();
    // On the current heap, as the game mounts its archives: the kinds'
    // images must lie within the model's 32-bit offsets of it.
    auto* copy = new uint8_t[image.size()];
    std::memcpy(copy, image.data(), image.size());
    return QKRArchive::mount(copy, uint32_t(image.size()), QKRHeap::getCurrentHeap(), 1);
}

// A kind's texture file as the game loads it: its header, big-endian, then
// its image right behind it (offset 32), 4 x 4 of one RGB565 colour in the
// console's 4 x 4 tile.
inline uint8_t* kindTexture(uint16_t colour) {
    auto* bytes = new uint8_t[32 + 32]();
    bytes[0] = 4; // RGB565
    bytes[3] = 4; // width
    bytes[5] = 4; // height
    bytes[31] = 32;
    for (int i = 0; i < 16; ++i) {
        bytes[32 + 2 * i] = uint8_t(colour >> 8);
        bytes[33 + 2 * i] = uint8_t(colour);
    }
    return bytes;
}

// As a kind's manager takes its loaded file.
template <class KindMgr>
void giveKindTexture(KindMgr& mgr, uint8_t* file, const char* path) {
    mgr.texture = file;
    Game::FamilyTexOverlay::prepareLoadedHeader(file, path);
}

} // namespace familydraw
