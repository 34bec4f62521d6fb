/*
 * Carries a creature through the steps its types share: birth, placing, filing in cells, water,
 * capture, saving, level of detail and death, calling the on... hooks at fixed points. Placing
 * stores the position, rebuilds the base matrix, then moves the model and the collision tree.
 * updateCell leaves the layer and rectangle that countZibbisInCell reads, and updateLOD uses that
 * count for its flags. Those flags decide in setupViewport whether the model is drawn in a view,
 * so updateLOD has to run before it.
 */
#include "Game/Creature.h"

#include "CollInfo.h"
#include "Camera.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Generator.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/vr_render.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "Graphics.h"
#include "Stream.h"
#include "Sys/Cylinder.h"
#include "SysShape/hooks/vr_controls.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "hooks/modes.h"
#include "hooks/vr_view.h"
#include "creatureLinks.h"

namespace Game {

namespace {

constexpr const char* kCreatureSource = "plugProjectTervaneU/creature";

struct TypeNameEntry {
    int16_t id;
    const char* name;
};

constexpr TypeNameEntry kTypeNames[] = {
    {Creature::kTypeZibbi, "zibbi"},
    {Creature::kTypeNavi, "navi"},
    {Creature::kTypeTeki, "teki"},
    {Creature::kTypePellet, "pellet"},
    {Creature::kTypeOnyon, "onyon"},
    {Creature::kTypeUfo, "ufo"},
    {Creature::kTypeGate, "gate"},
    {Creature::kTypeHole, "hole"},
    {Creature::kTypeHoney, "honey"},
    {Creature::kTypeZibbihead, "zibbihead"},
    {Creature::kTypePlant, "plant"},
    {Creature::kTypeRock, "rock"},
    {Creature::kTypeCave, "cave"},
    {Creature::kTypeFountain, "fountain"},
    {Creature::kTypeBigFountain, "bigfountain"},
    {Creature::kTypeBridge, "bridge"},
    {Creature::kTypeTreasure, "treasure"},
    {Creature::kTypeDownFloor, "downfloor"},
    {Creature::kTypeUjamushi, "ujamushi"},
    {Creature::kTypeWeed, "weed"},
    {Creature::kTypeBall, "ball"},
    {Creature::kTypeUndefined, "undef"},
};

} // namespace

// Searches the table in order; an id that has no entry gives null, so a caller must check before
// using the name.
const char* Creature::typeName(int id) {
    for (const TypeNameEntry& e : kTypeNames)
        if (e.id == id) return e.name;
    return nullptr;
}

// The collision pass keeps the nearest touching creatures of each for the
// frames it only replays them.
Creature::Creature() {
    mCollisionBuffer.alloc(this, kCollisionBufferSize);
    initStick();
}

// This sphere is a bare point with radius 0. getBodyRadius and getCellRadius both take their
// figure from getBoundingSphere, so a change of sphere changes the cells a creature is filed in as
// well.
void Creature::getBoundingSphere(Sys::Sphere& out) { out = Sys::Sphere(getPosition(), 0.0f); }

float Creature::getBodyRadius() {
    Sys::Sphere s;
    getBoundingSphere(s);
    return s.radius;
}

float Creature::getCellRadius() {
    Sys::Sphere s;
    getBoundingSphere(s);
    return s.radius;
}

// --- per-frame operations ----------------------------------------------------

void Creature::doAnimation() {
    if (model && model->q3dModel) model->q3dModel->calc();
}

bool Creature::isCollisionUpdateFrame() { return updateContext.updatable(); }

void Creature::setupViewport(int viewport) {
    if (viewport > 1) QUTException::panic(kCreatureSource, __LINE__, "Z2Assert");
    if (!model) return;
    model->setCurrentViewNo(static_cast<uint32_t>(viewport));
    // Shifting kLODViewport0 by the view number picks the bit updateLOD set for that camera, so a
    // model can be hidden in view 0 and still drawn in view 1.
    if (lodFlags & (kLODViewport0 << viewport))
        model->showPackets();
    else
        model->hidePackets();
}

void Creature::calcViewMatrices() {
    // The manager is told first, and also when the creature has no model.
    ZibbiMgr::onZibbiViewCalc(this);
    if (model) model->viewCalc();
}

// --- placing -----------------------------------------------------------------

// The model and the collision tree follow the base matrix.
void Creature::followBaseMatrix() {
    if (model && model->q3dModel) {
        // The model is calculated before the tree updates, so anything the tree reads from the
        // joints is already at the new place.
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    if (collTree) collTree->update();
}

void Creature::placeAt(const Vector3f& position) {
    placeWithoutHook(position);
    onPlaced();
}

// The steps of a full setPosition, without the onPlaced that placeAt adds; load uses this form.
void Creature::placeWithoutHook(const Vector3f& position) {
    onSetPosition(position);
    updateTrMatrix();
    followBaseMatrix();
    onSetPositionPost();
}

void Creature::setPosition(const Vector3f& position, bool skipUpdate) {
    onSetPosition(position);
    // A caller that skips the update takes over baseMatrix itself, as the sticking code does; the
    // model and the tree stay where they were until something else updates them.
    if (skipUpdate) return;
    updateTrMatrix();
    followBaseMatrix();
    onSetPositionPost();
}

// --- life --------------------------------------------------------------------

void Creature::init(CreatureInitArg* arg) {
    captureMatrix = nullptr;
    flags = kFlagsAtBirth;
    cellLayer = 0;
    cellRect = Rect<int>();
    // This clears the links without telling any neighbour in a sticker list, so a creature that is
    // reused must have gone through endStick and releaseAllStickers first, as kill does.
    initStick();
    // Outside a game section (no update manager yet) a creature joins none.
    if (collisionUpdateMgr) updateContext.init(collisionUpdateMgr);
    collisionPush = Vector3f();
    floorTriangle = nullptr;
    floorNormal = Vector3f(0, 1, 0);
    if (HitRecord* hits = getHitRecord()) *hits = HitRecord();
    // The type's hooks come last, so they find the shared fields at their starting values and what
    // they set is not overwritten.
    onInit(arg);
    onInitPost(arg);
}

void Creature::kill(CreatureKillArg* arg) {
    // The creature lets go of its own target while it is still alive and filed in its cells. Its
    // own stickers are released further down, before onKill, so that hook finds no one attached.
    endStick();
    setAlive(false);
    leaveCells();
    updateContext.exit();
    releaseAllStickers();
    captureMatrix = nullptr;
    onKill(arg);
    if (generator) {
        generator->informDeath(this);
        // Clearing the pointer keeps a second kill from reporting the same death again.
        generator = nullptr;
    }
}

void Creature::updateCell() {
    // During the day-end results the creature keeps the cells it was last filed in.
    if (gameSystem && (gameSystem->mFlags & GAMESYS_DAY_END_RESULTS)) return;
    mStamp = -1;
    const Sys::Sphere sphere(getPosition(), getCellRadius());
    if (cellPyramid) cellPyramid->entry(this, sphere, cellLayer, cellRect);
}

int Creature::countZibbisInCell() { return cellPyramid ? cellPyramid->countZibbis(cellLayer, cellRect) : 0; }

// The death's exit empties cells on the creature pyramid's active lists too.
void Creature::leaveCells() {
    // The filing pyramid is shared by the whole process, so the former one is put back once this
    // creature has left its cells.
    CellPyramid* const saved = CellPyramid::filingPyramid();
    CellPyramid::setFilingPyramid(cellPyramid);
    exitCell();
    CellPyramid::setFilingPyramid(saved);
}

// --- water and the world's floor ---------------------------------------------

WaterBox* Creature::checkWater(WaterBox* current, Sys::Sphere& sphere) {
    // The current box is kept as long as the sphere is in it, even where another overlaps. The
    // callbacks mark only entering and leaving water: passing straight from one box to another
    // calls neither.
    if (current && current->inWater(sphere)) return current;
    WaterBox* found = mapMgr ? mapMgr->findWater(sphere) : nullptr;
    if (current && !found) outWaterCallback();
    if (!current && found) inWaterCallback(found);
    return found;
}

Creature::FallResult Creature::checkFallOutOfWorld(bool killWhenOut) {
    constexpr float kSafeHeight = -300.0f;
    constexpr float kWorldFloor = -500.0f;
    const float y = getPosition().y;
    // Both limits belong to the upper band: -300 is still above the safe height, -400 and -500 are
    // below it, and -500.5 is out of the world.
    if (y >= kWorldFloor) return y < kSafeHeight ? kBelowSafeHeight : kAboveSafeHeight;
    if (isZibbi() && creatureIsPlayerSideZibbi(*this)) DeathMgr::inc(DeathMgr::Killed);
    if (killWhenOut) kill(nullptr);
    return kOutOfWorld;
}

// --- movies and capture ------------------------------------------------------

void Creature::startMovie(bool stayControllable) {
    flags |= kFlagMovieActor;
    // An actor that stays controllable has the motion flag cleared, even if an earlier movie had
    // set it.
    setFlag(kFlagMovieMotion, !stayControllable);
    onStartMovie(stayControllable);
}

void Creature::endMovie(bool arg) {
    // The hook runs while the movie flags are still set, so it can tell what kind of movie is
    // ending.
    onEndMovie(arg);
    flags &= ~(kFlagMovieActor | kFlagMovieMotion);
}

void Creature::startCapture(Matrix34f* parent) {
    // The pointer is kept, not a copy: the capture follows the parent matrix as it moves, and the
    // matrix must stay alive until endCapture or kill.
    captureMatrix = parent;
    setCollisionActive(false);
    onStartCapture();
}

void Creature::updateCapture(Matrix34f& local) {
    if (!captureMatrix) return;
    // baseMatrix only lends its place to the product of parent and local. setPosition moves the
    // model and the tree from it, then the saved matrix returns, so baseMatrix does not hold the
    // captured pose when the hook runs.
    const Matrix34f saved = baseMatrix;
    pc_mtx_concat(captureMatrix->m, local.m, baseMatrix.m);
    setPosition(baseMatrix.getTranslation(), false);
    baseMatrix = saved;
    onUpdateCapture(local);
}

void Creature::endCapture() {
    captureMatrix = nullptr;
    setCollisionActive(true);
    onEndCapture();
}

// --- small geometry ----------------------------------------------------------

float Creature::calcSphereDistance(Creature* other) {
    Sys::Sphere a, b;
    getBoundingSphere(a);
    other->getBoundingSphere(b);
    // The gap between the surfaces, negative when they overlap: centres 10 apart with radii 4 and
    // 8 give -2.
    return (a.center - b.center).length() - (a.radius + b.radius);
}

float Creature::getYVector(Vector3f& out) {
    // The second column of the base matrix is the creature's up axis in the world.
    out = Vector3f(baseMatrix[0][1], baseMatrix[1][1], baseMatrix[2][1]);
    return out.normalise();
}

// One linear step: speed 10 with drag 0.5 over t 0.1 becomes 9.5. Drag times t has to stay below
// 1, or the velocity changes sign.
void Creature::applyAirDrag(float t, float horizontal, float vertical) {
    Vector3f v = getVelocity();
    v.x -= v.x * horizontal * t;
    v.z -= v.z * horizontal * t;
    v.y -= v.y * vertical * t;
    setVelocity(v);
}

void Creature::applyImpulse(const Vector3f&, const Vector3f& impulse) {
    // The contact point is ignored, so no spin arises. An inverse mass of 0 makes the impulse do
    // nothing, which is why resolveContact treats a pair of such creatures separately.
    setVelocity(getVelocity() + impulse * inverseMass);
}

void Creature::getShadowParam(ShadowParam& out) {
    out.position = getPosition();
    out.position.y += 0.5f;
    out.up = Vector3f(0, 1, 0);
    out.height = 10.0f;
    out.radius = 4.0f;
}

void Creature::getLifeGaugeParam(LifeGaugeParam& out) {
    out.position = getPosition();
    out.ratio = 1.0f;
    out.radius = 10.0f;
    out.shown = true;
}

// --- saving ------------------------------------------------------------------

void Creature::save(Stream& stream, uint8_t saveFlags) {
    // Three floats in the order x, y, z; load reads them back in that order and needs the same bit
    // 0, or doLoad would start at the wrong place in the stream.
    if (saveFlags & 1) {
        const Vector3f p = getPosition();
        stream.writeFloat(p.x);
        stream.writeFloat(p.y);
        stream.writeFloat(p.z);
    }
    doSave(stream);
}

void Creature::load(Stream& stream, uint8_t saveFlags) {
    if (saveFlags & 1) {
        Vector3f p;
        p.x = stream.readFloat();
        p.y = stream.readFloat();
        p.z = stream.readFloat();
        // The creature is placed before doLoad, so the type's own data is read with matrix, model
        // and tree already in position.
        placeWithoutHook(p);
    }
    doLoad(stream);
}

// --- level of detail ---------------------------------------------------------

namespace {

// What the active viewports make of a creature's sphere.
struct ViewVerdict {
    bool anyVisible = false;
    // Starting at the farthest level lets any closer view lower it.
    uint8_t level = Creature::kLODFar;
    uint8_t visibleBits = 0;
};

uint8_t levelOfSize(float size, const CreatureLODParm& parm) {
    // The comparisons are strict and run from near to far, so the near threshold must be the
    // larger. With 0.3 and 0.1, a size of 0.2 gives 1, and exactly 0.1 gives the far level.
    if (size > parm.nearThreshold) return 0;
    if (size > parm.middleThreshold) return 1;
    return Creature::kLODFar;
}

// The headset player and an immersive cutscene see everything up close.
bool forcesNearLevel() { return bw_play_in_play() || bw_view_immersive_cutscene(); }

bool twoPlayerViews(Graphics& gfx) {
    const bool twoPlayers = (gameSystem && gameSystem->isTwoPlayer()) || rules_coop_two_captains();
    return twoPlayers && gfx.viewportCount == 2;
}

float cameraDistance(Viewport* vp, const Vector3f& point) {
    // A viewport without a camera counts as distance 0.
    return vp->camera ? (vp->camera->getPosition() - point).length() : 0.0f;
}

} // namespace

void Creature::updateLOD(const CreatureLODParm& parm) {
    Sys::Sphere sphere;
    getLODSphere(sphere);
    Sys::Cylinder cylinder;
    // The cylinder is filled in only when the test below will read it.
    if (parm.cylinderTest) getLODCylinder(cylinder);
    lodFlags = 0;
    nearerToSecondCamera = 0;
    Graphics* gfx = sys ? sys->currentGraphics : nullptr;
    ViewVerdict verdict;
    if (gfx) {
        // Two views at most, since setupViewport accepts only 0 and 1.
        for (int n = 0; n < gfx->viewportCount && n < 2; ++n) {
            Viewport* vp = gfx->getViewport(n);
            if (!vp->isVisible() || !vp->camera) continue;
            Camera* cam = vp->camera;
            const bool seen =
                parm.cylinderTest ? cam->isCylinderVisible(cylinder) : cam->isVisible(sphere.center, sphere.radius);
            if (!seen) continue;
            verdict.anyVisible = true;
            verdict.visibleBits |= uint8_t(kLODViewport0 << n);
            const uint8_t level =
                forcesNearLevel() ? 0 : levelOfSize(cam->calcScreenSize(sphere.center, sphere.radius), parm);
            // The lower number is the finer level, and the finest view wins: levels 1 and 0 give 0
            // for both views, as the creature has one level.
            if (level < verdict.level) verdict.level = level;
        }
        if (twoPlayerViews(*gfx)) {
            Viewport* first = gfx->getViewport(0);
            Viewport* second = gfx->getViewport(1);
            // The second camera wins a tie, and wins outright when the first viewport is not
            // visible.
            nearerToSecondCamera =
                (!first->isVisible() || cameraDistance(second, sphere.center) <= cameraDistance(first, sphere.center))
                    ? 1
                    : 0;
        }
    }
    // An unseen creature gets no viewport bit, so setupViewport hides its model in both views.
    if (!verdict.anyVisible)
        lodFlags = kLODFar;
    else
        lodFlags = uint8_t(verdict.level | verdict.visibleBits | kLODVisible);
    // The count uses the cells of the last updateCell and is added even to an unseen creature.
    if (countZibbisInCell() > 0) lodFlags |= kLODKinInCell;
    if (bw_render_popin_log_enabled())
        bw_render_log_popin(isZibbi() ? "zibbet" : getCreatureName(), sphere, !verdict.anyVisible);
}

} // namespace Game
