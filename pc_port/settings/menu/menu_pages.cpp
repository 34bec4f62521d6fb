// The F1 menu's sub-pages: their opening, cursors and input (see
// menu_pages.h).
#include "pc_port/settings/menu/menu_pages.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_capture.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/texture/texpack.h"

namespace {

// The height of the window that f1menu_page_first_row scrolls. The header promises "at most nine
// rows", so the two change together.
constexpr int kPageRowsShown = 9;
// Installed packs live here, each in a folder of its own; an install that
// did not finish leaves this file in the pack's folder.
constexpr const char* kPackRoot = "Load/Textures";
constexpr const char* kPackIncompleteMark = ".incomplete";

constexpr const char* kPackRestartNotice = "Packs de texturas activos. Reinicia el juego para aplicarlos.";
constexpr const char* kHdRestartNotice = "HD model installed. Restart the game to apply it.";

bool real_loader_active() { return pc_texpack_is_active(); }
const char* real_loaded_pack() { return pc_texpack_active_pack().c_str(); }
MenuPackCalls real_pack_calls() {
    return MenuPackCalls{real_loader_active, real_loaded_pack, pc_texpack_status, pc_texpack_counts};
}

// Keeps the loader table beside the cursors. Its default is the real calls, so its entries can be
// called without a null test even if f1menu_set_pack_calls has not run.
struct MenuPagesFile {
    MenuPagesState state;
    MenuPackCalls packCalls = real_pack_calls();
};
MenuPagesFile& pages_file() {
    // Built on first use, so it does not depend on the order in which other files' globals are
    // initialised.
    static MenuPagesFile f;
    return f;
}
MenuPagesState& pages() { return pages_file().state; }
// A reference into the menu's flow state, where 0 means that no page is open.
int& open_page() { return f1menu_flow_state().page; }

// A cursor moved up or down over `count` entries, wrapping at both ends.
int stepped(int cursor, int count, const PageInput& in) {
    // Keeps a zero count away from the % below. With 5 entries, up from 0 gives (0 + 5 - 1) % 5 =
    // 4, and down from 4 gives 5 % 5 = 0.
    if (count <= 0) return 0;
    if (in.up) return (cursor + count - 1) % count;
    if (in.down) return (cursor + 1) % count;
    return cursor;
}

void start_capture(int page, int row, int step, RowPress press) {
    // The row change decides whether the row now waits for a key or button, so it has to come
    // before the test that begins the capture.
    f1menu_row_change(page, row, step, press);
    if (f1menu_binding_wait().waiting) f1menu_capture_begin();
}

// ---- the binding pages ----

void keyboard_page_step(const PageInput& in) {
    int& row = pages().keysRow;
    if (in.back) {
        f1menu_close_page();
        return;
    }
    if (in.up || in.down) {
        row = stepped(row, kBindableActions, in);
        return;
    }
    // Enter captures the first key even with Right held; Right alone the second.
    if (in.enter || in.padAccept) {
        start_capture(kPageKeyboard, row, 0, RowPress::Yes);
    } else if (in.right) {
        start_capture(kPageKeyboard, row, 1, RowPress::No);
    } else if (in.left) {
        // Goes straight to the row change, since going back to the default waits for no key.
        f1menu_row_change(kPageKeyboard, row, -1, RowPress::No);
    }
}

void gamepad_page_step(const PageInput& in) {
    int& row = pages().padRow;
    if (in.back) {
        f1menu_close_page();
        return;
    }
    if (in.up || in.down) {
        row = stepped(row, kBindableActions, in);
        return;
    }
    if (in.enter || in.padAccept)
        start_capture(kPageGamepad, row, 0, RowPress::Yes);
    else if (in.left || in.right)
        f1menu_row_change(kPageGamepad, row, in.left ? -1 : 1, RowPress::No);
}

// ---- the Resolution list ----

void resolution_page_step(const PageInput& in) {
    const int n = f1menu_row_count(kPageResolution);
    int& cursor = pages().resolutionCursor;
    // An empty list has no entry to choose, so the page closes before the cursor is used.
    if (n <= 0 || in.back) {
        f1menu_close_page();
        return;
    }
    if (in.up || in.down) {
        cursor = stepped(cursor, n, in);
        return;
    }
    if (in.enter || in.padAccept) {
        // The index is copied and the page closed first, so the row change runs with no page open
        // and the capture cleared.
        const int chosen = cursor;
        f1menu_close_page();
        f1menu_row_change(kPageResolution, chosen, 0, RowPress::Yes);
    }
}

// ---- the Texture Packs and HD Models pages ----

void texpack_page_step(const PageInput& in) {
    const int n = f1menu_row_count(kPageTexturePacks);
    int& cursor = pages().texpackCursor;
    // n counts the install row too, so it is at least 1 and the clamped cursor cannot fall below
    // 0. With the cursor on 3 and two packs left, n is 3 and the cursor becomes 2, the last pack.
    if (cursor >= n) cursor = n - 1; // a pack went away from the disk
    if (in.up || in.down) {
        cursor = stepped(cursor, n, in);
    } else if (in.back) {
        f1menu_close_page();
    } else if (in.left || in.right || in.enter || in.padAccept) {
        f1menu_row_change(kPageTexturePacks, cursor, 0, RowPress::Yes);
    }
}

void hd_page_step(const PageInput& in) {
    int& cursor = pages().hdCursor;
    if (in.up || in.down) {
        cursor = stepped(cursor, kHdModelRows, in);
    } else if (in.back) {
        f1menu_close_page();
    } else if ((in.enter || in.padAccept) && !f1menu_services().installRunning()) {
        // While an install runs the cursor still moves and Back still closes the page; just this
        // press is held back.
        f1menu_row_change(kPageHdModels, cursor, 0, RowPress::Yes);
    }
}

enum class PromptOf { HdModels, TexturePacks };

// A restart prompt: Back closes it and nothing else happens; Accept closes
// it with the notice (the Texture Packs page goes too).
void restart_prompt_step(PromptOf prompt, const PageInput& in) {
    const bool accept = in.enter || in.padAccept;
    if (!in.back && !accept) return;
    if (prompt == PromptOf::HdModels)
        pages().hdRestartPrompt = false;
    else
        f1menu_pack_state().restartAsked = false;
    // Tested after the flag was cleared, and before the notice, so Back wins when both were
    // pressed in one step.
    if (in.back) return;
    if (prompt == PromptOf::HdModels) {
        f1menu_show_toast(ToastKind::Notice, kHdRestartNotice);
        return;
    }
    f1menu_show_toast(ToastKind::Error, kPackRestartNotice);
    // The pack prompt can also be up with no page open, so the page is checked before it is
    // closed.
    if (open_page() == kPageTexturePacks) f1menu_close_page();
}

void make_pack_root() {
    std::error_code ec;
    // With an error_code the call reports failure instead of throwing. The result is ignored, so
    // the page opens even if the folder could not be made.
    std::filesystem::create_directories(kPackRoot, ec);
}

} // namespace

