// The game's scene manager: the framework's manager with the background
// fill drawn under every scene, and scenes made by identifier through the
// factory chain (the HUD and menu scenes first, then the count-down,
// game-over, encyclopedia and selection scenes, then the result scenes).
#pragma once

#include <cstdint>

#include "Screen/ScreenMgr.h"

namespace newScreen {

// Which part of the frame the background fill covers.
enum class BgMode : std::int32_t { Whole = 0, UpperHalf = 1, LowerHalf = 2 };

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// One step of the drawn alpha towards the wanted one: a quarter of the gap
// and at least 1.
std::uint8_t stepBgAlpha(std::uint8_t current, std::uint8_t wanted);

class Mgr : public ::Screen::Mgr {
public:
    bool reset() override;
    void setColorBG(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) override;
    void setBgMode(int mode) override { bgMode = mode; }
    ::Screen::SceneBase* createScene(int id) override;
    void drawBG(Graphics& gfx) override;
    void clearSceneEffects() override;

    std::uint8_t gameFlag = 0;
    std::uint8_t inCave = 0;
    std::int32_t courseIndex = 0;
    Rgba bgColor;
    // Only the alpha follows the request: the fill is always black.
    Rgba bgCurrent;
    std::int32_t bgMode = 0;
    // Fills drawn (a frame whose drawn alpha is 0 draws none).
    int fillsDrawn = 0;
};

} // namespace newScreen

namespace Halvick {
// Count-down, warning, game-over, encyclopedia, high-score and selection
// scenes 10029-10041; null for other identifiers.
::Screen::SceneBase* createScene(int id);
} // namespace Halvick

namespace wn::Screen {
// Result scenes 20000-20010; null for other identifiers.
::Screen::SceneBase* createScene(int id);
} // namespace wn::Screen
