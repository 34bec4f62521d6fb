// The menu sections: a section that runs one child section at a time in a
// heap of its own, and the root one that picks the next child by the game
// flow's flag. Apart from the section base, so that a program that needs
// only the base does not link every section the root may make.
#include <cstdio>

#include "DemoSection.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Section.h"
#include "System.h"
#include "TitleSection.h"
#include "gameFlow.h"

MenuSection::MenuSection(QKRHeap* parentHeap) : Section(nullptr, parentHeap, false) {}

void MenuSection::runChildSection() {
    QKRHeap* previous = QKRHeap::getCurrentHeap();
    QKRExpHeap* childHeap = QKRExpHeap::create(0xFFFFFFFF, heap, true);
    childHeap->becomeCurrentHeap();
    child = createChildSection(childHeap);
    if (child) {
        child->init();
        sys->deltaTime = sys->frameScale / 60.0f;
        child->run();
        child->exit();
        delete child;
        child = nullptr;
    }
    childHeap->destroy();
    previous->becomeCurrentHeap();
}

void RootMenuSection::run() {
    done = 0;
    while (!done) {
        running = 1;
        runChildSection();
    }
}

Section* RootMenuSection::createChildSection(QKRHeap* childHeap) {
    const std::int32_t flag = GameFlow::sectionFlag;
    std::printf("[PC Port] GameFlow::createSection flag=%d (SingleGame=%d Challenge=%d Vs=%d)\n", flag,
                GameFlow::SingleGame, GameFlow::Challenge, GameFlow::Versus);
    std::fflush(stdout);
    // The demo returns to the title when it ends. The story, challenge and
    // versus games come with their subsystems; until then their flags lead
    // to the title.
    Section* made = flag == GameFlow::Demo ? static_cast<Section*>(new Demo::Section(childHeap))
                                           : static_cast<Section*>(new Title::Section(childHeap));
    GameFlow::sectionFlag = GameFlow::MainTitle;
    return made;
}
