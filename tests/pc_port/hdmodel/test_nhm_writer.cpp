// The mesh writer: the byte layout of both versions, the joint bytes, the
// temporary name and the log line, and what the format cannot hold.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/hdmodel/installer_source.h"
#include "pc_port/hdmodel/nhm_writer.h"
#include "pc_port/platform/bytes.h"
#include "tests/support/temp_dir.h"

using namespace hdmodels;
namespace fs = std::filesystem;

namespace {

// Checks the mesh writer by encoding the same joints and parts twice, once with the production
// writer and once with a slow encoder that pushes single bytes, and comparing the results. Smaller
// cases then read chosen offsets of the output, so a layout mistake shared by both encoders would
// still show. Small builders supply parts of a given size, either zero-sized in texture or filled
// with awkward floats. The last tests go through the disk and look at the temporary file, the log
// and the target.
NhmPart partOf(std::size_t vertices, std::int32_t flags) {
    NhmPart p;
    p.vertices.resize(vertices);
    p.flags = flags;
    return p;
}

// An empty string means the joints were accepted. Only Error is caught, so another exception type
// still fails the test that called this.
std::string nhmErrorOf(const std::vector<NhmJoint>& joints) {
    try {
        hdmodels_nhm_bytes(joints, {});
    } catch (const Error& e) {
        return e.message;
    }
    return "";
}

// The layout written out field by field, one value at a time, as the
// format's description gives it: the writer's record-at-once vertices must
// come out the same.
struct PlainNhm {
    std::vector<std::uint8_t> bytes;
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u32(std::uint32_t v) {
        // Low byte first whatever the host's byte order: 2 becomes 02 00 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
    // The bits are copied, not the value, so a NaN keeps its payload and -0.0 its sign.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
};

std::vector<std::uint8_t> plainNhmBytes(const std::vector<NhmJoint>& joints, const std::vector<NhmPart>& parts) {
    PlainNhm out;
    std::uint32_t version = 1;
    // The version belongs to the whole file and stands ahead of the parts, so all flags are looked
    // at before a byte is written. One part with flags gives the others the longer header too.
    for (const NhmPart& p : parts)
        if (p.flags) version = 2;
    for (char c : std::string("NHM1")) out.u8(std::uint8_t(c));
    out.u32(version);
    out.u32(std::uint32_t(joints.size()));
    out.u32(std::uint32_t(parts.size()));
    for (const NhmJoint& j : joints) {
        out.u8(std::uint8_t(j.name.size()));
        for (char c : j.name) out.u8(std::uint8_t(c));
        // A short matrix is filled up with zeros, so a joint takes 64 bytes after its name: {1, 2}
        // gives two values and fourteen zeros.
        for (std::size_t k = 0; k < 16; ++k) out.f32(k < j.matrix.size() ? j.matrix[k] : 0.0f);
    }
    for (const NhmPart& p : parts) {
        out.u32(std::uint32_t(p.vertices.size()));
        out.u32(std::uint32_t(p.textureWidth));
        out.u32(std::uint32_t(p.textureHeight));
        out.u32(std::uint32_t(p.texturePixels.size()));
        // Flags come last in the part header, which leaves the four fields before them at the same
        // offsets in both versions.
        if (version == 2) out.u32(std::uint32_t(p.flags));
        for (const NhmVertex& v : p.vertices) {
            for (float f : v.position) out.f32(f);
            for (float f : v.normal) out.f32(f);
            for (float f : v.uv) out.f32(f);
            // Going through int drops the fraction before the value is narrowed to a byte: 255.75
            // gives 255.
            for (float f : v.joints) out.u8(std::uint8_t(int(f)));
            for (float f : v.weights) out.f32(f);
        }
        for (std::uint8_t b : p.texturePixels) out.u8(b);
    }
    return out.bytes;
}

// Every float of every vertex different, with the values a careless copy
// would change (negative zero, a quiet NaN with a payload, an infinity, the
// smallest subnormal) among them.
NhmPart scatteredPart(std::size_t vertices, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
    const float odd[] = {-0.0f, std::bit_cast<float>(0x7FC12345u), std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::denorm_min()};
    NhmPart p = partOf(vertices, 0);
    for (std::size_t i = 0; i < vertices; ++i) {
        NhmVertex& v = p.vertices[i];
        // The twelve floats that are stored as floats. The joints are left out because they are
        // converted to int, which has no defined result for a NaN or an infinity.
        float* fields[] = {v.position, v.position + 1, v.position + 2, v.normal,      v.normal + 1,  v.normal + 2,
                           v.uv,       v.uv + 1,       v.weights,      v.weights + 1, v.weights + 2, v.weights + 3};
        // Sums of 0, 97, 194 and 291 pick odd[0] to odd[3] in turn, since 97 % 4 is 1. As i + k
        // counts the field too, a special value visits all twelve fields: sum 97 is position x of
        // vertex 97 and the last weight of vertex 86. A one-vertex part gets only the negative
        // zero.
        for (std::size_t k = 0; k < std::size(fields); ++k) *fields[k] = (i + k) % 97 == 0 ? odd[(i + k) % 4] : d(rng);
        // From 0.75 to 255.75, so rounding instead of truncating would change the byte.
        for (float& j : v.joints) j = float(rng() % 256) + 0.75f;
    }
    p.textureWidth = 3;
    p.textureHeight = 5;
    for (int k = 0; k < 3 * 5 * 4; ++k) p.texturePixels.push_back(std::uint8_t(rng()));
    return p;
}

} // namespace

TEST(NhmWriter, VerticesWrittenAsWholeRecordsMatchTheFieldByFieldLayout) {
    // A megabyte chunk holds 20,164 vertices and a part: the second and third
    // cases put a vertex across the chunk's end after joints of odd lengths.
    const std::vector<NhmJoint> joints = {{"headjnt", std::vector<float>(16, 0.5f)}, {"a", {1.0f, 2.0f}}};
    // Headers and joints take 16 + 138 + 16 = 170 bytes before the first vertex. At 52 bytes a
    // vertex, the file's megabyte mark in the second case falls 34 bytes into vertex 20161,
    // counted from 0.
    struct Case {
        std::vector<NhmPart> parts;
    } cases[] = {
        {{scatteredPart(1, 1)}},
        {{scatteredPart(20163, 2)}},
        {{scatteredPart(20170, 3), scatteredPart(45000, 4)}},
    };
    // Only the second part has flags, yet the first must also come out with a version 2 header.
    cases[2].parts[1].flags = 6;
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> written = hdmodels_nhm_bytes(joints, c.parts);
        const std::vector<std::uint8_t> plain = plainNhmBytes(joints, c.parts);
        // Must stop the test on a difference: std::mismatch below takes no end for the second
        // range and would read past a shorter one.
        ASSERT_EQ(written.size(), plain.size());
        EXPECT_TRUE(written == plain) << "first difference at byte "
                                      << std::mismatch(written.begin(), written.end(), plain.begin()).first -
                                             written.begin();
    }
}

