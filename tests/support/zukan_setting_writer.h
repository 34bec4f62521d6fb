// Writer of an encyclopedia area's "setting.ini", built from the file's
// layout: twelve colours of four byte tokens (sky top and bottom of the four
// periods, then the four glow colours), ten positions (a name token and a
// parameter block), a creature count N and N creature entries (a position
// byte, the placement block, the camera block), then one treasure entry per
// treasure entry (a position byte, the offset block, the camera block).
// Blocks are the parameter text form of tests/support/param_file_writer.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/param_file_writer.h"

namespace zbtest {

struct ZukanColour {
    int r, g, b, a;
};

// A block's items: tag and value text ("f000", "12.5"); floats and ints are
// four bytes in the size field.
using ZukanItems = std::vector<std::pair<std::string, std::string>>;

class ZukanSettingWriter {
public:
    // The colours in file order: sky[0] top, bottom ... sky[3] bottom, glow[0..3].
    ZukanSettingWriter& colours(const std::vector<ZukanColour>& twelve) {
        for (const ZukanColour& c : twelve)
            out_ += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
                    std::to_string(c.a) + "\r\n";
        return *this;
    }
    ZukanSettingWriter& position(const std::string& name, const ZukanItems& items) {
        out_ += name + "\r\n";
        return block("PositionParms", items);
    }
    // Ten positions of these names at the origin but position 0 at `at0`.
    ZukanSettingWriter& positions(const ZukanItems& at0 = {}) {
        position("pos0", at0);
        for (int i = 1; i < 10; i++) position("pos" + std::to_string(i), {});
        return *this;
    }
    ZukanSettingWriter& count(int n) {
        out_ += std::to_string(n) + "\r\n";
        return *this;
    }
    ZukanSettingWriter& entry(int positionIndex, const ZukanItems& placement, const ZukanItems& camera) {
        out_ += std::to_string(positionIndex) + "\r\n";
        block("enemyParms", placement);
        return block("cameraParms", camera);
    }
    ZukanSettingWriter& raw(const std::string& text) {
        out_ += text;
        return *this;
    }
    const std::string& str() const { return out_; }

    // The default colours of an area written out, for files that only care
    // about what follows.
    static std::vector<ZukanColour> someColours() {
        return {{10, 20, 30, 255},    {40, 50, 60, 255},    {70, 80, 90, 255},    {100, 110, 120, 255},
                {130, 140, 150, 255}, {160, 170, 180, 255}, {190, 200, 210, 255}, {220, 230, 240, 255},
                {1, 2, 3, 200},       {4, 5, 6, 201},       {7, 8, 9, 202},       {11, 12, 13, 203}};
    }

private:
    ZukanSettingWriter& block(const std::string& group, const ZukanItems& items) {
        ParamTextWriter w("\r\n", 1);
        w.begin(group);
        for (const auto& [tag, value] : items) w.entry(tag, 4, value, "x");
        w.end();
        out_ += w.str();
        return *this;
    }
    std::string out_;
};

} // namespace zbtest
