/*
 * Asks SDL afresh on each call unless a test folder is set.
 */
#include "pc_port/vr/vr_folder.h"

#include <SDL.h>

namespace {
std::string g_folderForTests;
}

std::string bw_vr_program_folder() {
    if (!g_folderForTests.empty()) return g_folderForTests + "/";
    char* base = SDL_GetBasePath();
    // A std::string cannot be built from null; copies before the free.
    std::string folder = base ? base : "";
    SDL_free(base);
    return folder;
}

void bw_vr_set_program_folder_for_tests(const std::string& folder) { g_folderForTests = folder; }
