// The builders of the welcome, microphone-question, skip-hint, motion-warning
// and glove-fit cards. Layouts are fixed in canvas pixels; only the measured
// widths change with the font, so both fonts give the same card.
#include "pc_port/vr_cards/prompt_cards.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_text.h"

using namespace pcvr::cards;

namespace {

// Paints the prompt cards, each on a canvas of its own, from text measured with the card font.
// Cards with wrapped text break their lines first, as the canvas height follows from the line
// count. The builders share small helpers for centring, rows and chips, and finish by turning the
// canvas into a card image, along with the places of the hold bar or confirm row where there is
// one. They draw the empty track of a bar; eye_cards.cpp fills it at run time.
constexpr CardColor kPromptGold = CardColor::rgb8(235, 195, 76);
constexpr CardColor kPromptLight = CardColor::rgb8(244, 245, 247);
constexpr CardColor kPromptGrey = CardColor::rgb8(169, 179, 196);
constexpr CardColor kPromptOrange = CardColor::rgb8(255, 180, 110);
constexpr CardColor kPromptGreen = CardColor::rgb8(124, 214, 110);
constexpr int32_t kPromptWide = 760;
constexpr int32_t kPromptTall = 652;
constexpr const char* kPromptSkipTutorial = "Hold it 1 s: skip the tutorial";

// The vr_controls family of a controller with a touchpad in place of a stick.
constexpr int32_t kPromptTouchpadFamily = 2;

void promptText(CardCanvas& c, const std::string& text, float x, float y, float size, const CardColor& colour,
                float halo) {
    bw_comfort_draw_text(c, text.c_str(), x, y, size, colour, 0.0f, halo);
}

void promptCentred(CardCanvas& c, const std::string& text, float y, float size, const CardColor& colour, float halo) {
    // 380 is the middle of a 760 wide card, so this suits just the cards of that width. A text 200
    // wide starts at 280.
    promptText(c, text, 380.0f - bw_comfort_measure_text(text.c_str(), size) * 0.5f, y, size, colour, halo);
}

float promptWidth(const std::string& text, float size) { return bw_comfort_measure_text(text.c_str(), size); }

// A name of one byte without a hand letter gets a square chip, as wide as it is high; other labels
// need their width measured.
bool promptKeyCap(const ControlLabel& label) { return label.name.size() == 1 && label.hand == 0; }

// The index of the leading hand in artKind: 0 left, 1 right.
int promptMainHand(Handedness hand) { return hand == Handedness::Left ? 0 : 1; }

// One of the two rows under the stick line: icon, text and note.
struct PromptRow {
    int arrows;
    const char* text;
    const char* note;
};

void promptRows(CardCanvas& c, bool touchpad, const PromptRow (&rows)[2]) {
    // The rows are 96 px apart. The first has its icon centred on 240 and baselines at 236 and
    // 270, the second on 336 with 332 and 366, which ends above the heading at 414.
    const float ys[2] = {192.0f, 288.0f};
    for (int i = 0; i < 2; ++i) {
        const float y = ys[i];
        if (touchpad)
            paintPadRowIcon(c, y + 48.0f, rows[i].arrows);
        else
            paintStickRowIcon(c, y + 48.0f, rows[i].arrows);
        promptText(c, rows[i].text, 204.0f, y + 44.0f, 33.0f, kPromptLight, 2.0f);
        promptText(c, rows[i].note, 204.0f, y + 78.0f, 26.0f, kPromptGrey, 1.6f);
    }
}

std::string promptStickLine(bool touchpad, bool smooth, bool left) {
    const char* side = left ? "left" : "right";
    // A touchpad takes precedence over the turn mode, since its line has no push or flick.
    if (touchpad) return std::string("Thumb on the ") + side + " pad:";
    return std::string(smooth ? "Push the " : "Flick the ") + side + " stick:";
}

// The start control's chip on the welcome card, centred on y 474.
void promptStartChip(CardCanvas& c, const ControlLabel& start) {
    float x = 118.0f;
    if (!promptKeyCap(start)) {
        // The chip's width at height 44: text at 0.56 of it, 0.82 for a hand letter and 0.62 for
        // the ends. It has to agree with what bw_comfort_paint_label_chip paints.
        const float w = promptWidth(start.name, 24.64f) + (start.hand ? 36.08f : 0.0f) + 27.28f;
        // Centred on x 140 until the right edge would pass 186, then it grows to the left, clear
        // of the text at 204. A width of 120 gives min(80, 66) = 66. The key cap's 118 is centred
        // on 140 as well.
        x = std::min(140.0f - w * 0.5f, 186.0f - w);
    }
    bw_comfort_paint_label_chip(c, x, 474.0f, 44.0f, start, HoldMark::Yes);
}

CardImage promptFinish(const CardCanvas& c, const CardImage& rects) { return bw_comfort_canvas_to_card(c, rects); }

// The motion warning's start chip, fitted into 100 px.
void promptFittedStartChip(CardCanvas& c, const ControlLabel& start, float cy) {
    float size = 50.0f, width = 50.0f;
    if (!promptKeyCap(start)) {
        // Tries heights from 50 down to 30. The last try leaves before shrinking, so `width`
        // belongs to the `size` painted. A very long name can still be wider than 100 at 30.
        for (int tries = 0; tries < 21; ++tries) {
            width = 0.62f * size + promptWidth(start.name, 0.56f * size) + (start.hand ? 0.82f * size : 0.0f);
            if (width <= 100.0f || tries == 20) break;
            size -= 1.0f;
        }
    }
    // Centred on x 86, so a chip of 100 covers 36 to 136 and stops short of the text at 142.
    bw_comfort_paint_label_chip(c, 86.0f - width * 0.5f, cy, size, start, HoldMark::Yes);
}

struct PromptParagraph {
    std::string text;
    CardColor colour;
};

} // namespace

