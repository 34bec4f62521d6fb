// What the picture book's screens show each frame, the cells, shades,
// counters, cursor and model, and how they are drawn.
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

// An entry not found shows its number (its position from 1).
void showCellNumber(TZukanScreens::Cell& cell, bool numbered) {
    if (!numbered) {
        if (!cell.number->hidden) cell.number->hide();
        return;
    }
    cell.numberValue = std::uint32_t(cell.entry + 1);
    cell.number->show();
}

void drawBookScreen(Graphics& gfx, Z2DScreen::Mgr* screen) {
    if (!screen) return;
    gfx.perspGraph.setPort();
    screen->draw(gfx, gfx.perspGraph);
}

void drawBookVeil(Graphics& gfx, std::uint8_t alpha) {
    if (alpha == 0) return;
    gfx.perspGraph.setPort();
    gfx.perspGraph.setColor(GXColor{0, 0, 0, alpha});
    gfx.perspGraph.fillBox(Q2DBox{0.0f, 0.0f, kBookWidth, kBookHeight});
}

void fullBookScissor() {
    const float all[4] = {0.0f, 0.0f, kBookWidth, kBookHeight};
    setLayoutScissor(all);
}

// A pane takes a rectangle of its parent's; a plain pane round its
// picture has the picture fill it.
void placeFilled(Q2DPane* pane, const Q2DBox& rect) {
    pane->place(rect);
    if (Q2DPicture* picture = pictureOf(pane); picture && picture != pane) picture->place(pane->getBox());
}

void setBookPicture(Q2DPane* pane, QUTTexture* texture) {
    Q2DPicture* picture = pictureOf(pane);
    if (picture && texture) picture->replaceTexture(texture->getHeader(), 0);
}

// The veils rise by 20 a frame to 200 and fall by 20 to 0.
std::uint8_t stepBookVeil(std::uint8_t alpha, bool rising) {
    if (rising) return std::uint8_t(std::min(alpha + TZukanBase::kDimStep, int(TZukanBase::kDimTop)));
    return alpha <= TZukanBase::kDimStep ? 0 : std::uint8_t(alpha - TZukanBase::kDimStep);
}

} // namespace

// A cell shows its frame while it holds an entry, and its picture once the
// entry is found.
void TZukanScreens::showCells(TZukanBase& book) {
    for (int r = 0; r < rowCount; ++r) {
        for (Cell& cell : rows[r].cells) {
            const bool held = cell.entry >= 0;
            const bool found = held && book.isItemOpen(cell.entry);
            cell.frame->setVisible(held);
            QUTTexture* icon = found && icons ? icons->iconOf(book.getEntryId(cell.entry)) : nullptr;
            if (icon) setBookPicture(cell.icon, icon);
            cell.icon->setVisible(found);
            showCellNumber(cell, held && !found);
            const float scale = rows[r].cellOffset() != 0.0f ? kLargeIconScale : 1.0f;
            cell.icon->setScale(scale, scale);
        }
    }
}

// With shading every cell gets the gradient picture of its icon's size,
// drawn under the icon and keeping its own alpha.
void TZukanScreens::bindShades(QKRArchive* archive, TZukanBase& book) {
    if (!book.isShading()) return;
    auto* image = static_cast<const QUTImageHeader*>(archive->getResource(kShadePicture));
    if (!image) QUTException::panicMissingFile(kZukanSource, __LINE__, kShadePicture, "Z2Assert");
    for (int r = 0; r < rowCount; ++r) {
        for (Cell& cell : rows[r].cells) {
            const Q2DBox& iconBox = cell.icon->getBox();
            auto* gradient = new Q2DPicture(::Screen::tag("test"), iconBox);
            // (the first picture sizes the pane to itself)
            gradient->appendTexture(image, 1.0f);
            gradient->resize(iconBox.width(), iconBox.height());
            Q2DPane* parent = cell.icon->getParentPane();
            if (!parent || !parent->insertChild(cell.icon, gradient)) bookLayoutError(__LINE__);
            gradient->setTranslation(cell.icon->getTranslateX(), cell.icon->getTranslateY());
            gradient->setAlphaInherited(false, false);
            gradient->setBasePosition(4);
            cell.gradient = gradient;
        }
    }
}

