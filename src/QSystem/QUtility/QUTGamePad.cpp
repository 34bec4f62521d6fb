#include "QSystem/QUtility/QUTGamePad.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUT_GAMEPAD_SSE2 1
#endif

#include "QSystem/QUtility/hooks/sysVTU.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"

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
    // The time base the reset hold is measured on.
    // The play clock: the reset hold counts frames in an unpaced run.
    std::uint64_t (*timeBase)() = pc_os_play_time;
};

PadClassState g_pads;
// Constant-initialised, so pads made by static initialisers find it ready.
constinit QSUPtrList g_padList;

void motor(int port, std::uint32_t command) {
    g_pads.motorOn[port] = command == kMotorRumble ? 1 : 0;
    pc_pad_control_motor(port, command);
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

constexpr float stickDivisor(int mode, bool second) {
    if (mode == 1) return second ? 42.0f : 54.0f;
    if (mode == 2) return second ? 29.0f : 38.0f;
    return second ? 57.0f : 69.0f;
}

// Every quotient a read divides out: a raw trigger over 150 and a raw stick
// axis over each mode's divisor. Made by the compiler with the same divisions
// (a float division rounds alike there and at run time), so a look-up gives
// the very value the division would, without its latency and without a guard
// on every stick and trigger of every frame.
struct Quotients {
    float trigger[256];
    float stick[3][2][256]; // stick mode (0, 1, 2), main or second stick, raw byte
};

constexpr Quotients makeQuotients() {
    Quotients q{};
    for (int raw = 0; raw < 256; ++raw) q.trigger[raw] = float(raw) / 150.0f;
    for (int mode = 0; mode < 3; ++mode)
        for (int second = 0; second < 2; ++second)
            for (int raw = 0; raw < 256; ++raw)
                q.stick[mode][second][raw] = float(std::int8_t(raw)) / stickDivisor(mode, second != 0);
    return q;
}

constexpr Quotients kQuotients = makeQuotients();

// The stick modes are 1 and 2; any other reads as 0, as the divisors do.
const float* stickQuotients(int mode, bool second) {
    return kQuotients.stick[mode == 1 || mode == 2 ? mode : 0][second ? 1 : 0];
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

// Hysteresis: inside a quarter the axis reads centred, from a half it reads
// pressed, in between it keeps what it read before. Worked out again from its
// own answer it gives that answer back: a stick held where it was keeps its
// direction bits.
std::uint32_t axisBits(float v, std::uint32_t previous, std::uint32_t negative, std::uint32_t positive) {
    if (std::fabs(v) < 0.25f) return 0;
    if (v <= -0.5f) return negative;
    if (v >= 0.5f) return positive;
    return previous & (negative | positive);
}

// The emulated directions of a stick at x, y (left 1, right 2, down 4, up 8).
inline std::uint32_t directionBits(float x, float y, std::uint32_t previous) {
    return axisBits(x, previous, 0x1, 0x2) | axisBits(y, previous, 0x4, 0x8);
}

// What the settling of one kind of stick (main or second) reads.
struct StickTables {
    const float* quotient;
    const std::int16_t* angles;
};

StickTables stickTables(bool second) {
    return StickTables{stickQuotients(g_pads.stickMode, second), angleTable(second)};
}

// The position, length and angle of new raw values; answers the direction
// bits there. The length is above 0 exactly off the centre (the smallest
// quotient squared is far from underflowing), where the angle table answers.
// (The read itself settles both sticks of a port at once where it can,
// settleSticks below.)
inline std::uint32_t settleStick(QUTGamePad::StickState& s, std::int8_t rx, std::int8_t ry, const StickTables& t,
                                 bool clamp, std::uint32_t previous) {
    float x = t.quotient[std::uint8_t(rx)];
    float y = t.quotient[std::uint8_t(ry)];
    float value = std::sqrt(x * x + y * y);
    if (value > 1.0f) {
        if (clamp) {
            x /= value;
            y /= value;
        }
        value = 1.0f;
    }
    s.x = x;
    s.y = y;
    s.value = value;
    s.rawX = rx;
    s.rawY = ry;
    const unsigned position = unsigned(std::uint8_t(rx)) << 8 | std::uint8_t(ry);
    if (position != 0) s.angle = t.angles[position]; // a centred stick keeps its last angle
    return directionBits(x, y, previous);
}

// What a read of the four ports needs of the class state, fetched once.
struct ReadContext {
    StickTables main;
    StickTables sub;
    bool clamp;
    std::uint32_t frameStep; // 0 or 1
};

ReadContext readContext() {
    return ReadContext{stickTables(false), stickTables(true), g_pads.clampMode == 1, sysGetFrameStep() != 0 ? 1u : 0u};
}

// The buttons `now` (pad bits and stick directions) into held, pressed,
// released and the repeat. A held combination counts its step frames; a new,
// changed or released one starts again from 0 and repeats only its new
// buttons. Each case is a mask rather than a branch: the buttons of a frame
// are not for a branch predictor to guess.
inline void updateButtons(QUTGamePad::ButtonState& b, std::uint32_t now, std::uint32_t frameStep) {
    const std::uint32_t mask = b.repeatMask;
    std::uint32_t rep = 0;
    if (b.repeatDelay && mask) {
        const std::uint32_t combo = now & mask;
        const std::uint32_t last = b.repeatLast;
        const std::uint32_t delay = b.repeatDelay;
        const std::uint32_t rate = b.repeatRate;
        const std::uint32_t counting = std::uint32_t(combo == last) & std::uint32_t(combo != 0);
        const std::uint32_t counter = (b.repeatCounter + frameStep) & (0u - counting);
        const std::uint32_t fires = counting & frameStep; // a step frame of a held combination
        const std::uint32_t atDelay = fires & std::uint32_t(counter == delay);
        // Past the delay (a state that lasts, not one to mispredict) the
        // rate's remainder decides; before it no division is spent.
        std::uint32_t onRate = 0;
        if (counter > delay && rate != 0) onRate = fires & std::uint32_t((counter - delay) % rate == 0);
        // A held combination has no new buttons, so at most one part is set.
        rep = (combo & ~last) | ((0u - atDelay) & combo) | ((0u - onRate) & last);
        b.repeatCounter = counter;
        b.repeatLast = combo;
    }
    const std::uint32_t old = b.held;
    b.released = old & ~now;
    b.pressed = now & ~old;
    b.held = now;
    b.repeat = rep | (b.pressed & ~mask);
}

constexpr std::uint32_t kMainBits = 0x0F000000;
constexpr std::uint32_t kSubBits = 0x000F0000;

#if QUT_GAMEPAD_SSE2
// Lane i of a 4-bit lane mask to bit 2i: the lanes main x, main y, second x,
// second y become the negative (left, down) bits of both sticks' directions.
constexpr std::uint8_t kSpreadLanes[16] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15,
                                           0x40, 0x41, 0x44, 0x45, 0x50, 0x51, 0x54, 0x55};

// Both sticks of a port settled at once, as settleStick does each, in the four
// lanes main x, main y, second x, second y: each lane rounds its product,
// sum, root, division, maximum and minimum as the scalar operation does (x^2
// + y^2 and y^2 + x^2 are the same sum). Answers both sticks' direction bits
// in place in the held word. A stick that did not move comes out as it was,
// its direction bits too (they give themselves back).
inline std::uint32_t settleSticks(QUTGamePad::StickState& mainStick, QUTGamePad::StickState& subStick, std::int8_t mx,
                                  std::int8_t my, std::int8_t sx, std::int8_t sy, const ReadContext& c,
                                  std::uint32_t old) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 q = _mm_setr_ps(c.main.quotient[std::uint8_t(mx)], c.main.quotient[std::uint8_t(my)],
                                 c.sub.quotient[std::uint8_t(sx)], c.sub.quotient[std::uint8_t(sy)]);
    const __m128 squares = _mm_mul_ps(q, q);
    const __m128 lengths = _mm_sqrt_ps(_mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 3, 0, 1))));
    // max: length > 1 ? length : 1; min: 1 < length ? 1 : length.
    const __m128 xy = c.clamp ? _mm_div_ps(q, _mm_max_ps(lengths, one)) : q;
    const __m128 values = _mm_min_ps(one, lengths);
    // x and y side by side, as the stick state keeps them.
    static_assert(offsetof(QUTGamePad::StickState, y) == offsetof(QUTGamePad::StickState, x) + sizeof(float));
    _mm_storel_pi(reinterpret_cast<__m64*>(&mainStick.x), xy);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&subStick.x), xy);
    _mm_store_ss(&mainStick.value, values);
    _mm_store_ss(&subStick.value, _mm_movehl_ps(values, values));
    mainStick.rawX = mx;
    mainStick.rawY = my;
    subStick.rawX = sx;
    subStick.rawY = sy;
    const unsigned mainPosition = unsigned(std::uint8_t(mx)) << 8 | std::uint8_t(my);
    const unsigned subPosition = unsigned(std::uint8_t(sx)) << 8 | std::uint8_t(sy);
    if (mainPosition != 0) mainStick.angle = c.main.angles[mainPosition];
    if (subPosition != 0) subStick.angle = c.sub.angles[subPosition];
    // axisBits on four lanes: from a half pressed to the side of the sign,
    // from a quarter up to a half what it read before (a finite lane; -0 is
    // no nearer a side than 0).
    const __m128 magnitudes = _mm_andnot_ps(_mm_set1_ps(-0.0f), xy);
    const unsigned strong = unsigned(_mm_movemask_ps(_mm_cmpge_ps(magnitudes, _mm_set1_ps(0.5f))));
    const unsigned weak = unsigned(_mm_movemask_ps(_mm_cmpge_ps(magnitudes, _mm_set1_ps(0.25f))));
    const unsigned negative = unsigned(_mm_movemask_ps(xy));
    const unsigned previous = ((old >> 24) & 0x0F) | ((old >> 12) & 0xF0);
    const unsigned bits = kSpreadLanes[strong & negative] | unsigned(kSpreadLanes[strong & ~negative]) << 1 |
                          (unsigned(kSpreadLanes[weak & ~strong]) * 3 & previous);
    return (bits & 0x0F) << 24 | (bits >> 4) << 16;
}
#endif

