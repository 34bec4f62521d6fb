/*
 * Runs the animated scene behind the title: a flock that forms a logo, two visitors, wind, and a
 * camera led by an animated rig. TTitleMgr owns the parts and is driven in order: setSeason, then
 * loadResource, then createUnits, which copies ranges out of the loaded parameters, then start. On
 * each update, direct uses the cycle counter and the pad to choose the next event, and updateScene
 * runs the current state's timer and moves the units. draw sets the view and enters the models
 * into the two draw buffers.
 */
#include "qil/Z2Title.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Camera.h"
#include "Game/GameConfig.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"
#include "QSystem/QUtility/QUTGamePad.h"

namespace qil::title {

namespace {

constexpr const char* kQilZ2TitleSource = "qilZ2Title";
constexpr float kRandMax = 32767.0f;
constexpr float kCycleSeconds = 10.0f;
constexpr float kShortCycleSeconds = 3.0f;
// Slightly above 4:3, which is 1.3333, so a 4:3 picture with a little rounding is still treated as
// not wide.
constexpr float kWideAspect = 1.34f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr std::uint32_t kOpaqueDrawMode = 3;
constexpr std::uint32_t kSortedDrawMode = 4;
constexpr const char* kTitleArchive = "user/Quillory/title/title.szs";
constexpr const char* kSeasonArchives[4] = {"user/Quillory/title/bg_spring.szs", "user/Quillory/title/bg_summer.szs",
                                            "user/Quillory/title/bg_autumn.szs", "user/Quillory/title/bg_winter.szs"};

// loadResource uses the archive without a null check, so a failed mount is reported here with its
// path.
QKRArchive* mountOrStop(const char* path) {
    QKRArchive* a = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!a) QUTException::panicMissingFile(kQilZ2TitleSource, __LINE__, path, "Z2Assert");
    return a;
}

// A text stream over an archive's file (a path from the archive's root),
// bounded by the file's length; null when the archive lacks it.
struct ArchiveText {
    // When the archive is null or lacks the path, stream stays null and the callers skip reading,
    // which leaves the defaults in place.
    ArchiveText(QKRArchive* archive, const char* path) {
        void* data = archive ? archive->getResource(path) : nullptr;
        if (!data) return;
        stream = new RamStream(data, archive->getResSize(data));
        stream->mode = STREAM_MODE_TEXT;
        stream->tabDepth = 0;
    }
    ~ArchiveText() { delete stream; }
    // A copy would delete the same stream a second time.
    ArchiveText(const ArchiveText&) = delete;
    ArchiveText& operator=(const ArchiveText&) = delete;
    RamStream* stream = nullptr;
};

} // namespace

// Each entry gives a default followed by its lower and upper limit. createUnits copies the ranges
// into area, so a later change to them does not reach the units, while the times are read anew
// each time a state or start needs them.
TTitleParameters::TTitleParameters()
    : Parameters("TTitleParameters"),
      rangeMinX(this, makeID32("tp04"), "可視範囲X最小", -400.0f, -2000.0f, 2000.0f),
      rangeMaxX(this, makeID32("tp05"), "可視範囲X最大", 400.0f, -2000.0f, 2000.0f),
      rangeMinY(this, makeID32("tp06"), "可視範囲Y最小", -250.0f, -2000.0f, 2000.0f),
      rangeMaxY(this, makeID32("tp07"), "可視範囲Y最大", 340.0f, -2000.0f, 2000.0f),
      scatterX(this, makeID32("tp08"), "ジベット解散中心座標X", 0.0f, -640.0f, 640.0f),
      scatterY(this, makeID32("tp09"), "ジベット解散中心座標Y", 0.0f, -480.0f, 480.0f),
      scatterInner(this, makeID32("tp10"), "ジベット解散半径最小", 500.0f, 0.0f, 1000.0f),
      scatterOuter(this, makeID32("tp11"), "ジベット解散半径最大(オブジェクト配置限界半径)", 600.0f, 0.0f, 1000.0f),
      windSpread(this, makeID32("tp13"), "風あたり範囲の乱数", 30.0f, 0.0f, 100.0f),
      groundWindSeconds(this, makeID32("tp50"), "BG風状態時間(秒)", 8.0f, 0.0f, 100.0f),
      boid1Seconds(this, makeID32("tp15"), "BOID1状態時間(秒)", 3.0f, 0.0f, 60.0f),
      boid2Seconds(this, makeID32("tp16"), "BOID2状態時間(秒)", 3.0f, 0.0f, 60.0f),
      boid3Seconds(this, makeID32("tp17"), "BOID3状態時間(秒)", 10.0f, 0.0f, 60.0f),
      windSeconds(this, makeID32("tp19"), "風状態時間(秒)", 3.0f, 0.0f, 60.0f),
      enemySeconds(this, makeID32("tp20"), "敵状態時間(秒)", 10.0f, 0.0f, 60.0f),
      pressStartSeconds(this, makeID32("tp21"), "PressStart開始時間(秒)", 2.0f, 0.0f, 60.0f),
      keySeconds(this, makeID32("tp22"), "キー受けつけ開始時間(秒)", 3.5f, 0.0f, 60.0f) {}

