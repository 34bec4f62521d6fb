// The first area's day cut short and its results paged through: the test
// boot's clock jumps to the day's last seconds after kDayEndAfter seconds,
// and A pressed twice a second cuts the cutscene's start, the title and each
// page's count short, turns the pages and runs the save flow on the mail.
// The presses stop before the world map opens (about frame 3160, with the
// rocket over area 0 while it reveals area 1; then it flies there).
#pragma once

#include <map>
#include <string>

#include "tests/e2e/e2e_run.h"

namespace zbtest::e2e::day_end_script {

inline constexpr const char* kDayEndAfter = "10";
inline constexpr int kFirstPress = 1400;
inline constexpr int kLastPagePress = 3000;
inline constexpr int kPressEvery = 45;

// A every kPressEvery frames from `first` to `last`: the results paged
// through and the save flow run on the mail.
inline std::string page_presses_between(int first, int last) {
    const int pagePresses = (last - first) / kPressEvery + 1;
    return held_key_script('A', first, pagePresses, kPressEvery);
}

inline std::string page_presses() { return page_presses_between(kFirstPress, kLastPagePress); }

// The day ended from the pause menu in story play, from `from` on: Start
// opens it on its map page, R slides to the pause page, Down to its second
// row (end the day) and A once the page has taken A (a second after it
// settled); the question opens on its second answer, so Up to the first and
// A once the question takes A. The entries begin with a comma, to follow a
// script; the day's end begins some 60 frames after the last press.
inline constexpr int kPauseDayEndPresses = 380;
inline std::string pause_menu_day_end(int from) {
    const auto at = [from](int after, const char* key) { return "," + std::to_string(from + after) + ":" + key; };
    return at(0, "S") + at(70, "R") + at(160, "D") + at(230, "A") + at(300, "U") + at(kPauseDayEndPresses, "A");
}

// The switches of the first area's boot whose day ends, with the first two
// areas open (a test boot opens all four): the map the day ends on reveals
// the second alone.
inline std::map<std::string, std::string> day_end_env() {
    return {{"BRIMWATER_BOOT", "0"},
            {"BRIMWATER_BOOT_COURSES", "2"},
            {"BRIMWATER_DAYEND", kDayEndAfter},
            {"BRIMWATER_LOG_SCENES", "1"}};
}

} // namespace zbtest::e2e::day_end_script
