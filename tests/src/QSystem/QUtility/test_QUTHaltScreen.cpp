// The halt screen's report, read from its console and from the pixels of the
// frame memory; the trace through the emulated address space; map-file
// lookups; scrolling by pad and by itself (bounded by the loop limit).
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTMapFile.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/host/pc_vi.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/QSystem/QUtility/qut_test.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/map_file_writer.h"

namespace {

// The state that pad 0 reports. The automation hook set in SetUp copies it into the first pad
// slot, so a test presses a button by writing here before it polls.
pc_pad_status g_pad0;

// Each test gets a fresh console and a black frame, but they share one halt screen. Anything a
// test changes on that screen must therefore be put back in SetUp, or it leaks into the next test.
class HaltScreen : public ::testing::Test {
protected:
    // Made at the first call and kept until the process ends. The settings of an earlier test are
    // still in it when the next one starts.
    static QUTException* halt() {
        static QUTException* one = new QUTException(QUTFrameBufferPrinter::create());
        return one;
    }
    // The registry comes before makeConsole, because the new console is expected to be registered
    // there as the direct console. The printer is pointed at this test's pixels before anything
    // can print.
    void SetUp() override {
        quttest::useFakeRetraces();
        QUTGamePad::resetClassState();
        g_pad0 = pc_pad_status{};
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* s) { s[0] = g_pad0; };
        QUTConsoleRegistry::create(nullptr);
        pixels.assign(640 * 480, 0);
        QUTFrameBufferPrinter::create()->setFrameBuffer(pixels.data(), 640, 480);
        std::memset(block, 0, sizeof block);
        QUTException::makeConsole(block, sizeof block);
        h = halt();
        // The pad source of the previous test may be a pad object local to it, so it is taken away
        // before the screen is used again.
        h->setPadSource(nullptr);
        h->setPadPort(0); // a pad loop of one poll ends each report
        h->setSectionWait(0);
        h->setLineWait(0);
        // All five section bits. Tests narrow them to the section they read: 0x01 prints the
        // general registers, 0x08 the floating-point registers and 0x10 the trace.
        h->setPrintFlags(0x1F);
        h->setTraceLimit(0xFFFFFFFF);
        h->setReprintMode(0);
        // Bounds the loops that wait for a pad or scroll by themselves. With a limit of 1 each
        // padLoop call is a single poll, so a report returns instead of waiting for input.
        QUTException::setLoopLimit(1);
        context = QUTException::Context{};
    }
    // Runs while the block that holds the console is still alive, since the block is a member of
    // the fixture. The loop limit is static and goes back to -1, so that it does not outlast the
    // test.
    void TearDown() override {
        QUTException::setLoopLimit(-1);
        QUTConsoleRegistry::destroy();
    }
    static std::string text() {
        QUTConsole* c = QUTException::getConsole();
        std::string all;
        // The bound is inclusive, so one line more than the count is read.
        for (int i = 0; i <= c->getLineCount(); ++i) {
            const int line = (c->getOldestLine() + i) % c->getLineMax();
            all += c->getLineText(line);
            all += '\n';
        }
        return all;
    }
    // True once a pixel's high byte is above 0x80: 0x8100 counts, 0x80FF does not. SetUp zeroes
    // the pixels, so a hit was drawn during this test.
    bool pixelsDrawn() const {
        for (std::uint16_t p : pixels)
            if ((p >> 8) > 0x80) return true;
        return false;
    }

    // Storage for the console object and its lines, aligned to 16 bytes. It has to outlive the
    // console built in it.
    alignas(16) std::uint8_t block[QUTException::kDefaultConsoleBlock];
    std::vector<std::uint16_t> pixels;
    QUTException* h = nullptr;
    QUTException::Context context{};
};

TEST_F(HaltScreen, ConsoleBuiltInItsBlock) {
    QUTConsole* c = QUTException::getConsole();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCharsPerLine(), 50u);
    EXPECT_EQ(c->getVisibleLines(), 23u);
    EXPECT_EQ(c->getOutput(), 3u);
    EXPECT_EQ(QUTConsoleRegistry::getManager()->getDirectConsole(), c);
    // Too small for one line after the object: nothing is made.
    alignas(16) std::uint8_t small[sizeof(QUTConsole) + 40];
    QUTException::makeConsole(small, sizeof small);
    EXPECT_EQ(QUTException::getConsole(), c);
    // A null block is refused even with a plausible size, and the console made in SetUp stays
    // current.
    QUTException::makeConsole(nullptr, 9468);
    EXPECT_EQ(QUTException::getConsole(), c);
}

