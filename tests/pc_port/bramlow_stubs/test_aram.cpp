// Auxiliary RAM backing store, allocator and request queue.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the auxiliary RAM from its bare pointer lookup up through the allocator, file loads and
// queued transfers, which are all read back through that same lookup. The store is one shared
// piece of state, so it is released before and after each case, and a case may count on starting
// without one. Offsets are chosen around the store's end, where a range check is most easily wrong
// by one.
class AramTest : public zbtest::TempDirTest {
protected:
    void SetUp() override { pc_aram_release(); }
    void TearDown() override { pc_aram_release(); }
};

TEST_F(AramTest, PointerRangeChecks) {
    EXPECT_EQ(pc_aram_get_pointer(0, 0), nullptr) << "no store yet";
    ASSERT_EQ(pc_aram_ensure(), 1);
    uint8_t* base = pc_aram_get_pointer(0, kPcAramSize);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base[0], 0);
    EXPECT_EQ(base[kPcAramSize - 1], 0) << "zero-filled";
    EXPECT_EQ(pc_aram_get_pointer(kPcAramSize, 0), base + kPcAramSize) << "one past the end";
    EXPECT_EQ(pc_aram_get_pointer(kPcAramSize - 16, 32), nullptr);
    EXPECT_EQ(pc_aram_get_pointer(kPcAramSize + 1, 0), nullptr);
    // In 32 bits 0xFFFFFFF0 + 0x20 comes to 0x10, which would look in range if the sum were
    // compared with the size.
    EXPECT_EQ(pc_aram_get_pointer(0xFFFFFFF0u, 0x20), nullptr) << "no wrap-around";
}

TEST_F(AramTest, BumpAllocator) {
    EXPECT_EQ(pc_ar_init(), 0x4000u);
    EXPECT_EQ(pc_ar_alloc(1), 0x4000u);
    // One byte takes a full 32-byte step, from 0x4000 to 0x4020, while 64 bytes take exactly two,
    // from 0x4040 to 0x4080.
    EXPECT_EQ(pc_ar_alloc(1), 0x4020u);
    EXPECT_EQ(pc_ar_alloc(64), 0x4040u);
    EXPECT_EQ(pc_ar_alloc(0), 0x4080u);
    EXPECT_EQ(pc_ar_get_size(), 0x1000000u);
    EXPECT_EQ(pc_ar_get_base(), 0x4000u);
    pc_ar_init();
}

TEST_F(AramTest, LoadFileCases) {
    std::string bytes(100, '\0');
    // Each byte holds its index plus one, so a value read back tells which file byte landed there.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i + 1);
    const std::string path = tmp.write("f.bin", bytes).string();

    // Truncated at the end of ARAM.
    EXPECT_EQ(pc_aram_load_file(path.c_str(), kPcAramSize - 32, 0, 0), 32u);
    // A cut-off load still returns the bytes that fitted, 32 of 100, and sets the error text as
    // well.
    EXPECT_EQ(std::string(pc_aram_last_error()), "truncated load of " + path);
    // The last byte of the store is the file's 32nd, so its value is 32.
    EXPECT_EQ(pc_aram_get_pointer(kPcAramSize - 1, 1)[0], 32);

    // A window of the file.
    EXPECT_EQ(pc_aram_load_file(path.c_str(), 0x100, 10, 5), 5u);
    EXPECT_EQ(std::memcmp(pc_aram_get_pointer(0x100, 5), bytes.data() + 10, 5), 0);
    // The total runs over both loads: 32 + 5 = 37.
    EXPECT_EQ(pc_aram_bytes_loaded(), 37u);

    struct Case {
        const char* path;
        uint32_t dest, offset;
        std::string error;
    } cases[] = {
        {nullptr, 0, 0, "null path"},
        {"/no/such/file", 0, 0, "cannot open /no/such/file"},
        {path.c_str(), 0, 101, "offset past end of " + path},
        {path.c_str(), kPcAramSize + 1, 0, "destination outside ARAM"},
        {path.c_str(), kPcAramSize, 0, "destination outside ARAM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc_aram_load_file(c.path, c.dest, c.offset, 0), 0u) << c.error;
        EXPECT_EQ(std::string(pc_aram_last_error()), c.error);
    }
}

// The callback is a plain function that captures nothing, so it reports through globals, which
// each test using them sets back to zero first.
int g_callbacks = 0;
pc_arq_request* g_last = nullptr;
void count_callback(pc_arq_request* r) {
    ++g_callbacks;
    g_last = r;
}

TEST_F(AramTest, RequestsMoveDataBothWays) {
    g_callbacks = 0;
    alignas(32) uint8_t out[64];
    alignas(32) uint8_t back[64] = {};
    // The values run from 0xA0 to 0xDF and none is zero, so the zeroed buffer cannot match unless
    // the data really came back.
    for (int i = 0; i < 64; ++i) out[i] = uint8_t(0xA0 + i);

    pc_arq_request req{};
    pc_arq_post_request(&req, 7, kPcArqMainToAram, 1, reinterpret_cast<uintptr_t>(out), 0x4000, 64, count_callback);
    // Checked with no waiting: the transfer is done and the callback has run by the time the post
    // returns.
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_last, &req);
    EXPECT_EQ(req.result, 64);
    EXPECT_EQ(req.owner, 7u);
    // Nothing here called pc_aram_ensure, so the request itself must have made the store.
    ASSERT_NE(pc_aram_get_pointer(0x4000, 64), nullptr);
    EXPECT_EQ(std::memcmp(pc_aram_get_pointer(0x4000, 64), out, 64), 0);

    // The direction swaps the meaning of the two addresses: the source is now the ARAM offset and
    // the destination the host pointer.
    pc_arq_post_request(&req, 0, kPcArqAramToMain, 0, 0x4000, reinterpret_cast<uintptr_t>(back), 64, nullptr);
    EXPECT_EQ(g_callbacks, 1) << "no callback given: the request is only filled and served";
    EXPECT_EQ(req.result, 64);
    EXPECT_EQ(req.destination, reinterpret_cast<uintptr_t>(back));
    EXPECT_EQ(std::memcmp(back, out, 64), 0);
}

TEST_F(AramTest, RequestsOutsideTheStoreAreRefusedWithALogLine) {
    g_callbacks = 0;
    uint8_t buf[64] = {};
    pc_arq_request req{};
    testing::internal::CaptureStdout();
    // 64 bytes from 32 before the end would run 32 past it. The next two requests have a null host
    // address and an unknown type.
    pc_arq_post_request(&req, 0, kPcArqMainToAram, 0, reinterpret_cast<uintptr_t>(buf), kPcAramSize - 32, 64,
                        count_callback);
    pc_arq_post_request(&req, 0, kPcArqAramToMain, 0, 0x4000, 0, 64, count_callback);
    pc_arq_post_request(&req, 0, 9, 0, 0, 0, 64, count_callback);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_callbacks, 3) << "the waiting side is always released";
    EXPECT_EQ(req.result, -1);
    EXPECT_NE(out.find("[PC ARAM] transfer to ARAM of 0x40 bytes"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC ARAM] transfer from ARAM"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC ARAM] request of unknown type 9 refused"), std::string::npos) << out;
}

} // namespace
