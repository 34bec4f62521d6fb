#include "QSystem/QUtility/QUTGamePad.h"

#include <cmath>

#include "QSystem/QUtility/hooks/sysVTU.h"
#include "pc_port/bramlow_stubs/os_stubs.h"
#include "pc_port/bramlow_stubs/os_time.h"

// No recorder or player of pad input exists in this program, so a pad reads
// only its port.

namespace {

constexpr std::uint32_t kMotorStop = 0;
constexpr std::uint32_t kMotorRumble = 1;
constexpr std::uint32_t kMotorStopHard = 2;
constexpr std::uint32_t kAllPortsMask = 0xF0000000;

std::uint32_t portBit(int port) { return 0x80000000u >> port; }

struct PadClassState {
    pc_pad_status status[PC_PAD_CHANNELS]{};
    QUTGamePad::ButtonState buttons[PC_PAD_CHANNELS]{};
    QUTGamePad::StickState mainSticks[PC_PAD_CHANNELS]{};
    QUTGamePad::StickState subSticks[PC_PAD_CHANNELS]{};
    int padsOnPort[PC_PAD_CHANNELS]{};
    std::uint8_t motorOn[PC_PAD_CHANNELS]{};
    std::uint32_t lastRead = 0;
    std::uint32_t analogMode = 3;
    std::uint32_t rumbleMask = 0;
    std::uint32_t suppressedPorts = 0;
    int stickMode = 1;
    int clampMode = 1;
    std::uint32_t resetPattern = QUTGamePad::kResetPattern;
    std::uint32_t resetMask = 0xFFFF;
    std::uint64_t resetHoldTicks = QUTGamePad::kDefaultResetHoldTicks;
    QUTGamePad::ResetCallback resetCallback = nullptr;
    void* resetArgument = nullptr;
    bool resetOccurred = false;
    int resetPort = -1;
    bool resetButtonPushing = false;
};

PadClassState g_pads;
// Constant-initialised, so pads made by static initialisers find it ready.
constinit QSUPtrList g_padList;

void motor(int port, std::uint32_t command) {
    g_pads.motorOn[port] = command == kMotorRumble ? 1 : 0;
    pc_pad_control_motor(port, command);
}

// Sticks, then buttons with the emulated directions of both sticks.
void updatePortFromStatus(int port) {
    const pc_pad_status& s = g_pads.status[port];
    QUTGamePad::ButtonState& b = g_pads.buttons[port];
    const std::uint32_t mainBits = g_pads.mainSticks[port].update(s.stick_x, s.stick_y, b.held >> 24, false);
    const std::uint32_t subBits = g_pads.subSticks[port].update(s.substick_x, s.substick_y, b.held >> 16, true);
    b.update(&s, (mainBits << 24) | (subBits << 16));
}

void updatePortWithoutController(int port) {
    QUTGamePad::ButtonState& b = g_pads.buttons[port];
    const std::uint32_t mainBits = g_pads.mainSticks[port].update(0, 0, b.held >> 24, false);
    const std::uint32_t subBits = g_pads.subSticks[port].update(0, 0, b.held >> 16, true);
    b.update(nullptr, (mainBits << 24) | (subBits << 16));
}

void updatePorts(std::uint32_t* toReset) {
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
        const int error = g_pads.status[port].error;
        if (error == PC_PAD_ERR_NONE) {
            updatePortFromStatus(port);
        } else if (error == PC_PAD_ERR_NO_CONTROLLER) {
            updatePortWithoutController(port);
            if (!(g_pads.suppressedPorts & portBit(port))) *toReset |= portBit(port);
        } else {
            QUTGamePad::ButtonState& b = g_pads.buttons[port];
            b.pressed = b.released = b.repeat = 0;
        }
    }
}

void checkResetButton() {
    if (g_pads.resetOccurred) return;
    if (pc_os_get_reset_button()) {
        g_pads.resetButtonPushing = true;
    } else if (g_pads.resetButtonPushing) {
        g_pads.resetOccurred = true;
        g_pads.resetPort = -1;
        if (g_pads.resetCallback) g_pads.resetCallback(-1, g_pads.resetArgument);
    }
}

void raiseReset(int port) {
    g_pads.resetOccurred = true;
    g_pads.resetPort = port;
    if (g_pads.resetCallback) g_pads.resetCallback(port, g_pads.resetArgument);
}

float stickDivisor(int mode, bool second) {
    if (mode == 1) return second ? 42.0f : 54.0f;
    if (mode == 2) return second ? 29.0f : 38.0f;
    return second ? 57.0f : 69.0f;
}

// Every quotient a read divides out, worked out once with the same division:
// a raw trigger over 150 and a raw stick axis over each mode's divisor. A
// look-up gives the very value the division would, without its latency on
// every stick and trigger of every frame.
struct Quotients {
    float trigger[256];
    float stick[3][2][256]; // stick mode (0, 1, 2), main or second stick, raw byte
};

