/*
 * Films one specimen from an eye that orbits a fixed anchor while the look point trails the
 * specimen's motion. A target is set first and the entry's parameters second; after that doUpdate
 * gathers input and step does the rest in a fixed order. Following comes first, then steering, the
 * look point, and the wobble and shake springs, whose results feed mPosition and mTarget.
 * Unsteadiness is the shared thread: wobble, fast zoom or pan, and vibration raise it, and
 * getBlurRatio reports it.
 */
#include <cmath>

#include "Controller.h"
#include "Game/Creature.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Game/Map/MapMgr.h"
#include "Screen/Game2DMgr.h"
#include "Sys/Sphere.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::IllustratedBook {

namespace {

// The hand-held feel: how often and how far the look point wanders, and how
// the shakes spring back. Chosen once; nothing changes them.
constexpr float kWobbleChance = 0.5f;
constexpr float kWobbleAmplitude = 0.5f;
constexpr float kUnsteadinessGain = 0.05f;
constexpr float kBigWobbleChance = 0.008f;
constexpr float kBigWobbleExtra = 7.0f;
constexpr float kWobbleSpring = 0.12f;
constexpr float kWobbleDamping = 0.95f;
constexpr float kTurnSpeed = 0.1f;
constexpr float kClimbSpeed = 15.0f;
constexpr float kEyeFollow = 0.3f;
constexpr float kZoomSpeed = 0.8f;
constexpr float kFovFollow = 0.35f;
constexpr float kPanFollowAtMax = 0.15f;
constexpr float kPanFollowAtMin = 0.15f;
constexpr float kShakeDamping = 0.63f;
constexpr float kShakeSpring[3] = {0.5f, 0.77f, 0.5f};
constexpr float kEyeRadius = 10.0f;
constexpr float kBlurLimit = 0.9f;
constexpr float kNominalFrame = 1.0f / 60.0f;

float pcRandom() { return pc_rand_fraction(); }

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Angle 0 lies on the +z side of the anchor and a quarter turn on the +x side. The result keeps
// the anchor's height, so callers set y themselves.
Vector3f orbitPoint(const Vector3f& anchor, float angle, float radius) {
    return anchor + Vector3f(tableSin(angle) * radius, 0.0f, tableCos(angle) * radius);
}

} // namespace

// Wobble, vibration and the carrot drop all draw through this pointer, so swapping in a fixed
// sequence makes them repeatable. It must never be null.
RandomSource randomSource = pcRandom;

float random() { return randomSource(); }

Camera::Camera(Controller* controller_) : controller(controller_) {
    name = "図鑑カメラ";
    for (Vector3f& h : history) h = Vector3f(0.0f, 0.0f, 0.0f);
    eye = orbitPoint(anchor, angle, radius);
    if (mapMgr) eye.y = mapMgr->getMinY(eye) + height;
    mPosition = eye;
}

Camera::~Camera() = default;

void Camera::placeEyeOnOrbit() {
    eye = orbitPoint(anchor, angle, radius);
    eye.y = mapMgr ? mapMgr->getMinY(eye) + height : anchor.y;
    shake = Vector3f(0.0f, 0.0f, 0.0f);
    shakeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    mPosition = eye;
}

// The whole history is filled with the new position, so the average equals it at once and the view
// doesn't sweep over from the previous specimen.
void Camera::setTargetCreature(Creature* creature) {
    if (!creature) {
        targetCreature = nullptr;
        anchor = smoothedTarget = look = mTarget = Vector3f(0.0f, 0.0f, 0.0f);
        resetToTarget();
        return;
    }
    const Vector3f p = creature->getPosition();
    targetCreature = creature;
    historyIndex = 0;
    for (Vector3f& h : history) h = p;
    smoothedTarget = anchor = look = mTarget = p;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    panX = panTargetX = panY = panTargetY = 0.0f;
    placeEyeOnOrbit();
}

void Camera::setTargetPoint(const Vector3f& point) {
    targetCreature = nullptr;
    smoothedTarget = anchor = look = mTarget = point;
    resetToTarget();
}

// Reads mTarget, so callers assign it before calling.
void Camera::resetToTarget() {
    for (Vector3f& h : history) h = mTarget;
    historyIndex = 0;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    panX = panTargetX = panY = panTargetY = 0.0f;
    placeEyeOnOrbit();
}