// Both sticks of one port; answers their direction bits in place in the held
// word. Without a controller (`s` null) the sticks go to the centre. A stick
// held where it was reads as it did: its position, length and angle follow
// from the raw values alone (the divisors and the clamp are fixed), and its
// direction bits, the ones it gave last time, would come out again from
// themselves, so they are taken from the held word as they are.
inline std::uint32_t readSticks(int port, const pc_pad_status* s, const ReadContext& c) {
    QUTGamePad::StickState& mainStick = g_pads.mainSticks[port];
    QUTGamePad::StickState& subStick = g_pads.subSticks[port];
    const std::int8_t mx = s ? s->stick_x : 0, my = s ? s->stick_y : 0;
    const std::int8_t sx = s ? s->substick_x : 0, sy = s ? s->substick_y : 0;
    const std::uint32_t old = g_pads.buttons[port].held;
    std::uint32_t stickBits = old & (kMainBits | kSubBits);
#if QUT_GAMEPAD_SSE2
    if (mx != mainStick.rawX || my != mainStick.rawY || sx != subStick.rawX || sy != subStick.rawY)
        stickBits = settleSticks(mainStick, subStick, mx, my, sx, sy, c, old);
#else
    if (mx != mainStick.rawX || my != mainStick.rawY)
        stickBits = (stickBits & ~kMainBits) | settleStick(mainStick, mx, my, c.main, c.clamp, old >> 24) << 24;
    if (sx != subStick.rawX || sy != subStick.rawY)
        stickBits = (stickBits & ~kSubBits) | settleStick(subStick, sx, sy, c.sub, c.clamp, old >> 16) << 16;
#endif
    return stickBits;
}

