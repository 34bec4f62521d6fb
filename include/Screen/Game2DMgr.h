// The 2D scene manager as the captain's Onion menu state asks it: the Onion
// and ship menus' records, their opening and their answers. No screen is
// drawn yet: the manager opens a menu unless told to refuse, and answers
// what it was told to (the front end and tests set the answers).
#pragma once

#include <cstdint>

class Controller;
class Graphics;

namespace dr::Screen {

// What the Onion menu shows for one colour.
struct DispMemberContena {
    int colour = 0;
    int inOnion = 0;
    int capacity = 0;
    int inSquad = 0;
    int fieldLimit = 0;
    int squadTotal = 0;
    int onMap = 0;
    int room = 0;
};

struct DispMemberUfoGroup {
    DispMemberContena colours[2]; // colour 4, then colour 3
};

struct DispMemberUfoMenu {
    DispMemberUfoGroup group;
    bool found[2] = {}; // the Onion of that colour has been found
    bool secondCaptain = false;
};

} // namespace dr::Screen

namespace Screen {

class Game2DMgr {
public:
    // The screens' frame and draws: no screen exists yet to move or show;
    // the frames are counted.
    void update() { ++frames; }
    void drawScreen(Graphics&) {}
    void drawKantei(Graphics&) {}
    int frames = 0;

    static constexpr int kNoMenu = -1;
    static constexpr int kOpen = 0;
    static constexpr int kCancelled = 1;
    static constexpr int kConfirmed = 2;

    void setGamePad(Controller* pad) { gamePad = pad; }
    bool openContainerMenu(const dr::Screen::DispMemberContena& record) {
        onion = record;
        return open();
    }
    bool openShipContainerMenu(const dr::Screen::DispMemberUfoMenu& record) {
        ship = record;
        return open();
    }
    int getContainerMenuResult() const { return result; }
    int getContainerMenuMoved() const { return moved[0]; }
    int getShipContainerMenuResult() const { return result; }
    void getShipContainerMenuMoved(int& colour4, int& colour3) const {
        colour4 = moved[0];
        colour3 = moved[1];
    }

    Controller* gamePad = nullptr;
    bool refuses = false; // another screen is open, or the day clock refuses
    int opened = 0;
    int result = kOpen;
    int moved[2] = {0, 0};
    dr::Screen::DispMemberContena onion;
    dr::Screen::DispMemberUfoMenu ship;

private:
    bool open() {
        if (refuses) return false;
        ++opened;
        return true;
    }
};

// The section's manager; null outside a section.
inline Game2DMgr* game2DMgr = nullptr;

} // namespace Screen
