// The conversion driver and what the six conversions share: decoded
// textures, the joint lists of a file, and the translucent copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/hdmodel/collada.h"
#include "pc_port/hdmodel/installer_source.h"
#include "pc_port/hdmodel/nhm_writer.h"

namespace hdmodels {

struct HdTexture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels; // RGBA, top row first
};

// Larger pictures are refused before they are decoded.
inline constexpr int kMaxTextureSide = 8192;

// Converts every row of the model list whose marker the source holds and
// whose files are missing or older than the source: the number of files
// (re)written. A failing row is logged and the others go on.
std::int32_t hdmodels_convert_source(Source& source, const std::filesystem::path& outputRoot);

// Throws `Error` "Could not decode <name>." for data that is no picture.
HdTexture hdmodels_load_texture(Source& source, const std::string& member);
// The eleven game joints, each with the skins' inverse bind matrix where
// the skins name it exactly, else the identity.
std::vector<NhmJoint> hdmodels_game_joints(const ColladaSkinSet& skins);
std::vector<NhmJoint> hdmodels_identity_joints(const std::vector<std::string>& names);

// A part of the given vertices with a copy of the texture.
NhmPart hdmodels_part(std::vector<NhmVertex> vertices, const HdTexture& texture, std::int32_t flags);
// The texture with every pixel's alpha replaced.
HdTexture hdmodels_translucent_copy(const HdTexture& texture, std::uint8_t alpha);
// Every position becomes scale * p + offset (normals, uv and skin stay).
void hdmodels_fit_positions(std::vector<NhmVertex>& vertices, float scale, const float offset[3]);

} // namespace hdmodels
