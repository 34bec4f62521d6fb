// The base of every actor of a level: Zibbis, captains, enemies, items and
// pellets. It files itself in the cell pyramid, pushes other creatures apart,
// checks water and falling out of the world, decides its level of detail per
// viewport and sticks to other creatures. Derived classes fill the virtual
// operations they need; the defaults are what a plain creature answers.
#pragma once

#include <cstdint>

#include "Container.h"
#include "Game/CellObject.h"
#include "Game/updateMgr.h"
#include "Matrix34f.h"
#include "Rect.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

class CollPart;
class CollTree;
class Graphics;
class Stream;

namespace Sys {
struct Triangle;
struct Cylinder;
} // namespace Sys

namespace SysShape {
class Model;
} // namespace SysShape

namespace ZSM {
class CreatureObj;
class SoundObj;
} // namespace ZSM

namespace Game {

class BaseFlockMgr;
class Creature;
class Footmarks;
class Generator;
class Interaction;
class MoviePlayer;
class WaterBox;

// The argument of a creature's birth; each derived argument answers its own
// class name.
class CreatureInitArg {
public:
    constexpr CreatureInitArg() = default;
    virtual ~CreatureInitArg() {}
    virtual const char* getName() { return "CreatureInitArg"; }
};

// The argument of a death; the flags word is read by the derived kill hooks.
class CreatureKillArg {
public:
    constexpr explicit CreatureKillArg(int flags_ = 0) : flags(flags_) {}
    virtual ~CreatureKillArg() {}
    virtual const char* getName() { return "CreatureKillArg"; }

    int flags;
};

// The thresholds of the level-of-detail decision: a projected size above
// `nearThreshold` is near, above `middleThreshold` middle, else far.
struct CreatureLODParm {
    float nearThreshold = 0.07f;
    float middleThreshold = 0.02f;
    bool cylinderTest = false;
};

// What a creature hears of a touch: the other creature and both parts.
struct CollEvent {
    Creature* other = nullptr;
    CollPart* otherPart = nullptr;
    CollPart* ownPart = nullptr;
};

struct PlatEvent;

struct ShadowParam {
    Vector3f position;
    Vector3f up;
    float height = 0;
    float radius = 0;
};

struct LifeGaugeParam {
    Vector3f position;
    float ratio = 0;
    float radius = 0;
    bool shown = false;
};

// Percent and count of the hits a gate or bridge has taken.
struct HitRecord {
    int32_t percent = 0;
    int32_t count = 0;
};

// The update manager every creature joins at birth (three slots); the game
// section builds it and the game system advances it.
extern UpdateMgr* collisionUpdateMgr;

class Creature : public CellObject {
public:
    // Flag bits.
    static constexpr uint32_t kFlagCollisionActive = 0x1;
    static constexpr uint32_t kFlagAlive = 0x2;
    static constexpr uint32_t kFlagPushable = 0x4;
    static constexpr uint32_t kFlagMovieActor = 0x10;
    static constexpr uint32_t kFlagDemoAnim = 0x20;
    static constexpr uint32_t kFlagMovieMotion = 0x40;
    static constexpr uint32_t kFlagDebugCollision = 0x80000000u;
    static constexpr uint32_t kFlagsAtBirth = kFlagCollisionActive | kFlagAlive | kFlagPushable;

    // Level-of-detail byte: bits 0-1 the level, then the visibility bits.
    static constexpr uint8_t kLODLevelMask = 0x3;
    static constexpr uint8_t kLODFar = 2;
    static constexpr uint8_t kLODVisible = 0x4;
    static constexpr uint8_t kLODKinInCell = 0x8;
    static constexpr uint8_t kLODViewport0 = 0x10; // << n for viewport n

    // Object type ids.
    enum TypeID : int16_t {
        kTypeUndefined = -2,
        kTypeZibbi = 0,
        kTypeNavi = 1,
        kTypeTeki = 2,
        kTypePellet = 0x401,
        kTypeOnyon = 0x402,
        kTypeUfo = 0x403,
        kTypeGate = 0x404,
        kTypeHole = 0x405,
        kTypeHoney = 0x406,
        kTypeZibbihead = 0x407,
        kTypePlant = 0x408,
        kTypeRock = 0x409,
        kTypeCave = 0x40a,
        kTypeFountain = 0x40b,
        kTypeBigFountain = 0x40c,
        kTypeBridge = 0x40d,
        kTypeTreasure = 0x40e,
        kTypeDownFloor = 0x40f,
        kTypeBarrel = 0x410,
        kTypeUjamushi = 0x411,
        kTypeWeed = 0x412,
        kTypeBall = 0x413,
    };
    // The name of a type id; null for an id without one.
    static const char* typeName(int id);

