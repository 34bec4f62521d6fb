#include "Game/BaseHIOSection.h"

#include "CNode.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFader.h"
#include "System.h"

namespace Game {

namespace {
constexpr const char* kSource = "sysVTU/baseHIOSection";
}

BaseHIOSection::BaseHIOSection(QKRHeap* parentHeap) : Section(nullptr, parentHeap, false) {}

void BaseHIOSection::initHIO(CNode* root) { hioRoot = root; }

void BaseHIOSection::addHIONode(CNode* node) {
    if (hioRoot && node) hioRoot->add(node);
}

void BaseHIOSection::setDisplay(QFWDisplay* givenDisplay, int) {
    if (display) QUTException::panic(kSource, __LINE__, "Z2Assert");
    const pc_render_mode* mode = System::getRenderMode();
    display = givenDisplay;
    fader = new QUTFader(0, 0, mode->fb_width, mode->efb_height, GXColor{0, 0, 0, 255});
    display->setFader(fader);
    ownsDisplay = 1;
    sys->setCurrentDisplay(display);
}

} // namespace Game