CardImage bw_comfort_build_welcome_card(Handedness hand, const ButtonControlNames& names, TurnMode turning) {
    PcHostHeapScope heap;
    const bool smooth = turning == TurnMode::Smooth, left = hand == Handedness::Left;
    // The pictures and wording follow the leading hand's controller, as that is the one the card
    // tells the player to turn with.
    const bool touchpad = names.artKind[promptMainHand(hand)] == kPromptTouchpadFamily;
    CardCanvas c(kPromptWide, kPromptTall);
    paintCardBackground(c, kPromptWide, kPromptTall);
    promptCentred(c, "Welcome", 80.0f, 52.0f, kPromptGold, 2.2f);
    promptCentred(c, smooth ? "Smooth turning is on" : "Snap turning is on", 132.0f, 34.0f, kPromptLight, 2.0f);
    promptCentred(c, promptStickLine(touchpad, smooth, left), 176.0f, 27.0f, kPromptGrey, 1.6f);
    const PromptRow rows[2] = {
        {kArrowLeft, "Left: turn left", smooth ? "As long as you push" : "The most comfortable"},
        {kArrowRight, "Right: turn right", smooth ? "Snap turns: in the settings" : "Smooth turning: in the settings"}};
    promptRows(c, touchpad, rows);
    bw_comfort_draw_heading(c, "ANY TIME", 414.0f);
    promptStartChip(c, names.startControl);
    std::string hold = "Hold " + names.startLabel + " for 1 s: the settings";
    // From x 204 a width of 522 reaches 726, near the edge of the 760 card. A longer label is
    // dropped for "it", since the chip beside the line already shows the control.
    if (promptWidth(hold, 30.0f) > 522.0f) hold = "Hold it for 1 s: the settings";
    promptText(c, hold, 204.0f, 472.0f, 30.0f, kPromptLight, 2.0f);
    promptText(c, "Change this, and more", 204.0f, 504.0f, 25.0f, kPromptGrey, 1.6f);
    CardImage rects;
    bw_comfort_draw_confirm_row(c, rects, 520.0f, "got it", names.cardsControl, names.cardsOther, kPromptSkipTutorial);
    return promptFinish(c, rects);
}

