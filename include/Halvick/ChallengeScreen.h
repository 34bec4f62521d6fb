// The challenge screens' layout (the stage select's and the result's main
// screens): a layout with its animations, the colour animation kept on the
// joint animation's frame, and the sparkles: pane animations that play
// once through their first 32 frames together, then rest until a random
// interval of game ticks has passed. The stage select's stage names draw
// last, clipped to their name box, so the name sliding out or in shows
// only inside the box.
#pragma once

#include "Halvick/ScreenParts.h"
#include "Halvick/SelectInput.h"
#include "dr/ScreenAnime.h"

namespace Halvick {

class TChallengeScreen : public TScreenBase {
public:
    // A sparkle rests at this frame of its animation.
    static constexpr float kSparkleRestFrame = 32.0f;
    // The interval between sparkles is drawn in game ticks from this base.
    static constexpr float kSparkleIntervalBase = 300.0f;
    static constexpr int kSparklePanes = 15;
    // The name box in the 640 x 480 space (x0, y0, x1, y1).
    static constexpr float kNameBox[4] = {320.0f, 70.0f, 560.0f, 100.0f};

    // The first interval is a fraction of the base.
    TChallengeScreen(QKRArchive* archive_, int capacity);
    ~TChallengeScreen() override;
    TChallengeScreen(const TChallengeScreen&) = delete;
    TChallengeScreen& operator=(const TChallengeScreen&) = delete;

    // Pane callbacks, the animations, the sparkle timer, the sparkles, then
    // the layout's animation.
    void update() override;
    // The sparkles of 'Nhl_00' to 'Nhl_14' with the animation file.
    virtual void createSparkles(const char* animFile);
    // Each sparkle one step; all rest at frame 32 once one reaches it, or
    // at once while the sparkles are off.
    virtual void updateSparkles();
    // The colour of entry 0 of the second animation at its frame; white
    // without a colour animation there.
    GXColor secondAnimColour() const;

    ::dr::Screen::AnimPane* sparkles = nullptr;
    int sparkleCount = 0;
    int sparkleTicks = 0;
    int sparkleInterval = 0;
    bool sparkleActive = false;
    // The clip set as 'Tmapti3' draws, and lifted after the names.
    TCallbackScissor nameClip;
    TCallbackScissor nameClipEnd;
    // 'Tyel1' and 'Tyel2', moved to the root so that they draw last.
    Q2DPane* nameTexts[2] = {};

protected:
    // The names' message callbacks between the name box's clip and its
    // end, before the other texts'; a missing 'Tmapti3', 'Tyel1' or
    // 'Tyel2' stops the program.
    void bindMessages() override;
    // The sparkle list over the panes of the tags (a missing pane stops the
    // program).
    void makeSparkles(const char* const* tags, int count, const char* animFile);
    // While the sparkles rest, game ticks count towards the next; once past
    // the interval they all start again from frame 0.
    void stepSparkleTimer(FrameStep step);
    // The list's animations, the second one taking the first's frame.
    void stepAnims();
};

} // namespace Halvick