const Quotients& quotients() {
    static const Quotients table = [] {
        Quotients q{};
        for (int raw = 0; raw < 256; ++raw) q.trigger[raw] = float(raw) / 150.0f;
        for (int mode = 0; mode < 3; ++mode)
            for (int second = 0; second < 2; ++second)
                for (int raw = 0; raw < 256; ++raw)
                    q.stick[mode][second][raw] = float(std::int8_t(raw)) / stickDivisor(mode, second != 0);
        return q;
    }();
    return table;
}

float triggerValue(std::uint8_t raw) { return quotients().trigger[raw]; }

// The stick modes are 1 and 2; any other reads as 0, as the divisors do.
const float* stickQuotients(int mode, bool second) {
    return quotients().stick[mode == 1 || mode == 2 ? mode : 0][second ? 1 : 0];
}

} // namespace

// ------------------------------------------------------------- button state

void QUTGamePad::ButtonState::clear() { *this = ButtonState{}; }

void QUTGamePad::ButtonState::update(const pc_pad_status* status, std::uint32_t stickBits) {
    const std::uint32_t now = (status ? status->buttons : 0u) | stickBits;
    std::uint32_t rep = 0;
    if (repeatDelay && repeatMask) {
        const std::uint32_t combo = now & repeatMask;
        if (combo == 0) {
            repeatCounter = 0;
            repeatLast = 0;
        } else if (combo != repeatLast) {
            rep = combo & ~repeatLast;
            repeatLast = combo;
            repeatCounter = 0;
        } else if (sysGetFrameStep()) {
            ++repeatCounter;
            if (repeatCounter == repeatDelay)
                rep = combo;
            else if (repeatCounter > repeatDelay && repeatRate && (repeatCounter - repeatDelay) % repeatRate == 0)
                rep = repeatLast;
        }
    }
    released = held & ~now;
    pressed = now & ~held;
    held = now;
    repeat = rep | (pressed & ~repeatMask);
    if (!status) {
        analogA = analogB = triggerLeft = triggerRight = 0;
        triggerLeftValue = triggerRightValue = 0.0f;
        return;
    }
    analogA = status->analog_a;
    analogB = status->analog_b;
    triggerLeft = status->trigger_left;
    triggerRight = status->trigger_right;
    triggerLeftValue = triggerValue(triggerLeft);
    triggerRightValue = triggerValue(triggerRight);
}

// -------------------------------------------------------------- stick state

void QUTGamePad::StickState::clear() { *this = StickState{}; }

namespace {

// Hysteresis: inside a quarter the axis reads centred, from a half it reads
// pressed, in between it keeps what it read before.
std::uint32_t axisBits(float v, std::uint32_t previous, std::uint32_t negative, std::uint32_t positive) {
    if (std::fabs(v) < 0.25f) return 0;
    if (v <= -0.5f) return negative;
    if (v >= 0.5f) return positive;
    return previous & (negative | positive);
}

// atan2 scaled to a 16-bit turn. Straight up is 32768.0, one past the signed
// range, so the value passes through a 32-bit integer and wraps to 0x8000.
std::int16_t stickAngle(float x, float y) {
    const float turn = std::atan2(x, -y) * 10430.379f;
    return std::int16_t(std::uint16_t(std::uint32_t(std::int32_t(turn))));
}

// The angle of every raw position of one kind of stick, worked out once
// exactly as a read would (the arc tangent is the dearest step of a read,
// and a stick takes only 65536 positions).
struct AngleTables {
    std::int16_t angles[2][65536];
    bool built[2] = {false, false};
};
AngleTables g_angles;

std::int16_t positionAngle(int rawX, int rawY, bool second) {
    const float* quotient = stickQuotients(g_pads.stickMode, second);
    float x = quotient[std::uint8_t(rawX)];
    float y = quotient[std::uint8_t(rawY)];
    const float value = std::sqrt(x * x + y * y);
    if (value > 1.0f && g_pads.clampMode == 1) {
        x /= value;
        y /= value;
    }
    if (y != 0.0f) return stickAngle(x, y);
    return std::int16_t(x > 0.0f ? 0x4000 : 0xC000);
}

const std::int16_t* angleTable(bool second) {
    const int kind = second ? 1 : 0;
    if (!g_angles.built[kind]) {
        for (int i = 0; i < 65536; ++i)
            g_angles.angles[kind][i] = positionAngle(std::int8_t(i >> 8), std::int8_t(i & 0xFF), second);
        g_angles.built[kind] = true;
    }
    return g_angles.angles[kind];
}

} // namespace

