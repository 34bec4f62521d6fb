// The attract section the title switches to after its idle time: one of
// eight movies in a fixed cycle with the game logo on top, ended by the
// movie's end or any button.
#pragma once

#include <cstdint>

#include "DvdThread.h"
#include "Game/Sections/BaseHIOSection.h"
#include "THPPlayer.h"

class Controller;
class Q2DPicture;
class QUTTexture;

namespace Demo {

struct CycleEntry {
    int movie;
    float logoX;
    float logoY;
};
// The cycle's entry at `index` (0..7).
const CycleEntry& cycleEntry(int index);

// The place in the cycle, kept from one demo to the next (-1 before the first).
extern std::int8_t demoIndex;

class Section : public Game::BaseHIOSection {
public:
    explicit Section(QKRHeap* parentHeap);
    ~Section() override;

    void init() override;
    void doExit() override;
    bool isGameSection() override { return false; }
    void doLoadingStart() override;
    bool doLoading() override;
    bool doUpdate() override;
    void doDraw(Graphics& g) override;

    // Loader thread: the logo archive and its picture.
    void loadLogo();

    DvdThreadCommand loadCommand;
    Controller* pad = nullptr;
    Game::THPPlayer player;
    QUTTexture* logoTexture = nullptr;
    Q2DPicture* logo = nullptr;
};

} // namespace Demo
