// The outermost loop of the game: one section after another, each in a heap
// of its own, chosen by the section flag the running section writes.
#pragma once

#include <cstdint>

class Section;

class ISectionMgr {
public:
    virtual void run() = 0;
    virtual Section* getActiveSection() = 0;

protected:
    // Never deleted through the interface; the flow is owned as itself.
    ~ISectionMgr() = default;
};

class GameFlow final : public ISectionMgr {
public:
    // The section flag's values the flow handles itself.
    enum Flag : std::int32_t {
        RootMenu = 0,
        SingleGame = 2,
        Challenge = 3,
        Boot = 21,
        MainTitle = 22,
        Demo = 23,
        Versus = 30,
    };

    GameFlow();
    virtual ~GameFlow() = default;
    void run() override;
    Section* getActiveSection() override;
    void createSection();

    static std::int32_t sectionFlag;
    Section* section = nullptr;
};