// The height is measured up from the rig's camera joint, and fovy is the vertical angle in degrees
// before titleFovy adapts it to the screen.
TTitleCameraParameters::TTitleCameraParameters()
    : Parameters("TTitleCameraParameters"),
      height(this, makeID32("cam1"), "カメラ距離ロゴ", 15.0f, -1000.0f, 10000.0f),
      fovy(this, makeID32("cam4"), "Fovy", 35.0f, 1.0f, 180.0f) {}

// TTitleFogMgr::apply reads these on each draw. One set is loaded per season, and a season without
// a file keeps these values.
TTitleFogParameters::TTitleFogParameters()
    : Parameters("TTitleFogParameters"),
      on(this, makeID32("fg10"), "フォグ有効無効", 1, 0, 1),
      start(this, makeID32("fg00"), "start z", 100.0f, 0.0f, 1024.0f),
      end(this, makeID32("fg01"), "end z", 2000.0f, 0.0f, 12800.0f),
      red(this, makeID32("fg02"), "色　R", 255, 0, 255),
      green(this, makeID32("fg03"), "色　G", 255, 0, 255),
      blue(this, makeID32("fg04"), "色　B", 255, 0, 255),
      alpha(this, makeID32("fg05"), "色　A", 255, 0, 255) {}

TTitleAmbientParameters::TTitleAmbientParameters()
    : Parameters("TAmbParms"),
      red(this, makeID32("tl00"), "アンビエント色R", 0, 0, 255),
      green(this, makeID32("tl01"), "アンビエント色G", 0, 0, 255),
      blue(this, makeID32("tl02"), "アンビエント色B", 0, 0, 255),
      alpha(this, makeID32("tl03"), "アンビエント色A", 0, 0, 255) {}

// Values for the spot light, copied into mainLight by updateLights; changing them has no effect on
// the light until that runs.
TTitleMainLightParameters::TTitleMainLightParameters()
    : Parameters("メインライト"),
      red(this, makeID32("tl04"), "ライト色R", 255, 0, 255),
      green(this, makeID32("tl05"), "ライト色G", 255, 0, 255),
      blue(this, makeID32("tl06"), "ライト色B", 255, 0, 255),
      alpha(this, makeID32("tl07"), "ライト色A", 255, 0, 255),
      x(this, makeID32("tl50"), "位置X", 0.0f, -10000.0f, 10000.0f),
      y(this, makeID32("tl51"), "位置Y", 1000.0f, -10000.0f, 50000.0f),
      z(this, makeID32("tl52"), "位置Z", 0.0f, -10000.0f, 10000.0f),
      dirX(this, makeID32("tl53"), "向きX", 0.0f, -1.0f, 1.0f),
      dirY(this, makeID32("tl54"), "向きY", -1.0f, -1.0f, 1.0f),
      dirZ(this, makeID32("tl55"), "向きZ", 0.0f, -1.0f, 1.0f),
      distance(this, makeID32("tl56"), "距離減衰-距離", 10000.0f, 1.0f, 50000.0f),
      brightness(this, makeID32("tl57"), "距離減衰-明るさ", 1.0f, 0.0f, 1.0f),
      cutoff(this, makeID32("tl58"), "カットオフ角度", 25.0f, 1.0f, 180.0f) {}

TTitleSpecularParameters::TTitleSpecularParameters()
    : Parameters("スペキュラライト"),
      red(this, makeID32("sp04"), "ライト色R", 255, 0, 255),
      green(this, makeID32("sp05"), "ライト色G", 255, 0, 255),
      blue(this, makeID32("sp06"), "ライト色B", 255, 0, 255),
      alpha(this, makeID32("sp07"), "ライト色A", 255, 0, 255),
      dirX(this, makeID32("sp53"), "向きX", 0.0f, -1.0f, 1.0f),
      dirY(this, makeID32("sp54"), "向きY", -1.0f, -1.0f, 1.0f),
      dirZ(this, makeID32("sp55"), "向きZ", 0.0f, -1.0f, 1.0f),
      gloss(this, makeID32("sp56"), "光沢", 64.0f, 0.0f, 512.0f) {}

