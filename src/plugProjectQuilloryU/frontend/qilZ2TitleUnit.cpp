/*
 * Holds the shared scene pieces of the title: model loading and placing, clip playback, the ground
 * with its wind, a background creature and the camera rig. Pieces are loaded from a season
 * archive, and a required file that is missing ends in a panic. Each frame, update() moves the
 * clips on and entry() submits the models; just before a model is calculated, its clip is hooked
 * to the root joint of its model data. The camera rig is calculated in update() instead, so that
 * its joint can be read before anything is drawn.
 */
#include "qil/Z2TitleUnit.h"

#include <algorithm>
#include <cmath>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"

namespace qil::title {

namespace {

constexpr const char* kQilZ2TitleUnitSource = "qilZ2TitleUnit";
// The motions play at half a frame per game frame.
constexpr float kBackgroundRate = 0.5f;
// The wind's motion fades in over its first fifth and out over its last.
constexpr float kWindFade = 0.2f;
// A once-played animation ends this many frames before its last.
constexpr float kLastFramesLeft = 2.0f;

float rateFrames() { return Screen::animRate(); }

} // namespace

// The hook sits in the model data, not the model, so models sharing the data also share it. Set it
// right before calc(), or the pose may come from another clip.
void driveRoot(Q3DModelData* data, Q3DMtxCalc* calc) {
    if (data && data->jointTree.joints && data->jointTree.jointCount > 0) data->jointTree.joints[0]->mtxCalc = calc;
}

// A missing archive, a missing file and an empty file all end in the same panic, reported under
// the caller's source name.
Q3DModelData* loadSceneModel(QKRArchive* archive, const char* name, const char* source) {
    void* file = archive ? archive->getResource(name) : nullptr;
    const std::int32_t size = file ? archive->getResSize(file) : 0;
    Q3DModelData* data = size > 0 ? Q3DModelLoader::load(file, std::uint32_t(size), 0) : nullptr;
    if (!data) QUTException::panicMissingFile(source, __LINE__, name, "Z2Assert");
    return data;
}

std::unique_ptr<Q3DModel> makeSceneModel(Q3DModelData* data) {
    // Null data gives a null model, which the entry() methods here check for.
    if (!data) return nullptr;
    auto model = std::make_unique<Q3DModel>();
    model->attachModelData(data, 0, 1);
    return model;
}

void placeOnGround(Q3DModel& model, const Vector2f& position, const Vector2f& direction, float scale) {
    // The plane's y runs along the ground's -z; the model's +z turns to the
    // plane direction (dx, -dy).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A direction of (0, -1) gives s = 0 and c = 1, the unrotated model; (1, 0) gives s = 1 and c
    // = 0, so the model faces +x. A zero direction falls back to unrotated.
    const float s = length > 0.0f ? direction.x / length : 0.0f;
    const float c = length > 0.0f ? -direction.y / length : 1.0f;
    pc_mtx34& m = model.baseMatrix;
    m[0][0] = c * scale, m[0][1] = 0.0f, m[0][2] = s * scale, m[0][3] = position.x;
    m[1][0] = 0.0f, m[1][1] = scale, m[1][2] = 0.0f, m[1][3] = 0.0f;
    m[2][0] = -s * scale, m[2][1] = 0.0f, m[2][2] = c * scale, m[2][3] = -position.y;
}

void enterSceneModel(Q3DModel& model) {
    // The matrices have to be calculated before the model is entered, and the caller must have
    // hooked the clip by then.
    model.calc();
    model.entry();
    model.viewCalc();
}

// ---- animations ----

void SceneAnimation::load(QKRArchive* archive, const char* name, Q3DModelData* data, bool loops) {
    entry.load(archive, name);
    entry.loops = loops;
    // The cast gives null both for a missing clip and for one that isn't a joint transform, so
    // either one panics before a calculator is built from it.
    auto* anm = transform();
    if (!anm) QUTException::panicMissingFile(kQilZ2TitleUnitSource, __LINE__, name, "Z2Assert");
    calc = Q3DMtxCalcAnimationCreate(jointConvention(data), anm);
    frame = entry.start;
}

Q3DAnmTransform* SceneAnimation::transform() const { return dynamic_cast<Q3DAnmTransform*>(entry.animation); }

void SceneAnimation::advance(float rate) {
    frame += rate * rateFrames();
    if (entry.loops) {
        const float span = entry.end - entry.start;
        // Wraps while keeping the overshoot: with a range of 0 to 100, frame 100.5 becomes 0.5. An
        // empty range returns to the start, as fmod by zero would give NaN.
        if (frame > entry.end) frame = span > 0.0f ? entry.start + std::fmod(frame - entry.start, span) : entry.start;
    } else if (frame > entry.end) {
        // A clip that doesn't loop holds its end frame from here on.
        frame = entry.end;
    }
    if (entry.animation) entry.animation->setFrame(frame);
}

// ---- the ground ----

TMapBase::~TMapBase() { delete blend; }

void TMapBase::load(QKRArchive* season) {
    data = loadSceneModel(season, "opening.bmd", kQilZ2TitleUnitSource);
    wait.load(season, "opening_wait.bck", data, true);
    wind.load(season, "opening_kaze.bck", data, true);
    // Built from both clips, so it must follow their loading. The destructor deletes it.
    blend = Q3DMtxCalcBlendAnmCreate(jointConvention(data), wait.transform(), wind.transform(), nullptr, nullptr, 0);
    model = makeSceneModel(data);
    pc_mtx_identity(model->baseMatrix);
}

// Calling this while the wind still blows restarts it from weight zero.
void TMapBase::startWind(float seconds) { windCount = windTotal = Screen::framesOf(seconds); }

// Turns the remaining count into a weight from 0 to 1. With a total of 100, a count of 90 gives p
// = 0.1 and weight 0.5, 50 gives 1, and 10 gives 0.5 again. The zero check also prevents a
// division by zero.
float TMapBase::windWeight() const {
    if (windTotal == 0 || windCount == 0) return 0.0f;
    const float p = 1.0f - float(windCount) / float(windTotal);
    if (p < kWindFade) return p / kWindFade;
    if (p < 1.0f - kWindFade) return 1.0f;
    return (1.0f - p) / kWindFade;
}

void TMapBase::update() {
    // Counts down only on game ticks, because the total is in game frames, while the clips advance
    // by a rate-scaled step on every call.
    if (windCount > 0 && isGameTick()) --windCount;
    wait.advance(kBackgroundRate);
    wind.advance(kBackgroundRate);
}

void TMapBase::entry() {
    if (!model) return;
    const float w = windWeight();
    if (blend) {
        // The two weights add up to 1, so the wind motion replaces the waiting motion gradually
        // instead of adding to it.
        blend->setWeight(0, 1.0f - w);
        blend->setWeight(1, w);
    }
    driveRoot(data, blend);
    enterSceneModel(*model);
}

// ---- the background creature ----

TBGEnemyBase::~TBGEnemyBase() = default;

void TBGEnemyBase::load(QKRArchive* season) {
    data = loadSceneModel(season, "enemy.bmd", kQilZ2TitleUnitSource);
    motion.load(season, "enemy.bck", data, false);
    model = makeSceneModel(data);
    pc_mtx_identity(model->baseMatrix);
}

void TBGEnemyBase::update() { motion.advance(kBackgroundRate); }

void TBGEnemyBase::entry() {
    if (!model) return;
    // Set again so the pose matches this motion's own frame even if the animation was moved since
    // update().
    if (motion.entry.animation) motion.entry.animation->setFrame(motion.frame);
    driveRoot(data, motion.calc);
    enterSceneModel(*model);
}

// ---- the camera rig ----

TBlackPlane::~TBlackPlane() = default;

void TBlackPlane::load(QKRArchive* season) {
    data = loadSceneModel(season, "cam.bmd", kQilZ2TitleUnitSource);
    path.load(season, "cam.bck", data, false);
    const int joint = QUTNameTab(data->jointTree.jointNames).getIndex("black_plane");
    // Checked once here so that cameraJoint() can use the index without testing it.
    if (joint < 0 || joint >= data->jointTree.jointCount)
        QUTException::panicMissingFile(kQilZ2TitleUnitSource, __LINE__, "cam.bmd: black_plane", "Z2Assert");
    cameraJointIndex = joint;
    loadColours(season);
    model = makeSceneModel(data);
    pc_mtx_identity(model->baseMatrix);
}

void TBlackPlane::loadColours(QKRArchive* season) {
    void* file = season ? season->getResource("cam.brk") : nullptr;
    if (!file) QUTException::panicMissingFile(kQilZ2TitleUnitSource, __LINE__, "cam.brk", "Z2Assert");
    SysShape::Model::enableMaterialAnim(data, 0);
    colour.connect(file, data, season->getResSize(file));
    if (!colour.animation) QUTException::panicMissingFile(kQilZ2TitleUnitSource, __LINE__, "cam.brk", "Z2Assert");
    colourEnd = float(colour.getFrameMax()) - kLastFramesLeft;
    colourFrame = 0.0f;
}

// The rig's matrices are wanted before the camera moves, so it is
// calculated here and entered later with the frame's other models.
void TBlackPlane::update() {
    path.advance(kBackgroundRate);
    if (colour.animation) {
        // Played once: the frame stops at colourEnd and the colours stay there.
        colourFrame = std::min(colourFrame + kBackgroundRate * rateFrames(), colourEnd);
        // Another model of the same data may have hooked its own colours.
        colour.attach();
        colour.animation->setFrame(colourFrame);
    }
    if (!model) return;
    // The path must be hooked before calc(), which produces the joint matrices that cameraJoint()
    // reads.
    driveRoot(data, path.calc);
    model->calc();
}

void TBlackPlane::entry() {
    if (!model) return;
    // No calc() here, since update() has already done it for this frame; entering without an
    // update would show the previous pose.
    model->entry();
    model->viewCalc();
}

Vector3f TBlackPlane::cameraJoint() const {
    // Gives the origin until the model and its matrices exist. After that, the result is the
    // joint's translation column as of the last update(), so call that first.
    if (!model || !model->mtxBuffer || !model->mtxBuffer->jointMatrices) return Vector3f(0.0f, 0.0f, 0.0f);
    const pc_mtx34& m = model->mtxBuffer->jointMatrices[cameraJointIndex];
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

} // namespace qil::title
