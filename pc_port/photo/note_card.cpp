/*
 * Paints the note card in floating point on a top-down canvas, then converts it to bytes with the
 * rows reversed. The panel goes first and the three captions are blended over it, each scaled to
 * its length and centred by the layout function. Glyphs are clipped to the card pixel by pixel, as
 * the blend helper does no bounds check.
 */
#include "pc_port/photo/note_card.h"

#include <algorithm>
#include <cmath>

#include "pc_port/vr_cards/bitmap_font.h"

namespace pcvr::photo {

namespace {

void noteCardBlend(NoteCanvas& canvas, int x, int y, float r, float g, float b, float a) {
    // x and y must already lie on the card; the glyph loop clips for this reason.
    bw_card_blend(canvas.rgba.data() + (size_t(y) * kNoteCardWidth + size_t(x)) * 4, r, g, b, a);
}

// A dark panel with corners of radius 26, its edge fading over one pixel,
// under a light rim about three pixels wide.
void noteCardPanel(NoteCanvas& canvas) {
    for (int y = 0; y < kNoteCardHeight; ++y) {
        for (int x = 0; x < kNoteCardWidth; ++x) {
            // d is the distance to an inner rectangle inset by 26 on each side (693 is 719 - 26,
            // 177 is 203 - 26), so it is 0 inside and grows round the corners. The light colour
            // covers the shape out to 26 and the dark fill goes over it out to 23, leaving the
            // rim. Pixel (0, 0) has d = 36.8 and stays transparent.
            const float dx = float(x - std::clamp(x, 26, 693));
            const float dy = float(y - std::clamp(y, 26, 177));
            const float d = std::sqrt(dx * dx + dy * dy);
            const float rim = std::clamp(26.5f - d, 0.0f, 1.0f);
            if (rim > 0) noteCardBlend(canvas, x, y, 0.85f, 0.90f, 0.95f, rim * 0.55f);
            const float fill = std::clamp(23.5f - d, 0.0f, 1.0f) * 0.9f;
            if (fill > 0) noteCardBlend(canvas, x, y, 0.05f, 0.07f, 0.10f, fill);
        }
    }
}

void noteCardGlyph(NoteCanvas& canvas, const CaptionLayout& layout, int pen, int top, int c, const float colour[3]) {
    const uint8_t* atlas = bw_comfort_bitmap_font_atlas();
    const float s = layout.scale;
    for (int r = 0; r < layout.cellHeight && top + r < kNoteCardHeight; ++r) {
        if (top + r < 0) continue;
        // Maps pixel centres to font cell coordinates: at scale 2.5, row 0 samples -0.3 and row 39
        // samples 15.3.
        const float sy = (float(r) + 0.5f) / s - 0.5f;
        for (int k = 0; k < layout.cellWidth; ++k) {
            if (pen + k < 0 || pen + k >= kNoteCardWidth) continue;
            const float sx = (float(k) + 0.5f) / s - 0.5f;
            const float coverage = std::min(1.0f, bw_bitmap_font_coverage(atlas, c, sx, sy) * 1.15f);
            if (coverage > 0) noteCardBlend(canvas, pen + k, top + r, colour[0], colour[1], colour[2], coverage);
        }
    }
}

uint8_t noteCardByte(float v) {
    if (v < 0) return 0;
    if (v > 1) return 255;
    return uint8_t(std::lroundf(v * 255.0f));
}

} // namespace

CaptionLayout bw_photo_caption_layout(size_t length, float maxScale) {
    CaptionLayout layout;
    // Also avoids dividing by zero below.
    if (length == 0) return layout;
    // The line fits in 660 of the card's 720 pixels and never grows past its
    // largest scale.
    layout.scale = std::min(660.0f / (12.0f * float(length)), maxScale);
    // 22 characters with a limit of 2.5 give 30 x 40 cells from column 30. 40 characters give
    // scale 1.375, where 16.5 rounds to 17, so the line is 680 wide and starts at column 20. Cells
    // never shrink below one pixel, so a very long line gets a negative penX and is clipped at
    // both sides.
    layout.cellWidth = std::max(1, int(std::lroundf(12.0f * layout.scale)));
    layout.cellHeight = std::max(1, int(std::lroundf(16.0f * layout.scale)));
    layout.penX = int(360 - (int64_t(layout.cellWidth) * int64_t(length)) / 2);
    return layout;
}

void bw_photo_stamp_caption(NoteCanvas& canvas, int top, const char* text, size_t length, float maxScale, float red,
                            float green, float blue) {
    if (!text || length == 0) return;
    const CaptionLayout layout = bw_photo_caption_layout(length, maxScale);
    const float colour[3] = {red, green, blue};
    int64_t pen = layout.penX;
    // Every byte takes a cell: spaces, control bytes and each byte of a
    // multi-byte character leave theirs empty.
    for (size_t i = 0; i < length; ++i, pen += layout.cellWidth) {
        const int c = static_cast<unsigned char>(text[i]);
        if (c < 33 || c > 126 || pen >= kNoteCardWidth || pen + layout.cellWidth <= 0) continue;
        noteCardGlyph(canvas, layout, int(pen), top, c, colour);
    }
}

std::vector<uint8_t> bw_photo_draw_note_card(NoteOutcome outcome, const std::string& title, const std::string& second,
                                             const std::string& third) {
    NoteCanvas canvas;
    noteCardPanel(canvas);
    if (outcome == NoteOutcome::Saved) {
        bw_photo_stamp_caption(canvas, 24, title.data(), title.size(), 2.5f, 1.0f, 0.86f, 0.35f);
    } else {
        bw_photo_stamp_caption(canvas, 24, title.data(), title.size(), 2.5f, 1.0f, 0.55f, 0.45f);
    }
    // At their largest scales the lines take rows 24 to 63, 98 to 126 and 146 to 169, so they
    // cannot overlap; an empty line draws nothing.
    bw_photo_stamp_caption(canvas, 98, second.data(), second.size(), 1.8f, 0.84f, 0.87f, 0.90f);
    bw_photo_stamp_caption(canvas, 146, third.data(), third.size(), 1.5f, 0.62f, 0.66f, 0.70f);

    std::vector<uint8_t> picture(size_t(kNoteCardWidth) * kNoteCardHeight * 4);
    const size_t rowFloats = size_t(kNoteCardWidth) * 4;
    for (int y = 0; y < kNoteCardHeight; ++y) {
        // Output row 0 is the canvas's last row, 203.
        const float* src = canvas.rgba.data() + size_t(kNoteCardHeight - 1 - y) * rowFloats;
        uint8_t* dst = picture.data() + size_t(y) * rowFloats;
        for (size_t i = 0; i < rowFloats; ++i) dst[i] = noteCardByte(src[i]);
    }
    return picture;
}

} // namespace pcvr::photo
