// The world map between days as the story section sees it: an object it
// makes through the screen module, starts with an argument, loads in its
// resource job and runs every frame, acting on the result record each
// update fills. The base does nothing, so a section without screens runs.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"

class Controller;
class Graphics;
class QKRHeap;

namespace Game {

class CourseInfo;

namespace WorldMap {

constexpr int kAreas = 4;
constexpr int kCaveSlots = 4;

// What the information window shows of a cave, read from the play data.
struct CaveSlot {
    std::uint8_t exists = 0;
    std::uint8_t neverEntered = 0;
    std::int32_t count = 0; // treasures brought out (-1 for a cave unknown)
    std::int32_t total = 0;
    // As the map last showed it (the play data's snapshot).
    std::uint8_t oldNeverEntered = 0;
    std::int32_t oldCount = 0;
};

// The play data as the map shows it, gathered by the section (the screen
// module does not read the game core's records itself).
struct PlayFacts {
    std::uint8_t openCount = 0; // areas open, in index order
    std::uint8_t news = 0;      // bit i: area i opened since the map last showed it
    std::uint8_t onions = 0;    // bit c: the onion of colour c (0 blue, 1 red, 2 yellow) booted
    std::uint8_t storyDone = 0; // the debt is repaid
    std::int32_t money = 0;
    std::int32_t oldMoney = 0; // as the map last showed it
    std::int32_t oldSurfaceCount[kAreas] = {};
    std::int32_t surfaceCount[kAreas] = {};
    std::int32_t surfaceTotal[kAreas] = {};
    CaveSlot caves[kAreas][kCaveSlots];
};

struct InitArg {
    QKRHeap* heap = nullptr; // made current while the resources are built
    PlayFacts facts;
    Controller* pad = nullptr;
    std::int32_t day = 0;
    std::int32_t startArea = 0;
    std::uint8_t newLeft = 0;  // the new-entries window by the L button
    std::uint8_t newRight = 0; // and by the R button
    std::uint8_t reopened = 0; // shown again within the same visit
};

// What the map asks of the section after an update.
enum class Action : std::int32_t {
    kNothing = 0,
    kEnterArea = 1,
    kCreatureBook = 3, // L
    kTreasureBook = 4, // R
    kQuit = 5,
};

struct Result {
    std::int32_t area = 0; // under the cursor, written by every update
    Action action = Action::kNothing;
};

class Base : public QKRDisposer {
public:
    ~Base() override = default;
    virtual void loadResource() {}
    virtual void init(const InitArg&) {}
    virtual void update(Result&) {}
    virtual void spareHook() {}
    virtual void drawMap(Graphics&) {}
    virtual void drawIcons(Graphics&) {}
    virtual void drawLeavesAndInfo(Graphics&) {}
    virtual void drawOverlay(Graphics&) {}
};

} // namespace WorldMap
} // namespace Game
