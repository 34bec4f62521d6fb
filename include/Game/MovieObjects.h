// The cutscene object system of a movie: the stage system that makes the
// stage objects the script names (a camera, and actors by the first character
// of their name: '*' a live game creature found by name, any other a plain
// model of the movie), keeps them in the order the script named them, and
// runs their per-frame and begin/end steps. Each actor enters what it shows
// into the draw buffers once per display frame and draws its debug markers on
// request.
#pragma once

#include <cstdint>

#include "QSystem/QStudio/QStage.h"

class Graphics;
class Q3DModel;

namespace Game {

class Creature;
class MoviePlayer;

namespace Z2QST {

// A model that exists only in the cutscene (backgrounds, props).
class ObjectCamera;

class ObjectActor : public QStage::TActor {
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
    const char* getName() const override { return name; }
    std::uint32_t getFlags() const override { return flags; }
    void setFlags(std::uint32_t value) override { flags = value; }
    virtual void resetValues() {}
    virtual void updateActor() {}
    virtual void beginActor() {}
    virtual void endActor() {}

    char name[64] = {};
    std::uint32_t flags = 0;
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

class ObjectSystem : public QStage::TSystem {
public:
    explicit ObjectSystem(MoviePlayer* owner_) : owner(owner_) {}
    ~ObjectSystem() override { release(); }
    ObjectSystem(const ObjectSystem&) = delete;
    ObjectSystem& operator=(const ObjectSystem&) = delete;

    const char* getName() const override { return "ObjectSystem"; }
    std::uint32_t getFlags() const override { return flags; }
    void setFlags(std::uint32_t value) override { flags = value; }
    void receiveData(std::uint32_t id, const void* data_, std::uint32_t size) override {
        dataID = std::int32_t(id);
        data = data_;
        dataSize = size;
    }
    // The object of that whole name (of any kind) when the script named it
    // before; else a new one of the kind: kFound with it, or kNotSupplied
    // for the kinds this game has none of and a creature that is not there.
    std::uint32_t findObject(QStage::TObject** out, const char* name_, std::uint32_t kind) override;

    // The system owns the actor from now on.
    void append(ObjectActor* actor);
    void appendCamera(ObjectCamera* camera);
    // The first actor of that whole name; null when none.
    ObjectActor* findObjectByName(const char* name_);
    ObjectCamera* findCameraByName(const char* name_);
    void resetObjects();
    void updateObjects();
    void entryObjects();
    void beginObjects();
    void endObjects();
    void drawMarkers(Graphics& g);
    // Every object deleted, the lists empty.
    void release();

    MoviePlayer* owner;
    std::uint32_t flags = 0;
    std::int32_t dataID = -1;
    const void* data = nullptr;
    std::uint32_t dataSize = 0;
    ObjectActor* first = nullptr;
    ObjectActor* last = nullptr;
    // The script's cameras (one in every movie of this game), in order.
    static constexpr int kCameraCount = 4;
    ObjectCamera* cameras[kCameraCount] = {};
    int cameraCount = 0;
};

// The live game creature a script name stands for (its first character, '*'
// or '#', is not part of it); null when there is none.
Creature* findCreature(ObjectSystem* system, const char* name_);

// The markers' colours, red and orange-yellow, as the graphics API's bytes
// r, g, b, a.
constexpr uint32_t kJointMarkerColour = 0xFF0000FF;
constexpr uint32_t kCaptainMarkerColour = 0xFFFF5000;
constexpr float kJointMarkerRadius = 20.0f;
constexpr float kCaptainMarkerRadius = 12.0f;

} // namespace Z2QST
} // namespace Game
