// The memory-card dialog: its message table, its yes/no choice with the two
// sliding cursor sparkles, and its opening and closing.
#include "qil/MemoryCard.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenUtil.h"
#include "pc_port/host/pc_pad.h"
#include "qil/2DGraph.h"
#include "qil/ScreenBase.h"

namespace qil::Screen {

namespace {

constexpr const char* kQilMemoryCardSource = "qilMemoryCard";
constexpr const char* kArchiveName = "memory_card.szs";
constexpr std::uint32_t kLayoutFlags = 0x1100000;
// A text pane's message before one is set.
constexpr std::uint64_t kNoMessageYet = 0x31;
// The pane messages of a question leave the message pane on this id.
constexpr const char* kEmptyMessage = "0000_00";
constexpr float kStickThreshold = 0.5f;
// The dialog stays whole for the first 30 % of its close, then fades.
constexpr float kFadeStart = 0.7f;

constexpr std::uint32_t kSeWarning = 0x180D;
constexpr std::uint32_t kSeFinished = 0x180C;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1801;
constexpr std::uint32_t kSeCursor = 0x1802;
constexpr std::uint32_t kSeBusy = 0x100B;
// Marks an entry that opens silently; startMessage() tests for it before playing a sound.
constexpr std::uint32_t kNoSound = 0;

// Any of these closes a message, whereas a question listens only to A and B.
constexpr std::uint32_t kCloseButtons = PC_PAD_A | PC_PAD_B | PC_PAD_X | PC_PAD_Y | PC_PAD_START;

// None closes the dialog at once. Busy is shown like a Message but repeats a sound while it is up.
// None must stay the zero value, so that a table entry without an initialiser closes the dialog
// and never reads its null id.
enum class Kind : std::uint8_t { None, Message, Question, Busy };

struct Entry {
    Kind kind;
    const char* id; // the question's Yes and No texts follow it
    std::uint32_t sound;
};

// The index is the number passed to startMessage(), so reordering entries changes what callers
// show. A question uses three ids in a row: 5454 is its text, 5455 its Yes and 5456 its No, which
// is why the next entry starts at 5457.
constexpr Entry kMessages[TMemoryCard::kMessageCount] = {
    {Kind::None, nullptr, kNoSound},          {Kind::Message, "5450_00", kSeWarning},
    {Kind::Message, "5451_00", kSeWarning},   {Kind::Message, "5452_00", kSeWarning},
    {Kind::Message, "5453_00", kSeWarning},   {Kind::Question, "5454_00", kSeWarning},
    {Kind::Message, "5457_00", kSeWarning},   {Kind::Message, "5458_00", kNoSound},
    {Kind::Message, "5459_00", kSeWarning},   {Kind::Message, "5460_00", kSeFinished},
    {Kind::Busy, "5461_00", kNoSound},        {Kind::Question, "5462_00", kNoSound},
    {Kind::Message, "5465_00", kSeWarning},   {Kind::Question, "5466_00", kNoSound},
    {Kind::Question, "5469_00", kNoSound},    {Kind::Question, "5472_00", kNoSound},
    {Kind::Message, "5475_00", kSeWarning},   {Kind::Message, "5476_00", kSeWarning},
    {Kind::Busy, "5477_00", kNoSound},        {Kind::Message, "5478_00", kSeFinished},
    {Kind::Message, "5551_00", kSeWarning},   {Kind::Message, "5552_00", kSeWarning},
    {Kind::Message, "5553_00", kSeWarning},   {Kind::Message, "5554_00", kSeWarning},
    {Kind::Question, "5592_00", kSeWarning},  {Kind::Message, "5555_00", kSeWarning},
    {Kind::Message, "5556_00", kNoSound},     {Kind::Message, "5557_00", kSeWarning},
    {Kind::Message, "5558_00", kSeFinished},  {Kind::Busy, "5559_00", kNoSound},
    {Kind::Question, "5560_00", kNoSound},    {Kind::Message, "5563_00", kSeWarning},
    {Kind::Question, "5564_00", kNoSound},    {Kind::Question, "5567_00", kNoSound},
    {Kind::Question, "5570_00", kNoSound},    {Kind::Message, "5573_00", kSeWarning},
    {Kind::Busy, "5574_00", kNoSound},        {Kind::Message, "5575_00", kSeWarning},
    {Kind::Message, "5576_00", kSeFinished},  {Kind::Message, "5577_00", kSeWarning},
    {Kind::Question, "5578_00", kSeWarning},  {Kind::Busy, "5581_00", kNoSound},
    {Kind::Question, "5582_00", kSeFinished}, {Kind::Message, "5585_00", kSeWarning},
};

// The message id `steps` indices after `id` ("5454_00" + 1 is "5455_00").
std::uint64_t messageTag(const char* id, int steps = 0) {
    // Copies exactly seven characters, four digits and a suffix, so an id must be at least that
    // long; the eighth byte stays zero and ends the string.
    char text[8] = {};
    for (int i = 0; i < 7; ++i) text[i] = id[i];
    int group = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0') + steps;
    // Writes the digits back from the right, so carries work out: "5459_00" plus 1 becomes
    // "5460_00". The suffix is left as it was.
    for (int i = 3; i >= 0; --i, group /= 10) text[i] = static_cast<char>('0' + group % 10);
    return ::Screen::tag(text);
}

void setText(Q2DPane* pane, std::uint64_t id) {
    if (pane) pane->setUserInfo(id);
}

void setVisible(Q2DPane* pane, bool visible) {
    if (pane) pane->setVisible(visible);
}

void setAlpha(Q2DPane* pane, std::uint8_t alpha) {
    if (pane) pane->setAlpha(alpha);
}

float systemFrameTime() { return dr::Screen::frameTime(); }

} // namespace

// The observer and the dialog point at each other, and whichever is destroyed first clears the
// other's pointer, so the survivor does not reach back into freed memory.
TResourceObserver::TResourceObserver(TMemoryCard* dialog_) : dialog(dialog_) {
    if (dialog) dialog->observer = this;
}

TResourceObserver::~TResourceObserver() {
    if (!dialog) return;
    dialog->observer = nullptr;
    // With these pointers null, setText(), setVisible() and setAlpha() skip the panes.
    for (Q2DPane*& text : dialog->texts) text = nullptr;
}

// ---- cursors ----

void TMemoryCard::Cursor::jumpTo(bool yes) {
    // Setting the blend along with the target puts the sparkle there at once, with nothing left
    // for step() to slide.
    target = yes;
    blend = yes ? 1.0f : 0.0f;
    follow();
}

void TMemoryCard::Cursor::follow() {
    // Until setArchive() has supplied both anchors, the position stays as it was.
    if (!yesAnchor || !noAnchor) return;
    const Vector2f atYes = E2DGetPaneCenter(yesAnchor);
    const Vector2f atNo = E2DGetPaneCenter(noAnchor);
    // Blend 1 is the Yes anchor and 0 the No anchor. With Yes at x 100 and No at x 300, a blend of
    // 0.25 gives 25 + 225 = 250. The centres are read on each call, so the sparkle follows anchors
    // that move.
    position = Vector2f(blend * atYes.x + (1.0f - blend) * atNo.x, blend * atYes.y + (1.0f - blend) * atNo.y);
}

void TMemoryCard::Cursor::step() {
    // A full slide takes a fifth of a second: a frame time of 1/60 gives steps of about 0.083, or
    // some twelve frames.
    blendStep = 5.0f * systemFrameTime();
    blend += target ? blendStep : -blendStep;
    blend = blend < 0.0f ? 0.0f : (blend > 1.0f ? 1.0f : blend);
    follow();
}

// ---- the dialog ----

TMemoryCard::TMemoryCard() {
    // The text animations stay off until playOpening() starts them.
    for (E2DCallBack_AnmBase& anim : textAnims) anim.active = false;
}

TMemoryCard::~TMemoryCard() {
    // The archive's heap may outlive the dialog (the day's end saves, then
    // the area select empties the screens' heaps).
    if (observer) observer->dialog = nullptr;
    left.effect.forceKill();
    right.effect.forceKill();
}

void TMemoryCard::loadResource(QKRHeap* heap) {
    // No pointer is kept from this allocation because the constructor registers itself in the
    // dialog. Placing it in the resource heap ties its lifetime to that heap's.
    new (heap, 4) TResourceObserver(this);
    char path[128];
    dr::Screen::makeLanguageResName(path, sizeof path, kArchiveName);
    QKRArchive* archive = QKRArchive::mount(path, 1, heap, QKRArchive::kMountHead);
    if (!archive) QUTException::panicMissingFile(kQilMemoryCardSource, __LINE__, path, "Z2Assert");
    QUTException::ReadingGameFile reading(path);
    setArchive(archive);
}

void TMemoryCard::findPanes() {
    texts[kYesText] = E2DSearchPane(screen, ::Screen::tag("yes_00"));
    texts[kNoText] = E2DSearchPane(screen, ::Screen::tag("no_00"));
    texts[kMessageText] = E2DSearchPane(screen, ::Screen::tag("pattern1"));
    texts[kQuestionText] = E2DSearchPane(screen, ::Screen::tag("pattern2"));
    anchors[0] = E2DSearchPane(screen, ::Screen::tag("il_00"));
    anchors[2] = E2DSearchPane(screen, ::Screen::tag("ir_00"));
    anchors[1] = E2DSearchPane(screen, ::Screen::tag("il_01"));
    anchors[3] = E2DSearchPane(screen, ::Screen::tag("ir_01"));
    // The panes are used here without a null check, so the layout must contain all four of them.
    for (Q2DPane* text : texts) text->setUserInfo(kNoMessageYet);
}

void TMemoryCard::bindAnimations(QKRArchive* archive) {
    screen->addCallBackPane(screen, &screenAnim);
    screen->addCallBackPane(texts[kMessageText], &textAnims[0]);
    screen->addCallBackPane(texts[kQuestionText], &textAnims[1]);
    screen->addCallBackPane(texts[kYesText], &textAnims[2]);
    screen->addCallBackPane(texts[kNoText], &textAnims[3]);
    screen->addCallBackPane(screen, &animStep);
    screenAnim.loadAnm("memory_card.bck", archive, 0, 99999);
    textAnims[0].loadAnm("memory_card_pattern1.bck", archive, 0, 99999);
    textAnims[1].loadAnm("memory_card_pattern2.bck", archive, 0, 99999);
    textAnims[2].loadAnm("memory_card_yes.bck", archive, 0, 99999);
    textAnims[3].loadAnm("memory_card_no.bck", archive, 0, 99999);
    // The screen's own animation loops from loading onwards, while the text animations play once
    // at each opening.
    if (screenAnim.getAnimation()) screenAnim.play(animRate(), Q3DFrameCtrl::kRepeat, true);
}

// Set A is the answers' normal look (the No text's colours), set B the
// selected look the hidden 's_color' pane carries.
void TMemoryCard::takeColours() {
    Q2DPane* selected = E2DSearchPane(screen, ::Screen::tag("s_color"));
    selected->hide();
    const E2DCallBack_BlinkFontColor::Colours normal = E2DGetTextColours(texts[kNoText]);
    const E2DCallBack_BlinkFontColor::Colours chosen = E2DGetTextColours(selected);
    for (E2DCallBack_BlinkFontColor& pulse : pulses) {
        pulse.a = normal;
        pulse.b = chosen;
    }
    // pulses is indexed by answer and texts by pane, so the two need their own constants even
    // where both mean Yes.
    screen->addCallBackPane(texts[kYesText], &pulses[kYes]);
    screen->addCallBackPane(texts[kNoText], &pulses[kNo]);
}

void TMemoryCard::setArchive(QKRArchive* archive) {
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("memory_card.blo", kLayoutFlags, archive);
    // The panes must be found first, since bindAnimations() and takeColours() both work on texts.
    // takeColours() also has to follow E2DShowAll(), as it hides the colour sample pane again.
    findPanes();
    E2DSetCallBackMessage(screen, screen);
    E2DShowAll(screen);
    // The anchors serve as positions for the sparkles, so they are made transparent.
    for (Q2DPane* anchor : anchors) anchor->setAlpha(0);
    bindAnimations(archive);
    takeColours();
    left.yesAnchor = anchors[0];
    left.noAnchor = anchors[1];
    right.yesAnchor = anchors[2];
    right.noAnchor = anchors[3];
}

void TMemoryCard::writeMessage(std::uint32_t number) {
    const Entry& entry = kMessages[number];
    if (entry.kind == Kind::Question) {
        setText(texts[kQuestionText], messageTag(entry.id));
        setText(texts[kYesText], messageTag(entry.id, 1));
        setText(texts[kNoText], messageTag(entry.id, 2));
        setText(texts[kMessageText], ::Screen::tag(kEmptyMessage));
        return;
    }
    // All four panes get the same id; open() then hides the three that belong to questions.
    for (Q2DPane* text : texts) setText(text, messageTag(entry.id));
}

void TMemoryCard::startMessage(std::uint32_t number) {
    if (number >= kMessageCount) QUTException::panic(kQilMemoryCardSource, __LINE__, "Z2Assert");
    busy = false;
    closeCount = closeTotal = kCloseFrames;
    const Entry& entry = kMessages[number];
    if (entry.kind == Kind::None) {
        state = kClosing;
        // A zero count makes the close already complete. closeTotal keeps its full value, because
        // updateClosing() divides by it.
        closeCount = 0;
        return;
    }
    if (entry.sound != kNoSound) ZSM::playSystemSe(entry.sound);
    busy = entry.kind == Kind::Busy;
    writeMessage(number);
    if (entry.kind == Kind::Question) {
        // Questions start on No. This must come before open(), which reads the answer to choose
        // the pulse and place the sparkles.
        setCursor(kNo);
        open(kQuestion);
    } else {
        open(kMessage);
    }
}

void TMemoryCard::setCursor(Answer answer_) {
    answer = answer_;
    // The loop relies on the two answers having the values 0 and 1. Both are put back to their
    // normal look, since an earlier showChoice() may have left one in the selected colours.
    for (int i = 0; i < 2; ++i) {
        pulses[i].active = false;
        E2DSetTextColours(texts[i == kYes ? kYesText : kNoText], pulses[i].a);
    }
    left.jumpTo(answer == kYes);
    right.jumpTo(answer == kYes);
}

void TMemoryCard::stopCursors() {
    left.effect.forceKill();
    right.effect.forceKill();
}

// The chosen answer pulses from its normal look; the other rests at it.
void TMemoryCard::startPulse(std::uint8_t chosen) {
    E2DCallBack_BlinkFontColor& pulse = pulses[chosen];
    pulse.active = true;
    pulse.blink.value = 0.0f;
    pulse.blink.rising = true;
    pulse.blink.holdAtZero = false;
    // The pulse climbs from 0 to 1 in about 0.3 seconds: at a frame time of 1/60 each step is
    // roughly 0.056, or 18 frames.
    pulse.blink.step = 3.3333333f * systemFrameTime();
    E2DCallBack_BlinkFontColor& other = pulses[chosen == kYes ? kNo : kYes];
    other.active = false;
    E2DSetTextColours(texts[chosen == kYes ? kNoText : kYesText], other.a);
}

void TMemoryCard::playOpening() {
    openCount = openTotal = kOpenFrames;
    for (E2DCallBack_AnmBase& anim : textAnims) {
        if (!anim.getAnimation()) continue;
        anim.active = true;
        anim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    }
    if (screen) screen->animate();
}

// Switches the panes and sparkles to suit the new state. Question and message go on to
// playOpening(), while hidden and closing return early because they have nothing to open.
void TMemoryCard::open(State kind) {
    state = kind;
    switch (kind) {
    case kHidden: stopCursors(); return;
    case kQuestion:
        stopCursors();
        setVisible(texts[kMessageText], false);
        for (TextPane shown : {kQuestionText, kYesText, kNoText}) {
            setVisible(texts[shown], true);
            setAlpha(texts[shown], 255);
        }
        startPulse(answer);
        // The sparkles are placed before their effects are created, so they start beside the
        // current answer.
        left.jumpTo(answer == kYes);
        right.jumpTo(answer == kYes);
        left.effect.create(nullptr);
        right.effect.create(nullptr);
        break;
    case kMessage:
        stopCursors();
        for (TextPane hidden : {kQuestionText, kYesText, kNoText}) setVisible(texts[hidden], false);
        setVisible(texts[kMessageText], true);
        // The close before it faded this text to nothing, and the dialog's
        // pane animations only move their panes: a message that follows a
        // closed one (the busy message after a Yes) would stay unseen.
        setAlpha(texts[kMessageText], 255);
        break;
    case kClosing: closeCount = closeTotal = kCloseFrames; return;
    }
    playOpening();
}

void TMemoryCard::close() {
    // A repeated call must not refill the count, or the close would start over.
    if (state == kClosing) return;
    state = kClosing;
    closeCount = closeTotal = kCloseFrames;
}

void TMemoryCard::hide() {
    state = kHidden;
    stopCursors();
}

// True while the opening frames still run; they count down on tick frames.
bool TMemoryCard::waitingToOpen() {
    // Callers put this call first in their conditions, so the opening count runs down even when
    // the dialog cannot be closed yet or has no pad.
    if (openCount != 0 && isGameTick()) --openCount;
    return openCount != 0;
}

// The pulse that led winds down to rest at the normal look.
void TMemoryCard::moveAnswer(std::uint8_t to) {
    const std::uint8_t from = answer;
    answer = to;
    // The old pulse stays active so that it can sink back to zero and hold there; clearing active
    // would stop it part way.
    pulses[from].blink.holdAtZero = true;
    pulses[from].blink.rising = false;
    E2DCallBack_BlinkFontColor& pulse = pulses[to];
    pulse.active = true;
    pulse.blink.holdAtZero = false;
    pulse.blink.value = 0.0f;
    pulse.blink.rising = true;
    pulse.blink.step = 3.3333333f * systemFrameTime();
    // aimAt() sets only where the sparkles are heading, and step() then slides them there over the
    // next frames.
    left.aimAt(to == kYes);
    right.aimAt(to == kYes);
    ZSM::playSystemSe(kSeCursor);
}

void TMemoryCard::showChoice(std::uint8_t chosen) {
    for (int i = 0; i < 2; ++i) {
        pulses[i].active = false;
        const TextPane text = i == kYes ? kYesText : kNoText;
        E2DSetTextColours(texts[text], i == chosen ? pulses[i].b : pulses[i].a);
    }
    // The sparkles jump because updateClosing() does not step them, so a slide still under way
    // would freeze between the answers.
    left.jumpTo(chosen == kYes);
    right.jumpTo(chosen == kYes);
}

void TMemoryCard::decide(std::uint8_t chosen, std::uint32_t sound) {
    answer = chosen;
    showChoice(chosen);
    state = kClosing;
    closeCount = closeTotal = kCloseFrames;
    ZSM::playSystemSe(sound);
}

void TMemoryCard::updateQuestion() {
    if (!waitingToOpen() && closable && pad) {
        // Directions are read as held and the buttons as newly pressed. Holding a direction does
        // not repeat the move, since each branch acts only when the other answer is selected.
        // While a direction is held, A and B are not looked at.
        const std::uint32_t held = pad->getButton();
        const std::uint32_t pressed = pad->getTrigger();
        const float stickX = pad->getMainStick().x;
        if ((held & PC_PAD_RIGHT) || stickX > kStickThreshold) {
            if (answer == kYes) moveAnswer(kNo);
        } else if ((held & PC_PAD_LEFT) || stickX < -kStickThreshold) {
            if (answer == kNo) moveAnswer(kYes);
        } else if (pressed & PC_PAD_A) {
            decide(answer, kSeDecide);
            return;
        } else if (pressed & PC_PAD_B) {
            // B answers No whichever answer is selected.
            decide(kNo, kSeCancel);
            return;
        }
    }
    left.step();
    right.step();
    if (screen) screen->update();
}

void TMemoryCard::updateMessage() {
    if (!waitingToOpen() && closable && pad && (pad->getTrigger() & kCloseButtons)) {
        state = kClosing;
        closeCount = closeTotal = kCloseFrames;
        return;
    }
    if (screen) screen->update();
    // The busy sound is requested on each update, for as long as the message stays up.
    if (busy) ZSM::playSystemSe(kSeBusy);
}

void TMemoryCard::updateClosing() {
    if (closeCount != 0) --closeCount;
    // The fade covers the last 70 % of the count: at 0.7 remaining the text is still whole, at
    // 0.35 its alpha is 127, and at zero it is 0. The state stays kClosing here even after the
    // count runs out.
    const float remaining = static_cast<float>(closeCount) / static_cast<float>(closeTotal);
    if (closeCount == 0 || remaining < kFadeStart) {
        left.effect.fade();
        right.effect.fade();
        const auto alpha = static_cast<std::uint8_t>(remaining / kFadeStart * 255.0f);
        for (Q2DPane* text : texts) setAlpha(text, alpha);
    }
    if (screen) screen->update();
}

void TMemoryCard::update() {
    switch (state) {
    case kQuestion: updateQuestion(); break;
    case kMessage: updateMessage(); break;
    case kClosing: updateClosing(); break;
    default: break;
    }
}

void TMemoryCard::draw() {
    // A closing dialog is still drawn, which lets its fade show; only the hidden state skips
    // drawing.
    if (state == kHidden || !screen) return;
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics) return;
    graphics->orthoGraph.setPort();
    screen->draw(*graphics, graphics->orthoGraph);
}

} // namespace qil::Screen
