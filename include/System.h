// The one system object: it owns the game's process-wide services and the
// frame time every part of the game reads. Reached through `sys`.
#pragma once

#include <atomic>
#include <cstdint>

#include "DvdThread.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/host/pc_vi.h"

class DvdStatus;
class GameFlow;
class Graphics;
class HeapInfo;
class QFWDisplay;
class QKRExpHeap;
class QKRHeap;
class QKRTask;
class QUTRomFont;
class ResetManager;
class SysTimers;
namespace Game {
class CommonSaveData;
namespace MemoryCard {
class Mgr;
}
} // namespace Game

class System {
public:
    // Once, before the constructor: sets up the in-house framework.
    static void initialize();
    // The render mode in use (one of four rows; row 0 unless a saved video
    // mode says otherwise).
    static const pc_render_mode* getRenderMode();
    // The same row, for the options that rewrite its vertical filter.
    static pc_render_mode* getRenderModeRecord();
    static int getRenderModeIndex();
    static const pc_render_mode* getRenderModeRow(int index);
    // The pair a soft reset leaves for the next start: "dlav" and the index.
    static constexpr std::uint32_t kSavedVideoModeMagic = 0x76616C64;
    static void storeSavedVideoMode(std::uint32_t magic, std::uint8_t index);

    System();
    // Runs the game flow's section loop; 0 should it ever return.
    int run();

    // Installed as the heaps' allocation-failure handler: reports the failed
    // request and stops the program. Never returns.
    [[noreturn]] static void heapErrorCallback(QKRHeap* heap, std::uint32_t size, int alignment);

    // The halt screen's debug console opens only after ten single presses
    // in order (up, up, down, down, left, right, left, right, B, A); a wrong
    // press starts the count again. The halt routine, installed by
    // initialize, feeds it the presses it polls every 100 ms.
    struct HaltUnlock {
        // True once the sequence is complete.
        bool press(std::uint32_t pressed);
        bool done() const { return step == 10; }
        int step = 0;
    };
    // The halt routine's end: the console shown with the debug information
    // (visible, printing into its lines and to the report).
    static void openDebugConsole();
    // Where the halt routine reads its presses (null: the halt screen's pads).
    static void setHaltPadPoll(bool (*poll)(std::uint32_t* pressed));

    // Frame timing (frameTiming.cpp).
    static void setFrameRate(int retraces);
    static void reapplyFrameRate();
    static void updateFrameTiming();
    static float getNominalFrameTime();
    static float getTickFraction();
    static float getFadeLevel();
    static int getDisplayRate();

    // The heap switch of one thread's short piece of work; pairs never nest.
    void pushCurrentHeap(QKRHeap* heap);
    void popCurrentHeap();

    // Retrace watchdog: a frame that takes more than `cpuLockCount` retraces
    // halts the game. 0 or less switches it off.
    static void retraceWatchdog(std::uint32_t retrace);
    void setCpuLockCount(int n);
    int takeCpuLockCount();

    // The loader thread.
    void startLoadJob1();
    void startLoadJob2();
    void loadJob1();
    void loadJob2();
    bool isLoadJobDone(DvdThreadCommand* command);
    int getPendingLoadCount();
    void queueDvdThreadCommand(DvdThreadCommand* command, IDelegate* delegate);
    void destroyDvdThread();

    // The reset manager's requests.
    void requestReset(bool withoutVideoMode);
    void enableReset();
    bool isResetting() const;
    // True while the disc-status watcher shows its disc screen (this host's
    // drive always answers ready, so only a watcher given a screen shows one).
    bool isDiscError() const;

    // Per display frame, in this order.
    bool beginFrame();
    void beginRender();
    void endRender();
    void runSoundFrame();
    void endFrame();

    QFWDisplay* setCurrentDisplay(QFWDisplay* d);
    void clearCurrentDisplay(QFWDisplay* d);
    // Switches to one of the four render modes; an index above 3 stops.
    void setRenderMode(int index);

    Game::CommonSaveData* getCommonSaveData() { return commonSaveData; }
    // The play data recorded a new unlock: the options block is due a save.
    void markOptionsChanged();
    // The card manager writes the options: clears the mark.
    Game::CommonSaveData* takeOptionsForSave();

    // The ROM font the boot section draws with, on `heap`; destroyed with
    // the boot section.
    void createRomFont(QKRHeap* heap);
    void destroyRomFont();

    // Whole milliseconds of the OS tick.
    static float getTimeMs();

    // The game code's heap-usage probes; nothing on this host keeps them.
    void* heapStatusStart(const char*, QKRHeap*) { return nullptr; }
    void heapStatusEnd(const char*) {}
    void heapStatusDump(bool) {}

    pc_os_mutex_record mutex{};
    QKRHeap* savedHeap = nullptr;
    // Written by the retrace path and the main thread at once.
    std::atomic<std::uint32_t> retraceCount{0};
    std::atomic<std::int32_t> cpuLockCount{0};
    Graphics* currentGraphics = nullptr;
    SysTimers* timers = nullptr;
    // The frame counter at the last sound frame.
    std::uint32_t lastSoundFrame = 0xFFFFFFFF;
    QKRExpHeap* systemHeap = nullptr;
    GameFlow* gameFlow = nullptr;
    DvdThread* dvdThread = nullptr;
    ResetManager* resetManager = nullptr;
    DvdStatus* dvdStatus = nullptr;
    QUTRomFont* romFont = nullptr;
    QFWDisplay* display = nullptr;
    HeapInfo* heapInfo = nullptr; // made once, never destroyed
    float deltaTime;              // seconds per game frame
    QKRTask* cardTask = nullptr;
    Game::MemoryCard::Mgr* cardMgr = nullptr;
    Game::CommonSaveData* commonSaveData = nullptr;
    float frameScale; // deltaTime * 60
    DvdThreadCommand loadCommand;
    // 0 English, 1 French, 2 German, 4 Italian, 5 Japanese, 6 Spanish (3 is
    // never produced); set from the game configuration at start-up.
    int language = 0;
    std::uint32_t titleFlags = 0;

private:
    void createSubsystems();
};

extern System* sys;

// Game frames run so far (advanced once per display frame of a main loop).
extern unsigned int gameFrameCounter;
