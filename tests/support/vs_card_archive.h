// The battle cards' archive for tests, as "user/Tervane/vstex/arc.szs" holds
// it: a Yaz0-packed RARC whose root has the twelve card pictures, the press-Y
// prompt, the two lamps and the highlight, each a flat colour (8 x 8 RGBA8
// images, the highlight repeating along u) so that a picture of the drum
// shows which card is where. Tests take the file list, drop, cut or spoil an
// entry, and pack it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/console_texture_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest::vscards {

inline constexpr const char* kArchivePath = "user/Tervane/vstex/arc.szs";

inline constexpr const char* kCardNames[12] = {
    "zibbet_5.bti",   "zibbet_10.bti", "all_flower.bti",       "zibbet_xlu.bti",
    "dope_black.bti", "dope_red.bti",  "reset_bedama.bti",     "teki_hanachirashi.bti",
    "teki_sarai.bti", "teki_rock.bti", "teki_bombzudarur.bti", "teki_tank.bti",
};

// Each card's colour: far apart in hue, so that a card can be told from its
// neighbours on the drum even when lit dimly.
inline constexpr tex::Rgba kCardColours[12] = {
    {220, 30, 30, 255},  {30, 200, 30, 255},  {30, 50, 230, 255},  {230, 210, 30, 255},
    {210, 30, 210, 255}, {30, 210, 210, 255}, {240, 130, 20, 255}, {130, 30, 230, 255},
    {130, 230, 30, 255}, {230, 30, 130, 255}, {30, 130, 230, 255}, {30, 230, 130, 255},
};
inline constexpr tex::Rgba kPressY = {250, 250, 250, 255};
inline constexpr tex::Rgba kLampOn = {255, 220, 40, 255};
inline constexpr tex::Rgba kLampOff = {40, 40, 110, 255};
// Dim, so that the shown card keeps its own colour under the highlight.
inline constexpr tex::Rgba kHighlight = {40, 40, 40, 255};

inline std::vector<uint8_t> flatPicture(tex::Rgba colour, bool repeatU = false) {
    TimgFields f;
    f.width = f.height = 8;
    f.wrap_s = repeatU ? 1 : 0;
    return write_timg(f, tex::tile_rgba8(8, 8, [&](uint32_t, uint32_t) { return colour; }));
}

using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

inline Files files() {
    Files out;
    for (int k = 0; k < 12; ++k) out.emplace_back(kCardNames[k], flatPicture(kCardColours[k]));
    out.emplace_back("press_y.bti", flatPicture(kPressY));
    out.emplace_back("lamp_on.bti", flatPicture(kLampOn));
    out.emplace_back("lamp_off.bti", flatPicture(kLampOff));
    out.emplace_back("hl.bti", flatPicture(kHighlight, true));
    return out;
}

// The archive as it lies in memory once read, and as the disc holds it.
// With `misaligned` that file's entry points one byte past its data, where
// no archive puts a file.
inline std::vector<uint8_t> archive(const Files& list, const std::string& misaligned = "") {
    RarcWriter arc("vstex");
    for (const auto& [name, bytes] : list) arc.root().file(name, bytes);
    std::vector<uint8_t> out = arc.build();
    const auto entry = arc.layout().entry_index.find(misaligned);
    if (entry != arc.layout().entry_index.end()) ++out[arc.layout().entries + 20 * entry->second + 11];
    return out;
}

inline std::vector<uint8_t> pack(const Files& list) { return yaz0_compress(archive(list)); }

inline std::vector<uint8_t>& bytesOf(Files& list, const std::string& name) {
    for (auto& entry : list)
        if (entry.first == name) return entry.second;
    return list.front().second;
}

} // namespace zbtest::vscards
