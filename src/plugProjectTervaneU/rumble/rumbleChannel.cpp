/*
 * Plays the rumbles of one channel as nodes that move between a free pool and an active list. A
 * start takes a node from the pool; each update ages the active ones, keeps the strongest value
 * and returns finished nodes to the pool. That value goes to the hands output as it is and to the
 * motor as a pattern of on and off commands. The two outputs are function pointers shared by the
 * channels, and a start is refused until the channel has its curves.
 */
#include <cmath>

#include "FrameTiming.h"
#include "Game/RumbleMgr.h"
#include "Game/hooks/vr_controls.h"
#include "QSystem/QKernel/QKRLog.h"
#include "System.h"
#include "pc_port/host/pc_pad.h"

namespace Game {

namespace {

// Types 8 to 16 without a curve: three strengths by three lengths.
constexpr int kFlatFirstType = 8;
constexpr int kFlatLastType = 16;
constexpr float kFlatStrength[3] = {0.4f, 0.55f, 1.0f};
constexpr float kFlatLength[3] = {0.2f, 0.35f, 0.5f};

constexpr RumbleOutputs kDefaultOutputs{pc_pad_control_motor, bw_play_rumble_both_hands};
RumbleOutputs g_outputs = kDefaultOutputs;

RumbleNode* firstChild(RumbleNode* root) { return static_cast<RumbleNode*>(root->child); }

void rumbleChannelMoveTo(RumbleNode* node, RumbleNode* root) {
    node->removeFromParent();
    node->label = -1;
    root->add(node);
}

// Ends because each move takes a node out of the first list, so the two lists must differ.
void moveAll(RumbleNode* from, RumbleNode* to) {
    while (RumbleNode* node = firstChild(from)) rumbleChannelMoveTo(node, to);
}

} // namespace

RumbleOutputs& rumbleOutputs() { return g_outputs; }
void resetRumbleOutputs() { g_outputs = kDefaultOutputs; }

RumbleNode::RumbleNode() { name = "RumbleNode"; }

// Samples before the clock advances, so a new curve begins at time zero. With times 0 and 0.2 and
// strengths 1 and 0, elapsed 0.05 gives u = 0.25 and 0.75 of the scale.
void RumbleNode::update(float frameTime) {
    if (!curve) {
        current = scale;
    } else {
        current = 0.0f;
        for (int i = 0; i < curve->count - 1; ++i) {
            const float t0 = curve->times[i];
            const float t1 = curve->times[i + 1];
            // Two keys with equal times match no moment, which keeps the division below from being
            // by zero.
            if (t0 <= elapsed && elapsed < t1) {
                const float u = (elapsed - t0) / (t1 - t0);
                current = (curve->strengths[i] * (1.0f - u) + curve->strengths[i + 1] * u) * scale;
                break;
            }
        }
    }
    elapsed += frameTime;
}

bool RumbleNode::isFinished() const {
    if (!curve) return elapsed >= duration;
    // The count is tested first, so an empty curve ends at once without reading an index of -1.
    return curve->count < 1 || elapsed >= curve->times[curve->count - 1];
}

bool RumbleNode::isSameLabel(int) { QKRUnimplemented("bool Game::RumbleNode::isSameLabel(int)"); }

RumbleChannel::RumbleChannel(int channel_, int nodeCount)
    : channel(channel_), active(new RumbleNode), free(new RumbleNode) {
    for (int i = 0; i < nodeCount; ++i) free->add(new RumbleNode);
}

RumbleChannel::~RumbleChannel() {
    moveAll(active, free);
    while (RumbleNode* node = firstChild(free)) {
        node->removeFromParent();
        delete node;
    }
    delete active;
    delete free;
}

void RumbleChannel::motor(uint32_t command) {
    if (g_outputs.motor) g_outputs.motor(channel, command);
}

void RumbleChannel::reset() {
    enabled = 1;
    pulse = onTime = offTime = 0.0f;
    moveAll(active, free);
    motor(kMotorStopHard);
}

void RumbleChannel::start(int type, float strength) {
    RumbleNode* node = firstChild(free);
    // Once onTime reaches its limit, new rumbles are dropped until a reset or a long enough
    // silence clears it.
    if (!node || !curves || onTime >= kMaxOnTime) return;
    const RumbleData* curve = curves->getRumbleData(type);
    // The flat table covers types 8 to 16 only; any other type without a
    // curve has no strength or length and is not started.
    if (!curve && (type < kFlatFirstType || type > kFlatLastType)) return;
    node->label = type;
    node->current = 0.0f;
    node->elapsed = 0.0f;
    node->curve = curve;
    node->scale = strength;
    node->duration = 0.0f;
    if (!curve) {
        // Type 12 is row 4: 4 / 3 picks strength 0.55 and 4 % 3 picks length 0.35.
        const int row = type - kFlatFirstType;
        node->scale = strength * kFlatStrength[row / 3];
        node->duration = kFlatLength[row % 3];
    }
    node->removeFromParent();
    active->add(node);
}

void RumbleChannel::stop(int type) {
    for (RumbleNode* node = firstChild(active); node;) {
        // Read before the move, which relinks the node into the other list.
        RumbleNode* next = static_cast<RumbleNode*>(node->next);
        if (node->label == type) rumbleChannelMoveTo(node, free);
        node = next;
    }
}

void RumbleChannel::stopAll() { moveAll(active, free); }

void RumbleChannel::setEnabled(bool on) {
    // Sent only on the change from on to off; the nodes stay active and keep ageing.
    if (enabled && !on) motor(kMotorStopHard);
    enabled = on ? 1 : 0;
}

int RumbleChannel::activeCount() const { return active->getChildCount(); }

void RumbleChannel::update() { update(sys ? sys->deltaTime : 0.0f, frame_timing::tickDue()); }

void RumbleChannel::update(float frameTime, bool tickDue) {
    float mix = 0.0f;
    for (RumbleNode* node = firstChild(active); node;) {
        RumbleNode* next = static_cast<RumbleNode*>(node->next);
        node->update(frameTime);
        if (node->current > mix) mix = node->current;
        if (node->isFinished()) rumbleChannelMoveTo(node, free);
        node = next;
    }
    if (g_outputs.hands) g_outputs.hands(channel, enabled ? mix : 0.0f);

    if (mix > 0.0f) {
        // At a steady 0.4 the sum goes 0.4, 0.8, 1.2: the motor runs on the third frame and a tick
        // leaves 0.2 to carry over.
        pulse += mix;
        onTime += frameTime;
        offTime = 0.0f;
        if (pulse < 1.0f) {
            if (enabled) motor(kMotorStop);
        } else {
            // The pulse is spent only on frames of the game's fixed tick, so
            // a display faster than the tick keeps the pattern of the tick.
            if (tickDue) pulse -= 1.0f;
            if (enabled) motor(kMotorRumble);
        }
        return;
    }
    pulse = 0.0f;
    offTime += frameTime;
    // A short gap keeps onTime, so brief pauses do not lift the limit that start checks.
    if (offTime > kQuietTime) onTime = 0.0f;
    if (enabled) motor(kMotorStopHard);
}

} // namespace Game
