/*
 * Shows a crash or a user halt on a screen of its own, from a thread that sleeps until a message
 * arrives. onError() fills the one message in g_halt, posts it to the one-slot queue and yields.
 * The thread receives it, stops the retrace callbacks, finds or makes a frame buffer and prints
 * the report into a console drawn straight to that memory. Afterwards the pads scroll the report,
 * or it scrolls or prints again by itself. create() must have started the thread, and
 * makeConsole() must have supplied the console, before a report can appear.
 */
#include "QSystem/QUtility/QUTException.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTMapFile.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/host/pc_vi.h"

QUTException* QUTException::sManager = nullptr;

namespace {

constexpr std::uint32_t kCodeLow = 0x80000000;
constexpr std::uint32_t kCodeHigh = 0x82FFFFFF;
constexpr int kTraceFrames = 16;
constexpr std::uint32_t kConsoleChars = 50;
constexpr std::uint32_t kConsoleLineBytes = kConsoleChars + 2;
constexpr std::uint32_t kButtonA = 0x100;
constexpr std::uint32_t kButtonB = 0x200;
constexpr std::uint32_t kButtonUp = 0x8;
constexpr std::uint32_t kButtonDown = 0x4;

// Indexed by exception kind. printContextHeader() reads it only for kinds up to kFloatException;
// larger ones are user halts and have no name here.
const char* const kKindNames[17] = {"SYSTEM RESET",
                                    "MACHINE CHECK",
                                    "DSI",
                                    "ISI",
                                    "EXTERNAL INTERRUPT",
                                    "ALIGNMENT",
                                    "PROGRAM",
                                    "FLOATING POINT",
                                    "DECREMENTER",
                                    "SYSTEM CALL",
                                    "TRACE",
                                    "PERFORMACE MONITOR",
                                    "BREAK POINT",
                                    "SYSTEM INTERRUPT",
                                    "THERMAL INTERRUPT",
                                    "PROTECTION",
                                    "FLOATING POINT"};

// The link points back at its own node, so a node must not be moved or copied once made. Only the
// pointer to the name is kept, and the string must stay valid as long as the list.
struct MapFileNode {
    const char* name;
    QSUPtrLink link{this};
};

// The halt screen's frame memory when the video layer shows none: the host's
// default render mode has no size, so the halt buffer takes 640 x 480 and a
// block of its own (the arena's top belongs to the root heap).
struct HaltFrameBuffer {
    pc_render_mode mode{};
    void* block = nullptr;
};

// One static record shared by the failing thread and the halt thread. The queue carries the
// address of the message, not a copy, so the record has to outlive the call to onError().
struct HaltState {
    QUTException::HaltMessage message{};
    pc_os_message_queue_record queue{};
    pc_os_message slot[1] = {};
    QUTException::Callback before = nullptr;
    QUTException::Callback after = nullptr;
    std::uint32_t savedMsr = 0;
    std::uint32_t savedFpscr = 0;
    std::uint32_t trapMask = 0;
    QSUPtrList mapFiles;
    std::uint64_t resetStamps[4] = {};
    QUTConsole* console = nullptr;
    int loopLimit = -1;
    HaltFrameBuffer frame;
};
HaltState g_halt;

// The console's handler form of onError.
void errorHandler(std::uint16_t kind, void* context, std::uint32_t dsisr, std::uint32_t dar) {
    QUTException::onError(kind, static_cast<QUTException::Context*>(context), dsisr, dar);
}

bool isCodeAddress(std::uint32_t a) { return a >= kCodeLow && a <= kCodeHigh; }

std::uint32_t consoleAddress(const void* p) { return pc_host_to_vt_phys(p); }

// A word of the emulated address space, or false when the address is
// misaligned or maps nowhere: a back chain may hold any value.
bool readWord(std::uint32_t address, std::uint32_t* value) {
    if (address & 3) return false;
    const void* at = pc_vt_phys_to_host(address);
    if (!at) return false;
    std::memcpy(value, at, 4);
    return true;
}

// A limit of 0 or less, such as the initial -1, lets the loops run for ever. With a limit of 3 the
// third call returns true.
bool loopDone(int* steps) {
    if (g_halt.loopLimit <= 0) return false;
    return ++*steps >= g_halt.loopLimit;
}

void drawDirect() {
    if (QUTConsoleRegistry* registry = QUTConsoleRegistry::getManager()) registry->drawDirect(true);
}

void printFloatStatus(QUTConsole* c, std::uint32_t s) {
    // Each enable bit sits 22 places below its status bit, so the shift keeps a status only if its
    // trap is enabled. 0x04000010 gives 0x10 << 22 = 0x04000000 and reports a zero division,
    // whereas 0x04000000 alone reports nothing. The fixed mask adds the detail bits of an invalid
    // operation.
    const std::uint32_t e = s & (((s << 22) & 0x3E000000) | 0x01F80700);
    if (e & 0x20000000) {
        c->print(" FPE: Invalid operation\n");
        static const struct {
            std::uint32_t bit;
            const char* text;
        } kInvalid[] = {{0x1000000, " SNaN\n"},
                        {0x800000, " Infinity - Infinity\n"},
                        {0x400000, " Infinity / Infinity\n"},
                        {0x200000, " 0 / 0\n"},
                        {0x100000, " Infinity * 0\n"},
                        {0x80000, " Invalid compare\n"},
                        {0x400, " Software request\n"},
                        {0x200, " Invalid square root\n"},
                        {0x100, " Invalid integer convert\n"}};
        for (const auto& k : kInvalid)
            if (s & k.bit) c->print(k.text);
    }
    if (e & 0x10000000) c->print(" FPE: Overflow\n");
    if (e & 0x8000000) c->print(" FPE: Underflow\n");
    if (e & 0x4000000) c->print(" FPE: Zero division\n");
    if (e & 0x2000000) c->print(" FPE: Inexact result\n");
}

// For finite values both forms are 14 characters wide, so the columns line up: "F03: 0.0" with its
// six spaces, or "F03:+1.250E+00". Three of them and two spaces make 44, within the console's 50.
// A double too small for a float becomes zero and prints as 0.0.
void printFprEntry(QUTConsole* c, int i, double value) {
    const float f = float(value);
    if (f == 0.0f)
        c->printf("F%02d: 0.0      ", i);
    else
        c->printf("F%02d:%+.3E", i, double(f));
}

} // namespace

