// The game's 2D facade: the one object through which the sections open,
// query and close their 2D scenes. It owns the game's scene manager, turns a
// game situation into a scene request with its identifier and flags, and
// turns what the scenes leave behind into small result codes. One exists
// while a game section (or the title section) runs; it is a disposer of the
// heap it was made in and clears the global pointer when it goes.
//
// The game core still reaches it through its own interface
// (include/Screen/Game2DMgr.h and the hooks of include/hooks/game2d.h): the
// HUD, pause-menu, game-over and reset calls are wired; the other scenes
// come with their screens.
#pragma once

#include "QSystem/QKernel/QKRDisposer.h"
#include "newScreen/Mgr.h"

class Graphics;

namespace newScreen {

class Facade : public QKRDisposer {
public:
    // Results of the pause menu (`checkSMenu`).
    static constexpr int kNoSMenu = -1;
    static constexpr int kSMenuOpen = 0;

    // The published facade; stops the program when one exists.
    static Facade* create();
    Facade();
    ~Facade() override;
    Facade(const Facade&) = delete;
    Facade& operator=(const Facade&) = delete;

    void update() { mgr->update(); }
    void drawScreen(Graphics& gfx) { mgr->draw(gfx); }
    void setGamePad(QUTGamePad* pad) { mgr->setGamePad(pad); }

    // The surface HUD's once-a-day jingle may play again.
    static void resetHurryUpJingle();
    int openGround();
    bool isGroundOpen() const;
    int openCave();
    bool isCaveOpen() const;
    // Kinds 0-4: game over, first captain, second captain, president down,
    // every creature lost; other kinds do nothing.
    void openGameOver(int kind);
    void closeGameOver();
    int openSMenu(int menuMode);
    int checkSMenu();
    // The pause menu's result for a page's finish state; stops the program
    // for a state no page sets.
    static int sMenuAnswer(int finishState);

    Mgr* mgr;

private:
    // Asks for the scene and, when the manager accepts, starts it; the
    // start's answer.
    bool open(int sceneType, ::Screen::SwitchTiming timing = ::Screen::SwitchTiming::AfterEnd);
    bool isCurrent(int sceneType) const;
};

// Null outside a section.
extern Facade* facade;

} // namespace newScreen
