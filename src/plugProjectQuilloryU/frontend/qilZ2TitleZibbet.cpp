/*
 * Moves and draws a flock of small creatures that walk to set destinations, roam as boids, get
 * blown by wind and react to a visitor. TMgr owns the units, the models and the motions; it must
 * load its resources before createUnits, which copies parameters into the units. Each update first
 * blends the boid values, then refreshes the neighbour data of one slice of the flock, then moves
 * each unit by its state, so steering reads values already made for that frame. Drawing goes
 * through entry, which also advances the animation frames.
 */
#include "qil/Z2TitleZibbet.h"

#include <cmath>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"

namespace qil::title::Zibbet {

namespace {

constexpr const char* kQilZ2TitleZibbetSource = "qilZ2TitleZibbet";
constexpr float kRandMax = 32767.0f;
// Half a frame of the wait motion per game frame.
constexpr float kWaitRate = 0.5f;
// The wind's animation rate parameter is halved per game frame.
constexpr float kWindRateShare = 0.5f;
// A blown creature's wait motion starts at a random frame of its first five.
constexpr float kWaitPhases = 5.0f;
constexpr float kStandEase = 0.1f;
constexpr float kStandTurn = 0.2f;

float random01() { return static_cast<float>(pc_rand()) / kRandMax; }

float lengthOf(const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vector2f normalised(const Vector2f& v) {
    const float l = lengthOf(v);
    return l > 0.0f ? v * (1.0f / l) : v;
}

} // namespace

TParam::TParam()
    : Parameters("Parms"),
      scaleAbroad(this, makeID32("pk00"), "海外版スケール", 2.4f, 0.0f, 10.0f),
      scaleJapanese(this, makeID32("pk99"), "日本語版スケール", 2.6f, 0.0f, 10.0f),
      collision(this, makeID32("pk01"), "コリジョン半径", 5.0f, 0.0f, 100.0f),
      stopDistance(this, makeID32("pk02"), "停止距離", 20.0f, 0.0f, 100.0f),
      convergence(this, makeID32("pk03"), "収束距離", 50.0f, 0.0f, 100.0f),
      shadowX(this, makeID32("pk05"), "影ずらしX", 5.0f, 0.0f, 100.0f),
      shadowZ(this, makeID32("pk06"), "影ずらしZ", 5.0f, 0.0f, 100.0f),
      walkAnim(this, makeID32("pk07"), "アニメスピード歩く（速度比例）", 0.5f, 0.0f, 10.0f),
      windAnim(this, makeID32("pk08"), "アニメスピード風", 0.5f, 0.0f, 10.0f),
      waitAnimMax(this, makeID32("pk10"), "アニメスピードWAIT最大", 0.5f, 0.0f, 10.0f),
      waitAnimMin(this, makeID32("pk09"), "アニメスピードWAIT最小", 0.0f, 0.0f, 10.0f),
      koganePull(this, makeID32("pk12"), "コガネ好き好き係数", 5.0f, -10.0f, 10.0f),
      deredePull(this, makeID32("pk13"), "チャッピーから逃げる係数", -5.0f, -10.0f, 10.0f),
      giveUpRadius(this, makeID32("pk14"), "追いかけあきらめ半径", 400.0f, 0.0f, 500.0f),
      windSeconds(this, makeID32("pk11"), "風タイマー(秒)", 6.0f, 0.0f, 10.0f),
      homingSpeed(this, makeID32("pk04"), "距離比例速度係数", 0.2f, 0.0f, 1.0f) {}

TBoidParam::TBoidParam()
    : Parameters("TTitleStateParameters"),
      turnSize(this, makeID32("tsp0"), "向き変えベクトルの大きさ", 0.2f, 0.0f, 10.0f),
      turnMax(this, makeID32("tsp1"), "向き変えベクトル最大", 0.4f, 0.0f, 10.0f),
      maxSpeed(this, makeID32("tsp2"), "最大歩く速度", 2.0f, 0.0f, 10.0f),
      separation(this, makeID32("tsp5"), "BOID衝突回避係数", 800.0f, 0.0f, 10000.0f),
      alignment(this, makeID32("tsp6"), "BOID速度合わせ係数", 4.5f, 0.0f, 100.0f),
      cohesion(this, makeID32("tsp7"), "BOID中心集合係数", 0.005f, 0.0f, 10.0f),
      searchRadius(this, makeID32("tsp8"), "BOID個体の近所サーチ半径", 30.0f, 0.0f, 500.0f),
      centreRatio(this, makeID32("tsp9"), "群の中心と個体の目的地の割合", 0.0f, 0.0f, 1.0f) {}

// ---- boid values ----

BoidValues TBoidParamMgr::valuesOf(int s) const {
    const TBoidParam& p = sets[s];
    return {p.maxSpeed.value,  p.turnMax.value,    p.turnSize.value,    p.cohesion.value,
            p.alignment.value, p.separation.value, p.centreRatio.value, p.searchRadius.value};
}

// Only notes the change: current keeps its old values until the next update. With 0 frames that
// update takes the new set whole.
void TBoidParamMgr::change(std::int32_t next, std::uint32_t frames) {
    previous = state;
    state = next;
    blendCount = blendTotal = frames;
}

void TBoidParamMgr::update() {
    if (blendCount > 0 && isGameTick()) --blendCount;
    // The share of the new set. With a total of 60 and 15 frames left it is 0.75, so a maximum
    // speed going from 2 to 4 stands at 3.5. A total of 0 gives 1 and avoids the division.
    const float p = blendTotal == 0 ? 1.0f : 1.0f - float(blendCount) / float(blendTotal);
    const BoidValues a = valuesOf(state), b = valuesOf(previous);
    const auto mix = [p](float to, float from) { return to * p + from * (1.0f - p); };
    current = {mix(a.maxSpeed, b.maxSpeed),       mix(a.turnMax, b.turnMax),          mix(a.turnSize, b.turnSize),
               mix(a.cohesion, b.cohesion),       mix(a.alignment, b.alignment),      mix(a.separation, b.separation),
               mix(a.centreRatio, b.centreRatio), mix(a.searchRadius, b.searchRadius)};
}

// ---- a creature ----

void TUnit::init(TMgr* mgr_) {
    mgr = mgr_;
    collisionRadius = mgr->parms.collision.value;
    walkFactor = 0.8f + 0.4f * random01();
    state = previousState = kResting;
}

void TUnit::rest() {
    setState(kResting);
    position = destination;
}

// A vanished creature can't stand: it goes to rest at its destination instead. goHome and the end
// of the wind rely on this too.
void TUnit::stand() {
    if (vanished) {
        rest();
        return;
    }
    if (state == kStanding) return;
    setState(kStanding);
    speed = 0.0f;
}

// A creature already within the stop distance stands at once, and standing then eases it over the
// last stretch.
void TUnit::goHome() {
    if (vanished) {
        rest();
        return;
    }
    const Vector2f v = destination - position;
    if (lengthOf(v) < mgr->parms.stopDistance.value)
        stand();
    else
        setState(kWalkingHome);
}

// Returns true only for the call that makes the creature vanish, so a repeated call can be told
// apart. The flag stays set until snapHome or gatherAll clears it.
bool TUnit::vanish() {
    if (vanished) return false;
    vanished = true;
    setState(kResting);
    position = mgr->area->parking;
    return true;
}

void TUnit::checkVisitor() {
    if (!visitor || !visitor->isActive()) return;
    const std::int32_t kind = visitor->getKind();
    if (kind != kKogane && kind != kDerede) return;
    // The distance is compared with the radius the visitor carries, so each visitor decides from
    // how far it is noticed.
    if (lengthOf(visitor->position - position) < visitor->reactionRadius) setState(kVisiting);
}

// Takes a wanted movement: its length gives the speed, cut to the maximum, and its direction gives
// the turn. The heading moves only part of the way on each call, so creatures walk in curves. A
// zero vector stops the creature and keeps its heading.
void TUnit::steer(const Vector2f& wanted) {
    const BoidValues& b = mgr->boids.current;
    const float f = lengthOf(wanted);
    speed = f > 0.0f ? std::fmin(f, b.maxSpeed) : 0.0f;
    Vector2f turn = f > 0.0f ? wanted * (b.turnMax / f) : Vector2f{};
    const float t = lengthOf(turn);
    // The turn starts turnMax long and is cut to turnSize. With the defaults 0.4 and 0.2 it ends
    // 0.2 long, which swings a unit heading by about 11 degrees when it points sideways.
    if (t > b.turnSize) turn = turn * (b.turnSize / t);
    direction = normalised(direction + turn);
    position = position + direction * speed;
}

void TUnit::update() {
    const SceneArea& area = *mgr->area;
    const bool gone = !isActive() || area.visible.isOutCircle(position, cullRadius);
    // When both the creature and its destination are out of view, it is put there directly and
    // needn't walk the way unseen.
    if (gone && area.visible.isOut(destination)) rest();
    const TParam& p = mgr->parms;
    const BoidValues& b = mgr->boids.current;
    switch (state) {
    case kStanding:
        direction = normalised(direction + Vector2f{kStandTurn, 0.0f});
        // Covers a tenth of the remaining way per update: 20 units off becomes 18, then 16.2.
        position = position + (destination - position) * kStandEase;
        checkVisitor();
        break;
    case kWalkingHome: {
        const Vector2f v = destination - position;
        const float d = lengthOf(v);
        if (d < p.stopDistance.value)
            stand();
        else
            steer(v * (1.0f / d) * (p.homingSpeed.value * d));
        // Comes after the stand or steer step, so a visitor in reach overrides the state just
        // chosen.
        checkVisitor();
        break;
    }
    case kBlown:
        if (windCount > 0 && isGameTick()) --windCount;
        // A blown creature doesn't move by itself; when its count runs out it stands, and easing
        // brings it back to its destination.
        if (windCount == 0) stand();
        break;
    case kBoiding:
        // The present velocity is carried on and the three flock forces are added to it, so the
        // creature keeps its course when they are weak.
        steer(direction * speed + (cohesionTarget - position) * b.cohesion + alignment * b.alignment +
              separation * b.separation);
        break;
    case kVisiting: {
        if (visitor && !visitor->isActive()) visitor = nullptr;
        // The limit is measured from the creature's own destination, not from the visitor, so a
        // chase can't lead it far from its place. Clearing the pointer keeps checkVisitor from
        // starting the same visit again until a visitor is set anew.
        if (!visitor || lengthOf(destination - position) > p.giveUpRadius.value) {
            visitor = nullptr;
            setState(kWalkingHome);
            break;
        }
        // The sign decides the reaction: with the defaults, 5 draws the creature towards a Kogane
        // and -5 drives it away from the other kind.
        const float pull = visitor->getKind() == kKogane ? p.koganePull.value : p.deredePull.value;
        steer(direction * speed + normalised(visitor->position - position) * pull + separation * b.separation);
        break;
    }
    default: break;
    }
}

TUnit::TUnit() = default;
TUnit::~TUnit() = default;

namespace {

// A looping motion's frame moved on by `step`, wrapped into its range.
float loopedFrame(float frame, float step, const E3DAnimEntry& entry) {
    frame += step;
    const float span = entry.end - entry.start;
    // Carries the overshoot into the next round: in a range from 0 to 30, frame 30.5 becomes 0.5.
    // A motion without length goes to 0, as fmod by 0 gives no number.
    if (frame > entry.end) frame = span > 0.0f ? entry.start + std::fmod(frame - entry.start, span) : 0.0f;
    return frame;
}

// The wave's weight rises to whole by this share of the wind's time, stays
// whole until half of it, then falls to 0 at its end.
constexpr float kWaveRise = 0.2f;
constexpr float kWaveHold = 0.5f;

} // namespace

// Here e is the share of the wind's time that has passed: 0.1 gives 0.5, 0.3 gives 1, 0.75 gives
// 0.5 and 1 gives 0. The falling line meets the held value at 0.5, so the weight doesn't jump.
float TUnit::waveWeight() const {
    if (windTotal == 0) return 0.0f;
    const float e = 1.0f - float(windCount) / float(windTotal);
    if (e < kWaveRise) return e / kWaveRise;
    if (e < kWaveHold) return 1.0f;
    return 2.0f - 2.0f * e;
}

void TUnit::entry() {
    if (!model || state == kResting) return;
    placeOnGround(*model, position, direction, scale);
    const SceneAnimation& motion = mgr->wait;
    Q3DModelData* data = model->modelData;
    if (motion.calc && data && data->jointTree.joints && data->jointTree.jointCount > 0) {
        waitFrame = loopedFrame(waitFrame, kWaitRate * Screen::animRate(), motion.entry);
        // The motions and the blend belong to the manager and serve the whole flock, so the frame
        // and the weights are written anew for each creature before its model is entered.
        motion.entry.animation->setFrame(waitFrame);
        const SceneAnimation& wave = mgr->wave;
        if (state == kBlown && mgr->blend && wave.entry.animation) {
            waveFrame = loopedFrame(waveFrame, windRate * Screen::animRate(), wave.entry);
            wave.entry.animation->setFrame(waveFrame);
            const float w = waveWeight();
            // The two weights add up to 1, so the wave replaces the wait motion gradually and
            // gives it back the same way.
            mgr->blend->setWeight(0, 1.0f - w);
            mgr->blend->setWeight(1, w);
            data->jointTree.joints[0]->mtxCalc = mgr->blend;
        } else {
            // Sets the plain wait motion again, so that joint 0 doesn't keep the blend from a time
            // when the wind blew.
            data->jointTree.joints[0]->mtxCalc = motion.calc;
        }
    }
    enterSceneModel(*model);
}

// ---- the flock ----

namespace {

constexpr const char* kModelFiles[TMgr::kColours] = {"zibbet/title_red_zibbi.bmd", "zibbet/title_yellow_zibbi.bmd",
                                                     "zibbet/title_blue_zibbi.bmd", "zibbet/title_black_zibbi.bmd",
                                                     "zibbet/title_white_zibbi.bmd"};

// The hundreds of the flock, in unit order.
constexpr TMgr::Colour kHundreds[TMgr::kColours] = {TMgr::kBlue, TMgr::kRed, TMgr::kYellow, TMgr::kBlack, TMgr::kWhite};

// A parameter text of the archive read into each set of the list in turn; a
// missing file leaves their defaults.
template <class Set>
void readSets(QKRArchive* archive, const char* name, Set* sets, int count) {
    void* text = archive ? archive->getResource(name) : nullptr;
    if (!text) return;
    RamStream stream(text, archive->getResSize(text));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    for (int i = 0; i < count; ++i) sets[i].readChecked(stream);
}

} // namespace

// With a hundred units per colour, unit 250 gives index 2, which is yellow. The remainder starts
// the colours over for units beyond the last group.
TMgr::Colour TMgr::colourOf(int i) { return kHundreds[(i / kUnitsPerColour) % kColours]; }

void TMgr::loadResource(QKRArchive* archive) {
    readSets(archive, "param/param_zibbet.txt", &parms, 1);
    for (int c = 0; c < kColours; ++c) models[c] = loadSceneModel(archive, kModelFiles[c], kQilZ2TitleZibbetSource);
    wait.load(archive, "zibbet/wait.bck", models[0], true);
    wave.load(archive, "zibbet/wave.bck", models[0], true);
    // Made last, because it takes the joint convention of the first model and the transforms of
    // both motions loaded above.
    blend =
        Q3DMtxCalcBlendAnmCreate(jointConvention(models[0]), wait.transform(), wave.transform(), nullptr, nullptr, 0);
    readSets(archive, "param/param_boid.txt", boids.sets, TBoidParamMgr::kStates);
}

void TMgr::createModels() {
    for (int i = 0; i < size(); ++i) {
        units[i].model = makeSceneModel(models[colourOf(i)]);
        // Spreads the starting frames over 0 to 4, so neighbours don't move in step.
        units[i].waitFrame = float(i % 5);
    }
}

void TMgr::entry() {
    for (TUnit& u : units) u.entry();
}

void TMgr::createUnits(const SceneArea* area_, bool japanese) {
    area = area_;
    for (TUnit& u : units) {
        u.init(this);
        u.scale = japanese ? parms.scaleJapanese.value : parms.scaleAbroad.value;
    }
}

void TMgr::setPositions(const Vector2f* points) {
    for (int i = 0; i < size(); ++i) units[i].position = points[i];
}

void TMgr::setDestinations(const Vector2f* points) {
    for (int i = 0; i < size(); ++i) units[i].destination = points[i];
}

// Puts the whole flock in place without walking. The vanished flag must be cleared before stand,
// which would otherwise send the creature to rest.
void TMgr::snapHome() {
    for (TUnit& u : units) {
        u.vanished = false;
        u.position = u.destination;
        u.stand();
    }
    boids.change(TBoidParamMgr::kGatherAfterVisit, 0);
}

void TMgr::gatherAs(std::int32_t flockState, float seconds) {
    boids.change(flockState, Screen::framesOf(seconds));
    for (TUnit& u : units) u.goHome();
}

void TMgr::gather() { gatherAs(TBoidParamMgr::kGather, 1.0f); }
void TMgr::gatherFromVisit() { gatherAs(TBoidParamMgr::kGatherAfterVisit, 2.0f); }

// Unlike gather, this also brings back the vanished creatures: with the flag cleared, goHome lets
// them walk or stand again.
void TMgr::gatherAll() {
    for (TUnit& u : units) u.vanished = false;
    gatherAs(TBoidParamMgr::kGather, 1.0f);
}

void TMgr::startBoid(std::int32_t flockState, float seconds) {
    // The blend takes half the given time, so 4 seconds reach the full boid values after 2.
    boids.change(flockState, Screen::framesOf(seconds / 2.0f));
    for (TUnit& u : units) {
        if (u.state == TUnit::kBoiding) continue;
        if (u.vanished)
            u.rest();
        else
            u.setState(TUnit::kBoiding);
    }
}

void TMgr::blowWind(const EGEBox2f& band) {
    for (TUnit& u : units) {
        // A creature already blown is passed over, so a band that stays on it doesn't restart its
        // count each time.
        if (!u.isActive() || band.isOut(u.position) || u.state == TUnit::kBlown) continue;
        if (u.vanished) {
            u.rest();
            continue;
        }
        u.setState(TUnit::kBlown);
        u.direction = {1.0f, 0.0f};
        u.windCount = u.windTotal = Screen::framesOf(parms.windSeconds.value);
        u.waitFrame = kWaitPhases * random01();
        u.waveFrame = wave.entry.start;
        u.windRate = parms.windAnim.value * kWindRateShare;
    }
}

bool TMgr::isAllHome() const {
    for (const TUnit& u : units)
        if (u.state > TUnit::kStanding) return false;
    return true;
}

// Refreshes one slice per call, as comparing the whole flock with itself each time would be
// costly. Between its turns a creature steers by its last values. The flock's centre is taken once
// per round, so all slices of a round share it.
void TMgr::updateNeighbours() {
    if (slice >= kSlices) {
        slice = 0;
        Vector2f sum;
        int active = 0;
        for (const TUnit& u : units)
            if (u.isActive()) {
                sum = sum + u.position;
                ++active;
            }
        centre = active ? sum * (1.0f / float(active)) : Vector2f{};
    }
    const BoidValues& b = boids.current;
    for (int i = sliceBegin(slice); i < sliceBegin(slice + 1); ++i) {
        TUnit& me = units[i];
        if (me.state != TUnit::kWalkingHome && me.state != TUnit::kBoiding) continue;
        Vector2f separation, alignment;
        int n = 0;
        for (const TUnit& u : units) {
            if (!u.isActive()) continue;
            const Vector2f away = me.position - u.position;
            const float r = lengthOf(away);
            if (r >= b.searchRadius) continue;
            if (r > 0.0f) {
                // The push falls with the square of the distance: at 10 units it is 0.01 long.
                // Below 1 unit it stays at 1, so creatures that nearly touch aren't flung apart.
                const float near = std::fmax(1.0f, r);
                separation = separation + away * (1.0f / r / (near * near));
            }
            alignment = alignment + u.direction * u.speed;
            // The creature itself is counted too when active: at distance 0 it adds no push, but
            // its own velocity enters the average.
            ++n;
        }
        me.separation = n ? separation * (1.0f / float(n)) : Vector2f{};
        me.alignment = n ? alignment * (1.0f / float(n)) : Vector2f{};
        // With the default ratio of 0 the target is the creature's own destination; a ratio of 1
        // would make it the flock's centre.
        me.cohesionTarget = centre * b.centreRatio + me.destination * (1.0f - b.centreRatio);
    }
    ++slice;
}

void TMgr::update() {
    boids.update();
    updateNeighbours();
    for (TUnit& u : units) u.update();
    // Comes after all moves, whatever state caused them, so the limit applies to the final
    // positions.
    for (TUnit& u : units) area->scatter.keepIn(u.position);
}

} // namespace qil::title::Zibbet
