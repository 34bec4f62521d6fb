// The game pad's read against a plain model of it that divides, takes square
// roots and arc tangents on every frame and branches step by step: every
// value a pad holds (buttons with their repeat, both sticks, triggers, error,
// rumble) must be the model's bit for bit, over every stick position from
// every previous direction state, and over long random runs of buttons,
// sticks, errors, repeat settings and frame-step flags.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTGamePad.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/QUtility/hooks/sysVTU.h"
#include "tests/src/QSystem/QUtility/qut_test.h"

namespace {

using quttest::g_nextPads;

namespace model {

using ButtonState = QUTGamePad::ButtonState;
using StickState = QUTGamePad::StickState;
using RumbleState = QUTGamePad::RumbleState;

// One port as the class-wide read leaves it, and the rumble of its pad.
struct Port {
    ButtonState buttons{};
    StickState main{};
    StickState sub{};
    std::int8_t error = 0;
    RumbleState rumble{};
};

// Kept out of the optimiser's reach: every quotient is a division at run time.
volatile float g_mainDivisor = 54.0f; // stick mode 1
volatile float g_subDivisor = 42.0f;
volatile float g_triggerDivisor = 150.0f;

std::uint32_t axis(float v, std::uint32_t previous, std::uint32_t negative, std::uint32_t positive) {
    if (std::fabs(v) < 0.25f) return 0;
    if (v <= -0.5f) return negative;
    if (v >= 0.5f) return positive;
    return previous & (negative | positive);
}

std::uint32_t stick(StickState& s, std::int8_t rx, std::int8_t ry, std::uint32_t previous, bool second) {
    const float divisor = second ? g_subDivisor : g_mainDivisor;
    float x = float(rx) / divisor;
    float y = float(ry) / divisor;
    float value = std::sqrt(x * x + y * y);
    if (value > 1.0f) { // clamp mode 1
        x /= value;
        y /= value;
        value = 1.0f;
    }
    if (value > 0.0f) {
        if (y != 0.0f) {
            const float turn = std::atan2(x, -y) * 10430.379f;
            s.angle = std::int16_t(std::uint16_t(std::uint32_t(std::int32_t(turn))));
        } else {
            s.angle = std::int16_t(x > 0.0f ? 0x4000 : 0xC000);
        }
    }
    s.x = x;
    s.y = y;
    s.value = value;
    s.rawX = rx;
    s.rawY = ry;
    return axis(x, previous, 1, 2) | axis(y, previous, 4, 8);
}

void buttons(ButtonState& b, const pc_pad_status* status, std::uint32_t stickBits, bool step) {
    const std::uint32_t now = (status ? status->buttons : 0u) | stickBits;
    std::uint32_t rep = 0;
    if (b.repeatDelay && b.repeatMask) {
        const std::uint32_t c = now & b.repeatMask;
        if (c == 0) {
            b.repeatCounter = 0;
            b.repeatLast = 0;
        } else if (c != b.repeatLast) {
            rep = c & ~b.repeatLast;
            b.repeatLast = c;
            b.repeatCounter = 0;
        } else if (step) {
            ++b.repeatCounter;
            if (b.repeatCounter == b.repeatDelay)
                rep = c;
            else if (b.repeatCounter > b.repeatDelay && b.repeatRate &&
                     (b.repeatCounter - b.repeatDelay) % b.repeatRate == 0)
                rep = b.repeatLast;
        }
    }
    b.released = b.held & ~now;
    b.pressed = now & ~b.held;
    b.held = now;
    b.repeat = rep | (b.pressed & ~b.repeatMask);
    if (!status) {
        b.analogA = b.analogB = b.triggerLeft = b.triggerRight = 0;
        b.triggerLeftValue = b.triggerRightValue = 0.0f;
        return;
    }
    b.analogA = status->analog_a;
    b.analogB = status->analog_b;
    b.triggerLeft = status->trigger_left;
    b.triggerRight = status->trigger_right;
    b.triggerLeftValue = float(b.triggerLeft) / g_triggerDivisor;
    b.triggerRightValue = float(b.triggerRight) / g_triggerDivisor;
}

// Every rumble allowed, no reset combination held for the hold time: the
// rumble only counts its frames.
void rumble(RumbleState& r, bool step) {
    if (r.length == 0) return;
    if (r.counter >= r.length) {
        r.length = 0;
        return;
    }
    if (step) ++r.counter;
}

// The class-wide read of the four ports (from the statuses it read) and the
// update of one pad on each.
void read(Port ports[PC_PAD_CHANNELS], bool step) {
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
        Port& p = ports[port];
        const pc_pad_status& s = QUTGamePad::getPortStatus(port);
        p.error = s.error;
        if (s.error == PC_PAD_ERR_NONE) {
            const std::uint32_t mainBits = stick(p.main, s.stick_x, s.stick_y, p.buttons.held >> 24, false);
            const std::uint32_t subBits = stick(p.sub, s.substick_x, s.substick_y, p.buttons.held >> 16, true);
            buttons(p.buttons, &s, mainBits << 24 | subBits << 16, step);
        } else if (s.error == PC_PAD_ERR_NO_CONTROLLER) {
            const std::uint32_t mainBits = stick(p.main, 0, 0, p.buttons.held >> 24, false);
            const std::uint32_t subBits = stick(p.sub, 0, 0, p.buttons.held >> 16, true);
            buttons(p.buttons, nullptr, mainBits << 24 | subBits << 16, step);
        } else {
            p.buttons.pressed = p.buttons.released = p.buttons.repeat = 0;
        }
        rumble(p.rumble, step);
    }
}

} // namespace model

