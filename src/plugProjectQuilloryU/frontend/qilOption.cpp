// The options screen: its rows and choices, the two volume gauges, the row
// cursor's slide, the deflicker explanation, and the event of each change.
#include <cstdio>

#include "Game/PlayData/CommonSaveData.h"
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
#include "qil/Option.h"

namespace qil::Screen {

namespace {

// Each frame the screen redraws its rows from an edited copy of the options, then reads the pad
// and changes that copy in place. The cursors are bound to fields of the copy, so updating a
// cursor is itself the edit. The copy is loaded before opening and written back by the flow, which
// learns of a change through a one-frame event. Set-up looks up the panes, then binds the
// animation callbacks to them, and opening then resets the cursor and the fade. While the row
// cursor slides, its countdown also holds back input to the row and drives the fade of the
// deflicker panel.
constexpr const char* kQilScreenOptionSource = "qilScreenOption";
constexpr const char* kArchiveName = "option_us.szs";
constexpr std::uint32_t kLayoutFlags = 0x1100000;
constexpr float kStickThreshold = 0.5f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kSlideSeconds = 0.1f;
constexpr float kFirstRepeat = 0.66f;
constexpr float kRepeat = 0.15f;

constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1801;
constexpr std::uint32_t kSeCursor = 0x1802;
constexpr std::uint32_t kSeChange = 0x180E;

// Indexed by Choice, in the same order as the picture table below. copyPopScales pairs the two by
// index, and the sound modes must stay adjacent and in the order mono, stereo, surround, because
// chosenText adds the mode to kMonoChoice.
constexpr const char* kChoiceTexts[TOption::kChoices] = {"Tsin_y", "Tsin_n", "Tmon",  "Tste",
                                                         "Tsro",   "Tdef_y", "Tdef_n"};
constexpr const char* kChoicePictures[TOption::kChoices] = {"Psin_yc", "Psin_nc", "Pmonc",  "Pstec",
                                                            "Psroc",   "Pdef_yc", "Pdef_nc"};
// Indexed by row, like the window table below. Code here runs over ranges such as kFri to
// kEffects, so reordering rows means reordering both tables and checking those loops.
constexpr const char* kGroups[TOption::kRows] = {"Ngrpfri", "Ngrpsin", "Ngrpsou", "Ngrpbgm",
                                                 "Ngrpse",  "Ngrpdef", "Ngrpsav"};
constexpr const char* kWindows[TOption::kRows] = {"Wsetfri", "Wsetsin", "Wsetsro", "Wsetbgm",
                                                  "Wsetse",  "Wsetdef", "Wsetsav"};
constexpr const char* kDeflickerOnText = "8335_00";
constexpr const char* kDeflickerOffText = "8336_00";

// Builds a numbered pane name and turns it into a tag: stem Pbgmm with k 3 gives Pbgmm03, and
// Pbgmm03c for the companion. The number is padded to two digits, so segment 3 is 03 and not 3.
std::uint64_t segmentTag(const char* stem, int k, bool companion) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%02d%s", stem, k, companion ? "c" : "");
    return ::Screen::tag(text);
}

Q2DPane* find(Z2DScreen::Mgr* screen, const char* name) { return E2DSearchPane(screen, ::Screen::tag(name)); }

// Clamps before the cast, since converting a float outside the range of the byte is undefined in
// C++. Fractions are cut off, so 127.5 becomes 127.
std::uint8_t byteOf(float value) {
    return value <= 0.0f ? 0 : (value >= 255.0f ? 255 : static_cast<std::uint8_t>(value));
}

float frameTime() { return dr::Screen::frameTime(); }

} // namespace

// ---- the edited values ----