// The analogue buttons and triggers of a status; all 0 without a controller.
inline void takeAnalogue(QUTGamePad::ButtonState& b, const pc_pad_status* s) {
    if (!s) {
        b.analogA = b.analogB = b.triggerLeft = b.triggerRight = 0;
        b.triggerLeftValue = b.triggerRightValue = 0.0f;
        return;
    }
    b.analogA = s->analog_a;
    b.analogB = s->analog_b;
    b.triggerLeft = s->trigger_left;
    b.triggerRight = s->trigger_right;
    b.triggerLeftValue = kQuotients.trigger[s->trigger_left];
    b.triggerRightValue = kQuotients.trigger[s->trigger_right];
}

// The buttons of one port with its sticks' directions; without a controller
// only the directions are held and the analogue values are 0.
inline void readButtons(int port, const pc_pad_status* s, std::uint32_t stickBits, const ReadContext& c) {
    QUTGamePad::ButtonState& b = g_pads.buttons[port];
    updateButtons(b, (s ? s->buttons : 0u) | stickBits, c.frameStep);
    takeAnalogue(b, s);
}

// Every port's sticks, then every port's buttons: the ports share nothing, so
// the order of the steps changes no value, and the square roots and divisions
// of the moving sticks of all ports are under way together rather than each
// holding up its own port's buttons.
void updatePorts(std::uint32_t* toReset) {
    const ReadContext c = readContext();
    std::uint32_t stickBits[PC_PAD_CHANNELS] = {};
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
        const pc_pad_status& s = g_pads.status[port];
        if (s.error == PC_PAD_ERR_NONE)
            stickBits[port] = readSticks(port, &s, c);
        else if (s.error == PC_PAD_ERR_NO_CONTROLLER)
            stickBits[port] = readSticks(port, nullptr, c);
    }
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
        const pc_pad_status& s = g_pads.status[port];
        if (s.error == PC_PAD_ERR_NONE) {
            readButtons(port, &s, stickBits[port], c);
        } else if (s.error == PC_PAD_ERR_NO_CONTROLLER) {
            readButtons(port, nullptr, stickBits[port], c);
            if (!(g_pads.suppressedPorts & portBit(port))) *toReset |= portBit(port);
        } else {
            QUTGamePad::ButtonState& b = g_pads.buttons[port];
            b.pressed = b.released = b.repeat = 0;
        }
    }
}

} // namespace