// --------------------------------------------------------------- the thread

QUTException* QUTException::create(QUTFrameBufferPrinter* printer) {
    if (sManager) return sManager;
    sManager = new QUTException(printer);
    sManager->resume();
    return sManager;
}

// Handlers go in for DSI, ISI, program, alignment and protection errors. Floating point, kind 16,
// stays off until setFloatTrapMask() gets a mask other than zero.
QUTException::QUTException(QUTFrameBufferPrinter* printer) : QKRThread(0x4000, 16, 0), mPrinter(printer) {
    for (std::uint16_t kind : {2, 3, 6, 5, 15}) pc_os_set_error_handler(kind, errorHandler);
    pc_os_set_error_handler(16, nullptr);
    g_halt.trapMask = 0;
    g_halt.before = g_halt.after = nullptr;
}

QUTException::~QUTException() {
    if (sManager == this) sManager = nullptr;
}

pc_os_message_queue_record* QUTException::getHaltQueue() { return &g_halt.queue; }
QUTException::HaltMessage& QUTException::getHaltMessage() { return g_halt.message; }
void QUTException::setLoopLimit(int steps) { g_halt.loopLimit = steps; }

void* QUTException::run() {
    pc_os_init_message_queue(&g_halt.queue, g_halt.slot, 1);
    for (;;) {
        pc_os_message received = nullptr;
        pc_os_receive_message(&g_halt.queue, &received, kPcOsMessageBlock);
        if (received) handleMessage(*static_cast<HaltMessage*>(received));
    }
}

