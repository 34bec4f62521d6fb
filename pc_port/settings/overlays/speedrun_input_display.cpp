// The speedrun's input display below the timer: a full keyboard with the
// mouse beside it, or player 1's game controller, pressed controls lit.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc_port/host/pc_input.h"
#include "pc_port/settings/overlays/speedrun_overlay.h"

namespace {

// Draws a picture of the held controls from one SpeedrunInputView: a keyboard with a mouse, or a
// game controller when the view says one is in use. speedrun_read_platform_input fills the view
// from SDL, and speedrun_draw_input_display then chooses the picture. The keyboard comes from
// tables of scancodes and widths, walked row by row, while the controller is laid out by fixed
// offsets. Vertical positions hang from the caller's t, and later shapes cover earlier ones, so
// panels and bodies come before what lies on them.
struct Key {
    int scancode; // 0: a gap
    float width;  // in key units
    // Null asks for the platform's name of the key; an empty string leaves the cap blank.
    const char* label;
};
// Here x is a fixed position, while y is added to the display's top. One key unit is 10 wide.
struct KeyRow {
    float x, y;
    const Key* keys;
    int count;
};

// A key drawn with the platform's name for it.
#define K(sc) \
    { sc, 1, nullptr }
// Codes are SDL scancodes, which are also the indexes into the keyboard state. Entries with code 0
// move the pen without drawing. The widths of this row and the five below add up to 15 units each,
// which keeps the block's right edge straight at 14 + 150 = 164; a changed width needs another to
// make up for it.
constexpr Key kRow1[] = {{41, 1, "Esc"}, {0, 1, nullptr}, {58, 1, "F1"},      {59, 1, "F2"},
                         {60, 1, "F3"},  {61, 1, "F4"},   {0, 0.5f, nullptr}, {62, 1, "F5"},
                         {63, 1, "F6"},  {64, 1, "F7"},   {65, 1, "F8"},      {0, 0.5f, nullptr},
                         {66, 1, "F9"},  {67, 1, "F10"},  {68, 1, "F11"},     {69, 1, "F12"}};
constexpr Key kRow2[] = {K(53), K(30), K(31), K(32), K(33), K(34), K(35),
                         K(36), K(37), K(38), K(39), K(45), K(46), {42, 2, "<-"}};
constexpr Key kRow3[] = {
    {43, 1.5f, "Tab"},  K(20), K(26), K(8), K(21), K(23), K(28), K(24), K(12), K(18), K(19), K(47), K(48),
    {49, 1.5f, nullptr}};
constexpr Key kRow4[] = {{57, 1.75f, "Caps"}, K(4), K(22), K(7), K(9), K(10), K(11), K(13), K(14), K(15), K(51), K(52),
                         {40, 2.25f, "Enter"}};
constexpr Key kRow5[] = {
    {225, 1.25f, "Shift"}, K(100), K(29), K(27), K(6), K(25), K(5), K(17), K(16), K(54), K(55), K(56),
    {229, 2.75f, "Shift"}};
// Space has an empty label rather than a null one, so no name is looked up for it.
constexpr Key kRow6[] = {{224, 1.25f, "Ctrl"},  {227, 1.25f, "Win"}, {226, 1.25f, "Alt"},  {44, 6.25f, ""},
                         {230, 1.25f, "AltGr"}, {231, 1.25f, "Win"}, {101, 1.25f, "Menu"}, {228, 1.25f, "Ctrl"}};
#undef K
constexpr Key kNav1[] = {{70, 1, "PrS"}, {71, 1, "ScL"}, {72, 1, "Pau"}};
constexpr Key kNav2[] = {{73, 1, "Ins"}, {74, 1, "Ini"}, {75, 1, "RePg"}};
constexpr Key kNav3[] = {{76, 1, "Sup"}, {77, 1, "Fin"}, {78, 1, "AvPg"}};
// The gaps on both sides place Up above Down in the next row.
constexpr Key kArrows1[] = {{0, 1, nullptr}, {82, 1, "^"}, {0, 1, nullptr}};
constexpr Key kArrows2[] = {{80, 1, "<"}, {81, 1, "v"}, {79, 1, " >"}};
// The keypad's plus and Enter are not in these rows because they are two rows tall; draw_keyboard
// adds them by hand.
constexpr Key kPad1[] = {{83, 1, "Num"}, {84, 1, "/"}, {85, 1, "*"}, {86, 1, "-"}};
constexpr Key kPad2[] = {{95, 1, "7"}, {96, 1, "8"}, {97, 1, "9"}};
constexpr Key kPad3[] = {{92, 1, "4"}, {93, 1, "5"}, {94, 1, "6"}};
constexpr Key kPad4[] = {{89, 1, "1"}, {90, 1, "2"}, {91, 1, "3"}};
constexpr Key kPad5[] = {{98, 2, "0"}, {99, 1, "."}};

// The count comes from sizeof, so the argument must be the array itself; a pointer would give a
// wrong count.
#define ROW(x, y, keys) \
    { x, y, keys, int(sizeof keys / sizeof keys[0]) }
// Rows stand 10 apart for caps 9 high, leaving a gap of 1. The function row sits 13 above the
// digits for a wider break.
constexpr KeyRow kRows[] = {ROW(14, 0, kRow1),   ROW(14, 13, kRow2),     ROW(14, 23, kRow3),     ROW(14, 33, kRow4),
                            ROW(14, 43, kRow5),  ROW(14, 53, kRow6),     ROW(169, 0, kNav1),     ROW(169, 13, kNav2),
                            ROW(169, 23, kNav3), ROW(169, 43, kArrows1), ROW(169, 53, kArrows2), ROW(205, 13, kPad1),
                            ROW(205, 23, kPad2), ROW(205, 33, kPad3),    ROW(205, 43, kPad4),    ROW(205, 53, kPad5)};
#undef ROW

// The face buttons are named by position, so each set says what is printed at that place on its
// kind of controller.
struct PadLabels {
    const char *bottom, *right, *left, *top, *start, *back, *bumperL, *bumperR, *triggerL, *triggerR;
};
constexpr PadLabels kSonyLabels = {"x", "o", "[]", "^", "OP", "SH", "L1", "R1", "L2", "R2"};
constexpr PadLabels kVelmoraLabels = {"B", "A", "Y", "X", "+", "-", "L", "R", "ZL", "ZR"};
constexpr PadLabels kOtherLabels = {"A", "B", "X", "Y", ">>", "<<", "LB", "RB", "LT", "RT"};

constexpr uint32_t kMouseButtonIdle = 0x3cfaebe1u, kMouseMiddleIdle = 0xc8463228u, kStickRest = 0xa0faebe1u;

const PadLabels& labels_for(int type) {
    switch (type) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return kSonyLabels;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return kVelmoraLabels;
    // Controller types without a case of their own, unknown ones included, get this set.
    default: return kOtherLabels;
    }
}

