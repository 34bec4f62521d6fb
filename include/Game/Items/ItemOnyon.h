// Read most in pc_port/automation.
// The onions, the pod and the ship, and their manager. One class serves five
// kinds told apart by the type code (`kind`): the blue, red and yellow
// onions (0-2), the pod (3) that stands in for the ship in caves and on
// challenge stages, and the ship (4). Everything carried home ends in one of
// them: the pellet flies up into it and it takes the pellet in through the
// arrive and done interactions. An onion turns number pellets and carcasses
// into seeds it spits out as buried sprouts and stores the Zibbis of its
// colour; the ship stores purple and white Zibbis, records treasures and
// opens and closes its pod around every delivery.
//
// An onion has a collision tree: three leg tubes (leg1-leg3) the Zibbis
// climb and three feet (fot1-fot3) they walk to; the ship has an entry point
// the Zibbis jump into instead.
#pragma once

#include <cmath>
#include <cstdint>

#include "Game/Items/itemMgr.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Animator.h"
#include "Sys/Cylinder.h"
#include "Vector3.h"
#include "efx/TOnyon.h"

class CollPart;
namespace efx {
class OnyonSpot;
}

namespace Game {

class InteractSuckArrive;
class InteractSuckDone;
class MoviePlayer;
class Navi;
class Pellet;
struct WayPoint;
class Zibbi;
namespace ItemZibbihead {
class Item;
}

class Onyon : public BaseItem {
public:
    // Kinds 0-2 are the onions' colours; the pod is kind 3, the ship kind 4.
    static constexpr int kKindPod = 3;
    static constexpr int kKindShip = 4;
    static constexpr int kLegCount = 3;
    static constexpr int kPropellers = 3;

    // The ship's pod, from closed through a delivery and back.
    enum ShipState : uint8_t {
        ShipOpening = 0,
        ShipOpen = 1,
        ShipTaking = 2,
        ShipHolding = 3,
        ShipClosing = 4,
        ShipClosed = 5
    };
    // The onion's spot under it.
    enum SpotState : uint8_t { SpotOff = 0, SpotGrowing = 1, SpotShrinking = 2, SpotOn = 3 };
    // Body animations of the onions, the pod and the ship.
    enum : int {
        AnimEmpty = 0,
        AnimSpit = 1,
        AnimBreathing = 2,
        AnimTakeIn = 3,
        AnimBoot = 4,
        AnimPodTakeIn = 2,
        AnimShipPod = 0
    };
    // How long the ship's pod stays open after a take.
    static constexpr float kShipHoldTime = 3.0f;
    // The two-player battle's limit of a colour's Zibbis on the map.
    static constexpr int kVsSeedLimit = 50;

    Onyon() : BaseItem(kTypeOnyon) {}
    // Its kept effects end with it: their emitters would follow it after.
    ~Onyon() override { effects.killAll(); }
    bool isShip() const { return kind == kKindShip; }
    bool isPod() const { return kind == kKindPod; }
    bool isOnion() const { return kind >= 0 && kind < kKindPod; }
    // The leg tube and the foot of index 0-2 in the collision tree; none
    // without a tree or such a part.
    CollPart* getLeg(int index);
    CollPart* getFoot(int index);
    // Where a Zibbi jumps into the ship (a joint of the ship's model).
    virtual Vector3f getEntryPoint() { return entryPoint; }
    // The Zibbis' enter action ends here: the Zibbi goes in (enterOnyon).
    virtual void takeIn(Zibbi* zibbi) { enterOnyon(zibbi); }

    WayPoint* wayPoint = nullptr; // the waypoint it stands on
    int kind = 0;
    Vector3f entryPoint;

    // Its facing, which puts the ship's reach point ahead of it.
    float faceDir = 0.0f;
    float getFaceDir() override { return faceDir; }
    // Where a captain walks to and is in reach of: the Onion's position, or
    // 135 ahead of the ship along its facing; in reach below 30 units on the
    // ground plane.
    static constexpr float kReachSquared = 900.0f;
    static constexpr float kShipReachAhead = 135.0f;
    Vector3f getReachPoint() {
        if (!isShip()) return position;
        const float facing = getFaceDir();
        return position + Vector3f(std::sin(facing), 0.0f, std::cos(facing)) * kShipReachAhead;
    }
    bool isCaptainInReach(const Vector3f& point) {
        const Vector3f at = getReachPoint();
        const float dx = point.x - at.x, dz = point.z - at.z;
        return dx * dx + dz * dz < kReachSquared;
    }
    void setCaptainNear(bool near) { captainNear = near; }
    bool captainNear = false;
    // The captain the Zibbis the menu orders out come out for.
    Navi* receivingNavi = nullptr;
    // The ship's Zibbis of a colour ordered out and not out yet (white and
    // purple exits); 0 for any other colour or an Onion.
    int waitingExits(int colour) const;
    // Where the ship shows a delivered pellet's worth.
    Vector3f shipMoneyPlace();

