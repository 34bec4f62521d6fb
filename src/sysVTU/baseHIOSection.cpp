/*
 * Gives a section its node tree, its debug pad and its display with a black fader. The constructor
 * checks the current heap before it allocates the pad; initHIO and setDisplay are separate calls
 * made afterwards. The tree needs its root first, since nodes added without one are dropped.
 */
#include "Game/Sections/BaseHIOSection.h"

#include "Controller.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFader.h"
#include "QSystem/QUtility/QUTPerfBars.h"
#include "System.h"

namespace Game {

namespace {

constexpr const char* kBaseHIOSectionSource = "src/plugProjectTervaneU/baseHIOSection";
constexpr int kFragmentedLine = 314;
constexpr int kDisplayLine = 333;
constexpr int kDebugPadPort = 3;

// Neither the frame bars nor the heap bar belong over a game picture.
void hidePerfBars() {
    if (QUTPerfBars* bars = QUTPerfBars::getManager()) {
        bars->setFrameBarsVisible(false);
        bars->setHeapBarVisible(false);
    }
}

} // namespace

// Equal sizes mean the free memory is one block. A null heap passes.
void BaseHIOSection::checkHeapInOnePiece(QKRHeap* heap) {
    if (heap && heap->getFreeSize() != heap->getTotalFreeSize())
        QUTException::panic(kBaseHIOSectionSource, kFragmentedLine, "fragmentation occurred : after sound\n");
}

BaseHIOSection::BaseHIOSection(QKRHeap* parentHeap) : Section(nullptr, parentHeap, false) {
    checkHeapInOnePiece(QKRHeap::getCurrentHeap());
    debugController = new Controller(kDebugPadPort);
}

BaseHIOSection::~BaseHIOSection() {
    if (hioRoot) {
        hioRoot->removeFromParent();
        delete hioRoot;
        hioRoot = nullptr;
    }
    delete debugController;
    debugController = nullptr;
}

void BaseHIOSection::initHIO(CNode* root) {
    // A root passed in becomes the section's own: the destructor detaches and deletes it.
    hioRoot = root ? root : new HIORootNode(this);
    hidePerfBars();
}

void BaseHIOSection::addGenNode(CNode* node) {
    if (hioRoot && node) hioRoot->add(node);
}

void BaseHIOSection::setDisplay(QFWDisplay* givenDisplay, int frameRate) {
    // A display can be set once; a second one, or a null one, panics.
    if (display || !givenDisplay) QUTException::panic(kBaseHIOSectionSource, kDisplayLine, "Z2Assert");
    const pc_render_mode* mode = System::getRenderMode();
    display = givenDisplay;
    fader = new QUTFader(0, 0, mode->fb_width, mode->efb_height, GXColor{0, 0, 0, 255});
    display->setFader(fader);
    ownsDisplay = 1;
    sys->setCurrentDisplay(display);
    System::setFrameRate(frameRate);
    hidePerfBars();
}

} // namespace Game