// ---- lights and fog ----

namespace {

// Narrows to a byte after clamping; a plain cast would wrap, turning 256 into 0.
std::uint8_t channel(const Parm<int>& p) { return std::uint8_t(std::clamp(p.value, 0, 255)); }

// GX light masks of the main and the specular light.
constexpr std::uint8_t kMainLightId = 1;
// The masks are single bits, 1 and 128, so the two lights can be combined in one mask without
// clashing.
constexpr std::uint8_t kSpecularLightId = 128;

} // namespace

TTitleLightMgr::TTitleLightMgr()
    : LightMgr("LightMgr"),
      mainLight("メインライト", kMainLightId, LightObj::Spot, 0xFFFFFFFFu),
      specularLight("スペキュラライト", kSpecularLightId, LightObj::Specular, 0xFFFFFFFFu) {
    addLight(&mainLight);
    addLight(&specularLight);
    // Applies the defaults, so the lights are usable even if no parameter file is read.
    updateLights();
}

// The three sets follow one another in a single stream, so a set that fails leaves the stream at
// an unknown place and the later ones are not tried. Only the parameters change here; updateLights
// carries them to the lights.
void TTitleLightMgr::read(Stream& stream) {
    if (!ambientParms.readChecked(stream)) return;
    if (!mainParms.readChecked(stream)) return;
    specularParms.readChecked(stream);
}

// Copies the parameters into the light objects. setView calls it on every draw, before the lights
// are applied, so a changed parameter shows in the next frame.
void TTitleLightMgr::updateLights() {
    const TTitleAmbientParameters& a = ambientParms;
    ambient.color[0] = channel(a.red), ambient.color[1] = channel(a.green);
    ambient.color[2] = channel(a.blue), ambient.color[3] = channel(a.alpha);
    const TTitleMainLightParameters& m = mainParms;
    mainLight.color[0] = channel(m.red), mainLight.color[1] = channel(m.green);
    mainLight.color[2] = channel(m.blue), mainLight.color[3] = channel(m.alpha);
    mainLight.position = Vector3f(m.x.value, m.y.value, m.z.value);
    mainLight.direction = Vector3f(m.dirX.value, m.dirY.value, m.dirZ.value);
    mainLight.refDistance = m.distance.value;
    mainLight.refBrightness = m.brightness.value;
    mainLight.cutoff = m.cutoff.value;
    const TTitleSpecularParameters& s = specularParms;
    specularLight.color[0] = channel(s.red), specularLight.color[1] = channel(s.green);
    specularLight.color[2] = channel(s.blue), specularLight.color[3] = channel(s.alpha);
    specularLight.direction = Vector3f(s.dirX.value, s.dirY.value, s.dirZ.value);
    specularLight.shininess = s.gloss.value;
}

void TTitleFogMgr::apply(Graphics& g) {
    const std::uint8_t rgba[4] = {channel(parms.red), channel(parms.green), channel(parms.blue), channel(parms.alpha)};
    setColor(rgba);
    if (parms.on.value == 0) {
        off();
        return;
    }
    type = 2; // linear
    // The distances are set before set(g) below, which puts the fog into effect.
    start = parms.start.value;
    end = parms.end.value;
    set(g);
}

// ---- coordinates ----

bool TCoordMgr::load(Stream& stream) {
    // All counts are cleared before reading, so a file that ends early leaves later groups empty
    // rather than with points of an earlier load.
    for (int g = 0; g < kGroups; ++g) counts[g] = 0;
    for (int g = 0; g < kGroups; ++g) {
        if (!textTokenFollows(stream)) return false;
        const std::int32_t listed = stream.readInt();
        // The group's pairs are read as the file gives them, so that its
        // surplus is not taken for the next group's count.
        for (std::int64_t i = 0; i < listed; ++i) {
            if (!textTokenFollows(stream)) return false;
            const float x = stream.readFloat();
            if (!textTokenFollows(stream)) return false;
            const float y = stream.readFloat();
            // Pairs beyond the group's capacity are read and dropped. The count grows with each
            // stored pair, so after a failure half way it still covers only complete points.
            if (i < kGroupSize) {
                points[g][i] = {x, y};
                counts[g] = static_cast<std::int32_t>(i + 1);
            }
        }
    }
    return true;
}

