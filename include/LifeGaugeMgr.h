// The round life gauges over wounded enemies: a pie of 32 segments over a
// ring texture, green above half life, yellow below, red below a fifth, that
// runs down smoothly when the enemy is hurt. One node per enemy that ever
// registered; nodes stay in the active or free list until the manager goes.
#pragma once

#include <cstdint>

#include "Game/Creature.h"
#include "LifeGauge.h"
#include "QSystem/QKernel/QKRDisposer.h"

class Graphics;
class QUTTexture;

class LifeGaugeList : public QKRDisposer {
public:
    explicit LifeGaugeList(Game::Creature* owner_ = nullptr) : owner(owner_) {}

    // The ring and the pie, in the state the manager's draw set up.
    void draw(Graphics& gfx);
    // Out of its list, not yet in another.
    void unlink();
    void insertAfter(LifeGaugeList& anchor);

    LifeGaugeList* prev = this;
    LifeGaugeList* next = this;
    Game::Creature* owner;
    Game::LifeGaugeParam param;
    LifeGauge gauge;

private:
    void drawPie(float radius) const;
};

class LifeGaugeMgr {
public:
    LifeGaugeMgr();
    ~LifeGaugeMgr();
    LifeGaugeMgr(const LifeGaugeMgr&) = delete;
    LifeGaugeMgr& operator=(const LifeGaugeMgr&) = delete;

    // The ring texture from the game textures' archive; without it the
    // gauges draw their pies alone (one log line).
    void loadResource();
    // The owner's node: active, else free, else a new free one.
    LifeGaugeList* regist(Game::Creature* owner);
    // The owner's free node takes round(ratio * 32) segments and becomes
    // active; null when the owner has no free node.
    LifeGaugeList* activate(Game::Creature* owner, float ratio);
    // The owner's active node goes back to the free list, reset; null when
    // it has none.
    LifeGaugeList* deactivate(Game::Creature* owner);
    void update();
    void draw(Graphics& gfx);

    LifeGaugeList* findIn(LifeGaugeList& anchor, Game::Creature* owner);
    bool anyActive() const { return mActive.next != &mActive; }

    LifeGaugeList mActive;
    LifeGaugeList mFree;
    QUTTexture* mTexture = nullptr;
    int mTestCalls = 0; // updates counted while the test switch is on
};

// The section's manager; null outside a section.
extern LifeGaugeMgr* lifeGaugeMgr;
