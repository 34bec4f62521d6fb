// A GL table for the cards that draws nothing and records what it was asked:
// every entry point answers as a working driver would (names handed out,
// shaders compiled, programs linked), uploads and draws are counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr_cards/comfort_gl.h"

namespace zbtest::cardgl {

struct Upload {
    uint32_t texture;
    int32_t width, height;
    uint8_t first[4]; // the first texel
};

struct Record {
    uint32_t nextName = 1;
    uint32_t bound = 0;
    std::vector<Upload> uploads;
    std::vector<uint32_t> drawnTextures; // the texture bound at each draw
    std::vector<float> lastVertices;     // the last stream upload
    int mipmaps = 0;
    int anisotropySets = 0;
    float maxAnisotropy = 16.0f;
    bool anisotropic = true;  // the extension is offered
    bool shadersFail = false; // every shader fails to compile
};

Record& record();
// The recording table in place of SDL's lookup (the set-up done afresh).
void install();
void* lookup(const char* name);

} // namespace zbtest::cardgl
