// The world map between days: a zoomable picture of the four surface areas,
// the rocket hovering over the area under the cursor, the booted onions
// trailing it, an information window on that area, and the two questions
// (quit, enter the area). It is no scene: the story's select state owns it,
// runs its update and its four draws every frame and acts on the result.
#pragma once

#include <cstdint>

#include "Game/WorldMap.h"
#include "Screen/DispMembers.h"
#include "Vector3.h"
#include "dr/ScreenUtil.h"
#include "efx/T2DFrontEnd.h"
#include "wn/WorldMapInfo.h"

class Q2DAnmBase;
class Q2DPane;
class QKRArchive;

namespace dr::Screen {
class CallBack_CounterRV;
class CallBack_CounterDay;
} // namespace dr::Screen

namespace Z2DScreen {
class Mgr;
class Mgr_tuning;
} // namespace Z2DScreen

namespace wn::Screen {

// The steps of the flight and the input that need no layout.
namespace worldmap {

// The directions of the pad that move the cursor.
enum Direction : std::uint32_t { kLeft = 1, kRight = 2, kDown = 4, kUp = 8 };
// The area a held direction moves to from `current`, or -1: none, not open
// (not below `openCount`) or the current one.
int inputArea(int current, std::uint32_t directions, int openCount);

// 1 clockwise on the screen, 2 counter-clockwise, else `sense` kept.
int turnSense(Vector2<float> from, Vector2<float> to, float threshold, int sense);

// The facing hysteresis: the rocket must point at the goal, turn away and
// point at it again. Bits 0 and 1 of `flags`; true when it completed.
constexpr std::uint32_t kFacingSeen = 1u << 0;
constexpr std::uint32_t kFacingArmed = 1u << 1;
bool facingStep(std::uint32_t& flags, float dot, float cone);

// The rocket's size from the scale pane's user information (its last three
// characters read as a number of hundredths; 0 gives 0.2), and the factor
// of the count of open areas (held to the table).
// No three digits: kNoScale.
constexpr float kNoScale = -1.0f;
float scaleFromUserInfo(std::uint64_t info);
float rocketCountFactor(int openCount);

// What changed since the map last showed the area, and the one sound that
// announces it (0 none).
struct Changes {
    bool money = false;
    bool count = false;
    bool complete = false;
    bool reveal = false;
};
std::uint32_t announcementSound(const Changes& changes);

// The emitters of the map's own effect archive, which stands in for the
// screens' archive while the map is shown.
enum Emitter : std::uint16_t {
    kRocketAEmitter = 40, // the puff the rocket leaves every tick
    kRocketBEmitter = 41, // its kept trail
    kRocketGlowEmitter = 42,
    kMapFlareEmitter = 43,
    kShstar1Emitter = 44, // the shooting star kept on its anchor
    kShstar2Emitter = 45, // the one that falls as the last area appears
    kNewmapEmitter = 46,  // and 47: the burst on a new area's mark
    kOnyonKiraEmitter = 48,
    kCountKiraEmitter = 49,
    kChangesmokeEmitter = 50,
};
constexpr std::uint16_t kEmitters[] = {kRocketAEmitter,   kRocketBEmitter,   kRocketGlowEmitter, kMapFlareEmitter,
                                       kShstar1Emitter,   kShstar2Emitter,   kNewmapEmitter,     kNewmapEmitter + 1,
                                       kOnyonKiraEmitter, kCountKiraEmitter, kChangesmokeEmitter};

// The reveal burst's size for the count of open areas (held to the table).
float newmapScale(int openCount);

// The heading of an angle (up is 0, clockwise grows) and back.
Vector2<float> headingOf(float angle);
float angleOf(Vector2<float> v);

} // namespace worldmap

class WorldMap final : public Game::WorldMap::Base {
public:
    enum State : std::int32_t {
        kReveal = 0,
        kFly = 1,
        kHover = 2,
        kApproachCircle = 3,
        kDive = 4,
        kChoose = 5,
        kRPressed = 6,
        kLPressed = 7,
        kQuitWindow = 8,
        kEnterWindow = 9,
        kTakeOff = 10,
        kPlacing = 11,
        kFlyToNew = 12,
        kOpening = 13,
        kApproach = 14,
    };
    // Bits of `flags`.
    static constexpr std::uint32_t kAnnounce = 1u << 2;
    static constexpr std::uint32_t kAligned = 1u << 3;
    static constexpr std::uint32_t kDarken = 1u << 4;
    static constexpr std::uint32_t kDarkUnderInfo = 1u << 5;
    static constexpr int kAreas = Game::WorldMap::kAreas;