std::uint32_t QUTGamePad::StickState::update(std::int8_t rx, std::int8_t ry, std::uint32_t previousBits, bool second) {
    // A stick held where it was reads as it did: the position, its length and
    // angle come from the raw values alone (the divisors and the clamp are
    // fixed), so only the direction bits, which follow the previous ones, are
    // worked out again. A cleared stick is the one at rest.
    if (rx != rawX || ry != rawY) settle(rx, ry, second);
    return axisBits(x, previousBits, 0x1, 0x2) | axisBits(y, previousBits, 0x4, 0x8);
}

void QUTGamePad::StickState::settle(std::int8_t rx, std::int8_t ry, bool second) {
    rawX = rx;
    rawY = ry;
    const float* quotient = stickQuotients(g_pads.stickMode, second);
    x = quotient[std::uint8_t(rx)];
    y = quotient[std::uint8_t(ry)];
    value = std::sqrt(x * x + y * y);
    if (value > 1.0f) {
        if (g_pads.clampMode == 1) {
            x /= value;
            y /= value;
        }
        value = 1.0f;
    }
    if (value > 0.0f) angle = angleTable(second)[std::uint8_t(rx) << 8 | std::uint8_t(ry)];
}

// ---------------------------------------------------------------- class-wide

void QUTGamePad::init() {
    angleTable(false); // at boot rather than on the first frame
    angleTable(true);
    pc_pad_select_spec(5);
    g_pads.analogMode = 3;
    PADInit();
}

std::uint32_t QUTGamePad::read() {
    g_pads.lastRead = pc_pad_read(g_pads.status);
    for (auto& s : g_pads.status) {
        if (g_pads.stickMode == 1) pc_pad_clamp_mode1(&s);
        if (g_pads.stickMode == 2) pc_pad_clamp_mode2(&s);
    }
    std::uint32_t toReset = 0;
    updatePorts(&toReset);
    for (QSUPtrLink* link = g_padList.getFirstLink(); link; link = link->getNext()) {
        auto* pad = static_cast<QUTGamePad*>(link->getObjectPtr());
        if (pad->mPort < 0) pad->assignPort();
        pad->update();
    }
    if (toReset) pc_pad_reset(toReset);
    checkResetButton();
    return g_pads.lastRead;
}

QUTGamePad* QUTGamePad::getGamePad(int port) {
    for (QSUPtrLink* link = g_padList.getFirstLink(); link; link = link->getNext()) {
        auto* pad = static_cast<QUTGamePad*>(link->getObjectPtr());
        if (pad->mPort == port) return pad;
    }
    return nullptr;
}

void QUTGamePad::setRumbleMask(std::uint32_t mask) {
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
        if (mask & portBit(port)) continue;
        motor(port, kMotorStopHard);
        if (QUTGamePad* pad = getGamePad(port)) pad->mRumble.clear();
    }
    g_pads.rumbleMask = mask & kAllPortsMask;
}

void QUTGamePad::recalibrateAll() {
    setRumbleMask(0);
    pc_pad_recalibrate(kAllPortsMask & ~g_pads.suppressedPorts);
}

bool QUTGamePad::recalibrate(std::uint32_t mask) {
    setRumbleMask(0);
    pc_pad_recalibrate(mask & ~g_pads.suppressedPorts);
    return true;
}

void QUTGamePad::setResetHoldTime(std::uint64_t ticks) { g_pads.resetHoldTicks = ticks; }
std::uint64_t QUTGamePad::getResetHoldTime() { return g_pads.resetHoldTicks; }
void QUTGamePad::setResetCallback(ResetCallback fn, void* argument) {
    g_pads.resetCallback = fn;
    g_pads.resetArgument = argument;
}
bool QUTGamePad::hasResetOccurred() { return g_pads.resetOccurred; }
int QUTGamePad::getResetPort() { return g_pads.resetPort; }
void QUTGamePad::clearResetOccurred() {
    g_pads.resetOccurred = false;
    g_pads.resetPort = -1;
    g_pads.resetButtonPushing = false;
}
void QUTGamePad::setSuppressedPorts(std::uint32_t mask) { g_pads.suppressedPorts = mask; }
std::uint32_t QUTGamePad::getRumbleMask() { return g_pads.rumbleMask; }
const pc_pad_status& QUTGamePad::getPortStatus(int port) { return g_pads.status[port & 3]; }

void QUTGamePad::resetClassState() {
    // The pads that still exist stay listed; only the per-port state goes.
    g_pads = PadClassState{};
}

// ---------------------------------------------------------------- one pad

void QUTGamePad::construct() {
    g_pads.rumbleMask = kAllPortsMask;
    g_padList.append(&mLink);
}

QUTGamePad::QUTGamePad() { construct(); }

