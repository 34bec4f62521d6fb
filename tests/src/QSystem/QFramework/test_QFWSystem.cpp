// The framework's start in a forked child (it makes the heaps): the progress
// lines in order, the set-up values taking effect, the main console for tall
// and short frames, and the halt screen's console in its block.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QFramework/QFWSystem.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTDebugTextQueue.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/QSystem/QUtility/qut_test.h"

namespace {

// The framework is handed this object's address and a test compares it with what the video manager
// reports, so the mode has static storage and outlives startWith.
pc_render_mode g_mode{};

// Starts the framework for a frame of the given height. The static set-up values have to be in
// place before init, which reads them, and it runs only inside a forked child because init makes
// the heaps.
void startWith(std::uint16_t efb) {
    quttest::useFakeRetraces();
    g_mode = pc_render_mode{};
    g_mode.fb_width = 608;
    g_mode.efb_height = efb;
    g_mode.xfb_height = efb;
    QFWSystem::sSystemHeapSize = 0x800000;
    QFWSystem::sFifoSize = 0x70800;
    QFWSystem::sAramAudioSize = 0x900000;
    QFWSystem::sAramHeapSize = 0xFFFFFFFF;
    QFWSystem::sRenderMode = &g_mode;
    QFWSystem::init();
}

TEST(FrameworkStart, PrintsItsStepsInOrderWithTheSystemLayersValues) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        startWith(448);
        HCHECK(QFWSystem::isInitialized());
        HCHECK(QFWSystem::getSystemHeap() == QKRHeap::getSystemHeap());
        // The heap object itself is paid for out of the requested size, so the usable size plus
        // kObjectSize gives back the full 0x800000.
        HCHECK_EQ(QFWSystem::getSystemHeap()->getHeapSize() + QKRExpHeap::kObjectSize, 0x800000u);
        // 460800 is 0x70800, the fifo size that startWith set.
        HCHECK_EQ(QFWSystem::getGraphFifo()->getSize(), 460800u);
        HCHECK(QUTVideo::getManager()->getRenderMode() == &g_mode);
        HCHECK(QFWSystem::getMainThread() != nullptr);
        HCHECK(QFWSystem::getDebugTextQueue()->getFont() == QFWSystem::getSystemFont());
        HCHECK(QUTException::getManager() != nullptr);
    });
    EXPECT_CHILD_OK(r);
    // Sizes are printed in decimal, so 0x800000 appears as 8388608. The entry ending in root= is a
    // prefix, which matches whatever value follows it.
    const char* lines[] = {"[PC Port] QFWSystem::firstInit createRoot...\n",
                           "[PC Port] QFWSystem::firstInit create systemHeap size=8388608...\n",
                           "[PC Port] QFWSystem::firstInit done root=",
                           "[PC Port] QFWSystem::init QKRAram::create...\n",
                           "[PC Port] QFWSystem::init QKRThread / QUTVideo / fifo...\n",
                           "[PC Port] QFWSystem::init after GX fifo\n",
                           "[PC Port] QFWSystem::init complete\n"};
    // Each search starts just past the start of the previous match, so a line printed too early is
    // not found. Other output between the lines is allowed.
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = r.out.find(line, at);
        // Has to stop the test at once: npos + 1 wraps to 0, and the next search would begin again
        // at the top of the output.
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.out;
        at = found + 1;
    }
}

TEST(FrameworkStart, MainConsoleForATallFrame) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        startWith(448);
        QUTConsole* c = QFWSystem::getMainConsole();
        HCHECK_EQ(c->getLineMax(), 200);
        HCHECK_EQ(c->getVisibleLines(), 25u);
        HCHECK_EQ(c->getCharsPerLine(), 60u);
        HCHECK_EQ(c->getPositionX(), 20);
        HCHECK_EQ(c->getPositionY(), 50);
        // Exact float comparison holds because the tall frame uses the font's size unscaled.
        HCHECK(c->getCharWidth() == float(QFWSystem::getSystemFont()->getWidth()));
        HCHECK(c->getCharHeight() == float(QFWSystem::getSystemFont()->getHeight()));
        HCHECK(!c->isVisible());
        HCHECK_EQ(c->getOutput(), 3u);
        HCHECK(QUTConsoleRegistry::getReportConsole() == c);
        HCHECK(QUTConsoleRegistry::getWarningConsole() == c);
    });
    EXPECT_CHILD_OK(r);
}

TEST(FrameworkStart, MainConsoleForAShortFrame) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        // Against the 448-line frame, the console keeps x at 20, moves y from 50 to 25, and
        // shrinks its characters to 0.85 of the width and half the height.
        startWith(240);
        QUTConsole* c = QFWSystem::getMainConsole();
        HCHECK_EQ(c->getPositionX(), 20);
        HCHECK_EQ(c->getPositionY(), 25);
        HCHECK(c->getCharWidth() == 0.85f * float(QFWSystem::getSystemFont()->getWidth()));
        HCHECK(c->getCharHeight() == 0.5f * float(QFWSystem::getSystemFont()->getHeight()));
    });
    EXPECT_CHILD_OK(r);
}

TEST(FrameworkStart, HaltConsoleInItsBlockOfTheSystemHeap) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        startWith(448);
        QUTConsole* c = QUTException::getConsole();
        HCHECK(c != nullptr);
        // HCHECK only counts a failure and carries on, so a null console has to leave here before
        // the lines below dereference it.
        if (!c) return;
        const auto at = reinterpret_cast<std::uintptr_t>(c);
        // Looks the console up by address from the root heap down, which shows that its block came
        // from the system heap.
        HCHECK(QKRHeap::findFromRoot(c) == QFWSystem::getSystemHeap());
        HCHECK_EQ(c->getCharsPerLine(), 50u);
        // As many 52-byte lines as fit after the object in 9468 bytes.
        HCHECK(c->getLineMax() >= int((9468 - 16 - sizeof(QUTConsole)) / 52));
        // The upper bound to the check above: object and lines together must end within the 9468
        // bytes. A line takes 52 bytes for its 50 characters.
        HCHECK(at + sizeof(QUTConsole) + std::uint32_t(c->getLineMax()) * 52 <= at + 9468);
        HCHECK_EQ(c->getVisibleLines(), 23u);
        HCHECK_EQ(c->getPositionX(), 15);
        HCHECK_EQ(c->getPositionY(), 26);
        HCHECK(c->getCharWidth() == 10.0f && c->getCharHeight() == 6.0f);
        HCHECK(QUTConsoleRegistry::getManager()->getDirectConsole() == c);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
