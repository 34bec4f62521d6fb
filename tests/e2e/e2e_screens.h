// The sample disc's screens told by their colours at their places: the
// title menu's rows, the file select's new plates, the day's end pages, the
// world map and an area's lit ground. More than one run looks for each.
#pragma once

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_cave_result.h"
#include "tests/support/sample_disc_day_end.h"
#include "tests/support/sample_disc_file_select.h"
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

// The plate picture of a new file at each plate's place (looked for inside
// the picture, whatever the layout's tuning scale), and the dark gap
// between the plates.
inline bool new_plate_green(const Px& c) { return near(c, {60, 230, 90}, 30); }
inline bool file_select_plates(const Picture& p) {
    using namespace zbtest::file_select_layout;
    for (int i = 0; i < 3; ++i) {
        const double x = kPlateX[i] + kIconOffset + kIconSize / 2, y = kPlateY + kIconOffset + kIconSize / 2;
        if (share_in_2d_box(p, x - 10, y - 10, x + 10, y + 10, new_plate_green) < 0.9) return false;
        const double gap = kPlateX[i] + kPlateWidth + 20;
        if (share_in_2d_box(p, gap - 5, y - 5, gap + 5, y + 5, new_plate_green) > 0.0) return false;
    }
    return true;
}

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

// An area's lit ground over most of the picture.
inline bool shows_area_ground(const Picture& p) {
    return share(p, [](const Px& c) { return near(c, sample_colours::kGround, 30); }) > 0.3;
}

} // namespace zbtest::e2e
