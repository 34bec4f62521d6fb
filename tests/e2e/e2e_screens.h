// The sample disc's screens told by their colours at their places: the
// title menu's rows, the file select's new plates, the Captains screen, the
// card dialog, the New Game screen, the movies, the day's end pages, the
// world map, an area's lit ground and the second area's field group. More than one run looks for each.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_contena.h"
#include "tests/support/sample_disc_day_end.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_file_select.h"
#include "tests/support/sample_disc_memory_card.h"
#include "tests/support/sample_disc_title.h"
#include "tests/support/sample_disc_world_map.h"

namespace zbtest::e2e {

// ---- the title menu ----

inline bool title_menu_row(const Px& c) { return near(c, sample_colours::kTitleMenuRow, 12); }

// The word plates of the menu's rows, counted down its column.
inline int menu_rows_shown(const Picture& p) {
    const double scale = p.height / 480.0;
    const int x = int((p.width - 640.0 * scale) / 2.0 + (title_layout::kMenuX + 100.0) * scale);
    int rows = 0;
    bool inside = false;
    for (int y = 0; y < p.height; ++y) {
        const bool row = title_menu_row(p.at(x, y));
        if (row && !inside) ++rows;
        inside = row;
    }
    return rows;
}

// ---- the file select ----

// The plate picture of a new file at a plate's place (looked for inside the
// picture, whatever the layout's tuning scale), and the dark gap beside the
// plate.
inline bool new_plate_green(const Px& c) { return near(c, {60, 230, 90}, 30); }
inline bool file_select_plate_new(const Picture& p, int plate) {
    using namespace zbtest::file_select_layout;
    const double x = kPlateX[plate] + kIconOffset + kIconSize / 2, y = kPlateY + kIconOffset + kIconSize / 2;
    const double gap = kPlateX[plate] + kPlateWidth + 20;
    return share_in_2d_box(p, x - 10, y - 10, x + 10, y + 10, new_plate_green) >= 0.9 &&
           share_in_2d_box(p, gap - 5, y - 5, gap + 5, y + 5, new_plate_green) == 0.0;
}
// The three plates of new files.
inline bool file_select_plates(const Picture& p) {
    for (int i = 0; i < 3; ++i)
        if (!file_select_plate_new(p, i)) return false;
    return true;
}
// File 1 saved (its plate shows its picture, not a new file's), files 2 and
// 3 new.
inline bool file_select_first_saved(const Picture& p) {
    using namespace zbtest::file_select_layout;
    const double x = kPlateX[0] + kIconOffset + kIconSize / 2, y = kPlateY + kIconOffset + kIconSize / 2;
    return share_in_2d_box(p, x - 10, y - 10, x + 10, y + 10, new_plate_green) == 0.0 && file_select_plate_new(p, 1) &&
           file_select_plate_new(p, 2);
}

// The data window of the file under the cursor: a new file's holds its
// thin, soft text in light grey over the dark screen (its shadow and the
// plates' coloured sparkles are not that ink); a saved file's its figures'
// digit pictures.
inline bool file_window_text_ink(const Px& c) {
    return c[0] > 70 && c[1] > 70 && c[2] > 70 && std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 40;
}
inline bool file_digit_cyan(const Px& c) { return c[1] > 225 && c[2] > 225 && c[0] < 215; }
inline double share_in_file_window(const Picture& p, bool (*test)(const Px&)) {
    using namespace zbtest::file_select_layout;
    return share_in_2d_box(p, kDataWindowX, kDataWindowY, kDataWindowX + kDataWindowWidth,
                           kDataWindowY + kDataWindowHeight, test);
}

// ---- the Captains screen, the card dialog and the New Game screen ----

// The overlay screens in the overlay's 640 x 480 space: the Captains screen's
// window, its two captain panels at the sides and its 3 x 3 grid between them
// (captain 1's cell 0 tinted red, captain 2's default cell 1 blue), with the
// models' previews; the New Game window with its two rows of two buttons and
// Start.
inline bool window_blue(const Px& c) { return c[2] > 130 && c[2] > c[0] + 70 && c[2] > c[1] + 40; }
inline bool cell_red(const Px& c) { return c[0] > 170 && c[0] > c[2] + 60 && c[0] > c[1] + 60; }
inline bool cell_blue(const Px& c) { return c[2] > 200 && c[1] > 120 && c[0] < 130; }
inline bool panel_red(const Px& c) { return c[0] > c[1] + 10 && c[0] > 80; }
inline bool gold_body(const Px& c) { return c[0] > 200 && c[1] > 140 && c[2] < 110; }
// The captains' models (the sample's orange boxes) turn in their panels and
// stand in the captain cells, so the cells' tints are read beside them.
inline bool captain_model(const Px& c) { return near(c, sample_colours::kCaptain, 40); }
inline bool captains_screen(const Picture& p) {
    return share_in_2d_box(p, 183, 95, 198, 130, cell_red) > 0.6 &&      // cell 0
           share_in_2d_box(p, 279, 95, 294, 130, cell_blue) > 0.6 &&     // cell 1
           share_in_2d_box(p, 375, 95, 390, 130, cell_red) < 0.05 &&     // cell 2, nobody's
           share_in_2d_box(p, 380, 280, 450, 320, window_blue) > 0.5 &&  // cell 8 shows the window
           share_in_2d_box(p, 30, 150, 150, 300, panel_red) > 0.6 &&     // captain 1's panel
           share_in_2d_box(p, 490, 150, 610, 190, window_blue) > 0.6 &&  // captain 2's panel
           share_in_2d_box(p, 166, 150, 174, 300, panel_red) < 0.05 &&   // between panel and grid
           share_in_2d_box(p, 220, 372, 420, 402, gold_body) > 0.5 &&    // Start, the target
           share_in_2d_box(p, 65, 220, 115, 260, captain_model) > 0.6 && // captain 1's model
           share_in_2d_box(p, 212, 115, 236, 138, captain_model) > 0.6;  // the model in cell 0
}
inline bool new_game_screen(const Picture& p) {
    // Row 0: Normal (stored, gold) and Hard; row 1: Standard (stored, gold)
    // and Permadeath; Start below them.
    return share_in_2d_box(p, 95, 132, 160, 166, gold_body) > 0.5 &&
           share_in_2d_box(p, 335, 132, 400, 166, gold_body) < 0.05 &&
           share_in_2d_box(p, 95, 212, 160, 246, gold_body) > 0.5 &&
           share_in_2d_box(p, 335, 212, 400, 246, gold_body) < 0.05 &&
           share_in_2d_box(p, 215, 292, 290, 326, gold_body) < 0.05 && // Start, not focused
           share_in_2d_box(p, 55, 180, 80, 400, window_blue) > 0.6;
}

// The card dialog's window at its place: its plate fills the window's box
// (clear of its texts, drawn empty), and the screen just above and to the
// left of it shows none of its colour.
inline bool card_window(const Px& c) { return near(c, memory_card_layout::kFrameColour, 12); }
inline bool card_dialog_window(const Picture& p) {
    using namespace zbtest::memory_card_layout;
    const double right = kFrameX + kFrameWidth, bottom = kFrameY + kFrameHeight;
    return share_in_2d_box(p, kFrameX + 10, kFrameY + 10, right - 10, bottom - 10, card_window) > 0.9 &&
           share_in_2d_box(p, kFrameX, kFrameY - 20, right, kFrameY - 6, card_window) == 0.0 &&
           share_in_2d_box(p, kFrameX - 20, kFrameY, kFrameX - 6, bottom, card_window) == 0.0;
}

// ---- the Onion's in/out screen ----

// A counter row's ones place on the in/out screen: the digit its picture
// shows, -1 when none stands there.
inline int contena_ones_digit(const Picture& p, ContenaRow row) {
    const double x = kContenaDigitsRight - kContenaDigitStep, y = kContenaFirstRowY + kContenaRowStep * int(row);
    for (int d = 0; d <= 9; ++d) {
        const auto digit = [d](const Px& c) { return near(c, contenaDigit(d), 6); };
        if (share_in_2d_box(p, x + 3, y + 4, x + kContenaDigitWidth - 3, y + kContenaDigitHeight - 4, digit) > 0.8)
            return d;
    }
    return -1;
}

// ---- the story's first day ----

// ---- the movies ----

// The sample disc's movies (the demos, the new game's opening) fill the
// picture with one colour.
inline bool demo_magenta(const Px& c) { return near(c, sample_colours::kDemoMovie, 24); }

// ---- the day's end ----

namespace day_end_screens {
inline double colour_share(const Picture& p, float x, float y, float w, float h, const sample_colours::Rgb& colour) {
    return colour_share_in_2d_box(p, x, y, w, h, colour, 14);
}
} // namespace day_end_screens

// A band down the result pages' backdrop's left edge, where no other pane
// lies.
inline double result_backdrop_share(const Picture& p, const sample_colours::Rgb& colour) {
    using namespace day_end_layout;
    return day_end_screens::colour_share(p, kBackdropX + 6.0f, kBackdropY + 80.0f, kWindowX - kBackdropX - 12.0f,
                                         160.0f, colour);
}

// A result page (its backdrop in the page's colour) fills the screen.
inline bool shows_result_page(const Picture& p, const sample_colours::Rgb& colour) {
    return result_backdrop_share(p, colour) >= 0.6;
}

inline bool shows_day_end_title(const Picture& p) {
    using namespace day_end_title_layout;
    return day_end_screens::colour_share(p, kTitleX, kTitleY, kTitleWidth, kTitleHeight, sample_colours::kDayEndTitle) >
           0.8;
}

// The world map's sea left of where the pages' backdrop would stand and
// away from every area's land.
inline bool shows_world_map(const Picture& p) {
    return day_end_screens::colour_share(p, 4.0f, 200.0f, 30.0f, 60.0f, sample_colours::kWorldMapSea) > 0.8;
}

// The rocket above an area's landing mark, where it waits (it stands up to
// 5% nearer the top left corner than the mark: see the area select's run).
inline bool rocket_over(const Picture& p, int area) {
    namespace wl = world_map_layout;
    const float x = wl::kLandingX[area], y = wl::kLandingY[area] - wl::kHoverRise;
    const float x0 = 0.95f * x - 15.0f, y0 = 0.95f * y - 22.0f;
    return day_end_screens::colour_share(p, x0, y0, x + 5.0f - x0, y + 2.0f - y0, sample_colours::kWorldMapRocket) >
           0.2;
}

// An area's lit ground over most of the picture.
inline bool shows_area_ground(const Picture& p) {
    return share(p, [](const Px& c) { return near(c, sample_colours::kGround, 30); }) > 0.3;
}

// The second area's ordinary group (sample_field_group) as the camera at the
// captain's start sees it: right of the right-hand Onion, clear of a squad
// round the captain and of the HUD; enough of the group's colour in its box
// (of the 2D space's 640 x 480) for a few small bodies.
inline bool shows_field_group(const Picture& p) {
    const sample_colours::Rgb& colour = sample_colours::kZibbis[sample_field_group::kColour].second;
    return share_in_2d_box(p, 450, 190, 570, 290, [&](const Px& c) { return near(c, colour, 10); }) > 0.01;
}

} // namespace zbtest::e2e
