// NHM1, the installer's mesh files: a skinned, textured triangle list in
// little-endian records. Header (16 bytes): "NHM1", version (1, or 2 when a
// part has flags), joint count, part count. Each joint: a name-length byte,
// the name, 16 floats. Each part: vertex count, texture width, height, pixel
// byte count (and flags in version 2), then 52-byte vertices (position,
// normal, uv floats; four joint-index bytes; four weight floats), then the
// RGBA pixels. A program that loads HD models reads both versions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hdmodels {

struct NhmJoint {
    std::string name;          // at most 255 bytes
    std::vector<float> matrix; // 16 floats, first row first
};

struct NhmVertex {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
    float joints[4] = {}; // indices into the joint list, whole numbers
    float weights[4] = {};
};

struct NhmPart {
    std::vector<NhmVertex> vertices; // three per triangle
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
    std::vector<std::uint8_t> texturePixels; // RGBA, top row first
    std::int32_t flags = 0;
};

// Joint indices are one byte in the file.
inline constexpr std::size_t kNhmMaxJoints = 256;
inline constexpr std::size_t kNhmMaxJointName = 255;

// The file's bytes. Throws `Error` for what the format cannot hold (a joint
// name over 255 bytes, more than 256 joints).
std::vector<std::uint8_t> hdmodels_nhm_bytes(const std::vector<NhmJoint>& joints, const std::vector<NhmPart>& parts);
// Writes the file under `target` + ".part" and renames it over `target`, so
// no reader ever sees half a file. Throws `Error`; logs one line on success.
void hdmodels_write_nhm(const std::filesystem::path& target, const std::vector<NhmJoint>& joints,
                        const std::vector<NhmPart>& parts);

} // namespace hdmodels
