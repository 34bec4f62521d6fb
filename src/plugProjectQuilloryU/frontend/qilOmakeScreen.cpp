// The extras menu: seven entries, the locked ones greyed and skipped by the
// cursor, the fade out for a movie and back, and the leave animation
// towards the card-reader's connect screen.
#include <cstdio>
#include <cstring>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenUtil.h"
#include "pc_port/host/pc_pad.h"
#include "pc_port/present/overlay.h"
#include "qil/2DGraph.h"
#include "qil/Omake.h"

namespace qil::Screen {

namespace {

constexpr const char* kQilScreenOmakeSource = "qilScreenOmake";
constexpr std::uint32_t kLayoutFlags = 0x1100000;
constexpr float kFadeSeconds = 0.5f;
constexpr float kSlideSeconds = 0.1f;
constexpr const char* kLockedText = "4844_00";
constexpr int kJapanese = 5;
// The rows of the picture the side bars of a wide target extend.
constexpr float kSideBarTop = 0.0f;
constexpr float kSideBarBottom = 448.0f;
constexpr float kSideBarColumns = 6.0f;

constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1801;
constexpr std::uint32_t kSeCursor = 0x1802;

// Entry tags count from 0, unlike those of the game screen: stem Tt0 and entry 3 give Tt03.
std::uint64_t entryTag(const char* stem, int k) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%d", stem, k);
    return ::Screen::tag(text);
}

std::uint8_t fadeByte(float value) {
    return value <= 0.0f ? 0 : (value >= 255.0f ? 255 : static_cast<std::uint8_t>(value));
}

} // namespace

// ---- the fade ----

void TScreenFade::start(std::uint32_t mode_) {
    // Restarting sets the full count again, so a fade begun during another one starts from its own
    // first value.
    mode = mode_;
    count = total = framesOf(kFadeSeconds);
}

void TScreenFade::countDown() {
    if (count > 0 && isGameTick()) --count;
}

std::uint8_t TScreenFade::alpha() const {
    // The ratio falls from 1 to 0 as the count runs down; -1 marks a fade that has no length and
    // avoids a division by zero. With top at 255, halfway through gives 127 in both directions. At
    // the end a fade in rests at 0 and a fade out at top, which keeps the screen covered.
    const float ratio = total == 0 ? -1.0f : float(count) / float(total);
    switch (mode) {
    case kIn: return ratio < 0.0f ? 0 : fadeByte(ratio * float(top));
    case kOut: return ratio < 0.0f ? 255 : fadeByte((1.0f - ratio) * float(top));
    default: return 0;
    }
}

void TScreenFade::draw() const {
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics || mode == kNone) return;
    const pc_render_mode* renderMode = System::getRenderMode();
    // Without a render mode the box falls back to 640 by 480.
    const float w = renderMode ? renderMode->fb_width : 640.0f, h = renderMode ? renderMode->efb_height : 480.0f;
    GXColor c = colour;
    c.a = alpha();
    graphics->perspGraph.setPort();
    graphics->perspGraph.setColor(c);
    graphics->perspGraph.fillBox(Q2DBox{0.0f, 0.0f, w, h});
}

// ---- the extras menu ----

void TOmake::setController(QUTGamePad* pad) {
    controller = pad;
    // The cursor writes straight into selected, which may therefore name a locked entry until
    // moveCursor has corrected it.
    cursor.init(pad, 0, kEntries - 1, &selected, ECursorCounter::kDownIncreases, 0.66f, 0.15f);
}

