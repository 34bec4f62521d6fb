// The installer until it is built: the dialog answers the path a test names
// in ZIBBET_TEST_PICK_FILE (or is cancelled), and an install installs
// nothing and says so; no HD model is installed.
#include <cstdio>
#include <cstdlib>

#include "pc_port/hdmodel/hdmodels.h"

bool hdmodels_pick_file(const char*, const char*, const char*, char* path, std::size_t pathSize, char* message,
                        std::size_t messageSize) {
    if (message && messageSize) message[0] = '\0';
    const char* picked = std::getenv("ZIBBET_TEST_PICK_FILE");
    if (!picked || !*picked || !path || pathSize == 0) return false;
    std::snprintf(path, pathSize, "%s", picked);
    return true;
}

int hdmodels_install_texture_pack(const char* zipPath, char* message, std::size_t messageSize) {
    if (message && messageSize)
        std::snprintf(message, messageSize, "Texture packs cannot be installed from a zip yet (%s).",
                      zipPath ? zipPath : "");
    return 0;
}

int hdmodels_install_model_zip(const char* zipPath, int index, char* message, std::size_t messageSize) {
    if (message && messageSize)
        std::snprintf(message, messageSize, "HD model %d cannot be installed from a zip yet (%s).", index,
                      zipPath ? zipPath : "");
    return 0;
}

// No model is installed, and none can be yet.
bool hdmodels_row_installed(int) { return false; }
int hdmodels_files_present() { return 0; }
void hdmodels_refresh() {}