    static constexpr int kCollisionBufferSize = 8;

    // Results of checkFallOutOfWorld.
    enum FallResult : int { kAboveSafeHeight = 0, kBelowSafeHeight = 1, kOutOfWorld = 2 };

    Creature();
    ~Creature() override {}

    // --- cell-object operations, with the creature's defaults --------------
    // A creature kind answers its own place; the plain creature stands at its
    // base matrix's translation.
    Vector3f getPosition() override { return baseMatrix.getTranslation(); }
    void checkCollision(CellObject* other) override;
    // A plain creature is a point at its position.
    void getBoundingSphere(Sys::Sphere& out) override;
    bool isCollisionUpdateFrame() override;
    bool isZibbi() override { return typeID == kTypeZibbi; }
    bool isNavi() override { return typeID == kTypeNavi; }
    bool sortsCollisionBufferByKind() override { return false; }
    const char* getTypeName() override { return typeName(typeID); }
    int getTypeID() override { return typeID; }
    void postConstruct() override {}

    // --- creature operations ------------------------------------------------
    virtual void onInit(CreatureInitArg*) {}
    virtual void onKill(CreatureKillArg*) {}
    virtual void onInitPost(CreatureInitArg*) {}
    virtual void doAnimation();
    virtual void enterDrawLists() {}
    // Viewport 0 or 1; above 1 stops the game.
    virtual void setupViewport(int viewport);
    virtual void calcViewMatrices();
    virtual void simulate(float) {}
    virtual void drawDirect(Graphics&) {}
    virtual float getBodyRadius();
    virtual float getCellRadius();
    virtual void placeAt(const Vector3f& position);
    virtual void onPlaced() {}
    virtual float getFaceDir() { return 0.0f; }
    // A plain creature keeps its velocity in `velocity`; movers answer their
    // own.
    virtual void setVelocity(const Vector3f& v) { velocity = v; }
    virtual Vector3f getVelocity() { return velocity; }
    virtual void onSetPosition(const Vector3f& position) { baseMatrix.setTranslation(position); }
    virtual void onSetPositionPost() {}
    virtual void updateTrMatrix() {}
    virtual bool isLivingThing() { return typeID == kTypeTeki; }
    virtual bool isPellet() { return typeID == kTypePellet; }
    virtual void inWaterCallback(WaterBox*) {}
    virtual void outWaterCallback() {}
    virtual bool inWater() { return false; }
    virtual BaseFlockMgr* getFlockMgr() { return nullptr; }
    virtual void onStartCapture() {}
    virtual void onUpdateCapture(Matrix34f&) {}
    virtual void onEndCapture() {}
    virtual bool isCollisionActive() { return (flags & kFlagCollisionActive) != 0; }
    virtual void setCollisionActive(bool on) { setFlag(kFlagCollisionActive, on); }
    virtual bool isAlive() { return (flags & kFlagAlive) != 0; }
    virtual void setAlive(bool on) { setFlag(kFlagAlive, on); }
    virtual bool isPushable() { return (flags & kFlagPushable) != 0; }
    virtual void setPushable(bool on) { setFlag(kFlagPushable, on); }
    virtual bool isMovieActor() { return (flags & kFlagMovieActor) != 0; }
    virtual bool isMovieMotion() { return (flags & kFlagMovieMotion) != 0; }
    virtual bool isDemoAnim() { return (flags & kFlagDemoAnim) != 0; }
    virtual void setDemoAnim(bool on) { setFlag(kFlagDemoAnim, on); }
    // Asked by nobody and answered by nobody otherwise.
    virtual bool reservedQuery() { return false; }
    virtual bool isUnderground() { return false; }
    virtual bool isOutOfReach() { return false; }
    virtual bool isAttackable() { return true; }
    virtual bool isDebugCollision() { return (flags & kFlagDebugCollision) != 0; }
    virtual void setDebugCollision(bool on) { setFlag(kFlagDebugCollision, on); }
    virtual void doSave(Stream&) {}
    virtual void doLoad(Stream&) {}
    virtual void bounceCallback(Sys::Triangle*) {}
    virtual void collisionCallback(CollEvent&) {}
    virtual void platCallback(PlatEvent&) {}
    virtual ZSM::SoundObj* getSoundObject() { return nullptr; }
    virtual ZSM::CreatureObj* getSoundCreatureObj() { return nullptr; }
    virtual uint8_t getLODInfo() { return lodFlags; }
    virtual Vector3f* getSoundPosition() { return nullptr; }
    virtual bool isSoundCulled() { return (lodFlags & (kLODVisible | kLODKinInCell)) == 0; }
    virtual float getSoundAnimFrame() { return 0.0f; }
    virtual float getSoundAnimSpeed() { return 0.0f; }
    virtual void onStartMovie(bool) {}
    virtual void onEndMovie(bool) {}
    virtual void movieStartAnimation(uint32_t) {}
    virtual void movieSetAnimMgr(void*) {}
    virtual void movieSkipToEnd() {}
    virtual void movieSetTranslation(const Vector3f&, float) {}
    virtual void movieSetFaceDir(float) {}
    virtual bool movieGotoPosition(const Vector3f&) { return true; }
    virtual void movieUserCommand(uint32_t, MoviePlayer*) {}
    virtual void getShadowParam(ShadowParam& out);
    virtual bool needShadow() { return (lodFlags & kLODVisible) != 0; }
    virtual void getLifeGaugeParam(LifeGaugeParam& out);
    virtual void getLODSphere(Sys::Sphere& out) { getBoundingSphere(out); }
    virtual void getLODCylinder(Sys::Cylinder&) {}
    virtual void onCarryStart() {}
    virtual void onCarryEnd(bool) {}
    virtual HitRecord* getHitRecord() { return nullptr; }
    virtual Footmarks* getFootmarks() { return nullptr; }
    virtual void onStickStart(Creature*) {}
    virtual void onStickEnd(Creature*) {}
    virtual void onStickStartSelf(Creature*) {}
    virtual void onStickEndSelf(Creature*) {}
    virtual bool isSlotFree(int16_t) { return false; }
    virtual int16_t getFreeStickSlot() { return -1; }
    virtual int16_t getNearFreeStickSlot(const Vector3f&) { return -1; }
    virtual int16_t getRandomFreeStickSlot() { return -1; }
    virtual void onSlotStickStart(Creature*, int16_t) {}
    virtual void onSlotStickEnd(Creature*, int16_t) {}
    virtual void calcStickSlotGlobal(int16_t, Vector3f&) {}
    // A plain creature moves as one point: every point has its velocity.
    virtual void getVelocityAt(const Vector3f&, Vector3f& out) { out = getVelocity(); }
    virtual float getAngularEffect(const Vector3f&, const Vector3f&) { return 0.0f; }
    virtual void applyImpulse(const Vector3f&, const Vector3f& impulse);
    virtual bool ignoresCollisionWith(Creature*) { return false; }
    virtual Vector3f getSuckPos() { return getPosition(); }
    virtual Vector3f getGoalPos() { return getPosition(); }
    virtual bool isSuckReady() { return true; }
    virtual bool isSuckArriveWait() { return false; }
    virtual bool stimulate(Interaction&) { return false; }
    virtual const char* getCreatureName() { return "Creature"; }
    virtual int getCreatureID() { return -1; }