// Each group has a fixed block of kGroupSize slots. Slots past a group's count are not written, so
// they keep what the caller put there; startLogo depends on that.
void TCoordMgr::copyTo(Vector2f* out, int size) const {
    for (int g = 0; g < kGroups; ++g)
        for (int i = 0; i < counts[g] && g * kGroupSize + i < size; ++i) out[g * kGroupSize + i] = points[g][i];
}

float horizontalKeepingFovy(float fovy, float aspect) {
    if (aspect <= kWideAspect) return fovy;
    // Keeps the horizontal view of a 4:3 picture by narrowing the vertical angle. At 35 degrees
    // and 16:9, tan 17.5 is 0.3153, times 4/3 and divided by 16/9 gives 0.2365, which is an angle
    // of about 26.6 degrees.
    return 2.0f * std::atan(std::tan(fovy * kDegrees / 2.0f) * (4.0f / 3.0f) / aspect) / kDegrees;
}

bool keepsVerticalView() {
    // Looked up once, at the first call. The variable's presence is what counts, not its value,
    // and later changes to the environment have no effect.
    static const bool keep = std::getenv("BRIMWATER_TEST_TITLE_HORPLUS") != nullptr;
    return keep;
}

float titleFovy(float fovy, float aspect, bool keepVertical) {
    return keepVertical ? fovy : horizontalKeepingFovy(fovy, aspect);
}

// ---- the scene ----

TTitleMgr* TTitleMgr::sInstance = nullptr;

// targets takes its size from flock, so flock has to be declared before it in the class: members
// are initialised in declaration order.
TTitleMgr::TTitleMgr(int creatures) : flock(creatures), targets(std::size_t(flock.size())) {}

TTitleMgr::~TTitleMgr() {
    // The global pointers are cleared only where they still refer to this scene's buffers, since
    // another owner may have installed its own by now.
    if (q3dSys.drawBuffers[0] == &drawBuffers[0]) q3dSys.drawBuffers[0] = nullptr;
    if (q3dSys.drawBuffers[1] == &drawBuffers[1]) q3dSys.drawBuffers[1] = nullptr;
    for (Q3DDrawBuffer& b : drawBuffers)
        if (b.buckets) ::operator delete[](b.buckets, std::align_val_t(32));
    if (seasonArchive) seasonArchive->unmount();
    if (archive) archive->unmount();
}

// Creates the scene on the first call and returns the same one afterwards, until deleteInstance
// resets the pointer.
TTitleMgr* TTitleMgr::createInstance() {
    if (!sInstance) sInstance = new TTitleMgr();
    return sInstance;
}

void TTitleMgr::deleteInstance() {
    delete sInstance;
    sInstance = nullptr;
}

// The second buffer sorts by depth, for the scene's see-through models.
void TTitleMgr::setup() {
    for (Q3DDrawBuffer& b : drawBuffers)
        if (!b.buckets) b.allocBuffer(kDrawBufferEntries);
    drawBuffers[1].sortType = 2;
    q3dSys.drawBuffers[0] = &drawBuffers[0];
    q3dSys.drawBuffers[1] = &drawBuffers[1];
    if (!camera) camera = std::make_unique<LookAtCamera>();
    camera->mUp = Vector3f(0.0f, 1.0f, 0.0f);
    camera->mFieldOfView = cameraParms.fovy.value;
    if (!viewport) viewport = std::make_unique<Viewport>();
    viewport->camera = camera.get();
    viewport->updateCameraAspect();
}

void TTitleMgr::setSeason(int season_) {
    // An out-of-range value is ignored and the old season stays, because season indexes tables of
    // four entries. It has to be set before loadResource, which picks the archive and the
    // parameter files by it.
    if (season_ >= kSpring && season_ <= kWinter) season = season_;
}

void TTitleMgr::readParameters(const char* name, Parameters& set) {
    ArchiveText text(archive, name);
    if (text.stream) set.readChecked(*text.stream);
}

void TTitleMgr::readCoordinates(const char* name, TCoordMgr& coords) {
    ArchiveText text(archive, name);
    if (text.stream) coords.load(*text.stream);
}

void TTitleMgr::readLightsAndFog() {
    static const char* const kLightFiles[4] = {"param/param_light_spring.txt", "param/param_light_summer.txt",
                                               "param/param_light_autumn.txt", "param/param_light_winter.txt"};
    static const char* const kFogFiles[4] = {"param/param_fog_spring.txt", "param/param_fog_summer.txt",
                                             "param/param_fog_autumn.txt", "param/param_fog_winter.txt"};
    ArchiveText light(archive, kLightFiles[season]);
    if (light.stream) lights.read(*light.stream);
    // Run even if the file was missing, so the lights match whatever the parameters now hold.
    lights.updateLights();
    readParameters(kFogFiles[season], fog.parms);
}

