// Pane callbacks of the dr widget library: extra drawing bound to single
// panes of a layout screen.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"
#include "pc_port/gx/gx.h"

class Q2DTextBox;

namespace Z2QME {
class TRenderingProcessor;
}

class QKRArchive;

namespace dr {
namespace Screen {

class AnimGroup;
class AnimBaseBase;

// Draws a whole second layout screen so that its joint pane sits exactly on
// the target pane of the first screen. The second screen and its players
// live on the scene's heap; the callback frees nothing of them.
class CallBack_Screen : public Z2DScreen::CallBackNode {
public:
    // Finds the joint pane in the second screen (the program stops when the
    // layout lacks it); no screen, no joint.
    CallBack_Screen(Z2DScreen::Mgr* screen_, std::uint64_t jointTag);
    void update() override;
    void draw(Graphics& graphics, Q2DGrafContext& context) override;

    Z2DScreen::Mgr* screen;
    Q2DPane* jointPane = nullptr;
    Q2DPane* targetPane = nullptr; // set by the creator before the first draw
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

protected:
    // The target's matrix, scaled and shifted, placed on the joint pane.
    void placeJoint();
};

// The same for a picture pane: the joint picture takes the target's size and
// colours, and an animation group plays on the second screen.
class CallBack_Picture : public CallBack_Screen {
public:
    CallBack_Picture(Z2DScreen::Mgr* screen_, std::uint64_t jointTag) : CallBack_Screen(screen_, jointTag) {}
    void update() override;
    void draw(Graphics& graphics, Q2DGrafContext& context) override;
    Z2DScreen::Mgr* getScreen() const { return screen; }

    AnimGroup* group = nullptr;
};

// Loads the layout from the archive into a new screen, hides the first
// screen's pane of `paneTag` and shows the picture callback on it.
CallBack_Picture* setCallBack_Picture(QKRArchive* archive, const char* layoutName, std::uint64_t jointTag,
                                      Z2DScreen::Mgr* screen, std::uint64_t paneTag);
// The rotating 3D icon of the menus on the pane of `paneTag`: the large and
// the small (32) layout.
CallBack_Picture* setAnim3DIcon(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag);
CallBack_Picture* setAnim3DIcon32(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag);

// Steers the 3D icon's animation: frames 0-20 are one stretch, 21-40 the
// other; a change waits for the end of the stretch that plays.
struct IconAnimCtrl {
    enum State : std::int32_t { kFresh = 0, kSecondStretch = 1, kFirstStretch = 2, kWhole = 3 };

    void set(CallBack_Picture* picture_);
    void setState1(); // loop frames 21-40
    void setState2(); // loop frames 0-20
    void setState3(); // loop the whole animation
    void setLoop40();

    CallBack_Picture* picture = nullptr;
    std::int32_t state = kFresh;

private:
    AnimGroup* group() const { return picture ? picture->group : nullptr; }
};

// A text box replaced by a small animated screen with two text layers, the
// body over its back, that open, close, change text and blink.
class AnimText_Screen : public CallBack_Screen {
public:
    enum ColorType : std::int32_t { kTargetColours = 0, kWhite = 1, kFaintBlue = 2, kBlue = 3 };

    // A text layer's top (character) and bottom (gradient) colours.
    struct Colours {
        GXColor character;
        GXColor gradient;
    };
    // The fixed colours of the types and of the blink.
    struct ColourTable {
        Colours body[4];
        Colours back[4]; // type 0's are the back text's own, read at construction
        GXColor blinkA, blinkB;
        GXColor rest; // what the blink fades from and back to
    };

    explicit AnimText_Screen(Z2DScreen::Mgr* screen_);
    void update() override;

    // Both layers show the message at once.
    void setText(std::uint64_t messageId);
    void stop();
    void open(float delay);
    void close();
    // A period above 0 pulses between the two oranges from `phase` seconds
    // on; 0 or less fades back to the rest colour (blink stays on).
    void blink(float period, float phase);

    std::int32_t colorType = kTargetColours;
    AnimBaseBase* animation = nullptr; // "anim_text.bck" on the second screen
    bool running = false;
    Q2DTextBox* body = nullptr;
    Q2DTextBox* back = nullptr;
    bool pendingChange = false;
    std::uint64_t pendingId = 0;
    float blinkTime = 0.0f;
    float blinkPeriod = 0.0f;
    float blinkWeight = 1.0f;
    float wave = 0.0f;
    bool blinkOn = false;
    float alphaRate = 1.0f;
    ColourTable colours;
    GXColor lastBlinkColour;

private:
    void takePendingText();
    Colours typeColours(const Colours* table) const;
    GXColor bodyCharacterColour(const Colours& typeBody);
};

// The animated text on the text box of `paneTag`, from "anim_text.blo" and
// "anim_text.bck" in the archive; closed until opened.
AnimText_Screen* setAnimTextScreen(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag);
AnimText_Screen* setAnimTextScreenColor1(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag);
AnimText_Screen* setAnimTextScreenColor3(QKRArchive* archive, Z2DScreen::Mgr* screen, std::uint64_t paneTag);

// Draws the message that the text-box pane's user tag names in place of the
// pane's own text, placed by the pane's base position.
class CallBack_Message : public Z2DScreen::CallBackNode {
public:
    // Takes the screens' renderer of the 2D library (null without one: the
    // pane then draws nothing).
    CallBack_Message();
    void draw(Graphics& graphics, Q2DGrafContext& context) override;

    Z2QME::TRenderingProcessor* renderer; // shared through the 2D library
    std::uint64_t messageTag = 0;         // the pane's user tag last seen
    std::uint32_t messageGroup = 0;
    std::uint32_t messageIndex = 0;
    float offsetX = 0.0f; // the alignment offset of the last draw
    float offsetY = 0.0f;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // handed to the renderer before each draw
};

// The message with its shadow. Here the pane draws neither: nothing makes one,
// and its draw does nothing.
class CallBack_MessageAndShadow final : public CallBack_Message {
public:
    void draw(Graphics& graphics, Q2DGrafContext& context) override;
};

// Binds a message callback to every text box of the screen whose user tag is
// not 0, depth first, and empties the box's own text.
void setCallBack_Message(Z2DScreen::Mgr* screen);

} // namespace Screen
} // namespace dr
