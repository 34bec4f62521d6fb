// The cave questions' window: its layout by kind and warning, its slide in
// and out, the yes/no choice and the error shown when nobody can go in.
#include "dr/AnaDemo.h"

#include <algorithm>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/CaveNames.h"
#include "dr/Counter.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/ScreenSwing.h"
#include "dr/ScreenUtil.h"

namespace dr::newScreen {

namespace {

constexpr const char* kDrAnaDemoSource = "drAnaDemo";
constexpr std::uint32_t kLayoutFlags = 0x40000;
constexpr float kScreenInset = -15.2f;

constexpr std::uint32_t kSeOpen = 0x1811;
constexpr std::uint32_t kSeWarning = 0x1893;
constexpr std::uint32_t kSeStrongWarning = 0x1807;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeClose = 0x1804;

// Two bits are joined in each direction mask, so either input moves the cursor.
constexpr std::uint32_t kButtonUp = 0x8 | 0x8000000;
constexpr std::uint32_t kButtonDown = 0x4 | 0x4000000;
constexpr std::uint32_t kButtonA = 0x100;
constexpr std::uint32_t kButtonB = 0x200;
// Covers bits 0x100 to 0x1000, which includes the A and B masks above.
constexpr std::uint32_t kAnyCloseButton = 0x1F00;

constexpr const char* kLoopFiles[3] = {"ana_demo.btk", "ana_demo_02.btk", "ana_demo_03.btk"};
constexpr std::uint16_t kCounterPlaces = 3;

constexpr std::uint8_t kIconLit = 255;
constexpr std::uint8_t kIconFaint = 32;

using ::Screen::tag;

// The question of a kind with no warning, with warning 1, and the title of
// warning 2; yes and no are the question's two following ids.
struct Question {
    const char* plain;
    const char* warned;
    const char* strongTitle;
};
constexpr Question kGoDeeperQuestion = {"8367_00", "8601_00", "8600_00"};
constexpr Question kLeaveQuestion = {"8364_00", "8606_00", "8605_00"};
constexpr Question kLeaveVariantQuestion = {"8383_00", "8606_00", "8605_00"};

// Adds steps to the four digits of an id and keeps its suffix, so "8367_00" with 1 step gives
// "8368_00". Going through a number makes the carry work: 8399 plus 1 becomes 8400. The id must
// have at least seven characters, since exactly seven are copied; the eighth stays zero and ends
// the text.
std::uint64_t nextId(const char* id, int steps) {
    char text[8] = {};
    for (int i = 0; i < 7; ++i) text[i] = id[i];
    int group = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0') + steps;
    for (int i = 3; i >= 0; --i, group /= 10) text[i] = static_cast<char>('0' + group % 10);
    return tag(text);
}

Q2DPane* paneOf(Z2DScreen::Mgr_tuning* screen, const char* name) { return dr::Screen::searchPane(screen, tag(name)); }

void setMessage(Z2DScreen::Mgr_tuning* screen, const char* pane, std::uint64_t id) {
    paneOf(screen, pane)->setUserInfo(id);
}

float frameTime() { return dr::Screen::frameTime(); }

// Compares the owner and member ids before the cast, because the base pointer alone does not tell
// which member it is. A mismatch gives null, which lets readMember try one type after another.
template <typename Member>
Member* memberOf(dr::Screen::DispMemberBase& base) {
    return base.isID(Member::kOwner, Member::kMember) ? static_cast<Member*>(&base) : nullptr;
}

// The counters take unsigned figures, so a negative count such as -1 becomes 0 instead of wrapping
// to a huge number.
std::uint32_t figureOf(std::int32_t value) { return value < 0 ? 0u : static_cast<std::uint32_t>(value); }

} // namespace

// The loops are created for the entering kind alone; for the questions this deletes a null
// pointer, which does nothing.
ObjAnaDemo::~ObjAnaDemo() { delete loops; }

// Puts the window a full slide away before the first frame, so that doFadeIn has a distance to
// bring down to 0.
bool ObjAnaDemo::doStart(const ::Screen::StartSceneArg*) {
    slideOffset = kSlideDistance;
    slideTime = 0.0f;
    return true;
}

// Finds the kind of window from the type of the display member, and keeps a pointer to that member
// because the answer and the open flag are later written back through it. The rest of doCreate
// branches on the kind and warning set here, so this has to run first.
void ObjAnaDemo::readMember() {
    using namespace dr::Screen;
    DispMemberBase* base = getDispMember();
    if (!base) QUTException::panic(kDrAnaDemoSource, __LINE__, "ERR! in ObjAnaDemo Create失敗！\n");
    if (base->isID(::Screen::ownerTag("DRM"), tag("DUMMY"))) {
        // Static, because member keeps pointing at it after this method returns. It is reset on
        // each use so that an answer from an earlier window does not remain.
        static DispMemberAnaDemo fallback;
        fallback = DispMemberAnaDemo{};
        fallback.treasuresFound = 24;
        fallback.treasuresTotal = 69;
        fallback.enterCount = 1;
        fallback.zibbiTotal = 1;
        fallback.caveId = static_cast<std::uint32_t>(tag("t_01"));
        fallback.open = 1;
        member = &fallback;
        kind = kEnter;
    } else if (auto* kanketu = memberOf<DispMemberKanketuMenu>(*base)) {
        member = kanketu;
        kind = kanketu->challenge ? kLeaveVariant : kLeave;
    } else if (auto* caveMore = memberOf<DispMemberCaveMore>(*base)) {
        member = caveMore;
        kind = kGoDeeper;
    } else if (auto* enter = memberOf<DispMemberAnaDemo>(*base)) {
        member = enter;
        kind = kEnter;
    } else {
        QUTException::panic(kDrAnaDemoSource, __LINE__, "ERR! in ObjAnaDemo Create失敗！\n");
    }
    // The strong warning wins when both flags are set. Entering a cave has no warning, whatever
    // its member holds.
    warning = 0;
    if (kind != kEnter) warning = member->strongWarning ? 2 : (member->warning ? 1 : 0);
}

// Picks one of three layouts from the kind and warning, and stops with a panic if it cannot be
// loaded. The error pane of a warning layout starts hidden; putQuestion shows it again for warning
// 2.
void ObjAnaDemo::buildLayout(QKRArchive* archive) {
    screen = new Z2DScreen::Mgr_tuning;
    const char* layout = kind == kEnter ? "ana_demo.blo" : (warning ? "warning_me_zibbi.blo" : "info_window.blo");
    if (!screen->set(layout, kLayoutFlags, archive))
        QUTException::panicMissingFile(kDrAnaDemoSource, __LINE__, layout, "Z2Assert");
    if (kind != kEnter) {
        paneOf(screen, "Nmenu01")->hide();
        paneOf(screen, "Nmenu02")->hide();
        if (warning) paneOf(screen, "Nerror")->hide();
    }
    dr::Screen::setInfluencedAlphaAll(screen);
    dr::Screen::setCallBack_FurikoAll(screen);
}

// Stores message ids in the panes' user info. doCreate calls this before it attaches the message
// callbacks to the screen.
void ObjAnaDemo::putQuestion() {
    const Question& q =
        kind == kGoDeeper ? kGoDeeperQuestion : (kind == kLeave ? kLeaveQuestion : kLeaveVariantQuestion);
    // The strong warning asks nothing: the menu is hidden, its three texts get a filler id, and
    // the title and error pane carry the message. makeChoice and makeTexts leave out the answers
    // for the same case.
    if (warning == 2) {
        paneOf(screen, "Nmenu00")->hide();
        for (const char* pane : {"Tm00q", "Tm00y", "Tm00n"}) setMessage(screen, pane, tag("9999_00"));
        setMessage(screen, "T_title1", tag(q.strongTitle));
        paneOf(screen, "Nerror")->show();
        return;
    }
    // Going deeper with warning 1 starts from "8601_00", so yes gets "8602_00" and no gets
    // "8603_00".
    const char* question = warning == 1 ? q.warned : q.plain;
    setMessage(screen, "Tm00q", tag(question));
    setMessage(screen, "Tm00y", nextId(question, 1));
    setMessage(screen, "Tm00n", nextId(question, 2));
}

// Bit n of the cave's flags lights icon n; flags of binary 1011 leave Picon02 faint and the other
// three lit. An unknown cave has no bits set, so its four icons are faint.
void ObjAnaDemo::putCave() {
    setMessage(screen, "ana_name", findCaveNameMessage(member->caveId));
    const std::uint8_t icons = findCaveIconFlags(member->caveId);
    const char* iconPanes[4] = {"Picon00", "Picon01", "Picon02", "Picon03"};
    for (int n = 0; n < 4; ++n) paneOf(screen, iconPanes[n])->setAlpha((icons >> n) & 1 ? kIconLit : kIconFaint);
    setMessage(screen, "h_title", tag("8361_00"));
    errorPane = paneOf(screen, "Nerror");
    // The layout's own alpha is saved before the pane is made transparent, since stepError fades
    // back up to it. Read after the next line, it would be 0 and the error would stay invisible.
    errorAlpha = errorPane->getAlpha();
    errorPane->setAlpha(0);
}

// With warning 1 the cursor starts on no, so pressing A without moving declines. Warning 2 has no
// choice at all, and hasChoice keeps everyFrame and stepWaiting from touching the unprepared
// choice object.
void ObjAnaDemo::makeChoice() {
    cursor = warning == 1 ? kNo : kYes;
    hasChoice = warning != 2;
    if (!hasChoice) return;
    if (kind == kEnter) {
        choice.init(screen, 2, tag("nu_00"), tag("h_00"), tag("s_00"), tag("il00"), tag("ir00"));
    } else {
        choice.initTwo(screen, tag("Nm00y"), tag("Tm00y"), tag("Pm00y_il"), tag("Pm00y_ir"), tag("Nm00n"), tag("Tm00n"),
                       tag("Pm00n_il"), tag("Pm00n_ir"));
    }
    choice.setSelectedNow(static_cast<std::uint16_t>(cursor));
}

// The title and the two answers, as animated texts: still at their first
// frame when the member asks, else opening one after the other.
void ObjAnaDemo::makeTexts(QKRArchive* archive) {
    using namespace dr::Screen;
    // No texts are made for the strong warning, which is why blinkChosen and closeAnswers test the
    // pointers before using them.
    if (warning == 2) return;
    const bool entry = kind == kEnter;
    const char* panes[kAnimatedTexts] = {entry ? "h_title" : "Tm00q", entry ? "h_00" : "Tm00y",
                                         entry ? "h_01" : "Tm00n"};
    texts[kTitleText] = setAnimTextScreenColor3(archive, screen, tag(panes[kTitleText]));
    texts[kYesText] = setAnimTextScreenColor1(archive, screen, tag(panes[kYesText]));
    texts[kNoText] = setAnimTextScreenColor1(archive, screen, tag(panes[kNoText]));
    for (int i = 0; i < kAnimatedTexts; ++i) {
        if (member->textsStill) {
            texts[i]->stop();
        } else {
            texts[i]->open(kTextDelays[i]);
        }
    }
}

// Gives the blink period to the answer under the cursor and a zero period to the other. It has to
// be called again after each cursor change. Testing the yes text is enough, since makeTexts
// creates the three together.
void ObjAnaDemo::blinkChosen() {
    if (!texts[kYesText]) return;
    AnimatedText chosen = cursor == kYes ? kYesText : kNoText;
    AnimatedText other = cursor == kYes ? kNoText : kYesText;
    texts[chosen]->blink(kChosenBlinkPeriod, 0.0f);
    texts[other]->blink(0.0f, 0.0f);
}

// Closes the two answers but leaves the title, as the window stays up while the error is shown.
void ObjAnaDemo::closeAnswers() {
    for (AnimatedText answer : {kYesText, kNoText}) {
        if (texts[answer]) texts[answer]->close();
    }
}

// The group is created with room for three animations, which must match the length of kLoopFiles.
// everyFrame advances them.
void ObjAnaDemo::makeLoops(QKRArchive* archive) {
    loops = new dr::Screen::AnimGroup(3);
    for (const char* file : kLoopFiles) loops->addScreenAnim(archive, screen, file, 1.0f);
    loops->setRepeat(true);
    loops->start();
}

// Found of in the cave, entering of the total; the second figures shift to
// their first place. When the total is not known yet only the found
// figure shows, centred and moved right.
void ObjAnaDemo::makeCounters(QKRArchive* archive) {
    using dr::Screen::CallBack_CounterRV;
    // A negative count means there is nothing to show, so no counter is created and the layout's
    // panes stay as they are.
    if (member->treasuresFound < 0 || member->treasuresTotal < 0) return;
    // The counters are handed the addresses of these fields, not their values, so the figures live
    // in the object and are filled before the counters are made.
    figures = {figureOf(member->treasuresFound), figureOf(member->treasuresTotal), figureOf(member->enterCount),
               figureOf(member->zibbiTotal)};
    auto counter = [&](const char* pattern, const std::uint32_t* value) {
        return CallBack_CounterRV::init(screen, tag(pattern), value, kCounterPlaces, false,
                                        CallBack_CounterRV::kCopyAll, archive);
    };
    counters = {counter("item_01", &figures.found), counter("Titem01", &figures.inCave),
                counter("Pzibi01", &figures.entering), counter("Pazibi01", &figures.total)};
    counters.inCave->setCenteringMode(CallBack_CounterRV::kShiftedLeft);
    counters.total->setCenteringMode(CallBack_CounterRV::kShiftedLeft);
    // Equal figures show both even when the total is not marked as known: 5 of 5 appears in full,
    // while 24 of an unknown 69 shows just the 24.
    if (member->totalKnown || member->treasuresFound == member->treasuresTotal) return;
    counters.found->setCenteringMode(CallBack_CounterRV::kCentred);
    if (Q2DPane* figure = counters.found->getPicture()) figure->move(kTreasureShift, 0.0f);
    counters.inCave->hide();
    paneOf(screen, "sura")->hide();
}

// Builds the window in dependency order: the member decides the layout, the layout supplies the
// panes, and the texts, choice and counters attach to those panes.
void ObjAnaDemo::doCreate(QKRArchive* archive) {
    readMember();
    buildLayout(archive);
    if (kind != kEnter) putQuestion();
    dr::Screen::setCallBack_Message(screen);
    if (kind == kEnter) putCave();
    // A plain question or warning 1 has no error to fade in, so the pane is null here and the
    // later steps test for that.
    if (kind != kEnter && warning != 2) errorPane = nullptr;
    if (kind != kEnter && warning == 2) errorPane = paneOf(screen, "Nerror");
    makeTexts(archive);
    makeChoice();
    // Needs both calls above: makeTexts supplies the texts and makeChoice sets the cursor that
    // tells which one blinks.
    blinkChosen();
    if (kind == kEnter) {
        makeLoops(archive);
        makeCounters(archive);
    }
    step = kCreated;
    dr::Screen::playSE(kSeOpen);
}

// Shared by the fade-in and the update, so animations keep running while the window slides. Both
// callers run it before they change slideOffset, so a new offset reaches the screen on the
// following frame.
void ObjAnaDemo::everyFrame() {
    if (loops) loops->update();
    if (hasChoice) {
        choice.updateCursor();
        choice.updateScale();
        choice.updateHighlight();
    }
    screen->offsetX = slideOffset + kScreenInset;
    screen->offsetY = kScreenInset;
    screen->update();
}

// The smoothed ratio is subtracted from 1, so the offset falls from kSlideDistance to 0. Returning
// true reports that the slide is over.
bool ObjAnaDemo::doFadeIn() {
    everyFrame();
    slideTime += frameTime();
    slideOffset = (1.0f - dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds)) * kSlideDistance;
    return slideTime >= kSlideSeconds;
}

