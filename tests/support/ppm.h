// Pictures as binary PPM files ("P6", width and height, 255, then the RGB
// bytes row by row from the top): the launcher's snapshots are read with it,
// and the tests keep what they saw in the same form for a person to look at.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zbtest {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // width * height * 3 bytes, top row first

    std::array<int, 3> at(int x, int y) const {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Every channel within `tolerance` of the colour.
    bool near(int x, int y, std::array<int, 3> colour, int tolerance = 6) const {
        auto c = at(x, y);
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[size_t(i)] - colour[size_t(i)]) > tolerance) return false;
        return true;
    }
};

inline bool writePpm(const std::filesystem::path& file, const Picture& p) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    return bool(out);
}

// False unless the file is a whole P6 picture with 255 as its maximum.
inline bool readPpm(const std::filesystem::path& file, Picture& p) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> p.width >> p.height >> maxValue) || magic != "P6" || maxValue != 255) return false;
    if (p.width <= 0 || p.height <= 0 || in.get() != '\n') return false;
    p.rgb.assign(size_t(p.width) * size_t(p.height) * 3, 0);
    in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    return in.gcount() == std::streamsize(p.rgb.size()) && in.peek() == std::char_traits<char>::eof();
}

} // namespace zbtest
