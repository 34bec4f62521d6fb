// The radar: one point for every object the map screens and the treasure
// detector show (captains, onions and the ship, cave entrances, holes,
// geysers, sprouts, treasures and other pellets, some enemies). Objects
// attach and detach themselves; the pause menu's map draws the points, the
// HUD and the watch ask for the nearest treasure, the story section for the
// number of treasure points. A radar-jamming enemy raises its jam state.
// There is one radar per game section; its points come from a pool of 660
// made once, and a full pool drops new points without a word.
#pragma once

#include "CNode.h"
#include "Game/TPositionObject.h"
#include "Vector3.h"

namespace Radar {

// A free point's type.
constexpr int kFreeType = 23;
constexpr int kPoolSize = 660;

// Points of the treasure kinds, counted apart.
inline bool isTreasureType(int type) { return type >= 16 && type <= 18; }

struct Point : public CNode {
    Point() { name = "Radar::Point"; }
    ~Point() override {}
    // The object's place on the map's ground plane: (x, z).
    Vector2f getPosition();
    void clear() {
        type = kFreeType;
        object = nullptr;
        value = 0;
    }

    int type = kFreeType;
    Game::TPositionObject* object = nullptr;
    int value = 0;
};

class Mgr {
public:
    // What calcNearestTreasure answers.
    enum Search : int {
        kNoTreasure = 0,  // no point of a treasure kind
        kOutOfRange = 1,  // treasure points, none within range
        kFound = 2,       // the nearest within range is given
        kJammed = 3,      // jammed, no noise left
        kJammedNoise = 4, // jammed, a noise tick spent
    };

    Mgr();
    ~Mgr();
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    // Every point free again; the count and the jam state zero.
    void reset();
    // The object's point: an older one of the object goes first; none is
    // added when the pool is spent.
    void attachPoint(Game::TPositionObject* object, int type, int value);
    // True when the object had a point.
    bool detachPoint(Game::TPositionObject* object);
    int getNumZudarur() const { return numZudarur; }
    // The nearest treasure to `position` on the ground plane, its bounding
    // sphere's rim counted, within `range` (at range counts).
    int calcNearestTreasure(const Vector3f& position, float range, Vector3f& outPosition, float& outDistance);
    void jam() { ++jamCount; }
    void unjam() {
        if (jamCount > 0) --jamCount;
    }
    // One noise tick on a frame a game tick falls on.
    void addNoise();
    // Five fixed points for the map screen without a game.
    void addTestPoints();
    int activeCount() { return active.getChildCount(); }
    Point* firstActive() { return static_cast<Point*>(active.child); }

    // The global radar's forms; nothing (0, false) without one.
    static void attach(Game::TPositionObject* object, int type, int value);
    static bool detach(Game::TPositionObject* object);
    static int getNumZudarurItems();

    Point active;
    Point free;
    Point* pool;
    int poolSize = kPoolSize;
    int numZudarur = 0;
    int jamCount = 0;
    int noiseTicks = 0;

    // The object's point; null without one.
    Point* find(Game::TPositionObject* object);

private:
    void release(Point* point);
};

// The section's radar; null outside game sections.
extern Mgr* mgr;

} // namespace Radar

// A fixed position: the map screen's test points when it runs without a game.
class DrDummy final : public Game::TPositionObject {
public:
    explicit DrDummy(const Vector3f& position_) : position(position_) {}
    Vector3f getPosition() override;

    Vector3f position;
};