TEST_F(HaltScreen, UserHaltReportsWithoutAKindName) {
    h->setPrintFlags(0x01);
    context.gpr[3] = 0x12345678;
    h->printHaltReport(QUTException::kUserHalt, &context, 0, 0);
    const std::string t = text();
    EXPECT_NE(t.find("******** USER HALT ********"), std::string::npos) << t;
    char header[32];
    // The report shows the context's address as the emulated machine would see it, in eight hex
    // digits, so the expected text needs the same translation of the host pointer.
    std::snprintf(header, sizeof header, "CONTEXT:%08XH\n", pc_host_to_vt_phys(&context));
    EXPECT_NE(t.find(header), std::string::npos) << t;
    EXPECT_EQ(t.find("EXCEPTION)"), std::string::npos);
    // Registers are printed in three columns, 11 numbers apart: the row of R03 also holds R14 and
    // R25.
    EXPECT_NE(t.find("R03:12345678H  R14:00000000H  R25:00000000H"), std::string::npos) << t;
    EXPECT_NE(t.find("--------------------------------\n"), std::string::npos);
    EXPECT_TRUE(pixelsDrawn());
}

TEST_F(HaltScreen, ExceptionKindsAreNamed) {
    // With no section selected the report still names the exception and prints SRR0, SRR1, DSISR
    // and DAR, so these do not depend on the flags.
    h->setPrintFlags(0);
    context.srr0 = 0x80001234;
    // The last two arguments are the values printed as DSISR and DAR.
    h->printHaltReport(2, &context, 0x40000000, 0x1234);
    const std::string t = text();
    EXPECT_NE(t.find("******** EXCEPTION OCCURRED! ********"), std::string::npos);
    EXPECT_NE(t.find("(DSI EXCEPTION)"), std::string::npos);
    EXPECT_NE(t.find("SRR0:   80001234H   SRR1:00000000H"), std::string::npos);
    EXPECT_NE(t.find("DSISR:  40000000H   DAR: 00001234H"), std::string::npos) << t;
}

TEST_F(HaltScreen, TraceOnlyHoldsHeaderTraceAndRule) {
    h->setPrintFlags(0x10);
    h->printHaltReport(QUTException::kUserHalt, &context, 0, 0);
    const std::string t = text();
    EXPECT_NE(t.find("CONTEXT:"), std::string::npos);
    // With zeroed registers there is no frame to follow, but the trace's title and column heads
    // are printed all the same.
    EXPECT_NE(t.find("-------------------------------- TRACE\nAddress:   BackChain   LR save\n"), std::string::npos);
    EXPECT_EQ(t.find("GPR"), std::string::npos);
    EXPECT_EQ(t.find("FPR"), std::string::npos);
    EXPECT_EQ(t.find("SRR0MAP"), std::string::npos);
    EXPECT_NE(t.find("\n--------------------------------\n"), std::string::npos);
}

