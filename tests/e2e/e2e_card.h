// A save file put on the emulated memory card before a run: the file and
// its status sidecar as the game writes them, for the sample disc's game
// code.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tests/support/card_sidecar.h"
#include "tests/support/challenge_records_writer.h"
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

// A new save whose challenge records have the challenge mode opened, with
// the records' marks (2: the key's cutscene seen), on the card of the run
// whose save folder is given.
inline void put_challenge_open_save(const std::filesystem::path& saveFolder, std::uint8_t marks) {
    RecordsValues records = newRecords();
    records.flags = 1;
    records.marks = marks;
    put_card_file(saveFolder / "card0/Zibbet2_SaveData", SaveImage::valid(records));
}

} // namespace zbtest::e2e