TEST(NhmWriter, EmptyListsAreTheSixteenByteHeader) {
    const std::vector<std::uint8_t> bytes = hdmodels_nhm_bytes({}, {});
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "NHM1");
    // After the four letters come the version, the joint count and the part count. Without a
    // flagged part the version stays 1.
    EXPECT_EQ(pcplat::read_le32(&bytes[4]), 1u);
    EXPECT_EQ(pcplat::read_le32(&bytes[8]), 0u);
    EXPECT_EQ(pcplat::read_le32(&bytes[12]), 0u);
}

TEST(NhmWriter, FlagsMakeVersionTwoWithLongerPartHeaders) {
    struct Case {
        std::int32_t secondFlags;
        std::uint32_t version;
        std::size_t partHeader;
    } cases[] = {{0, 1, 16}, {4, 2, 20}};
    for (const Case& c : cases) {
        NhmPart textured = partOf(1, 0);
        textured.textureWidth = 1;
        textured.textureHeight = 1;
        textured.texturePixels = {1, 2, 3, 4};
        const std::vector<std::uint8_t> bytes =
            hdmodels_nhm_bytes({{"ab", std::vector<float>(16, 1.0f)}}, {textured, partOf(0, c.secondFlags)});
        EXPECT_EQ(pcplat::read_le32(&bytes[4]), c.version);
        // Length byte, two letters of name, sixteen floats. The whole file is then 171 bytes in
        // version 1 and 179 in version 2.
        const std::size_t joints = 1 + 2 + 64;
        EXPECT_EQ(bytes.size(), 16 + joints + 2 * c.partHeader + 52 + 4);
        const std::size_t second = 16 + joints + c.partHeader + 52 + 4;
        EXPECT_EQ(pcplat::read_le32(&bytes[second]), 0u);      // no vertices
        EXPECT_EQ(pcplat::read_le32(&bytes[second + 12]), 0u); // no pixels
        // In version 1 second + 16 is 155 + 16 = 171, the end of the file, so there is nothing to
        // read there.
        if (c.version == 2) {
            EXPECT_EQ(pcplat::read_le32(&bytes[second + 16]), 4u);
        }
    }
}

