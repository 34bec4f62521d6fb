#include "Halvick/ZukanScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Graphics.h"
#include "Halvick/ScreenParts.h"
#include "Halvick/Zukan2D.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "wn/ScreenUtil.h"
#include "zukanScreensLocal.h"

namespace Halvick {

namespace {

Q2DPane* bookPane(Z2DScreen::Mgr* screen, const std::string& name, int line) {
    Q2DPane* pane = screen->search(::Screen::tag(name.c_str()));
    if (!pane) bookLayoutError(line);
    return pane;
}

CellNames cellNames(const std::string& rowDigits, int cell) {
    const std::string suffix = rowDigits + "_0" + std::to_string(cell);
    const std::string number = "Pn" + rowDigits + "_" + std::to_string(cell) + "_";
    CellNames names{"Pim" + suffix, "Pme" + suffix, {number + "1", number + "2"}};
    if (rowDigits == "08" && cell == 2) names.frame = "Pme07_05";
    if (rowDigits == "10" && cell == 2) names.icon = "Pim09_03";
    if (rowDigits == "11" && cell == 0) names.icon = "Pim09_08";
    return names;
}

Z2DScreen::Mgr* loadBookScreen(const char* name, QKRArchive* archive, int line) {
    auto* screen = new Z2DScreen::Mgr_tuning;
    if (!screen->set(name, kBookLoadFlags, archive)) {
        delete screen;
        QUTException::panicMissingFile(kZukanSource, line, name, "Z2Assert");
    }
    return screen;
}

// A pane's box in its parent's space.
void paneBoxInParent(Q2DPane* pane, float out[4]) {
    const Q2DBox& box = pane->getBox();
    out[0] = pane->getTranslateX() + box.x0;
    out[1] = pane->getTranslateY() + box.y0;
    out[2] = pane->getTranslateX() + box.x1;
    out[3] = pane->getTranslateY() + box.y1;
}

// A screen's alpha on its top panes, which hand it down to theirs.
void setScreenAlpha(Z2DScreen::Mgr* screen, std::uint8_t alpha) {
    screen->setAlpha(alpha);
    for (Q2DPane* pane = screen->getFirstChild(); pane; pane = pane->getNextSibling()) pane->setAlpha(alpha);
}

// The model frame draws the viewer's texture itself, which the viewer
// renders anew every frame (a copy of its image would keep the first): a
// material's first texture becomes the viewer's object, borrowed; a picture
// without one takes it in front of its own picture, which then goes.
void showLiveTexture(Q2DPane* pane, QUTTexture* texture) {
    if (!texture) return;
    Q2DPicture* picture = pictureOf(pane);
    if (!picture) bookLayoutError(__LINE__);
    Q2DMaterial* material = picture->getMaterial();
    if (Q2DTevBlock* tev = material ? material->getTevBlock() : nullptr) {
        if (!tev->setTexture(0, texture)) bookLayoutError(__LINE__);
        return;
    }
    if (!picture->insertTexture(texture, 0, 1.0f)) bookLayoutError(__LINE__);
    while (picture->getTextureCount() > 1) picture->removeTexture(uint8_t(picture->getTextureCount() - 1));
}

} // namespace

const ZukanLayouts kItemZukanLayouts = {
    "new_zudarurzukan_bg.blo",
    "new_zudarurzukan_list.blo",
    "new_zudarurzukan_main.blo",
    "new_zudarurzukan_effect.blo",
    "new_zudarurzukan_main_suji.blo",
    "new_zudarurzukan_yajirusi.blo",
    kItemRingRows,
    10,
    kItemCounters,
    2,
    kItemLaidDigits,
    6,
    "Tlmenu1",
    {"new_zudarurzukan_main.bck", "new_zudarurzukan_main.bpk"},
    "new_zudarurzukan_effect.btk",
    "Pbtn_cup",
};

const ZukanLayouts kEnemyZukanLayouts = {
    "new_seibutuzukan_bg.blo",
    "new_seibutuzukan_list.blo",
    "new_seibutuzukan_main.blo",
    "new_seibutuzukan_effect.blo",
    "new_seibutuzukan_suji.blo",
    "new_seibutuzukan_yajirushi.blo",
    kEnemyRingRows,
    14,
    kEnemyCounters,
    3,
    kEnemyLaidDigits,
    12,
    nullptr,
    {"new_seibutuzukan_main.bck", "new_seibutuzukan_main.bpk"},
    "new_seibutuzukan_effect.btk",
    "P3dcap",
};

TZukanScreens::~TZukanScreens() {
    for (Z2DScreen::Mgr* screen : {background, list, main, effect, numbers, arrows, newIcon, windowScreen})
        delete screen;
    // (the screens forget their callbacks without deleting them)
    delete nameText;
    delete menuTextMessage;
    delete newMarkColour;
    delete completeColour;
}

void TZukanScreens::create(QKRArchive* archive, const ZukanLayouts& layouts, TZukanBase& book, QUTTexture* model,
                           ZukanIcons* icons_, Z2QME::IllustratedBook::TControl* text) {
    icons = icons_;
    background = loadBookScreen(layouts.background, archive, __LINE__);
    list = loadBookScreen(layouts.list, archive, __LINE__);
    main = loadBookScreen(layouts.main, archive, __LINE__);
    effect = loadBookScreen(layouts.effect, archive, __LINE__);
    if (layouts.numbers) {
        numbers = loadBookScreen(layouts.numbers, archive, __LINE__);
        bindNumbers(archive, layouts);
    }
    arrows = loadBookScreen(layouts.arrows, archive, __LINE__);
    newIcon = loadBookScreen(kNewIconLayout, archive, __LINE__);
    bindNewMark();
    windowScreen = loadBookScreen(kWindowLayout, archive, __LINE__);
    book.window.bindPanes(windowScreen, text);
    book.window.bindAnimations(archive);
    bindWindowScrollPanes(layouts);
    bindList(layouts, archive, book);
    bindShades(archive, book);
    bindMain(model);
    bindMenuText(layouts);
    bindStickIcons(archive);
    bindAnims(archive, layouts);
    book.ring.lay();
    showRing(book);
}

// The layouts' animations play at the screens' pace from their first frame.
void TZukanScreens::bindAnims(QKRArchive* archive, const ZukanLayouts& layouts) {
    for (const char* file : layouts.mainAnims) {
        if (!file) continue;
        dr::Screen::AnimScreen& anim = mainAnims[mainAnimCount++];
        anim.init(archive, main, file);
        anim.speed = TScreenBase::kAnimSpeed;
    }
    if (layouts.effectAnim) {
        effectAnim.init(archive, effect, layouts.effectAnim);
        effectAnim.speed = TScreenBase::kAnimSpeed;
        effectAnimated = true;
    }
}

void TZukanScreens::bindNewMark() {
    newMark = bookPane(newIcon, "Pnew", __LINE__);
    newMark->setTranslation(kNewMarkParkX, 0.0f);
    newMarkColour = new wn::Screen::wnUtilColorAnm(newIcon, ::Screen::tag("dummy"), kNewMarkColours, kNewMarkFrames);
    for (int i = 0; i < kNewMarkColours; ++i) newMarkColour->table[i] = kNewMarkPulse[i];
    newMarkColour->enabled = 1;
    // (stepped here, during a completion show only)
    completeColour = new wn::Screen::wnUtilColorAnm(nullptr, 0, kNewMarkColours, kNewMarkFrames);
    for (int i = 0; i < kNewMarkColours; ++i) completeColour->table[i] = kCompletePulse[i];
    completeColour->enabled = 1;
}

// The counters draw copies of the layout's digits, which stay hidden.
void TZukanScreens::bindNumbers(QKRArchive* archive, const ZukanLayouts& layouts) {
    for (int i = 0; i < layouts.laidDigitCount; ++i) bookPane(numbers, layouts.laidDigits[i], __LINE__)->hide();
    for (int i = 0; i < std::min(layouts.counterCount, kCounters); ++i) {
        const ZukanCounterPanes& panes = layouts.counters[i];
        counters[i] = setScaleUpCounterOver(numbers, ::Screen::tag(panes.bound), ::Screen::tag(panes.examples[0]),
                                            ::Screen::tag(panes.examples[1]), ::Screen::tag(panes.examples[2]),
                                            &counterValues[i], panes.places, panes.leastWidth, archive);
    }
    counters[kNumberCounter] = setScaleUpCounter(numbers, ::Screen::tag(kNumberPattern), &counterValues[kNumberCounter],
                                                 kNumberPlaces, archive);
}

void TZukanScreens::bindList(const ZukanLayouts& layouts, QKRArchive* archive, TZukanBase& book) {
    rowCount = std::min(layouts.rowCount, std::min(kMaxRows, int(book.ring.rowCount)));
    for (int r = 0; r < rowCount; ++r) {
        const std::string rowName = layouts.rows[r];
        Row& row = rows[r];
        row.pane = bookPane(list, rowName, __LINE__);
        for (int c = 0; c < kCells; ++c) {
            const CellNames names = cellNames(rowName.substr(5), c);
            Cell& cell = row.cells[c];
            cell.icon = bookPane(list, names.icon, __LINE__);
            cell.frame = bookPane(list, names.frame, __LINE__);
            // A cell pops about its middle.
            cell.icon->setBasePosition(Q2DPane::kBaseCentre);
            cell.frame->setBasePosition(Q2DPane::kBaseCentre);
            cell.number =
                setScaleUpCounter2(list, ::Screen::tag(names.digits[0].c_str()), ::Screen::tag(names.digits[1].c_str()),
                                   &cell.numberValue, kCellNumberPlaces, archive);
            cell.number->hide();
        }
    }
    for (int r = 0; r < rowCount; ++r) book.ring.bindPane(r, rows[r].pane);
    // (the ring's first two rows set the height a move slides over)
    if (rowCount > 1)
        book.listMotion.rowHeight = std::fabs(rows[1].pane->getTranslateY() - rows[0].pane->getTranslateY());
    cursorFrame = bookPane(list, "Nselicon", __LINE__);
    cursorFrame->hide();
    cursorX = cursorFrame->getTranslateX();
    cursorY = cursorFrame->getTranslateY();
    const char* const cornerNames[4] = {"Psel_lu", "Psel_ru", "Psel_ll", "Psel_rl"};
    for (int i = 0; i < 4; ++i) corners[i] = bookPane(list, cornerNames[i], __LINE__);
    takeCornerOffsets(book.ring.cursorPlace());
    takeListClip();
}

namespace {} // namespace

// Each corner keeps how far the layout sets it off the matching corner of
// the cursor row's first frame, so that it breathes round any cell's frame.
void TZukanScreens::takeCornerOffsets(int cursorPlace) {
    const Q2DBox& box = rows[cursorPlace].cells[0].frame->getBox();
    for (int i = 0; i < 4; ++i) {
        float at[2];
        frameCorner(box, i, 1.0f, at);
        cornerOffsets[i][0] = corners[i]->getTranslateX() - at[0];
        cornerOffsets[i][1] = corners[i]->getTranslateY() - at[1];
    }
}

// The clip of the list's rows: 'Nlist' as the tuned screen draws it.
void TZukanScreens::takeListClip() {
    float box[4];
    paneBoxInParent(bookPane(list, "Nlist", __LINE__), box);
    listClip[0] = 0.95f * box[0];
    listClip[1] = 0.95f * (box[1] - 5.0f);
    listClip[2] = 0.95f * (box[2] + 5.0f);
    listClip[3] = 0.95f * (box[3] - 2.5f);
}

void TZukanScreens::bindMain(QUTTexture* model) {
    name = bookPane(main, "Ttekinam", __LINE__);
    secondName = main->search(::Screen::tag("Ttekina1"));
    nameText = new dr::Screen::CallBack_Message;
    main->addCallBackPane(name, nameText);
    const char* const hintNames[3] = {"Nbtn0", "Nbtn2", "Nbtn3"};
    for (int i = 0; i < 3; ++i) hints[i] = bookPane(main, hintNames[i], __LINE__);
    // (the treasure book's layout has the completion show's hints)
    showHints[0] = main->search(::Screen::tag("Pzbtn3"));
    showHints[1] = main->search(::Screen::tag("Pzbtn2"));
    zoomBackdrop = bookPane(effect, "Nbigwin", __LINE__);
    zoomBackdrop->hide();
    zoomBackdrop->setAlphaInherited(false, false);
    // (the backdrop and its picture grow and pop about their middles, as
    // the frame over them)
    modelBackdrop = bookPane(main, "Pwinback", __LINE__);
    modelBackdrop->setBasePosition(Q2DPane::kBaseCentre);
    if (Q2DPicture* backdropPicture = pictureOf(modelBackdrop)) backdropPicture->setBasePosition(Q2DPane::kBaseCentre);
    Z2DScreen::Mgr* modelScreen = effect->search(::Screen::tag("Pmodel_s")) ? effect : main;
    modelSmall = bookPane(modelScreen, "Pmodel_s", __LINE__);
    modelSmall->setAlphaInherited(false, false);
    paneBoxInParent(modelSmall, smallRect);
    showLiveTexture(modelSmall, model);
    modelSmall->show();
    Z2DScreen::Mgr* largeScreen = effect->search(::Screen::tag("Pmodel_l")) ? effect : main;
    Q2DPane* modelLarge = bookPane(largeScreen, "Pmodel_l", __LINE__);
    paneBoxInParent(modelLarge, largeRect);
    modelLarge->hide();
}

float TZukanScreens::Row::cellOffset() const { return TScrollList::cellOffsetOf(kind); }

// A row of three shows its three entries (a compact list's last row fewer,
// and the row before its first large entry ends there); a large entry's
// picture row shows it in the middle cell, its spacer nothing.
void TZukanScreens::setRowEntries(TZukanBase& book, Row& row, int index, int kind) {
    row.index = index;
    row.kind = kind;
    const int count = book.listedCount();
    for (int c = 0; c < kCells; ++c) {
        int entry = -1;
        const int at = index + c;
        if (index >= 0 && kind == TZukanBase::kRowCells && at < count && !book.isLargeIndex(at))
            entry = book.entryOf(at);
        if (index >= 0 && row.isPicture() && c == 1) entry = book.entryOf(index);
        row.cells[c].entry = entry;
        row.cells[c].category = book.categoryAt(entry);
    }
}

void TZukanScreens::showRing(TZukanBase& book) {
    for (int r = 0; r < rowCount; ++r) {
        setRowEntries(book, rows[r], book.ring.getRowIndex(r), book.ring.rows[r].kind);
        placeMiddleCell(rows[r]);
    }
}

const TZukanScreens::Row& TZukanScreens::rowFromCursor(const TZukanBase& book, int offset) const {
    return rows[book.ring.rowFromCursor(offset)];
}

// The middle cell's frame and picture stand at the first cell's height plus
// the row's offset: a large entry's picture centred across its two rows.
void TZukanScreens::placeMiddleCell(Row& row) {
    const Cell& first = row.cells[0];
    Cell& middle = row.cells[1];
    const float offset = row.cellOffset();
    middle.frame->setTranslation(middle.frame->getTranslateX(), first.frame->getTranslateY() + offset);
    middle.icon->setTranslation(middle.icon->getTranslateX(), first.icon->getTranslateY() + offset);
}

void TZukanScreens::update(TZukanBase& book) {
    showRing(book);
    showCells(book);
    popCells(book);
    pulseArrows(book);
    showWindowScroll(book);
    placeCursor(book);
    placeModel(book);
    showCounters(book);
    stepQuitVeil();
    showName(book);
    hints[0]->setAlpha(book.alphas.hintPage2);
    hints[1]->setAlpha(book.alphas.hintPage1);
    hints[2]->setAlpha(book.alphas.model);
    setScreenAlpha(effect, book.alphas.cover);
    turnStickIcon(book);
    updateScreens();
    playPuffs(book);
    colourNewMark();
    if (book.isShowRunning()) completeColour->update();
    // (the shades pulse with this frame's new-mark colour)
    showShades(book);
}

// The screens in the book's order, each with its own animations.
void TZukanScreens::updateScreens() {
    for (Z2DScreen::Mgr* screen : {background, list, main, effect, numbers, arrows, newIcon}) {
        if (!screen) continue;
        screen->update();
        if (screen == main)
            for (int i = 0; i < mainAnimCount; ++i) mainAnims[i].update();
        if (screen == effect && effectAnimated) effectAnim.update();
    }
}

void TZukanScreens::bindWindowScrollPanes(const ZukanLayouts& layouts) {
    const char* const names[4] = {"mg_yaji", "Pbtn_cu1", layouts.windowHint, "ota3ds"};
    for (int i = 0; i < 4; ++i)
        if (names[i]) windowScrollPanes[i] = bookPane(windowScreen, names[i], __LINE__);
}

// The arrows pulse while the book may be left by them; under the quit
// window the pulse runs down to its low and holds there until the window
// has gone.
void TZukanScreens::pulseArrows(TZukanBase& book) {
    const bool quit = book.isQuitWindowOpen();
    if (!quit) arrowPulseRunning = true;
    if (arrowPulseRunning) {
        const float value = arrowPulse.calc();
        if (quit && value <= kArrowPulseRest) arrowPulseRunning = false;
        arrowAlpha = arrowPulseRunning ? std::uint8_t(value * 255.0f) : kArrowQuitAlpha;
    }
    setScreenAlpha(arrows, arrowAlpha);
}

// The window's scroll arrows and hints show fully until the last fifth of
// the text and fade out toward its end.
void TZukanScreens::showWindowScroll(TZukanBase& book) {
    for (Q2DPane* pane : windowScrollPanes)
        if (pane) pane->setAlpha(book.alphas.windowArrows);
}

// The cell the cursor has come to pops (on a large entry the middle cell
// of both its rows); every cell's frame takes its pop's scale of this
// frame, a large entry's three cells wide and two rows tall.
void TZukanScreens::popCells(TZukanBase& book) {
    if (book.cellPops != cellPopsShown) {
        cellPopsShown = book.cellPops;
        const int cursorRow = book.ring.cursor;
        const Row& at = rows[cursorRow];
        for (int r = 0; r < rowCount; ++r) {
            Row& row = rows[r];
            const bool pairOfCursor = at.isLarge() && row.isLarge() && row.index == at.index;
            const int column = pairOfCursor ? 1 : std::clamp(book.column, 0, kCells - 1);
            if (pairOfCursor || (r == cursorRow && !at.isLarge()))
                row.cells[column].pop.setParam(kCellPopAmplitude, kCellPopSpeed, kCellPopDecay, 0.0f);
        }
    }
    for (int r = 0; r < rowCount; ++r) {
        const float offset = rows[r].cellOffset();
        for (Cell& cell : rows[r].cells) {
            const TScrollList::CellScale scale = TScrollList::cellFrameScale(offset, cell.pop.calc());
            cell.frame->setScale(scale.x, scale.y);
        }
    }
}

// The show's puffs go up in a row above its hint, where it stands on the
// screen, as the book lets them off.
void TZukanScreens::playPuffs(TZukanBase& book) {
    auto* items = dynamic_cast<TItemZukan*>(&book);
    if (!items || items->show.puffs == puffsPlayed) return;
    puffsPlayed = items->show.puffs;
    float rect[4];
    if (!paneScreenRect(hints[0], rect)) return;
    const float height = rect[3] - rect[1];
    for (int i = 0; i < kShowPuffs; ++i) {
        efx2d::Arg at(Vector2<float>(rect[0] + kPuffSpacing * float(i), rect[1] - kPuffLift * height));
        smoke.create(&at);
    }
}

void TZukanScreens::bindMenuText(const ZukanLayouts& layouts) {
    if (!layouts.menuText) return;
    menuText = bookPane(main, layouts.menuText, __LINE__);
    menuTextMessage = new dr::Screen::CallBack_Message;
    main->addCallBackPane(menuText, menuTextMessage);
}

// The main screen's stick icon waits at its first frame until the book lets
// it turn; the window's turns at its own pace.
void TZukanScreens::bindStickIcons(QKRArchive* archive) {
    bookPane(main, "ota3dl", __LINE__);
    stickIcon.set(dr::Screen::setAnim3DIcon(archive, main, ::Screen::tag("ota3dl")));
    dr::Screen::AnimGroup* group = stickIcon.picture->group;
    group->setSpeed(0.0f);
    group->setFrame(0.0f);
    bookPane(windowScreen, "ota3ds", __LINE__);
    windowStickIcon = dr::Screen::setAnim3DIcon32(archive, windowScreen, ::Screen::tag("ota3ds"));
    windowStickIcon->group->start();
    windowStickIcon->group->setSpeed(1.0f);
}

void TZukanScreens::turnStickIcon(TZukanBase& book) {
    stickIcon.picture->group->setSpeed(book.stickIconRuns() ? 1.0f : 0.0f);
    if (book.stickLoop == stickLoopShown) return;
    stickLoopShown = book.stickLoop;
    switch (stickLoopShown) {
    case dr::Screen::IconAnimCtrl::kSecondStretch: stickIcon.setState1(); break;
    case dr::Screen::IconAnimCtrl::kFirstStretch: stickIcon.setState2(); break;
    case dr::Screen::IconAnimCtrl::kWhole: stickIcon.setState3(); break;
    default: break;
    }
}

// The name the book shows goes to the second name pane when the layout has
// one, else to the first.
void TZukanScreens::showName(TZukanBase& book) {
    (secondName ? secondName : name)->setUserInfo(book.shownName);
    name->setAlpha(book.alphas.name);
    if (secondName) secondName->setAlpha(std::uint8_t(kSecondNameAlpha * float(book.alphas.name) / 255.0f));
}

// The pulse steps with its own screen's update when the layout binds it to
// a 'dummy' pane, else here.
void TZukanScreens::colourNewMark() {
    if (!newMarkColour->pane) newMarkColour->update();
    const Color4& c = newMarkColour->current;
    if (Q2DPicture* picture = pictureOf(newMark)) picture->setWhite(GXColor{c.r, c.g, c.b, 255});
    newMark->setAlpha(c.a);
}

namespace {} // namespace

} // namespace Halvick
