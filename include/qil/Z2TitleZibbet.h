// The title scene's flock: 500 creatures (another count for measuring it), each walking to its home point (a
// point of the logo or of the scatter ring), standing, blown by the wind or
// swarming as a boid. The flock's state picks one of five boid parameter
// sets, and a change of state blends the old set into the new one. The
// boid's neighbour sums are spread over ten frames, 50 creatures a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Parameters.h"
#include "Vector3.h"
#include "qil/2DGraph.h"
#include "qil/Z2TitleUnit.h"

class Q3DModel;
class Q3DModelData;
class Q3DMtxCalc;
class QKRArchive;

namespace qil::title {

// What the flock needs of its scene: the visible range, the circle no
// creature leaves, the point where inactive units wait.
struct SceneArea {
    EGEBox2f visible{-400, -250, 400, 340};
    EGECircle2f scatter{0, 0, 600};
    Vector2f parking{-800, -500};
};

// Every moving thing of the scene, in its 2D plane.
class TObjBase {
public:
    enum Kind : std::int32_t { kBackground = -1, kCreature = 0, kKogane = 5, kDerede = 6 };

    virtual ~TObjBase() = default;
    virtual std::int32_t getKind() const { return kBackground; }
    virtual bool isActive() const { return true; }

    Vector2f position;
    Vector2f direction{1.0f, 0.0f};
    float speed = 0.0f;
    float scale = 1.0f;
    float collisionRadius = 0.0f;
    float reactionRadius = 0.0f;
    float cullRadius = 0.0f;
};

namespace Zibbet {

struct TParam : public Parameters {
    TParam();
    Parm<float> scaleAbroad, scaleJapanese, collision, stopDistance, convergence;
    Parm<float> shadowX, shadowZ, walkAnim, windAnim, waitAnimMax, waitAnimMin;
    Parm<float> koganePull, deredePull, giveUpRadius, windSeconds, homingSpeed;
};

struct TBoidParam : public Parameters {
    TBoidParam();
    Parm<float> turnSize, turnMax, maxSpeed, separation, alignment, cohesion, searchRadius, centreRatio;
};

// The blended boid values of the flock's state.
struct BoidValues {
    float maxSpeed, turnMax, turnSize, cohesion, alignment, separation, centreRatio, searchRadius;
};

struct TBoidParamMgr {
    static constexpr int kStates = 5;
    enum State : std::int32_t { kGatherAfterVisit = 0, kGather = 1, kBoid1 = 2, kBoid2 = 3, kBoid3 = 4 };

    TBoidParamMgr() { current = valuesOf(0); }
    // Blends from the state's set into the new one's over `frames` game ticks.
    void change(std::int32_t next, std::uint32_t frames);
    void update();
    BoidValues valuesOf(int state) const;

    TBoidParam sets[kStates];
    BoidValues current;
    std::int32_t state = kGather;
    std::int32_t previous = kGather;
    std::uint32_t blendCount = 0;
    std::uint32_t blendTotal = 0;
};

class TMgr;

class TUnit : public TObjBase {
public:
    enum State : std::int32_t {
        kResting = 0,
        kStanding = 1,
        kWalkingHome = 2,
        kBlown = 3,
        kBoiding = 4,
        kVisiting = 5
    };

    TUnit();
    ~TUnit() override;
    std::int32_t getKind() const override { return kCreature; }
    bool isActive() const override { return state != kResting; }

    void init(TMgr* mgr_);
    // The model placed where the unit stands, into the draw buffers; nothing
    // while it rests or has no model.
    void entry();
    void update();
    void goHome();
    void stand();
    void rest();
    // True when it was not vanished yet.
    bool vanish();
    void steer(const Vector2f& wanted);
    void checkVisitor();
    // The wave motion's share of a blown creature's pose by the wind's
    // progress: rising over its first fifth, whole to its half, then falling
    // to 0 (0 without a wind time).
    float waveWeight() const;
    void setState(std::int32_t next) {
        previousState = state;
        state = next;
    }

    Vector2f destination;
    TMgr* mgr = nullptr;
    float walkFactor = 1.0f;
    TObjBase* visitor = nullptr;
    Vector2f cohesionTarget, alignment, separation;
    std::int32_t state = kResting;
    std::int32_t previousState = kResting;
    std::uint32_t windCount = 0;
    std::uint32_t windTotal = 0;
    bool vanished = false;
    std::unique_ptr<Q3DModel> model;
    float waitFrame = 0.0f;
    // The wave motion's frame and its frames per game frame while blown.
    float waveFrame = 0.0f;
    float windRate = 0.0f;
};

class TMgr {
public:
    static constexpr int kUnits = 500;
    static constexpr int kSlices = 10;
    static constexpr int kColours = 5;
    static constexpr int kUnitsPerColour = kUnits / kColours;
    enum Colour : int { kRed = 0, kYellow = 1, kBlue = 2, kBlack = 3, kWhite = 4 };

    // The game's flock is kUnits strong; a benchmark makes others.
    explicit TMgr(int count = kUnits) : units(std::size_t(count > 0 ? count : 0)) {}
    int size() const { return int(units.size()); }
    // The first unit of neighbour slice s (of kSlices; slice kSlices is the
    // end), so that the slices cover a flock of any count.
    int sliceBegin(int s) const { return s * size() / kSlices; }

    // The parameters, the boid sets, the five colours' models and the wait
    // motion; a missing model or motion stops the program naming it.
    void loadResource(QKRArchive* archive);
    // Each unit's model in its colour: units of each hundred share one, blue,
    // red, yellow, black and white in turn. Nothing before loadResource.
    void createModels();
    // The colour of unit i.
    static Colour colourOf(int i);
    // Every unit's model into the draw buffers.
    void entry();
    void createUnits(const SceneArea* area_, bool japanese);
    // One point for each unit.
    void setPositions(const Vector2f* points);
    void setDestinations(const Vector2f* points);
    void snapHome();
    void gather();
    void gatherAll();
    void gatherFromVisit();
    void startBoid1(float seconds) { startBoid(TBoidParamMgr::kBoid1, seconds); }
    void startBoid2(float seconds) { startBoid(TBoidParamMgr::kBoid2, seconds); }
    void startBoid3(float seconds) { startBoid(TBoidParamMgr::kBoid3, seconds); }
    void blowWind(const EGEBox2f& band);
    bool isAllHome() const;
    TUnit& getUnit(int i) { return units[i]; }
    // The visitors the creatures react to (null: none).
    void setVisitors(TObjBase* kogane_, TObjBase* derede_) {
        kogane = kogane_;
        derede = derede_;
    }
    void update();
    void updateNeighbours();

    TParam parms;
    TBoidParamMgr boids;
    std::vector<TUnit> units;
    Vector2f centre;
    // The slice of the next neighbour pass; the first pass starts a round.
    int slice = kSlices;
    const SceneArea* area = nullptr;
    TObjBase* kogane = nullptr;
    TObjBase* derede = nullptr;
    Q3DModelData* models[kColours] = {};
    SceneAnimation wait;
    SceneAnimation wave;
    // Mixes the wait and the wave motions of a blown creature.
    Q3DMtxCalc* blend = nullptr;

private:
    void gatherAs(std::int32_t flockState, float seconds);
    void startBoid(std::int32_t flockState, float seconds);
};

} // namespace Zibbet
} // namespace qil::title