void TOptionData::load(const Game::CommonSaveData& data) {
    fri = data.rubyText != 0;
    rumble = data.rumble != 0;
    // A stored mode above kSurround is ignored and soundMode keeps the value it had, so that
    // chosenText cannot index past the sound choices.
    if (data.soundMode <= kSurround) soundMode = data.soundMode;
    // Scales the stored byte to whole steps and cuts off the fraction: 255 gives kVolumeSteps, 0
    // gives 0, and 254 already falls one step short of the top.
    bgmVolume = static_cast<std::int32_t>(float(data.bgmVolume) / 255.0f * float(kVolumeSteps));
    seVolume = static_cast<std::int32_t>(float(data.seVolume) / 255.0f * float(kVolumeSteps));
    deflicker = data.deflicker != 0;
}

void TOptionData::apply(Game::CommonSaveData& data) const {
    data.rubyText = fri ? 1 : 0;
    data.rumble = rumble ? 1 : 0;
    if (soundMode >= kMono && soundMode <= kSurround) data.setSoundMode(static_cast<std::uint8_t>(soundMode));
    // Passes a fraction from 0 to 1, not a step or a byte: half of kVolumeSteps is passed as 0.5.
    data.setBgmVolume(float(bgmVolume) / float(kVolumeSteps));
    data.setSeVolume(float(seVolume) / float(kVolumeSteps));
    data.setDeflicker(deflicker);
}

// ---- set-up ----

void TOption::loadResource() {
    char path[128];
    dr::Screen::makeLanguageResName(path, sizeof path, kArchiveName);
    QKRArchive* mounted = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    if (!mounted) QUTException::panicMissingFile(kQilScreenOptionSource, __LINE__, path, "Z2Assert");
    QUTException::ReadingGameFile reading(path);
    setArchive(mounted);
}

// Binds each cursor to the pad and to the address of the value it edits. The cursors write through
// these pointers, so this object must stay where it is in memory for as long as they are in use.
void TOption::setController(QUTGamePad* pad) {
    controller = pad;
    musicCursor.init(pad, 0, TOptionData::kVolumeSteps, &current.bgmVolume, ECursorCounter::kRightIncreases,
                     kFirstRepeat, kRepeat);
    effectCursor.init(pad, 0, TOptionData::kVolumeSteps, &current.seVolume, ECursorCounter::kRightIncreases,
                      kFirstRepeat, kRepeat);
    modeCursor.init(pad, TOptionData::kMono, TOptionData::kSurround, &current.soundMode,
                    ECursorCounter::kRightIncreases, kFirstRepeat, kRepeat);
    // The range starts at kFri although the cursor may not rest there; moveRow turns that position
    // into kRumble.
    rowCursor.init(pad, kFri, kSaveRow, &row, ECursorCounter::kDownIncreases, kFirstRepeat, kRepeat);
}

void TOption::findPanes() {
    for (int i = 0; i < kChoices; ++i) {
        choiceTexts[i] = find(screen, kChoiceTexts[i]);
        choicePictures[i] = find(screen, kChoicePictures[i]);
    }
    for (int k = 0; k < kSegments; ++k) {
        musicSegments[k] = E2DSearchPane(screen, segmentTag("Pbgmm", k, false));
        musicCompanions[k] = E2DSearchPane(screen, segmentTag("Pbgmm", k, true));
        effectSegments[k] = E2DSearchPane(screen, segmentTag("Psem", k, false));
        effectCompanions[k] = E2DSearchPane(screen, segmentTag("Psem", k, true));
    }
    for (int r = 0; r < kRows; ++r) {
        groups[r] = find(screen, kGroups[r]);
        windows[r] = find(screen, kWindows[r]);
    }
    cursorWindow = find(screen, "Wselctw");
    deflickerPanel = find(screen, "NDEF");
    deflickerTexts[0] = find(screen, "Tdefmg0");
    deflickerTexts[1] = find(screen, "Tdefmg0s");
    saveButton = find(screen, "Nbotn");
    windowGroup = find(screen, "Ngrpwset");
}

