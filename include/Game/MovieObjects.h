// The cutscene object system of a playing cutscene, as far as the section
// draws it: the actors the script named, in the order it named them, each
// entering what it shows into the draw buffers once per display frame and
// drawing its debug markers on request. The script's reading, the actors'
// updates and the cutscene camera's link are not built yet: a test (or the
// player, when it comes) appends the actors.
#pragma once

#include <cstdint>

class Graphics;
class Q3DModel;

namespace Game {

class Creature;
class MoviePlayer;

namespace Z2QST {

// A model that exists only in the cutscene (backgrounds, props).
class ObjectActor {
public:
    explicit ObjectActor(const char* name_);
    virtual ~ObjectActor() = default;
    ObjectActor(const ObjectActor&) = delete;
    ObjectActor& operator=(const ObjectActor&) = delete;

    // Each display frame after the updates: its model into the map buffer of
    // the current section, then the default buffer again.
    virtual void entryActor();
    // The debug markers; the cutscene's own models have none.
    virtual void drawMarker(Graphics&) {}

    char name[32] = {};
    Q3DModel* model = nullptr;
    ObjectActor* next = nullptr;
};

// A live game creature the cutscene places and animates; the creature
// enters itself with the game's objects.
class ObjectGameActor : public ObjectActor {
public:
    ObjectGameActor(const char* name_, Creature* creature_) : ObjectActor(name_), creature(creature_) {}

    // With a model: a sphere of radius 20 at the joint last asked for, and
    // a smaller one at a captain's feet.
    void drawMarker(Graphics& g) override;

    Creature* creature = nullptr;
    // The joint whose matrix the script read last; -1 none yet.
    int lastNodeIndex = -1;
};

class ObjectSystem {
public:
    explicit ObjectSystem(MoviePlayer* owner_) : owner(owner_) {}
    ~ObjectSystem() { release(); }
    ObjectSystem(const ObjectSystem&) = delete;
    ObjectSystem& operator=(const ObjectSystem&) = delete;

    // The system owns the actor from now on.
    void append(ObjectActor* actor);
    // The first actor of that whole name; null when none.
    ObjectActor* findObjectByName(const char* name_);
    void entryObjects();
    void drawMarkers(Graphics& g);
    // Every actor deleted, the list empty.
    void release();

    MoviePlayer* owner;
    ObjectActor* first = nullptr;
    ObjectActor* last = nullptr;
};

// The markers' colours, red and orange-yellow, as the graphics API's bytes
// r, g, b, a.
constexpr uint32_t kJointMarkerColour = 0xFF0000FF;
constexpr uint32_t kCaptainMarkerColour = 0xFFFF5000;
constexpr float kJointMarkerRadius = 20.0f;
constexpr float kCaptainMarkerRadius = 12.0f;

} // namespace Z2QST
} // namespace Game