    struct Parms {
        float stepPower = 4500.0f;
        float stepScale = 0.001f;
        float keep = 0.92f;
        float arriveDist2 = 800.0f;
        float settle = 0.97f;
        float enterDist2 = 800.0f;
        float approachDist2 = 6000.0f;
        float thrustLerp = 0.8f;
        float openStep = -0.01f;
        float turnMomentum = 0.88f;
        std::int32_t repeatTicks = 8;
        std::int32_t darkStep = 8;
    };
    static Parms parms;

    // An onion trailing the rocket.
    struct OnyonIcon {
        Q2DPane* pane = nullptr;
        Vector2<float> pos{1000.0f, 0.0f};
        Vector2<float> vel{0.0f, 0.0f};
        Vector2<float> heading{0.0f, -1.0f};
        std::uint16_t phase = 0;
        efx2d::WorldMap::T2DOnyonKira kira{&kiraPos, &kiraDir, worldmap::kOnyonKiraEmitter};
        Vector2<float> kiraPos{1000.0f, 0.0f};
        Vector2<float> kiraDir{0.0f, 1.0f};
        void createKira();
        Vector2<float> follow(WorldMap& map, Vector2<float> target, bool tick);
        void place(WorldMap& map);
    };

    // The values the window's counters show (the counters read unsigned
    // words; an unknown cave's -1 is shown as blanks instead).
    struct InfoValues {
        std::uint32_t day = 0;
        std::uint32_t money = 0;
        std::uint32_t surfaceCount = 0;
        std::uint32_t surfaceTotal = 0;
        std::uint32_t caveCount[Game::WorldMap::kCaveSlots] = {};
        std::uint32_t caveTotal[Game::WorldMap::kCaveSlots] = {};
    };
    // A row's two counters: what was brought out and the total.
    struct RowCounters {
        ::dr::Screen::CallBack_CounterRV* count = nullptr;
        ::dr::Screen::CallBack_CounterRV* total = nullptr;
    };
    static constexpr int kSurfaceRow = 0; // then the cave slots 0..3
    static constexpr int kRows = 1 + Game::WorldMap::kCaveSlots;

    WorldMap();
    ~WorldMap() override;
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    void loadResource() override;
    void init(const Game::WorldMap::InitArg& arg) override;
    void update(Game::WorldMap::Result& result) override;
    void drawMap(Graphics& gfx) override;
    void drawIcons(Graphics& gfx) override;
    void drawLeavesAndInfo(Graphics& gfx) override;
    void drawOverlay(Graphics& gfx) override;

    // The information window for the current area.
    void setInfoWindow();
    // Once a visit, at the first fill: what changed since the map last
    // showed this area, announced by one sound.
    void announceIfPending();
    worldmap::Changes announceChanges();