void TTitleMgr::loadResource() {
    archive = mountOrStop(kTitleArchive);
    {
        QUTException::ReadingGameFile reading(kTitleArchive);
        readParameters("param/param_title.txt", parms);
        const auto& config = Game::gameConfig.parms;
        const bool japanese = sys && sys->language == 5;
        // The Japanese logo is used only with language 5 and with both version flags at zero; a
        // null sys counts as not Japanese.
        const bool jpnLogo = japanese && config.E3version.value == 0 && config.ROziVersion.value == 0;
        readCoordinates(jpnLogo ? "logo/coordinate_jpn" : "logo/coordinate_eng", mainCoords);
        readCoordinates("logo/coordinate_Velmora", subCoords);
        readLightsAndFog();
    }
    {
        QUTException::ReadingGameFile reading(kTitleArchive);
        flock.loadResource(archive);
        derede.loadResource(archive);
        kogane.loadResource(archive);
    }
    seasonArchive = mountOrStop(kSeasonArchives[season]);
    // The earlier reading objects ended with their blocks, so this one for the season archive does
    // not overlap them.
    QUTException::ReadingGameFile reading(kSeasonArchives[season]);
    rig.load(seasonArchive);
    map.load(seasonArchive);
    enemy.load(seasonArchive);
}

// Needs loadResource first, since the ranges come from the parameter file. The flock is created
// before the visitors, as derede is given a pointer to it, and it learns of the two visitors last.
void TTitleMgr::createUnits() {
    const TTitleParameters& p = parms;
    area.visible = {p.rangeMinX.value, p.rangeMinY.value, p.rangeMaxX.value, p.rangeMaxY.value};
    area.scatter = {0.0f, 0.0f, p.scatterOuter.value};
    // Twice the lower limits puts the parking place beyond the visible corner: with the defaults
    // it is (-800, -500), against a corner at (-400, -250).
    area.parking = {2.0f * p.rangeMinX.value, 2.0f * p.rangeMinY.value};
    flock.createUnits(&area, sys && sys->language == 5);
    flock.createModels();
    derede.create(&area, &flock);
    kogane.create(&area);
    flock.setVisitors(&kogane.unit, &derede.unit);
}

// Fills targets with random points on a ring, one per creature. It is also the groundwork for a
// logo, whose points then overwrite part of the list.
void TTitleMgr::scatterTargets() {
    const TTitleParameters& p = parms;
    for (Vector2f& t : targets) {
        const float r1 = static_cast<float>(pc_rand()) / kRandMax;
        const float r2 = static_cast<float>(pc_rand()) / kRandMax;
        // Angles run from -45 to 225 degrees, which leaves a quarter of the ring empty around the
        // negative y direction. With both draws at 0.5 and the default parameters, the angle is 90
        // degrees and the radius 550, so the point is (0, 550).
        const float theta = (r1 * 270.0f - 45.0f) * kDegrees;
        const float rho = p.scatterInner.value + r2 * (p.scatterOuter.value - p.scatterInner.value);
        t = {p.scatterX.value + rho * std::cos(theta), p.scatterY.value + rho * std::sin(theta)};
    }
}

// Count and total start equal, so the wind can use their ratio as its progress. A state started
// here replaces the current one without running its ending.
void TTitleMgr::startState(std::int32_t next, float seconds) {
    sceneState = next;
    stateCount = stateTotal = Screen::framesOf(seconds);
}

// Begins the opening, in which the flock gathers from the ring into the main logo. Leaving the
// idle state at the end is what lets update and the drawing do their work.
void TTitleMgr::start() {
    emptyDrawBuffers();
    scatterTargets();
    flock.setPositions(targets.data());
    // A second set of random points serves as destinations for creatures the logo has no place
    // for; the first set gave the starting positions.
    scatterTargets();
    mainCoords.copyTo(targets.data(), flock.size());
    flock.setDestinations(targets.data());
    derede.unit.hide();
    kogane.unit.hide();
    rig.restart();
    rig.update();
    // The camera takes its place from the rig's joint, so it follows once the restarted rig has
    // been updated.
    followRig();
    cycleCount = cycleTotal = Screen::framesOf(kCycleSeconds);
    quietSeen = windDone = false;
    keyCount = keyTotal = Screen::framesOf(parms.keySeconds.value);
    pressStartCount = pressStartTotal = Screen::framesOf(parms.pressStartSeconds.value);
    flock.gatherAll();
    enemy.restart();
    sceneState = kNormal;
}

