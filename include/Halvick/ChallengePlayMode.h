// The challenge select's play-mode panel, where the player picks one or two
// players: it slides in over the grid, opens its four texts one after the
// other, sets two cursor sparkles on the chosen option and its pendulum
// swinging, pops an option as it is chosen, fades the warning text in for a
// two-player choice without a second pad, and wipes each captain's picture
// in from below as his choice fades in. It draws what the select's rules
// (Halvick/ChallengeSelect.h) decide; it decides nothing itself.
#pragma once

#include <cstdint>

#include "Halvick/ChallengeSelect.h"
#include "Vector3.h"
#include "dr/ScreenUtil.h"
#include "efx/T2DFrontEnd.h"

namespace Z2DScreen {
class Mgr_tuning;
}
namespace dr::Screen {
class AnimText_Screen;
class CallBack_Furiko;
} // namespace dr::Screen
class Graphics;
class Q2DPane;
class QKRArchive;
class QUTTexture;

namespace Halvick {

class TChallengePlayModeScreen {
public:
    static constexpr std::uint32_t kLoadFlags = 0x20000;
    static constexpr int kTexts = 4;
    static constexpr int kLabels = 3;
    static constexpr int kCaptains = 3;
    // The panel stands this far up and left of its slide.
    static constexpr float kInset = -15.2f;

    TChallengePlayModeScreen();
    TChallengePlayModeScreen(const TChallengePlayModeScreen&) = delete;
    TChallengePlayModeScreen& operator=(const TChallengePlayModeScreen&) = delete;

    // The layout "challenge_modo_1p_2p.blo" and its parts; a missing pane
    // or the missing sphere picture stops the program.
    void create(QKRArchive* archive);
    // Follows the rules' panel state and choice for one frame.
    void update(const ChallengeSelectLogic& logic, FrameStep step);
    // Only while the panel is out: the layout, then the captains' pictures
    // each inside its wipe as far as its choice has faded in.
    void draw(Graphics& gfx, const ChallengeSelectLogic& logic);
    // Where the panel stands across: 800 right at construction, 400 while
    // hidden, sliding to 0 and on to -800.
    float slideOffset() const { return slide; }

    Z2DScreen::Mgr_tuning* screen = nullptr;
    // The two cursor sparkles on the chosen option's sides, their places
    // and where they go.
    efx2d::T2DCursor cursors[2];
    Vector2<float> cursorAt[2];
    Vector2<float> cursorTarget[2];
    // 'il00', 'ir00' (one player) and 'il01', 'ir01' (two players): hidden
    // marks the cursors go to.
    Q2DPane* cursorMarks[2][2] = {};
    // 'nu_01' and 'nu_02', each with its pop.
    Q2DPane* options[2] = {};
    ::dr::Screen::ScaleMgr optionPops[2];
    ::dr::Screen::CallBack_Furiko* pendulum = nullptr;
    // 'h_00' the hint, 'h_01' and 'h_02' the options' texts, 'h_03' the
    // warning that takes the hint's place.
    ::dr::Screen::AnimText_Screen* texts[kTexts] = {};
    // 'P1kesto' (one player), 'P2kesto' and 'Pwemi' (two players), and the
    // labels 'P1kes_l', 'P2kes_l', 'P2wemi_l' in the same order of fades.
    Q2DPane* captains[kCaptains] = {};
    Q2DPane* captainShade = nullptr;
    Q2DPane* labels[kLabels] = {};
    float labelPhases[kLabels] = {};
    // The sphere whose size the captains' wipes take.
    QUTTexture* sphere = nullptr;
    // What the panel last followed of the rules.
    PlayModeState shownState = PlayModeState::Hidden;
    bool shownOnePlayer = true;
    float slide = 800.0f;

private:
    void bindCursors();
    void bindTexts(QKRArchive* archive);
    void bindCaptains();
    void followState(const ChallengeSelectLogic& logic);
    void followChoice(const ChallengeSelectLogic& logic);
    void moveCursors(bool onePlayer);
    void refreshLabels(const ChallengeSelectLogic& logic, FrameStep step);
    void refreshTexts(const ChallengeSelectLogic& logic);
    void placeSlide(const ChallengeSelectLogic& logic);
    void placeOptions();
    void drawCaptain(Graphics& gfx, int captain, float fade, float wideness);
};

} // namespace Halvick
