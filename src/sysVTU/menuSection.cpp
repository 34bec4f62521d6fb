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
#include "hooks/game.h"
#include "pc_port/present/post.h"

namespace {

// The flags of the game sections: only they may post-process their scenes.
bool isGameFlag(std::int32_t flag) {
    return flag == GameFlow::SingleGame || flag == GameFlow::Challenge || flag == GameFlow::Versus;
}

// The demo returns to the title when it ends; any flag that names no section
// leads to the title.
Section* makeChild(std::int32_t flag, QKRHeap* childHeap) {
    switch (flag) {
    case GameFlow::SingleGame: return game_make_section(GameSectionKind::Story, childHeap);
    case GameFlow::Challenge: return game_make_section(GameSectionKind::Challenge, childHeap);
    case GameFlow::Versus: return game_make_section(GameSectionKind::Versus, childHeap);
    case GameFlow::Demo: return new Demo::Section(childHeap);
    default: return new Title::Section(childHeap);
    }
}

} // namespace

MenuSection::MenuSection(QKRHeap* parentHeap) : Section(nullptr, parentHeap, false) {}

void MenuSection::runChildSection() {
    QKRHeap* previous = QKRHeap::getCurrentHeap();
    QKRExpHeap* childHeap = QKRExpHeap::create(0xFFFFFFFF, heap, true);
    childHeap->becomeCurrentHeap();
    game_section_heap_made();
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
    pc_gx_set_post_allowed(isGameFlag(flag) ? 1 : 0);
    Section* made = makeChild(flag, childHeap);
    GameFlow::sectionFlag = GameFlow::MainTitle;
    return made;
}