void TTitleMgr::onDecide() {
    // New destinations on the ring replace the logo points, so gathering now breaks the logo up.
    scatterTargets();
    flock.setDestinations(targets.data());
    flock.gather();
    visitorsLeave();
    sceneState = kNormal;
}

// Jumps to the finished opening: creatures are home, visitors hidden, and the rig is at its end
// with the camera set to match.
void TTitleMgr::startMenuPose() {
    flock.snapHome();
    derede.unit.hide();
    kogane.unit.hide();
    rig.toEnd();
    rig.update();
    followRig();
    sceneState = kNormal;
}

bool TTitleMgr::anyVisitorActive() const { return derede.unit.isActive() || kogane.unit.isActive(); }

// Quiet means that the flock has arrived and no visitor is around; direct requires it before it
// sends a visitor or starts the wind.
bool TTitleMgr::isQuiet() const { return flock.isAllHome() && !anyVisitorActive(); }

void TTitleMgr::visitorsLeave() {
    derede.unit.leave();
    kogane.unit.leave();
}

// A visitor comes in from a random point of the outer scatter circle,
// facing the centre; the scene is in its enemy state meanwhile.
void TTitleMgr::enterVisitor(Visitor who) {
    const float theta = static_cast<float>(pc_rand()) / kRandMax * 2.0f * 3.14159265f;
    const float r = parms.scatterOuter.value;
    const Vector2f at{r * std::cos(theta), r * std::sin(theta)};
    if (who == kDeredeVisit)
        derede.unit.enter(at, {0.0f, 0.0f});
    else
        kogane.unit.enter(at, {0.0f, 0.0f});
    startState(kEnemy, parms.enemySeconds.value);
}

// The nearest active visitor of this frame's slice of creatures.
void TTitleMgr::assignNearest() {
    const int from = flock.sliceBegin(nearestSlice), to = flock.sliceBegin(nearestSlice + 1);
    nearestSlice = (nearestSlice + 1) % Zibbet::TMgr::kSlices;
    for (int i = from; i < to; ++i) {
        Zibbet::TUnit& u = flock.units[i];
        TObjBase* nearest = nullptr;
        float best = 0.0f;
        for (TObjBase* v : {static_cast<TObjBase*>(&kogane.unit), static_cast<TObjBase*>(&derede.unit)}) {
            if (!v->isActive()) continue;
            // Squared distances are enough for a comparison and save the square root. On a tie
            // kogane wins, since it is tried first and only a smaller distance replaces it.
            const Vector2f d = v->position - u.position;
            const float dist = d.x * d.x + d.y * d.y;
            if (!nearest || dist < best) {
                nearest = v;
                best = dist;
            }
        }
        // Written even when no visitor is active, so that an earlier choice is cleared to null.
        u.visitor = nearest;
    }
}

void TTitleMgr::startWind() {
    startState(kWind, parms.windSeconds.value);
    map.startWind(parms.groundWindSeconds.value);
    // Tells direct that the wind has had its turn, so the next cycle may draw another event.
    windDone = true;
}

void TTitleMgr::startLogo(const TCoordMgr& coords) {
    // Random points go in first because copyTo fills only the logo's slots; creatures without a
    // place in the logo then head for the ring instead of an old target.
    scatterTargets();
    coords.copyTo(targets.data(), flock.size());
    flock.setDestinations(targets.data());
    flock.startBoid1(parms.boid1Seconds.value);
    startState(kBoid1, parms.boid1Seconds.value);
    // Makes the wind the first event to come after the logo has formed.
    windDone = false;
}

