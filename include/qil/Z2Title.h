// The 3D title scene behind the title menu: the season's resources, the
// scene's parameters and timers, the logo coordinates the creatures settle
// into, and the director that decides what happens next. One instance,
// created by the title manager and destroyed by the title section.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Light.h"
#include "Parameters.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "Vector3.h"
#include "qil/Z2TitleDerede.h"
#include "qil/Z2TitleKogane.h"
#include "qil/Z2TitleUnit.h"
#include "qil/Z2TitleZibbet.h"

class LookAtCamera;
class Viewport;
class QKRArchive;
class QUTGamePad;
class Stream;

namespace qil::title {

enum Season : std::int32_t { kSpring = 0, kSummer = 1, kAutumn = 2, kWinter = 3 };

// The scene's parameters ("param/param_title.txt").
struct TTitleParameters : public Parameters {
    TTitleParameters();
    Parm<float> rangeMinX, rangeMaxX, rangeMinY, rangeMaxY;
    Parm<float> scatterX, scatterY, scatterInner, scatterOuter;
    Parm<float> windSpread, groundWindSeconds;
    Parm<float> boid1Seconds, boid2Seconds, boid3Seconds;
    Parm<float> windSeconds, enemySeconds, pressStartSeconds, keySeconds;
};

// The camera's parameters.
struct TTitleCameraParameters : public Parameters {
    TTitleCameraParameters();
    Parm<float> height;
    Parm<float> fovy;
};

// The season's fog ("param/param_fog_<season>.txt").
struct TTitleFogParameters : public Parameters {
    TTitleFogParameters();
    Parm<unsigned char> on;
    Parm<float> start, end;
    Parm<int> red, green, blue, alpha;
};

class TTitleFogMgr : public FogMgr {
public:
    // Linear fog from the parameters, or none when they turn it off.
    void apply(Graphics& g);
    TTitleFogParameters parms;
};

// The season's lights ("param/param_light_<season>.txt": the ambient, the
// main and the specular light's records in a row).
struct TTitleAmbientParameters : public Parameters {
    TTitleAmbientParameters();
    Parm<int> red, green, blue, alpha;
};
struct TTitleMainLightParameters : public Parameters {
    TTitleMainLightParameters();
    Parm<int> red, green, blue, alpha;
    Parm<float> x, y, z, dirX, dirY, dirZ, distance, brightness, cutoff;
};
struct TTitleSpecularParameters : public Parameters {
    TTitleSpecularParameters();
    Parm<int> red, green, blue, alpha;
    Parm<float> dirX, dirY, dirZ, gloss;
};

class TTitleLightMgr : public LightMgr {
public:
    TTitleLightMgr();
    // The three records from one text, one after the other; a record the
    // text lacks keeps its defaults.
    void read(Stream& stream);
    // The parameters into the ambient colour and the two lights.
    void updateLights() override;

    TTitleAmbientParameters ambientParms;
    TTitleMainLightParameters mainParms;
    TTitleSpecularParameters specularParms;
    LightObj mainLight;
    LightObj specularLight;
};

// Five groups of at most 100 points of one logo.
class TCoordMgr {
public:
    static constexpr int kGroups = 5;
    static constexpr int kGroupSize = 100;

    explicit TCoordMgr(const char* name_) : name(name_) {}
    // Each group: a count, then that many (x, y) pairs. A group that lists
    // more than 100 keeps its first 100 points and skips the rest; a count of
    // 0 or less is an empty group. A stream that ends early keeps what it
    // read; false then.
    bool load(Stream& stream);
    // Group g's points go to entries 100 g onward, those below `size`; the
    // others stay.
    void copyTo(Vector2f* targets, int size = kGroups * kGroupSize) const;
    int count(int group) const { return counts[group]; }
    const Vector2f& point(int group, int i) const { return points[group][i]; }