MenuPagesState& f1menu_pages_state() { return pages(); }

void f1menu_set_pack_calls(const MenuPackCalls* given) {
    MenuPackCalls& c = pages_file().packCalls;
    // Starting from the real calls means that a table with one entry set replaces that one and
    // undoes what an earlier call replaced.
    c = real_pack_calls();
    if (!given) return;
    if (given->loaderActive) c.loaderActive = given->loaderActive;
    if (given->loadedPack) c.loadedPack = given->loadedPack;
    if (given->loaderStatus) c.loaderStatus = given->loaderStatus;
    if (given->loaderCounts) c.loaderCounts = given->loaderCounts;
}

MenuLoaderReport f1menu_loader_report() {
    const MenuPackCalls& c = pages_file().packCalls;
    MenuLoaderReport r;
    const char* status = c.loaderStatus();
    // A std::string cannot be built from a null pointer, so a null status becomes an empty name.
    r.name = status ? status : "";
    c.loaderCounts(&r.replaced, &r.notInPack, &r.failed);
    return r;
}

void f1menu_open_page(int page) {
    PcHostHeapScope heap;
    f1menu_capture_clear();
    MenuPagesState& s = pages();
    switch (page) {
    case kPageResolution:
        // Comes before the initial focus, which searches this list for the size in the settings.
        f1menu_enumerate_display_modes();
        s.resolutionCursor = f1menu_page_initial_focus(kPageResolution);
        break;
    case kPageTexturePacks:
        make_pack_root();
        s.texpackCursor = 0;
        break;
    case kPageHdModels:
        hdmodels_scan_load_folder();
        s.hdCursor = 0;
        break;
    case kPageKeyboard: s.keysRow = f1menu_page_initial_focus(kPageKeyboard); break;
    case kPageGamepad:
        s.padRow = f1menu_page_initial_focus(kPageGamepad);
        // The page edits the pad of whoever owns the menu's input: 1 for Player2, 0 for any other
        // owner.
        f1menu_set_gamepad_player(f1menu_input_state().owner == MenuOwner::Player2 ? 1 : 0);
        break;
    // An unknown number leaves the open page as it was, though the capture has already been
    // cleared.
    default: return;
    }
    open_page() = page;
}

