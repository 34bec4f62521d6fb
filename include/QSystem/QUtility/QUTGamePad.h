// The library's game pad: one object bound to a controller port turns the raw
// pad status of the PAD layer into held, pressed and released button sets,
// normalised sticks with emulated direction buttons, normalised triggers,
// auto-repeat, the reset button combination and rumble patterns. One
// class-wide read a frame reads all four ports and updates every pad object.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/host/pc_pad.h"

class QUTGamePad : public QKRDisposer {
public:
    // Emulated stick directions in the held word.
    static constexpr std::uint32_t kMainLeft = 0x01000000;
    static constexpr std::uint32_t kMainRight = 0x02000000;
    static constexpr std::uint32_t kMainDown = 0x04000000;
    static constexpr std::uint32_t kMainUp = 0x08000000;
    static constexpr std::uint32_t kSubLeft = 0x00010000;
    static constexpr std::uint32_t kSubRight = 0x00020000;
    static constexpr std::uint32_t kSubDown = 0x00040000;
    static constexpr std::uint32_t kSubUp = 0x00080000;
    // B + X + Start.
    static constexpr std::uint32_t kResetPattern = 0x1600;
    static constexpr std::uint64_t kDefaultResetHoldTicks = 20250000; // 0.5 s

    using ResetCallback = void (*)(int port, void* argument);

    struct ButtonState {
        std::uint32_t held;
        std::uint32_t pressed;
        std::uint32_t released;
        std::uint8_t analogA;
        std::uint8_t analogB;
        std::uint8_t triggerLeft;
        std::uint8_t triggerRight;
        float triggerLeftValue; // raw / 150
        float triggerRightValue;
        std::uint32_t repeat;
        std::uint32_t repeatCounter;
        std::uint32_t repeatLast;
        std::uint32_t repeatMask;
        std::uint32_t repeatDelay; // frames
        std::uint32_t repeatRate;  // frames

        void clear();
        // `status` null: a port without a controller (only the stick bits).
        void update(const pc_pad_status* status, std::uint32_t stickBits);
    };

    struct StickState {
        float x;
        float y;
        float value; // 0..1
        // A full turn is 65536: 0 down, 0x4000 right, 0x8000 up, 0xC000 left.
        std::int16_t angle;
        std::int8_t rawX;
        std::int8_t rawY;

        void clear();
        // Answers the emulated direction bits (left 1, right 2, down 4, up 8).
        std::uint32_t update(std::int8_t rawX, std::int8_t rawY, std::uint32_t previousBits, bool second);
        // The position, length and angle of new raw values.
        void settle(std::int8_t rawX, std::int8_t rawY, bool second);
    };

    struct RumbleState {
        std::uint32_t counter;
        std::uint32_t length;  // frames, 0 idle
        std::uint32_t pattern; // most significant bit first
        std::uint32_t patternLength;
        std::uint32_t previousPattern;

        void clear() { *this = RumbleState{}; }
    };

    static void init();
    // Reads all four ports and updates every pad; answers the PAD layer's
    // result.
    static std::uint32_t read();

    QUTGamePad();
    explicit QUTGamePad(int port);
    ~QUTGamePad() override;
    QUTGamePad(const QUTGamePad&) = delete;
    QUTGamePad& operator=(const QUTGamePad&) = delete;

    void update();
    // Takes the first port without a pad and without an error; -1 when every
    // port is taken.
    int assignPort();
    void setButtonRepeat(std::uint32_t mask, std::uint32_t delay, std::uint32_t rate);
    void clearResetCheck() {
        mResetHeld = 0;
        mResetCheckEnabled = 1;
    }
    void setResetCheckEnabled(bool on) { mResetCheckEnabled = on ? 1 : 0; }
    // The reset combination held for `heldTicks`: once it reaches the hold
    // time, the reset occurs on this pad's port.
    void checkReset(std::uint64_t heldTicks);

    void startRumble(std::uint32_t frames);
    void startPatternRumble(std::uint32_t pattern, std::uint32_t patternLength, std::uint32_t frames);
    void stopRumble(bool hard);
    void stopPatternRumble();

    static QUTGamePad* getGamePad(int port);
    static void setRumbleMask(std::uint32_t mask);
    static void recalibrateAll();
    static bool recalibrate(std::uint32_t mask);

    static void setResetHoldTime(std::uint64_t ticks);
    // The OS time base the reset hold is measured on; null restores
    // pc_os_get_time. For tests that step time by hand.
    static void setTimeBase(std::uint64_t (*timeBase)());
    static std::uint64_t getResetHoldTime();
    static void setResetCallback(ResetCallback fn, void* argument);
    static bool hasResetOccurred();
    static int getResetPort();
    static void clearResetOccurred();
    static void setSuppressedPorts(std::uint32_t mask);
    static std::uint32_t getRumbleMask();
    static const pc_pad_status& getPortStatus(int port);
    // Back to the state at load; for tests.
    static void resetClassState();

    std::uint32_t getButton() const { return mButton.held; }
    std::uint32_t getTrigger() const { return mButton.pressed; }
    std::uint32_t getRelease() const { return mButton.released; }
    std::uint32_t getRepeat() const { return mButton.repeat; }
    const ButtonState& getButtonState() const { return mButton; }
    const StickState& getMainStick() const { return mMainStick; }
    const StickState& getSubStick() const { return mSubStick; }
    const RumbleState& getRumble() const { return mRumble; }
    int getPort() const { return mPort; }
    int getError() const { return mError; }
    bool isConnected() const { return mPort >= 0 && mError == 0; }
    // Whether B + X + Start (alone) is held.
    bool isResetComboHeld() const { return (mButton.held & 0xFFFF) == kResetPattern; }

private:
    void construct();
    void setUpPort(int port);
    void updateFromStatus(const pc_pad_status& status);
    // update() of an assigned pad; the class-wide read's own, inlined there.
    inline void refresh(int port);
    void runResetCheck();
    void rumbleStep();

    ButtonState mButton{};
    StickState mMainStick{};
    StickState mSubStick{};
    RumbleState mRumble{};
    std::int16_t mPort = -1;
    std::int8_t mError = 0;
    QSUPtrLink mLink{this};
    std::uint8_t mResetHeld = 0;
    std::uint64_t mResetHeldSince = 0;
    std::uint8_t mResetCheckEnabled = 1;
    std::uint32_t mRepeatMask = 0;
    std::uint32_t mRepeatDelay = 0;
    std::uint32_t mRepeatRate = 0;
};