void QUTException::handleMessage(const HaltMessage& message) {
    pc_vi_set_pre_retrace_callback(nullptr);
    pc_vi_set_post_retrace_callback(nullptr);
    // Register 1 is the stack pointer in the PowerPC convention, and printTrace() starts its back
    // chain there. User halts and messages without a context leave the earlier value in place.
    if (message.kind <= kFloatException && message.context) mStackPointer = message.context->gpr[1];
    pointPrinterAtFrameBuffer();
    if (message.callback) message.callback(message.kind, message.context, message.dsisr, message.dar);
    pc_os_disable_interrupts();
    // The callback may have put another frame buffer on show, so the printer is pointed at the
    // current one again before the report is drawn.
    pointPrinterAtFrameBuffer();
    printHaltReport(message.kind, message.context, message.dsisr, message.dar);
}

void QUTException::pointPrinterAtFrameBuffer() {
    mFrameMemory = reinterpret_cast<void*>(std::uintptr_t(pc_vi_get_current_frame_buffer()));
    if (!mFrameMemory) {
        makeFrameBuffer();
        return;
    }
    if (mPrinter) mPrinter->setFrameBuffer(mFrameMemory, mPrinter->getWidth(), mPrinter->getHeight());
}

// Hands the error over to the halt thread. The handler for this kind is taken out before the
// message goes off, so the same kind of error does not come back here while the report is being
// made. Yielding at the end lets the halt thread run.
void QUTException::onError(std::uint16_t kind, Context* context, std::uint32_t dsisr, std::uint32_t dar) {
    g_halt.savedMsr = 0;
    g_halt.savedFpscr = context ? context->fpscr : 0;
    pc_os_save_fpu_context(context);
    pc_os_set_error_handler(kind, nullptr);
    if (kind == 15)
        for (std::uint32_t range = 0; range < 4; ++range) pc_os_protect_range(range, nullptr, 0, 3);
    g_halt.message = HaltMessage{g_halt.before, kind, context, dsisr, dar};
    pc_os_send_message(&g_halt.queue, &g_halt.message, kPcOsMessageBlock);
    pc_os_scheduler_on();
    pc_os_yield_thread();
}

// ---------------------------------------------------------------- settings

QUTException::Callback QUTException::setBeforePrintCallback(Callback fn) {
    Callback old = g_halt.before;
    g_halt.before = fn;
    return old;
}

QUTException::Callback QUTException::setAfterPrintCallback(Callback fn) {
    Callback old = g_halt.after;
    g_halt.after = fn;
    return old;
}

void QUTException::addMapFile(const char* name) {
    if (!name) return;
    // A name already listed is ignored; the comparison is by text, so a second pointer to an equal
    // string adds nothing. The order of the calls counts, as lookupAddress() searches the first
    // file.
    for (QSUPtrLink* link = g_halt.mapFiles.getFirstLink(); link; link = link->getNext())
        if (std::strcmp(static_cast<MapFileNode*>(link->getObjectPtr())->name, name) == 0) return;
    PcHostHeapScope host; // the list lives as long as the program
    auto* node = new MapFileNode{name};
    g_halt.mapFiles.append(&node->link);
}

std::uint32_t QUTException::getMapFileCount() { return g_halt.mapFiles.getNumLinks(); }

// The console lives inside the caller's buffer, which must stay valid as long as the halt screen
// may be needed. Making it the direct console takes it out of the registry's list, so it is shown
// by drawDirect() alone; the registry therefore has to exist beforehand. At least one line of 52
// bytes must fit behind the object.
void QUTException::makeConsole(void* buffer, std::uint32_t size) {
    if (!buffer || size == 0 || size < sizeof(QUTConsole) + kConsoleLineBytes) return;
    QUTConsole* console = QUTConsole::createInBuffer(kConsoleChars, buffer, size);
    if (!console) return;
    g_halt.console = console;
    if (QUTConsoleRegistry* registry = QUTConsoleRegistry::getManager()) registry->setDirectConsole(console);
    console->setCharSize(10.0f, 6.0f);
    console->setPosition(15, 26);
    console->setVisible(true);
    console->setOutput(QUTConsole::kOutputBuffer | QUTConsole::kOutputReport);
    const int lines = console->getLineMax();
    console->setVisibleLines(std::uint32_t(lines < 23 ? lines : 23));
}