std::string describe(const QUTGamePad::StickState& s) {
    char text[160];
    std::snprintf(text, sizeof text, "x %a y %a value %a angle %d raw %d,%d", double(s.x), double(s.y), double(s.value),
                  s.angle, s.rawX, s.rawY);
    return text;
}

std::string describe(const QUTGamePad::ButtonState& b) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "held %08x pressed %08x released %08x analog %u,%u triggers %u,%u %a,%a repeat %08x counter %u "
                  "last %08x mask %08x delay %u rate %u",
                  b.held, b.pressed, b.released, b.analogA, b.analogB, b.triggerLeft, b.triggerRight,
                  double(b.triggerLeftValue), double(b.triggerRightValue), b.repeat, b.repeatCounter, b.repeatLast,
                  b.repeatMask, b.repeatDelay, b.repeatRate);
    return text;
}

// Bit for bit (neither state has padding bytes).
::testing::AssertionResult sameAsModel(const QUTGamePad& pad, const model::Port& p) {
    static_assert(sizeof(QUTGamePad::ButtonState) == 48 && sizeof(QUTGamePad::StickState) == 16);
    if (std::memcmp(&pad.getButtonState(), &p.buttons, sizeof p.buttons) != 0)
        return ::testing::AssertionFailure()
               << "buttons\n  pad   " << describe(pad.getButtonState()) << "\n  model " << describe(p.buttons);
    if (std::memcmp(&pad.getMainStick(), &p.main, sizeof p.main) != 0)
        return ::testing::AssertionFailure()
               << "main stick\n  pad   " << describe(pad.getMainStick()) << "\n  model " << describe(p.main);
    if (std::memcmp(&pad.getSubStick(), &p.sub, sizeof p.sub) != 0)
        return ::testing::AssertionFailure()
               << "second stick\n  pad   " << describe(pad.getSubStick()) << "\n  model " << describe(p.sub);
    if (pad.getError() != p.error)
        return ::testing::AssertionFailure() << "error " << pad.getError() << " against " << int(p.error);
    const QUTGamePad::RumbleState& r = pad.getRumble();
    if (r.counter != p.rumble.counter || r.length != p.rumble.length)
        return ::testing::AssertionFailure() << "rumble " << r.counter << "/" << r.length << " against "
                                             << p.rumble.counter << "/" << p.rumble.length;
    return ::testing::AssertionSuccess();
}

class GamePadModel : public quttest::InjectedPads {
protected:
    // One read of the pads and of the model; false (with a failure) when a pad
    // differs from its model port.
    bool readBoth(QUTGamePad pads[PC_PAD_CHANNELS], const char* what, long step) {
        QUTGamePad::read();
        model::read(ports, zbtest::fake::QUtility::system().frame_step != 0);
        for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
            const ::testing::AssertionResult same = sameAsModel(pads[port], ports[port]);
            if (!same) {
                ADD_FAILURE() << what << " " << step << ", port " << port << ": " << same.message();
                return false;
            }
        }
        return true;
    }

    model::Port ports[PC_PAD_CHANNELS];
};

// Both sticks of every port over all 65536 raw positions, each reached from
// one of the nine direction states (left, right or neither; down, up or
// neither) and read twice: moved there, then held there.
TEST_F(GamePadModel, EveryStickPositionFromEveryDirectionState) {
    QUTGamePad pads[PC_PAD_CHANNELS] = {QUTGamePad(0), QUTGamePad(1), QUTGamePad(2), QUTGamePad(3)};
    ASSERT_TRUE(readBoth(pads, "start", 0));
    const std::int8_t edge[3] = {0, -127, 127};
    for (int round = 0; round < 3; ++round) {
        for (int position = 0; position < 65536; ++position) {
            // Port p starts from direction state 4 * round + p (of 9; the
            // rest repeat state 0).
            for (int phase = 0; phase < 3; ++phase) {
                for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
                    const int state = (4 * round + port) % 9;
                    pc_pad_status& s = g_nextPads[port];
                    if (phase == 0) {
                        s.stick_x = s.substick_x = edge[state % 3];
                        s.stick_y = s.substick_y = edge[state / 3];
                    } else {
                        s.stick_x = s.substick_y = std::int8_t(position >> 8);
                        s.stick_y = s.substick_x = std::int8_t(position & 0xFF);
                    }
                }
                if (!readBoth(pads, "position", position)) return;
            }
        }
    }
}

