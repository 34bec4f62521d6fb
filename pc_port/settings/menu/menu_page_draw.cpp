// The F1 menu's sub-pages as the monitor page draws them (see
// menu_pages.h): a page frame with its title and two hint lines inside the
// menu's panel, at most nine rows, and the restart prompts over them.
#include <cstdio>
#include <string>
#include <vector>

#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_draw.h"
#include "pc_port/settings/menu/menu_model_install.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// Draws whichever sub-page the flow state names, reading the cursors from the pages' state and the
// values from the working copy, the services and the install status. The pages share the same
// helpers: a frame placed from the menu's layout, rows inside it, and a position line for lists
// too long to show whole. The restart prompt comes last so that it lies over the page. The drawing
// code here changes no setting; it asks for the current values again on each call.
constexpr uint32_t kPagePosition = menu_rgba(180, 180, 200);
constexpr uint32_t kPageShadow = menu_rgba(10, 16, 36);
constexpr uint32_t kLoaderText = menu_rgba(180, 190, 215);
constexpr uint32_t kPromptText = menu_rgba(255, 240, 180);
constexpr uint32_t kPromptShadow = menu_rgba(18, 26, 56);
constexpr uint32_t kHdNote = menu_rgba(150, 160, 190);
constexpr uint32_t kPromptHints = menu_rgba(255, 255, 255);
constexpr int kPageTextSize = 10, kPageLineHeight = 15;
// The list pages start at f1menu_page_first_row and draw this many rows, so that function must
// scroll by the same count or the focused row could fall outside the drawn ones.
constexpr int kPageRowsShown = 9;

constexpr const char* kNavigateHint = "Up/Down: select   Esc/B: back";
constexpr const char* kRestartHints = "A: Restart now   B: Not yet";

// The page frame's box inside the menu's panel.
struct PageFrame {
    int x, y, w, h;
    int bottom() const { return y + h; }
};
PageFrame page_frame(const MenuLayout& l) {
    // Leaves 18 px on the left and right of the panel and 14 px below: a panel 600 wide and 400
    // high gives a frame of 564 by 342, starting 44 px down.
    return PageFrame{l.panelLeft + 18, l.panelTop + 44, l.panelWidth - 36, l.panelHeight - 58};
}

void shadowed(int x, int y, const std::string& text, uint32_t colour, uint32_t shadow) {
    // The shadow goes first, one pixel down and right, so that the text covers it.
    f1menu_draw_text(x + 1, y + 1, text.c_str(), shadow, kPageTextSize, kPageLineHeight);
    f1menu_draw_text(x, y, text.c_str(), colour, kPageTextSize, kPageLineHeight);
}
void shadowed_centred(int cx, int y, const std::string& text, uint32_t colour, uint32_t shadow) {
    // The width must be measured at the size shadowed() draws with, or the line would sit off
    // centre.
    shadowed(cx - f1menu_text_width(text.c_str(), kPageTextSize) / 2, y, text, colour, shadow);
}

void frame_with(const MenuLayout& l, const char* title, const char* hint1, const char* hint2) {
    const PageFrame f = page_frame(l);
    overlay_draw_dialog_box(&glass_canvas(), f.x, f.y, f.w, f.h, title, hint1, hint2);
}

// "%d / %d" right-aligned 12 px inside the frame's right edge.
void position_line(const MenuLayout& l, int cursor, int entries) {
    const std::string text = f1menu_page_position(cursor, entries);
    // Lists that fit on the page give an empty text and get no position line.
    if (text.empty()) return;
    const PageFrame f = page_frame(l);
    // Subtracting the measured width keeps the right end in place when the number gains a digit,
    // as from "9 / 12" to "10 / 12".
    const int x = f.x + f.w - 12 - f1menu_text_width(text.c_str(), kPageTextSize);
    shadowed(x, l.panelTop + 56, text, kPagePosition, kPageShadow);
}

void list_row(const MenuLayout& l, int y, const std::string& label, const std::string& value, bool focused) {
    // The 38 px on each side put the row 20 px inside the page frame, which itself starts 18 px
    // into the panel.
    f1menu_draw_value_row(l.panelLeft + 38, y, l.panelWidth - 76, label.c_str(), value.c_str(),
                          focused ? MenuRowFocus::Selected : MenuRowFocus::Plain);
}

std::string row_value(int page, int row) {
    // Zeroed, so the row reads as empty if nothing is written to it.
    char text[160] = {};
    f1menu_row_value_text(page, row, text, sizeof text);
    return text;
}