// ------------------------------------------------------------- button state

void QUTGamePad::ButtonState::clear() { *this = ButtonState{}; }

void QUTGamePad::ButtonState::update(const pc_pad_status* status, std::uint32_t stickBits) {
    updateButtons(*this, (status ? status->buttons : 0u) | stickBits, sysGetFrameStep() != 0 ? 1u : 0u);
    takeAnalogue(*this, status);
}

// -------------------------------------------------------------- stick state

void QUTGamePad::StickState::clear() { *this = StickState{}; }

std::uint32_t QUTGamePad::StickState::update(std::int8_t rx, std::int8_t ry, std::uint32_t previousBits, bool second) {
    // A stick held where it was keeps its position, length and angle; its
    // direction bits follow the previous ones.
    if (rx != rawX || ry != rawY) settle(rx, ry, second);
    return directionBits(x, y, previousBits);
}

void QUTGamePad::StickState::settle(std::int8_t rx, std::int8_t ry, bool second) {
    settleStick(*this, rx, ry, stickTables(second), g_pads.clampMode == 1, 0);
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
    const int stickMode = g_pads.stickMode;
    for (auto& s : g_pads.status) {
        if (stickMode == 1) pc_pad_clamp_mode1(&s);
        if (stickMode == 2) pc_pad_clamp_mode2(&s);
    }
    std::uint32_t toReset = 0;
    updatePorts(&toReset);
    for (QSUPtrLink* link = g_padList.getFirstLink(); link; link = link->getNext()) {
        auto* pad = static_cast<QUTGamePad*>(link->getObjectPtr());
        if (pad->mPort < 0) pad->assignPort();
        if (pad->mPort >= 0) pad->refresh(pad->mPort);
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
    if (mPort >= 0) refresh(mPort);
}

// The port's states into the pad, then the reset check and the rumble step,
// which have work only while the reset combination is held, a rumble runs or
// the port has lost its rumble.
inline void QUTGamePad::refresh(int port) {
    mButton = g_pads.buttons[port];
    mMainStick = g_pads.mainSticks[port];
    mSubStick = g_pads.subSticks[port];
    mError = g_pads.status[port].error;
    if (mResetCheckEnabled && (mButton.held & g_pads.resetMask) == g_pads.resetPattern)
        runResetCheck();
    else
        mResetHeld = 0;
    if (mRumble.length != 0 || !(g_pads.rumbleMask & portBit(port))) rumbleStep();
}

void QUTGamePad::runResetCheck() {
    if (!mResetCheckEnabled || (mButton.held & g_pads.resetMask) != g_pads.resetPattern) {
        mResetHeld = 0;
        return;
    }
    if (g_pads.resetOccurred) return;
    const std::uint64_t now = g_pads.timeBase();
    if (!mResetHeld) {
        mResetHeld = 1;
        mResetHeldSince = now;
    }
    if (now - mResetHeldSince >= g_pads.resetHoldTicks) raiseReset(mPort);
}

void QUTGamePad::setTimeBase(std::uint64_t (*timeBase)()) { g_pads.timeBase = timeBase ? timeBase : pc_os_play_time; }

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

#undef QUT_GAMEPAD_SSE2