// False when there is no key state, for the gap code 0 and for a code beyond the state's length,
// so a table entry cannot read outside the array.
bool key_down(const SpeedrunInputView& in, int scancode) {
    return in.keys && scancode > 0 && scancode < in.keyCount && in.keys[scancode] != 0;
}

// One key cap, lit while its key is down, and its label centred on it (at
// y + 2.5 on a cap 9 high: halfway down less 2 on any).
void speedrun_draw_key_tall(float x, float y, float w, float h, const Key& key, const SpeedrunInputView& in) {
    const float labelY = y + h / 2 - 2;
    speedrun_fill_round_rect(x, y, w, h, 1.5f, key_down(in, key.scancode) ? kSrActive : kSrIdle);
    // Starts as zeros, so a key with neither a label nor a name function has an empty string and
    // draws no text.
    char label[16] = {};
    if (key.label)
        std::snprintf(label, sizeof label, "%s", key.label);
    else if (in.keyName)
        speedrun_key_label(in.keyName(key.scancode), label, int(sizeof label));
    if (label[0]) speedrun_overlay_text_centred(x + w / 2, labelY, label, kSrText, 3.2f, 5);
}
void speedrun_draw_key(float x, float y, float w, const Key& key, const SpeedrunInputView& in) {
    speedrun_draw_key_tall(x, y, w, 9, key, in);
}

