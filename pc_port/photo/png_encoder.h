// The photos' PNG files, built in memory on a writer thread: 8-bit RGB, no
// interlace, a "Software" text chunk, the picture's rows filtered with the
// lowest-sum choice among all five filters and compressed at the fastest
// level into one IDAT chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcvr::photo {

// The text of the files' "Software" chunk.
inline constexpr const char* kPngSoftware = "Project Brimwater 2";

// The whole file for `width` x `height` RGB pixels (3 bytes each, rows from
// the top). Empty, with `error` saying why, when the size is not positive,
// `rgb` holds fewer than width x height x 3 bytes, or the library fails.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgb, int width, int height, std::string& error);

} // namespace pcvr::photo
