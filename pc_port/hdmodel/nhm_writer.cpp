// The file is written under a temporary name and renamed over the target: a
// reader sees the old file or the new one, never a part of either.
#include "pc_port/hdmodel/nhm_writer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>

#include "pc_port/hdmodel/installer_source.h"
#include "pc_port/platform/bytes.h"

namespace fs = std::filesystem;

namespace hdmodels {

namespace {

// The file's bytes go out through a small buffer that is handed to a sink
// whenever it fills: a million vertices cost one megabyte of memory, not the
// whole file, and the work stays in the cache.
class NhmBuffer {
public:
    using Sink = std::function<void(const std::uint8_t* data, std::size_t size)>;
    explicit NhmBuffer(Sink sink) : sink_(std::move(sink)), chunk_(kChunkBytes) {}
    void u8(std::uint8_t v) {
        room(1);
        chunk_[at_++] = v;
    }
    void u32(std::uint32_t v) {
        room(4);
        pcplat::write_le32(chunk_.data() + at_, v);
        at_ += 4;
    }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        while (size > 0) {
            room(1);
            const std::size_t n = std::min(size, chunk_.size() - at_);
            std::memcpy(chunk_.data() + at_, p, n);
            at_ += n;
            p += n;
            size -= n;
        }
    }
    // Room for `n` bytes at once, handed to the caller to fill: a record
    // of many fields pays one check for the chunk's end, not one a field.
    std::uint8_t* take(std::size_t n) {
        room(n);
        std::uint8_t* at = chunk_.data() + at_;
        at_ += n;
        return at;
    }
    void finish() {
        if (at_) sink_(chunk_.data(), at_);
        at_ = 0;
    }

private:
    static constexpr std::size_t kChunkBytes = 1 << 20;
    void room(std::size_t n) {
        if (at_ + n > chunk_.size()) finish();
    }
    Sink sink_;
    std::vector<std::uint8_t> chunk_;
    std::size_t at_ = 0;
};

void checkJoints(const std::vector<NhmJoint>& joints) {
    if (joints.size() > kNhmMaxJoints)
        throwError("The model has " + std::to_string(joints.size()) + " joints; a mesh file holds at most 256.");
    for (const NhmJoint& j : joints)
        if (j.name.size() > kNhmMaxJointName) throwError("The joint name " + j.name.substr(0, 32) + "... is too long.");
}

void appendJoint(NhmBuffer& out, const NhmJoint& joint) {
    out.u8(std::uint8_t(joint.name.size()));
    out.raw(joint.name.data(), joint.name.size());
    for (std::size_t k = 0; k < 16; ++k) out.f32(k < joint.matrix.size() ? joint.matrix[k] : 0.0f);
}

// A vertex's record: position, normal and uv floats, four joint-index
// bytes, four weight floats.
constexpr std::size_t kNhmVertexBytes = (3 + 3 + 2) * 4 + 4 + 4 * 4;

template <std::size_t N>
std::uint8_t* putFloats(std::uint8_t* at, const float (&values)[N]) {
    for (float f : values) {
        pcplat::write_le32(at, std::bit_cast<std::uint32_t>(f));
        at += 4;
    }
    return at;
}

void appendVertex(NhmBuffer& out, const NhmVertex& v) {
    std::uint8_t* at = out.take(kNhmVertexBytes);
    at = putFloats(at, v.position);
    at = putFloats(at, v.normal);
    at = putFloats(at, v.uv);
    for (float f : v.joints) *at++ = std::uint8_t(int(f));
    putFloats(at, v.weights);
}

void appendPart(NhmBuffer& out, const NhmPart& part, std::uint32_t version) {
    out.u32(std::uint32_t(part.vertices.size()));
    out.u32(std::uint32_t(part.textureWidth));
    out.u32(std::uint32_t(part.textureHeight));
    out.u32(std::uint32_t(part.texturePixels.size()));
    if (version == 2) out.u32(std::uint32_t(part.flags));
    for (const NhmVertex& v : part.vertices) appendVertex(out, v);
    out.raw(part.texturePixels.data(), part.texturePixels.size());
}

std::uint32_t versionOf(const std::vector<NhmPart>& parts) {
    for (const NhmPart& p : parts)
        if (p.flags != 0) return 2;
    return 1;
}

void serialise(const std::vector<NhmJoint>& joints, const std::vector<NhmPart>& parts, NhmBuffer::Sink sink) {
    checkJoints(joints);
    const std::uint32_t version = versionOf(parts);
    NhmBuffer out(std::move(sink));
    out.raw("NHM1", 4);
    out.u32(version);
    out.u32(std::uint32_t(joints.size()));
    out.u32(std::uint32_t(parts.size()));
    for (const NhmJoint& j : joints) appendJoint(out, j);
    for (const NhmPart& p : parts) appendPart(out, p, version);
    out.finish();
}

} // namespace

std::vector<std::uint8_t> hdmodels_nhm_bytes(const std::vector<NhmJoint>& joints, const std::vector<NhmPart>& parts) {
    std::vector<std::uint8_t> bytes;
    serialise(joints, parts,
              [&](const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); });
    return bytes;
}

void hdmodels_write_nhm(const fs::path& target, const std::vector<NhmJoint>& joints,
                        const std::vector<NhmPart>& parts) {
    checkJoints(joints); // before anything touches the disk
    const std::string shown = hdmodels_path_to_utf8(target);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temporary = target;
    temporary += ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
        serialise(joints, parts, [&](const std::uint8_t* data, std::size_t size) {
            if (out) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        });
        out.close();
    }
    if (!out) {
        // A file that could not be written whole is not left behind.
        fs::remove(temporary, ec);
        throwError("Could not write " + shown + ".");
    }
    fs::rename(temporary, target, ec);
    if (ec) throwError("Could not replace " + shown + ".");
    std::size_t vertices = 0;
    for (const NhmPart& p : parts) vertices += p.vertices.size();
    std::printf("[HD Models] wrote %s: %zu vertices, %zu parts (v%u)\n", shown.c_str(), vertices, parts.size(),
                unsigned(versionOf(parts)));
}

} // namespace hdmodels
