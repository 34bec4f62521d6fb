// The progressive-scan prompt: its question with the pulsing answers and
// sliding sparkles, and the two confirmation messages.
#include "qil/ScreenProgre.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenUtil.h"
#include "pc_port/host/pc_pad.h"
#include "qil/2DGraph.h"

namespace qil {

namespace {

constexpr const char* kQilScreenProgreSource = "qilScreenProgre";
constexpr const char* kArchiveName = "progre.szs";
constexpr std::uint32_t kLayoutFlags = 0x1100000;
constexpr float kStickThreshold = 0.5f;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCursor = 0x1802;
enum Answer : int { kYes = 0, kNo = 1 };

// Turns a countdown into an alpha. With 5 of 20 frames left, rising gives 191 and falling gives
// 63, both cut to whole numbers. A total of zero means no fade, so the end value is returned: 255
// or 0.
std::uint8_t share(std::uint32_t count, std::uint32_t total, bool rising) {
    if (total == 0) return rising ? 255 : 0;
    const float left = float(count) / float(total);
    return static_cast<std::uint8_t>((rising ? 1.0f - left : left) * 255.0f);
}

} // namespace

TScreenProgre::~TScreenProgre() {
    left.effect.forceKill();
    right.effect.forceKill();
}

void TScreenProgre::loadResource() {
    char path[128];
    dr::Screen::makeLanguageResName(path, sizeof path, kArchiveName);
    QKRArchive* mounted = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!mounted) QUTException::panicMissingFile(kQilScreenProgreSource, __LINE__, path, "Z2Assert");
    // Held until the function returns, so it covers the layout loading inside setArchive.
    QUTException::ReadingGameFile reading(path);
    setArchive(mounted);
}

void TScreenProgre::setArchive(QKRArchive* archive) {
    using ::Screen::tag;
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("progre.blo", kLayoutFlags, archive);
    E2DSetCallBackMessage(screen, screen);
    const char* groupTags[3] = {"mg_00", "mg_01", "mg_02"};
    for (int i = 0; i < 3; ++i) groups[i] = E2DSearchPane(screen, tag(groupTags[i]));
    window = E2DSearchPane(screen, tag("win_00"));
    answers[kYes] = E2DSearchPane(screen, tag("yes"));
    answers[kNo] = E2DSearchPane(screen, tag("no"));
    const char* anchorTags[4] = {"il00", "ir00", "il01", "ir01"};
    for (int i = 0; i < 4; ++i) anchors[i] = E2DSearchPane(screen, tag(anchorTags[i]));
    // With alpha inherited by the panes below, one setAlpha on a group or on the window fades all
    // it contains. They start clear for open to bring in.
    for (Q2DPane* faded : {groups[0], groups[1], groups[2], window}) {
        E2DSetAlphaInheritedAll(faded, true);
        faded->setAlpha(0);
    }
    Q2DPane* selected = E2DSearchPane(screen, tag("s_color"));
    // Both pulses run between the same two looks. The resting one is read from the "no" answer and
    // the bright one from the "s_color" pane, which does nothing else here.
    for (E2DCallBack_BlinkFontColor& pulse : pulses) {
        pulse.a = E2DGetTextColours(answers[kNo]);
        pulse.b = E2DGetTextColours(selected);
    }
    screen->addCallBackPane(answers[kYes], &pulses[kYes]);
    screen->addCallBackPane(answers[kNo], &pulses[kNo]);
    E2DShowAll(screen);
    // Must follow E2DShowAll, which would make the colour sample visible again.
    selected->hide();
    for (Q2DPane* anchor : anchors) anchor->setAlpha(0);
    left.yesAnchor = anchors[0];
    left.noAnchor = anchors[2];
    right.yesAnchor = anchors[1];
    right.noAnchor = anchors[3];
    openCount = openTotal = closeCount = closeTotal = 0;
}

void TScreenProgre::fadeCursors() {
    left.effect.fade();
    right.effect.fade();
}

// Needs the panes that setArchive finds. A count of 0 frames makes the first update show full
// alpha and go straight to waiting.
void TScreenProgre::open(std::uint32_t kind_, std::uint32_t frames) {
    kind = kind_;
    decided = false;
    for (Q2DPane* group : groups) group->setAlpha(0);
    if (kind == kQuestion) {
        window->setAlpha(0);
        // The selection is not reset, so the question opens on the answer that was last chosen.
        const int chosen = yesSelected ? kYes : kNo;
        E2DCallBack_BlinkFontColor& pulse = pulses[chosen];
        pulse.active = true;
        // The step is 3.3333333 per second scaled by the frame time, about 0.111 at 1/30 s, so the
        // pulse keeps its speed at other frame rates.
        pulse.blink = BlinkStep{0.0f, 3.3333333f * dr::Screen::frameTime(), true, false};
        pulses[1 - chosen].active = false;
        // An earlier pulse may have left this answer partly coloured, and switching the pulse off
        // does not restore it.
        E2DSetTextColours(answers[1 - chosen], pulses[1 - chosen].a);
        left.jumpTo(yesSelected);
        right.jumpTo(yesSelected);
        left.effect.create(nullptr);
        right.effect.create(nullptr);
    } else {
        // A confirmation keeps the window fully shown and fades in just its own text.
        window->setAlpha(255);
    }
    state = kOpening;
    openCount = openTotal = frames;
}

