// Result-texture archives: "<folder>/texture.bti" for each picture, a flat
// colour each. The fallback's folder is "ahiru", the creature remains'
// "teki_carcass"; the sample disc's holds the treasure "sample_cup" besides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/screen_layout_writer.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kResultCup = {180, 120, 40};
inline constexpr Rgb kResultRemains = {90, 90, 90};
inline constexpr Rgb kResultFallback = {250, 230, 40};
} // namespace sample_colours

struct ResultPicture {
    std::string folder;
    sample_colours::Rgb colour;
};

// Uncompressed.
inline std::vector<uint8_t> result_texture_rarc(const std::vector<ResultPicture>& pictures) {
    RarcWriter w("arc");
    for (const ResultPicture& p : pictures)
        w.root().dir(p.folder, "PICT").file("texture.bti", screen_layout::solidPicture(p.colour));
    return w.build();
}

inline std::vector<uint8_t> sample_result_texture_rarc() {
    return result_texture_rarc({{"sample_cup", sample_colours::kResultCup},
                                {"teki_carcass", sample_colours::kResultRemains},
                                {"ahiru", sample_colours::kResultFallback}});
}

} // namespace zbtest