void TOmake::doSetup(QKRArchive* archive_) {
    using ::Screen::tag;
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("omake.blo", kLayoutFlags, archive_);
    frame = E2DSearchPane(screen, tag("Nwin0"));
    title = E2DSearchPane(screen, tag("Ntitl0"));
    buttons[0] = E2DSearchPane(screen, tag("Nabtn"));
    buttons[1] = E2DSearchPane(screen, tag("Nbbtn"));
    for (int k = 0; k < kEntries; ++k) {
        groups[k] = E2DSearchPane(screen, entryTag("Nn0", k));
        windows[k] = E2DSearchPane(screen, entryTag("Ww0", k));
        texts[k] = E2DSearchPane(screen, entryTag("Tt0", k));
        shadows[k] = E2DSearchPane(screen, entryTag("Tts0", k));
        // The original message ids are saved here because lockEntries overwrites those of locked
        // entries; doOpen restores them from this copy.
        messageIds[k] = texts[k]->getUserInfo();
    }
    // setTopAlpha changes only these three panes, so what lies below them must inherit their alpha
    // to fade along.
    for (Q2DPane* inheriting : {title, buttons[0], buttons[1]}) E2DSetAlphaInheritedAll(inheriting, true);
    E2DSearchPane(screen, tag("DATA"))->hide();
    E2DSetCallBackMessage(screen, screen);
    screen->addCallBackPane(screen, &openAnim);
    screen->addCallBackPane(screen, &leaveAnim);
    screen->addCallBackPane(screen, &animStep);
    openAnim.loadAnm("omake.bck", archive_, 21, 40);
    leaveAnim.loadAnm("omake.bck", archive_, 0, 20);
    screen->addCallBackPane(E2DSearchPane(screen, tag("Wselctw")), &cursorWindow);
    selectedColours = E2DGetTextColours(E2DSearchPane(screen, tag("Tscolor")));
    // The normal colours are read before a blink callback is attached to the text.
    entryColours = E2DGetTextColours(texts[0]);
    lockedColours = E2DGetTextColours(E2DSearchPane(screen, tag("Thscolor")));
    for (int k = 0; k < kEntries; ++k) {
        blinks[k].a = entryColours;
        blinks[k].b = selectedColours;
        blinks[k].active = false;
        blinks[k].blink = BlinkStep{};
        screen->addCallBackPane(texts[k], &blinks[k]);
    }
}

// Entry 0 always; 1-3 with the first flag, 4 with the second, 5 with the
// third; the card-reader entry only in Japanese, and hidden otherwise.
void TOmake::lockEntries(const ArgOpenOmake& arg) {
    // Without a system object the language counts as not Japanese. The test runs on each opening,
    // so the card-reader entry is shown or hidden afresh.
    const bool japanese = sys && sys->language == kJapanese;
    const bool available[kEntries] = {true, arg.first, arg.first, arg.first, arg.second, arg.third, japanese};
    for (int k = 0; k < kEntries; ++k) {
        locked[k] = !available[k];
        if (!locked[k]) continue;
        // Text and shadow take the same replacement message, or the shadow would show different
        // words from the text above it.
        texts[k]->setUserInfo(::Screen::tag(kLockedText));
        shadows[k]->setUserInfo(::Screen::tag(kLockedText));
        E2DSetTextColours(texts[k], lockedColours);
    }
    groups[kCardReaderEntry]->setVisible(japanese);
}

void TOmake::doOpen(ArgOpen* arg) {
    // The argument's type is checked by its name, because the cast below is static and would
    // accept any ArgOpen unchecked.
    if (!arg || std::strcmp(arg->argName(), "ArgOpenOmake") != 0)
        QUTException::panic(kQilScreenOmakeSource, 109, "Z2Assert");
    // Every entry is first put back to its unlocked look, since lockEntries changes only the
    // locked ones. In the other order the greyed texts would be overwritten, and an entry unlocked
    // since the last visit would otherwise stay grey.
    for (int k = 0; k < kEntries; ++k) {
        E2DSetTextColours(texts[k], entryColours);
        blinks[k].active = false;
        texts[k]->setUserInfo(messageIds[k]);
        shadows[k]->setUserInfo(messageIds[k]);
    }
    lockEntries(*static_cast<ArgOpenOmake*>(arg));
    openAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    fade.start(TScreenFade::kIn);
    showPanes();
    // A previous visit may have left the title and buttons transparent, so their full alpha is
    // restored along with their visibility.
    setTopAlpha(1.0f);
    selected = 0;
    cursorWindow.startBox = cursorWindow.targetBox = windows[0]->getBounds();
    cursorWindow.active = true;
    cursorWindow.count = cursorWindow.total = framesOf(kSlideSeconds);
    cursorWindow.secondPane = groups[0];
}

void TOmake::showPanes() {
    // The entry windows are hidden even here, as they only supply the boxes for the cursor window.
    for (Q2DPane* shown : {frame, title, buttons[0], buttons[1]}) shown->show();
    for (Q2DPane* window : windows) window->hide();
}

void TOmake::hidePanes() {
    for (Q2DPane* hidden : {frame, title, buttons[0], buttons[1]}) hidden->hide();
}

void TOmake::fadeBackIn() {
    // Follows a finished fade out, so the picture returns from the covered state that the movie
    // left behind.
    fade.start(TScreenFade::kIn);
    subState = kFadingBack;
}

void TOmake::returnFromConnect() {
    showPanes();
    openAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    // Leaving kHiddenBehindConnect matters to the flow, which would otherwise open the connect
    // screen again.
    subState = kComingBack;
}

