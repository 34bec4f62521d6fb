// The base of the play sections, as far as the game system reaches it: the
// screen fades it forwards, the draw-buffer choice and the light manager.
// The sections themselves come later; until then nothing answers more.
#pragma once

class Controller;

namespace Game {

class GameLightMgr;
struct GameMessage;
namespace ItemHole {
class Item;
}
namespace ItemCave {
class Item;
}
namespace ItemBigFountain {
class Item;
}

class BaseGameSection {
public:
    virtual ~BaseGameSection() = default;

    virtual void startFadeout(float) {}
    virtual void startFadein(float) {}
    virtual void startFadeoutin(float) {}
    virtual void startFadeblack() {}
    virtual void startFadewhite() {}
    virtual void setDrawBuffer(int) {}
    // The captain the section treats as current.
    virtual int getCurrentNaviIndex() { return 0; }

    // The menus a captain opens with A beside a hole, a cave entrance or a
    // geyser, and the messages of the battle's rules.
    virtual void openCaveMenu(ItemCave::Item*, int) {}
    virtual void openHoleMenu(ItemHole::Item*, Controller*) {}
    virtual void openGeyserMenu(ItemBigFountain::Item*, Controller*) {}
    virtual void sendMessage(GameMessage&) {}

    GameLightMgr* mLightMgr = nullptr;
};

} // namespace Game