// The eye isn't moved here; steer glides it to the new orbit over the following steps. The field
// of view and its target are set together, so the zoom doesn't glide.
void Camera::applyParms(const CameraSetting& setting) {
    radius = setting.radius;
    height = setting.height;
    heightMin = setting.heightMin;
    heightMax = setting.heightMax;
    offset = setting.offset;
    mFieldOfView = fovTarget = setting.fov;
    fovMin = setting.fovMin;
    fovMax = setting.fovMax;
    angle = setting.angle * kPi / 180.0f;
}

CameraInput Camera::readInput() const {
    CameraInput in;
    if (controller) {
        in.mainX = controller->getMainStick().x;
        in.mainY = controller->getMainStick().y;
        in.subX = controller->getSubStick().x;
        in.subY = controller->getSubStick().y;
        in.held = controller->getButton();
    }
    if (Screen::game2DMgr) {
        in.quitWindowOpen = Screen::game2DMgr->isZukanSubActive();
        in.panning = Screen::game2DMgr->isZukanPanning();
    }
    return in;
}

void Camera::doUpdate() { step(readInput(), systemFrameTime() / kNominalFrame); }

// A creature below the ground counts as standing on it, which keeps the look point from sinking
// under the map.
Vector3f Camera::specimenPoint() const {
    if (!targetCreature) return anchor;
    Vector3f p = targetCreature->getPosition();
    if (mapMgr) p.y = std::fmax(p.y, mapMgr->getMinY(p));
    return p;
}

void Camera::step(const CameraInput& input, float timeScale) {
    const Vector3f p = specimenPoint();
    smoothedTarget += targetVelocity;
    history[historyIndex] = p;
    // The index runs 0 to 9 and wraps; the 0.1 below is one over those ten samples, so the two
    // must change together.
    historyIndex = historyIndex >= 9 ? 0 : historyIndex + 1;
    Vector3f average(0.0f, 0.0f, 0.0f);
    for (const Vector3f& h : history) average += h;
    average = average * 0.1f;
    // Damping is per nominal frame: a step twice as long gives 0.6 squared, 0.36.
    const float k = timeScale == 1.0f ? 0.6f : std::pow(0.6f, timeScale);
    targetVelocity = ((average - smoothedTarget) * 0.1f + targetVelocity) * k;
    // With the quit window open, zoom, orbit and pan hold still, but following, wobble and shake
    // carry on.
    if (!input.quitWindowOpen) steer(input);
    updateLook();
    updateWobble();
    updateUnsteadiness(timeScale);
    updateShake();
    mPosition = eye + shake;
    // The look point moves ten times as far as the eye, so a shake tilts the view more than it
    // shifts it.
    mTarget = look + shake * 10.0f;
}

// Zoom, climb, turn, pan and the eye's glide to its orbit, kept out of walls.
void Camera::steer(const CameraInput& input) {
    const float down = (input.held & kDpadDown) ? 1.0f : 0.0f;
    const float up = (input.held & kDpadUp) ? 1.0f : 0.0f;
    fovTarget = clampf(fovTarget + (down - up) * kZoomSpeed, fovMin, fovMax);
    mFieldOfView += (fovTarget - mFieldOfView) * kFovFollow;
    height = clampf(height + kClimbSpeed * input.subY, heightMin, heightMax);
    angle += kTurnSpeed * input.subX;
    // One correction is enough for an angle already in range, since a full stick turns only 0.1
    // radian a step.
    if (angle > kTwoPi) {
        angle -= kTwoPi;
    } else if (angle < 0.0f) {
        angle += kTwoPi;
    }
    // Letting go of panning sets the target to zero, so the view drifts back to the specimen.
    panTargetX = input.panning ? input.mainX * 100.0f : 0.0f;
    panTargetY = input.panning ? input.mainY * 100.0f : 0.0f;
    // Equal limits give a zero span, which is tested before dividing.
    const float span = fovMax - fovMin;
    const float k =
        kPanFollowAtMin + (kPanFollowAtMax - kPanFollowAtMin) * (span != 0.0f ? (fovTarget - fovMin) / span : 0.0f);
    panX += (panTargetX - panX) * k;
    panY += (panTargetY - panY) * k;
    Vector3f wanted = orbitPoint(anchor, angle, radius);
    wanted.y = (mapMgr ? mapMgr->getMinY(wanted) : anchor.y) + height;
    eye += (wanted - eye) * kEyeFollow;
    if (!mapMgr) return;
    // The sphere has no velocity of its own; the trace is run for the centre it leaves, which
    // becomes the eye. The ground is then looked up again, because x and z may have changed.
    Sys::Sphere sphere(eye, kEyeRadius);
    Vector3f still(0.0f, 0.0f, 0.0f);
    MoveInfo move;
    move.sphere = &sphere;
    move.velocity = &still;
    move.floorLimit = 0.6f;
    move.wallLimit = 0.70710677f;
    mapMgr->traceMove(move, systemFrameTime());
    eye = sphere.center;
    eye.y = std::fmax(eye.y, mapMgr->getMinY(eye) + kEyeRadius);
}

