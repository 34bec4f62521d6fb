// The outermost loop of the game: one section after another.
#pragma once

class ISectionMgr {
public:
    virtual void run() = 0;
    virtual void* getActiveSection() = 0;

protected:
    // Never deleted through the interface; the flow is owned as itself.
    ~ISectionMgr() = default;
};

class GameFlow final : public ISectionMgr {
public:
    GameFlow();
    void run() override;
    void* getActiveSection() override;
};
