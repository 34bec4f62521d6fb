// The table of a Zibbi's fourteen actions and the rule that picks the next
// one when the running action ends.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class Brain {
public:
    static constexpr int kMaxActions = ACT_COUNT;

    // Builds the fourteen actions in id order; none runs.
    explicit Brain(Game::Zibbi* parent);
    ~Brain();
    Brain(const Brain&) = delete;
    Brain& operator=(const Brain&) = delete;

    // The table holds exactly kMaxActions; one more is a programming error.
    void addAction(Action* action);
    Action* getCurrAction() const;
    int getCurrActionID() const { return mCurrentID; }
    // None current, without cleaning the action up (the Zibbi's end).
    void clearCurrAction() { mCurrentID = -1; }

    // Cleans up the running action and starts action `id`; answers its
    // startResult, or 0 (and none current) when the Zibbi is dead.
    int start(int id, ActionArg* arg);
    // One frame of the running action, and what follows when it ends.
    void exec();
    // The closest captain within 300 that takes this Zibbi, or none.
    Game::Navi* findNearestNavi();

    Action* mActions[kMaxActions] = {};
    int mCount = 0;
    int mCurrentID = -1;
    Game::Zibbi* mParent;

private:
    void startNext(Action* ended);
    bool captainTakes(Game::Navi* navi);
};

} // namespace ZibbiAI
