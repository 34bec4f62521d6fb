// The shadows of the creatures in play. A creature casts either one round
// shadow (a cylinder under it) or joint shadows (tubes and spheres a species
// places along its joints); each sits in an active list while the creature is
// in play and in an inactive list otherwise. Once a frame the manager bakes
// every active shadow into each view's camera, so that each view's draw only
// submits the matrices to one of the two shadow-volume drawers. In the
// headset's world pass the round shadows are moved onto the view actually
// drawn (the update baked the frame before it), may follow their models in an
// immersive cutscene, and keep the finest cut at every distance.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/Creature.h"
#include "Matrix34f.h"
#include "Parameters.h"
#include "Vector3.h"

class Camera;
class Graphics;
class Stream;
class Viewport;

namespace Game {

class Creature;
struct ShadowParam;

// The projected-size thresholds of the drawers' level of detail.
struct ShadowParms : public Parameters {
    ShadowParms();

    Parm<float> mLodNear; // "lodn": above it the finest cut
    Parm<float> mLodFar;  // "lodf": above it the middle cut, else the coarsest
};

// What a drawer knows of one view's camera for its level-of-detail tests.
struct ShadowCameraRecord {
    int view = 0;
    Camera* camera = nullptr;
    Vector3f position;
    Vector3f viewDirection{0.0f, 0.0f, -1.0f};
    float projectionScale = 1.0f;
};

// The base of the shadow-volume drawers (game_make_shadow_cylinder makes
// the two kinds): it keeps what the manager hands it and records the calls
// of a view's draw (begin, each shadow, end); on its own, where no drawers
// are linked, it draws nothing.
class CylinderBase {
public:
    static constexpr int kMaxViews = 4;
    static constexpr int kTraceSize = 64;

    struct DrawCall {
        Matrix34f matrix;
        int levelOrShape = 0;
    };

    CylinderBase(ShadowParms* parms, const uint8_t* colour);
    virtual ~CylinderBase() = default;
    CylinderBase(const CylinderBase&) = delete;
    CylinderBase& operator=(const CylinderBase&) = delete;

    // Slots 0-3 of a drawer.
    virtual void setupView(int view);
    virtual void drawInit();
    virtual void drawCylinder(const Matrix34f& matrix, int levelOrShape);
    virtual void drawFinish();

    void setCamera(int view, Camera* camera);
    // The round shadow's volume: the creature's radius across, its height
    // down from its shadow position, its caps tilted to lie across the
    // shadow's direction (`up`); level ground or a direction from below
    // leaves it upright. Inline, as the next one: the update asks them for
    // every shadow of every frame.
    static void makeShadowMatrix(const ShadowParam& param, Matrix34f& out) {
        const Vector3f& d = param.up;
        const bool tilted = d.y > 0.0f && d.y < 1.0f;
        out.m[0][0] = param.radius;
        out.m[1][1] = param.height;
        out.m[2][2] = param.radius;
        out.m[0][1] = out.m[0][2] = out.m[2][0] = out.m[2][1] = 0.0f;
        out.m[1][0] = tilted ? -(d.x / d.y) * param.radius : 0.0f;
        out.m[1][2] = tilted ? -(d.z / d.y) * param.radius : 0.0f;
        out.setTranslation(param.position);
    }
    // 0 (finest), 1 or 2 by the volume's projected size in that view.
    int getLevel(int view, const Matrix34f& shadowMatrix) const {
        if (view < 0 || view >= kMaxViews || !mCameras[view].camera) return 0;
        const ShadowCameraRecord& r = mCameras[view];
        const Vector3f toCentre = shadowMatrix.getTranslation() - r.position;
        const float depth =
            toCentre.x * r.viewDirection.x + toCentre.y * r.viewDirection.y + toCentre.z * r.viewDirection.z;
        const float radius = shadowMatrix.m[0][0] < 0.0f ? -shadowMatrix.m[0][0] : shadowMatrix.m[0][0];
        // Behind the eye a volume has no size on the screen.
        const float size = depth > 0.0f ? radius * r.projectionScale / depth : 0.0f;
        if (size > mParms->mLodNear.value) return 0;
        if (size > mParms->mLodFar.value) return 1;
        if (size > 0.0f) return 2;
        return 0;
    }
    void setScreenRect(const float bounds[4]);
    void setLightSetting(const uint8_t* shadowColour) { mLightSetting = shadowColour; }
    // Forgets the recorded calls.
    void resetTrace();

    ShadowParms* mParms;
    const uint8_t* mColour;
    const uint8_t* mLightSetting = nullptr;
    float mScreenRect[4] = {};
    ShadowCameraRecord mCameras[kMaxViews];

    // What the stand-in recorded: counts since the last reset and the first
    // kTraceSize draws since the last begin.
    int mSetupCount = 0;
    int mLastSetupView = -1;
    int mBeginCount = 0;
    int mDrawCount = 0;
    int mEndCount = 0;
    int mTraceCount = 0;
    DrawCall mTrace[kTraceSize];
};

// A creature's round shadow.
class ShadowNode : public CNode {
public:
    ShadowNode(Creature* creature, int viewCount);
    ~ShadowNode() override;
    ShadowNode(const ShadowNode&) = delete;
    ShadowNode& operator=(const ShadowNode&) = delete;

    // Identity matrices and no flags, as on entering play.
    void reset();
    // The level of view v (0 for views past the fourth).
    int getLevel(int view) const;
    void setLevel(int view, int level);
    bool isForced() const { return mFlags > 0x0fffffffu; }

    static constexpr uint32_t kForceDraw = 0x10000000;