CardImage bw_comfort_build_mic_question_card(Handedness hand, const ButtonControlNames& names) {
    PcHostHeapScope heap;
    const bool touchpad = names.artKind[promptMainHand(hand)] == kPromptTouchpadFamily;
    CardCanvas c(kPromptWide, kPromptTall);
    paintCardBackground(c, kPromptWide, kPromptTall);
    promptCentred(c, "Your Microphone", 80.0f, 52.0f, kPromptGold, 2.2f);
    promptCentred(c, "Use your microphone in the game?", 132.0f, 34.0f, kPromptLight, 2.0f);
    // Smooth is passed as false whatever the setting: an answer is a single flick, not a turn.
    promptCentred(c, promptStickLine(touchpad, false, hand == Handedness::Left), 176.0f, 27.0f, kPromptGrey, 1.6f);
    // "Yes" is the flick to the right and comes first, so the arrows are in the opposite order to
    // the welcome card's.
    const PromptRow rows[2] = {{kArrowRight, "Right: yes", "Whistle to call; Zibbet hear you"},
                               {kArrowLeft, "Left: no", "The microphone stays closed"}};
    promptRows(c, touchpad, rows);
    bw_comfort_draw_heading(c, "NOTHING IS KEPT", 414.0f);
    promptText(c, "Nothing you say is recorded or sent.", 88.0f, 472.0f, 30.0f, kPromptLight, 2.0f);
    promptText(c, "Change it any time: the settings, Audio", 88.0f, 504.0f, 25.0f, kPromptGrey, 1.6f);
    CardImage rects;
    bw_comfort_draw_confirm_row(c, rects, 520.0f, "not now", names.cardsControl, names.cardsOther, kPromptSkipTutorial);
    return promptFinish(c, rects);
}

CardImage bw_comfort_build_skip_hint_card(const ControlLabel& skip, SkipPress press) {
    PcHostHeapScope heap;
    const bool hold = press == SkipPress::Hold;
    const std::string word = hold ? "Hold" : "Tap";
    // The same chip proportions as on the other cards, here for a height of 58.
    const float chipW =
        promptKeyCap(skip) ? 58.0f : promptWidth(skip.name, 32.48f) + (skip.hand ? 47.56f : 0.0f) + 35.96f;
    // The panel is as wide as its content: word, chip and "to skip", two gaps of 16 and margins of
    // 46. Parts of 90, 58 and 120 give 392. Rounding up keeps a fraction of a pixel from cutting
    // the margin.
    const int32_t w =
        int32_t(std::ceil(promptWidth(word, 40.0f) + 16.0f + chipW + 16.0f + promptWidth("to skip", 40.0f) + 92.0f));
    // Holding needs 28 px more for the bar; the text row stays centred on 56 in both forms.
    const int32_t h = hold ? 140 : 112;
    CardCanvas c(w, h);
    paintCardPanel(c, w, h, 28.0f);
    // Half the height of a capital below the chip's centre, so that letters and chip line up.
    const float baseline = 56.0f + bw_comfort_cap_height(40.0f) * 0.5f;
    const float e = bw_comfort_draw_text(c, word.c_str(), 46.0f, baseline, 40.0f, kPromptLight, 0.0f, 2.0f);
    const float k = bw_comfort_paint_label_chip(c, e + 16.0f, 56.0f, 58.0f, skip);
    bw_comfort_draw_text(c, "to skip", e + 16.0f + k + 16.0f, baseline, 40.0f, kPromptLight, 0.0f, 2.0f);
    CardImage rects;
    if (hold) {
        const CardRoundRect track{46.0f, float(h) - 34.0f, float(w) - 46.0f, float(h) - 24.0f, 5.0f, 0.0f};
        paintRoundRect(c, {track.x0, track.y0, track.x1, track.y1}, 0.16f, track, CardColor::rgb8(255, 255, 255));
        // Tells the drawing code where to fill in the progress. A tap card leaves it unset, and
        // its caller draws no bar for it.
        rects.hasHoldBar = 1;
        rects.holdBar = {track.x0, track.y0, track.x1, track.y1};
    }
    return promptFinish(c, rects);
}