// Runs two countdowns side by side, one for the warning sound and one during which buttons are
// ignored. Input is accepted in a later step, once buttonDelay has run out.
void ObjAnaDemo::stepWaiting() {
    const float dt = frameTime();
    // The delay is tested before and after the subtraction, so the sound plays just on the frame
    // where it crosses zero.
    if (warningSoundDelay > 0.0f) {
        warningSoundDelay -= dt;
        if (warningSoundDelay <= 0.0f && warning) dr::Screen::playSE(warning == 1 ? kSeWarning : kSeStrongWarning);
    }
    buttonDelay -= dt;
    if (buttonDelay > 0.0f) return;
    if (hasChoice) choice.start(0.0f);
    step = warning == 2 ? kWarningOnly : kChoosing;
}

// Records the answer and starts the slide out. slideTime still holds the full slide-in time, so
// without the reset stepClosing would end at once.
void ObjAnaDemo::close(std::uint8_t answer, std::uint32_t sound) {
    member->answerYes = answer;
    step = kClosing;
    slideTime = 0.0f;
    dr::Screen::playSE(sound);
}

// A missing pad reads as no buttons pressed, so the window simply waits.
std::uint32_t ObjAnaDemo::pressedButtons() {
    QUTGamePad* pad = getGamePad();
    return pad ? pad->getTrigger() : 0;
}