QUTGamePad::QUTGamePad(int port) {
    construct();
    if (port < 0 || port >= PC_PAD_CHANNELS) return;
    mPort = std::int16_t(port);
    ++g_pads.padsOnPort[port];
    update();
}

QUTGamePad::~QUTGamePad() {
    if (mPort >= 0) {
        --g_pads.padsOnPort[mPort];
        mPort = -1;
    }
    g_padList.remove(&mLink);
}

int QUTGamePad::assignPort() {
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
        if (g_pads.padsOnPort[port] != 0 || g_pads.status[port].error != 0) continue;
        mPort = std::int16_t(port);
        ++g_pads.padsOnPort[port];
        setUpPort(port);
        return port;
    }
    return -1;
}

void QUTGamePad::setUpPort(int port) {
    ButtonState& b = g_pads.buttons[port];
    b.repeatCounter = b.repeatLast = b.repeat = 0;
    b.repeatMask = mRepeatMask;
    b.repeatDelay = mRepeatDelay;
    b.repeatRate = mRepeatRate;
    motor(port, kMotorStop);
    mRumble.clear();
}

void QUTGamePad::setButtonRepeat(std::uint32_t mask, std::uint32_t delay, std::uint32_t rate) {
    mRepeatMask = mask;
    mRepeatDelay = delay;
    mRepeatRate = rate;
    if (mPort < 0) return;
    ButtonState& b = g_pads.buttons[mPort];
    b.repeatCounter = b.repeatLast = b.repeat = 0;
    b.repeatMask = mask;
    b.repeatDelay = delay;
    b.repeatRate = rate;
}

void QUTGamePad::update() {
    if (mPort < 0) return;
    mButton = g_pads.buttons[mPort];
    mMainStick = g_pads.mainSticks[mPort];
    mSubStick = g_pads.subSticks[mPort];
    mError = g_pads.status[mPort].error;
    runResetCheck();
    rumbleStep();
}

void QUTGamePad::runResetCheck() {
    if (!mResetCheckEnabled || (mButton.held & g_pads.resetMask) != g_pads.resetPattern) {
        mResetHeld = 0;
        return;
    }
    if (g_pads.resetOccurred) return;
    const std::uint64_t now = pc_os_get_time();
    if (!mResetHeld) {
        mResetHeld = 1;
        mResetHeldSince = now;
    }
    if (now - mResetHeldSince >= g_pads.resetHoldTicks) raiseReset(mPort);
}

// Once a reset has occurred, a combination still held raises no further one
// until the game's reset handling clears it.
void QUTGamePad::checkReset(std::uint64_t heldTicks) {
    if (!g_pads.resetOccurred && heldTicks >= g_pads.resetHoldTicks) raiseReset(mPort);
}

// ------------------------------------------------------------------ rumble

void QUTGamePad::startRumble(std::uint32_t frames) {
    if (mPort < 0) return;
    mRumble.counter = 0;
    mRumble.length = frames;
    mRumble.pattern = 0;
    mRumble.patternLength = 0;
    if (g_pads.rumbleMask & portBit(mPort)) motor(mPort, kMotorRumble);
}

void QUTGamePad::startPatternRumble(std::uint32_t pattern, std::uint32_t patternLength, std::uint32_t frames) {
    if (mPort < 0) return;
    mRumble.previousPattern = mRumble.pattern;
    mRumble.counter = 0;
    mRumble.length = frames;
    mRumble.pattern = pattern;
    mRumble.patternLength = patternLength > 32 ? 32 : patternLength;
}

void QUTGamePad::stopRumble(bool hard) {
    if (mPort < 0) return;
    motor(mPort, hard ? kMotorStopHard : kMotorStop);
}

void QUTGamePad::stopPatternRumble() {
    mRumble.length = 0;
    if (mPort >= 0) motor(mPort, kMotorStopHard);
}

void QUTGamePad::rumbleStep() {
    const int port = mPort;
    if (!(g_pads.rumbleMask & portBit(port))) {
        mRumble.clear();
        return;
    }
    if (mRumble.length == 0) return;
    if (mRumble.counter >= mRumble.length) {
        motor(port, kMotorStopHard);
        mRumble.length = 0;
        return;
    }
    if (mRumble.pattern == 0 || mRumble.patternLength == 0) {
        if (!g_pads.motorOn[port]) motor(port, kMotorRumble);
    } else {
        const std::uint32_t bit = 0x80000000u >> (mRumble.counter % mRumble.patternLength);
        if (mRumble.pattern & bit) {
            if (!g_pads.motorOn[port]) motor(port, kMotorRumble);
        } else if (mRumble.previousPattern & bit) {
            motor(port, kMotorStopHard);
        } else if (g_pads.motorOn[port]) {
            motor(port, kMotorStop);
        }
    }
    if (sysGetFrameStep()) ++mRumble.counter;
}
