// The card frame: the 8-bit conversion and the shared confirm block.
#include "pc_port/vr_cards/card_frame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pc_port/vr_cards/card_text.h"

using namespace pcvr::cards;

namespace {

// Lays out the shared confirm block and turns finished float canvases into 8-bit images. The block
// measures its chips and texts before it paints, since the row can be centred only once its full
// width is known. Rectangles stay in canvas pixels from the top left while the pixel rows are
// turned over, so code that uses both has to flip one of them. The stand-alone strip gathers its
// rectangles in an image without pixels and joins them to the converted canvas at the end.
constexpr float kConfirmChipHeight = 34.0f;
constexpr CardColor kConfirmGrey = CardColor::rgb8(169, 179, 196);

// The confirm block drawn into a canvas of width wc at top y; the button and
// hold bar rectangles go to the image.
void drawConfirmBlock(CardCanvas& c, CardImage& image, float wc, float y, const char* action, const ControlLabel& first,
                      const ControlLabel& second, const char* message) {
    const float xc = wc * 0.5f;
    paintSegment(c, {25.25f, y - 0.75f, wc - 25.25f, y + 0.75f}, 0.16f, {26.0f, y, wc - 26.0f, y, 0.75f},
                 CardColor::rgb8(255, 255, 255));
    const float firstW = bw_comfort_label_chip_width(first, kConfirmChipHeight);
    const bool hasSecond = !second.name.empty();
    // The 20 stands for the gap of 10 on each side of the word, which the painting below adds
    // again as it moves x. Change both together, or the row drifts off centre. Without a second
    // name the whole part counts as 0.
    const float altW = hasSecond ? bw_comfort_measure_text("or", 27.0f) + 20.0f +
                                       bw_comfort_label_chip_width(second, kConfirmChipHeight)
                                 : 0.0f;
    const std::string actionText = std::string(": ") + action;
    const float actionW = bw_comfort_measure_text(actionText.c_str(), 29.0f);
    const float rowW = firstW + altW + 4.0f + actionW;
    const float left = xc - rowW * 0.5f, cy = y + 34.0f;
    image.hasButton = 1;
    // The target reaches 14 pixels past the row at each side and 27 above and below its middle:
    // with y = 10, cy is 44 and the button spans 17 to 71.
    image.button = {left - 14.0f, cy - 27.0f, left + rowW + 14.0f, cy + 27.0f};

    float x = left + bw_comfort_paint_label_chip(c, left, cy, kConfirmChipHeight, first);
    if (hasSecond) {
        x = bw_comfort_draw_text(c, "or", x + 10.0f, cy + 9.0f, 27.0f, kConfirmGrey, 0.0f, 1.6f) + 10.0f;
        x += bw_comfort_paint_label_chip(c, x, cy, kConfirmChipHeight, second);
    }
    bw_comfort_draw_text(c, actionText.c_str(), x + 4.0f, cy + 10.0f, 29.0f, CardColor::rgb8(124, 214, 110), 0.0f,
                         1.8f);
    const float messageW = bw_comfort_measure_text(message, 25.0f);
    bw_comfort_draw_text(c, message, xc - messageW * 0.5f, y + 80.0f, 25.0f, kConfirmGrey, 0.0f, 1.6f);

    const CardRoundRect track{xc - 0.36f * wc, y + 96.0f, xc + 0.36f * wc, y + 104.0f, 4.0f, 0.0f};
    paintRoundRect(c, {track.x0, track.y0, track.x1, track.y1}, 0.13f, track, CardColor::rgb8(255, 255, 255));
    image.hasHoldBar = 1;
    image.holdBar = {track.x0, track.y0, track.x1, track.y1};
}

// Rounds half up (the values are never negative); NaN reads as 0. A plain add
// and cut instead of the library's rounding call, which alone took a fifth
// of a big card's build.
uint8_t cardByte(float v) {
    // The limits come before the cast, since converting a float outside the byte's range is
    // undefined. A value of 0.5 gives 127.5 + 0.5 and so 128.
    const float held = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uint8_t(held * 255.0f + 0.5f);
}

} // namespace

CardImage bw_comfort_canvas_to_image(const CardCanvas& canvas) {
    CardImage image;
    image.width = canvas.width;
    image.height = canvas.height;
    image.rgba.resize(size_t(canvas.width) * canvas.height * 4);
    const size_t rowFloats = size_t(canvas.width) * 4;
    for (int32_t i = 0; i < canvas.height; ++i) {
        const float* src = canvas.pixels.data() + size_t(i) * rowFloats;
        // Row 0 goes to the last row: in a canvas 146 high it lands in row 145.
        uint8_t* dst = image.rgba.data() + size_t(canvas.height - 1 - i) * rowFloats;
        for (size_t k = 0; k < rowFloats; ++k) dst[k] = cardByte(src[k]);
    }
    return image;
}

CardImage bw_comfort_canvas_to_card(const CardCanvas& canvas, const CardImage& rects) {
    CardImage image = bw_comfort_canvas_to_image(canvas);
    image.hasHoldBar = rects.hasHoldBar;
    image.holdBar = rects.holdBar;
    image.hasButton = rects.hasButton;
    image.button = rects.button;
    return image;
}

void bw_comfort_draw_confirm_row(CardCanvas& canvas, CardImage& image, float y, const char* action,
                                 const ControlLabel& first, const ControlLabel& second, const char* message) {
    drawConfirmBlock(canvas, image, 760.0f, y, action, first, second, message);
}

void bw_comfort_build_got_it_card(CardImage& out, int32_t minWidth, const char* action,
                                  const ButtonControlNames& names) {
    const int32_t w = std::max(minWidth, int32_t(400));
    // A height of 146 leaves 32 pixels under the hold bar's track, which ends at 10 + 104 = 114.
    CardCanvas c(w, 146);
    paintCardPanel(c, w, 146, 22.0f);
    CardImage rects;
    drawConfirmBlock(c, rects, float(w), 10.0f, action, names.cardsControl, names.cardsOther,
                     "Hold it 1 s: skip the tutorial");
    out = bw_comfort_canvas_to_card(c, rects);
}
