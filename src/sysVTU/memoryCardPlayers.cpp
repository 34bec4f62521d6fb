// The game's memory-card commands over the player blocks: which block a save
// overwrites, the search and repair of duplicate blocks, and load, delete,
// copy, list and the serial and open checks.
#include "Game/PlayData/MemoryCard.h"

#include <cstdio>
#include <cstring>

#include "Game/PlayData/CommonSaveData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "hooks/game.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/platform/bytes.h"
#include "memoryCardGameLocal.h"

namespace Game::MemoryCard {

namespace {

// Reverses the byte order, so 0x11223344 becomes 0x44332211; saveFile applies it to the cave id.
std::uint32_t swap32(std::uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }

} // namespace

// ---- player blocks ---------------------------------------------------------------

bool Mgr::writeEmptyBlock(int k, std::uint8_t fileNo) {
    // The whole block is overwritten, so nothing of an earlier save stays behind the empty magic.
    // The file number goes in byte 8, where a filled block keeps it too, so an empty block still
    // belongs to one file.
    Buffer block(allocBuffer(kBlockSize), freeBuffer);
    std::memset(block.get(), 0xCD, kBlockSize);
    pcplat::write_le32(block.get(), kPlayerEmpty);
    block.get()[8] = fileNo;
    return writeFile(0, kFileName, block.get(), std::int32_t(kBlockSize), std::int32_t(blockOffset(k)));
}

// The caller's buffer must hold kPlayerBlocks heads of kPlayerHeadSize bytes each. The first
// failed read ends the loop and leaves the later heads unfilled, so after false the buffer must
// not be used.
bool Mgr::readHeads(std::uint8_t* heads) {
    for (int k = 0; k < kPlayerBlocks; k++)
        if (!readFile(0, kFileName, heads + k * kPlayerHeadSize, std::int32_t(kPlayerHeadSize),
                      std::int32_t(blockOffset(k))))
            return false;
    return true;
}

// -1: nothing can be written (another card or no block free; saveCheck
// says which), else the block to write.
int Mgr::chooseWriteBlock(int n, std::uint32_t counter, bool checkCounters) {
    Buffer heads(allocBuffer(kPlayerBlocks * kPlayerHeadSize), freeBuffer);
    if (!readHeads(heads.get())) return -1;
    std::uint8_t fileNo[kPlayerBlocks];
    bool valid[kPlayerBlocks], empty[kPlayerBlocks];
    for (int k = 0; k < kPlayerBlocks; k++) {
        const std::uint8_t* h = heads.get() + k * kPlayerHeadSize;
        fileNo[k] = fileNoOf(h);
        valid[k] = pcplat::read_le32(h) == kPlayerValid;
        empty[k] = pcplat::read_le32(h) == kPlayerEmpty;
    }
    // First choice: a block already numbered n that holds no valid save. The loop goes on after
    // finding one, because the valid copies of n further along must still pass the counter check.
    int target = -1;
    for (int k = 0; k < kPlayerBlocks; k++) {
        if (fileNo[k] != n) continue;
        if (!valid[k]) {
            if (target < 0) target = k;
        } else if (checkCounters && pcplat::read_le32(heads.get() + k * kPlayerHeadSize + 16) >= counter) {
            // The counters only go up while one card stays in: a stored
            // counter this high means the card changed under the game.
            saveCheck = kOtherCard;
            return -1;
        }
    }
    // Second choice: a spare block of a file that owns two. If blocks 0 to 2 hold valid files 0 to
    // 2 and block 3 is file 0's empty block, saving file 1 finds no block of its own to reuse and
    // takes block 3. Of two blocks with one number, only one without the valid magic is taken, so
    // another file's save is never overwritten here.
    if (target < 0) {
        int first[kFiles] = {-1, -1, -1};
        for (int k = 0; k < kPlayerBlocks && target < 0; k++) {
            if (!isFileNo(fileNo[k])) continue;
            const int f = first[fileNo[k]];
            if (f < 0) {
                first[fileNo[k]] = k;
            } else if (!valid[k]) {
                target = k;
            } else if (!valid[f]) {
                target = f;
            }
        }
    }
    // Last choice: a block with no usable file number, or with a magic that is neither valid nor
    // empty.
    for (int k = 0; k < kPlayerBlocks && target < 0; k++)
        if (!isFileNo(fileNo[k]) || (!valid[k] && !empty[k])) target = k;
    // The repair may free a block, but this call still returns -1; only a later save can use what
    // it freed.
    if (target < 0) {
        saveCheck = kPlayerBroken;
        repairPass(n);
    }
    return target;
}

// Writes the new copy before touching the old ones, so a valid copy of the file stays on the card
// if the first write fails. If the clearing stops halfway, two valid copies remain and findBlock
// has them repaired.
bool Mgr::writePlayerBlock(int n, std::uint8_t* block, bool checkCounters) {
    const int target = chooseWriteBlock(n, pcplat::read_le32(block + 16), checkCounters);
    if (target < 0) return false;
    // The checksum comes last, after the caller's final change to the block; cmdCopy relies on
    // this when it alters byte 8.
    fillChecksum(block, kPlayerChecksumOffset);
    if (!writeFile(0, kFileName, block, std::int32_t(kPlayerSize), std::int32_t(blockOffset(target)))) return false;
    // Every older valid copy of the file becomes its empty block.
    Buffer head(allocBuffer(kPlayerHeadSize), freeBuffer);
    for (int k = 0; k < kPlayerBlocks; k++) {
        if (k == target) continue;
        if (!readFile(0, kFileName, head.get(), std::int32_t(kPlayerHeadSize), std::int32_t(blockOffset(k))))
            return false;
        // A failure here returns false although the new save is already on the card.
        if (fileNoOf(head.get()) == n && pcplat::read_le32(head.get()) == kPlayerValid &&
            !writeEmptyBlock(k, std::uint8_t(n)))
            return false;
    }
    return true;
}

bool Mgr::saveFile(int n) {
    const FreeSizeWatch watch;
    std::uint64_t serial = 0;
    if (!getSerialNo(&serial, 0)) return false;
    CommonSaveData& data = common();
    Buffer block(allocBuffer(kPlayerSize), freeBuffer);
    std::uint8_t* b = block.get();
    std::memset(b, 0, kPlayerSize);
    // Raised before the block is built, because chooseWriteBlock refuses a stored counter equal to
    // the new one: with 7 on the card, 8 passes and 7 does not. A failed save does not take the
    // step back, which only leaves a gap in the numbers.
    data.playerSaveCounter++;
    GameSaveValues values;
    if (!game_save_values(&values)) QUTException::panic(kMemoryCardGameSource, __LINE__, "dameck\n");
    pcplat::write_le32(b, kPlayerValid);
    pcplat::write_le32(b + 4, kPlayerVersion);
    b[8] = std::uint8_t(n);
    PlayerInfoHeader h;
    h.flags = std::uint8_t(1 | rules_encode_flags());
    h.carried = data.carriedValue;
    h.saveCounter = data.playerSaveCounter;
    h.day = values.dayCount + 1;
    // Swaps the first two counts and the last two; the middle one keeps its place.
    static constexpr int kColourOrder[5] = {1, 0, 2, 4, 3};
    for (int i = 0; i < 5; i++) h.creatures[i] = values.colorCounts[kColourOrder[i]];
    h.money = values.money;
    h.treasures = values.treasures;
    h.caveId = values.inCave ? swap32(values.caveId) : 0;
    // Floors are stored from 1, so index 0 becomes 1; 123 marks a save made outside a cave.
    h.floor = values.inCave ? values.floorIndex + 1 : 123;
    const std::uint64_t ticksPerSecond = pc_os_bus_clock / 4;
    const std::uint64_t now = pc_os_get_time();
    // The times are unsigned, so a clock behind the session start would wrap to a huge value; it
    // counts as 0 instead.
    const std::uint64_t elapsed = now > values.sessionStart ? now - values.sessionStart : 0;
    // Whole minutes, rounded down: 119 seconds add 1. data.playTime itself is not raised, so a
    // second save in the session does not count the first stretch twice: from 90, saves after 10
    // and 25 minutes store 100 and 115.
    h.playTime = data.playTime + std::uint32_t(elapsed / ticksPerSecond / 60);
    h.writeTo(b);
    RamStream stream(b + kPlayDataOffset, int(kPlayDataSize));
    stream.mode = STREAM_MODE_BINARY;
    game_play_data_write(stream);
    rnd_write_save_block(b + kModeRecordOffset, kModeRecordSize);
    const bool written = writePlayerBlock(n, b, true);
    if (!written) {
        watch.report("[PC Port] MemoryCard save: heap free size changed by %d bytes\n");
        return false;
    }
    // The card is remembered only once the player block is written. The options follow, and their
    // failure makes the save return false with the player data already stored.
    data.setCardSerial(serial);
    watch.report("[PC Port] MemoryCard save: heap free size changed by %d bytes\n");
    return writeOptions(true, false);
}

bool Mgr::cmdSaveCurrent(int n) {
    if (!prepareWrite()) return finishWrite(false);
    // With no serial known yet there is nothing to compare, so the save goes ahead and saveFile
    // records this card's serial.
    if (common().isCardSerialKnown()) {
        bool differs = false;
        if (!serialMatches(&differs)) return finishWrite(false);
    }
    return finishWrite(saveFile(n));
}

// One attempt's scan for file n: false when a read failed. Sets `valid` to the
// blocks of n with a valid magic (at most two are kept).
bool Mgr::findBlock(int n, Found* found) {
    // True means only that the scan finished; callers must look at found->block, which is -1 when
    // no single valid block was found. Only the magic is judged here, while readPlayerBlock checks
    // the contents.
    for (int attempt = 0; attempt < 4; attempt++) {
        *found = Found{};
        if (!statSaveFile()) return false;
        Buffer heads(allocBuffer(kPlayerBlocks * kPlayerHeadSize), freeBuffer);
        int validCount = 0, shown = -1;
        if (getFileStatusOk()) {
            if (!readHeads(heads.get())) return false;
            for (int k = 0; k < kPlayerBlocks; k++) {
                const std::uint8_t* h = heads.get() + k * kPlayerHeadSize;
                // For a file without a valid block, an empty block is preferred over a damaged
                // one: with damaged block 1 and empty block 3, shown ends at 3 and the file counts
                // as new.
                if (fileNoOf(h) != n) continue;
                if (pcplat::read_le32(h) == kPlayerValid) {
                    if (validCount++ == 0) found->block = k;
                } else if (shown < 0 || (pcplat::read_le32(h) == kPlayerEmpty &&
                                         pcplat::read_le32(heads.get() + shown * kPlayerHeadSize) != kPlayerEmpty)) {
                    shown = k;
                }
            }
        }
        if (validCount == 1) {
            std::memcpy(found->head, heads.get() + found->block * kPlayerHeadSize, 64);
            return true;
        }
        if (validCount == 0) {
            found->block = -1;
            if (shown >= 0) {
                std::memcpy(found->head, heads.get() + shown * kPlayerHeadSize, 64);
                found->isNew = pcplat::read_le32(found->head) == kPlayerEmpty;
            }
            return true;
        }
        // One pass rewrites at most one block, so the heads are read again afterwards.
        if (!repairPass(n)) {
            saveCheck = kPlayerBroken;
            found->block = -1;
            return true;
        }
        // Tells cmdList that entries it has already filled may be out of date.
        mRepaired = true;
    }
    // Card failures never stop the program: duplicates that outlive four
    // repairs make the player data broken.
    std::printf(
        "[PC Port] MemoryCard: file %d still has two valid blocks after four repairs (MemoryCardModify "
        "Error); reported broken\n",
        n);
    saveCheck = kPlayerBroken;
    *found = Found{};
    return true;
}

// The block of file n read whole: true with a block that passes every check.
bool Mgr::readPlayerBlock(int n, std::uint8_t* block, Found* found) {
    if (!findBlock(n, found) || found->block < 0) return false;
    if (!readFile(0, kFileName, block, std::int32_t(kPlayerSize), std::int32_t(blockOffset(found->block))))
        return false;
    if (getFileStatusOk() && playerFullyValid(block)) return true;
    saveCheck = kPlayerBroken;
    return false;
}

// Rewrites at most one unwanted block as an empty one. True means a block was rewritten; false
// means a read failed, no block needed it, or no write succeeded.
bool Mgr::repairPass(int n) {
    Buffer blocks(allocBuffer(kPlayerBlocks * kPlayerSize), freeBuffer);
    for (int k = 0; k < kPlayerBlocks; k++)
        if (!readFile(0, kFileName, blocks.get() + k * kPlayerSize, std::int32_t(kPlayerSize),
                      std::int32_t(blockOffset(k))))
            return false;
    bool good[kPlayerBlocks] = {};
    int bestValid[kFiles] = {-1, -1, -1};
    std::uint32_t highest[kFiles] = {};
    int firstEmpty[kFiles] = {-1, -1, -1};
    for (int k = 0; k < kPlayerBlocks; k++) {
        const std::uint8_t* b = blocks.get() + k * kPlayerSize;
        const std::uint8_t f = fileNoOf(b);
        if (!isFileNo(f)) continue;
        if (getFileStatusOk() && playerFullyValid(b)) {
            const std::uint32_t counter = pcplat::read_le32(b + 16);
            // The highest counter wins: copies of file 1 with counters 7 and 9 leave the 9 marked
            // good and the 7 to be rewritten. On equal counters the earlier block stays.
            if (counter > highest[f]) {
                if (bestValid[f] >= 0) good[bestValid[f]] = false;
                highest[f] = counter;
                bestValid[f] = k;
                good[k] = true;
            }
        } else if (pcplat::read_le32(b) == kPlayerEmpty && firstEmpty[f] < 0) {
            // Each file may keep one empty block beside its valid one; further empty blocks stay
            // unmarked and can be given to another file.
            firstEmpty[f] = k;
            good[k] = true;
        }
    }
    auto hasNone = [&](int f) { return bestValid[f] < 0 && firstEmpty[f] < 0; };
    for (int k = 0; k < kPlayerBlocks; k++) {
        if (good[k]) continue;
        int number = n;
        // The freed block goes to n if n has no good block, else to the first file without one,
        // else to n anyway. The range test comes first because hasNone uses its argument as an
        // index.
        if (!(n >= 0 && n <= 2 && hasNone(n))) {
            for (int f = 0; f < kFiles; f++)
                if (hasNone(f)) {
                    number = f;
                    break;
                }
        }
        if (writeEmptyBlock(k, std::uint8_t(number))) return true;
    }
    return false;
}

bool Mgr::cmdLoad(int n) {
    cmdLoadOptions();
    // Broken options must not keep the player data from loading.
    if (saveCheck == kOptionsBroken) saveCheck = kOk;
    std::uint64_t serial = 0;
    if (!hasError() && getSerialNo(&serial, 0)) {
        CommonSaveData& data = common();
        data.setCardSerial(serial);
        Buffer block(allocBuffer(kPlayerSize), freeBuffer);
        Found found;
        if (readPlayerBlock(n, block.get(), &found)) {
            const std::uint8_t* b = block.get();
            RamStream stream(const_cast<std::uint8_t*>(b) + kPlayDataOffset, int(kPlayDataSize));
            stream.mode = STREAM_MODE_BINARY;
            // A slot whose progress does not fit this game's lists is broken:
            // reported, and left on the card as it is.
            if (!game_play_data_read(stream)) {
                // The play data is read before the current file, counter and play time are set, so
                // a refused slot leaves those three as they were.
                saveCheck = kPlayerBroken;
                return !hasError();
            }
            data.currentFile = std::uint8_t(n);
            data.playerSaveCounter = pcplat::read_le32(b + 16);
            data.playTime = pcplat::read_le32(b + 60);
            data.carriedValue = pcplat::read_le16(b + 14);
            rules_load_flags(b[13]);
            rnd_read_save_block(b + kModeRecordOffset, kModeRecordSize);
            rnd_apply_debt_target();
        } else if (found.block < 0 && found.isNew) {
            // A file never saved: a new game in it.
            data.setCurrentFile(std::uint8_t(n));
            game_play_data_reset();
            // False here means that no save was loaded, though the new game is ready.
            return false;
        } else if (saveCheck == kOk) {
            // Reached when no sound block was found and the file is not new; a result set earlier
            // is kept.
            saveCheck = kPlayerBroken;
        }
    }
    return !hasError();
}

// Succeeds only when exactly one valid block is left to empty. Duplicates are repaired first,
// since emptying one would let an older copy come back as the file.
bool Mgr::cmdDelete(int n) {
    for (int attempt = 0; attempt < 4; attempt++) {
        if (!statSaveFile()) return false;
        Buffer heads(allocBuffer(kPlayerBlocks * kPlayerHeadSize), freeBuffer);
        int validCount = 0, block = -1;
        if (getFileStatusOk()) {
            if (!readHeads(heads.get())) return false;
            for (int k = 0; k < kPlayerBlocks; k++) {
                const std::uint8_t* h = heads.get() + k * kPlayerHeadSize;
                if (fileNoOf(h) == n && pcplat::read_le32(h) == kPlayerValid && validCount++ == 0) block = k;
            }
        }
        if (validCount == 1) return writeEmptyBlock(block, std::uint8_t(n));
        if (validCount == 0) {
            // Nothing to delete: the repair tidies the blocks, but the command still reports
            // failure.
            if (!repairPass(n)) saveCheck = kPlayerBroken;
            return false;
        }
        if (!repairPass(n)) {
            saveCheck = kPlayerBroken;
            repairPass(n);
            return false;
        }
    }
    std::printf(
        "[PC Port] MemoryCard: file %d still has two valid blocks after four repairs (MemoryCardModify "
        "Error); reported broken\n",
        n);
    saveCheck = kPlayerBroken;
    return false;
}

bool Mgr::cmdCopy(int from, int to) {
    Buffer block(allocBuffer(kPlayerSize), freeBuffer);
    Found found;
    if (!readPlayerBlock(from, block.get(), &found)) {
        if (found.isNew) {
            common().setCurrentFile(std::uint8_t(from));
            game_play_data_reset();
        }
        return false;
    }
    // Only the file number changes; the counter stays the source's. It says nothing about the
    // target file's own saves, so the counter check is turned off.
    block.get()[8] = std::uint8_t(to);
    return writePlayerBlock(to, block.get(), false);
}

bool Mgr::cmdList(PlayerInfoHeader* entries) {
    if (!entries) QUTException::panic(kMemoryCardGameSource, __LINE__, "Z2Assert");
    // The list is filled again from the start whenever a scan repaired something, because a repair
    // can renumber a block and change a file already listed. entries must hold kFiles items.
    do {
        mRepaired = false;
        for (int n = 0; n < kFiles; n++) {
            Found found;
            const bool scanned = findBlock(n, &found);
            if (!scanned || hasError()) return false;
            PlayerInfoHeader& e = entries[n];
            e.readFrom(found.head);
            if (found.block < 0) {
                if (found.isNew) {
                    e = PlayerInfoHeader{};
                    e.money = kEmptyFileMoney;
                } else {
                    e.broken = 1;
                }
            }
        }
    } while (mRepaired);
    // Done after the last round, so the slot flags come from settled entries; a broken slot gets
    // -1 in place of its flags.
    for (int n = 0; n < kFiles; n++) rules_set_slot_flags(n, entries[n].broken ? -1 : entries[n].flags);
    return !hasError();
}

bool Mgr::cmdSerialCheck() {
    if (!common().isCardSerialKnown()) {
        // The verdict goes in saveCheck, while true says that the check itself ran.
        saveCheck = kOtherCard;
        return true;
    }
    bool differs = false;
    return serialMatches(&differs);
}

bool Mgr::cmdOpenCheck(bool withSerial) {
    CardFileHandle info{};
    if (openFile(&info, 0, kFileName)) {
        // Opening is the whole test, so the handle is closed at once, before the serial check.
        calls.close(&info);
        if (!withSerial) return true;
        return cmdSerialCheck();
    }
    if (getState() != kNoFile) return false; // no card, or the card failed
    // Only a missing file leads here; the free space then decides which status the caller sees,
    // with kNoFile for results other than 1 and 2.
    const int space = checkFreeSpace(0, std::int32_t(kFileSize));
    if (space == 1)
        setStatus(kNoSpace);
    else if (space == 2)
        setStatus(kNoEntry);
    else {
        setStatus(kReady);
        setStatus(kNoFile);
    }
    return false;
}

} // namespace Game::MemoryCard
