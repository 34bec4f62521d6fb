// Defined in src/plugProjectTervaneU/movie.
// The cutscene object system of a movie: the stage system that makes the
// stage objects the script names (a camera, and actors by the first character
// of their name: '*' a live game creature found by name, '+' the command
// channel, '@' a particle effect, any other a plain model of the movie), keeps them in the order the script named them, and
// runs their per-frame and begin/end steps. Each actor enters what it shows
// into the draw buffers once per display frame and draws its debug markers on
// request.
#pragma once

#include <cstdint>

#include "Matrix34f.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QStudio/QStage.h"
#include "Vector3.h"

class Graphics;
class Q3DAnmTransform;
class Q3DModel;
class Q3DModelData;
class Q3DMtxCalc;
class Viewport;

namespace Game {

class Creature;
class MoviePlayer;

namespace Z2QST {

class ObjectCamera;

// A model that exists only in the cutscene (backgrounds, props): its shape
// and animation are resources of the movie archive named by index (the first
// and second id), loaded once asked for, placed by the script's translation
// and rotation. The script's scaling is kept (and logged) but not applied.
// The other actor kinds derive from it and give the ids their own meaning.
class ObjectActor : public QStage::TActor {
public:
    explicit ObjectActor(const char* name_, MoviePlayer* owner_ = nullptr);
    ~ObjectActor() override;
    ObjectActor(const ObjectActor&) = delete;
    ObjectActor& operator=(const ObjectActor&) = delete;

    const char* getName() const override { return name; }
    std::uint32_t getFlags() const override { return flags; }
    void setFlags(std::uint32_t value) override { flags = value; }
    void receiveData(std::uint32_t id, const void* data_, std::uint32_t size) override;
    std::uint32_t findNode(const char* jointName) const override;
    bool getNodeMatrix(std::uint32_t node, pc_mtx34 out) const override;
    void getTranslation(pc_vec3* out) const override { *out = {translation.x, translation.y, translation.z}; }
    void setTranslation(const pc_vec3& v) override { translation = {v.x, v.y, v.z}; }
    void getScaling(pc_vec3* out) const override { *out = {scaling.x, scaling.y, scaling.z}; }
    void setScaling(const pc_vec3& v) override { scaling = {v.x, v.y, v.z}; }
    void getRotation(pc_vec3* out) const override { *out = {rotation.x, rotation.y, rotation.z}; }
    void setRotation(const pc_vec3& v) override { rotation = {v.x, v.y, v.z}; }
    std::uint32_t getFirstID() const override { return std::uint32_t(shapeID); }
    void setFirstID(std::uint32_t value) override { shapeID = std::int32_t(value); }
    std::uint32_t getSecondID() const override { return std::uint32_t(animationID); }
    void setSecondID(std::uint32_t value) override { animationID = std::int32_t(value); }
    float getAnimationFrame() const override { return animationFrame; }
    // The actor counts its own frames, one per game tick.
    void setAnimationFrame(float) override {}
    float getAnimationFrameEnd() const override { return animationFrameEnd; }

    // Each display frame after the updates: what the actor shows into the
    // map buffer of the current section, then the default buffer again.
    virtual void entryActor();
    // The debug markers; the cutscene's own models have none.
    virtual void drawMarker(Graphics&) {}
    // After every parse of the script.
    virtual void resetValues();
    // Each display frame: the shape and animation loaded as the ids ask,
    // the animation a frame on per game tick, the model placed.
    virtual void updateActor();
    virtual void beginActor() {}
    virtual void endActor() {}
    // A data paragraph of the script just stored in dataID, data, dataSize.
    virtual void processData();

    void loadShape();
    void loadAnimation();
    // Whether the movie playing is being skipped: nothing more is loaded.
    bool movieSkipped() const;
    // The headset's leave-out rule at the draw entry: hides the shapes it
    // names; true when the whole actor is left out this frame.
    bool leftOutRoundYou();
    const char* sceneName() const;
    // The script's switch of the actor: on while its shot runs.
    bool shotEnabled() const;
    // The game creature the actor plays, if any.
    virtual const void* boundCreature() const { return nullptr; }

    char name[64] = {};
    std::uint32_t flags = 0;
    MoviePlayer* owner = nullptr;
    std::int32_t dataID = -1;
    const void* data = nullptr;
    std::uint32_t dataSize = 0;
    Q3DModelData* modelData = nullptr;
    Q3DModel* model = nullptr;
    Q3DAnmTransform* animation = nullptr;
    Q3DMtxCalc* animationCalc = nullptr;
    Vector3f translation;
    Vector3f rotation; // degrees
    Vector3f scaling;
    std::int32_t shapeID = -1;
    std::int32_t animationID = -1;
    float animationFrame = 0.0f;
    float animationFrameEnd = 0.0f;
    std::int32_t loadedShapeID = -1;
    std::int32_t loadedAnimationID = -1;
    ObjectActor* next = nullptr;

