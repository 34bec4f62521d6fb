// The system object: its heap, the loader thread and its two start-up jobs,
// the reset manager, the per-frame calls every section makes, the heap switch
// pairs and the retrace watchdog. The framework's start is in systemInit.cpp,
// so that programs that only reach the host's hooks here do not link the
// whole framework.
#include "System.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ARAM.h"
#include "DvdStatus.h"
#include "FrameTiming.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameConfig.h"
#include "Game/PlayData/MemoryCard.h"
#include "HeapInfo.h"
#include "hooks/vr.h"
#include "LoadResource.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRFileCache.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "ResetManager.h"
#include "ResourceMgr.h"
#include "Section.h"
#include "SysTimers.h"
#include "Z2QME/Mgr.h"
#include "gameFlow.h"
#include "hooks/game.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/card/pc_card.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

namespace {

constexpr const char* kSystemSource = "src/sysVTU/system";
// A heap size that asks for all the space its parent can give.
constexpr std::uint32_t kAllFreeSpace = 0xFFFFFFFFu;

// The sound system is not part of this program yet: its lines are printed
// and the game stays silent.
bool gSoundSystemReady = false;

void requireExpandingCurrentHeap(int line) {
    QKRHeap* current = QKRHeap::getCurrentHeap();
    if (!current || current->getHeapType() != QKRExpHeap::kHeapType)
        QUTException::panic(kSystemSource, line, "the current heap is not an expanding heap\n");
}

// Halts the calling thread with a message on the halt screen, or through the
// OS panic when there is none.
[[noreturn]] void haltWithMessage(const char* file, int line, const char* message) {
    char text[255];
    std::snprintf(text, sizeof text, "%s", message);
    QUTException* halt = QUTException::getManager();
    if (!halt) OSPanic(file, line, "%s", text);
    static QUTException::Context context{};
    pc_os_report("%s in \"%s\" on line %d\n", text, file, line);
    QUTException::HaltMessage& m = QUTException::getHaltMessage();
    m.callback = nullptr;
    m.kind = QUTException::kUserHalt;
    m.context = &context;
    m.dsisr = 0;
    m.dar = 0;
    pc_os_send_message(QUTException::getHaltQueue(), &m, kPcOsMessageBlock);
    for (;;) pc_os_suspend_thread(pc_os_get_current_thread());
}

} // namespace

System::System() : deltaTime(1.0f / 60.0f), frameScale(1.0f) {
    sys = this;
    pc_os_init_mutex(&mutex);
    QKRHeap* previous = QKRHeap::getCurrentHeap();
    systemHeap = QKRExpHeap::create(0x10A0000, nullptr, true);
    if (systemHeap) systemHeap->becomeCurrentHeap();
    heapInfo = new HeapInfo();
    createSubsystems();
    if (previous) previous->becomeCurrentHeap();
    currentGraphics = nullptr;
    if (QUTVideo* video = QUTVideo::getManager()) video->setPostRetraceCallback(retraceWatchdog);
    titleFlags = 0;
}

bool System::isDiscError() const { return dvdStatus && dvdStatus->isError(); }

void System::createSubsystems() {
    pc_srand(pc_os_start_seed());
    dvdThread = new DvdThread(0x8000, 16, 29);
    timers = new SysTimers();
    resetManager = new ResetManager(0.5f);
    dvdStatus = new DvdStatus();
    cardMgr = new Game::MemoryCard::Mgr();
    cardMgr->init();
    cardTask = QKRTask::create(1, 17, 0x4000, QKRHeap::getCurrentHeap());
    cardMgr->startWorker(cardTask);
    ARAM::Mgr::create();
    Zibbet2ARAM::Mgr::create();
    Resource::Mgr2D::create(QKRHeap::getCurrentHeap());
    commonSaveData = new Game::CommonSaveData();
    LoadResource::Mgr::create();
    gameFlow = new GameFlow();
}

int System::run() {
    gameFlow->run();
    return 0;
}

