// The layout parts the high-score list, the selection screens and the
// encyclopedia build from (unit hvkUtil): a layout screen with its list of
// animations, the list screens over it, the slide-in explanation window,
// and the digit counter that bounces when its value is laid out anew.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Halvick/ScreenBase.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ObjSMenu.h"
#include "dr/ScreenUtil.h"

class Graphics;
class QKRArchive;

namespace dr::Screen {
class AnimScreen;
}

class QUTTexture;

namespace Halvick {

// A layout of the scene's archive with the animations added to it, each
// played at half its file's rate. Without `create` it updates and draws
// nothing.
class TScreenBase {
public:
    static constexpr float kAnimSpeed = 0.5f;

    TScreenBase(QKRArchive* archive_, int capacity);
    virtual ~TScreenBase() = default;
    TScreenBase(const TScreenBase&) = delete;
    TScreenBase& operator=(const TScreenBase&) = delete;

    // The layout of the name loaded with the flags, its text boxes given
    // their messages and every pane inheriting alpha. A layout the archive
    // lacks stops the program.
    virtual void create(const char* layoutName, std::uint32_t flags);
    virtual void update();
    virtual void draw(Graphics& gfx);
    // Beyond the capacity given at construction stops the program.
    void addAnim(const char* fileName);

    QKRArchive* archive;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    dr::Screen::AnimScreen* anims = nullptr;
    int animCapacity;
    int animCount = 0;

protected:
    void updateAnims();
    // Gives the layout's text boxes their message callbacks; a screen that
    // keeps one text apart binds it here.
    virtual void bindMessages();
};

// The list screens of the high-score list and the battle stage select; the
// encyclopedia uses it as it is.
class TListScreen : public TScreenBase {
public:
    using TScreenBase::TScreenBase;
};

// A window that slides in from its slide offset over 9 frames (and back
// out the same way) while it grows through its scale animator.
class TSelectExplanationWindow : public TScreenBase {
public:
    enum State : int { kHidden = 0, kOpening = 1, kShown = 2, kClosing = 3 };
    static constexpr float kSlideStep = 0.12f;

    TSelectExplanationWindow(QKRArchive* archive_, int capacity) : TScreenBase(archive_, capacity) {}

    void open();
    void close();
    void update() override;
    void draw(Graphics& gfx) override;
    // The window has slid all the way in.
    virtual void onOpened() {}

    int state = kHidden;
    float slideX = 0.0f;
    float slideY = 0.0f;
    float step = 0.0f;
    float progress = 0.0f;
    dr::Screen::ScaleMgr scaler;

private:
    void place();
};

// The selection screens' yes/no question on the world map's window: it
// starts on the second answer, opens its two choice texts one after the
// other, and draws only from its second frame (the first would show the
// window before its texts are laid out).
class TConfirmEndWindow : public dr::newScreen::ObjWorldMapInfoWindow0 {
public:
    static constexpr float kFirstTextDelay = 0.05f;
    static constexpr float kSecondTextDelay = 0.1f;

    explicit TConfirmEndWindow(const char* objName) : ObjWorldMapInfoWindow0(objName) {}

    // The second choice's message.
    void setText(std::uint64_t messageId);

    bool drawnOnce = false;
    bool mayClose = false;

protected:
    bool doStart(const ::Screen::StartSceneArg* arg) override;
    void doFadeInDone() override;
    bool doFadeOut() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;
};

// A digit counter whose next lay-out plays its rise (or fall) bounce once
// after `startScaleUp`, even when the value has not changed.
class TScaleUpCounter : public dr::Screen::CallBack_CounterRV {
public:
    using CallBack_CounterRV::CallBack_CounterRV;

    void setup(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag, std::uint64_t lastTag,
               const std::uint32_t* watched_, Copies copies) override;
    void setValue(bool rose, bool fell) override;
    void startScaleUp(bool up);
    // The digits' spacing and scale both scaled.
    void setScale(float sx, float sy);

