// The base of the play sections, as far as the game system reaches it: the
// screen fades it forwards, the draw-buffer choice and the light manager,
// and the two pictures the water draws with. The sections themselves come
// later; until then nothing answers more.
#pragma once

#include "Delegate.h"

class Controller;
class QUTTexture;

namespace Game {

class GameLightMgr;
class Zibbi;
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
    // No item kind of an earlier section is reachable from a new one, nor
    // after a section ends.
    BaseGameSection();
    virtual ~BaseGameSection();
    BaseGameSection(const BaseGameSection&) = delete;
    BaseGameSection& operator=(const BaseGameSection&) = delete;

    virtual void startFadeout(float) {}
    virtual void startFadein(float) {}
    virtual void startFadeoutin(float) {}
    virtual void startFadeblack() {}
    virtual void startFadewhite() {}
    virtual void setDrawBuffer(int) {}
    // The captain the section treats as current.
    virtual int getCurrentNaviIndex() { return 0; }
    // Makes the other captain the active one (controller, viewport, camera).
    virtual void togglePlayer() {}
    // The story mode the section plays in; the first meeting with red
    // Zibbis switches it to 4.
    virtual int getStoryMode() { return 0; }
    virtual void setStoryMode(int) {}
    // Told after a story cutscene has been asked for (4: the first squad's).
    virtual void onStoryNotice(int) {}
    // The kind of the story hint shown now (0: none), and the request of one
    // shown for `value`.
    virtual int getCurrentHintKind() { return 0; }
    virtual void startHint(int, float) {}

    // The menus a captain opens with A beside a hole, a cave entrance or a
    // geyser, and the messages of the battle's rules.
    virtual void openCaveMenu(ItemCave::Item*, int) {}
    virtual void openHoleMenu(ItemHole::Item*, Controller*) {}
    virtual void openGeyserMenu(ItemBigFountain::Item*, Controller*) {}
    virtual void sendMessage(GameMessage&) {}
    // The captain of this index has gone down; handed to the section's
    // current state.
    virtual void onNaviDown(int) {}
    // A plucked Zibbi of a colour not met yet has joined its captain's squad.
    virtual void onNewColourJoined(Zibbi*) {}

    // The section's fixed graphics: the still water picture
    // "user/Tervane/mizu.bti" and the frame-buffer texture "fbTexture" (half
    // the frame buffer's width and height), which the game system keeps too.
    // A missing or unreadable picture leaves the water texture none.
    void setupFixMemory();
    // Whether the section holds every item kind, cave and surface ones
    // alike.
    virtual bool needsAllItemKinds() { return false; }
    // The stage set-up's part of the items: the registry made (every kind
    // when the section asks for all, else the cave's or the surface's by the
    // game system's in-cave flag), attached to the game system's list, and
    // every item's dependencies set up. It runs in the loader's callback; the
    // main thread reads `itemMgr` and the kind globals only once that load
    // command has been synced.
    void setupItemManagers();
    // Near the end of the stage set-up.
    void completeItemManagers();
    // Before the stage's heap goes: the globals cleared, the registry off
    // the game system's list; the heap takes the managers and items along.
    void releaseItemManagers();

    // 0 or 1: one captain's view; 2: both captains in split view.
    void setPlayerMode(int mode) { mPlayerMode = mode; }

    GameLightMgr* mLightMgr = nullptr;
    // What the section does as a cutscene it asked for starts; the red
    // Onion's discovery carries it.
    IDelegate* mMovieStartCallback = nullptr;
    QUTTexture* mWaterTexture = nullptr;
    QUTTexture* mFbTexture = nullptr;
    int mPlayerMode = 0;
};

} // namespace Game