// Moves the cursor before looking at A, so Up and A in the same frame from no answer yes. A is
// tested before B and wins when both are pressed.
void ObjAnaDemo::stepChoosing() {
    const std::uint32_t pressed = pressedButtons();
    // Pressing towards the answer already selected does nothing, so it makes no sound.
    if ((pressed & kButtonUp) && cursor != kYes) {
        cursor = kYes;
        choice.selectWithSound(kYes);
        blinkChosen();
    } else if ((pressed & kButtonDown) && cursor != kNo) {
        cursor = kNo;
        choice.selectWithSound(kNo);
        blinkChosen();
    }
    if (pressed & kButtonA) {
        choice.stop();
        if (cursor == kNo) {
            close(0, kSeDecide);
            return;
        }
        // This yes is provisional: if nobody can go in, the error path ends in close with answer
        // 0, which overwrites it.
        member->answerYes = 1;
        closeAnswers();
        if (member->enterCount != 0) {
            close(1, kSeDecide);
            return;
        }
        // Nobody can go in: the error is shown until a button is pressed.
        step = kError;
        errorDelay = kErrorDelay;
        errorRatio = 0.0f;
        dr::Screen::playSE(kSeStrongWarning);
        if (errorPane) errorPane->setAlpha(0);
    } else if (pressed & kButtonB) {
        choice.stop();
        close(0, kSeClose);
    }
}

