// The soft reset: asked for by the game or by the pads' reset combination,
// it fades the picture to black over a quarter second, waits for the memory
// card, the audio and the frame being drawn, and then restarts the game
// (which on this host ends the process with status 0).
#pragma once

#include <cstdint>

class ResetManager {
public:
    enum State : std::int32_t { Idle = 0, FadingOut = 1, Resetting = 2 };
    static constexpr std::uint32_t kRequested = 1u << 0;
    static constexpr std::uint32_t kRendering = 1u << 1;
    static constexpr std::uint32_t kNoVideoMode = 1u << 3;
    static constexpr std::uint32_t kPermitted = 0x10000000; // in every state
    static constexpr float kFadeSeconds = 0.25f;
    // Ticks spent waiting for the audio after which the movie is stopped.
    static constexpr std::int32_t kAudioWaitMovieStop = 3;

    explicit ResetManager(float holdSeconds);
    virtual ~ResetManager() = default;
    ResetManager(const ResetManager&) = delete;
    ResetManager& operator=(const ResetManager&) = delete;

    // The black cover over the frame, growing with the fade.
    virtual void draw();
    // One frame of the fade; true once it is complete.
    virtual bool fadeStep();
    void update();

    void request(bool withoutVideoMode);
    void permitAlways() { flags |= kPermitted; }
    // The cover's alpha for the time faded so far: 255 at a quarter second.
    std::uint8_t coverAlpha() const;

    std::int32_t state = Idle;
    float fadeTime = 0.0f;
    std::uint32_t flags = 0;
    std::int32_t audioWaitFrames = 0;

private:
    bool mayGoOn(bool permitted);
    void startIfAsked(bool permitted);
    [[noreturn]] void resetNow();
};
