// The system layer's part of the start: the render mode (the one a soft
// reset left behind, else the first), the framework with the system layer's
// set-up values, then what the system asks of the halt screen and the heaps.
#include <cstdint>

#include "Game/PlayData/CommonSaveData.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QFramework/QFWSystem.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"

namespace {

constexpr const char* kSystemInitSource = "src/sysVTU/systemInit";

constexpr std::uint8_t kSoftFilter[7] = {7, 7, 12, 12, 12, 7, 7};
constexpr std::uint8_t kProgressiveFilter[7] = {0, 0, 21, 22, 21, 0, 0};

pc_render_mode makeMode(std::uint32_t tv, std::uint16_t xfbHeight, std::uint16_t x, std::uint16_t y,
                        std::uint16_t viWidth, std::uint32_t xfbMode, const std::uint8_t (&filter)[7]) {
    pc_render_mode m{};
    m.tv_mode = tv;
    m.fb_width = 608;
    m.efb_height = 448;
    m.xfb_height = xfbHeight;
    m.vi_x_origin = x;
    m.vi_y_origin = y;
    m.vi_width = viWidth;
    m.vi_height = xfbHeight;
    m.xfb_mode = xfbMode;
    for (auto& point : m.sample_pattern) point[0] = point[1] = 6;
    for (int i = 0; i < 7; i++) m.vfilter[i] = filter[i];
    return m;
}

// NTSC interlaced, NTSC progressive, PAL 50 Hz (its taller picture), PAL 60 Hz.
// Not constant: the deflicker option rewrites the vertical filter of the row
// in use.
pc_render_mode kRenderModes[4] = {
    makeMode(0, 448, 27, 16, 666, 1, kSoftFilter), makeMode(2, 448, 27, 16, 666, 0, kProgressiveFilter),
    makeMode(4, 538, 25, 18, 670, 1, kSoftFilter), makeMode(20, 448, 27, 16, 666, 1, kSoftFilter)};

struct RenderModeState {
    int index = 0;
    // Meant to outlive a soft reset; a reset ends the process here, so a new
    // start finds it empty unless something stored it in this run.
    std::uint32_t savedMagic = 0;
    std::uint8_t savedIndex = 0;
};
RenderModeState gMode;

// The halt screen's report opens only after this sequence of single presses
// (up, up, down, down, left, right, left, right, B, A).
constexpr std::uint32_t kUnlockSequence[10] = {0x0008, 0x0008, 0x0004, 0x0004, 0x0001,
                                               0x0002, 0x0001, 0x0002, 0x0200, 0x0100};

} // namespace

namespace {

bool pollHaltPads(std::uint32_t* pressed) {
    QUTException* halt = QUTException::getManager();
    std::uint32_t held = 0;
    return halt && halt->pollPads(pressed, &held);
}

// Where the halt routine reads its presses; tests give it scripted ones.
struct HaltPads {
    bool (*poll)(std::uint32_t* pressed) = pollHaltPads;
};
HaltPads gHaltPads;

// The halt-screen routine: waits for the button sequence, then shows the
// console with the game's debug information.
void debugConsoleCallback(std::uint16_t, QUTException::Context*, std::uint32_t, std::uint32_t) {
    System::HaltUnlock unlock;
    for (;;) {
        std::uint32_t pressed = 0;
        gHaltPads.poll(&pressed);
        if (unlock.press(pressed)) break;
        QUTException::busyWaitMs(100);
    }
    System::openDebugConsole();
}

} // namespace

bool System::HaltUnlock::press(std::uint32_t pressed) {
    if (pressed == 0 || done()) return done();
    if (pressed == kUnlockSequence[step])
        step++;
    else
        step = pressed == kUnlockSequence[0] ? 1 : 0; // a wrong press may begin the sequence anew
    return done();
}

void System::openDebugConsole() {
    QUTConsole* console = QUTException::getConsole();
    if (!console) {
        pc_os_report("コンソールがありません\n");
        return;
    }
    console->setVisible(true);
    console->setOutput(QUTConsole::kOutputBuffer | QUTConsole::kOutputReport);
    console->print("--- Game debug information ---\n");
    if (QUTConsoleRegistry* registry = QUTConsoleRegistry::getManager()) registry->drawDirect(true);
}

void System::setHaltPadPoll(bool (*poll)(std::uint32_t* pressed)) { gHaltPads.poll = poll ? poll : pollHaltPads; }

void System::initialize() {
    if (gMode.savedMagic == kSavedVideoModeMagic && gMode.savedIndex < 4)
        gMode.index = gMode.savedIndex;
    else
        gMode.index = 0;
    QFWSystem::sSystemHeapSize = 0x800000;
    QFWSystem::sFifoSize = 0x70800;
    QFWSystem::sAramAudioSize = 0x900000;
    QFWSystem::sAramHeapSize = 0xFFFFFFFF; // all that is left
    QFWSystem::sRenderMode = &kRenderModes[gMode.index];
    QFWSystem::init();

    if (QUTException* halt = QUTException::getManager()) {
        halt->setPadSource(QUTException::allPads());
        halt->setPadPort(-1);
        halt->setSectionWait(0);
        halt->setLineWait(0);
    }
    QUTException::setBeforePrintCallback(debugConsoleCallback);
    QKRHeap::setErrorHandler(heapErrorCallback);
    if (QKRHeap* root = QKRHeap::getRootHeap()) root->becomeCurrentHeap();
    QUTException::addMapFile("/zibbet2UP.map");
}

const pc_render_mode* System::getRenderMode() { return &kRenderModes[gMode.index]; }
pc_render_mode* System::getRenderModeRecord() { return &kRenderModes[gMode.index]; }
int System::getRenderModeIndex() { return gMode.index; }
const pc_render_mode* System::getRenderModeRow(int index) {
    return index >= 0 && index < 4 ? &kRenderModes[index] : nullptr;
}

void System::storeSavedVideoMode(std::uint32_t magic, std::uint8_t index) {
    gMode.savedMagic = magic;
    gMode.savedIndex = index;
}

void System::setRenderMode(int index) {
    if (!QFWDisplay::getManager()) QUTException::panic(kSystemInitSource, __LINE__, "no display manager\n");
    if (index < 0 || index > 3) QUTException::panic(kSystemInitSource, __LINE__, "unknown renderMode:%d \n", index);
    if (index != gMode.index) {
        gMode.index = index;
        pc_vi_set_black(true);
        pc_vi_flush();
        pc_vi_wait_retrace();
        if (QUTVideo* video = QUTVideo::getManager()) video->setRenderMode(&kRenderModes[index]);
    }
    // The progressive and 60 Hz PAL switches change nothing on this host.
    if (sys && sys->commonSaveData) sys->commonSaveData->applyDeflicker();
}