void Camera::updateLook() {
    const Vector3f d = smoothedTarget - mPosition;
    const float length = d.length();
    // These axes stand in when eye and target coincide and no direction exists. Otherwise both are
    // horizontal and shorten as the view steepens, so sideways wobble and pan fade when looking
    // straight down.
    Vector3f side(1.0f, 0.0f, 0.0f);
    Vector3f back(0.0f, 0.0f, 1.0f);
    if (length > 0.0001f) {
        const Vector3f n = d * (1.0f / length);
        side = Vector3f(-n.z, 0.0f, n.x);
        back = Vector3f(-n.x, 0.0f, -n.z);
    }
    look = smoothedTarget + offset + side * (wobble.x + panX) + Vector3f(0.0f, wobble.y + panY, 0.0f) + back * wobble.z;
}

void Camera::updateWobble() {
    if (random() < kWobbleChance) {
        unsteadiness += random() * kUnsteadinessGain;
        float span = kWobbleAmplitude;
        // A big wobble widens the reach from 0.25 to 3.75 either way. At 0.5 times 0.008 it comes
        // about once in 250 steps.
        if (random() < kBigWobbleChance) span += kBigWobbleExtra;
        wobbleTarget.x = (random() - 0.5f) * span;
        wobbleTarget.y = (random() - 0.5f) * span;
    }
    // From rest with a target of 0.25, the first step moves 0.25 * 0.12 * 0.95 = 0.0285.
    wobbleVelocity = ((wobbleTarget - wobble) * kWobbleSpring + wobbleVelocity) * kWobbleDamping;
    wobble += wobbleVelocity;
}

// A fast zoom or pan shakes the hand; at rest it settles near 0.2.
void Camera::updateUnsteadiness(float timeScale) {
    float u = unsteadiness;
    if (std::fabs(fovTarget - mFieldOfView) > 1.0f || std::fabs(panTargetY - panY) > 30.0f ||
        std::fabs(panTargetX - panX) > 30.0f)
        u += timeScale * 0.05f;
    const float v = clampf((0.2f - u) * 0.02f + unsteadinessSpeed, -0.5f, 0.5f) * unsteadinessDamping;
    unsteadiness = std::fmin(u + v, 1.0f);
    unsteadinessSpeed = v;
}

void Camera::updateShake() {
    float* s[3] = {&shake.x, &shake.y, &shake.z};
    float* v[3] = {&shakeVelocity.x, &shakeVelocity.y, &shakeVelocity.z};
    // Position moves first and the spring then pulls on the new position. A vertical speed of 10
    // gives a shake of 6.3 and leaves a speed of 6.3 - 0.77 * 6.3, about 1.45.
    for (int a = 0; a < 3; a++) {
        const float c = a == 1 ? kShakeDamping : kShakeDamping * 0.75f;
        *s[a] += c * *v[a];
        *v[a] = c * *v[a] - kShakeSpring[a] * *s[a];
    }
    // The blur reads it as at most 1 whatever shook the camera.
    unsteadiness = std::fmin(unsteadiness + shakeVelocity.length() * 0.05f, 1.0f);
}

void Camera::startVibration(int type) {
    // Drawn into locals because C++ leaves the evaluation order of arguments open, which would let
    // the sequence differ between builds.
    const float r1 = random();
    const float r2 = random();
    const float r3 = random();
    const float r4 = random();
    // The vertical part is 1 to 2 in size against at most 0.5 sideways, so the kick is mainly up
    // or down.
    Vector3f dir(r4 - 0.5f, r3 < 0.5f ? -(r2 + 1.0f) : r2 + 1.0f, r1 - 0.5f);
    const float length = dir.length();
    if (length > 0.0f) dir = dir * (1.0f / length);
    // Type 29 adds a speed of 10. Kicks add up, so overlapping vibrations combine.
    shakeVelocity += dir * (float(type) / 29.0f * 10.0f);
}

float Camera::getBlurRatio() const { return std::fmin(std::fabs(unsteadiness), kBlurLimit); }

} // namespace Game::IllustratedBook