    Creature* mCreature;
    int mViewCount;
    Matrix34f* mViewMatrices; // one per view
    uint32_t mFlags = 0;      // the level of detail of views 0-3 by nibble, and kForceDraw
};

// One tube or sphere of a creature's joint shadow; species derive their own
// and set the matrix and the shape every frame.
class JointShadowNode : public CNode {
public:
    explicit JointShadowNode(int viewCount);
    ~JointShadowNode() override;
    JointShadowNode(const JointShadowNode&) = delete;
    JointShadowNode& operator=(const JointShadowNode&) = delete;

    void reset();

    int mShapeIndex = 0;
    Matrix34f* mMatrix; // the species' own
    int mViewCount;
    Matrix34f* mViewMatrices;
};

// A creature's joint shadows: its children are the JointShadowNodes. Made
// with a creature, it joins the current manager's inactive joint list.
class JointShadowRootNode : public CNode {
public:
    explicit JointShadowRootNode(Creature* creature);
    ~JointShadowRootNode() override = default;

    Creature* mCreature;
    uint8_t mForceDraw = 0;
};

class ShadowMgr : public CNode {
public:
    static constexpr const char* kParmsPath = "/user/Brassel/Shadow/shadowParms.txt";
    static constexpr int kFollowSlots = 1024;
    static constexpr int kFollowFillLimit = 512;

    // Reads the parameter file when there is one (a missing file keeps the
    // defaults).
    explicit ShadowMgr(int viewCount);
    ~ShadowMgr() override;
    ShadowMgr(const ShadowMgr&) = delete;
    ShadowMgr& operator=(const ShadowMgr&) = delete;

    // Slots 3-10.
    virtual int getActiveCount() { return mActive.getChildCount(); }
    virtual int getCreatedCount() { return mCreatedCount; }
    virtual Creature* getActiveCreature(int index);
    virtual int getFirstIndex() { return 0; }
    virtual int getNextIndex(int index) { return index + 1; }
    virtual bool isDone(int index) { return index >= getActiveCount(); }
    virtual void write(Stream& stream);
    virtual void read(Stream& stream);
    // As read, for a file that may be cut short or damaged: false when it
    // ends early (what it gave is kept).
    bool readChecked(Stream& stream);

    void setViewport(Viewport* viewport, int index);
    void setLightSetting(const uint8_t* shadowColour);

    // The creature's round shadow: the one it has (inactive list first),
    // else a new one in the inactive list.
    ShadowNode* createShadow(Creature* creature);
    // Into play: the joint roots and the round shadow move to the active
    // lists, reset.
    void addShadow(Creature* creature);
    // Out of play: back to the inactive lists.
    void delShadow(Creature* creature);
    void addNormalShadow(Creature* creature);
    void delNormalShadow(Creature* creature);
    void addJointShadow(Creature* creature);
    void delJointShadow(Creature* creature);
    // The creature's nodes lose it and leave their lists for good.
    void destroyShadow(Creature* creature);
    // Forgets every node (their memory goes with the section's heap).
    void clearLists();
    void setForceVisible(Creature* creature, bool on);

    // Once per frame, after the creatures' visibility is known.
    void update();
    // Once per view in the section's draw.
    void draw(Graphics& gfx, int view);

    ShadowNode* findShadow(CNode& list, Creature* creature);
    CylinderBase* currentDrawer() { return mCylinders[mCylinderKind == 1 ? 1 : 0]; }

    // The follow table of the headset's immersive cutscenes: where each
    // round shadow's model stood when the update baked it.
    struct FollowEntry {
        ShadowNode* node = nullptr;
        Creature* creature = nullptr;
        Vector3f root;
    };
    // The entry of a node, or null.
    const FollowEntry* findFollow(const ShadowNode* node) const;
    int followCount() const { return mFollowCount; }

    int mViewCount;
    int mCreatedCount = 0;
    CNode mActive;
    CNode mInactive;
    CylinderBase* mCylinders[2];
    Viewport** mViewports;
    CNode mActiveJoints;
    CNode mInactiveJoints;
    uint8_t mEnabled = 1;
    uint8_t mLodEnabled = 1;
    int32_t mCylinderKind = 0; // 0 two-pass, 1 three-pass
    int32_t mReserved = 0;
    uint8_t mColour[4] = {};
    ShadowParms mParms;

    // The views of the last update (views 0 and 1): their view matrix, kept
    // for the headset's re-base.
    Matrix34f mBaked[2];
    bool mBakedValid[2] = {};

private:
    void moveRoots(Creature* creature, CNode& from, CNode& to, bool reset);
    void bakeViews();
    void bakeRoundShadows(bool vrOn);
    void bakeJointShadows();
    void noteFollow(ShadowNode* node, Creature* creature);
    bool rebaseMatrix(int view, Matrix34f& out);
    void drawRoundShadows(CylinderBase& drawer, int view, const Matrix34f* rebase, bool follow);
    void drawJointShadows(CylinderBase& drawer, int view, const Matrix34f* rebase);
    void followModel(ShadowNode* node, int view, Matrix34f& matrix);

    FollowEntry* mFollow;
    int mFollowCount = 0;
    int mRebaseCount = 0;
};

// The shadow manager of the current game section; null without one.
extern ShadowMgr* shadowMgr;

// Test-only: the switches are read again and the once-only lines written
// again.
void shadowMgrResetProcessStateForTest();

class Navi;
// The captain's facing angle; false when either pointer is null.
bool getNaviFacing(Navi* navi, float* angle);

} // namespace Game
