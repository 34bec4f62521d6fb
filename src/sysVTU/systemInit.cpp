// The system layer's part of the start: the framework with the system
// layer's set-up values, then what the system asks of the halt screen and the
// heaps.
#include <cstdint>

#include "QSystem/QFramework/QFWSystem.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"

namespace {

// The four render modes: every one draws 608 x 448; the third is the 50 Hz
// television mode with its taller picture.
pc_render_mode makeMode(std::uint32_t tv, std::uint16_t xfbHeight) {
    pc_render_mode m{};
    m.tv_mode = tv;
    m.fb_width = 608;
    m.efb_height = 448;
    m.xfb_height = xfbHeight;
    m.vi_width = 608;
    m.vi_height = xfbHeight;
    return m;
}

const pc_render_mode kRenderModes[4] = {makeMode(0, 448), makeMode(2, 448), makeMode(4, 538), makeMode(20, 448)};

// No saved settings record is read yet, so the first mode is the one.
const pc_render_mode* gRenderMode = &kRenderModes[0];

} // namespace

void System::initialize() {
    QFWSystem::sSystemHeapSize = 0x800000;
    QFWSystem::sFifoSize = 0x70800;
    QFWSystem::sAramAudioSize = 0x900000;
    QFWSystem::sAramHeapSize = 0xFFFFFFFF; // all that is left
    QFWSystem::sRenderMode = gRenderMode;
    QFWSystem::init();

    if (QUTException* halt = QUTException::getManager()) {
        halt->setPadSource(QUTException::allPads());
        halt->setPadPort(-1);
        halt->setSectionWait(0);
        halt->setLineWait(0);
    }
    QKRHeap::setErrorHandler(heapErrorCallback);
    QUTException::addMapFile("/zibbet2UP.map");
}

const pc_render_mode* System::getRenderMode() { return gRenderMode; }