    // --- item operations ----------------------------------------------------
    void onInit(CreatureInitArg* arg) override;
    const char* getCreatureName() override { return "Onyon"; }
    // Where a pellet flies to: the ship's "goal" joint, else 95 above.
    Vector3f getSuckPos() override;
    // Where carriers bring the pellet: 135 ahead of the ship, else the
    // position.
    Vector3f getGoalPos() override;
    // Whether a pellet may fly up now; asking the closed ship opens its pod.
    bool isSuckReady() override;
    // The ship's closing pod: a pellet waits before it says it arrived.
    bool isSuckArriveWait() override { return isShip() && shipState == ShipClosing; }
    bool stimulate(Interaction& interaction) override;
    void makeTrMatrix() override;
    void doAI() override;
    void onPositionSet() override;
    void onKeyEvent(const SysShape::KeyEvent& event) override { onKeyEvent(event.type); }
    void movieUserCommand(uint32_t command, MoviePlayer* player) override;
    void onEndMovie(bool) override { onMovieEnd(); }
    bool needShadow() override { return false; }
    void getShadowParam(ShadowParam& out) override;
    void getLODCylinder(Sys::Cylinder& out) override;
    // The ship's propellers and ambience after the body animator ran.
    void onAnimate() override;
    // The boot look of an onion held at its frame; the ship's two material
    // animations running.
    void onEntryModel() override;
    // The ship's entry, out and spot points, then every kind's name.
    void drawDirect(Graphics& gfx) override;

    // --- own operations -----------------------------------------------------
    // The type code and the type's effect handles.
    void setType(int type);
    void onKeyEvent(int keyType);
    void onShipKeyEvent(int keyType);
    void onOnyonKeyEvent(int keyType);
    void onMovieEnd();
    bool actSuckArrive(InteractSuckArrive& interaction);
    bool actSuckDone(InteractSuckDone& interaction);
    bool takeIn(InteractSuckDone& interaction, Pellet& pellet);
    void logTakeIn(Pellet& pellet);
    void setLights(bool on);
    void setSpotState(int state);
    void setNearEffects(bool on);
    void startSuckEffects();
    // A Zibbi climbs in: counted into the play data's store, then killed.
    void enterOnyon(Zibbi* zibbi);
    void requestExit(int count, int colour);
    // One Zibbi out of the store; false when none can leave.
    bool exitOneZibbi();
    void startWaitMotion();
    void forceClosePod();
    void addVsSeed();
    void spitSeed(ItemZibbihead::Item* sprout, bool straight);
    // The Zibbis of the type code in the play data's store, all head stages.
    int getStoredCount();
    // 100 ahead along the facing.
    Vector3f getFrontPosition();
    // The point (0, 0, 7) of the ship's "in1" joint in the world, and the
    // ship's position moved 90 toward it; without the joint both stop.
    Vector3f getShipEntryJointPoint();
    Vector3f getShipEntryPoint();
    // The ship's joints in the world from its model, after it was posed.
    void updateShipJoints();
    // The leg tube (a tube part) or foot of index 0-2; above 2 stops.
    CollPart* getLegPart(int index);
    CollPart* getFootPart(int index);
    // Starts body animation `id`; the number is kept even without an
    // animation list, for the key events that follow.
    void startAnim(int id, bool withListener);
    // -1 while none plays.
    int getCurrentAnim() const { return currentAnim; }

    // Story flag of the full field's cutscene.
    static constexpr int kFieldFullFlag = 7;

