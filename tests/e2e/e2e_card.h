// A save file put on the emulated memory card before a run: the file and
// its status sidecar as the game writes them, for the sample disc's game
// code.
#pragma once

#include <filesystem>

#include "tests/support/card_sidecar.h"
#include "tests/support/files.h"
#include "tests/support/save_image.h"

namespace zbtest::e2e {

inline void put_card_file(const std::filesystem::path& file, const SaveImage& image) {
    writeFile(file, image.str());
    SidecarFields status;
    status.name = file.filename().string();
    status.length = status.defaultLength = SaveImage::kSize;
    status.time = 852076800; // 2027-01-01, in seconds from 2000
    status.game = "KRWE";
    status.maker = "5Q";
    status.banner = 5;
    status.iconAddr = 0;
    status.iconFormat = 5;
    status.iconSpeed = 15;
    status.commentAddr = 6144;
    writeFile(file.parent_path() / (".meta_" + status.name), sidecar_bytes(status));
}

} // namespace zbtest::e2e