void TOption::bindCallbacks(QKRArchive* archive_) {
    screen->addCallBackPane(screen, &openAnim);
    screen->addCallBackPane(screen, &animStep);
    openAnim.loadAnm("option.bck", archive_, 20, 41);
    for (int i = 0; i < kChoices; ++i) screen->addCallBackPane(choicePictures[i], &choicePops[i]);
    for (int k = 0; k < kSegments; ++k) {
        // Pops are stored in pairs, the segment at 2k and its companion at 2k + 1. readVolume
        // relies on this layout when it picks the two to pop.
        screen->addCallBackPane(musicSegments[k], &musicPops[2 * k]);
        screen->addCallBackPane(musicCompanions[k], &musicPops[2 * k + 1]);
        screen->addCallBackPane(effectSegments[k], &effectPops[2 * k]);
        screen->addCallBackPane(effectCompanions[k], &effectPops[2 * k + 1]);
    }
    // The layout's own text colours serve as the samples for selected and unselected. They have to
    // be read before the first refreshPanes, which recolours the choice texts, this one included.
    selectedLook = E2DGetTextColours(choiceTexts[kRumbleOn]);
    unselectedLook = E2DGetTextColours(find(screen, "Thscolor"));
    choiceBlink.a = E2DGetTextColours(choiceTexts[kRumbleOn]);
    choiceBlink.b = E2DGetTextColours(find(screen, "Tscolor"));
    choiceBlink.active = true;
    // The rate is per second and is scaled by the frame time here once: 3.33 a second crosses from
    // 0 to 1 in 0.3 seconds.
    choiceBlink.blink = BlinkStep{0.0f, 3.3333333f * frameTime(), true, false};
    // Bound to no pane, because the text that blinks changes with the row and the choice;
    // refreshBlinkTargets sets the target instead. The segment blink below works the same way.
    screen->addCallBackPane(nullptr, &choiceBlink);
    segmentBlink.alphaAtOne = 255;
    segmentBlink.alphaAtZero = 85;
    segmentBlink.blink = BlinkStep{0.0f, 3.3333333f * frameTime(), true, false};
    segmentBlink.active = true;
    screen->addCallBackPane(nullptr, &segmentBlink);
    screen->addCallBackPane(saveButton, &saveBlink);
    E2DSetAlphaInheritedAll(saveButton, true);
    screen->addCallBackPane(cursorWindow, &rowWindow);
}

void TOption::doSetup(QKRArchive* archive_) {
    screen = new Z2DScreen::Mgr_tuning;
    screen->set("option.blo", kLayoutFlags, archive_);
    // The panes must be found first, as bindCallbacks attaches nodes to the pointers stored here.
    findPanes();
    E2DSetCallBackMessage(screen, screen);
    bindCallbacks(archive_);
    E2DShowAll(screen);
    windowGroup->setAlpha(0);
    // The row windows are made transparent but keep their bounds, which doOpen and moveRow read as
    // the boxes the cursor window slides between.
    for (Q2DPane* window : windows) {
        E2DSetAlphaInheritedAll(window, true);
        window->setAlpha(0);
    }
    // Has to follow E2DShowAll, which would otherwise make this branch visible again.
    E2DHideAll(find(screen, "DATA"));
    E2DSetAlphaInheritedAll(deflickerPanel, true);
    deflickerPanel->setAlpha(0);
}

// ---- life cycle ----

void TOption::doOpen(ArgOpen*) {
    openAnim.play(animRate(), Q3DFrameCtrl::kOnce, true);
    refreshPanes();
    fadeMode = kFadeIn;
    fadeCount = fadeTotal = framesOf(kFadeSeconds);
    row = previousRow = kRumble;
    // Start and target are the same box, so the cursor stands still on the first row instead of
    // sliding in from where it was last time.
    rowWindow.startBox = rowWindow.targetBox = windows[kRumble]->getBounds();
    rowWindow.active = true;
    rowWindow.count = rowWindow.total = framesOf(kSlideSeconds);
    rowWindow.secondPane = groups[kRumble];
    // No text or segment blinks during the opening. The first refreshPanes of the waiting state
    // sets the targets again.
    choiceBlink.pane = nullptr;
    segmentBlink.pane = nullptr;
    saveBlink.active = false;
    saveButton->setAlpha(0);
    for (int k = 0; k < litSegments(true); ++k) musicSegments[k]->setAlpha(255);
    for (int k = 0; k < litSegments(false); ++k) effectSegments[k]->setAlpha(255);
    // An earlier visit may have ended on the deflicker row, where updateDeflickerPanel hides the
    // groups up to kEffects. The deflicker group itself is not hidden there and needs no
    // restoring.
    for (int r = kFri; r <= kSaveRow; ++r)
        if (r != kDeflicker) groups[r]->show();
    deflickerPanel->setAlpha(0);
}

