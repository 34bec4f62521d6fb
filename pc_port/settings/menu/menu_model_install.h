// The HD Models page's install: the player picks a model zip in the
// system's file dialog, and the installer writes it out on a worker thread
// so that the page keeps drawing (and shows the files written so far). The
// result stays on a status line for six seconds; an install that wrote
// files asks for a restart. The page and the menu's services call it.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/settings/menu/menu_pages.h"

// Starts the install of an entry (0..5): the dialog, then the worker. Does
// nothing while an install runs or when the dialog is cancelled.
void hdmodels_install_row(int row);
bool hdmodels_install_running();
// Waits for a running install's worker to end (the program's end, tests);
// its result is taken by the next poll.
void f1menu_model_install_join();

// The status line's text, whether it tells of a failure, and when it was set.
struct ModelZipStatus {
    std::string text;
    bool failed = false;
    uint64_t setMs = 0;
};
ModelZipStatus f1menu_model_zip_status();
inline constexpr uint64_t kModelZipStatusMs = 6000;
// Draws the status line centred on `cx` while it is fresh.
void overlay_status_line(int cx, int y);
// The main thread's look at a finished install: the worker is joined, the
// status line gets its time, and true once when the install wrote files
// (the restart prompt shows).
bool f1menu_model_install_poll(uint64_t nowMs);