    // The object managers' per-frame calls, in the order of a frame.
    void doEntry() { enterDrawLists(); }
    void doSetView(int viewport) { setupViewport(viewport); }
    void doViewCalc() { calcViewMatrices(); }
    void doSimulation(float frameTime) { simulate(frameTime); }
    void doDirectDraw(Graphics& gfx) { drawDirect(gfx); }

    // --- life ---------------------------------------------------------------
    void init(CreatureInitArg* arg);
    // The argument may be none.
    void kill(CreatureKillArg* arg);
    void setPosition(const Vector3f& position, bool skipUpdate);
    // Re-files the creature in the creature pyramid from its position and
    // cell radius; nothing while the game system holds the world still.
    void updateCell();
    // The water box holding the sphere now (or none), with the in and out
    // hooks on entering and leaving water.
    WaterBox* checkWater(WaterBox* current, Sys::Sphere& sphere);
    FallResult checkFallOutOfWorld(bool killWhenOut);
    void updateLOD(const CreatureLODParm& parm);
    int countZibbisInCell();
    void startMovie(bool stayControllable);
    void endMovie(bool arg);
    void startCapture(Matrix34f* parent);
    void updateCapture(Matrix34f& local);
    void endCapture();
    float calcSphereDistance(Creature* other);
    float getYVector(Vector3f& out);
    void applyAirDrag(float frameTime, float horizontal, float vertical);
    void save(Stream& stream, uint8_t saveFlags);
    void load(Stream& stream, uint8_t saveFlags);