    const char* name;
    std::int32_t counts[kGroups] = {};
    Vector2f points[kGroups][kGroupSize];
};

// The vertical field of view (degrees) that keeps a 4:3 screen's horizontal
// view at the render aspect; the same angle up to an aspect of 1.34.
float horizontalKeepingFovy(float fovy, float aspect);
// Whether the title camera keeps its vertical field of view on wide screens
// (read once).
bool keepsVerticalView();
// The title camera's vertical field of view at the render aspect: the
// horizontal view of 4:3 kept, unless the vertical view is to be kept.
float titleFovy(float fovy, float aspect, bool keepVertical);

class TTitleMgr {
public:
    static constexpr int kTargets = 500;
    static constexpr int kDrawBufferEntries = 1024;

    // The game's scene has kTargets creatures; a benchmark makes others.
    explicit TTitleMgr(int creatures = kTargets);
    // Its archives leave the volume list with it.
    ~TTitleMgr();
    TTitleMgr(const TTitleMgr&) = delete;
    TTitleMgr& operator=(const TTitleMgr&) = delete;

    static TTitleMgr* createInstance();
    static TTitleMgr* getInstance() { return sInstance; }
    static void deleteInstance();

    void setup();
    void setSeason(int season_);
    int getSeason() const { return season; }
    // The scene's archives, parameters and coordinates; a missing archive
    // stops the program naming it, a missing parameter or coordinate file
    // leaves its defaults.
    void loadResource();
    void createUnits();
    void setController(QUTGamePad* pad_) {
        pad = pad_;
        derede.unit.pad = pad_;
        kogane.unit.pad = pad_;
    }
    void start();
    void onDecide();
    void startMenuPose();
    void update();
    void draw();
    bool isKeyAccepted() const { return keyCount == 0; }
    bool isPressStartReady() const { return pressStartCount == 0; }
    std::int32_t getSceneState() const { return sceneState; }
    // The camera follows the rig's joint, looking straight down on the
    // ground with the scene's +y up the picture.
    void followRig();
    // The opaque colour the scene clears to: white in winter, else black.
    std::uint32_t clearColour() const { return season == kWinter ? 0xFFFFFFFFu : 0x000000FFu; }

    enum SceneState : std::int32_t {
        kIdle = 0,
        kNormal = 1,
        kWind = 2,
        kEnemy = 3,
        kBoid1 = 4,
        kBoid2 = 5,
        kBoid3 = 6
    };

    std::int32_t sceneState = kIdle;
    std::uint32_t stateCount = 0, stateTotal = 0;
    bool windDone = false;
    bool quietSeen = false;
    Zibbet::TMgr flock;
    Derede::TMgr derede;
    Kogane::TMgr kogane;
    SceneArea area;
    int nearestSlice = 0;
    std::int32_t season = kSummer;
    std::uint32_t cycleCount = 0, cycleTotal = 0;
    std::uint32_t keyCount = 0, keyTotal = 0;
    std::uint32_t pressStartCount = 0, pressStartTotal = 0;
    QUTGamePad* pad = nullptr;
    TTitleParameters parms;
    TTitleCameraParameters cameraParms;
    TTitleLightMgr lights;
    TTitleFogMgr fog;
    TCoordMgr mainCoords{"TCoordMgr Main"};
    TCoordMgr subCoords{"TCoordMgr Sub"};
    // One home point for each creature.
    std::vector<Vector2f> targets;
    QKRArchive* archive = nullptr;
    QKRArchive* seasonArchive = nullptr;
    TMapBase map;
    TBGEnemyBase enemy;
    TBlackPlane rig;
    Q3DDrawBuffer drawBuffers[2];
    std::unique_ptr<LookAtCamera> camera;
    std::unique_ptr<Viewport> viewport;

private:
    void scatterTargets();
    void startState(std::int32_t next, float seconds);
    void startWind();
    void startLogo(const TCoordMgr& coords);
    bool isQuiet() const;
    enum Visitor : int { kKoganeVisit = 0, kDeredeVisit = 1 };
    void enterVisitor(Visitor who);
    void visitorsLeave();
    bool anyVisitorActive() const;
    void assignNearest();
    void direct();
    void updateScene();
    void readParameters(const char* name, Parameters& set);
    void readCoordinates(const char* name, TCoordMgr& coords);
    void readLightsAndFog();
    void drawBackground();
    void setView();
    void drawModels();
    void emptyDrawBuffers();

    static TTitleMgr* sInstance;
};

} // namespace qil::title
