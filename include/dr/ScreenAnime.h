// The players of layout animations: where an animation is, how fast it
// moves, whether it loops, which stretch of frames it plays, an optional
// start delay and an optional alpha override. `AnimScreen` plays on a whole
// screen, `AnimPane` on one pane, and `AnimGroup` holds players that are
// updated, sped up, restarted and re-aimed together. Players live on the
// heap of the scene object that made them and go with it.
#pragma once

#include <cstdint>

class QKRArchive;
class Q2DAnmBase;
class Q2DPane;
class Q2DScreen;

namespace dr::Screen {

class AnimBaseBase {
public:
    enum Kind : std::int32_t { kBare = 0, kScreen = 1, kPane = 2 };

    // Cancels a pending delay and applies the current frame now.
    virtual void start();
    virtual void applyFrame() = 0;

    // Loads the named animation (the archive first, then every mounted
    // volume); the whole animation becomes the area. A name no loader knows
    // stops the program.
    void loadResource(QKRArchive* archive, const char* name);
    void setDelay(float seconds) {
        delayActive = true;
        delay = seconds;
    }
    void setArea(float start_, float end_);
    // The whole animation becomes the area (the frame is kept).
    void resetArea();
    // One frame with the delay: true while waiting or playing, false once a
    // non-looping animation has reached an end of its area.
    bool update();
    // One frame of play without the delay.
    bool advance();
    // Counts the delay down; true once it has run out (the frame is then
    // applied without moving).
    bool countDelay();

    std::int32_t kind = kBare;
    bool delayActive = false;
    float delay = 0.0f;
    bool hold = true;
    std::uint8_t alpha = 255;
    bool alphaOn = false;
    Q2DAnmBase* animation = nullptr;
    float frame = 0.0f;
    float lastFrame = 1.0f;
    float speed = 1.0f;
    float rate = 1.0f;
    // Frame time / (1/60 s), taken once when the player is made.
    float timeFactor;
    float areaStart = 0.0f;
    float areaEnd = 1.0f;
    float areaLength = 1.0f;
    bool loop = true;
    bool wrapped = false;
    const char* resourceName = nullptr;
    Q2DPane* target = nullptr;

protected:
    AnimBaseBase();
    ~AnimBaseBase() = default;
    // Sets the target's alpha when the override is on.
    void applyAlpha();
};

class AnimScreen final : public AnimBaseBase {
public:
    AnimScreen() { kind = kScreen; }
    // Loads, binds to the screen and its materials, and applies frame 0.
    void init(QKRArchive* archive, Q2DScreen* screen, const char* name);
    void applyFrame() override;
};

class AnimPane final : public AnimBaseBase {
public:
    AnimPane() { kind = kPane; }
    // Loads and binds to the screen's pane of the tag (which must exist);
    // applies nothing yet.
    void init(QKRArchive* archive, Q2DScreen* screen, std::uint64_t tag, const char* name);
    void applyFrame() override;
};

class AnimGroup {
public:
    explicit AnimGroup(int capacity_);
    // The players are their owners'; only the places go.
    ~AnimGroup() { delete[] places; }
    AnimGroup(const AnimGroup&) = delete;
    AnimGroup& operator=(const AnimGroup&) = delete;

    // A full group stops the program.
    void add(AnimBaseBase* player);
    AnimScreen* addScreenAnim(QKRArchive* archive, Q2DScreen* screen, const char* name, float rate);
    AnimPane* addPaneAnim(QKRArchive* archive, Q2DScreen* screen, std::uint64_t tag, const char* name, float rate);
    // True while any player waits or plays.
    bool update();
    void start();
    void setSpeed(float speed);
    void setFrame(float frame);
    void setRepeat(bool loop);
    void setArea(float start, float end);
    void resetArea();
    void setAlpha(std::uint8_t alpha);
    float getFrame() const;
    float getLastFrame() const;
    // Switches every player to the area once the first one's frame reaches
    // the trigger (by its integer part).
    void setAreaAtFrame(float trigger, float start, float end);

    AnimBaseBase** places;
    std::int32_t count = 0;
    std::int32_t capacity;
    bool switchPending = false;
    float triggerFrame = 0.0f;
    float switchStart = 0.0f;
    float switchEnd = 0.0f;

private:
    static bool isPlayer(const AnimBaseBase* player) {
        return player->kind == AnimBaseBase::kScreen || player->kind == AnimBaseBase::kPane;
    }
    void switchArea();
};

} // namespace dr::Screen