// The footer of a page: the fresh notice, centred.
void page_footer(int cx, int y) {
    // One reading of the clock serves both the check and the text, so the notice can't run out
    // between the two.
    const uint64_t now = f1menu_timer_ms();
    if (!f1menu_toast_visible(now)) return;
    const MenuFooter footer = f1menu_footer(now, false, false);
    const int x = cx - f1menu_text_width(footer.text.c_str(), kPageTextSize) / 2;
    // The given y is the lower edge of the line, so the text starts one line height above it.
    f1menu_draw_text(x, y - kPageLineHeight, footer.text.c_str(), footer.colour, kPageTextSize, kPageLineHeight);
}

// ---- the binding pages and the Resolution list ----

void draw_bindings(const MenuLayout& l, int page, int focus) {
    const bool keyboard = page == kPageKeyboard;
    // Only a wait that belongs to this page changes the title and hints; the keyboard page keeps
    // its usual frame.
    const bool capturing = !keyboard && f1menu_binding_wait().waiting && f1menu_binding_wait().page == page;
    if (capturing)
        frame_with(l, "Gamepad Controls", "Press a button, trigger or stick   Esc: cancel", "");
    else
        frame_with(l, keyboard ? "Keyboard Controls" : "Gamepad Controls", "Enter: capture   Left/Right: default",
                   kNavigateHint);
    // Rows are placed by their distance from the first one shown: with first at 4, row 6 is drawn
    // 48 px below the top row.
    const int first = f1menu_page_first_row(focus);
    for (int row = first; row < first + kPageRowsShown && row < kBindableActions; ++row)
        list_row(l, l.panelTop + 92 + 24 * (row - first), f1menu_row_label(page, row), row_value(page, row),
                 row == focus);
    position_line(l, focus, kBindableActions);
}

void draw_resolutions(const MenuLayout& l, int cursor) {
    frame_with(l, "Resolution", "Enter: apply", kNavigateHint);
    const auto& list = f1menu_resolutions();
    const int n = int(list.size());
    const int first = f1menu_page_first_row(cursor);
    for (int i = first; i < first + kPageRowsShown && i < n; ++i) {
        const ResolutionEntry& e = list[std::size_t(i)];
        // Compares with the working copy and not with the cursor, so the "> " mark stays on the
        // chosen size while the focus moves over other rows.
        const bool current = e.width == settings_menu_copy.windowWidth && e.height == settings_menu_copy.windowHeight;
        char label[48], aspect[16], value[48];
        std::snprintf(label, sizeof label, "%s%dx%d", current ? "> " : "  ", e.width, e.height);
        // The name has to fit the 16 bytes together with its terminator.
        f1menu_aspect_name(e.width, e.height, aspect);
        // An entry that is both desktop and scaled is shown as native, since desktop is tested
        // first.
        std::snprintf(value, sizeof value, "%s%s", aspect, e.desktop ? "  (native)" : e.scaled ? "  (window)" : "");
        list_row(l, l.panelTop + 92 + 24 * (i - first), label, value, i == cursor);
    }
    position_line(l, cursor, n);
}

// ---- the Texture Packs and HD Models pages ----

std::string install_value(const MenuInstallStatus& s, const char* idle) {
    // The idle text wins whenever no install runs. hdmodels_install_row sets the count to 0 before
    // it raises the running flag, so a new install doesn't start with the last one's count.
    if (!s.running) return idle;
    if (s.files <= 0) return "Selecting file...";
    char text[48];
    std::snprintf(text, sizeof text, "Installing... %d files", s.files);
    return text;
}

void draw_texture_packs(const MenuLayout& l, int cursor) {
    frame_with(l, "Texture Packs", "A: activate / deactivate", kNavigateHint);
    const std::vector<std::string> packs = f1menu_services().installedPacks();
    // Row 0 is the install row, so pack i - 1 belongs to row i: three packs make four rows, and
    // row 3 shows packs[2].
    const int n = int(packs.size()) + 1;
    const int pitch = packs.empty() ? 26 : 22;
    const int first = f1menu_page_first_row(cursor);
    const MenuInstallStatus status = f1menu_install_status();
    for (int i = first; i < first + kPageRowsShown && i < n; ++i) {
        const int y = l.panelTop + 106 + pitch * (i - first);
        if (i == 0)
            list_row(l, y, "Install from file (ZIP / RAR)", install_value(status, "manual"), cursor == 0);
        else
            list_row(l, y, packs[std::size_t(i - 1)], f1menu_pack_state_text(packs[std::size_t(i - 1)]), i == cursor);
    }
    // Takes the place of row 1 but isn't counted in n, and it is drawn without focus.
    if (packs.empty()) list_row(l, l.panelTop + 106 + pitch, "No packs installed", "install one above", false);
    position_line(l, cursor, n);
    const PageFrame f = page_frame(l);
    const int cx = f.x + f.w / 2;
    const MenuLoaderReport loader = f1menu_loader_report();
    char counts[128];
    // The casts match %llu whatever integer type the report uses for its counters.
    std::snprintf(counts, sizeof counts, "Textures: %llu replaced, %llu not in pack, %llu failed",
                  static_cast<unsigned long long>(loader.replaced), static_cast<unsigned long long>(loader.notInPack),
                  static_cast<unsigned long long>(loader.failed));
    // The loader lines are placed from the frame's bottom, so they stay put however many packs are
    // listed.
    shadowed_centred(cx, f.bottom() - 48, std::string("Loader: ") + loader.name, kLoaderText, kPageShadow);
    shadowed_centred(cx, f.bottom() - 30, counts, kLoaderText, kPageShadow);
    page_footer(cx, f.bottom() - 8);
}