QUTConsole* QUTException::getConsole() { return g_halt.console; }

std::uint32_t QUTException::setFloatTrapMask(std::uint32_t mask) {
    g_halt.trapMask = mask;
    pc_os_error_handler previous = pc_os_set_error_handler(16, mask ? errorHandler : nullptr);
    return std::uint32_t(previous != nullptr);
}

std::uint32_t QUTException::getFpscr() { QKRUnimplemented("u32 QUTException::getFpscr()"); }

// -------------------------------------------------------------------- pads

void QUTException::busyWaitMs(int ms) {
    if (ms <= 0) return;
    const std::uint64_t start = pc_os_get_time();
    // The time counter runs at a quarter of the bus clock, so a thousandth of that is one
    // millisecond: a bus clock of 162000000 gives 40500 ticks. The loop polls instead of sleeping,
    // as the report calls it with interrupts disabled.
    const std::uint64_t perMs = pc_os_bus_clock / 4000;
    while ((pc_os_get_time() - start) / perMs < std::uint64_t(ms)) {}
}

bool QUTException::hasPadInput() const { return mPadSource == allPads() || mPadSource || mPadPort >= 0; }

// The reset combination held since the port's stamp counts toward a reset.
static void checkHeldReset(QUTGamePad& pad, std::uint64_t* stamp) {
    // pollPads() builds its pads anew on each call, so the moment the combination went down is
    // kept in the caller's stamp. 0 means not held; releasing the buttons or unplugging the pad
    // clears it, and the next hold counts from the start.
    if (pad.isConnected() && pad.isResetComboHeld()) {
        if (!*stamp) *stamp = pc_os_get_time();
    } else {
        *stamp = 0;
    }
    pad.checkReset(*stamp ? pc_os_get_time() - *stamp : 0);
}

bool QUTException::pollPads(std::uint32_t* pressed, std::uint32_t* held) {
    busyWaitMs(50);
    std::uint32_t p = 0, h = 0;
    // allPads() is a marker and has to be tested before the plain pointer case, which would call
    // methods on it. The buttons of the four ports are merged, so each pad can scroll.
    if (mPadSource == allPads()) {
        QUTGamePad pad0(0), pad1(1), pad2(2), pad3(3);
        QUTGamePad* pads[4] = {&pad0, &pad1, &pad2, &pad3};
        QUTGamePad::read();
        for (int port = 0; port < 4; ++port) {
            checkHeldReset(*pads[port], &g_halt.resetStamps[port]);
            p |= pads[port]->getTrigger();
            h |= pads[port]->getButton();
        }
    } else if (mPadSource) {
        QUTGamePad::read();
        p = mPadSource->getTrigger();
        h = mPadSource->getButton();
    } else if (mPadPort >= 0) {
        QUTGamePad pad(mPadPort);
        QUTGamePad::read();
        checkHeldReset(pad, &g_halt.resetStamps[0]);
        p = pad.getTrigger();
        h = pad.getButton();
    } else {
        return false;
    }
    if (pressed) *pressed = p;
    if (held) *held = h;
    return true;
}

// ------------------------------------------------------------ frame memory