void TOption::doClose(ArgClose*) {
    fadeMode = kFadeOut;
    fadeCount = fadeTotal = framesOf(kFadeSeconds);
}

void TOption::doEnterWait() { openAnim.stop(); }

bool TOption::doUpdateOpening() {
    // The count goes down on game ticks and not on each call, so the fade keeps its length when
    // updates come more often than ticks.
    if (fadeMode != kFadeNone && fadeCount > 0 && isGameTick()) --fadeCount;
    screen->update();
    return openAnim.isFinish() && fadeCount == 0;
}

bool TOption::doUpdateClosing() {
    screen->update();
    if (fadeCount > 0 && isGameTick()) --fadeCount;
    return fadeCount == 0;
}

// The count runs from fadeTotal down to 0. At half way the ratio is 0.5 and both directions give
// half of fadeTop. A fade of zero length is marked by a ratio of -1 and treated as complete: clear
// after a fade in, opaque after a fade out.
std::uint8_t TOption::fadeAlpha() const {
    const float ratio = fadeTotal == 0 ? -1.0f : float(fadeCount) / float(fadeTotal);
    switch (fadeMode) {
    case kFadeIn: return ratio < 0.0f ? 0 : byteOf(ratio * float(fadeTop));
    case kFadeOut: return ratio < 0.0f ? 255 : byteOf((1.0f - ratio) * float(fadeTop));
    default: return 0;
    }
}

void TOption::doDraw() {
    Graphics* graphics = sys ? sys->currentGraphics : nullptr;
    if (!graphics) return;
    graphics->perspGraph.setPort();
    screen->draw(*graphics, graphics->perspGraph);
    if (fadeMode == kFadeNone) return;
    const pc_render_mode* mode = System::getRenderMode();
    const float w = mode ? mode->fb_width : 640.0f, h = mode ? mode->efb_height : 480.0f;
    GXColor colour = fadeColour;
    colour.a = fadeAlpha();
    // The port is set again before the fade box, so that the box does not depend on the state the
    // layout's drawing left.
    graphics->perspGraph.setPort();
    graphics->perspGraph.setColor(colour);
    graphics->perspGraph.fillBox(Q2DBox{0.0f, 0.0f, w, h});
}

// ---- the panes ----

int TOption::litSegments(bool music) const { return music ? current.bgmVolume : current.seVolume; }

// The text of the row's current choice; -1 for a row without choices.
int TOption::chosenText(std::int32_t ofRow) const {
    switch (ofRow) {
    case kRumble: return current.rumble ? kRumbleOn : kRumbleOff;
    case kSoundMode: return kMonoChoice + current.soundMode;
    case kDeflicker: return current.deflicker ? kDeflickerOn : kDeflickerOff;
    default: return -1;
    }
}

// Points the two blinks at what the current row has selected, at most one of them at a time. On a
// volume row it is the last lit segment, so a volume of 4 blinks index 3, and a volume of 0 blinks
// nothing. kFri leaves the targets as they are.
void TOption::refreshBlinkTargets() {
    switch (row) {
    case kRumble:
    case kSoundMode:
    case kDeflicker:
        choiceBlink.pane = choiceTexts[chosenText(row)];
        segmentBlink.pane = nullptr;
        return;
    case kMusic:
    case kEffects: {
        const int lit = litSegments(row == kMusic);
        choiceBlink.pane = nullptr;
        segmentBlink.pane = lit > 0 ? (row == kMusic ? musicSegments : effectSegments)[lit - 1] : nullptr;
        return;
    }
    case kSaveRow:
        choiceBlink.pane = nullptr;
        segmentBlink.pane = nullptr;
        return;
    default: return;
    }
}