void ObjAnaDemo::stepError() {
    if (errorDelay > 0.0f) {
        errorDelay -= frameTime();
        return;
    }
    errorRatio = std::min(1.0f, errorRatio + kErrorFadeRate * frameTime());
    if (errorPane) errorPane->setAlpha(static_cast<std::uint8_t>(errorAlpha * errorRatio));
    if (errorRatio >= 1.0f) step = kWarningOnly;
}

// The negative distance sends the window out on the side opposite to where it came in. Clearing
// open reports through the member that the window is gone, and kClosed stops doDraw from drawing
// it again.
bool ObjAnaDemo::stepClosing() {
    slideTime += frameTime();
    slideOffset = dr::Screen::calcSmooth0to1(slideTime, kSlideSeconds) * -kSlideDistance;
    if (slideTime < kSlideSeconds) return false;
    member->open = 0;
    step = kClosed;
    return true;
}

bool ObjAnaDemo::doUpdate() {
    everyFrame();
    switch (step) {
    // The countdowns are loaded on the first update, not in doCreate, so the time spent sliding in
    // does not use them up.
    case kCreated:
        buttonDelay = kButtonDelay;
        warningSoundDelay = kWarningSoundDelay;
        step = kWaiting;
        return false;
    case kWaiting: stepWaiting(); return false;
    case kChoosing: stepChoosing(); return false;
    case kError: stepError(); return false;
    // Reached by the strong warning and by the finished error alike; both can end just with the
    // answer no.
    case kWarningOnly:
        if (pressedButtons() & kAnyCloseButton) close(0, kSeClose);
        return false;
    case kClosing: return stepClosing();
    default: return false;
    }
}

// A yes ends the scene. Otherwise the backup scene is brought back; startScene is tried once
// setBackupScene has succeeded, and a failure to start it is fatal.
void ObjAnaDemo::doFadeOutDone() {
    ::Screen::SceneBase* scene = getOwner();
    if (member->answerYes == 1) {
        scene->endScene(nullptr);
        return;
    }
    if (scene->setBackupScene() && !scene->startScene(nullptr))
        QUTException::panic(kDrAnaDemoSource, __LINE__, "だめです\n");
}

void ObjAnaDemo::doDraw(Graphics& gfx) {
    if (step == kClosed || !screen) return;
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
}

} // namespace dr::newScreen