    bool bouncePending = false;
    bool suppress = false;
    bool bounceUp = false;
    float baseSpacing = 0.0f;
};

// A bouncing counter over three example digits (the ones, the tens and the
// last place the layout holds) of `leastWidth` places at least, bound to
// the `bound` pane.
TScaleUpCounter* setScaleUpCounterOver(Z2DScreen::Mgr* screen, std::uint64_t bound, std::uint64_t first,
                                       std::uint64_t second, std::uint64_t last, const std::uint32_t* value,
                                       std::uint16_t placeCount, std::uint16_t leastWidth, QKRArchive* archive);
// A bouncing counter over the places of the tag pattern (its last
// character the place, '1' the ones): the places from 3 upward that the
// layout holds are hidden and counted, the last found its least width (2
// without place 3; 1 when place 10 is there too). Bound to the pattern's
// pane.
TScaleUpCounter* setScaleUpCounter(Z2DScreen::Mgr* screen, std::uint64_t pattern, const std::uint32_t* value,
                                   std::uint16_t placeCount, QKRArchive* archive);
// The same over exactly the two digit panes of the tags (least width 2),
// bound to the first.
TScaleUpCounter* setScaleUpCounter2(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                    const std::uint32_t* value, std::uint16_t placeCount, QKRArchive* archive);

// The scissor to a rectangle of the 640 x 480 space (x0, y0, x1, y1).
void setLayoutScissor(const float rect[4]);
// A pane's rectangle as its screen last drew it (640 x 480 space: x0, y0,
// x1, y1); false before its first draw.
bool paneScreenRect(const Q2DPane* pane, float out[4]);

// Sets the scissor to its rectangle (640 x 480 space) when its pane draws,
// for the panes drawn after it.
class TCallbackScissor : public Z2DScreen::CallBackNode {
public:
    void draw(Graphics& gfx, Q2DGrafContext& context) override;
    float rect[4] = {0.0f, 0.0f, 640.0f, 480.0f};
};

// A layout picture that draws nothing but clips the panes drawn after it
// to its rectangle (the 640 x 480 space).
class TScissorPane : public Q2DPictureEx {
public:
    using Q2DPictureEx::drawSelf;
    using Q2DPictureEx::Q2DPictureEx;
    void drawSelf(float x, float y, const pc_mtx34& contextMtx) override;

    float rect[4] = {0.0f, 0.0f, 640.0f, 480.0f};
};

// A quad of positions and texture coordinates (0, 0)-(1, 1) over the box
// at z 0, through the identity matrices.
void drawTexturedQuad(float x0, float y0, float x1, float y1);

// A textured quad over the 640 x 480 screen whose texture is warped by a
// second one through an indirect stage: scaled by (scaleX, scaleY) or, with
// `useScale` off, turned by `angle` degrees. Drawing it without both
// textures stops the program.

class TIndPane : public CNode {
public:
    enum class Warp : std::uint8_t { Scale, Rotate };

    TIndPane(const char* textureName, float width, float height);
    ~TIndPane() override;
    TIndPane(const TIndPane&) = delete;
    TIndPane& operator=(const TIndPane&) = delete;

    void setIndTexture(const char* textureName);
    // An empty texture of the rectangle's size for copies of the frame.
    void createCaptureTexture(std::uint32_t format);
    int getChildCount() override { return 0; }
    virtual void draw();
    // The indirect matrix the draw passes (rows of three).
    void warpMatrix(float out[2][3]) const;

    QUTTexture* texture = nullptr;
    QUTTexture* indTexture = nullptr;
    QUTTexture* captureTexture = nullptr;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float scaleX = 0.02f, scaleY = 0.02f;
    std::int8_t scaleExp = 0;
    float angle = 0.0f;
    Warp warp = Warp::Scale;

protected:
    // How the warped quad meets what lies under it, set just before the
    // quad: the plain pane keeps the port's blending; a pane of its own
    // kind may blend by the frame's alpha.
    virtual void setBlend() {}
};

// A select's quit question on its scene's confirmation window: asked, the
// window starts, and once it has closed its answer (1 leaves) is the
// question's. A select alone (no window) answers with leaving, as the
// window's yes would.
struct TQuitQuestion {
    enum class Step : std::uint8_t { Waiting, Starting, Answered };
    // One frame of a question asked; `answer` is filled in when Answered.
    Step ask(int& answer);
    // The window is up for the question now asked.
    bool up() const { return started; }

    TConfirmEndWindow* window = nullptr;
    bool started = false;
};

// A select's scene: the select (made first, so the main object), then its
// quit question's window, which waits until the select starts it; starting
// the scene starts only the select.
template <class Select>
class TSelectScene : public THIOScene {
protected:
    void doCreateObjects(QKRArchive* archive) override {
        auto* select = new Select();
        addObj(select, archive);
        auto* window = new TConfirmEndWindow("endWindow");
        registObj(window, archive);
        select->quit.window = window;
    }
    bool doStart(const ::Screen::StartSceneArg* arg) override {
        if (mainObj) mainObj->start(arg);
        return true;
    }
};

} // namespace Halvick
