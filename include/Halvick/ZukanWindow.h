// The encyclopedia's description window: the long text of the selected entry
// in a window that drops over the list, with the captain icon bobbing at its
// side and arrows that pulse while there is more text. Its text is drawn by
// a scrolling message callback that the player moves with the stick; the
// front end uses that callback for a scrolling text of its own.
#pragma once

#include <cstdint>

#include "Color4.h"
#include "Halvick/ScrollMsg.h"
#include "Halvick/ScreenParts.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"

class QKRArchive;
class QUTTexture;

namespace Halvick {

class TZukanWindow {
public:
    enum State : std::int32_t { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    // The opening animation holds at this frame while the window is open.
    static constexpr float kOpenFrame = 12.0f;
    static constexpr float kOpenSpeed = 0.5f;
    // The scroll arrows loop over these frames; the icon animations wrap.
    static constexpr float kArrowLoopStart = 13.0f;
    static constexpr float kArrowLoopEnd = 86.0f;
    static constexpr float kIconWrap = 100.0f;
    static constexpr float kNudgeLimit = 5.0f;

    // The window's own clock of one animation: the opening (the screen's
    // first animation), the icon's and the arrows'.
    struct Clock {
        float frame = 0.0f;
        float speed = 0.0f;
    };

    TZukanWindow() = default;
    TZukanWindow(const TZukanWindow&) = delete;
    TZukanWindow& operator=(const TZukanWindow&) = delete;
    ~TZukanWindow();

    // Loads the layout from the archive and finds its panes (the program
    // stops on a missing one), binding the clip, the scroll message and the
    // clip's restore to the text pane 'mg_demo'.
    void create(QKRArchive* archive, const char* layoutName);
    // The same on a screen the caller has: the panes found, the callbacks
    // bound; the scroll message takes `control` (null: one of its own).
    void bindPanes(Z2DScreen::Mgr* screen_, Z2QME::IllustratedBook::TControl* control = nullptr);
    // The layout's animations from the archive ("zukan_mess_window.bck" and
    // ".bpk"), played on the window's clocks: the opening's moves, the
    // colours beside them, the icon's and the arrows' moves.
    void bindAnimations(QKRArchive* archive);
    // The panes and the scroll message let go before their screen goes; the
    // states run on without them.
    void unbind();
    // Without a layout: the scroll message alone (the window's states, icon
    // and scrolling run; nothing is drawn).
    void createWithoutLayout(TCallbackScrollMsg* message);

    void update();
    void draw(Graphics& gfx, Q2DGrafContext& context);
    void open();
    void close();
    // Without a scroll message there is no text to move: offset 0, ratio 1.
    float scroll(float direction) { return scrollMessage ? scrollMessage->scroll(direction) : 0.0f; }
    float getScrollRatio() const { return scrollMessage ? scrollMessage->getScrollRatio() : 1.0f; }
    float getScrollRest() const { return 1.0f - getScrollRatio(); }
    void setWindowColor(const Color4& colour);
    void setIconColors(const Color4& colour0, const Color4& colour1);
    void showIcon(int index);
    void setIconTexture(int index, QUTTexture* texture);
    // Leans the icon toward the push while the text moves; relaxes it when
    // `direction` is about 0.
    void nudgeIcon(float direction);

    bool isClosed() const { return state == kClosed; }
    // The message id the window shows on its next open.
    void setMessage(std::uint64_t id);

    bool reopenPending = false;
    float iconSlide = 0.0f;
    std::int32_t state = kClosed;
    Clock opening;
    Clock iconAnim{0.0f, kOpenSpeed};
    Clock arrows{0.0f, 1.0f};
    float iconScale = 1.0f;
    float iconNudge = 0.0f;
    float bobPhase = 0.0f;
    // Where the icon sits this frame, moved from its layout position.
    float iconShiftX = 0.0f;
    float iconShiftY = 0.0f;
    int shownIcon = 0;
    Color4 windowColor;
    Color4 iconColor0;
    Color4 iconColor1;
    // The text's clip, from the text frame's corners, and the full screen
    // put back after the text.
    TCallbackScissor messageClip;
    TCallbackScissor clipRestore;
    std::uint64_t messageId = 0;
    dr::Screen::ScaleMgr iconPop;
    TCallbackScrollMsg* scrollMessage = nullptr;
    dr::Screen::AnimScreen openingAnim;
    dr::Screen::AnimScreen coloursAnim;
    dr::Screen::AnimPane iconAnimPlayer;
    dr::Screen::AnimPane arrowAnim;
    bool animated = false;

    Z2DScreen::Mgr* screen = nullptr;
    Q2DPane* textPane = nullptr;
    Q2DPane* textFrame = nullptr;
    Q2DPane* iconPane = nullptr;
    Q2DPane* windowPicture = nullptr;
    Q2DPane* iconPicture = nullptr;
    Q2DPane* captainIcons[2] = {nullptr, nullptr};

private:
    void stepState();
    void stepAnimations(float factor);
    void stepIcon(float factor);
    void applyAnimations();
    void takeClip();
    bool ownsMessage = false;
};

} // namespace Halvick