TEST(NhmWriter, JointValuesAreTruncatedToBytes) {
    NhmPart p = partOf(1, 0);
    p.vertices[0].joints[0] = 2.9f;
    p.vertices[0].joints[1] = 10.0f;
    p.vertices[0].weights[0] = 0.5f;
    const std::vector<std::uint8_t> bytes = hdmodels_nhm_bytes({}, {p});
    // File header plus version 1 part header. Within the vertex, position, normal and uv fill 12 +
    // 12 + 8 = 32 bytes, then come four joint bytes, then the weights at 36.
    const std::size_t vertex = 16 + 16;
    EXPECT_EQ(bytes[vertex + 32], 2);
    EXPECT_EQ(bytes[vertex + 33], 10);
    EXPECT_EQ(pcplat::read_le32(&bytes[vertex + 36]), 0x3F000000u);
}

TEST(NhmWriter, RefusesWhatTheFormatCannotHold) {
    // The name's length is stored in one byte, so 255 is the last that fits. A vertex also names
    // its joint by one byte, 0 to 255, hence the limit of 256 joints below.
    EXPECT_EQ(nhmErrorOf({{std::string(255, 'j'), std::vector<float>(16)}}), "");
    EXPECT_NE(nhmErrorOf({{std::string(256, 'j'), std::vector<float>(16)}}), "");
    EXPECT_EQ(nhmErrorOf(std::vector<NhmJoint>(256, {"j", std::vector<float>(16)})), "");
    EXPECT_EQ(nhmErrorOf(std::vector<NhmJoint>(257, {"j", std::vector<float>(16)})),
              "The model has 257 joints; a mesh file holds at most 256.");
}

TEST(NhmWriter, WritesIntoANewFolderAndReplacesTheOldFile) {
    zbtest::TempDir tmp;
    const fs::path target = tmp / "Models/New/m.nhm";
    testing::internal::CaptureStdout();
    hdmodels_write_nhm(target, {}, {partOf(1, 0)});
    // The second write is larger and flagged, so size and version show which one is on disk: 16 +
    // 40 + 16224 = 16280 bytes, with nothing left of the first file's 84.
    hdmodels_write_nhm(target, {}, {partOf(300, 0), partOf(12, 1)});
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[HD Models] wrote " + target.string() + ": 312 vertices, 2 parts (v2)\n"), std::string::npos)
        << log;
    EXPECT_EQ(fs::file_size(target), 16 + 2 * 20 + 312 * 52u);
    EXPECT_FALSE(fs::exists(tmp / "Models/New/m.nhm.part"));
}

TEST(NhmWriter, AFolderInTheWayIsReportedAndTheTargetKept) {
    zbtest::TempDir tmp;
    const fs::path target = tmp / "m.nhm";
    // A folder under the temporary name keeps the writer from opening its file there. No target
    // exists beforehand, so the last check is that a failed write doesn't create one.
    fs::create_directories(tmp / "m.nhm.part");
    try {
        hdmodels_write_nhm(target, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Could not write " + target.string() + ".");
    }
    EXPECT_FALSE(fs::exists(target));
}