    int currentAnim = -1;
    // The ship's "goal" joint in the world, while its model has one.
    bool hasGoalJoint = false;
    Vector3f goalPoint;
    float spotHeightScale = 1.0f;
    int exitCount = 0;
    float exitTimer = 0.0f;
    bool exiting = false;
    int whiteExits = 0;
    int purpleExits = 0;
    float spotScale = 0.0f;
    uint8_t spotState = SpotOff;
    // The glowing spot under an onion: the particle manager's model-effect
    // list owns it and ends it with the scene; none without the manager or
    // the spot's kind.
    efx::OnyonSpot* spot = nullptr;
    uint16_t seedsToSpit = 0;
    uint8_t shipState = ShipClosed;
    float shipTimer = 0.0f;
    bool hasInJoint = false; // the ship's model has "in1"
    Vector3f outPoint;       // the ship's "out" joint
    int propellerCount = 0;
    float propellerSpeed[kPropellers] = {};
    float propellerAccel = 0.0f;
    // Animations 1-3 of the ship's list, each driving its "pmotion" joint.
    SysShape::Animator propellers[kPropellers];
    // The onion's boot look, or the ship's first and second material
    // animations; none without the manager's animations.
    Sys::MatLoopAnimator materialAnimator;
    Sys::MatLoopAnimator secondMaterialAnimator;
    bool stopAtEnd = false; // the animator's stop flag: the animation ends at its end
    efx::OnyonEffects effects;

private:
    void openPod();
    void closePod();
    void stepShip();
    void stepSpot();
    void createSpot();
    // The spot while the particle manager still lists it; a scene reset
    // forgets it, and the onion with it.
    efx::OnyonSpot* listedSpot();
    void placeSpot();
    void puff();
    void readBodyHeight(efx::OnyonVrView& view);
    void turnPropellers();
    void playAmbience();
    bool deliverInBattle(InteractSuckDone& interaction, Pellet& pellet);
    void openWithKey();
    void endOfAnimation();
    void spitWaitingSeeds();
    void spitOneSeed();
    void playCutscene(const char* name);
    void clearExitQueue();
    void stepExitQueue();
    void sendOutOfShip(Zibbi& zibbi);
    void sendDownLeg(Zibbi& zibbi);
    Navi* coopCaptain();
    void supplySeed(bool always);
    void makeRoomForSeed();
};

namespace ItemOnyon {

// A generator entry of an onion, the pod or the ship: the type (0-2 the
// onions, 3 the pod, 4 the ship) and whether it appears only once that
// onion was found.
class GenOnyonParm : public GenItemParm {
public:
    int getShapeIndex() override { return type; }
    int32_t type = 0;
    bool afterBoot = true;
};

// The onions, the pod and the ship of a section: their models, animations
// and collision, and the objects made on request, in a node list.
class Mgr : public NodeItemMgr<Onyon> {
public:
    static constexpr int kOnyonCount = 3; // blue 0, red 1, yellow 2
    enum Kind { KindOnion = 0, KindPod = 1, KindShip = 2 };
    enum Shape { ShapeOnion = 0, ShapePod = 1, ShapeShip = 2, ShapeCount = 3 };

    Mgr();
    void setupDependencies() override;
    uint32_t getItemID() override { return makeID32("onyn"); }
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    void generatorWrite(Stream& stream, GenItemParm* parm) override;
    void generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) override;
    uint32_t generatorLocalVersion() override { return makeID32("0001"); }
    Q3DModelData* generatorGetShape(GenItemParm* parm) override;
    GenItemParm* generatorNewItemParm() override { return new GenOnyonParm; }

    // The models, animation lists and collision of the three shapes; the
    // pod's only where a pod is used.
    void loadOnyonResources();
    // Kind 0 an onion of the colour, 1 the pod, 2 the ship; none for any
    // other kind.
    Onyon* birth(int kind, int colour);

    // The onion of colour 0-2, null when it is not born; any other colour
    // stops the program ("illegal onyon index %d").
    Onyon* getOnyon(int colour);
    Onyon* getPod() { return firstPodSlot; }

    // The boot looks of the blue, red and yellow onions, then the ship's first
    // and second material animations.
    enum MaterialAnim { MatBootBlue = 0, MatShipFirst = 3, MatShipSecond = 4, MatAnimCount = 5 };
    Sys::MatTevRegAnimation materialAnims[MatAnimCount];

    Q3DModelData* shapes[ShapeCount] = {nullptr, nullptr, nullptr};
    SysShape::AnimMgr* animMgrs[ShapeCount] = {nullptr, nullptr, nullptr};
    CollPartFactory* collFactories[ShapeCount] = {nullptr, nullptr, nullptr};
    QKRArchive* archives[ShapeCount] = {nullptr, nullptr, nullptr};
    bool podLoaded = false;

    Onyon* onyons[kOnyonCount] = {nullptr, nullptr, nullptr};
    Onyon* ship = nullptr;
    // The pods of a cave floor: the pod manager's first slot, and one per
    // captain.
    static constexpr int kPodCount = 2;
    Onyon* firstPodSlot = nullptr;
    Onyon* pods[kPodCount] = {nullptr, nullptr};

private:
    void loadMaterialAnims(int shape);
    void shareDisplayLists(int shape);
    void startMaterialAnims(Onyon& onyon);
    void startPropellers(Onyon& shipObject);
    void loadShape(int shape, const char* folder, const char* modelFile, uint32_t flags, const char* missing,
                   const char* animFile, const char* collFile);
};

// The section's manager; null outside a game section.
extern Mgr* mgr;

} // namespace ItemOnyon
} // namespace Game