// What happens next: once the scene has been quiet, L and R form a logo;
// every cycle the wind blows or the flock swarms.
void TTitleMgr::direct() {
    const bool quiet = isQuiet();
    // Once set, this stays set until the next start, so the pad is ignored only until the opening
    // has settled for the first time.
    if (quiet) quietSeen = true;
    if (quietSeen && pad) {
        const std::uint32_t pressed = pad->getTrigger();
        if (pressed & PC_PAD_L) {
            // The visitors are told to go first, because startLogo replaces the enemy state that
            // would otherwise send them away when its time is up.
            visitorsLeave();
            startLogo(mainCoords);
        } else if (pressed & PC_PAD_R) {
            visitorsLeave();
            startLogo(subCoords);
        } else if ((pressed & PC_PAD_X) && quiet && Game::gameConfig.parms.E3version.value == 0) {
            enterVisitor(kDeredeVisit);
        } else if ((pressed & PC_PAD_Y) && quiet) {
            enterVisitor(kKoganeVisit);
        }
    }
    if (cycleCount > 0) return;
    // The wind comes first after an opening, a logo or a swarm. If the scene is not quiet yet, the
    // attempt is repeated in 3 seconds instead of 10.
    if (!windDone) {
        if (quiet) startWind();
        cycleCount = cycleTotal = Screen::framesOf(quiet ? kCycleSeconds : kShortCycleSeconds);
        return;
    }
    // The draw picks the event: below 0.2 kogane, up to 0.4 derede, up to 0.6 the swarm and above
    // that another wind. A draw of 0.3 outside the festival build sends derede, provided the scene
    // is quiet.
    const float r = static_cast<float>(pc_rand()) / kRandMax;
    bool started = false;
    if (r < 0.4f) {
        // In the festival build the Derede's turn is the Kogane's too.
        const bool derede_ = r >= 0.2f && Game::gameConfig.parms.E3version.value == 0;
        if (quiet) {
            enterVisitor(derede_ ? kDeredeVisit : kKoganeVisit);
            started = true;
        }
    } else if (r >= 0.4f && r < 0.6f) {
        // The swarm does not need a quiet scene, but it must not replace the enemy state, whose
        // ending sees the visitors off.
        if (sceneState != kEnemy) {
            flock.startBoid3(parms.boid3Seconds.value);
            startState(kBoid3, parms.boid3Seconds.value);
            windDone = false;
            started = true;
        }
    } else if (r >= 0.6f && quiet) {
        startWind();
    }
    cycleCount = cycleTotal = Screen::framesOf(started ? kCycleSeconds : kShortCycleSeconds);
}

void TTitleMgr::updateScene() {
    const bool tick = isGameTick();
    switch (sceneState) {
    case kWind: {
        // State timers step only on game ticks, while the units below are updated on every call.
        if (stateCount > 0 && tick) --stateCount;
        const EGEBox2f& v = area.visible;
        const float total = stateTotal ? float(stateTotal) : 1.0f;
        // A narrow strip moves across the visible range as the count falls. With a width of 800, a
        // total of 100 and 75 left, its left edge is at -400 + 800 * 0.25 = -200 and it is 8 wide.
        const float left = v.minX + (v.maxX - v.minX) * (1.0f - float(stateCount) / total);
        flock.blowWind({left, v.minY, left + (v.maxX - v.minX) / total, v.maxY});
        if (stateCount == 0) sceneState = kNormal;
        break;
    }
    case kEnemy:
        if (stateCount > 0 && tick) --stateCount;
        // A controlled visitor has its time refilled to 10 seconds in every frame, so the
        // countdown really begins when control ends.
        if (derede.unit.isControlled() || kogane.unit.isControlled())
            stateCount = stateTotal = Screen::framesOf(kCycleSeconds);
        if (stateCount == 0) visitorsLeave();
        // The state lasts until both visitors have gone, not just until the time is up. The flock
        // is then gathered again.
        if (!anyVisitorActive()) {
            flock.gatherFromVisit();
            sceneState = kNormal;
        }
        break;
    case kBoid1:
    case kBoid2:
    case kBoid3:
        if (stateCount > 0 && tick) --stateCount;
        if (stateCount > 0) break;
        // The three swarm states run in order and end by gathering the flock. direct may enter at
        // the third, which skips the first two.
        if (sceneState == kBoid1) {
            flock.startBoid2(parms.boid2Seconds.value);
            startState(kBoid2, parms.boid2Seconds.value);
        } else if (sceneState == kBoid2) {
            flock.startBoid3(parms.boid3Seconds.value);
            startState(kBoid3, parms.boid3Seconds.value);
        } else {
            flock.gatherFromVisit();
            sceneState = kNormal;
        }
        break;
    default: break;
    }
    // Rig, camera and units are updated in every state, including those without a timer.
    rig.update();
    followRig();
    flock.update();
    kogane.unit.update();
    derede.unit.update();
    map.update();
    enemy.update();
    // Comes after the visitors have moved, so that distances are taken to their current places.
    assignNearest();
    for (const TObjBase* v : {static_cast<const TObjBase*>(&kogane.unit), static_cast<const TObjBase*>(&derede.unit)}) {
        if (!v->isActive()) continue;
        for (Zibbet::TUnit& u : flock.units) {
            if (!u.isActive()) continue;
            // The circle's radius is the sum of both collision radii, so a creature pushed out to
            // its edge just touches the visitor. This runs after all movement, so the corrected
            // places are the ones drawn.
            const EGECircle2f around{v->position.x, v->position.y, v->collisionRadius + u.collisionRadius};
            around.keepOut(u.position);
        }
    }
}

