/*
 * Brings up the runtime in a fixed order: the root and system heaps first, then ARAM, the main
 * thread, video and the graphics FIFO, and last the pads, exception screen, font and consoles.
 * Later steps use what earlier ones left in the static members, so the order matters. The sizes,
 * priorities, render mode and font resource are plain settings read during start-up, so a change
 * has to be made before that.
 */
#include "QSystem/QFramework/QFWSystem.h"

#include <cstdio>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTDebugTextQueue.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFrameBufferPrinter.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

namespace {
const pc_render_mode kZeroMode{};
} // namespace

std::uint32_t QFWSystem::sSystemHeapSize = 0x400000;
std::uint32_t QFWSystem::sAramAudioSize = 0x800000;
std::uint32_t QFWSystem::sAramHeapSize = 0x600000;
int QFWSystem::sAramStreamPriority = 8;
int QFWSystem::sDecompPriority = 7;
int QFWSystem::sAramPriority = 6;
std::uint32_t QFWSystem::sFifoSize = 0x40000;
const pc_render_mode* QFWSystem::sRenderMode = &kZeroMode;
std::uint32_t QFWSystem::sHaltConsoleSize = QUTException::kDefaultConsoleBlock;
const void* QFWSystem::sSystemFontResource = kQUTSystemFontResource.data();

QKRHeap* QFWSystem::sRootHeap = nullptr;
QKRHeap* QFWSystem::sSystemHeap = nullptr;
QKRThread* QFWSystem::sMainThread = nullptr;
QUTResFont* QFWSystem::sSystemFont = nullptr;
QUTDebugTextQueue* QFWSystem::sDebugTextQueue = nullptr;
QUTConsoleRegistry* QFWSystem::sConsoleRegistry = nullptr;
QUTConsole* QFWSystem::sMainConsole = nullptr;
QUTGraphFifo* QFWSystem::sGraphFifo = nullptr;
bool QFWSystem::sInitialized = false;

// Has no check of its own against a second run, which would replace both heap pointers; init()
// calls it only while there is no root heap.
void QFWSystem::firstInit() {
    OSInit();
    DVDInit();
    std::printf("[PC Port] QFWSystem::firstInit createRoot...\n");
    sRootHeap = QKRExpHeap::createRoot(false);
    std::printf("[PC Port] QFWSystem::firstInit create systemHeap size=%u...\n", sSystemHeapSize);
    sSystemHeap = QKRExpHeap::create(sSystemHeapSize, sRootHeap, false);
    std::printf("[PC Port] QFWSystem::firstInit done root=%p sys=%p\n", static_cast<void*>(sRootHeap),
                static_cast<void*>(sSystemHeap));
}

void QFWSystem::init() {
    if (!sRootHeap) firstInit();
    // Set before the subsystems are up, so true means that init() has begun, not that it has
    // finished.
    sInitialized = true;

    std::printf("[PC Port] QFWSystem::init QKRAram::create...\n");
    QKRAram::create(sAramAudioSize, sAramHeapSize, sAramStreamPriority, sDecompPriority, sAramPriority);

    std::printf("[PC Port] QFWSystem::init QKRThread / QUTVideo / fifo...\n");
    // Wraps the calling thread, so init() has to run on the thread meant to be the main one.
    sMainThread = new QKRThread(pc_os_get_current_thread(), 4);
    QUTVideo::create(sRenderMode);
    sGraphFifo = new QUTGraphFifo(sFifoSize);
    std::printf("[PC Port] QFWSystem::init after GX fifo\n");

    QUTGamePad::init();
    QUTException::create(QUTFrameBufferPrinter::create());
    // The font has to exist before makeMainConsole(), which reads its width and height.
    sSystemFont = new QUTResFont(sSystemFontResource, nullptr);
    sDebugTextQueue = QUTDebugTextQueue::create(nullptr, nullptr);
    sDebugTextQueue->setFont(sSystemFont);
    sConsoleRegistry = QUTConsoleRegistry::create(nullptr);
    makeMainConsole();

    void* haltBlock = QKRHeap::alloc(sHaltConsoleSize, 4, sSystemHeap);
    QUTException::makeConsole(haltBlock, sHaltConsoleSize);
    std::printf("[PC Port] QFWSystem::init complete\n");
}

// Low-resolution modes get a smaller font so that the console still fits.
void QFWSystem::makeMainConsole() {
    sMainConsole = QUTConsole::create(60, 200, nullptr);
    if (!sMainConsole) return;
    sMainConsole->setFont(sSystemFont);
    const float width = float(sSystemFont->getWidth());
    const float height = float(sSystemFont->getHeight());
    // A null mode, or the zeroed default with its height of 0, counts as low resolution. A 20 by
    // 24 font then gives characters of 17 by 12.
    if (sRenderMode && sRenderMode->efb_height >= 300) {
        sMainConsole->setCharSize(width, height);
        sMainConsole->setPosition(20, 50);
    } else {
        sMainConsole->setCharSize(0.85f * width, 0.5f * height);
        sMainConsole->setPosition(20, 25);
    }
    sMainConsole->setVisible(false);
    sMainConsole->setOutput(QUTConsole::kOutputBuffer | QUTConsole::kOutputReport);
    const int lines = sMainConsole->getLineMax();
    // Shows at most 25 lines: room for 40 gives 25, room for 18 gives 18.
    sMainConsole->setVisibleLines(std::uint32_t(lines < 25 ? lines : 25));
    QUTConsoleRegistry::setReportConsole(sMainConsole);
    QUTConsoleRegistry::setWarningConsole(sMainConsole);
}