// Leaves the restart prompts alone: their flags outlast the page, and f1menu_page_shown stays true
// while one is set.
void f1menu_close_page() {
    f1menu_capture_clear();
    open_page() = 0;
}

bool f1menu_page_shown() { return open_page() != 0 || pages().hdRestartPrompt || f1menu_pack_state().restartAsked; }

// The order of the tests is the priority. A binding page or the Resolution list comes before both
// prompts, which wait until it closes. The HD prompt covers the HD Models page, while the pack
// prompt waits behind that page but covers Texture Packs.
bool f1menu_pages_step(const PageInput& in, SDL_GameController* controller) {
    PcHostHeapScope heap;
    const int page = open_page();
    if (page == kPageKeyboard) {
        // A waiting binding takes the whole step, so the page's own keys neither move the cursor
        // nor close the page meanwhile.
        if (f1menu_binding_wait().waiting)
            f1menu_key_capture_step(controller);
        else
            keyboard_page_step(in);
        return true;
    }
    if (page == kPageGamepad) {
        if (!f1menu_pad_capture_step(controller)) gamepad_page_step(in);
        return true;
    }
    if (page == kPageResolution) {
        resolution_page_step(in);
        return true;
    }
    if (pages().hdRestartPrompt) {
        restart_prompt_step(PromptOf::HdModels, in);
        return true;
    }
    if (page == kPageHdModels) {
        hd_page_step(in);
        return true;
    }
    if (f1menu_pack_state().restartAsked) {
        restart_prompt_step(PromptOf::TexturePacks, in);
        return true;
    }
    if (page == kPageTexturePacks) {
        texpack_page_step(in);
        return true;
    }
    return false;
}

// Focus 0 to 8 keeps the window at the top. Focus 10 gives 10 - 8 = 2, so rows 2 to 10 show and
// the focus is the last of them.
int f1menu_page_first_row(int focus) { return focus < kPageRowsShown - 1 ? 0 : focus - (kPageRowsShown - 1); }

std::string f1menu_pack_folder(const std::string& name) { return std::string(kPackRoot) + "/" + name; }

bool f1menu_pack_incomplete(const std::string& name) {
    std::error_code ec;
    // If the disk check itself fails, exists returns false and the pack counts as complete.
    return std::filesystem::exists(f1menu_pack_folder(name) + "/" + kPackIncompleteMark, ec);
}

std::string f1menu_pack_state_text(const std::string& name) {
    // While an install runs, the marker file is to be expected, so no pack is called incomplete
    // until it ends.
    const bool installing = f1menu_services().installRunning() || f1menu_pack_state().installing;
    if (!installing && f1menu_pack_incomplete(name)) return "INCOMPLETE: install again";
    const bool chosen = settings_store.texturePackEnabled && name == settings_store.texturePack;
    if (!chosen) return "Inactive";
    const MenuPackCalls& c = pages_file().packCalls;
    // The settings name the chosen pack, the loader the one it has now. When they differ, the
    // choice has yet to take effect and the text ends up as "on restart".
    const bool loadedThis = name == c.loadedPack();
    if (loadedThis && c.loaderActive()) return "Active";
    const char* status = c.loaderStatus();
    // A failure is reported just when the loader has this pack, is not active, and gives a status
    // that is neither empty nor "off".
    const bool tried = loadedThis && status && status[0] && std::string(status) != "off";
    return tried ? "Failed to load (see below)" : "Active  (on restart)";
}