void draw_keyboard(float t, const SpeedrunInputView& in) {
    speedrun_fill_round_rect(10, t - 4, 273, 72, 4, kSrPanel);
    for (const KeyRow& row : kRows) {
        float x = row.x;
        for (int i = 0; i < row.count; ++i) {
            const Key& key = row.keys[i];
            // The cap is one less than its slot, which makes the gap between keys: the two-unit
            // backspace takes 20 and is drawn 19 wide.
            if (key.scancode != 0) speedrun_draw_key(x, t + row.y, 10 * key.width - 1, key, in);
            x += 10 * key.width;
        }
    }
    // Both stand at x 235, just right of the three-unit keypad rows that start at 205. Their
    // height of 19 is two caps of 9 and the gap of 1 between rows.
    const Key plus{87, 1, "+"}, enter{88, 1, "Ent"};
    speedrun_draw_key_tall(235, t + 23, 9, 19, plus, in);
    speedrun_draw_key_tall(235, t + 43, 9, 19, enter, in);
    // The mouse's body comes first and its buttons on top. The middle button is last because it
    // overlaps the inner edges of the left and right ones.
    speedrun_fill_round_rect(253, t + 23, 24, 36, 11, kSrIdle);
    // The bits are those set in speedrun_read_platform_input: 1 left, 2 middle, 4 right.
    speedrun_fill_round_rect(253, t + 23, 11.5f, 14, 5, in.mouseButtons & 1 ? kSrActive : kMouseButtonIdle);
    speedrun_fill_round_rect(265.5f, t + 23, 11.5f, 14, 5, in.mouseButtons & 4 ? kSrActive : kMouseButtonIdle);
    speedrun_fill_round_rect(263, t + 26, 4, 8, 2, in.mouseButtons & 2 ? kSrActive : kMouseMiddleIdle);
}

uint32_t lit(bool on) { return on ? kSrActive : kSrIdle; }

void draw_stick(float cx, float cy, float x, float y, bool pressed) {
    speedrun_fill_round_rect(cx - 14, cy - 14, 28, 28, 14, lit(pressed));
    // The knob lights only past a quarter of the travel on either axis, so a stick resting
    // slightly off centre stays dim, although its small offset is still drawn.
    const bool moved = x > 0.25f || x < -0.25f || y > 0.25f || y < -0.25f;
    // The knob's centre travels up to 8 from the middle; with its radius of 6 it just reaches the
    // base's rim at 14 when pushed fully along one axis. Positive y is down both in SDL and on
    // screen.
    speedrun_fill_round_rect(cx + 8 * x - 6, cy + 8 * y - 6, 12, 12, 6, moved ? kSrActive : kStickRest);
}

// Takes two corners instead of a corner and a size, so the parts of the direction pad can share
// edge values.
void plain_rect(float x0, float y0, float x1, float y1, uint32_t colour) {
    speedrun_fill_round_rect(x0, y0, x1 - x0, y1 - y0, 0, colour);
}

void draw_controller(float t, const SpeedrunInputView& in) {
    const PadLabels& l = labels_for(in.controllerType);
    // Negative readings count as zero, so a bar's width cannot go below zero.
    const float lt = in.axes[4] > 0 ? in.axes[4] : 0, rt = in.axes[5] > 0 ? in.axes[5] : 0;
    speedrun_fill_round_rect(26, t, 46, 9, 4, kSrIdle);
    // Below this point the bar would be less than one unit wide (46 * 0.02 = 0.92), so it is left
    // out.
    if (lt > 0.02f) speedrun_fill_round_rect(26, t, 46 * lt, 9, 4, kSrActive);
    speedrun_fill_round_rect(152, t, 46, 9, 4, kSrIdle);
    // The right bar fills from its outer edge inwards, mirroring the left one. At half pull it
    // starts at 198 - 23 = 175 and is 23 wide.
    if (rt > 0.02f) speedrun_fill_round_rect(198 - 46 * rt, t, 46 * rt, 9, 4, kSrActive);
    speedrun_overlay_text_centred(49, t + 0.5f, l.triggerL, kSrText, 5, 8);
    speedrun_overlay_text_centred(175, t + 0.5f, l.triggerR, kSrText, 5, 8);
    speedrun_fill_round_rect(26, t + 11, 46, 9, 4, lit(in.buttons[SDL_CONTROLLER_BUTTON_LEFTSHOULDER]));
    speedrun_fill_round_rect(152, t + 11, 46, 9, 4, lit(in.buttons[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER]));
    speedrun_overlay_text_centred(49, t + 11.5f, l.bumperL, kSrText, 5, 8);
    speedrun_overlay_text_centred(175, t + 11.5f, l.bumperR, kSrText, 5, 8);
    speedrun_fill_round_rect(12, t + 22, 200, 82, 30, kSrPanel);
    draw_stick(56, t + 52, in.axes[0], in.axes[1], in.buttons[SDL_CONTROLLER_BUTTON_LEFTSTICK]);
    speedrun_fill_round_rect(96, t + 47, 13, 8, 4, lit(in.buttons[SDL_CONTROLLER_BUTTON_BACK]));
    speedrun_fill_round_rect(115, t + 47, 13, 8, 4, lit(in.buttons[SDL_CONTROLLER_BUTTON_START]));
    speedrun_overlay_text_centred(102.5f, t + 48, l.back, kSrText, 4, 6);
    speedrun_overlay_text_centred(121.5f, t + 48, l.start, kSrText, 4, 6);
    struct Face {
        int button;
        float dx, dy;
        const char* label;
    };
    // SDL's A is the bottom button, B the right, X the left and Y the top. Centres lie 13 from the
    // middle, so neighbours are about 18 apart and circles of diameter 14 do not touch.
    const Face faces[] = {{SDL_CONTROLLER_BUTTON_A, 0, 13, l.bottom},
                          {SDL_CONTROLLER_BUTTON_B, 13, 0, l.right},
                          {SDL_CONTROLLER_BUTTON_X, -13, 0, l.left},
                          {SDL_CONTROLLER_BUTTON_Y, 0, -13, l.top}};
    for (const Face& f : faces) {
        const float cx = 168 + f.dx, cy = t + 52 + f.dy;
        speedrun_fill_round_rect(cx - 7, cy - 7, 14, 14, 7, lit(in.buttons[f.button]));
        speedrun_overlay_text_centred(cx, cy - 4, f.label, kSrText, 5, 8);
    }
    draw_stick(142, t + 88, in.axes[2], in.axes[3], in.buttons[SDL_CONTROLLER_BUTTON_RIGHTSTICK]);
    // The hub of the direction pad never lights; the four arms below meet its edges, so the parts
    // join without a gap or an overlap.
    plain_rect(78, t + 84, 86, t + 92, kSrIdle);
    plain_rect(78, t + 75, 86, t + 84, lit(in.buttons[SDL_CONTROLLER_BUTTON_DPAD_UP]));
    plain_rect(78, t + 92, 86, t + 101, lit(in.buttons[SDL_CONTROLLER_BUTTON_DPAD_DOWN]));
    plain_rect(69, t + 84, 78, t + 92, lit(in.buttons[SDL_CONTROLLER_BUTTON_DPAD_LEFT]));
    plain_rect(86, t + 84, 95, t + 92, lit(in.buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT]));
}

