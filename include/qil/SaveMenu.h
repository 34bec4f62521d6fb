// The save flow's window: it slides in from the right over a dimmed
// backdrop, shows one message at a time (the save question, the saving
// message, the saved message, the continue question), lets the player pick
// a question's upper or lower line with up and down, and slides out to the
// left when the flow closes it. Two layers of state: the screen's life
// cycle moves the window, the message state opens, waits and closes one
// message inside it.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"
#include "qil/MemoryCard.h"
#include "qil/ScreenBase.h"

class QKRHeap;

namespace dr::Screen {
class AnimText_Screen;
class CallBack_Furiko;
} // namespace dr::Screen

namespace qil::Screen {

class TSaveMenu : public TScreenBase {
public:
    enum MessageState : std::uint32_t { kNone = 0, kOpening = 1, kWaitingMessage = 2, kClosingMessage = 3 };
    enum MessageKind : std::uint32_t { kSaveQuestion = 0, kSaving = 1, kSaved = 2, kContinueQuestion = 3 };
    enum Answer : std::uint32_t { kUpper = 0, kLower = 1, kBackedOut = 2 };
    enum FadeMode : std::uint32_t { kFadeNone = 0, kFadeOut = 1, kFadeIn = 2 };
    static constexpr std::uint32_t kMaxBackdropAlpha = 200;
    // The upper line's cursor anchors are the "yes" ends of the dialog's
    // cursor, the lower line's its "no" ends.
    using Cursor = TMemoryCard::Cursor;

    ~TSaveMenu() override;

    // Mounts the language's "info_window.szs" on the heap (a missing archive
    // stops the program) and builds the window from it.
    void loadResource(QKRHeap* heap);
    // A kind above 3 stops the program; false while a message is up.
    bool openWindow(std::uint32_t kind);
    // Only while the message waits.
    bool closeWindow();
    void resetWindow();
    bool isWindowFinish() const { return messageState == kNone; }
    // Forces the message state (1 opens, 3 closes, 0 stops the cursors).
    void setWindowState(std::uint32_t state_);

    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    void doClose(ArgClose* arg) override;
    void doDismiss() override;
    bool doUpdateOpening() override;
    bool doUpdateWaiting() override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TSaveMenu"; }

    // The backdrop's alpha of this frame.
    std::uint8_t backdropAlpha() const;

    QUTGamePad* pad = nullptr;
    GXColor backdrop = {0, 0, 0, 255};
    std::uint32_t backdropMax = kMaxBackdropAlpha;
    std::uint32_t fadeMode = kFadeNone;
    std::uint32_t backdropCount = 0;
    std::uint32_t backdropTotal = 0;
    std::uint32_t messageState = kNone;
    std::uint32_t messageKind = kSaveQuestion;
    std::uint32_t answer = kUpper;
    std::uint32_t messageCount = 0;
    std::uint32_t messageTotal = 0;
    bool upperSelected = true;
    bool decided = false;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* anchors[4] = {}; // 'Pm01y_il', 'Pm01y_ir', 'Pm01n_il', 'Pm01n_ir'
    Q2DPane* texts[3] = {};   // 'Tm01y', 'Tm01n', 'Tm02'
    dr::Screen::AnimText_Screen* animTexts[3] = {};
    Cursor left;
    Cursor right;
    dr::Screen::CallBack_Furiko* pendulum = nullptr;
    float slideOffset = 0.0f;
    float slideTime = 0.0f;

private:
    void stopCursors();
    void fadeCursors();
    void startMessageClose();
    void select(bool upper);
    void decide(std::uint32_t answer_, std::uint32_t sound);
    void updateWindow();
    void updateQuestion();
    void stepFrame();
    void placeLayout();
    bool isQuestion() const { return messageKind == kSaveQuestion || messageKind == kContinueQuestion; }
};

} // namespace qil::Screen
