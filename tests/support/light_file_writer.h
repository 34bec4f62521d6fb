// Writer of a stage's light file ("light.ini") fixture, from the file's
// layout: a four-character version, the type (0 sun, otherwise spot), then
// parameter sets in text form. Sun: "MoveParms", then per time of day (night,
// morning, day, evening, cutscene) the main diffuse, sub diffuse, specular,
// ambient and fog "ColorParms", "GameFogParms" and the shadow "ColorParms".
// Spot: per setting (with the flashlight, then without; version "0000" has
// the first only) "MoveParms", spot 1 "ColorParms" and "SpotParms", spot 2
// "ColorParms" and "SpotParms", the specular, ambient and fog "ColorParms",
// "GameFogParms" and the shadow "ColorParms".
#pragma once

#include <string>

#include "tests/support/param_file_writer.h"

namespace zbtest {

struct LightColour {
    int r, g, b, a;
};

class LightFileWriter {
public:
    LightFileWriter(std::string_view version, int type) {
        out_.append(version).append("\r\n").append(std::to_string(type)).append("\r\n");
    }

    LightFileWriter& colour(LightColour c) {
        out_ += ParamTextWriter()
                    .begin("ColorParms")
                    .entry("u800", 4, std::to_string(c.r))
                    .entry("u801", 4, std::to_string(c.g))
                    .entry("u802", 4, std::to_string(c.b))
                    .entry("u803", 4, std::to_string(c.a))
                    .end()
                    .str();
        return *this;
    }
    LightFileWriter& floats(std::string_view set, std::initializer_list<float> values) {
        ParamTextWriter w;
        w.begin(set);
        int i = 0;
        for (float v : values) w.entry("f00" + std::to_string(i++), 4, std::to_string(v));
        out_ += w.end().str();
        return *this;
    }
    // One time of day of the sun type, every colour the same but the shadow.
    LightFileWriter& sunTime(LightColour c, float fogStart, float fogEnd, LightColour shadow) {
        for (int i = 0; i < 5; i++) colour(c);
        floats("GameFogParms", {fogStart, fogEnd});
        return colour(shadow);
    }
    // One spot setting, every colour the same but the shadow.
    LightFileWriter& spotSetting(float distance, LightColour c, float cutoff, float fogStart, LightColour shadow) {
        floats("MoveParms", {distance});
        colour(c).floats("SpotParms", {cutoff});
        colour(c).floats("SpotParms", {cutoff});
        colour(c).colour(c).colour(c);
        floats("GameFogParms", {fogStart, fogStart + 1000.0f});
        return colour(shadow);
    }
    LightFileWriter& raw(std::string_view text) {
        out_.append(text);
        return *this;
    }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

} // namespace zbtest
