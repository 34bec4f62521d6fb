// Fuzz target of the save file's reader: the input's first byte picks how
// the card answers (the game's status record or a blank one, checksums
// sealed over the mutated blocks so the streams inside are read, the image
// cut to the file's size, a save after the reads); the rest is the file on a
// card held in memory. The manager lists the files, loads the options and
// each player block, and may save: refused blocks become statuses, never a
// stop or a read out of bounds. An assertion would be a fault, so the real
// sink (abort) stays.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/save_image.h"

namespace mc = Game::MemoryCard;
using zbtest::SaveImage;

namespace {

void seal(std::vector<std::uint8_t>& file) {
    if (file.size() < SaveImage::kSize) return;
    SaveImage image;
    image.bytes() = file;
    for (int copy = 0; copy < 2; copy++) image.sealOptions(copy);
    for (int k = 0; k < 4; k++) image.sealPlayer(k);
    file = image.bytes();
}

void runAll(mc::Mgr& mgr) { mgr.runQueued(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > 2 * SaveImage::kSize) return 0;
    const std::uint8_t mode = data[0];
    zbtest::MemoryCardImage card;
    card.hasFile = true;
    card.file.assign(data + 1, data + size);
    if (mode & 4) card.file.resize(SaveImage::kSize, 0);
    if (mode & 2) seal(card.file);
    if (mode & 1) card.ownStatus();
    Game::CommonSaveData common;
    mc::Mgr mgr(&common);
    card.attach(mgr);
    mgr.init();
    mc::PlayerInfoHeader entries[3];
    mgr.getPlayerHeaders(entries);
    runAll(mgr);
    mgr.loadOptions();
    runAll(mgr);
    for (int n = 0; n < 3; n++) {
        mgr.loadPlayer(n);
        runAll(mgr);
    }
    if (mode & 8) {
        mgr.savePlayer(mode >> 4 & 3);
        runAll(mgr);
        mgr.getPlayerHeaders(entries);
        runAll(mgr);
    }
    return 0;
}
