/*
 * Checks how a caption is fitted and centred, how it is stamped on a 720 by 204 canvas of RGBA
 * floats, and how the finished card comes out as bytes. The canvas counts its rows from the top
 * and the picture from the bottom, so a canvas row r is found at picture row 203 - r.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pc_port/photo/note_card.h"

namespace {

using namespace pcvr::photo;

// A character is 12 by 16 at scale 1 and a line may fill 660 of the 720 pixels. A hundred
// characters give 660 / 1200 = 0.55, cells of 7 by 9 after rounding, and a start at (720 - 700) /
// 2 = 10. The centring uses the rounded cell width; for eleven characters it is (720 - 330) / 2 =
// 195.
TEST(NoteCard, CaptionLayoutScalesToFitAndCentres) {
    struct Case {
        size_t length;
        float maxScale;
        float scale;
        int cellWidth, cellHeight, penX;
    } cases[] = {
        {11, 2.5f, 2.5f, 30, 40, 195}, // "Photo saved": 660 / 132 = 5, held at 2.5
        {100, 1.5f, 0.55f, 7, 9, 10},  // lroundf of 6.6 and 8.8
        {0, 2.5f, 0.0f, 0, 0, 0},      // an empty line has no layout
    };
    for (const Case& c : cases) {
        const CaptionLayout l = bw_photo_caption_layout(c.length, c.maxScale);
        EXPECT_FLOAT_EQ(l.scale, c.scale) << c.length;
        EXPECT_EQ(l.cellWidth, c.cellWidth) << c.length;
        EXPECT_EQ(l.cellHeight, c.cellHeight) << c.length;
        EXPECT_EQ(l.penX, c.penX) << c.length;
    }
}

bool canvasEmpty(const NoteCanvas& canvas) {
    return std::all_of(canvas.rgba.begin(), canvas.rgba.end(), [](float v) { return v == 0.0f; });
}

TEST(NoteCard, EmptyLinesAndSpacesDrawNothing) {
    NoteCanvas canvas;
    bw_photo_stamp_caption(canvas, 24, "", 0, 2.5f, 1, 1, 1);
    bw_photo_stamp_caption(canvas, 24, "      ", 6, 2.5f, 1, 1, 1);
    EXPECT_TRUE(canvasEmpty(canvas));
    // Real text on the same canvas shows that the emptiness check is able to fail.
    bw_photo_stamp_caption(canvas, 24, "Photo saved", 11, 2.5f, 1, 1, 1);
    EXPECT_FALSE(canvasEmpty(canvas));
}

TEST(NoteCard, SavedTitleInkStartsAtItsFirstCell) {
    NoteCanvas canvas;
    bw_photo_stamp_caption(canvas, 24, "Photo saved", 11, 2.5f, 1.0f, 0.86f, 0.35f);
    // Both start outside the canvas, so a caption without ink fails the check on firstInk.
    int firstInk = 720, lastInk = -1;
    for (int y = 0; y < 204; ++y) {
        for (int x = 0; x < 720; ++x) {
            if (canvas.rgba[(size_t(y) * 720 + size_t(x)) * 4 + 3] > 0) {
                firstInk = std::min(firstInk, x);
                lastInk = std::max(lastInk, x);
                EXPECT_GE(y, 24);
                EXPECT_LT(y, 24 + 40);
            }
        }
    }
    // Ink within the eleven 30-pixel cells from x 195.
    EXPECT_GE(firstInk, 195);
    EXPECT_LT(firstInk, 195 + 30);
    EXPECT_LT(lastInk, 195 + 11 * 30);
}

TEST(NoteCard, PictureIsBottomRowFirstWithClearCorners) {
    const std::vector<uint8_t> picture = bw_photo_draw_note_card(
        NoteOutcome::Saved, "Photo saved", "BRIMWATER_PHOTO_DIR", "brimwater2_20270101_000000.png");
    ASSERT_EQ(picture.size(), 587520u);
    auto alphaAt = [&](int x, int canvasRow) { return picture[(size_t(203 - canvasRow) * 720 + size_t(x)) * 4 + 3]; };
    // The four corners beyond the radius stay clear in all four channels.
    for (int corner : {0, 719}) {
        for (int row : {0, 203}) {
            // The bytes are joined with OR, so the result is 0 only if all four are: a clear
            // corner may not keep a colour under zero alpha.
            const size_t at = (size_t(203 - row) * 720 + size_t(corner)) * 4;
            EXPECT_EQ(picture[at] | picture[at + 1] | picture[at + 2] | picture[at + 3], 0) << corner << "," << row;
        }
    }
    // The panel covers the middle; its rim's half-covered edge is the
    // bottom canvas row, which comes first.
    EXPECT_GT(alphaAt(360, 100), 200);
    EXPECT_EQ(picture[360 * 4 + 3], 70);
    // The title's rows (canvas 24..63) are near the picture's end.
    auto rowsRed = [&](int from, int to) {
        long sum = 0;
        for (int r = from; r < to; ++r) {
            for (int x = 0; x < 720; ++x) sum += picture[(size_t(r) * 720 + size_t(x)) * 4];
        }
        return sum;
    };
    // Picture rows 140 to 179 hold canvas rows 63 to 24, the title. They are compared with picture
    // rows 24 to 63, where the title would be if the picture were stored top row first.
    EXPECT_GT(rowsRed(203 - 63, 203 - 23), rowsRed(24, 64));
}

// The texts are identical, so a difference can come only from the outcome.
TEST(NoteCard, NotSavedTitleHasItsOwnColour) {
    const auto saved = bw_photo_draw_note_card(NoteOutcome::Saved, "Photo saved", "x", "y");
    const auto failed = bw_photo_draw_note_card(NoteOutcome::NotSaved, "Photo saved", "x", "y");
    EXPECT_NE(std::memcmp(saved.data(), failed.data(), saved.size()), 0);
}

} // namespace