CardImage bw_comfort_build_motion_warning_card(const ControlLabel& start, const std::string& startLabel) {
    PcHostHeapScope heap;
    // Wrapped before the canvas is made, because the line count sets the height and the place of
    // everything below.
    const std::vector<std::string> lines = bw_comfort_wrap_text(
        "Immersive puts you inside the cutscenes. Their cameras were made for a TV, not VR, and can cause motion "
        "sickness.",
        30.0f, 668.0f);
    const int32_t n = int32_t(lines.size());
    // Four lines give 458: the last baseline is at 254, the panel runs from 280 to 388 and the bar
    // from 420 to 428.
    const int32_t h = 40 * n + 298;
    CardCanvas c(kPromptWide, h);
    paintCardBackground(c, kPromptWide, h);
    promptCentred(c, "Immersive cutscenes", 80.0f, 48.0f, kPromptGold, 2.2f);
    for (int32_t i = 0; i < n; ++i)
        promptText(c, lines[size_t(i)], 50.0f, 134.0f + 40.0f * float(i), 30.0f, kPromptLight, 2.0f);
    const float t = n > 0 ? 134.0f + 40.0f * float(n - 1) + 26.0f : 120.0f;
    paintInsetPanel(c, t, 734.0f, t + 108.0f, false);
    promptFittedStartChip(c, start, t + 54.0f);
    promptText(c, "Theater Screen is the comfortable choice", 142.0f, t + 46.0f, 28.0f, kPromptLight, 2.0f);
    std::string hold = "Hold " + startLabel + ": Settings > VR > Cutscenes";
    // From x 142 a width of 582 reaches 724, inside the panel's right edge at 734.
    if (promptWidth(hold, 25.0f) > 582.0f) hold = "Hold it: Settings > VR > Cutscenes";
    promptText(c, hold, 142.0f, t + 82.0f, 25.0f, kPromptGrey, 1.6f);
    // Centred on 380, 547.2 wide. The bar shows the time left, not a button being held.
    const CardRoundRect track{106.4f, float(h) - 38.0f, 653.6f, float(h) - 30.0f, 4.0f, 0.0f};
    paintRoundRect(c, {track.x0, track.y0, track.x1, track.y1}, 0.13f, track, CardColor::rgb8(255, 255, 255));
    CardImage rects;
    rects.hasHoldBar = 1;
    rects.holdBar = {track.x0, track.y0, track.x1, track.y1};
    return promptFinish(c, rects);
}

CardImage bw_comfort_build_glove_fit_card(GloveFitState state, const char* message, const ControlLabel& cancel) {
    PcHostHeapScope heap;
    // Any other state gives the "fitted" card, which uses neither `message` nor `cancel`.
    const bool fitting = state == GloveFitState::Fitting;
    std::vector<PromptParagraph> paragraphs;
    if (fitting) {
        paragraphs.push_back(
            {"Hold the controllers as in play, both arms straight out in front, thumbs up, and pull "
             "both triggers.",
             kPromptLight});
        paragraphs.push_back({"Then hold still a moment.", kPromptGrey});
        // Null means no message. The text is copied, so the pointer has to last just for this
        // call.
        if (message) paragraphs.push_back({message, kPromptOrange});
    } else {
        paragraphs.push_back({"The gloves now sit as you hold the controllers.", kPromptLight});
        paragraphs.push_back({"Fine-tune them in Settings > Controls > Gloves.", kPromptGrey});
    }
    std::vector<std::pair<std::string, CardColor>> lines;
    // Wrapped one paragraph at a time, so each line keeps its paragraph's colour and starts
    // afresh.
    for (const PromptParagraph& p : paragraphs)
        for (std::string& line : bw_comfort_wrap_text(p.text, 30.0f, 676.0f))
            lines.emplace_back(std::move(line), p.colour);
    const int32_t n = int32_t(lines.size());
    // While fitting there are 76 px for the cancel row instead of 20: five lines give 404, two
    // lines on the fitted card 228. The live progress bar falls about 28 to 41 px above the lower
    // edge, under that row.
    const int32_t h = 94 + 40 * n + (fitting ? 76 : 20) + 34;
    CardCanvas c(kPromptWide, h);
    paintCardBackground(c, kPromptWide, h);
    promptCentred(c, fitting ? "Fit the gloves" : "Gloves fitted", 78.0f, 48.0f, kPromptGold, 2.2f);
    for (int32_t i = 0; i < n; ++i)
        promptCentred(c, lines[size_t(i)].first, 134.0f + 40.0f * float(i), 30.0f, lines[size_t(i)].second, 1.8f);
    if (fitting) {
        // The last line's baseline; the max keeps it at 134 if there are no lines.
        const float last = 134.0f + 40.0f * float(std::max(0, n - 1));
        const bool cap = promptKeyCap(cancel);
        const float k = cap ? 34.0f : promptWidth(cancel.name, 19.04f) + (cancel.hand ? 27.88f : 0.0f) + 21.08f;
        const float gap = cap ? 40.0f - k : 6.0f;
        // Chip, gap and text are measured as one row, so that the whole is centred and not just
        // the words.
        const float rowW = k + gap + promptWidth(": cancel", 29.0f);
        const float x = 380.0f - rowW * 0.5f;
        bw_comfort_paint_label_chip(c, x, last + 42.0f, 34.0f, cancel);
        promptText(c, ": cancel", x + k + gap, last + 52.0f, 29.0f, kPromptGreen, 1.8f);
    }
    // An empty record: this card has no hold bar or confirm row, and its progress bar is placed by
    // the code that draws it.
    return promptFinish(c, CardImage{});
}