    // How much the background widens on a display of that aspect.
    static float backgroundStretch(float displayAspect);

private:
    static void placeInViewport(Viewport& view);
    void placeModel();
    void widenBackground(Matrix34f& base);
};

// A live game creature the cutscene places and animates through the
// creature's cutscene hooks: the first id is how it is placed (`SrtMode`),
// the second pushes a command (up to four a frame), each with the user datum
// of the data paragraph that follows it. The creature enters itself with the
// game's objects.
class ObjectGameActor : public ObjectActor {
public:
    enum SrtMode : std::int32_t {
        kSrtNone = 0,
        kSrtAtRequest = 1,
        kSrtOnGround = 2,
        kSrtAtRequestFacing = 3,
        kSrtGoto = 4,
        kSrtFollowOrigin = 5,
    };
    enum Command : std::int32_t {
        kCommandAnimationById = 0,
        kCommandAnimationResource = 1,
        kFirstCreatureCommand = 100,
        kRedOnionCommand = 105,
    };
    static constexpr int kCommandLimit = 4;

    ObjectGameActor(const char* name_, Creature* creature_, MoviePlayer* owner_ = nullptr);

    void getTranslation(pc_vec3* out) const override;
    void setTranslation(const pc_vec3& v) override { requestedTranslation = {v.x, v.y, v.z}; }
    void getRotation(pc_vec3* out) const override;
    void setRotation(const pc_vec3& v) override { requestedRotation = {v.x, v.y, 0.0f}; }
    void setFirstID(std::uint32_t value) override { srtMode = std::int32_t(value); }
    void setSecondID(std::uint32_t value) override;
    std::uint32_t findNode(const char* jointName) const override;
    bool getNodeMatrix(std::uint32_t node, pc_mtx34 out) const override;
    const void* boundCreature() const override { return creature; }

    // With a model: a sphere of radius 20 at the joint last asked for, and
    // a smaller one at a captain's feet.
    void drawMarker(Graphics& g) override;
    void resetValues() override;
    void updateActor() override;
    void endActor() override;
    void processData() override;

    Creature* creature = nullptr;
    bool redOnionCommandDone = false;
    std::int32_t commandCount = 0;
    std::int32_t commands[kCommandLimit] = {-1, -1, -1, -1};
    std::int32_t srtMode = kSrtNone;
    Vector3f requestedTranslation;
    Vector3f requestedRotation; // degrees
    bool followOrigin = false;
    float rootFacing = 0.0f; // radians
    std::int32_t userDataCount = 0;
    std::int16_t userData[kCommandLimit] = {-1, -1, -1, -1};
    // The joint whose matrix the script read last; -1 none yet.
    mutable int lastNodeIndex = -1;

private:
    void runCommand(int index);
    void place();
    void logState() const;
};

// The script's command channel to the game ('+'): fades, the play cameras'
// settings and the section's cutscene events, up to sixteen a frame.
class ObjectSpecialActor : public ObjectActor {
public:
    static constexpr int kCommandLimit = 16;
    enum Command : std::int32_t {
        kLastSectionEvent = 100,
        kCameraNormalParms = 101,
        kCameraZoomReset = 102,
        kAppraisal = 201,
        kAppraisalAgain = 203,
        kFadeOut = 301,
        kFadeIn = 302,
        kLastCommand = 400,
    };
    using ObjectActor::ObjectActor;

    void setFirstID(std::uint32_t) override {}
    void setSecondID(std::uint32_t value) override;
    void resetValues() override { commandCount = 0; }
    void updateActor() override;
    void processData() override {}
    void entryActor() override {}

    std::int32_t commandCount = 0;
    std::int32_t commands[kCommandLimit] = {};
    bool fadeDone = false;
    float fadeTimer = 0.0f;

private:
    void runCommand(std::int32_t command);
};

// A particle effect of the movie ('@'): the first id is the effect (group in
// the top byte, id in the low half) and asks for it to start; a data
// paragraph names the creature (and joint, or "@ground") it follows, or
// "kill". A name ending in '@' and a course name plays only in that course.
class ObjectParticleActor : public ObjectActor, public QPAEmitterCallBack {
public:
    static constexpr std::uint8_t kEmitRequest = 1;
    static constexpr std::uint8_t kKillRequest = 2;
    static constexpr std::int16_t kFollowBase = -1;
    static constexpr std::int16_t kFollowOwnPosition = -2;
    // The effects' resource group of a movie.
    static constexpr std::uint8_t kMovieResourceGroup = 7;

    explicit ObjectParticleActor(const char* name_, MoviePlayer* owner_ = nullptr);

    void getTranslation(pc_vec3* out) const override { *out = {ownTranslation.x, ownTranslation.y, ownTranslation.z}; }
    void setTranslation(const pc_vec3& v) override { ownTranslation = {v.x, v.y, v.z}; }
    void setFirstID(std::uint32_t value) override;
    void setSecondID(std::uint32_t) override {}
    void resetValues() override;
    void updateActor() override;
    void endActor() override;
    void processData() override;
    void entryActor() override {}
    // The emitter follows the effect's placement each of its frames.
    void execute(QPABaseEmitter* running) override { placeEmitter(running); }
    void placeEmitter(QPABaseEmitter* emitter);

    // The course mask a name selects: bit i set keeps the effect out of
    // course i.
    static std::uint8_t courseMaskOf(const char* name_);
    // False in a course the mask keeps the effect out of.
    bool playsInCurrentCourse() const;

    QPABaseEmitter* emitter = nullptr;
    std::uint16_t effectID = 0;
    std::uint8_t effectGroup = 0;
    Creature* followCreature = nullptr;
    std::int16_t followJoint = kFollowBase;
    Vector3f ownTranslation;
    std::uint8_t requests = 0;
    std::uint8_t courseMask = 0;

private:
    void createEmitter();
    void endEmitter();
    bool placement(Matrix34f& out) const;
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