void TOption::refreshPanes() {
    for (int r : {kRumble, kSoundMode, kDeflicker}) {
        const int chosen = chosenText(r);
        // Each row owns a run of neighbouring choices: two for the on/off rows, three for the
        // sound mode. Exactly one in the run gets the selected look.
        const int first = r == kRumble ? kRumbleOn : (r == kSoundMode ? kMonoChoice : kDeflickerOn);
        const int last = r == kSoundMode ? kSurroundChoice : first + 1;
        for (int c = first; c <= last; ++c)
            E2DSetTextColours(choiceTexts[c], c == chosen ? selectedLook : unselectedLook);
    }
    for (int k = 0; k < kSegments; ++k) {
        musicSegments[k]->setVisible(k < current.bgmVolume);
        effectSegments[k]->setVisible(k < current.seVolume);
        // Lit segments go back to full alpha each time, because the blink may have left the
        // previously last one half faded. screen->update runs afterwards, so the current target
        // can still blink.
        if (k < current.bgmVolume) musicSegments[k]->setAlpha(255);
        if (k < current.seVolume) effectSegments[k]->setAlpha(255);
    }
    refreshBlinkTargets();
}

// Callers vary the amplitude alone: 0.2 for a choice picture, 0.5 for a volume segment. moveRow
// gives the cursor window the same other parameters with 0.1.
void TOption::pop(E2DCallBack_Purupuru& node, float amplitude) { node.scaler.setParam(amplitude, 30.0f, 0.6f, 0.0f); }

// A move onto row 0 becomes row 1; leaving row 1 for it changes nothing.
void TOption::moveRow() {
    const std::int32_t left = rowCursor.previous;
    if (row == kFri) {
        row = kRumble;
        // The cursor was pushed up from kRumble and has been put back, so there is no slide, no
        // sound and no change of previousRow.
        if (left == kRumble) return;
    }
    previousRow = left;
    // The slide starts from the last target even if the cursor has not reached it yet, since rows
    // can change again during a slide.
    rowWindow.startBox = rowWindow.targetBox;
    rowWindow.targetBox = windows[row]->getBounds();
    rowWindow.count = rowWindow.total;
    rowWindow.scaler.setParam(0.1f, 30.0f, 0.6f, 0.0f);
    rowWindow.secondPane = groups[row];
    ZSM::playSystemSe(kSeCursor);
    if (row == kSaveRow) {
        saveBlink.active = true;
        saveBlink.blink = BlinkStep{0.0f, 1.6666666f * frameTime(), true, false};
    } else if (left == kSaveRow) {
        // On leaving the save row the blink is not switched off but sent down to hold at zero, so
        // the button fades out instead of vanishing.
        saveBlink.blink.rising = false;
        saveBlink.blink.holdAtZero = true;
    }
}

// Left or right on an on/off row: each way changes it once per hold.
bool TOption::readOnOff(bool& value, Choice onChoice, Choice offChoice) {
    const std::uint32_t held = controller->getButton();
    const float x = controller->getMainStick().x;
    if (((held & PC_PAD_RIGHT) || x > kStickThreshold) && value) {
        value = false;
        pop(choicePops[offChoice], 0.2f);
        return true;
    }
    if (((held & PC_PAD_LEFT) || x < -kStickThreshold) && !value) {
        value = true;
        pop(choicePops[onChoice], 0.2f);
        return true;
    }
    return false;
}

void TOption::readVolume(ECursorCounter& cursor, bool music, std::int32_t changed) {
    cursor.update();
    if (!cursor.moved) return;
    event = changed;
    const int volume = litSegments(music);
    // At volume 0 there is no lit segment to pop, though the event and the sound still happen. At
    // volume 4 the last lit segment is 3, and its pair is pops 6 and 7.
    if (volume > 0) {
        E2DCallBack_Purupuru* pops = music ? musicPops : effectPops;
        pop(pops[2 * (volume - 1)], 0.5f);
        pop(pops[2 * (volume - 1) + 1], 0.5f);
    }
    ZSM::playSystemSe(kSeChange);
}

