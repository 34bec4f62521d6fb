// The speedrun's on-screen timer in the window's top-left corner: the run
// clock, the LiveSplit link's dot, the reset bar, the run's state lines, the
// last splits against the personal best, the test keys' line and below them
// what the player presses. Positions are in overlay units (480 to the
// window's height).
#pragma once

#include <cstdint>
#include <algorithm>

// What the timer draws with: the overlay renderer, or a test's recorder.
struct SpeedrunDraw {
    void (*fillRect)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    int32_t (*textWidth)(const char* text, int32_t size);
    void (*text)(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line);
    void (*textShadowed)(int32_t x, int32_t y, const char* text, uint32_t top, uint32_t bottom, int32_t size,
                         int32_t line);
    // The canvas's pixel height; 0 while there is no window canvas.
    int32_t (*canvasHeight)();
};
void speedrun_overlay_set_draw(const SpeedrunDraw* draw); // null: the renderer

// What the input display reads of the player's devices each frame.
inline constexpr int kInputKeys = 512;
struct SpeedrunInputView {
    const uint8_t* keys = nullptr; // keyboard state, `keyCount` entries
    int keyCount = 0;
    uint32_t mouseButtons = 0; // bit 0 left, 1 middle, 2 right
    bool controller = false;   // player 1 has one and the last input came from it
    int controllerType = 0;    // SDL's controller type
    float axes[6] = {};        // left x, y, right x, y, triggers left, right: -1..1
    bool buttons[21] = {};     // SDL's controller buttons
    // The platform's name of the key a scancode gives (null: none).
    const char* (*keyName)(int scancode) = nullptr;
};
void speedrun_overlay_set_input(bool (*read)(SpeedrunInputView* out)); // null: the platform's

inline constexpr uint32_t kSrPanel = 0x78160c08u;
inline constexpr uint32_t kSrIdle = 0x46e1cdbeu;
inline constexpr uint32_t kSrActive = 0xe61eaaffu;
inline constexpr uint32_t kSrText = 0xe6fff0e1u;
inline constexpr uint32_t kSrAhead = 0xff6ee150u;
inline constexpr uint32_t kSrBehind = 0xff555fffu;
inline constexpr uint32_t kSrGold = 0xff3ccdffu;

void speedrun_draw_overlay();
float speedrun_overlay_scale();
int32_t speedrun_px(float units);
void speedrun_fill_round_rect(float x, float y, float w, float h, float radius, uint32_t colour);
// The input display at top `t` (units).
void speedrun_draw_input_display(float t, const SpeedrunInputView& in);
// A key label of the platform's name cut to 7 bytes on a character boundary.
void speedrun_key_label(const char* name, char* out, int size);
// The devices as the platform has them this frame.
bool speedrun_read_platform_input(SpeedrunInputView* in);
// A text centred on `cx` (units), plain.
void speedrun_overlay_text_centred(float cx, float y, const char* text, uint32_t colour, float size, float line);