void System::retraceWatchdog(std::uint32_t) {
    System* s = sys;
    if (!s) return;
    const std::uint32_t count = s->retraceCount.fetch_add(1) + 1;
    if (pc_dvd_get_drive_status() == 1) {
        s->retraceCount = 0;
        return;
    }
    const std::int32_t limit = s->cpuLockCount.load();
    if (limit > 0 && std::uint32_t(limit) < count) {
        pc_os_report("cpuLockCount %d retraceCount %d\n", limit, int(count));
        std::fflush(stdout); // the halt may end the process before the buffer goes out
        haltWithMessage("system/retrace", 0, "CPU LOCKED!");
    }
}

void System::setCpuLockCount(int n) {
    retraceCount = 0;
    cpuLockCount = n;
}

int System::takeCpuLockCount() {
    const int n = cpuLockCount.exchange(0);
    retraceCount = 0;
    return n;
}

void System::startLoadJob1() {
    if (!dvdThread) return;
    queueDvdThreadCommand(&loadCommand, new (systemHeap, 0) Delegate<System>(this, &System::loadJob1));
}

void System::startLoadJob2() {
    if (!dvdThread) return;
    queueDvdThreadCommand(&loadCommand, new (systemHeap, 0) Delegate<System>(this, &System::loadJob2));
}

// Whether the sound archive can be used; when not, prints why: absent, or
// present but empty, not readable into the cache or damaged.
static bool soundArchiveUsable(QKRFileCache* cache) {
    int32_t length = -1;
    {
        QKRDvdFile file;
        if (file.open("/AudioRes/ZSound.aaf")) length = file.getFileSize();
    }
    if (length < 0) {
        std::printf("[PC Port] Audio: assets/AudioRes/ZSound.aaf missing — sound system deferred (silent)\n");
        return false;
    }
    const char* why = nullptr;
    if (length == 0)
        why = "the file is empty";
    else if (!cache || !cache->getResource("ZSound.aaf"))
        why = "it could not be read into memory";
    else
        why = zs_sound_data_fault(cache->getResource("ZSound.aaf"), uint32_t(length));
    if (!why) return true;
    std::printf("[PC Port] Audio: assets/AudioRes/ZSound.aaf refused: %s — sound system deferred (silent)\n", why);
    return false;
}

// The sound archive decides whether the game has sound: without it, or with
// ZIBBET_NO_AUDIO set, the game runs silent.
static void createSoundSystem() {
    if (!QKRHeap::getCurrentHeap() || !Resource::mgr2D)
        QUTException::panic(kSystemSource, __LINE__, "createSoundSystem: no current heap\n");
    // Whatever the sound system took, the 2D resource heap is whole again.
    struct RestoreRemaining {
        ~RestoreRemaining() { Resource::mgr2D->remaining = Resource::mgr2D->heapSize; }
    } restore;
    QKRFileCache* cache = QKRFileCache::mount("/AudioRes", QKRHeap::getCurrentHeap(), nullptr);
    if (!soundArchiveUsable(cache)) return;
    if (std::getenv("ZIBBET_NO_AUDIO")) {
        std::printf("[PC Port] Audio: sound system skipped (ZIBBET_NO_AUDIO)\n");
        return;
    }
    void* image = cache->getResource("ZSound.aaf");
    const int32_t size = cache->getResSize(image);
    gSoundSystemReady =
        zs_create_sound_system(QKRHeap::getCurrentHeap(), image, uint32_t(size > 0 ? size : 0), "/AudioRes/ZSound.aaf");
    if (!gSoundSystemReady) std::printf("[PC Port] Audio: the sound system could not read its init data — silent\n");
}

void System::loadJob1() {
    requireExpandingCurrentHeap(__LINE__);
    QKRHeap* entry = systemHeap->becomeCurrentHeap();
    Game::gameConfig.parms.apply("gameConfig.ini");
    createSoundSystem();
    std::fflush(stdout);
    entry->becomeCurrentHeap();
}

