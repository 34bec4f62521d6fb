// The F1 menu's sub-pages on the monitor: the Resolution list, the Keyboard
// and Gamepad binding pages, the Texture Packs and HD Models pages and their
// restart prompts. A row of the main list opens one (menu_input.cpp); while
// one is open it takes the menu's input step, and the monitor page draws it
// in place of the tab's rows (menu_page_draw.cpp). What a page's row does is
// the row model's (`f1menu_row_change` on the page's number). Main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "pc_port/settings/menu/menu_toolkit.h"

// The inputs a page reads this step: keys newly pressed, the controller's
// directions, A and B through their repeat slots.
struct PageInput {
    bool up = false, down = false, left = false, right = false;
    bool enter = false;     // Return or Space
    bool padAccept = false; // the controller's A (or its menu button)
    bool back = false;      // Escape, K, B or the controller's B
};

// The pages' cursors and the HD Models page's restart prompt.
struct MenuPagesState {
    int resolutionCursor = 0;
    int keysRow = 0;
    int padRow = 0;
    int texpackCursor = 0;
    int hdCursor = 0;
    bool hdRestartPrompt = false;
};
MenuPagesState& f1menu_pages_state();

// The texture loader as the Texture Packs page reports it.
struct MenuPackCalls {
    bool (*loaderActive)();
    const char* (*loadedPack)();
    const char* (*loaderStatus)();
    void (*loaderCounts)(uint64_t* replaced, uint64_t* notInPack, uint64_t* failed);
};
// Replaces the table (null entries keep the real calls); null restores it.
void f1menu_set_pack_calls(const MenuPackCalls* calls);

// The loader's description and counts, as the Texture Packs page shows them.
struct MenuLoaderReport {
    std::string name;
    uint64_t replaced = 0, notInPack = 0, failed = 0;
};
MenuLoaderReport f1menu_loader_report();

// Opens a page (Resolution, Texture Packs, HD Models, Keyboard, Gamepad) as
// its row does, on the entry that row chose.
void f1menu_open_page(int page);
// Closes the open page with its capture.
void f1menu_close_page();
// Whether a page or a restart prompt takes the input (and the drawing).
bool f1menu_page_shown();

// The open page's (or prompt's) step; false when none took it.
bool f1menu_pages_step(const PageInput& in, SDL_GameController* controller);

// The first of at most nine rows shown so that `focus` is among them.
int f1menu_page_first_row(int focus);
// The folder of an installed pack, and whether an install left it unfinished.
std::string f1menu_pack_folder(const std::string& name);
bool f1menu_pack_incomplete(const std::string& name);
// The Texture Packs page's state word of a pack.
std::string f1menu_pack_state_text(const std::string& name);

// The position line of a page with more than nine entries ("11 / 13"),
// empty otherwise.
std::string f1menu_page_position(int cursor, int entries);
// Draws the open page or restart prompt inside the menu's panel.
void f1menu_draw_page(const MenuLayout& layout);
// The install status both install pages show (any thread may change it).
struct MenuInstallStatus {
    bool running = false;
    int files = 0;
};
MenuInstallStatus f1menu_install_status();
