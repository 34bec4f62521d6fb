/*
 * Tints the picture panes of a screen and can bring back their own colours. makeColorTable() walks
 * the pane tree once and records each picture with its white and black; applyColorTable() then
 * blends from those records, not from the current colours, so repeated calls do not add up. The
 * table holds plain pointers, so the panes must outlive its use.
 */
#include "dr/ScreenColor.h"

#include <algorithm>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTException.h"

namespace dr::Screen {

namespace {

const char* const kDrScreenColorSource = "drScreenColor";

std::uint8_t blendChannel(std::uint8_t from, std::uint8_t to, float t) {
    // The cast drops the fraction: from 0 to 255 at t = 0.5 is 127.5 and gives 127.
    return static_cast<std::uint8_t>(float(from) * (1.0f - t) + float(to) * t);
}

// Depth first: the pane itself, then each child's subtree in order.
void recordPictures(ColorTable& table, Q2DPane* pane, int& used) {
    if (pane->getTypeID() == Q2DPane::TypePicture) {
        // The count is a fixed capacity, so one picture too many panics before anything is written
        // past the array.
        if (used >= table.count) QUTException::panic(kDrScreenColorSource, __LINE__, "picture pane overflow!!\n");
        auto* picture = static_cast<Q2DPicture*>(pane);
        table.entries[used++] = {picture, picture->getWhite(), picture->getBlack()};
    }
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling())
        recordPictures(table, child, used);
}

} // namespace

ColorTable::ColorTable(int count_) : count(count_), entries(new Entry[count_]) {}

ColorTable::~ColorTable() { delete[] entries; }

ColorTable* makeColorTable(Q2DPane* pane, int count) {
    // A count below 1 yields null, which applyColorTable() accepts. Otherwise the caller receives
    // a table made with new.
    if (count < 1) return nullptr;
    auto* table = new ColorTable(count);
    int used = 0;
    if (pane) recordPictures(*table, pane, used);
    return table;
}

void blendColor(const GXColor& from, const GXColor& to, float t, GXColor& out) {
    t = std::clamp(t, 0.0f, 1.0f);
    out.r = blendChannel(from.r, to.r, t);
    out.g = blendChannel(from.g, to.g, t);
    out.b = blendChannel(from.b, to.b, t);
    out.a = blendChannel(from.a, to.a, t);
}

void applyColorTable(ColorTable* table, const GXColor& white, const GXColor& black, float t) {
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        const ColorTable::Entry& entry = table->entries[i];
        if (!entry.picture) continue;
        // A negative t means restore: the recorded colours go back exactly, without a blend.
        if (t < 0.0f) {
            entry.picture->setBlackWhite(entry.black, entry.white);
            continue;
        }
        GXColor tintedWhite, tintedBlack;
        blendColor(entry.white, white, t, tintedWhite);
        blendColor(entry.black, black, t, tintedBlack);
        entry.picture->setBlackWhite(tintedBlack, tintedWhite);
    }
}

} // namespace dr::Screen