// Forces a state without the checks in close(). Opening restarts the countdown alone: the kind,
// the selection and the cursors stay as open() left them.
void TScreenProgre::setState(std::uint32_t state_, std::uint32_t frames) {
    state = state_;
    switch (state_) {
    case kOpening: openCount = openTotal = frames; return;
    case kClosing:
        closeCount = closeTotal = frames;
        fadeCursors();
        return;
    case kHidden: fadeCursors(); return;
    default: return;
    }
}

void TScreenProgre::decide() {
    const int chosen = yesSelected ? kYes : kNo;
    // Both pulses stop and the colours are set by hand, so the chosen answer stays bright instead
    // of freezing partway through a pulse.
    for (int i = 0; i < 2; ++i) {
        pulses[i].active = false;
        E2DSetTextColours(answers[i], i == chosen ? pulses[i].b : pulses[i].a);
    }
    ZSM::playSystemSe(kSeDecide);
    decided = true;
}

// Refused until an answer or a shown message has set decided, and again while closing, so a
// repeated call cannot restart the fade.
bool TScreenProgre::close(std::uint32_t frames) {
    if (!decided || state == kClosing) return false;
    closeCount = closeTotal = frames;
    state = kClosing;
    fadeCursors();
    return true;
}

// The answer that led winds down to rest at the normal look.
void TScreenProgre::select(bool yes) {
    const int from = yesSelected ? kYes : kNo;
    const int to = yes ? kYes : kNo;
    yesSelected = yes;
    // The old pulse stays active and runs down to zero, where holdAtZero keeps it from rising
    // again. Both answers can change colour for a moment. Going back to it early gives it a new
    // blink from zero.
    pulses[from].blink.rising = false;
    pulses[from].blink.holdAtZero = true;
    pulses[to].active = true;
    pulses[to].blink = BlinkStep{0.0f, 3.3333333f * dr::Screen::frameTime(), true, false};
    left.aimAt(yes);
    right.aimAt(yes);
    ZSM::playSystemSe(kSeCursor);
}

void TScreenProgre::stepCursors() {
    left.step();
    right.step();
}

// The question fades in with its window, while a confirmation fades in alone. The layout's own
// update is not run here, so the answers begin to pulse once the state is waiting.
void TScreenProgre::updateOpening() {
    if (openCount != 0 && isGameTick()) --openCount;
    const std::uint8_t alpha = share(openCount, openTotal, true);
    if (kind == kQuestion) {
        groups[0]->setAlpha(alpha);
        window->setAlpha(alpha);
        stepCursors();
    } else {
        shownGroup()->setAlpha(alpha);
    }
    if (openCount == 0) state = kWaiting;
}

// B does nothing: only A (or the boot's time-out) confirms.
void TScreenProgre::updateWaiting() {
    screen->update();
    if (kind != kQuestion) {
        // A confirmation has nothing to answer, so its first waiting update already allows
        // close().
        decided = true;
        return;
    }
    if (openCount == 0 && !decided && pad) {
        const std::uint32_t held = pad->getButton();
        const float x = pad->getMainStick().x;
        // Right leads to "no" and left to "yes". The test on yesSelected keeps a held direction
        // from repeating the move and its sound.
        if ((held & PC_PAD_RIGHT) || x > kStickThreshold) {
            if (yesSelected) select(false);
        } else if ((held & PC_PAD_LEFT) || x < -kStickThreshold) {
            if (!yesSelected) select(true);
        } else if (pad->getTrigger() & PC_PAD_A) {
            decide();
            return;
        }
    }
    stepCursors();
}

// The text fades but the window keeps its alpha, ready for a confirmation that follows. The state
// stays at closing when the count reaches 0; the owner has to move it on with setState or open.
void TScreenProgre::updateClosing() {
    if (closeCount != 0 && isGameTick()) --closeCount;
    shownGroup()->setAlpha(share(closeCount, closeTotal, false));
}

void TScreenProgre::update() {
    switch (state) {
    case kOpening: updateOpening(); return;
    case kWaiting: updateWaiting(); return;
    case kClosing: updateClosing(); return;
    default: return;
    }
}

void TScreenProgre::draw() {
    if (state == kHidden || !screen) return;
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics) return;
    graphics->orthoGraph.setPort();
    screen->draw(*graphics, graphics->orthoGraph);
}

} // namespace qil
