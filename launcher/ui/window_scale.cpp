/*
 * Works out the scale at which the launcher's windows are drawn. A number from the environment is
 * taken only inside its range; otherwise readDisplayFacts gathers size, usable area and density,
 * and fitScale turns them into one factor for a given layout. The functions keep no state between
 * calls, and a missing result is an empty optional.
 */
#include "launcher/ui/window_scale.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zibbet::launcher {

std::optional<float> fixedUiScale() {
    const char* v = std::getenv("SAPPHEL_LAUNCHER_UI_SCALE");
    if (!v || !*v) return std::nullopt;
    // atof gives 0 for text that is no number, which the range test then turns away.
    float scale = float(std::atof(v));
    if (scale >= 0.5f && scale <= 4.0f) return scale;
    return std::nullopt;
}

std::optional<DisplayFacts> parseTestDisplay(const std::string& text) {
    int w = 0, h = 0;
    float factor = 1.0f;
    // Two matched fields are enough: without "@<factor>" sscanf returns 2 and factor keeps its 1.
    if (std::sscanf(text.c_str(), "%dx%d@%f", &w, &h, &factor) < 2 || w <= 0 || h <= 0) return std::nullopt;
    DisplayFacts d;
    d.width = d.usableWidth = w;
    d.height = h;
    d.dpiFactor = std::clamp(factor, 0.5f, 4.0f);
    d.usableHeight = h - int(48 * d.dpiFactor);
    return d;
}

std::optional<DisplayFacts> readDisplayFacts(int displayIndex) {
    if (const char* test = std::getenv("SAPPHEL_LAUNCHER_TEST_DISPLAY"); test && *test)
        if (auto d = parseTestDisplay(test)) return d;
    // Also reached when the test text is set but does not parse.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(displayIndex, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return std::nullopt;
    DisplayFacts d;
    d.width = d.usableWidth = bounds.w;
    d.height = d.usableHeight = bounds.h;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(displayIndex, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        d.usableWidth = usable.w;
        d.usableHeight = usable.h;
    }
    float hdpi = 0;
    // A density below 48 dpi is ignored and the factor stays 1; 144 dpi gives 1.5.
    if (SDL_GetDisplayDPI(displayIndex, nullptr, &hdpi, nullptr) == 0 && hdpi >= 48.0f) d.dpiFactor = hdpi / 96.0f;
    return d;
}

float clampDisplayScale(float scale) { return std::clamp(scale, 0.75f, 4.0f); }

float fitScale(const DisplayFacts& d, float layoutWidth, float layoutHeight) {
    // s is both the upper limit of the result and the unit of the margins kept free, 16 across and
    // 40 down. For 1920x1080 at 1.5 with 1008 usable rows, s is 1.5; a 1280x720 layout allows 1896
    // / 1280 = 1.48 and 948 / 720 = 1.32, so 1.32 wins.
    float s = std::max(float(d.height) / 1440.0f, d.dpiFactor);
    float fit =
        std::min({(float(d.usableWidth) - 16 * s) / layoutWidth, (float(d.usableHeight) - 40 * s) / layoutHeight, s});
    return clampDisplayScale(fit);
}

void printScaleLine(float scale, const DisplayFacts& d) {
    if (!std::getenv("SAPPHEL_LAUNCHER_TEST_DISPLAY")) return;
    std::printf("launcher scale %.2f: display %dx%d at %.0f%%, usable %dx%d\n", scale, d.width, d.height,
                double(d.dpiFactor * 100.0f), d.usableWidth, d.usableHeight);
    std::fflush(stdout);
}

} // namespace zibbet::launcher
