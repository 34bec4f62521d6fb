// Defined in src/plugProjectTervaneU/zibbi.
// The walking body shared by the Zibbi and the captain: it eases the real
// velocity towards the owner's wish, falls, moves a sphere through the map and
// the platforms, faces where it walks, paces the locomotion motions from the
// measured ground speed and turns the head towards what it looks at. Owners
// take over through the virtual operations; identity, life and sticking stay
// with the creature.
#pragma once

#include <cstdint>

#include "CollInfo.h"
#include "Delegate.h"
#include "Game/Creature.h"
#include "Game/CreatureProperty.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "Sys/Sphere.h"
#include "SysShape/Animator.h"
#include "Vector3.h"

class Q3DJoint;

namespace Sys {
struct Triangle;
}

namespace Game {

struct MoveInfo;
class WaterBox;

// "FakeZibbi::Parms". The id fp04 stands twice: a group read gives every
// stored fp04 value to the first of them (the ESCAPE start speed), so the WALK
// minimum frame count always keeps its default.
struct FakeZibbiParmSet : Parameters {
    FakeZibbiParmSet();

    Parm<float> stepStart;     // fp01: below this ground speed the body stands
    Parm<float> walkStart;     // fp02
    Parm<float> runStart;      // fp03
    Parm<float> escapeStart;   // fp04
    Parm<float> walkRateMin;   // fp04 (never read from a file)
    Parm<float> walkRateMax;   // fp05
    Parm<float> runRateMin;    // fp06
    Parm<float> runRateMax;    // fp07
    Parm<float> escapeRate;    // fp08
    Parm<float> escapeRateMax; // fp09: kept for the file, never used
};

class FakeZibbiParms : public CreatureParms {
public:
    // "Creature::Property" first, then "FakeZibbi::Parms".
    void read(Stream& stream) override;

    FakeZibbiParmSet fakeZibbiParms;
};

class FakeZibbi : public Creature, public SysShape::MotionListener {
public:
    // Mover flag bits.
    static constexpr uint32_t kNoTurning = 0x1;
    static constexpr uint32_t kNoTransform = 0x2;
    static constexpr uint32_t kNoFloorEasing = 0x4;
    static constexpr uint32_t kNoMapCollision = 0x8;
    static constexpr uint32_t kMarked = 0x20;
    static constexpr uint32_t kWasMarked = 0x80;
    static constexpr uint32_t kOwnerFlags = 0xFFFFFF00u; // the owner's own bits

    // Motion ids of the movers' animation list that the mover plays or tests.
    enum Motion : int {
        kMotionNone = -1,
        kMotionStepping = 1, // "ASIBUMI"
        kMotionUpperOnly = 23,
        kMotionEscape = 28,
        kMotionRun = 29,
        kMotionWalk = 30,
        kMotionStand = 31,
    };

    static constexpr float kRadius = 8.5f;
    static constexpr float kBaseRate = 30.0f;

    FakeZibbi();
    ~FakeZibbi() override;

    // CellObject and Creature
    Vector3f getPosition() override { return position; }
    void getBoundingSphere(Sys::Sphere& out) override { out = boundingSphere; }
    void doAnimation() override;
    void enterDrawLists() override;
    void simulate(float frameTime) override;
    float getFaceDir() override { return faceDir; }
    void setVelocity(const Vector3f& v) override { velocity = v; }
    Vector3f getVelocity() override { return velocity; }
    void onSetPosition(const Vector3f& point) override;
    void updateTrMatrix() override;
    void inWaterCallback(WaterBox*) override {}
    void outWaterCallback() override {}
    bool inWater() override { return waterBox != nullptr; }
    Vector3f* getSoundPosition() override { return &position; }
    void movieSetFaceDir(float facing) override { faceDir = facing; }
    void getVelocityAt(const Vector3f&, Vector3f& out) override { out = velocity; }

    // New operations, in the order owners know them.
    virtual float getLoadWeight() { return 0.0f; }
    virtual bool isPlayerSide() { return true; }
    virtual void beforeDrawEntry() {}
    virtual void reservedHook() {}
    virtual void frameUpdate() {}
    virtual void moveWithCollision(float frameTime);
    virtual bool turnsToTargetVelocity() { return (moverFlags & kNoTurning) == 0; }
    virtual void setTurnToTargetVelocity(bool on) { setMoverFlag(kNoTurning, !on); }
    virtual bool buildsTransform() { return (moverFlags & kNoTransform) == 0; }
    virtual void setBuildTransform(bool on) { setMoverFlag(kNoTransform, !on); }
    virtual bool easesVelocityOnFloor() { return (moverFlags & kNoFloorEasing) == 0; }
    virtual void setEaseVelocityOnFloor(bool on) { setMoverFlag(kNoFloorEasing, !on); }
    virtual bool usesMapCollision() { return (moverFlags & kNoMapCollision) == 0; }
    virtual void setMapCollision(bool on) { setMoverFlag(kNoMapCollision, !on); }
    virtual bool isMarked() { return (moverFlags & kMarked) != 0; }
    virtual void setMarks(bool on);
    virtual bool wasMarked() { return (moverFlags & kWasMarked) != 0; }
    virtual float getMoveRadius() { return kRadius; }
    virtual void onWallHit(Vector3f&) {}
    virtual void startMotion(int mainId, int lowerId, SysShape::MotionListener* mainListener,
                             SysShape::MotionListener* lowerListener);
    // Also the listener operation of the second base: the animators the mover
    // listens to reach the owner here.
    void onKeyEvent(const SysShape::KeyEvent&) override {}
    virtual void updateLookCreature();
    virtual void chooseLookTarget() {}
    virtual void onPositionSet() {}
    virtual bool isMoving() { return false; }

