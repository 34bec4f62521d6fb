// Title messages: a message (a cave's name, the word for floor) turned into
// a row of letter pictures cut from a font layout, so that each letter moves
// on its own. `TitleMsg` builds and lays out the row; the drop, wave and
// clash kinds animate it and start each letter's 2D effect the first time it
// settles. `TitleMessageAnalyzer` renders a message into the font layout's
// two-byte glyph codes. The letters are panes under the title pane and live
// in the owner scene's heap.
#pragma once

#include <cstdint>

#include "Screen/DispMember.h"
#include "Z2QME/TRenderingProcessor.h"
#include "dr/ScreenUtil.h"
#include "efx/T2DCvname.h"
#include "pc_port/gx/gx.h"

class Q2DPane;
class Q2DPicture;

namespace dr::newScreen {

class TitleMessageAnalyzer : public Z2QME::Analyzer {
public:
    static constexpr int kBufferSize = 256;
    // Room for the codes; once full, a further character overwrites the last
    // code's second byte.
    static constexpr int kMaxCodeBytes = 254;

    explicit TitleMessageAnalyzer(const QMessage::TReference* reference) : Analyzer(reference) {}

    // The message of a tag text ("8382_00") rendered into codes; none when
    // there are no messages.
    void analyze(std::uint64_t messageTag);
    void onCharacter(int code) override;

    std::uint8_t codes[kBufferSize] = {};
    std::int32_t length = 0;

private:
    void append(std::uint8_t first, std::uint8_t second);
};

enum class TitleAlign : std::int32_t { kLeft = 0, kRight = 1, kCentred = 2 };

class TitleMsg {
public:
    static constexpr int kMaxLetters = 128;
    // The effects of the letters' group, which the floor banner draws.
    static constexpr std::uint8_t kEffectGroup = 2;

    TitleMsg(Q2DPane* fontScreen, Q2DPane* titlePane_, std::uint64_t messageTag);
    virtual ~TitleMsg() = default;
    TitleMsg(const TitleMsg&) = delete;
    TitleMsg& operator=(const TitleMsg&) = delete;

    virtual void start() {}
    virtual void update() {}
    virtual void restart() {}
    virtual void kill() {}

    void layout(TitleAlign align);
    // White A and black B of every letter's body.
    void setColors(GXColor bodyA, GXColor bodyB);

    Q2DPicture* glyph(int i) const { return glyphs[i]; }
    Q2DPicture* body(int i) const { return bodies[i]; }

    TitleMessageAnalyzer analyzer;
    Q2DPane* titlePane;
    std::int32_t letterCount = 0;
    float totalWidth = 0.0f;
    TitleAlign align = TitleAlign::kLeft;
    float squeeze = 1.0f;
    GXColor glyphColor = {0, 0, 0, 255};
    GXColor bodyColorA = {255, 255, 0, 255};
    GXColor bodyColorB = {255, 0, 0, 0};
    bool settled[kMaxLetters] = {};
    float timers[kMaxLetters] = {};
    float effectLift = 0.0f;

protected:
    // The letter's centre on the screen, lifted by the effect lift.
    Vector2<float> effectPlace(int i) const;
    void startEffect(efx2d::TBaseIF& effect, int i);

private:
    void buildLetters(Q2DPane* fontScreen);

    Q2DPicture* glyphs[kMaxLetters] = {};
    Q2DPicture* bodies[kMaxLetters] = {};
};

// Letters that fall in one after the other and bounce.
class TitleMsgDrop final : public TitleMsg {
public:
    struct Fall {
        float height, velocity, restX, restY, delay;
    };
    static constexpr float kStartHeight = 200.0f;
    static constexpr float kBounce = 0.3f;

    using TitleMsg::TitleMsg;
    void start() override;
    void update() override;
    void kill() override;

    Fall falls[kMaxLetters] = {};
    efx2d::T2DCvnameCave effects[kMaxLetters];
};

// Letters that pop one after the other and sway in a wave.
class TitleMsgWave final : public TitleMsg {
public:
    static constexpr std::uint8_t kEffectAlpha = 100;
    static constexpr float kSettleTime = 0.1f;
    static constexpr float kRestartEvery = 3.0f;

    using TitleMsg::TitleMsg;
    void update() override;
    void restart() override;
    void kill() override;
    void setWave(float amplitude_, float speed_, float decay_, float delay_);

    // The wave's phase, one for every wave of the program.
    static float sharedPhase;
    static void resetPhase() { sharedPhase = 0.0f; }

    ::dr::Screen::ScaleMgr pops[kMaxLetters];
    efx2d::T2DCvnameChal effects[kMaxLetters];
    float amplitude = 0.12f;
    float speed = 7.0f;
    float decay = 1.5f;
    float delay = 0.07f;
    float restartTimer = 1.0f;
};

// A row that slams in from a huge stretch and bounces.
class TitleMsgClash final : public TitleMsg {
public:
    static constexpr std::uint8_t kEffectAlpha = 130;
    static constexpr float kSettleTime = 1.0f;
    static constexpr float kStartStretch = 50.0f;

    using TitleMsg::TitleMsg;
    void start() override;
    void update() override;
    void kill() override;

    float stretch = kStartStretch;
    float velocity = 0.0f;
    efx2d::T2DCvnameVs effects[kMaxLetters];
};

} // namespace dr::newScreen
