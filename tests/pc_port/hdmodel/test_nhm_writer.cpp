// The mesh writer: the byte layout of both versions, the joint bytes, the
// temporary name and the log line, and what the format cannot hold.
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

NhmPart partOf(std::size_t vertices, std::int32_t flags) {
    NhmPart p;
    p.vertices.resize(vertices);
    p.flags = flags;
    return p;
}

std::string nhmErrorOf(const std::vector<NhmJoint>& joints) {
    try {
        hdmodels_nhm_bytes(joints, {});
    } catch (const Error& e) {
        return e.message;
    }
    return "";
}

} // namespace

TEST(NhmWriter, EmptyListsAreTheSixteenByteHeader) {
    const std::vector<std::uint8_t> bytes = hdmodels_nhm_bytes({}, {});
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "NHM1");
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
        const std::size_t joints = 1 + 2 + 64;
        EXPECT_EQ(bytes.size(), 16 + joints + 2 * c.partHeader + 52 + 4);
        const std::size_t second = 16 + joints + c.partHeader + 52 + 4;
        EXPECT_EQ(pcplat::read_le32(&bytes[second]), 0u);      // no vertices
        EXPECT_EQ(pcplat::read_le32(&bytes[second + 12]), 0u); // no pixels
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
    const std::size_t vertex = 16 + 16;
    EXPECT_EQ(bytes[vertex + 32], 2);
    EXPECT_EQ(bytes[vertex + 33], 10);
    EXPECT_EQ(pcplat::read_le32(&bytes[vertex + 36]), 0x3F000000u);
}

TEST(NhmWriter, RefusesWhatTheFormatCannotHold) {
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
    fs::create_directories(tmp / "m.nhm.part");
    try {
        hdmodels_write_nhm(target, {}, {});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message, "Could not write " + target.string() + ".");
    }
    EXPECT_FALSE(fs::exists(target));
}
