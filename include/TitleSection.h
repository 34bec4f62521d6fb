// The title section: the title screen and its menus, the options, the extras
// with their movies and the challenge high scores, all driven by the front
// end. It chooses the next section from the menu, or the demo after 43 idle
// seconds, and loads the resident creature archives behind the title.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "DvdThread.h"
#include "Game/Sections/BaseHIOSection.h"

class Controller;
class QKRArchive;

namespace Game {
class THPPlayer;
}

namespace Title {

// The season of the title scene, kept from one title visit to the next (-1
// before the first).
extern std::int8_t titleSeason;
// The season the title shows next: a random month's on the first visit, else
// the one after the last (3 is followed by 0).
int nextSeason(int current);
// The extras' movie of a selection (above 11: 9).
int extrasMovie(int selection);

class Section : public Game::BaseHIOSection {
public:
    explicit Section(QKRHeap* parentHeap);
    ~Section() override;

    void run() override;
    void init() override;
    void doExit() override;
    bool isGameSection() override { return false; }
    void doLoadingStart() override;
    bool doLoading() override;
    bool doUpdate() override;
    void doDraw(Graphics& g) override;
    bool isFinishable() override;
    virtual void loadResource();

    // Loader thread.
    void loadResident();

    std::int32_t state = 0; // 0 starting, 1 menu, 2 options, 3 extras, 4 high scores
    float idleTime = 0.0f;
    DvdThreadCommand loadCommand;
    IDelegate* residentLoadJob = nullptr;
    Controller* pads[2] = {};
    Game::THPPlayer* moviePlayer = nullptr;
    std::int32_t movieIndex = -1;
    QKRArchive* hiscoreArchive = nullptr;

private:
    void menuStep();
    void chooseFromMenu(int id);
    void optionsStep();
    void extrasStep();
    void highScoreStep();
    void backToMenu(int from);
};

} // namespace Title

namespace TitleDummy {

// Never made; only its destructor exists.
class Section : public Game::BaseHIOSection {
public:
    explicit Section(QKRHeap* parentHeap) : Game::BaseHIOSection(parentHeap) {}
    ~Section() override {}
    bool doUpdate() override;
    void doDraw(Graphics&) override {}
};

} // namespace TitleDummy
