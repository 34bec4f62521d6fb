// The HD model and texture-pack installer as the settings layer and the
// command line ask it: the open-file dialog, the two installs, the scan of
// Load/Models and the models' install states. Each install ends in one
// sentence for the player; all of them run on the caller's thread.
#pragma once

#include <cstddef>

// The open-file dialog: true with the chosen path (UTF-8) in `path`; false
// when cancelled, with a message in `message` when there is no dialog to show
// (empty otherwise).
bool hdmodels_pick_file(const char* title, const char* filterName, const char* patterns, char* path,
                        std::size_t pathSize, char* message, std::size_t messageSize);
// Copies a texture-pack zip's files into Load/Textures: the number of files
// written (0: a failure) and a message for the player.
int hdmodels_install_texture_pack(const char* zipPath, char* message, std::size_t messageSize);
// Installs HD model `index` (0..5, or negative for whichever the archive is)
// from its zip or unpacked folder into Load/Models: the number of mesh files
// (0: a failure) and a message for the player.
int hdmodels_install_model_zip(const char* zipPath, int index, char* message, std::size_t messageSize);
// Whether a row's mesh files all exist, and how many of the list's 11 files
// do. (The settings menu runs an install through the dialog and
// `hdmodels_install_model_zip`: pc_port/settings/menu/menu_model_install.h.)
bool hdmodels_row_installed(int row);
int hdmodels_files_present();
// Converts every archive and folder dropped into Load/Models whose files
// are missing or older: the number of files written (the HD Models page
// opens with it).
int hdmodels_scan_load_folder();
// Writes `text` into the buffer, cut to its size, when there is one.
void hdmodels_write_message(char* buffer, std::size_t size, const char* text);