    Game::WorldMap::InitArg arg;
    Z2DScreen::Mgr_tuning* mapScreen = nullptr;
    Z2DScreen::Mgr* iconScreen = nullptr;
    Z2DScreen::Mgr_tuning* infoScreen = nullptr;
    // Map transform (zoom), its copy for the land and light panes, the map's
    // colour and texture animations, the icons' and the info's.
    enum Anim : int { kZoom, kLand, kMapColour, kMapSrt, kMapSrt2, kIconMove, kIconPattern, kInfo1, kInfo2, kInfo3 };
    static constexpr int kAnimCount = 10;
    Q2DAnmBase* anims[kAnimCount] = {};
    float frames[kAnimCount] = {};
    float zoomTarget = 0.0f;
    float zoomT = 1.0f;
    Vector2<float> rocketPos{1000.0f, 0.0f};
    Vector2<float> prevRocketPos{1000.0f, 0.0f};
    Vector2<float> heading{0.0f, -1.0f};
    Vector2<float> turnRate{0.0f, -1.0f};
    float rocketScale = 1.0f;
    Vector2<float> thrustPos{0.0f, 0.0f};
    Vector2<float> thrustDir{0.0f, 1.0f};
    Vector2<float> flarePos{0.0f, 0.0f};
    Vector2<float> starPos{0.0f, 0.0f};
    std::int32_t currentArea = 0;
    std::int32_t stateTicks = 0;
    std::int32_t state = kOpening;
    std::int32_t turnSense = 1;
    std::uint32_t flags = kAnnounce;
    std::uint8_t repeatWait = 1;
    std::uint8_t openCount = 0;
    std::uint8_t newBits = 0;
    std::int32_t darkAlpha = 0;
    OnyonIcon icons[3];
    int iconCount = 0;
    // The panes of the current area: where it hovers and where it lands.
    Q2DPane* hoverPane = nullptr;
    Q2DPane* landingPane = nullptr;
    // The information window's counters, rows and body fade.
    InfoValues values;
    ::dr::Screen::CallBack_CounterDay* dayCounter = nullptr;
    ::dr::Screen::CallBack_CounterRV* moneyCounter = nullptr;
    RowCounters rowCounters[kRows];
    wnUtilColorAnmWM* rows[kRows] = {};
    wnUtilFadePaneWM* infoFade = nullptr;
    // The new-entries texts' colour and the L and R buttons' pulse.
    wnUtilColorAnm* newTextAnim = nullptr;
    ::dr::Screen::WaveValue buttonWave{0.0f, 0.1f, 0.7f, 0.3f};
    // The map's effects, started at the first update (the section hands the
    // map's emitters over on the main thread once the load job is done) and
    // kept until they are faded as the map is left.
    efx2d::WorldMap::T2DRocketB rocketB{&thrustPos, &thrustDir, worldmap::kRocketBEmitter};
    efx2d::WorldMap::T2DRocketGlow rocketGlow{&thrustPos, &thrustDir, worldmap::kRocketGlowEmitter};
    efx2d::WorldMap::T2DMapFlare flare{&flarePos, worldmap::kMapFlareEmitter};
    efx2d::WorldMap::T2DShstar1 star{&starPos, worldmap::kShstar1Emitter};
    bool effectsFaded = false;
    // The two questions' members, which their scenes keep while open.
    ::dr::Screen::DispMemberWorldMapInfoWin0 quitQuestion;
    ::dr::Screen::DispMemberWorldMapInfoWin1 enterQuestion;
    bool scaleLogged = false; // a scale pane without digits is told once

private:
    QKRArchive* mountArchive();
    void loadMap(QKRArchive* archive);
    void loadIcons(QKRArchive* archive);
    void loadInfo(QKRArchive* archive);
    void loadInfoCounters(QKRArchive* archive);
    void loadInfoRows();
    void keepEffects();
    void fadeEffects();
    void updateInfoTexts();
    void fillSurfaceRow(int area);
    void fillCaveRow(int area, int slot);
    void popCounter(::dr::Screen::CallBack_CounterRV* counter);
    void revealSmoke(int slot);
    Q2DPane* infoPane(const char* tag) const;
    void placeStart();
    void advanceFrames();
    void runState(Game::WorldMap::Result& result, bool tick);
    void opening();
    void placing(bool tick);
    void takeOff(bool tick);
    void reveal(bool tick);
    void flyToNew(bool tick);
    void fly(bool tick);
    void arriveAt(const Q2DPane* hover);
    void choose(bool tick);
    void window(Game::WorldMap::Result& result, bool quit);
    void approach(bool tick);
    void approachCircle(bool tick);
    void dive(Game::WorldMap::Result& result, bool tick);
    void bookPressed(Game::WorldMap::Result& result, bool tick);
    void checkInput(bool tick);
    int getInputArea() const;
    float steerRocket(Q2DPane* target, bool tick);
    void hoverRocket(Q2DPane* pane, bool tick);
    void placeRocket(bool tick);
    void turnBy(float radians);
    bool startNextReveal();
    void newAreaSparkle();
    void iconsFollow(bool tick);
    void fadeDark();
    void soundMode(int mode);
    bool bPressed() const;
    Q2DPane* mapPane(const char* tag) const;
    Q2DPane* areaPane(const char* tag, int area) const;
};

} // namespace wn::Screen