// Goes through the key code, so the name follows the user's keyboard layout and not the key's
// position. The string belongs to SDL and may change at the next call; the drawing code copies it
// at once.
const char* sdl_key_name(int scancode) { return SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(scancode))); }

} // namespace

// Writes at most 7 bytes and a terminator, or fewer if size is smaller: "Backspace" becomes
// "Backspa". A null name gives an empty label, and a size of zero or less leaves out untouched.
void speedrun_key_label(const char* name, char* out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    if (!name) return;
    const int limit = std::min(size - 1, 7);
    // Here name[n] is either the terminator or the first byte cut off. With six plain letters and
    // then a two-byte character, n is 7 and name[7] is a continuation byte, so n drops to 6 and
    // the whole character goes.
    int n = std::min(int(std::strlen(name)), limit);
    // Never leave half a character: back off continuation bytes of a cut one.
    if (name[n] != 0)
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xc0) == 0x80) --n;
    std::memcpy(out, name, size_t(n));
    out[n] = 0;
}

bool speedrun_read_platform_input(SpeedrunInputView* in) {
    int count = 0;
    // The array belongs to SDL and must not be freed. It changes as SDL processes events, so the
    // view shows live keys rather than a copy.
    in->keys = SDL_GetKeyboardState(&count);
    in->keyCount = count;
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    in->mouseButtons = (buttons & SDL_BUTTON_LMASK ? 1u : 0u) | (buttons & SDL_BUTTON_MMASK ? 2u : 0u) |
                       (buttons & SDL_BUTTON_RMASK ? 4u : 0u);
    in->keyName = sdl_key_name;
    SDL_GameController* pad = pc_input_get_player1_pad();
    // A connected pad is not enough: it must also be the device in use, otherwise the keyboard is
    // shown.
    in->controller = pad && pc_input_controller_is_active_device();
    // The controller type, axes and buttons keep their old contents here, so they may be read only
    // when controller is set.
    if (!in->controller) return true;
    in->controllerType = int(SDL_GameControllerGetType(pad));
    // Axes keep SDL's order: left x and y, right x and y, then the left and right triggers. Full
    // positive travel gives exactly 1, while -32768 lands just below -1.
    for (int a = 0; a < 6; ++a)
        in->axes[a] = float(SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(a))) / 32767.0f;
    // Stored by SDL's button number, which lets the drawing code index with SDL's constants.
    for (int b = 0; b < 21; ++b) in->buttons[b] = SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b)) != 0;
    return true;
}

void speedrun_draw_input_display(float t, const SpeedrunInputView& in) {
    if (in.controller)
        draw_controller(t, in);
    else
        draw_keyboard(t, in);
}
