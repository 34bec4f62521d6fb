// The pictures and the typeface compiled into the launcher (the files are in
// launcher/resources; tools/draw_launcher_art.py draws the pictures).
#pragma once

#include <cstddef>

namespace zibbet::launcher::art {

// DejaVu Sans (its licence is beside it in launcher/resources).
extern const unsigned char fontData[];
extern const std::size_t fontSize;
// The home screen's title picture, 1600 x 404 RGBA PNG.
extern const unsigned char bannerData[];
extern const std::size_t bannerSize;
// The windows' icon, 256 x 256 RGBA PNG.
extern const unsigned char iconData[];
extern const std::size_t iconSize;

} // namespace zibbet::launcher::art
