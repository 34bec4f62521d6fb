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

inline std::string page_presses() {
    const int pagePresses = (kLastPagePress - kFirstPress) / kPressEvery + 1;
    return held_key_script('A', kFirstPress, pagePresses, kPressEvery);
}

// The switches of the first area's boot whose day ends.
inline std::map<std::string, std::string> day_end_env() {
    return {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_DAYEND", kDayEndAfter}, {"BRIMWATER_LOG_SCENES", "1"}};
}

} // namespace zbtest::e2e::day_end_script