void TTitleMgr::update() {
    if (sceneState == kIdle) return;
    if (isGameTick()) {
        // The counters step before direct reads them, so an event starts on the same tick its
        // cycle runs out.
        if (cycleCount > 0) --cycleCount;
        if (keyCount > 0) --keyCount;
        if (pressStartCount > 0) --pressStartCount;
    }
    direct();
    updateScene();
}

void TTitleMgr::drawBackground() {
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    if (!gfx) return;
    const std::uint32_t c = clearColour();
    // The colour is packed with red in the top byte: 0x112233FF gives red 0x11, green 0x22, blue
    // 0x33 and alpha 0xFF.
    const GXColor colour = {std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)};
    const pc_render_mode* mode = System::getRenderMode();
    const float w = mode ? mode->fb_width : 640.0f, h = mode ? mode->efb_height : 480.0f;
    gfx->perspGraph.setPort();
    gfx->perspGraph.setColor(colour);
    gfx->perspGraph.fillBox(Q2DBox{0.0f, 0.0f, w, h});
}

void TTitleMgr::followRig() {
    if (!camera) return;
    const Vector3f joint = rig.cameraJoint();
    camera->mPosition = Vector3f(joint.x, joint.y + cameraParms.height.value, joint.z);
    // The target lies straight below the camera, so the scene is seen from above. The usual up
    // vector along y would be parallel to that line and leave the view undefined, hence negative
    // z.
    camera->mTarget = Vector3f(camera->mPosition.x, camera->mPosition.y - 1.0f, camera->mPosition.z);
    camera->mUp = Vector3f(0.0f, 0.0f, -1.0f);
}

// The camera's projection at the render aspect, and its view as the one
// the models are seen through.
void TTitleMgr::setView() {
    viewport->setViewport();
    // The aspect is brought up to date first because the field of view on the next line is worked
    // out from it, and the projection set further down uses both.
    viewport->updateCameraAspect();
    camera->mFieldOfView = titleFovy(cameraParms.fovy.value, camera->mAspect, keepsVerticalView());
    camera->update();
    viewport->setProjection();
    viewport->setViewMatrix(true);
    lights.updateLights();
    // The lights are given in world space, so they need this frame's view matrix, which is set
    // just above.
    lights.applyWithViewMatrix(*viewport->getMatrix(true));
    if (Graphics* gfx = sys ? sys->currentGraphics : nullptr) {
        // The fog is set with this scene's viewport as the current one; the caller's is restored
        // so that later drawing is not affected.
        Viewport* before = gfx->currentViewport;
        gfx->currentViewport = viewport.get();
        fog.apply(*gfx);
        gfx->currentViewport = before;
    }
}

void TTitleMgr::emptyDrawBuffers() {
    for (Q3DDrawBuffer& b : drawBuffers) b.frameInit();
}

// The models enter the buffers here rather than in the update, so that a
// frame updated twice before it is drawn never enters a model twice.
void TTitleMgr::drawModels() {
    // The buffers are global to the model system, so they are installed again for this draw in
    // case something else has replaced them.
    q3dSys.drawBuffers[0] = &drawBuffers[0];
    q3dSys.drawBuffers[1] = &drawBuffers[1];
    emptyDrawBuffers();
    rig.entry();
    map.entry();
    enemy.entry();
    flock.entry();
    kogane.unit.entry();
    derede.unit.entry();
    Q3DSys::initDrawState();
    const std::uint32_t mode = q3dSys.drawMode;
    // The opaque buffer is drawn first, so that the see-through models of the second one blend
    // over it. The previous draw mode is put back afterwards, as it too is global.
    q3dSys.drawMode = kOpaqueDrawMode;
    drawBuffers[0].draw();
    q3dSys.drawMode = kSortedDrawMode;
    drawBuffers[1].draw();
    q3dSys.drawMode = mode;
    // Leaves no entries behind that would still refer to models after this draw.
    emptyDrawBuffers();
}

void TTitleMgr::draw() {
    if (sceneState == 0) return;
    drawBackground();
    // The background can be painted without a camera, but the models cannot, so a scene that has
    // not been through setup stops here.
    if (!camera || !viewport) return;
    setView();
    drawModels();
}

} // namespace qil::title
