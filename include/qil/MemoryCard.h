// The memory-card dialog: the window in which the card error flow shows its
// messages and yes/no questions. One layout, one message at a time from a
// fixed table, two cursor sparkles sliding between Yes and No, and a fade
// when it closes. The error flow owns one and drives it frame by frame.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "Vector3.h"
#include "efx/T2DFrontEnd.h"
#include "qil/2DCallBack.h"

class Q2DPane;
class QKRArchive;
class QKRHeap;
class QUTGamePad;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace qil::Screen {

class TMemoryCard;

// Lives on the heap that holds the dialog's archive: when that heap goes,
// the dialog forgets its text panes. The two know each other, so that a
// dialog that goes first leaves the observer nothing to write to.
class TResourceObserver : public QKRDisposer {
public:
    explicit TResourceObserver(TMemoryCard* dialog_);
    ~TResourceObserver() override;

    TMemoryCard* dialog;
};

class TMemoryCard {
public:
    enum State : std::uint32_t { kHidden = 0, kQuestion = 1, kMessage = 2, kClosing = 3 };
    enum Answer : std::uint8_t { kNo = 0, kYes = 1 };
    static constexpr int kMessageCount = 44;
    static constexpr std::uint32_t kOpenFrames = 20;
    static constexpr std::uint32_t kCloseFrames = 30;
    enum TextPane : int { kYesText = 0, kNoText = 1, kMessageText = 2, kQuestionText = 3, kTextPanes = 4 };

    // A cursor sparkle between its anchor at Yes and its anchor at No.
    struct Cursor {
        void aimAt(bool yes) { target = yes; }
        void jumpTo(bool yes);
        // One blend step toward the target; the position follows.
        void step();
        void follow();

        efx2d::T2DCursor effect{&position};
        Vector2f position{0.0f, 0.0f};
        float blendStep = 0.0f;
        float blend = 0.0f; // 1 at Yes, 0 at No
        bool target = false;
        Q2DPane* yesAnchor = nullptr;
        Q2DPane* noAnchor = nullptr;
    };

    TMemoryCard();
    ~TMemoryCard();
    TMemoryCard(const TMemoryCard&) = delete;
    TMemoryCard& operator=(const TMemoryCard&) = delete;

    // Mounts the language's "memory_card.szs" on the heap (a missing archive
    // stops the program) and builds the dialog from it.
    void loadResource(QKRHeap* heap);
    void setArchive(QKRArchive* archive);
    // 0 closes at once; above 43 stops the program.
    void startMessage(std::uint32_t number);
    void setCursor(Answer answer_);
    void open(State kind);
    void close();
    bool isClosed() const { return state == kClosing && closeCount == 0; }
    void hide();
    void update();
    void draw();

    std::uint32_t state = kHidden;
    QUTGamePad* pad = nullptr;
    std::uint32_t openCount = 0;
    std::uint32_t openTotal = 0;
    std::uint32_t closeCount = 0;
    std::uint32_t closeTotal = 0;
    std::uint8_t answer = kNo;
    bool closable = true;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* texts[kTextPanes] = {};
    Q2DPane* anchors[4] = {};             // 'il_00', 'il_01', 'ir_00', 'ir_01'
    E2DCallBack_BlinkFontColor pulses[2]; // Yes, No
    E2DCallBack_AnmBase screenAnim;
    E2DCallBack_AnmBase textAnims[4]; // 'pattern1', 'pattern2', 'yes_00', 'no_00'
    E2DCallBack_CalcAnimation animStep;
    Cursor left;
    Cursor right;
    bool busy = false;
    // The observer on the archive's heap, while both stand.
    TResourceObserver* observer = nullptr;

private:
    void findPanes();
    void bindAnimations(QKRArchive* archive);
    void takeColours();
    void writeMessage(std::uint32_t number);
    void stopCursors();
    void startPulse(std::uint8_t chosen);
    void showChoice(std::uint8_t chosen);
    void moveAnswer(std::uint8_t to);
    void decide(std::uint8_t chosen, std::uint32_t sound);
    bool waitingToOpen();
    void updateQuestion();
    void updateMessage();
    void updateClosing();
    void playOpening();
};

} // namespace qil::Screen
