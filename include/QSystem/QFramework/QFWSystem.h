// The in-house framework's start-up: in one call it builds the heaps, the
// auxiliary-RAM manager, the main thread object, the video manager, the
// graphics FIFO, the pads, the halt screen, the system font, the debug text
// queue, the console registry and the main debug console, in a fixed order,
// from a few set-up values the system layer may change first. Every step
// prints a progress line, so a start that hangs shows where.
#pragma once

#include <cstdint>

#include "pc_port/host/pc_vi.h"

class QKRHeap;
class QKRThread;
class QUTConsole;
class QUTConsoleRegistry;
class QUTDebugTextQueue;
class QUTGraphFifo;
class QUTResFont;

class QFWSystem {
public:
    // The set-up values.
    static std::uint32_t sSystemHeapSize;     // 0x400000
    static std::uint32_t sAramAudioSize;      // 0x800000
    static std::uint32_t sAramHeapSize;       // 0x600000
    static int sAramStreamPriority;           // 8
    static int sDecompPriority;               // 7
    static int sAramPriority;                 // 6
    static std::uint32_t sFifoSize;           // 0x40000
    static const pc_render_mode* sRenderMode; // all zero
    static std::uint32_t sHaltConsoleSize;    // 9468
    static const void* sSystemFontResource;   // the built-in font

    static void firstInit();
    // The whole start; once, on the main thread.
    static void init();

    static QKRHeap* getRootHeap() { return sRootHeap; }
    static QKRHeap* getSystemHeap() { return sSystemHeap; }
    static QKRThread* getMainThread() { return sMainThread; }
    static QUTResFont* getSystemFont() { return sSystemFont; }
    static QUTDebugTextQueue* getDebugTextQueue() { return sDebugTextQueue; }
    static QUTConsoleRegistry* getConsoleRegistry() { return sConsoleRegistry; }
    static QUTConsole* getMainConsole() { return sMainConsole; }
    static QUTGraphFifo* getGraphFifo() { return sGraphFifo; }
    static bool isInitialized() { return sInitialized; }

private:
    static void makeMainConsole();

    static QKRHeap* sRootHeap;
    static QKRHeap* sSystemHeap;
    static QKRThread* sMainThread;
    static QUTResFont* sSystemFont;
    static QUTDebugTextQueue* sDebugTextQueue;
    static QUTConsoleRegistry* sConsoleRegistry;
    static QUTConsole* sMainConsole;
    static QUTGraphFifo* sGraphFifo;
    static bool sInitialized;
};
