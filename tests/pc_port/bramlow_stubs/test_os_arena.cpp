/*
 * Checks the start of the arena and the translation between host pointers and 32-bit physical
 * addresses. The arena, the clocks and the side table are process-wide state, so each test starts
 * itself again through run_self and does its work in the is_child branch of that fresh process.
 * The child must end in exit, and the parent then judges its exit code and, in some tests, its
 * output. The name passed to run_self has to match the test's own name.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/child_process.h"

using zbtest::is_child;
using zbtest::run_self;

namespace {

// Serves as an allocator that always fails, for either of the two allocator slots.
void* no_memory(std::size_t) { return nullptr; }

// Builds the log line that OSInit prints for an arena starting at lo. The size is 480 * 1024 *
// 1024 = 503316480, the same as 0x1e000000.
std::string arena_line(void* lo) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "[PC Port] OSInit() arena=%p size=503316480\n", lo);
    return buf;
}

} // namespace

TEST(OSInit, FirstRunMakesTheArenaAndLaterRunsKeepIt) {
    if (is_child()) {
        // Before the first OSInit there is no arena and both bounds are null. The distinct exit
        // codes, 10 to 17, tell the parent which check failed.
        if (pc_os_get_arena_lo() != nullptr || pc_os_get_arena_base() != nullptr) return std::exit(10);
        OSInit();
        char* lo = static_cast<char*>(pc_os_get_arena_lo());
        if (!lo || reinterpret_cast<uintptr_t>(lo) % 32 != 0) std::exit(11);
        if (pc_os_get_arena_hi() != lo + 0x1e000000 || pc_os_get_arena_base() != lo) std::exit(12);
        if (pc_os_main_thread_record.state != 2 || pc_os_main_thread_record.priority != 16 ||
            pc_os_main_thread_record.base_priority != 16)
            std::exit(13);
        // The heaps take the arena; a second start keeps it and its bounds and
        // resets the main thread record.
        pc_os_set_arena(lo + 4096, lo + 4096);
        // These values are spoiled on purpose, so the checks after the second OSInit can tell a
        // reset from values that were merely still right.
        pc_os_main_thread_record.priority = 3;
        pc_os_main_thread_record.suspend_count = 9;
        pc_os_bus_clock = 1;
        OSInit();
        if (pc_os_get_arena_lo() != lo + 4096 || pc_os_get_arena_hi() != lo + 4096) std::exit(14);
        // The base stays at the arena's first byte although lo has moved up by 4096.
        if (pc_os_get_arena_base() != lo) std::exit(15);
        if (pc_os_main_thread_record.priority != 16 || pc_os_main_thread_record.suspend_count != 0) std::exit(16);
        if (pc_os_bus_clock != 162000000u || pc_os_core_clock != 486000000u) std::exit(17);
        // The address differs from run to run, so the child prints it and the parent rebuilds the
        // expected log lines from it.
        std::printf("lo=%p\n", static_cast<void*>(lo));
        std::exit(0);
    }
    auto r = run_self("OSInit.FirstRunMakesTheArenaAndLaterRunsKeepIt");
    ASSERT_TRUE(r.exited_with(0)) << r.status << r.err;
    void* lo = nullptr;
    auto at = r.out.find("lo=");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "lo=%p", &lo), 1);
    char* base = static_cast<char*>(lo);
    // Both lines are searched for as one string, so they must follow each other directly. The
    // second start reports the moved lo but the same size.
    EXPECT_NE(r.out.find(arena_line(base) + arena_line(base + 4096)), std::string::npos) << r.out;
}

TEST(OSInit, ArenaThatCannotBeAllocatedEndsTheProgram) {
    if (is_child()) {
        // The first allocator is the aligned one and the second its plain fallback. Both have to
        // fail before startup gives up.
        pc_os_set_arena_allocators(no_memory, no_memory);
        OSInit();
        // Reached only if OSInit returns, so the expected code 1 has to come from OSInit itself.
        std::exit(0);
    }
    zbtest::ChildOptions o;
    o.env["ZIBBET_TEST_HIDDEN"] = "1";
    auto r = run_self("OSInit.ArenaThatCannotBeAllocatedEndsTheProgram", o);
    EXPECT_TRUE(r.exited_with(1)) << r.err;
    EXPECT_NE(r.out.find("[PC Port] out of memory at startup: the 480 MB arena could not be allocated; quitting\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("OSInit() arena="), std::string::npos);
}

TEST(OSInit, PlainAllocationStandsInForTheAlignedOne) {
    if (is_child()) {
        static char fallback_block[64]; // never touched: only the bounds matter here
        pc_os_set_arena_allocators(no_memory, [](std::size_t) -> void* { return fallback_block; });
        OSInit();
        std::exit(pc_os_get_arena_base() == fallback_block ? 0 : 1);
    }
    auto r = run_self("OSInit.PlainAllocationStandsInForTheAlignedOne");
    EXPECT_TRUE(r.exited_with(0)) << r.err;
}

TEST(AddressSpace, ArenaAndSideTableRoundTrips) {
    if (is_child()) {
        OSInit();
        char* base = static_cast<char*>(pc_os_get_arena_base());
        // Null and the arena's first byte both map to 0, so null does not survive a round trip.
        EXPECT_EQ(pc_host_to_vt_phys(nullptr), 0u);
        EXPECT_EQ(pc_vt_phys_to_host(0), base); // 0 is the arena's first byte, not null
        EXPECT_EQ(pc_host_to_vt_phys(base), 0u);
        char* last = base + 0x1dffffff;
        EXPECT_EQ(pc_host_to_vt_phys(last), 0x1dffffffu);
        // The top two address bits only choose a window and are masked off, so all four addresses
        // reach the same last byte.
        for (uint32_t window : {0x00000000u, 0x40000000u, 0x80000000u, 0xc0000000u})
            EXPECT_EQ(pc_vt_phys_to_host(0x1dffffffu | window), last) << std::hex << window;

        static char outside_a[64], outside_b[64];
        // Pointers outside the arena get slots of 32 bytes in a side table that begins right where
        // the arena's range ends: the first at 0x1e000000, the second at 0x1e000020.
        EXPECT_EQ(pc_host_to_vt_phys(outside_a), 0x1e000000u);
        EXPECT_EQ(pc_host_to_vt_phys(outside_b), 0x1e000020u);
        EXPECT_EQ(pc_host_to_vt_phys(outside_a), 0x1e000000u);     // no new slot
        EXPECT_EQ(pc_host_to_vt_phys(outside_a + 8), 0x1e000040u); // only the exact pointer is a key
        // The offset within a slot carries over to the host pointer.
        EXPECT_EQ(pc_vt_phys_to_host(0x1e000000u + 19), outside_a + 19);
        EXPECT_EQ(pc_vt_phys_to_host(0x1e000020u | 0xc0000000u), outside_b);
        EXPECT_EQ(pc_vt_phys_to_host(0x1e000000u + 32 * 3), nullptr); // three slots so far
        EXPECT_EQ(pc_vt_phys_to_host(0x3fffffffu), nullptr);
        // EXPECT failures in the child do not reach the parent's own results, so the exit code has
        // to carry them.
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    auto r = run_self("AddressSpace.ArenaAndSideTableRoundTrips");
    EXPECT_TRUE(r.exited_with(0)) << r.out;
}

TEST(AddressSpace, SizedBlocksAnswerTheBytesLeft) {
    if (is_child()) {
        OSInit();
        char* base = static_cast<char*>(pc_os_get_arena_base());
        std::size_t left = 0;
        EXPECT_EQ(pc_vt_phys_to_host_span(0x100, &left), base + 0x100);
        EXPECT_EQ(left, 0x1e000000u - 0x100u); // to the arena's end
        EXPECT_EQ(pc_vt_host_mapped_bytes(base + 0x100), 0x1e000000u - 0x100u);

        static char block[24], plain[8];
        // The recorded length bounds the block inside its 32-byte slot: offset 4 leaves 24-4=20
        // bytes, while offset 24 still lies in the slot but is already refused.
        const uint32_t a = pc_host_to_vt_phys_sized(block, sizeof block);
        EXPECT_EQ(pc_vt_phys_to_host_span(a + 4, &left), block + 4);
        EXPECT_EQ(left, 20u);
        EXPECT_EQ(pc_vt_phys_to_host_span(a + 24, &left), nullptr); // past the block
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(pc_vt_host_mapped_bytes(block), 24u);
        // Registering the pointer again reuses its slot and replaces the length, so offset 8 is
        // now past the end.
        EXPECT_EQ(pc_host_to_vt_phys_sized(block, 8), a); // same address, new length
        EXPECT_EQ(pc_vt_phys_to_host_span(a + 8, &left), nullptr);

        const uint32_t b = pc_host_to_vt_phys(plain); // no length given
        EXPECT_EQ(pc_vt_phys_to_host_span(b + 3, &left), plain + 3);
        EXPECT_EQ(left, kPcVtUnknownLength);
        EXPECT_EQ(pc_vt_host_mapped_bytes(plain), kPcVtUnknownLength);
        EXPECT_EQ(pc_vt_phys_to_host_span(b + 32, &left), nullptr); // no slot there
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    auto r = run_self("AddressSpace.SizedBlocksAnswerTheBytesLeft");
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
}

TEST(AddressSpace, AddressesWithoutAnArenaTranslateToNull) {
    if (is_child()) {
        // OSInit is not called in this child, so addresses in the arena's range have no base to
        // count from. The side table works without one.
        EXPECT_EQ(pc_vt_phys_to_host(0), nullptr);
        EXPECT_EQ(pc_vt_phys_to_host(0x1000), nullptr);
        static int x;
        EXPECT_EQ(pc_host_to_vt_phys(&x), 0x1e000000u);
        EXPECT_EQ(pc_vt_phys_to_host(0x1e000000u), &x);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    auto r = run_self("AddressSpace.AddressesWithoutAnArenaTranslateToNull");
    EXPECT_TRUE(r.exited_with(0)) << r.out;
}

TEST(AddressSpace, FullSideTableGivesAnAddressThatTranslatesToNull) {
    if (is_child()) {
        // Distinct pointers (no arena exists here), never dereferenced.
        auto pointer = [](uint32_t i) { return reinterpret_cast<const void*>(uintptr_t(0x100000) + i); };
        // The pointers differ by a single byte each, which is enough because slots are keyed by
        // the exact pointer.
        for (uint32_t i = 0; i < kPcVtSideSlots; ++i) pc_host_to_vt_phys(pointer(i));
        // The slots end at 0x20000000: (0x1fffffe0 - 0x1e000000) / 32 = 0xfffff is the last index,
        // which makes 0x100000 slots.
        EXPECT_EQ(pc_vt_phys_to_host(0x1fffffe0u), pointer(kPcVtSideSlots - 1)); // the last slot
        uint32_t none = pc_host_to_vt_phys(pointer(kPcVtSideSlots));
        EXPECT_EQ(none, kPcVtPhysNone);
        EXPECT_EQ(pc_vt_phys_to_host(none), nullptr);
        // An offset added to the failure address must not land in a real slot either.
        EXPECT_EQ(pc_vt_phys_to_host(none + 8), nullptr);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    auto r = run_self("AddressSpace.FullSideTableGivesAnAddressThatTranslatesToNull");
    EXPECT_TRUE(r.exited_with(0)) << r.out;
    char want[96];
    std::snprintf(want, sizeof want, "[PC Port] pc_host_to_vt_phys: side table exhausted for 0x");
    EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
}