// Each held cell's gradient takes its category's shade. In a tall list with
// an odd count of shaded categories the list's wrap would put two
// categories of one shade side by side, so there the shades alternate
// afresh down the rows in view.
void TZukanScreens::showShades(TZukanBase& book) {
    if (!book.isShading()) return;
    const bool alternate = book.isTall() && book.shadedCategories() % 2 == 1;
    const float pulse = float(newMarkColour->current.a) / 255.0f;
    int lastCategory = -1;
    int lastShade = -1;
    // (down the rows as they stand, from the ring's top)
    for (int place = 0; place < rowCount; ++place) {
        for (Cell& cell : rows[book.ring.rowFromTop(place)].cells) {
            if (!cell.gradient) continue;
            cell.gradient->setVisible(cell.entry >= 0);
            if (cell.entry < 0) continue;
            const int category = cell.category;
            int shade = book.shadeAt(cell.entry);
            if (alternate && lastCategory >= 0) shade = category == lastCategory ? lastShade : (lastShade == 0 ? 1 : 0);
            lastCategory = category;
            lastShade = shade;
            const bool first = shade == 0;
            cell.gradient->setBlackWhite(first ? kShade0Black : kShade1Black, first ? kShade0White : kShade1White);
            float share = 1.0f;
            if (!book.isCompleteAt(cell.entry)) share = std::max(kShadeLeast, first ? pulse : 1.0f - pulse);
            cell.gradient->setAlpha(std::uint8_t(share * kShadeAlpha));
        }
    }
}

// Each counter shows the book's value, blank while the book keeps it so,
// and plays its down bounce whenever the book started one.
void TZukanScreens::showCounters(TZukanBase& book) {
    const TZukanBase::Counter* const shown[kCounters + 1] = {&book.value, &book.counts[0], &book.counts[1],
                                                             &book.number};
    for (int i = 0; i <= kCounters; ++i) {
        TScaleUpCounter* counter = counters[i];
        if (!counter) continue;
        const TZukanBase::Counter& from = *shown[i];
        counterValues[i] = std::uint32_t(std::max(from.value, 0));
        counter->setBlank(!from.shown);
        if (from.bounces == counterBounces[i]) continue;
        counterBounces[i] = from.bounces;
        counter->startScaleUp(false);
    }
}

// The cursor frame steps a column at a time; its corners sit at the
// selected cell's frame corners at the book's breathing share.
void TZukanScreens::placeCursor(TZukanBase& book) {
    const bool any = book.listedCount() > 0;
    cursorFrame->setVisible(book.opened && any);
    cursorFrame->setTranslation(cursorX + kColumnStep * float(book.column), cursorY);
    const int column = std::clamp(book.column, 0, kCells - 1);
    const Q2DBox& box = rows[book.ring.cursor].cells[column].frame->getBox();
    for (int i = 0; i < 4; ++i) {
        float at[2];
        frameCorner(box, i, book.breathScale, at);
        corners[i]->setTranslation(at[0] + cornerOffsets[i][0], at[1] + cornerOffsets[i][1]);
        corners[i]->setVisible(any);
    }
}

