// The warning screen's Start line: the console's prompt says "press start",
// which on the PC is a key; the line under the prompt names the key bound
// to Start, for the frames the boot asks for it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "hooks/settings.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/menu/settings_menu_state.h"

namespace {

// The console prompt's picture ends 408 lines down the warning's 448: the
// line stands just below it, in the screen's last tenth.
constexpr int32_t kLineTopPerMille = 915;
constexpr int32_t kLinesPerSize = 28; // the glyph size: the layout's height / 28
constexpr int32_t kSmallestSize = 12;
constexpr uint32_t kLineColour = 0xffffffffu;

struct StartPromptState {
    bool asked = false; // the boot asked for the line since the last overlay frame
};
StartPromptState g_prompt;

} // namespace

void overlay_start_prompt_shown() { g_prompt.asked = true; }

// Start's two bindings both press it: key 1 (a mouse button there counts
// only in the mouse-cursor mode, so it is not named) and key 2.
bool overlay_start_prompt_text(char* out, int size) {
    std::string keys;
    const auto name = [&keys](int code) {
        if (code <= 0) return;
        if (!keys.empty()) keys += " or ";
        keys += pc_input_key_name(code);
    };
    const int key1 = pc_input_get_key1(PC_ACTION_START), key2 = pc_input_get_key2(PC_ACTION_START);
    if (key1 < PC_KEY_MOUSE_BASE) name(key1);
    if (key2 != key1) name(key2);
    if (keys.empty()) return false; // no key is Start
    std::snprintf(out, size_t(size), "Press %s (Start)", keys.c_str());
    return true;
}

OverlayLinePlace overlay_start_prompt_place(int32_t w, int32_t h, int32_t textWidth) {
    OverlayLinePlace p;
    p.size = std::max(kSmallestSize, h / kLinesPerSize);
    p.x = (w - textWidth) / 2;
    p.y = int32_t(int64_t(h) * kLineTopPerMille / 1000);
    return p;
}

void overlay_notice_frame() {
    const bool asked = g_prompt.asked;
    g_prompt.asked = false;
    char text[96];
    if (!asked || f1menu_is_open() || !overlay_start_prompt_text(text, int(sizeof text))) return;
    if (!f1menu_load_console_font()) return;
    int32_t w = 0, h = 0;
    overlay_layout_size(&w, &h);
    const int32_t size = overlay_start_prompt_place(w, h, 0).size;
    const OverlayLinePlace p = overlay_start_prompt_place(w, h, overlay_text_width(text, size));
    overlay_text_at(p.x, p.y, text, kLineColour, p.size, p.size * 4 / 3);
}