void QUTException::makeFrameBuffer() {
    HaltFrameBuffer& fb = g_halt.frame;
    fb.mode = pc_render_mode{};
    fb.mode.fb_width = 640;
    fb.mode.efb_height = 480;
    fb.mode.xfb_height = 480;
    // Rounds the width up to a multiple of 16; 640 stays 640. Two bytes a pixel then give 640 *
    // 480 * 2 = 614400 bytes, and the block gets 32 more for the header in front of the picture.
    const std::uint32_t stride = (fb.mode.fb_width + 15u) & ~15u;
    const std::uint32_t size = stride * fb.mode.xfb_height * 2;
    // The block is kept and used again on later calls. If it cannot be allocated, mFrameMemory
    // stays null and the printer is left as it was.
    if (!fb.block) {
        PcHostHeapScope host;
        fb.block = std::aligned_alloc(32, 32 + size);
        if (!fb.block) return;
    }
    auto* header = static_cast<std::uint8_t*>(fb.block);
    std::uint8_t* start = header + 32;
    std::memset(header, 0, 32);
    const pc_render_mode* mode = &fb.mode;
    std::memcpy(header, &mode, sizeof mode);
    std::memcpy(header + sizeof mode, &size, 4);
    const std::uint32_t mark = 0x00010001;
    std::memcpy(header + sizeof mode + 4, &mark, 4);
    std::memset(start, 0, size);
    if (mPrinter) mPrinter->setFrameBuffer(start, fb.mode.fb_width, fb.mode.efb_height);
    pc_vi_configure(mode);
    pc_vi_set_next_frame_buffer(reinterpret_cast<std::uintptr_t>(start));
    pc_vi_set_black(false);
    pc_vi_flush();
    pc_vi_flush();
    // Flushed video settings take effect at a retrace. Off the main thread each wait gives up
    // after about 100 ms, so a video loop that hangs delays the report without blocking it.
    for (int i = 0; i < 3; ++i) QUTConsoleRegistry::waitForRetrace();
    mFrameMemory = header;
}

// ------------------------------------------------------------------ report

bool QUTException::lookupAddress(std::uint32_t address, bool newlineFirst) {
    QSUPtrLink* first = g_halt.mapFiles.getFirstLink();
    if (!first) return false;
    QUTMapSymbol symbol;
    if (!QUTFindSymbolInMapFile(static_cast<MapFileNode*>(first->getObjectPtr())->name, address, -1, &symbol))
        return false;
    if (QUTConsole* c = g_halt.console) {
        if (newlineFirst) c->print("\n");
        c->printf("  [%08X]: .%s [%08X: %XH]\n  %s\n", address, symbol.section, symbol.start, symbol.size, symbol.name);
    }
    return true;
}

void QUTException::drawAndWait(int ms) {
    drawDirect();
    busyWaitMs(ms);
}

void QUTException::printContextHeader(std::uint16_t kind, const Context* ctx, std::uint32_t dsisr, std::uint32_t dar) {
    QUTConsole* c = g_halt.console;
    if (kind > kFloatException)
        c->printf("CONTEXT:%08XH\n", consoleAddress(ctx));
    else
        c->printf("CONTEXT:%08XH  (%s EXCEPTION)\n", consoleAddress(ctx), kKindNames[kind]);
    if (kind == kFloatException) printFloatStatus(c, ctx ? ctx->fpscr : 0);
    c->printf("SRR0:   %08XH   SRR1:%08XH\n", ctx ? ctx->srr0 : 0, ctx ? ctx->srr1 : 0);
    c->printf("DSISR:  %08XH   DAR: %08XH\n", dsisr, dar);
}

void QUTException::printGpr(const Context* ctx) {
    QUTConsole* c = g_halt.console;
    c->print("-------------------------------- GPR\n");
    // The registers run down three columns: R00, R11 and R22 share the first row, R09, R20 and R31
    // the tenth. The first two columns hold one register more, so R10 and R21 form the last row.
    for (int i = 0; i < 10; ++i)
        c->printf("R%02d:%08XH  R%02d:%08XH  R%02d:%08XH\n", i, ctx->gpr[i], i + 11, ctx->gpr[i + 11], i + 22,
                  ctx->gpr[i + 22]);
    c->printf("R%02d:%08XH  R%02d:%08XH\n", 10, ctx->gpr[10], 21, ctx->gpr[21]);
}

void QUTException::printSrr0Map(const Context* ctx) {
    QUTConsole* c = g_halt.console;
    c->print("-------------------------------- SRR0MAP\n");
    bool found = false;
    // As a signed number this is the range from 0x80000000 to 0x82FFFFFF, the same as in
    // isCodeAddress(): 0x80003100 passes, 0x83000000 equals the bound and fails, and 0x00003100 is
    // positive and fails.
    if (std::int32_t(ctx->srr0) < -0x7D000000) {
        c->printf("SRR0: %08XH", ctx->srr0);
        found = lookupAddress(ctx->srr0, true);
    }
    if (!found) c->print("  no information\n");
    drawDirect();
}

