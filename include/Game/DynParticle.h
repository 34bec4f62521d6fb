// The rigid-body parameters and the dynamics particle pool the game system
// makes for the rigid bodies. Nothing simulates rigid bodies yet, so both are
// only their size and presence.
#pragma once

namespace Game {

class DynParticleMgr {
public:
    explicit DynParticleMgr(int count) : mCount(count) {}
    int mCount;
};

extern DynParticleMgr* dynParticleMgr;

} // namespace Game

class DynamicsParms {
public:
    DynamicsParms();
    ~DynamicsParms();
};

extern DynamicsParms* dynamicsParms;
