#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "pc_port/host/hooks/system.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/child_process.h"

namespace {

// The heap error handler runs in a child: it stops the program, and a heap
// takes every allocation of the process once it exists.
TEST(System, HeapErrorCallbackReportsAndStops) {
    auto r = zbtest::run_forked([] {
        constexpr std::uint32_t kArena = 1u << 20;
        void* arena = std::aligned_alloc(32, kArena);
        pc_os_set_arena_lo(arena);
        pc_os_set_arena_hi(static_cast<char*>(arena) + kArena);
        QKRExpHeap::createRoot(false);
        QKRHeap::setErrorHandler(System::heapErrorCallback);
        QKRExpHeap* heap = QKRExpHeap::create(0x1000, nullptr, true);
        heap->alloc(0x2000, -32);
        return 0;
    });
    EXPECT_TRUE(r.aborted()) << r.out << r.err;
    EXPECT_NE(r.err.find("[PC Port] Memory Alloc Error! heap=0x"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" size=8192 align=-32\n"), std::string::npos) << r.err;
    // 0x1000 bytes: 3840 of data, one free block of 3816.
    EXPECT_NE(r.err.find("[PC Port] PANIC: Memory Alloc Error!\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" (size 8192) align(-32)\nRestTotal=3816\nRestFree =3816\n in \"src/sysVTU/system\" on line "),
              std::string::npos)
        << r.err;
    // The report comes before the panic line.
    EXPECT_LT(r.err.find("Memory Alloc Error! heap="), r.err.find("PANIC"));
}

} // namespace

namespace {

// The framework starts with the system layer's values; the halt screen reads
// every pad and knows the map file. In a child: the start makes the heaps.
TEST(System, InitializeStartsTheFrameworkWithTheSystemValues) {
    auto r = zbtest::run_forked([] {
        System::initialize();
        const pc_render_mode* mode = System::getRenderMode();
        int bad = 0;
        bad += mode->fb_width != 608 || mode->efb_height != 448;
        bad += QKRHeap::getErrorHandler() != &System::heapErrorCallback;
        bad += QUTException::getMapFileCount() != 1;
        pc_vi_heap_figures f{};
        bad += !pc_vi_system_heap_figures(&f) || f.system_total_free <= 0 || f.current_heap == nullptr;
        return bad;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[PC Port] QFWSystem::firstInit create systemHeap size=8388608...\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[PC Port] QFWSystem::init complete\n"), std::string::npos);
}

} // namespace