void QUTException::printGprMap(const Context* ctx) {
    QUTConsole* c = g_halt.console;
    c->print("-------------------------------- GPRMAP\n");
    bool any = false;
    for (int i = 0; i < 31; ++i) {
        if (!isCodeAddress(ctx->gpr[i])) continue;
        any = true;
        c->printf("R%02d: %08XH", i, ctx->gpr[i]);
        if (!lookupAddress(ctx->gpr[i], false)) c->print("  no information\n");
        drawDirect();
        busyWaitMs(mLineWait);
    }
    if (!any) c->print("  no register which seem to address.\n");
}

void QUTException::printFpr(const Context* ctx) {
    QUTConsole* c = g_halt.console;
    c->print("-------------------------------- FPR\n");
    for (int i = 0; i < 10; ++i) {
        printFprEntry(c, i, ctx->fpr[i]);
        c->print(" ");
        printFprEntry(c, i + 11, ctx->fpr[i + 11]);
        c->print(" ");
        printFprEntry(c, i + 22, ctx->fpr[i + 22]);
        c->print("\n");
    }
    printFprEntry(c, 10, ctx->fpr[10]);
    c->print(" ");
    printFprEntry(c, 21, ctx->fpr[21]);
    c->print("\n");
    c->printf(" MSR:%08XH\t FPSCR:%08XH\n", g_halt.savedMsr, g_halt.savedFpscr);
}

// The back chain is followed through the emulated address space only while
// each frame maps to memory and is word-aligned.
void QUTException::printTrace() {
    QUTConsole* c = g_halt.console;
    c->print("-------------------------------- TRACE\n");
    c->print("Address:   BackChain   LR save\n");
    std::uint32_t frame = mStackPointer;
    if (frame == 0 || frame == 0xFFFFFFFF) return;
    // The fixed bound also ends a chain that points back at itself. With an mTraceLimit of 5, five
    // frames print and the sixth pass writes the notice and stops.
    for (int i = 1; i <= kTraceFrames; ++i) {
        if (std::uint32_t(i) > mTraceLimit) {
            c->print("Suppress trace.\n");
            break;
        }
        std::uint32_t chain = 0, linkSave = 0;
        // In the PowerPC convention a frame begins with the address of its caller's frame, and the
        // next word holds the saved return address. A failed read ends the trace quietly.
        if (!readWord(frame, &chain) || !readWord(frame + 4, &linkSave)) break;
        c->printf("%08X:  %08X    %08X\n", frame, chain, linkSave);
        if (isCodeAddress(linkSave)) lookupAddress(linkSave, false);
        drawDirect();
        busyWaitMs(mLineWait);
        if (chain == 0 || chain == 0xFFFFFFFF) break;
        frame = chain;
    }
    drawDirect();
    busyWaitMs(mLineWait);
}

void QUTException::printReport(std::uint16_t kind, Context* ctx, std::uint32_t dsisr, std::uint32_t dar) {
    // Without a context the sections print zeros instead of reading through null.
    // printContextHeader() gets the real pointer, as it makes that test itself.
    Context none{};
    const Context* regs = ctx ? ctx : &none;
    printContextHeader(kind, ctx, dsisr, dar);
    drawAndWait(mSectionWait);
    if (mPrintFlags & kPrintGpr) {
        printGpr(regs);
        drawAndWait(mSectionWait);
    }
    if (mPrintFlags & kPrintSrr0Map) {
        printSrr0Map(regs);
        drawAndWait(mSectionWait);
    }
    if (mPrintFlags & kPrintGprMap) {
        printGprMap(regs);
        drawAndWait(mSectionWait);
    }
    if (mPrintFlags & kPrintFpr) {
        printFpr(regs);
        drawAndWait(mSectionWait);
    }
    if (mPrintFlags & kPrintTrace) printTrace();
    g_halt.console->print("--------------------------------\n");
    drawDirect();
}

