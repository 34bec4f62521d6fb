// The boot's progressive-scan prompt: a yes/no question with two cursor
// sparkles and pulsing answers, then a short message confirming the choice.
// The boot section makes it, updates and draws it every frame, and opens it
// only when the video output can switch to progressive scan (here it never
// can, so the prompt stays hidden).
#pragma once

#include <cstdint>

#include "qil/2DCallBack.h"
#include "qil/MemoryCard.h"

class QKRArchive;
class QUTGamePad;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace qil {

class TScreenProgre {
public:
    enum State : std::uint32_t { kHidden = 0, kOpening = 1, kWaiting = 2, kClosing = 3 };
    enum Kind : std::uint32_t { kQuestion = 0, kAnsweredNo = 1, kAnsweredYes = 2 };
    using Cursor = Screen::TMemoryCard::Cursor;

    TScreenProgre() = default;
    virtual ~TScreenProgre();
    TScreenProgre(const TScreenProgre&) = delete;
    TScreenProgre& operator=(const TScreenProgre&) = delete;

    // Mounts the language's "progre.szs" (a missing archive stops the
    // program) and builds the prompt from it.
    void loadResource();
    virtual void setArchive(QKRArchive* archive);
    void open(std::uint32_t kind_, std::uint32_t frames);
    void setState(std::uint32_t state_, std::uint32_t frames);
    void decide();
    // Only once decided and not already closing.
    bool close(std::uint32_t frames);
    bool isClosed() const { return state == kClosing && closeCount == 0; }
    void update();
    void draw();

    QUTGamePad* pad = nullptr;
    bool yesSelected = true;
    bool decided = false;
    std::uint32_t openCount = 0;
    std::uint32_t openTotal = 0;
    std::uint32_t closeCount = 0;
    std::uint32_t closeTotal = 0;
    std::uint32_t state = kHidden;
    std::uint32_t kind = kQuestion;
    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DPane* groups[3] = {}; // 'mg_00' the question, 'mg_01' and 'mg_02' the messages
    Q2DPane* window = nullptr;
    Q2DPane* answers[2] = {}; // 'yes', 'no'
    Q2DPane* anchors[4] = {}; // 'il00', 'ir00', 'il01', 'ir01'
    E2DCallBack_BlinkFontColor pulses[2];
    Cursor left;
    Cursor right;

private:
    void fadeCursors();
    void select(bool yes);
    void stepCursors();
    void updateOpening();
    void updateWaiting();
    void updateClosing();
    Q2DPane* shownGroup() const { return groups[kind <= kAnsweredYes ? kind : 0]; }
};

} // namespace qil
