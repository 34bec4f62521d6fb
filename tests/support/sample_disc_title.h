// The sample disc's title: the localised screen archive "new_screen/eng/
// title.szs" (the title menu with its six rows, the letters of the added
// rows, press start a-d, the backdrop and the maker logo, with their
// animations) and the 3D scene's "user/Quillory/title/title.szs" (parameters
// and logo coordinates) with its four season archives. The layouts hold the
// panes and pictures the screens look for; the pictures carry no material,
// so the 2D screens draw nothing of their own yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

std::vector<SampleDiscFile> sample_title_files();

// Every letter of the added rows' titles ("speedrun", "coop", "randomizer").
inline constexpr const char* kTitleLetters = "acdeimnoprsuz";
// The screen archive (uncompressed), with letter pictures for `letters` only.
std::vector<uint8_t> title_screen_rarc(const std::string& letters = kTitleLetters);

} // namespace zbtest