    void resetForBirth();
    void releaseShadow();
    void restoreShadow();
    void initMotions();
    bool isMotion(int id);
    void resetWalkMotion();
    void finishMotion();
    void setPostAnimationDelegate(IDelegate* delegate) { postAnimation = delegate; }
    void clearPostAnimationDelegate() { postAnimation = nullptr; }
    void setConfinement(CollPart* part) { confinement = part; }
    void clearConfinement() { confinement = nullptr; }
    void turnTo(const Vector3f& point);
    void turnToTargetVelocity();
    void updateVelocity();
    void updateLook();
    void lookAtRandomPart(Creature* creature);
    void clearLook();
    // Installed on the Zibbi's head joint; turns it in the first pass only.
    static void headJointCallback(Q3DJoint* joint, int pass);
    static float measureRecentSpeed(FakeZibbi* mover, const Vector3f& previous, const Vector3f& current,
                                    float frameTime);
    void updateWalkMotion();

    // The animators' motion ids; -1 when nothing plays.
    static int motionId(const SysShape::Animator& animator);

    // The movers' animation manager, set up by the Zibbi manager; the head
    // angles the head joint callback turns by, published every animation step.
    static SysShape::AnimMgr* animMgr;
    static float publishedHeadYaw;
    static float publishedHeadPitch;
    // Test-only: forget the speed history and the published values.
    static void resetProcessState();

    uint32_t moverFlags = 0;
    float bounceFactor = 0.0f;
    uint32_t wallCallMute = 0;
    IDelegate* postAnimation = nullptr;
    int16_t roomIndex = -1;
    WaterBox* waterBox = nullptr;
    CollPart* confinement = nullptr;
    float headYaw = 0.0f;
    float headPitch = 0.0f;
    Vector3f* lookPosition = nullptr;
    uint8_t lookCountdown = 0;
    Creature* lookCreature = nullptr;
    SysShape::Animator mainAnimator;  // upper body (joint 4)
    SysShape::Animator lowerAnimator; // legs (joint 0)
    Vector3f targetVelocity;
    float faceDir = 0.0f;
    Vector3f velocity;
    Vector3f position;
    Sys::Sphere boundingSphere{Vector3f(), kRadius};
    int32_t legsOnlyMotion = kMotionNone;
    int32_t pendingMotion = kMotionNone;
    int32_t pendingCount = 0;
    float motionRate = kBaseRate;
    Vector3f previousPosition;
    float previousFaceDir = 0.0f;
    Sys::Triangle* groundTriangle = nullptr;
    int collisionResult = 0;
    CollTree ownCollTree;
    CollPart* collisionBuffer[8] = {};

protected:
    void setMoverFlag(uint32_t bit, bool on) { moverFlags = on ? (moverFlags | bit) : (moverFlags & ~bit); }

private:
    void keepInsideConfinement();
    void limitPush();
    void recoverFromFall();
    void takeFloorAndWall(MoveInfo& info, Sys::Triangle* floorBefore);
    void openRoomOf(int index);
    void startWalkDust();
    void changeWalkMotion(int wanted);
    void dropLook();
    void setLookEnded();
    void relaxHead();
    void turnHeadTo(const Vector3f& target);
    void bindJointCalculators();
};

// What the walking body asks of its two owners (the Zibbi and the captain)
// and their managers. The owners' units answer; until they exist these answer
// as for a Zibbi or captain that nothing holds, boosts or carries.
namespace moverOwners {

// The managers' hold flags: a held body stands still.
bool zibbisHeld();
bool captainsHeld();
// A Zibbi under a timed boost animates twice as fast.
bool zibbiBoosted(FakeZibbi& zibbi);
// A Zibbi falling out of the world calls out.
void zibbiFallVoice(FakeZibbi& zibbi);
// The captain's number (0 or 1).
int captainIndex(FakeZibbi& captain);
// While the captain is the view of a carried pellet: true, with the view's
// matrix.
bool captainPelletView(FakeZibbi& captain, Matrix34f& out);

} // namespace moverOwners

} // namespace Game