// The model frame and its backdrop grow from the small to the large
// rectangle with the zoom, and further about their middles while they pop.
void TZukanScreens::placeModel(TZukanBase& book) {
    const float t = book.zoom - 1.0f;
    const float s = popModel(book);
    const float x0 = smallRect[0] + (largeRect[0] - smallRect[0]) * t;
    const float y0 = smallRect[1] + (largeRect[1] - smallRect[1]) * t;
    const float x1 = smallRect[2] + (largeRect[2] - smallRect[2]) * t;
    const float y1 = smallRect[3] + (largeRect[3] - smallRect[3]) * t;
    const float midX = 0.5f * (x0 + x1), midY = 0.5f * (y0 + y1);
    Q2DBox box;
    box.x0 = midX + (x0 - midX) * s;
    box.y0 = midY + (y0 - midY) * s;
    box.x1 = midX + (x1 - midX) * s;
    box.y1 = midY + (y1 - midY) * s;
    // (the backdrop lies under the frame wherever it goes, so the model
    // never shows the book's screen through it)
    placeFilled(modelBackdrop, box);
    placeFilled(modelSmall, box);
    modelSmall->setAlpha(book.alphas.model);
    zoomBackdrop->setVisible(book.zoom > 1.0f);
    zoomBackdrop->setScale(book.zoom / 2.0f, book.zoom / 2.0f);
}

// The pop starts once each time the book's zoom has come up to its full
// size; its scale of this frame.
float TZukanScreens::popModel(TZukanBase& book) {
    if (book.modelPops != modelPopsShown) {
        modelPopsShown = book.modelPops;
        modelPop.setParam(kModelPopAmplitude, kModelPopSpeed, kModelPopDecay, 0.0f);
    }
    return modelPop.calc();
}

// The quit window's veil rises while the window may be answered and falls
// as it leaves.
void TZukanScreens::stepQuitVeil() { quitVeil = stepBookVeil(quitVeil, quitRising); }

void TZukanScreens::draw(Graphics& gfx, TZukanBase& book, std::uint8_t fadeAlpha) {
    drawBookScreen(gfx, background);
    setLayoutScissor(listClip);
    drawBookScreen(gfx, list);
    drawNewMarks(gfx, book);
    fullBookScissor();
    drawBookScreen(gfx, main);
    drawBookScreen(gfx, numbers);
    drawWindowLayer(gfx, book);
    drawBookScreen(gfx, arrows);
    drawBookVeil(gfx, quitVeil);
    drawBookVeil(gfx, std::uint8_t(255 - fadeAlpha));
}

// Every new entry's cell gets the mark over its frame.
void TZukanScreens::drawNewMarks(Graphics& gfx, TZukanBase& book) {
    for (int r = 0; r < rowCount; ++r) {
        const Row& row = rows[r];
        for (const Cell& cell : row.cells) {
            if (cell.entry < 0 || !book.isEntryNew(cell.entry)) continue;
            // (the frames sit in their rows, the rows in the list's space)
            const float x = row.pane->getTranslateX() + cell.frame->getTranslateX();
            const float y = row.pane->getTranslateY() + cell.frame->getTranslateY();
            newMark->setTranslation(x, y + (row.isPicture() ? kLargeNewMarkLift : kNewMarkLift));
            drawBookScreen(gfx, newIcon);
        }
    }
    newMark->setTranslation(kNewMarkParkX, 0.0f);
}

// The window over a dim veil while it stands (the name again at the veil's
// alpha), then the effect screen over the model.
void TZukanScreens::drawWindowLayer(Graphics& gfx, TZukanBase& book) {
    if (auto* items = dynamic_cast<TItemZukan*>(&book); items && items->isShowRunning()) {
        drawBookScreen(gfx, effect);
        if (!book.window.isClosed()) {
            drawBookVeil(gfx, book.dimAlpha);
            drawNameAgain(gfx, book.dimAlpha);
        }
        drawShowExtras(gfx, *items);
        return;
    }
    if (!book.window.isClosed()) {
        drawBookVeil(gfx, book.dimAlpha);
        drawNameAgain(gfx, book.dimAlpha);
        gfx.perspGraph.setPort();
        book.window.draw(gfx, gfx.perspGraph);
    }
    drawBookScreen(gfx, effect);
}