// From the top, page by page to the last line, and again.
void QUTException::autoScroll() {
    QUTConsole* c = g_halt.console;
    int steps = 0;
    for (;;) {
        // scroll() clamps, so going back by the full number of lines lands on the oldest one.
        c->scroll(-c->getLineMax());
        drawDirect();
        busyWaitMs(2000);
        bool atEnd = false;
        while (!atEnd) {
            const int before = c->getViewOffset();
            for (std::uint32_t i = 0; i < c->getVisibleLines(); ++i) {
                const int was = c->getViewOffset();
                c->scroll(1);
                drawDirect();
                busyWaitMs(20);
                if (c->getViewOffset() == was) break;
            }
            // The offset stops changing at the bottom. With 60 lines before the newest and 23
            // visible, the pages start at 0, 23 and 38; there 38 + 23 = 61 exceeds 60 and the pass
            // ends.
            atEnd = c->getViewOffset() == before || c->getViewOffset() + int(c->getVisibleLines()) > c->getLineCount();
            busyWaitMs(3000);
            if (loopDone(&steps)) return;
        }
    }
}

void QUTException::printHaltReport(std::uint16_t kind, Context* ctx, std::uint32_t dsisr, std::uint32_t dar) {
    if (!mPrinter || !mPrinter->getFrameBuffer()) return;
    pc_vi_set_pre_retrace_callback(nullptr);
    pc_vi_set_post_retrace_callback(nullptr);
    pc_vi_set_black(false);
    pc_vi_flush();
    QUTConsole* c = g_halt.console;
    if (!c) return;
    if (kind <= kFloatException)
        c->printf("******** EXCEPTION OCCURRED! ********\nFrameMemory:%XH\n", consoleAddress(mFrameMemory));
    else
        c->printf("******** USER HALT ********\nFrameMemory:%XH\n", consoleAddress(mFrameMemory));

    bool first = true;
    int reprints = 0;
    for (;;) {
        printReport(kind, ctx, dsisr, dar);
        // The callback runs once, after the first report, with interrupts on for its duration
        // because handleMessage() turned them off.
        if (first && g_halt.after) {
            const int level = pc_os_enable_interrupts();
            g_halt.after(kind, ctx, dsisr, dar);
            pc_os_restore_interrupts(level);
        }
        first = false;
        if (hasPadInput()) break;
        if (mReprintMode == 0) {
            autoScroll();
            pc_os_enable_interrupts(); // only reached when a test limits the loop
            return;
        }
        // Drops the echo flag, so standard output receives the report once while the console is
        // filled again on each pass.
        c->setOutput(c->getOutput() & QUTConsole::kOutputBuffer);
        if (loopDone(&reprints)) {
            pc_os_enable_interrupts();
            return;
        }
    }
    pc_os_enable_interrupts();
    padLoop();
}

// A and B page; a held Up or Down scrolls faster the longer it is held.
void QUTException::padLoop() {
    QUTConsole* c = g_halt.console;
    int upRun = 0, downRun = 0, steps = 0;
    // The run counts earlier polls with the button held: 0 to 2 give one line, 3 and 4 two, 5 and
    // 6 four, then eight. Eight polls with Down held ask for 1+1+1+2+2+4+4+8 = 23 lines.
    const auto step = [](int run) { return run < 3 ? 1 : run < 5 ? 2 : run < 7 ? 4 : 8; };
    for (;;) {
        std::uint32_t pressed = 0, held = 0;
        pollPads(&pressed, &held);
        bool moved = false;
        if (pressed == kButtonA) {
            c->scroll(int(c->getVisibleLines()));
            moved = true;
        } else if (pressed == kButtonB) {
            c->scroll(-int(c->getVisibleLines()));
            moved = true;
        }
        if (held == kButtonUp) {
            c->scroll(-step(upRun));
            ++upRun;
            downRun = 0;
            moved = true;
        } else if (held == kButtonDown) {
            c->scroll(step(downRun));
            ++downRun;
            upRun = 0;
            moved = true;
        } else if (pressed != kButtonA && pressed != kButtonB) {
            upRun = downRun = 0;
        }
        if (moved) {
            QUTConsoleRegistry::waitForRetrace();
            drawDirect();
        }
        busyWaitMs(30);
        if (loopDone(&steps)) return;
    }
}