void TOmake::setTopAlpha(float ratio) {
    const std::uint8_t alpha = fadeByte(ratio * 255.0f);
    for (Q2DPane* faded : {title, buttons[0], buttons[1]}) faded->setAlpha(alpha);
}

void TOmake::startBlink(int entry) {
    blinks[entry].active = true;
    blinks[entry].blink = BlinkStep{0.0f, 3.3333333f * dr::Screen::frameTime(), true, false};
}

void TOmake::doEnterWait() {
    startBlink(selected);
    subState = kChoosing;
}

// Leaving the menu uses only the fade; the leave animation belongs to the way to the connect
// screen.
void TOmake::doClose(ArgClose*) { fade.start(TScreenFade::kOut); }

bool TOmake::doUpdateOpening() {
    screen->update();
    fade.countDown();
    // The animation and the fade run side by side, and the longer of them decides when the menu
    // accepts input.
    return openAnim.isFinish() && fade.count == 0;
}

bool TOmake::doUpdateClosing() {
    screen->update();
    fade.countDown();
    return fade.count == 0;
}

// A locked entry is passed over in the direction of the move; with none
// free before the end the cursor stays.
void TOmake::moveCursor() {
    const std::int32_t from = cursor.previous;
    // The direction comes from the move the cursor has already made. With entries 1 to 3 locked
    // and 4 free, a move from 0 to 1 gives step 1 and ends on 4.
    const int step = selected > from ? 1 : -1;
    int to = selected;
    while (to >= 0 && to < kEntries && locked[to]) to += step;
    if (to < 0 || to >= kEntries) {
        // Putting selected back undoes the cursor's own write. The early return leaves the cursor
        // window and blinks alone and plays no sound.
        selected = from;
        return;
    }
    selected = to;
    cursorWindow.startBox = cursorWindow.targetBox;
    cursorWindow.targetBox = windows[to]->getBounds();
    cursorWindow.count = cursorWindow.total;
    cursorWindow.scaler.setParam(0.1f, 30.0f, 0.6f, 0.0f);
    cursorWindow.secondPane = groups[to];
    blinks[from].blink.rising = false;
    blinks[from].blink.holdAtZero = true;
    startBlink(to);
    ZSM::playSystemSe(kSeCursor);
}

bool TOmake::doUpdateWaiting() {
    screen->update();
    // The fade is counted in every sub-state, as the opening, the movie and the return from it all
    // depend on its end.
    fade.countDown();
    switch (subState) {
    case kChoosing: {
        cursor.update();
        if (cursor.moved) moveCursor();
        // Input waits until the cursor window has arrived, so a decision is not taken during a
        // slide.
        if (cursorWindow.count != 0 || !controller) return false;
        const std::uint32_t pressed = controller->getTrigger();
        if (pressed & PC_PAD_A) {
            ZSM::playSystemSe(kSeDecide);
            if (selected == kCardReaderEntry) {
                leaveAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
                subState = kLeaving;
            } else {
                fade.start(TScreenFade::kOut);
                subState = kFadingForMovie;
            }
            // False keeps the menu open behind the connect screen or the movie; only B returns
            // true and ends the wait.
            return false;
        }
        if (pressed & PC_PAD_B) {
            ZSM::playSystemSe(kSeCancel);
            return true;
        }
        return false;
    }
    case kLeaving:
        // The title and buttons fade by the animation's own progress: at a ratio of 0.25 their
        // alpha is 191.
        setTopAlpha(1.0f - leaveAnim.getRatio());
        if (leaveAnim.isFinish()) {
            hidePanes();
            // From here on the menu waits in the default case until the flow calls
            // returnFromConnect.
            subState = kHiddenBehindConnect;
        }
        return false;
    case kComingBack:
        setTopAlpha(openAnim.getRatio());
        if (openAnim.isFinish()) subState = kChoosing;
        return false;
    case kFadingForMovie:
        // The movie is requested only when the screen is fully faded. The menu then stays in
        // kFadedForMovie until fadeBackIn is called.
        if (fade.count == 0) subState = kFadedForMovie;
        return false;
    case kFadingBack:
        if (fade.count == 0) subState = kChoosing;
        return false;
    default: return false;
    }
}

void TOmake::doDraw() {
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics) return;
    graphics->perspGraph.setPort();
    screen->draw(*graphics, graphics->perspGraph);
    pc_gx_extend_side_bars(kSideBarTop, kSideBarBottom, kSideBarColumns);
    // The fade is drawn last so that it lies over the menu.
    fade.draw();
}

} // namespace qil::Screen
