/*
 * Drives the conversions and supplies the steps they share. For each model row whose marker the
 * archive holds, the driver compares file times, runs the row's converter and keeps a failure from
 * stopping the other rows. The converters in turn call the helpers here to decode pictures, build
 * joint lists and assemble parts. Failures travel as exceptions from the helpers through the
 * converter to the driver, which logs them.
 */
#include "pc_port/hdmodel/convert_shared.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <system_error>

#include <stb_image.h>

#include "pc_port/hdmodel/model_list.h"

namespace fs = std::filesystem;

namespace hdmodels {

namespace {

// A row converts again when any of its files is missing or older than the
// archive; a file-system error counts as a missing file.
bool rowOutOfDate(const HdModel& row, const fs::path& folder, fs::file_time_type archiveTime) {
    for (const char* output : row.outputs) {
        std::error_code ec;
        const fs::file_time_type t = fs::last_write_time(folder / output, ec);
        // An output exactly as old as the archive counts as up to date.
        if (ec || t < archiveTime) return true;
    }
    return false;
}

void logConversionFailure(const Source& source, const std::string& message) {
    std::printf("[HD Models] %s: %s\n", source.displayName().c_str(), message.c_str());
}

} // namespace

std::int32_t hdmodels_convert_source(Source& source, const fs::path& outputRoot) {
    std::int32_t count = 0;
    for (const HdModel& row : hdmodels_list) {
        if (!source.contains(row.marker)) continue;
        const fs::path folder = outputRoot / row.name;
        if (!rowOutOfDate(row, folder, source.modifiedTime())) continue;
        std::printf("[HD Models] converting %s -> %s\n", source.displayName().c_str(), row.name);
        try {
            row.convert(source, folder);
            // Reached only when the converter returns, so a row that fails halfway adds nothing,
            // even if it has written some files.
            count += std::int32_t(row.outputs.size());
        } catch (const Error& e) {
            logConversionFailure(source, e.message);
        } catch (const std::exception& e) {
            logConversionFailure(source, e.what());
        }
    }
    return count;
}

HdTexture hdmodels_load_texture(Source& source, const std::string& member) {
    const std::vector<std::uint8_t> bytes = source.read(member);
    // Throws, so the code after each call can rely on the checked condition.
    const auto refuse = [&]() { throwError("Could not decode " + member + "."); };
    if (bytes.size() > std::size_t(INT_MAX)) refuse();
    int w = 0, h = 0, channels = 0;
    const int length = int(bytes.size());
    // Reads only the picture's header, so an oversized one is refused before memory for its pixels
    // is needed.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) || w <= 0 || h <= 0 || w > kMaxTextureSide ||
        h > kMaxTextureSide)
        refuse();
    // The last argument asks for four channels whatever the file holds, which is why the size
    // below uses 4 and not channels.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!decoded) refuse();
    HdTexture texture;
    texture.width = w;
    texture.height = h;
    texture.pixels.assign(decoded, decoded + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(decoded);
    return texture;
}

std::vector<NhmJoint> hdmodels_game_joints(const ColladaSkinSet& skins) {
    std::vector<NhmJoint> joints;
    // The list's order is the joint numbering that the meshes use, so a joint the skins lack still
    // takes its place.
    for (const std::string& name : hdmodels_joint_names) {
        const auto it = skins.inverseBind.find(name);
        joints.push_back({name, it == skins.inverseBind.end() ? hdmodels_identity_matrix : it->second});
    }
    return joints;
}

std::vector<NhmJoint> hdmodels_identity_joints(const std::vector<std::string>& names) {
    std::vector<NhmJoint> joints;
    for (const std::string& name : names) joints.push_back({name, hdmodels_identity_matrix});
    return joints;
}

// The vertices are taken by value so that callers can move them in; the pixels are copied because
// several parts may share one texture.
NhmPart hdmodels_part(std::vector<NhmVertex> vertices, const HdTexture& texture, std::int32_t flags) {
    NhmPart part;
    part.vertices = std::move(vertices);
    part.textureWidth = texture.width;
    part.textureHeight = texture.height;
    part.texturePixels = texture.pixels;
    part.flags = flags;
    return part;
}

HdTexture hdmodels_translucent_copy(const HdTexture& texture, std::uint8_t alpha) {
    HdTexture copy = texture;
    // Alpha is the fourth byte of each RGBA pixel: 3, 7, 11 and so on.
    for (std::size_t i = 3; i < copy.pixels.size(); i += 4) copy.pixels[i] = alpha;
    return copy;
}

void hdmodels_fit_positions(std::vector<NhmVertex>& vertices, float scale, const float offset[3]) {
    for (NhmVertex& v : vertices)
        for (int k = 0; k < 3; ++k) v.position[k] = scale * v.position[k] + offset[k];
}

} // namespace hdmodels