// B and a change in the same frame report the change.
void TOption::readRow() {
    if (controller->getTrigger() & PC_PAD_B) {
        event = kCancelled;
        ZSM::playSystemSe(kSeCancel);
    }
    switch (row) {
    case kRumble:
        if (readOnOff(current.rumble, kRumbleOn, kRumbleOff)) {
            event = kRumbleChanged;
            ZSM::playSystemSe(kSeChange);
        }
        return;
    case kSoundMode:
        modeCursor.update();
        // The cursor has already written the new mode into current.soundMode, so the pop below
        // uses the new choice.
        if (!modeCursor.moved) return;
        event = kSoundModeChanged;
        pop(choicePops[kMonoChoice + current.soundMode], 0.2f);
        ZSM::playSystemSe(kSeChange);
        return;
    case kMusic: readVolume(musicCursor, true, kMusicChanged); return;
    case kEffects: readVolume(effectCursor, false, kEffectsChanged); return;
    case kDeflicker:
        if (readOnOff(current.deflicker, kDeflickerOn, kDeflickerOff)) {
            event = kDeflickerChanged;
            ZSM::playSystemSe(kSeChange);
        }
        return;
    case kSaveRow:
        if (controller->getTrigger() & PC_PAD_A) {
            event = kSaveDecided;
            ZSM::playSystemSe(kSeDecide);
        }
        return;
    default: return;
    }
}

// Cross-fades the panel with the cursor's slide, where t falls from 1 to 0. With a total of 4 and
// a count of 1, t is 0.25: the panel has alpha 191 on the way in and 63 on the way out. Row groups
// are hidden while the panel's row is current and shown again once it is left. A total of zero
// goes straight to the end value.
void TOption::updateDeflickerPanel() {
    const float t = rowWindow.total == 0 ? -1.0f : float(rowWindow.count) / float(rowWindow.total);
    if (row == kDeflicker) {
        for (int r = kFri; r <= kEffects; ++r) groups[r]->hide();
        deflickerPanel->setAlpha(t < 0.0f ? 255 : byteOf((1.0f - t) * 255.0f));
    } else if (previousRow == kDeflicker) {
        for (int r = kFri; r <= kEffects; ++r) groups[r]->show();
        groups[kSaveRow]->show();
        deflickerPanel->setAlpha(t < 0.0f ? 0 : byteOf(t * 255.0f));
    } else {
        deflickerPanel->setAlpha(0);
    }
}

// Each choice text takes its picture's pop.
void TOption::copyPopScales() {
    for (int i = 0; i < kChoices; ++i) {
        choiceTexts[i]->setScale(choicePops[i].scale, choicePops[i].scale);
        // Rebuilds the pane's matrix so that the scale set just above takes effect.
        choiceTexts[i]->calcMtx();
    }
}

// The flow closes the screen. An event lives for one frame, also when the
// input is off, so that the flow never reads one twice.
bool TOption::doUpdateWaiting() {
    // Redraw comes before input, so a change made in this frame reaches the panes in the next one.
    // The event is cleared only now, after the flow, which runs its state before updating the
    // screen, has had its chance to read it.
    refreshPanes();
    screen->update();
    event = kNothing;
    if (inputOn && controller) {
        rowCursor.update();
        if (rowCursor.moved) moveRow();
        // The row takes input only once the cursor has arrived. A move made in this same frame
        // restarts the count, so the new row is normally not read until the slide ends.
        if (rowWindow.count == 0) readRow();
    }
    const std::uint64_t explanation = ::Screen::tag(current.deflicker ? kDeflickerOnText : kDeflickerOffText);
    for (Q2DPane* text : deflickerTexts) text->setUserInfo(explanation);
    updateDeflickerPanel();
    copyPopScales();
    return false;
}

} // namespace qil::Screen