TEST_F(HaltScreen, TraceFollowsTheBackChainAndStopsAtAWildOne) {
    // Three frames of host memory, each its own granule of the emulated
    // address space: the last one's back chain is misaligned, so no word is
    // read behind it.
    alignas(32) static std::uint32_t stack[24];
    // The back chain holds emulated 32-bit addresses, not host pointers, so each frame's address
    // is translated first. Frames lie 8 words, or 32 bytes, apart, which matches the array's
    // alignment.
    const std::uint32_t base = pc_host_to_vt_phys(&stack[0]);
    const std::uint32_t second = pc_host_to_vt_phys(&stack[8]);
    const std::uint32_t third = pc_host_to_vt_phys(&stack[16]);
    // The first word of a frame is the address of the next one, the second its saved link
    // register. The walk goes from stack[0] to stack[8] to stack[16].
    stack[0] = second;
    stack[1] = 0x00001111;
    stack[8] = third;
    stack[9] = 0x00002222;
    stack[16] = third + 3; // misaligned
    stack[17] = 0x00003333;
    context.gpr[1] = base;
    h->setPrintFlags(0x10);
    // A user halt has no stack pointer of its own: only the header.
    h->handleMessage(QUTException::HaltMessage{nullptr, QUTException::kUserHalt, &context, 0, 0});
    EXPECT_EQ(text().find("00001111"), std::string::npos);
    // Kinds up to 16 take it from r1.
    h->handleMessage(QUTException::HaltMessage{nullptr, 2, &context, 0, 0});
    EXPECT_EQ(h->getStackPointer(), base);
    const std::string t = text();
    char line[64];
    std::snprintf(line, sizeof line, "%08X:  %08X    %08X\n", base, second, 0x1111u);
    EXPECT_NE(t.find(line), std::string::npos) << t;
    // The third frame is still printed with its bad back chain as a value; only the step to that
    // address is refused.
    std::snprintf(line, sizeof line, "%08X:  %08X    %08X\n", third, third + 3, 0x3333u);
    EXPECT_NE(t.find(line), std::string::npos) << t;
    // The bad address does occur in the BackChain column. The colon makes the search match only a
    // row that starts with it.
    std::snprintf(line, sizeof line, "%08X:", third + 3);
    EXPECT_EQ(t.find(line), std::string::npos) << t; // the misaligned frame is not read

    // An unmapped stack pointer prints the header alone; so does a limit of 1
    // after its first frame.
    QUTException::getConsole()->clear();
    context.gpr[1] = kPcVtPhysNone;
    h->handleMessage(QUTException::HaltMessage{nullptr, 2, &context, 0, 0});
    EXPECT_EQ(text().find("BackChain   LR save\n1"), std::string::npos);
    QUTException::getConsole()->clear();
    context.gpr[1] = base;
    // The chain has three frames to offer. With a limit of 1 the walk ends after the first and
    // says that it was cut.
    h->setTraceLimit(1);
    h->handleMessage(QUTException::HaltMessage{nullptr, 2, &context, 0, 0});
    EXPECT_NE(text().find("Suppress trace.\n"), std::string::npos);
}

