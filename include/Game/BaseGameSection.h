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

    GameLightMgr* mLightMgr = nullptr;
};

} // namespace Game
