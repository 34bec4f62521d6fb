// The sunset warning of the surface HUD, unit hurryUp2D: when the sun starts
// to set the word slides in from the right and the sun picture from the
// left, echo copies pop up behind them, a white glow swells over the sun and
// wipes across it, then everything grows and fades. The first time in the
// story the warning ends, the first-sunset cutscene plays.
//
// The animation counts the game ticks on which the day's time moved, so it
// stands still while the day does (a pause) and runs at the same pace at
// any display rate.
#pragma once

#include <cstdint>

#include "Halvick/ScreenBase.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "Screen/DispMembers.h"

namespace Z2DScreen {
class Mgr_tuning;
}
class Q2DPane;

namespace Halvick {

// The wipe's mask under the glow group: it writes only destination alpha,
// its picture's alpha over its box but none over the part of the box the
// white has not reached yet, so that the white box drawn after it by the
// destination alpha is seen up to the wipe's edge. It leaves that edge (the
// box's vertical middle there, in its own space) for the glow disc.
class THuWhitePaneSet final : public Q2DPictureEx {
public:
    static constexpr std::uint32_t kMaterialFlags = 0x1100000;
    THuWhitePaneSet(const Q2DBox& box, const QUTImageHeader* image);
    using Q2DPictureEx::drawSelf;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;
    // Where the wipe stands across the box: its left edge's x.
    float wipeEdgeX() const;

    std::uint8_t whiteAlpha = 0;
    float edgeX = 0.0f;
    float edgeY = 0.0f;
};

class THurryUp2D final : public TTestBase {
public:
    enum Phase : int { kPhaseReset = 0, kPhaseSlide = 1, kPhaseGlow = 2, kPhaseWhite = 3, kPhaseFinal = 4 };
    static constexpr int kPhaseRecords = 6;
    static constexpr std::uint32_t kLoadFlags = 0x20000;
    static constexpr std::uint32_t kSeWord = 0x1817;
    static constexpr int kWordSoundFrame = 10;
    // The day's time per counted frame (and in test mode, which moves it
    // faster), for the frames elapsed since the warning began.
    static constexpr float kDayRate = 0.000043f;
    static constexpr float kTestDayRate = 0.0001f;
    // The story flag of the first-sunset cutscene.
    static constexpr int kFirstSunsetFlag = 21;
    static constexpr const char* kFirstSunsetMovie = "g09_first_sunset";
    // The glow disc: 36 segments of 10 degrees, each two triangles, round a
    // centre this far left of the wipe's edge.
    static constexpr int kDiscSegments = 36;
    static constexpr int kDiscVertices = kDiscSegments * 6;
    static constexpr float kDiscRadius = 80.0f;
    static constexpr float kDiscInset = 56.0f;

    // A phase's alpha line: from alpha at from value to to alpha at to value.
    struct PhaseRecord {
        std::uint8_t fromAlpha;
        std::uint8_t toAlpha;
        float fromValue;
        float toValue;
    };

    THurryUp2D();

    // The frames since the warning began, by the day's time.
    int getElapsedFrames() const;
    // Jumps to the phase at the frame count, with its entry actions.
    void setPhase(int next, float frames);
    void reset();

    ::dr::Screen::DispMemberHurryUp* record = nullptr;
    ::dr::Screen::DispMemberHurryUp ownRecord;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* word = nullptr;              // 'hurr'
    Q2DPane* sun = nullptr;               // 'sund'
    Q2DPane* glow = nullptr;              // 'sunl'
    Q2DPane* white = nullptr;             // 'sunw'
    Q2DPane* wordEcho = nullptr;          // 'hur2'
    Q2DPane* sunEcho = nullptr;           // 'sun2'
    THuWhitePaneSet* whitePane = nullptr; // under 'sunl'
    float wordX = 0.0f, wordY = 0.0f, sunX = 0.0f, sunY = 0.0f;

    int phase = kPhaseReset;
    float frames = 0.0f;
    float slope = 0.0f;
    float offset = 0.0f;
    float lastNow = 0.0f;
    float echoScale = 0.5f;
    // The wipe's white (0 to 255), kept in floating point so that it grows
    // at any display rate.
    float whiteAlpha = 0.0f;
    bool wordSoundPlayed = false;
    PhaseRecord records[kPhaseRecords];

protected:
    void doCreate(QKRArchive* archive) override;
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    bool doUpdate() override;
    void doDraw(Graphics& gfx) override;

private:
    float line(float value) const { return slope * value + offset; }
    void slideStep(float frameTime);
    void glowStep(float frameTime);
    void whiteStep(float frameTime);
    void finalStep(float frameTime);
    void playFirstSunset();
    // The wipe's white, kept here and as the white pane's byte.
    void setWhite(float w);
    // The glow disc round the wipe's edge, in the white pane's space.
    void drawGlowDisc();
};

// Scene 10030: the warning on its own.
class THurryUpScene final : public THIOScene {
public:
    static constexpr int kSceneType = 10030;
    int getSceneType() override { return kSceneType; }
    std::uint64_t getMemberID() override { return ::Screen::tag("HURRYUP"); }
    const char* getArchiveName() override { return "res_ground.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
};

} // namespace Halvick