// The stick state's own settle and update (the read's path on hosts without
// SSE2) at every raw position of both kinds of stick, from every previous
// direction word.
TEST_F(GamePadModel, StickStateSettlesEveryPositionAsTheModel) {
    for (int second = 0; second < 2; ++second) {
        for (int position = 0; position < 65536; ++position) {
            const std::int8_t rx = std::int8_t(position >> 8), ry = std::int8_t(position & 0xFF);
            QUTGamePad::StickState pad{};
            model::StickState expected{};
            pad.settle(rx, ry, second != 0);
            model::stick(expected, rx, ry, 0, second != 0);
            ASSERT_EQ(std::memcmp(&pad, &expected, sizeof pad), 0)
                << (second ? "second" : "main") << " stick at " << int(rx) << "," << int(ry) << "\n  pad   "
                << describe(pad) << "\n  model " << describe(expected);
            for (std::uint32_t previous = 0; previous < 16; ++previous) {
                model::StickState again = expected;
                const std::uint32_t bits = model::stick(again, rx, ry, previous, second != 0);
                ASSERT_EQ(pad.update(rx, ry, previous, second != 0), bits)
                    << (second ? "second" : "main") << " stick at " << int(rx) << "," << int(ry) << " from "
                    << previous;
            }
        }
    }
}

// Random frames: buttons from a few combinations (so that repeats run their
// delay and rate), sticks that stay, creep across the thresholds or jump,
// errors, missing controllers, frame steps, repeat settings and rumbles.
TEST_F(GamePadModel, RandomFrames) {
    QUTGamePad pads[PC_PAD_CHANNELS] = {QUTGamePad(0), QUTGamePad(1), QUTGamePad(2), QUTGamePad(3)};
    std::mt19937 rng(20261217);
    auto pick = [&](int n) { return int(rng() % std::uint32_t(n)); };
    const std::uint16_t combos[] = {0,
                                    PC_PAD_A,
                                    PC_PAD_A | PC_PAD_B,
                                    PC_PAD_B,
                                    PC_PAD_UP,
                                    PC_PAD_A | PC_PAD_UP,
                                    PC_PAD_X | PC_PAD_Y | PC_PAD_START,
                                    0x1600};
    const std::uint32_t masks[] = {0,         PC_PAD_A, PC_PAD_A | PC_PAD_UP, 0xFFFF, QUTGamePad::kMainRight | PC_PAD_B,
                                   0xFFFFFFFF};
    auto setRepeat = [&](int port) {
        const std::uint32_t mask = masks[pick(6)];
        const std::uint32_t delay = std::uint32_t(pick(4) == 0 ? 0 : pick(12));
        const std::uint32_t rate = std::uint32_t(pick(4) == 0 ? 0 : pick(6));
        pads[port].setButtonRepeat(mask, delay, rate);
        model::ButtonState& b = ports[port].buttons;
        b.repeatCounter = b.repeatLast = b.repeat = 0;
        b.repeatMask = mask;
        b.repeatDelay = delay;
        b.repeatRate = rate;
    };
    for (int port = 0; port < PC_PAD_CHANNELS; ++port) setRepeat(port);
    ASSERT_TRUE(readBoth(pads, "start", 0));
    for (long frame = 0; frame < 200000; ++frame) {
        zbtest::fake::QUtility::system().frame_step = pick(5) == 0 ? 0 : 1;
        for (int port = 0; port < PC_PAD_CHANNELS; ++port) {
            pc_pad_status& s = g_nextPads[port];
            const int e = pick(100);
            s.error = e < 90 ? PC_PAD_ERR_NONE : e < 95 ? PC_PAD_ERR_NO_CONTROLLER : std::int8_t(-2 - pick(2));
            if (pick(6) == 0) s.buttons = combos[pick(8)];
            std::int8_t* axes[4] = {&s.stick_x, &s.stick_y, &s.substick_x, &s.substick_y};
            for (std::int8_t* a : axes) {
                const int how = pick(10);
                if (how < 5) continue; // held
                if (how < 8)
                    *a = std::int8_t(std::clamp(*a + pick(7) - 3, -128, 127)); // creeping
                else
                    *a = std::int8_t(pick(256)); // anywhere
            }
            if (pick(3) == 0) s.trigger_left = std::uint8_t(pick(256));
            if (pick(3) == 0) s.trigger_right = std::uint8_t(pick(256));
            if (pick(20) == 0) s.analog_a = std::uint8_t(pick(256));
            if (pick(20) == 0) s.analog_b = std::uint8_t(pick(256));
            if (pick(500) == 0) setRepeat(port);
            if (pick(300) == 0) {
                const std::uint32_t frames = std::uint32_t(pick(12));
                if (pick(2)) {
                    pads[port].startRumble(frames);
                } else {
                    pads[port].startPatternRumble(rng(), std::uint32_t(1 + pick(32)), frames);
                }
                ports[port].rumble.counter = 0;
                ports[port].rumble.length = frames;
            }
        }
        if (!readBoth(pads, "frame", frame)) return;
    }
}

} // namespace