// The name stays readable over the veil: its message is drawn again at the
// veil's alpha (its pane's matrices are this frame's).
void TZukanScreens::drawNameAgain(Graphics& gfx, std::uint8_t alpha) {
    if (!nameText || alpha == 0) return;
    const std::uint8_t kept = name->getAlpha();
    name->setAlpha(alpha);
    gfx.perspGraph.setPort();
    nameText->draw(gfx, gfx.perspGraph);
    name->setAlpha(kept);
}

namespace {

// A pane of a screen drawn this frame drawn again (its matrices are the
// frame's) at an alpha, moved by an offset.
void drawPaneAgain(Graphics& gfx, Q2DPane* pane, std::uint8_t alpha, float dx = 0.0f, float dy = 0.0f) {
    if (!pane || !pane->isVisible()) return;
    const std::uint8_t kept = pane->getAlpha();
    const float x = pane->getTranslateX(), y = pane->getTranslateY();
    pane->setAlpha(alpha);
    if (dx != 0.0f || dy != 0.0f) pane->setTranslation(x + dx, y + dy);
    gfx.perspGraph.setPort();
    pane->draw(0.0f, 0.0f, &gfx.perspGraph, false, true);
    pane->setAlpha(kept);
    if (dx != 0.0f || dy != 0.0f) pane->setTranslation(x, y);
}

} // namespace

// The completion show over its veil: the show's hints and menu text, the
// completed category's cells lifted out of the veil (their shades a little
// aside), their complete marks while the window stands, then the window.
void TZukanScreens::drawShowExtras(Graphics& gfx, TItemZukan& book) {
    const auto hint = std::uint8_t(255.0f * book.show.hint);
    for (Q2DPane* pane : showHints) drawPaneAgain(gfx, pane, hint);
    drawPaneAgain(gfx, menuText, hint);
    setLayoutScissor(listClip);
    for (int r = 0; r < rowCount; ++r) {
        for (Cell& cell : rows[r].cells) {
            if (!inShowCategory(book, cell)) continue;
            drawPaneAgain(gfx, cell.gradient, std::uint8_t(float(book.dimAlpha) * 0.6f), kShowShadeShift[0],
                          kShowShadeShift[1]);
            drawPaneAgain(gfx, cell.frame, book.dimAlpha);
            drawPaneAgain(gfx, cell.icon, book.dimAlpha);
        }
    }
    if (book.show.state == TItemZukan::kShowWindow) drawCompleteMarks(gfx, book);
    fullBookScissor();
    gfx.perspGraph.setPort();
    book.window.draw(gfx, gfx.perspGraph);
}

bool TZukanScreens::inShowCategory(TItemZukan& book, const Cell& cell) const {
    return cell.entry >= 0 && cell.frame->isVisible() && cell.category == book.show.category;
}

// Every cell of the category gets the mark with the complete text, in the
// show's colour; the mark then waits with its new text.
void TZukanScreens::drawCompleteMarks(Graphics& gfx, TItemZukan& book) {
    const Color4& c = completeColour->current;
    Q2DPicture* picture = pictureOf(newMark);
    newMark->setUserInfo(::Screen::tag(kCompleteText));
    if (picture) picture->setWhite(GXColor{c.r, c.g, c.b, 255});
    newMark->setAlpha(c.a);
    for (int r = 0; r < rowCount; ++r) {
        for (const Cell& cell : rows[r].cells) {
            if (!inShowCategory(book, cell)) continue;
            const float x = rows[r].pane->getTranslateX() + cell.frame->getTranslateX();
            const float y = rows[r].pane->getTranslateY() + cell.frame->getTranslateY();
            newMark->setTranslation(x, y + kNewMarkLift);
            drawBookScreen(gfx, newIcon);
        }
    }
    newMark->setUserInfo(::Screen::tag(kNewText));
    newMark->setTranslation(kNewMarkParkX, 0.0f);
    colourNewMark();
}

} // namespace Halvick