void draw_hd_models(const MenuLayout& l, int cursor) {
    frame_with(l, "HD Models", "Up/Down: model   A: install", "Esc/B: back   Restart required");
    const MenuInstallStatus status = f1menu_install_status();
    const int installing = f1menu_hd_model_install_row();
    // This page doesn't scroll. Row 5 starts at 114 + 140 = 254, above the note at 290; a row 6
    // would start at 282 and run into it.
    for (int row = 0; row < kHdModelRows; ++row) {
        const std::string idle = f1menu_services().hdModelRowInstalled(row) ? "Installed" : "Not installed";
        // Only the entry being installed shows progress. Once the install ends, install_value
        // gives back the idle text, so a row number left over does no harm.
        const std::string value = row == installing ? install_value(status, idle.c_str()) : idle;
        list_row(l, l.panelTop + 114 + 28 * row, f1menu_hd_model_name(row), value, row == cursor);
    }
    const PageFrame f = page_frame(l);
    const int cx = f.x + f.w / 2;
    shadowed_centred(cx, l.panelTop + 290, "Pick the entry's Zibbet 3 model zip (or Zibbet 2's Wemmet zip),", kHdNote,
                     kPageShadow);
    shadowed_centred(cx, l.panelTop + 306, "as a model-archive website offers it for download.", kHdNote, kPageShadow);
    // Draws nothing when there is no message or when the last one is older than kModelZipStatusMs.
    overlay_status_line(cx, f.bottom() - 48);
    page_footer(cx, f.bottom() - 8);
}

void draw_restart_prompt(const MenuLayout& l, const char* line1, const char* line2) {
    // Centred on the whole canvas, not on the menu's panel. The box is 560 by 150 around that
    // point, so both lines must fit its width.
    const int cx = l.canvasWidth / 2, cy = l.canvasHeight / 2;
    f1menu_draw_panel(cx - 280, cy - 75, 560, 150, 18);
    shadowed_centred(cx, cy - 33, line1, kPromptText, kPromptShadow);
    shadowed_centred(cx, cy - 7, line2, kPromptText, kPromptShadow);
    overlay_draw_glyph_help(cx, cy + 31, kRestartHints, kPromptHints, 570);
}

} // namespace

std::string f1menu_page_position(int cursor, int entries) {
    // With twelve entries, cursor 9 reads "10 / 12", as the cursor counts from 0.
    if (entries <= kPageRowsShown) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", cursor + 1, entries);
    return text;
}

void f1menu_draw_page(const MenuLayout& l) {
    const MenuPagesState& s = f1menu_pages_state();
    switch (f1menu_flow_state().page) {
    case kPageKeyboard: draw_bindings(l, kPageKeyboard, s.keysRow); break;
    case kPageGamepad: draw_bindings(l, kPageGamepad, s.padRow); break;
    case kPageResolution: draw_resolutions(l, s.resolutionCursor); break;
    case kPageTexturePacks: draw_texture_packs(l, s.texpackCursor); break;
    case kPageHdModels: draw_hd_models(l, s.hdCursor); break;
    default: break;
    }
    // Tested apart from the page, so a prompt also shows when no sub-page is open. One prompt is
    // drawn at a time: the texture pack's waits until the HD model's is cleared.
    if (s.hdRestartPrompt)
        draw_restart_prompt(l, "HD model installed.", "Restart now so the HD models are loaded.");
    else if (f1menu_pack_state().restartAsked)
        draw_restart_prompt(l, "Texture pack active.", "Restart now so it takes effect.");
}