TEST_F(HaltScreen, FloatingPointExceptionAnalysis) {
    h->setPrintFlags(0);
    // Invalid operation (signalling NaN, 0/0) and overflow, both enabled.
    context.fpscr = 0x20000000 | 0x1000000 | 0x200000 | 0x80 | 0x10000000 | 0x40;
    h->printHaltReport(QUTException::kFloatException, &context, 0, 0);
    const std::string t = text();
    EXPECT_NE(t.find("(FLOATING POINT EXCEPTION)"), std::string::npos);
    EXPECT_NE(t.find(" FPE: Invalid operation\n SNaN\n 0 / 0\n FPE: Overflow\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("Underflow"), std::string::npos);
}

TEST_F(HaltScreen, FloatingRegisters) {
    h->setPrintFlags(0x08);
    context.fpr[0] = 1.5;
    h->printHaltReport(QUTException::kUserHalt, &context, 0, 0);
    const std::string t = text();
    // A value takes ten characters in either form: 1.5 becomes +1.500E+00, and zero is written as
    // 0.0 and padded to the same width, which keeps the columns in line.
    EXPECT_NE(t.find("F00:+1.500E+00 F11: 0.0       F22: 0.0      "), std::string::npos) << t;
    EXPECT_NE(t.find(" MSR:00000000H"), std::string::npos) << t;
    EXPECT_NE(t.find("FPSCR:00000000H"), std::string::npos);
}

// First the lookup by itself, then the same lookup as the report uses it. The file has two
// sections with one symbol each, numbered from 1 in file order.
TEST_F(HaltScreen, MapFileNamesACodeAddress) {
    zbtest::AssetsTree tree;
    tree.write("zibbet2UP.map",
               zbtest::map_section_header("init") + zbtest::map_symbol_line(0x80003100, 0x40, "__start") +
                   zbtest::map_section_end() + zbtest::map_section_header("text") +
                   zbtest::map_symbol_line(0x80005000, 0x200, "main_loop\t\tmain.o") + zbtest::map_section_end());
    QUTMapSymbol symbol{};
    // Section -1 searches them all. The address is the last byte of main_loop: 0x80005000 + 0x200
    // - 1 = 0x800051FF. One byte further, at 0x80005200, nothing is found, so a symbol's end is
    // exclusive.
    ASSERT_TRUE(QUTFindSymbolInMapFile("/zibbet2UP.map", 0x800051FF, -1, &symbol));
    EXPECT_STREQ(symbol.section, "text");
    EXPECT_EQ(symbol.start, 0x80005000u);
    EXPECT_EQ(symbol.size, 0x200u);
    // The two tabs between the symbol and its object file come out as one space.
    EXPECT_STREQ(symbol.name, "main_loop main.o");
    EXPECT_FALSE(QUTFindSymbolInMapFile("/zibbet2UP.map", 0x80005200, -1, &symbol));
    EXPECT_TRUE(QUTFindSymbolInMapFile("/zibbet2UP.map", 0x80003100, 1, &symbol));
    EXPECT_FALSE(QUTFindSymbolInMapFile("/zibbet2UP.map", 0x80003100, 2, &symbol)); // only section 2
    EXPECT_FALSE(QUTFindSymbolInMapFile("/missing.map", 0x80003100, -1, &symbol));

    // Adding a path that is already listed changes nothing, so a file is not searched twice.
    QUTException::addMapFile("/zibbet2UP.map");
    QUTException::addMapFile("/zibbet2UP.map");
    EXPECT_EQ(QUTException::getMapFileCount(), 1u);
    h->setPrintFlags(0x04);
    // 0x10 bytes into main_loop. The report prints the address itself, then the section, the
    // symbol's start and its size in hex.
    context.srr0 = 0x80005010;
    h->printHaltReport(2, &context, 0, 0);
    EXPECT_NE(text().find("  [80005010]: .text [80005000: 200H]\n  main_loop main.o\n"), std::string::npos) << text();
}

TEST_F(HaltScreen, AddressesWithoutInformation) {
    zbtest::AssetsTree tree; // no map file: "/zibbet2UP.map" is listed but missing
    QUTException::addMapFile("/zibbet2UP.map");
    h->setPrintFlags(0x06);
    context.srr0 = 0x80005010;
    context.gpr[5] = 0x80001000;
    h->printHaltReport(2, &context, 0, 0);
    const std::string t = text();
    EXPECT_NE(t.find("SRR0: 80005010H  no information\n"), std::string::npos) << t;
    EXPECT_NE(t.find("R05: 80001000H  no information\n"), std::string::npos) << t;
    // With all registers zero none looks like a code address, and the report says so in one line
    // instead of listing them.
    context = QUTException::Context{};
    QUTException::getConsole()->clear();
    h->printHaltReport(2, &context, 0, 0);
    EXPECT_NE(text().find("  no register which seem to address.\n"), std::string::npos);
}

TEST_F(HaltScreen, ShortOrCutMapFilesFindNothing) {
    zbtest::AssetsTree tree;
    const std::string cut = zbtest::map_section_header("text") + "  00000000 000200 8000";
    // A file shorter than a section header, a symbol line that ends within its address, and 3000
    // characters without a line break. The reader has to stop at the end of the data in each.
    for (const std::string& body : {std::string(".te"), cut, std::string(3000, 'x')}) {
        tree.write("short.map", body);
        EXPECT_FALSE(QUTFindSymbolInMapFile("/short.map", 0x80005000, -1, nullptr));
    }
}

TEST_F(HaltScreen, HeldUpScrollsFasterAndFaster) {
    QUTConsole* c = QUTException::getConsole();
    // Far more lines than the 23 visible ones, so the view has room to move up by the 23 lines of
    // the longest run.
    for (int i = 0; i < 150; ++i) c->printf("line %d\n", i);
    h->setPadPort(-1);
    h->setPadSource(QUTException::allPads());
    g_pad0.buttons = PC_PAD_UP;
    std::vector<int> totals;
    for (int polls = 1; polls <= 8; ++polls) {
        // A scroll by the whole line count is more than the view can move, so it stops at the last
        // page and each run starts from the same offset.
        c->scroll(c->getLineMax()); // back to the bottom
        const int bottom = c->getViewOffset();
        // The speed starts over with every padLoop call, which is why each total is a sum from the
        // first step: 3 polls give 1 + 1 + 1 = 3, and 4 polls give 3 + 2 = 5.
        QUTException::setLoopLimit(polls);
        h->padLoop();
        totals.push_back(bottom - c->getViewOffset());
    }
    // Steps of 1, 1, 1, 2, 2, 4, 4, 8 lines add up to these.
    EXPECT_EQ(totals, (std::vector<int>{1, 2, 3, 5, 7, 11, 15, 23}));
}

TEST_F(HaltScreen, AAndBScrollByPages) {
    QUTConsole* c = QUTException::getConsole();
    for (int i = 0; i < 150; ++i) c->printf("line %d\n", i);
    h->setPadPort(-1);
    h->setPadSource(QUTException::allPads());
    c->scroll(-c->getLineMax()); // to the top
    g_pad0.buttons = PC_PAD_A;
    h->padLoop();
    EXPECT_EQ(c->getViewOffset(), 23);
    g_pad0.buttons = 0;
    // A poll with no button held lies between the two presses, so B is seen as a new press on its
    // own.
    h->padLoop(); // released
    g_pad0.buttons = PC_PAD_B;
    h->padLoop();
    EXPECT_EQ(c->getViewOffset(), 0);
}

TEST_F(HaltScreen, WithoutPadsTheReportScrollsItself) {
    QUTConsole* c = QUTException::getConsole();
    for (int i = 0; i < 60; ++i) c->printf("line %d\n", i);
    // SetUp has already cleared the pad source, so turning the port off as well leaves the screen
    // without any input.
    h->setPadPort(-1);
    EXPECT_FALSE(h->hasPadInput());
    // One page: back to the top, then down one page of 23 lines.
    h->printHaltReport(QUTException::kUserHalt, &context, 0, 0);
    EXPECT_EQ(c->getViewOffset(), 23);
}

TEST_F(HaltScreen, PadSourcesAndPorts) {
    h->setPadPort(-1);
    std::uint32_t pressed = 0, held = 0;
    // With neither a port nor a source there is nothing to poll, and the call reports that by
    // returning false.
    EXPECT_FALSE(h->pollPads(&pressed, &held));
    h->setPadPort(0);
    EXPECT_TRUE(h->hasPadInput());
    g_pad0.buttons = PC_PAD_X;
    EXPECT_TRUE(h->pollPads(&pressed, &held));
    EXPECT_EQ(held, PC_PAD_X);
    // Now the input comes from a pad object in place of a port number. Y was not down at the last
    // poll, so it counts as newly pressed.
    QUTGamePad pad(0);
    h->setPadPort(-1);
    h->setPadSource(&pad);
    g_pad0.buttons = PC_PAD_Y;
    EXPECT_TRUE(h->pollPads(&pressed, &held));
    EXPECT_EQ(pressed, PC_PAD_Y);
}

TEST_F(HaltScreen, MadeFrameBufferIsAHostBlockOfItsOwn) {
    h->makeFrameBuffer();
    // The block starts with a pointer, then a 4-byte size and a 4-byte mark, and the pixels follow
    // at byte 32. With 8-byte pointers the size is at 8 and the mark at 12.
    auto* header = static_cast<std::uint8_t*>(h->getFrameMemory());
    ASSERT_NE(header, nullptr);
    std::uint32_t size = 0, mark = 0;
    std::memcpy(&size, header + sizeof(void*), 4);
    std::memcpy(&mark, header + sizeof(void*) + 4, 4);
    // Two bytes a pixel: 640 * 480 * 2 = 614400. The 32 bytes before the pixels are not counted.
    EXPECT_EQ(size, 640u * 480u * 2u);
    EXPECT_EQ(mark, 0x00010001u);
    QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::getManager();
    EXPECT_EQ(printer->getFrameBuffer(), header + 32);
    EXPECT_EQ(printer->getWidth(), 640);
    EXPECT_EQ(printer->getHeight(), 480);
    EXPECT_EQ(pc_vi_get_current_frame_buffer(), reinterpret_cast<std::uintptr_t>(header + 32));
    const auto base = reinterpret_cast<std::uintptr_t>(pc_os_get_arena_base());
    const auto at = reinterpret_cast<std::uintptr_t>(header);
    EXPECT_TRUE(!base || at < base || at >= base + kPcOsArenaSize); // never the root heap's memory
}

TEST(HaltScreenUnused, GetFpscrStops) {
    // The call ends the process, so it runs in a child, and the parent reads the message from the
    // child's error output.
    auto r = zbtest::run_forked([]() -> int { QUTException::getFpscr(); });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(
        r.err.find("[PC Port] unimplemented (unused in original) function reached: u32 QUTException::getFpscr()\n"),
        std::string::npos);
}

} // namespace

namespace {

// The whole path on the halt thread: a message on the halt queue, the
// before-print callback, the report into the console and the frame memory.
// In a child: the thread never ends, and its stack comes from a heap. The
// halt thread's callbacks are the test's only news from it: atomics, so that
// what the thread wrote before them is seen.
std::atomic<int> g_beforeCalls{0};
// Set after the report is complete. Once the test has seen it true, it may read the frame memory
// that the halt thread wrote.
std::atomic<bool> g_printed{false};
void beforePrint(std::uint16_t kind, QUTException::Context*, std::uint32_t, std::uint32_t) {
    if (kind == QUTException::kUserHalt) ++g_beforeCalls;
}
void afterPrint(std::uint16_t, QUTException::Context*, std::uint32_t, std::uint32_t) { g_printed = true; }

// The child's exit code tells which step failed: 1 a second create gave another object, 5 the
// message was never accepted, 2 the callbacks did not run as expected, 3 there is no frame memory,
// 4 no pixel was lit.
TEST(HaltThread, ReportsAMessageFromItsQueue) {
    auto r = zbtest::run_forked([] {
        quttest::useFakeRetraces();
        heaptest::makeRoot(4u << 20);
        QUTConsoleRegistry::create(nullptr);
        QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::create();
        // Static, as are the context and the message below: the halt thread uses them from its own
        // stack, at a time this function does not control.
        alignas(16) static std::uint8_t block[QUTException::kDefaultConsoleBlock];
        QUTException::makeConsole(block, sizeof block);
        QUTException* halt = QUTException::create(printer);
        if (QUTException::create(printer) != halt) return 1;
        halt->setSectionWait(0);
        halt->setLineWait(0);
        halt->setPadPort(0);
        QUTException::setLoopLimit(1);
        QUTException::setBeforePrintCallback(beforePrint);
        QUTException::setAfterPrintCallback(afterPrint);
        // The thread makes its queue when it starts: until then a send that
        // does not wait is refused.
        static QUTException::Context context{};
        // The message carries the same callback that is registered on the class, yet the count
        // must end at exactly 1: one report calls it once.
        static QUTException::HaltMessage message{beforePrint, QUTException::kUserHalt, &context, 0, 0};
        bool sent = false;
        // Up to 2000 tries with 1 ms between them, so about two seconds for the thread to start.
        for (int i = 0; i < 2000 && !sent; ++i) {
            sent = pc_os_send_message(QUTException::getHaltQueue(), &message, 0) != 0;
            if (!sent) QUTException::busyWaitMs(1);
        }
        if (!sent) return 5;
        // About five seconds at most, so a report that never ends fails with code 2 instead of
        // hanging the test.
        for (int i = 0; i < 5000 && !g_printed; ++i) QUTException::busyWaitMs(1);
        if (!g_printed || g_beforeCalls != 1) return 2;
        // The report went into a frame memory the screen made for itself.
        if (!halt->getFrameMemory() || !printer->getFrameBuffer()) return 3;
        const auto* pixels = static_cast<const std::uint16_t*>(printer->getFrameBuffer());
        bool lit = false;
        for (int i = 0; i < 640 * 480 && !lit; ++i) lit = (pixels[i] >> 8) > 0x80;
        return lit ? 0 : 4;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status << "\n" << r.out << r.err;
    // The console's text also reaches the child's standard output, which is how the parent can
    // check it.
    EXPECT_NE(r.out.find("******** USER HALT ********"), std::string::npos) << r.out;
}

} // namespace
