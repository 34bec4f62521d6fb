// The actions of the brain's table beyond following a captain. Each answers
// the brain as its kind does (name, follow-up, the cheer when it succeeds);
// their work itself comes later, so until then each keeps running.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

// Idling on its own; stays current when it ends with nothing else to do.
class ActFree : public Action {
public:
    explicit ActFree(Game::Zibbi* parent) : Action(parent) { mName = "Free"; }
    int getFollowUp() override { return FOLLOWUP_Stay; }
};

class ActEnter : public Action {
public:
    explicit ActEnter(Game::Zibbi* parent) : Action(parent) { mName = "Enter"; }
};

class ActExit : public Action {
public:
    explicit ActExit(Game::Zibbi* parent) : Action(parent) { mName = "Exit"; }
};

class ActTransport : public Action {
public:
    explicit ActTransport(Game::Zibbi* parent) : Action(parent) { mName = "Carry"; }
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
};

class ActAttack : public Action {
public:
    explicit ActAttack(Game::Zibbi* parent) : Action(parent) { mName = "Attack"; }
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
    int getFollowUp() override { return FOLLOWUP_Free; }
};

class ActBreakGate : public Action {
public:
    explicit ActBreakGate(Game::Zibbi* parent) : Action(parent) { mName = "BreakGate"; }
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
};

class ActBreakRock : public Action {
public:
    explicit ActBreakRock(Game::Zibbi* parent) : Action(parent) { mName = "BreakRock"; }
};

class ActCrop : public Action {
public:
    explicit ActCrop(Game::Zibbi* parent) : Action(parent) { mName = "Crop"; }
    int getFollowUp() override { return FOLLOWUP_Free; }
};

class ActWeed : public Action {
public:
    explicit ActWeed(Game::Zibbi* parent) : Action(parent) { mName = "Weed"; }
};

class ActBridge : public Action {
public:
    explicit ActBridge(Game::Zibbi* parent) : Action(parent) { mName = "Bridge"; }
};

// Following an enemy. It cheers (kind 2) only once the enemy released it.
class ActTeki : public Action {
public:
    explicit ActTeki(Game::Zibbi* parent) : Action(parent) { mName = "Teki"; }
    // The leader, when the argument names one.
    void init(ActionArg* arg) override;
    void startEmotion() override {
        if (mReleased) startZibbiEmotion(mParent, 2);
    }
    int getFollowUp() override { return FOLLOWUP_Free; }

    Game::Creature* mLeader = nullptr;
    bool mReleased = false;
};

class ActRescue : public Action {
public:
    explicit ActRescue(Game::Zibbi* parent) : Action(parent) { mName = "Rescue"; }
    int getFollowUp() override { return FOLLOWUP_Free; }
};

// Fighting another Zibbi.
class ActBattle : public Action {
public:
    explicit ActBattle(Game::Zibbi* parent) : Action(parent) { mName = "Battle"; }
    void init(ActionArg* arg) override;
    void startEmotion() override { startZibbiEmotion(mParent, 1); }

    Game::Zibbi* mOpponent = nullptr;
    bool mLeads = false;
};

} // namespace ZibbiAI