// The current sound scene's waves and sequences, on a solid heap that takes
// what is free and is then cut down to what they hold.
static void loadSoundResource() {
    if (!gSoundSystemReady) {
        std::printf("[PC Port] Audio: loadSoundResource skipped (no sound system)\n");
        return;
    }
    QKRHeap* entry = QKRHeap::getCurrentHeap();
    QKRSolidHeap* heap = QKRSolidHeap::create(kAllFreeSpace, entry, false);
    if (!heap) QUTException::panic(kSystemSource, __LINE__, "loadSoundResource: no heap for the scene\n");
    heap->becomeCurrentHeap();
    zs_load_current_scene_resources();
    if (entry) entry->becomeCurrentHeap();
    heap->adjustSize();
}

void System::loadJob2() {
    loadSoundResource();
    std::fflush(stdout);
    requireExpandingCurrentHeap(__LINE__);
    QKRHeap* entry = systemHeap->becomeCurrentHeap();
    game_load_startup_lists();
    if (!Z2QME::mgr) new Z2QME::Mgr(systemHeap);
    entry->becomeCurrentHeap();
}

bool System::isLoadJobDone(DvdThreadCommand* command) {
    if (dvdThread && !dvdThread->sync(command, true)) return false;
    return !isDiscError();
}

int System::getPendingLoadCount() {
    if (isDiscError()) return -1;
    return dvdThread ? dvdThread->syncAll(true) : 0;
}

void System::queueDvdThreadCommand(DvdThreadCommand* command, IDelegate* delegate) {
    if (!dvdThread) return;
    command->setDelegate(delegate);
    dvdThread->sendCommand(command);
}

void System::destroyDvdThread() {
    delete dvdThread;
    dvdThread = nullptr;
}

void System::requestReset(bool withoutVideoMode) { resetManager->request(withoutVideoMode); }
void System::enableReset() { resetManager->permitAlways(); }
bool System::isResetting() const { return resetManager && resetManager->state != ResetManager::Idle; }

bool System::beginFrame() {
    bw_vr_tick(); // every frame, in flat play too
    retraceCount = 0;
    // A held or repeated frame shows the previous one again: its input is
    // read by the frame that follows.
    if (!frameHeld && !skipUpdate) QUTGamePad::read();
    if (dvdStatus) dvdStatus->update();
    return true;
}

void System::beginRender() {
    if (resetManager) resetManager->flags |= ResetManager::kRendering;
    pc_card_prepare_folder(0);
    if (display) display->frameBegin();
}

// The sound frame runs once for each rendered frame whose game tick is due;
// frames outside a main loop (the counter unchanged) run it every time.
void System::runSoundFrame() {
    if (!gSoundSystemReady) return;
    const uint32_t frames = gameFrameCounter;
    const bool newFrame = frames != lastSoundFrame;
    lastSoundFrame = frames;
    if (newFrame && !frame_timing::tickDue()) return;
    if (timers) timers->startTimer("sound", true);
    zs_sound_frame();
    if (timers) timers->stopTimer("sound");
}

void System::endRender() {
    runSoundFrame();
    if (dvdStatus) dvdStatus->draw();
    if (resetManager) resetManager->draw();
    if (display) display->renderEnd();
}

void System::endFrame() {
    if (display) display->frameEnd();
    if (resetManager) {
        resetManager->flags &= ~ResetManager::kRendering;
        resetManager->update();
    }
    pc_vi_wait_retrace();
}

QFWDisplay* System::setCurrentDisplay(QFWDisplay* d) {
    QFWDisplay* old = display;
    display = d;
    return old;
}

void System::clearCurrentDisplay(QFWDisplay* d) {
    if (display == d) display = nullptr;
}

void System::createRomFont(QKRHeap* heap) { romFont = new (heap, 0) QUTRomFont(heap); }

void System::destroyRomFont() {
    delete romFont;
    romFont = nullptr;
}

float System::getTimeMs() { return float(pc_os_get_tick() / (pc_os_bus_clock / 4000)); }
