// The base of the play sections, as far as the game system reaches it: the
// screen fades it forwards, the draw-buffer choice and the light manager.
// The sections themselves come later; until then nothing answers more.
#pragma once

namespace Game {

class GameLightMgr;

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

    GameLightMgr* mLightMgr = nullptr;
};

} // namespace Game