    // The collision response to one touching pair: `push` points from the
    // other's part into this creature's part, its length the overlap.
    void resolveOneColl(CollPart* own, CollPart* other, Vector3f& push);
    // The response itself, for this creature's part `pa` and the other
    // creature's part `pb`: the pushes out of each other, the touch hooks and
    // the impulse of an approaching pair.
    void resolveContact(Creature* b, CollPart* pa, CollPart* pb, const Vector3f& v);
    // The part the frame time comes from; the system's by default.
    static float frameTime();

    // --- sticking -----------------------------------------------------------
    void initStick();
    bool startStick(Creature* target, CollPart* part);
    bool startStickMouth(Creature* target, CollPart* mouth);
    bool startStickSlot(Creature* target, int16_t slot);
    void endStick();
    void releaseAllStickers();
    bool isStickTo() const { return stickTarget != nullptr; }
    bool isStickToMouth() const;
    // Follows the target; only for a stuck creature.
    void updateStick();

    // Puts the process-wide state of creatures back: the "[VEL]" report
    // count, the collision-debug switch and the sticker snapshot. Tests only.
    static void resetProcessState();
    // Whether a creature's debug flag has the collision-debug switch on.
    static bool isCollisionDebugOn();

    void setFlag(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

private:
    void placeWithoutHook(const Vector3f& position);
    void followBaseMatrix();
    void leaveCells();
    void collideWith(Creature* b);
    void linkToTarget();
    void unlinkFromTarget();
    bool mayMoveStick(CollPart* part);
    void followPart();
    void followMouth();
    void followSlot();

public:
    // --- fields -------------------------------------------------------------
    Matrix34f* captureMatrix = nullptr;
    uint32_t flags = kFlagsAtBirth;
    void* parms = nullptr;
    Generator* generator = nullptr;
    Sys::Triangle* floorTriangle = nullptr;
    Vector3f floorNormal{0, 1, 0};
    uint8_t lodFlags = kLODViewport0;
    uint8_t nearerToSecondCamera = 0;
    int32_t cellLayer = 0;
    Rect<int> cellRect;
    // Sticking links.
    Creature* firstSticker = nullptr;
    Creature* stickTarget = nullptr; // the creature it sticks to
    CollPart* stickPart = nullptr;   // the target's part it sticks to; none for slot sticking
    Creature* nextSticker = nullptr;
    Creature* prevSticker = nullptr;
    Vector3f stickLocal;
    int16_t stickSlot = -1;
    CollTree* collTree = nullptr;
    float inverseMass = 100.0f;
    Vector3f collisionPush;
    int16_t typeID = kTypeUndefined;
    UpdateContext updateContext;
    Matrix34f baseMatrix;
    Vector3f scale{1, 1, 1};
    SysShape::Model* model = nullptr;
    // The velocity of a creature whose kind keeps none of its own.
    Vector3f velocity;
};

// A snapshot of the creatures stuck to one target, in list order, so that a
// walk survives stickers leaving on the way. Only one snapshot may exist at a
// time; it holds at most 110 creatures.
class Stickers : public Container<Creature> {
public:
    static constexpr int kCapacity = 110;

    explicit Stickers(Creature* target);
    ~Stickers() override;

    void* getNext(void* cookie) override { return indexCookie(cookieIndex(cookie) + 1); }
    void* getStart() override { return indexCookie(0); }
    void* getEnd() override;
    // An index outside the snapshot stops the game.
    Creature* get(void* cookie) override;
    Creature* getObject(void* cookie) override { return get(cookie); }
    int count();
};

} // namespace Game
