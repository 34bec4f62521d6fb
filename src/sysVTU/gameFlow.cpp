// The game flow: the boot section, then the root menu for good.
#include "gameFlow.h"

#include "BootSection.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Section.h"
#include "System.h"
#include "FrameLoopServices.h"

std::int32_t GameFlow::sectionFlag = GameFlow::Boot;

GameFlow::GameFlow() { sectionFlag = Boot; }

// Each pass builds its top-level section inside a heap of its own, so that
// nothing the section leaves behind outlives the pass.
void GameFlow::run() {
    for (;;) {
        QKRHeap* passStart = QKRHeap::getCurrentHeap();
        QKRExpHeap* passHeap = QKRExpHeap::create(0xFFFFFFFF, passStart, true);
        passHeap->becomeCurrentHeap();
        createSection();
        section->init();
        section->run();
        section->exit();
        delete section;
        section = nullptr;
        passHeap->destroy();
        passStart->becomeCurrentHeap();
    }
}

Section* GameFlow::getActiveSection() { return section ? section->getActiveSection() : nullptr; }

void GameFlow::createSection() {
    QKRHeap* current = QKRHeap::getCurrentHeap();
    switch (sectionFlag) {
    case Boot:
        section = new BootSection(current);
        sectionFlag = RootMenu;
        break;
    case RootMenu:
        section = new RootMenuSection(current);
        // A test boot goes past the title straight into the story.
        sectionFlag = automationCalls().testBootTakeStart() ? SingleGame : MainTitle;
        break;
    default: QUTException::panic("src/sysVTU/gameFlow", __LINE__, "Unknown SectionFlag. %d \n", int(sectionFlag));
    }
}
