// The HD model and texture-pack installer as the settings layer asks it:
// the system's open-file dialog and the install of a texture-pack zip.
#pragma once

#include <cstddef>

// The open-file dialog: true with the chosen path (UTF-8) in `path`; false
// when cancelled, with a message in `message` when the dialog failed (empty
// otherwise).
bool hdmodels_pick_file(const char* title, const char* filterName, const char* patterns, char* path,
                        std::size_t pathSize, char* message, std::size_t messageSize);
// Installs a texture-pack zip: the number of files installed (0 or below: a
// failure) and a message for the player.
int hdmodels_install_texture_pack(const char* zipPath, char* message, std::size_t messageSize);
// Installs the HD model of an entry (0..5) from its zip: the number of files
// installed (0 or below: a failure) and a message for the player.
int hdmodels_install_model_zip(const char* zipPath, int index, char* message, std::size_t messageSize);
// Whether an entry's model files exist, and how many of the HD model list's
// 11 files do. (The settings menu runs an install through the dialog and
// `hdmodels_install_model_zip`: pc_port/settings/menu_model_install.h.)
bool hdmodels_row_installed(int row);
int hdmodels_files_present();
// Looks through the models' folder for the player's zips again (the HD
// Models page opens with it).
void hdmodels_refresh();
