// BRIMWATER_TEST_FULL_CHAINS=0 set for this program: the readers keep the
// levels the file has and complete nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "pc_port/gx/hooks/texture.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_async.h"
#include "tests/support/dds_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs one 64 x 64 texture through the background readers and checks that its single level stays
// single, where a full chain would have seven. The pack is written and the working folder changed
// before the start, because the pack root is a relative path.
class FullChainsOff : public zbtest::TempDirTest {};

TEST_F(FullChainsOff, ReadersKeepTheFilesLevels) {
    const std::vector<uint8_t> dds =
        zbtest::dds::file("DX10", 64, 64, 1, 0, 28, [](uint32_t, uint64_t i) { return uint8_t(i * 7); });
    tmp.write("Load/Textures/all/tex1_a_6.dds", dds.data(), dds.size());
    zbtest::ScopedCwd cwd(tmp.path());
    pc_texpack_reset();
    zbtest::fake::reset_all();
    pc_texpack_enable();
    testing::internal::CaptureStdout();
    pc_texpack_start();
    int state = pc_texpack_request("tex1_a_6");
    // Asking again doubles as the poll. It gives up after 500 waits of 10 ms, about 5 s, and a
    // failed read also ends at the assert below.
    for (int i = 0; i < 500 && state != 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = pc_texpack_request("tex1_a_6");
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(state, 2);
    EXPECT_EQ(pc_texpack_job("tex1_a_6")->image.levels.size(), 1u) << "64 x 64 alone, no chain made";
    pc_texpack_reset();
}

} // namespace
