// The game's memory-card commands over the save file's layout: which options
// copy, the header block and status record, the command frame, and the
// statuses the front end sees. The commands over the player blocks are in
// memoryCardPlayers.cpp.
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

// A member of the header archive, when it holds at least `least` bytes; one
// line names a short one.
const std::uint8_t* member(QKRArchive& archive, const char* name, std::uint32_t least) {
    // The bytes stay in the archive and the result only points into them, so it is good for no
    // longer than the mounted archive is.
    void* r = archive.getResource(name);
    if (!r) return nullptr;
    const std::uint32_t size = std::uint32_t(archive.getResSize(r));
    if (size >= least) return static_cast<const std::uint8_t*>(r);
    std::printf("[PC Port] %s in %s holds %u bytes, less than the %u a save's header takes\n", name, kHeaderArchive,
                unsigned(size), unsigned(least));
    std::fflush(stdout);
    return nullptr;
}

// All three must hold: the checksum over the bytes before kOptionsChecksumOffset, the valid tag at
// byte 0 and the current version at byte 4. readOptions tests the first copy piecemeal instead,
// because it treats a wrong version there differently from a damaged block.
bool optionsFullyValid(const std::uint8_t* copy) {
    return checksumMatches(copy, kOptionsChecksumOffset) && pcplat::read_le32(copy) == kOptionsValid &&
           pcplat::read_le32(copy + 4) == kOptionsVersion;
}

} // namespace

// Fields are little-endian at fixed offsets: creatures[0] is at 24, creatures[4] at 40, and the
// last field ends at byte 63, so b must hold 64 bytes. Bytes 0 to 11 are left out; the tag, the
// version and the file number at byte 8 are read elsewhere.
void PlayerInfoHeader::readFrom(const std::uint8_t* b) {
    broken = b[12];
    flags = b[13];
    carried = pcplat::read_le16(b + 14);
    saveCounter = pcplat::read_le32(b + 16);
    day = pcplat::read_le32(b + 20);
    for (int i = 0; i < 5; i++) creatures[i] = pcplat::read_le32(b + 24 + 4 * i);
    money = pcplat::read_le32(b + 44);
    treasures = pcplat::read_le32(b + 48);
    caveId = pcplat::read_le32(b + 52);
    floor = pcplat::read_le32(b + 56);
    playTime = pcplat::read_le32(b + 60);
}

// Must mirror readFrom offset for offset. Bytes 0 to 11 are not touched, so the caller has to fill
// in the tag, version and file number itself, and a checksum has to be computed after this call.
void PlayerInfoHeader::writeTo(std::uint8_t* b) const {
    b[12] = broken;
    b[13] = flags;
    pcplat::write_le16(b + 14, carried);
    pcplat::write_le32(b + 16, saveCounter);
    pcplat::write_le32(b + 20, day);
    for (int i = 0; i < 5; i++) pcplat::write_le32(b + 24 + 4 * i, creatures[i]);
    pcplat::write_le32(b + 44, money);
    pcplat::write_le32(b + 48, treasures);
    pcplat::write_le32(b + 52, caveId);
    pcplat::write_le32(b + 56, floor);
    pcplat::write_le32(b + 60, playTime);
}

// loadHeaderResources puts this object in the same heap as the archive. Clearing both pointers
// here keeps makeHeader from reading pictures that have gone; it then falls back to its plain
// fill.
Resource::~Resource() {
    if (mgr) {
        mgr->banner = nullptr;
        mgr->icon = nullptr;
    }
}

Mgr::Mgr(CommonSaveData* common_) : mCommon(common_) {
    pc_os_report("sizeof(PlayerInfo): %d BLOCKSIZE %d padding:%d \n", int(kPlayerSize), int(kPlayerSize),
                 int(kModeRecordSize));
}

// The data given to the constructor wins over the system's, and having neither is a panic, so
// callers use the reference without a check.
CommonSaveData& Mgr::common() {
    CommonSaveData* c = mCommon ? mCommon : (sys ? sys->commonSaveData : nullptr);
    if (!c) QUTException::panic(kMemoryCardGameSource, __LINE__, "no common save data\n");
    return *c;
}

// The base status tells about the card, saveCheck about the content of the last command. Only a
// base status of 2 is refined: saveCheck 0 still gives 2, while 1, 2 and 3 give 12, 13 and 14. Any
// other base status passes through unchanged.
std::uint32_t Mgr::getCardStatus() {
    const std::uint32_t status = MemoryCardMgr::getCardStatus();
    if (status != 2) return status;
    const std::uint32_t check = saveCheck.load();
    if (check > 3) QUTException::panic(kMemoryCardGameSource, __LINE__, "Z2Assert");
    return kStatusOfCheck[check];
}

void Mgr::watchCard() { MemoryCardMgr::watchCard(); }

// ---- requests -----------------------------------------------------------------

// The main thread never waits for the lock: a worker inside a command holds
// it for the whole command, so a request that finds it busy queues nothing.
bool Mgr::queueRequest(const MemoryCardMgrCommand& command, bool withCheck) {
    // With the card folder present, a probe (type 3) goes in first, so one request can take up to
    // three slots: 3, 16, then the command itself. If the probe leaves the card in an error state,
    // handleCommand drops whatever is already queued behind it.
    if (calls.prepareFolder(0)) {
        if (!enqueueTypeUnlessBusy(3)) return false;
        // The probe is handled in the base class and never reaches doCardProc, which is where
        // saveCheck is otherwise reset.
        saveCheck = kOk;
    }
    // Type 16 runs cmdOpenCheck(false) ahead of the command. The lock is let go after each step,
    // so the worker may start on it before the command is queued.
    if (withCheck) {
        if (!tryLock()) return false;
        enqueueType(16);
        unlock();
    }
    // enqueueCommand locks again inside this lock, so the mutex has to allow nested locking by one
    // thread. In a run timed by frames the wait for the worker happens in unlock, once the lock
    // depth is back to zero. False here means the command itself was not queued.
    if (!tryLock()) return false;
    enqueueCommand(command);
    unlock();
    return true;
}

namespace {
MemoryCardMgrCommand commandOf(std::uint32_t type, int playerNo = 0) {
    MemoryCardMgrCommand c;
    c.type = type;
    c.playerNo = std::uint32_t(playerNo);
    return c;
}
} // namespace

// Only asks for a probe. True with no folder present means that nothing was queued, not that a
// card was found.
bool Mgr::checkCard() {
    if (calls.prepareFolder(0)) {
        if (!enqueueTypeUnlessBusy(3)) return false;
        saveCheck = kOk;
    }
    return true;
}

// Goes straight to the base queue as type 1, with neither the probe nor the open check that
// queueRequest adds.
bool Mgr::format() { return requestFormat(false); }
bool Mgr::checkCardSerial() { return queueRequest(commandOf(15), true); }
bool Mgr::createSaveFile() { return queueRequest(commandOf(7), false); }
bool Mgr::saveOptions() { return queueRequest(commandOf(5), true); }
bool Mgr::loadOptions() { return queueRequest(commandOf(6), true); }

// A number above 2 stands for the current file, and for file 0 when there is no current one in
// range: savePlayer(3) gives file 1 if currentFile is 1, but file 0 if currentFile is 255.
bool Mgr::savePlayer(int n) {
    if (n > 2) {
        const int current = common().currentFile;
        n = current <= 2 ? current : 0;
    }
    return queueRequest(commandOf(9, n), true);
}

// Unlike savePlayer, a number outside 0 to 2 becomes command 8 on the current file, and the
// request is refused when currentFile is above 2 instead of falling back to file 0.
bool Mgr::saveCurrentPlayer(int n) {
    if (n >= 0 && n <= 2) return queueRequest(commandOf(9, n), true);
    const int current = common().currentFile;
    if (current > 2) return false;
    return queueRequest(commandOf(8, current), true);
}

bool Mgr::loadPlayer(int n) {
    if (n < 0 || n > 2) QUTException::panic(kMemoryCardGameSource, __LINE__, "Z2Assert");
    return queueRequest(commandOf(10, n), true);
}

bool Mgr::commandDeletePlayer(int n) {
    if (n < 0 || n > 2) QUTException::panic(kMemoryCardGameSource, __LINE__, "Z2Assert");
    return queueRequest(commandOf(11, n), true);
}

// playerNo stays 0 and is not used for this command; runCommand reads the two file numbers from
// fromPlayer and toPlayer.
bool Mgr::copyPlayer(int from, int to) {
    if (from < 0 || from > 2 || to < 0 || to > 2) QUTException::panic(kMemoryCardGameSource, __LINE__, "Z2Assert");
    MemoryCardMgrCommand c = commandOf(12);
    c.fromPlayer = std::int16_t(from);
    c.toPlayer = std::int16_t(to);
    return queueRequest(c, true);
}

// Only the pointer travels through the queue and the worker uses it later, so entries must stay
// alive until the command has run, not just until this returns.
bool Mgr::getPlayerHeaders(PlayerInfoHeader* entries) {
    MemoryCardMgrCommand c = commandOf(13);
    c.headers = entries;
    return queueRequest(c, true);
}

void Mgr::loadHeaderResources(QKRHeap* heap) {
    new (heap, 0) Resource(this);
    QKRArchive* archive = QKRArchive::mount(kHeaderArchive, 1, heap, 1);
    if (!archive) QUTException::panicMissingFile(kMemoryCardGameSource, __LINE__, kHeaderArchive, "Z2Assert");
    // makeHeader copies the banner's whole picture and palette and the
    // icon's two frames and palette from these: a shorter member would be
    // read past its end.
    const std::uint8_t* b = member(*archive, "banner.dat", kBannerBytes);
    const std::uint8_t* i = member(*archive, "icon.dat", kIconBytes);
    if (!b || !i) QUTException::panicMissingFile(kMemoryCardGameSource, __LINE__, kHeaderArchive, "Z2Assert");
    // Stored only after both members passed their size check. makeHeader runs on the worker and
    // takes the pictures only when it finds both pointers set.
    banner = b;
    icon = i;
}

// Works on the data in memory alone and queues no card command; the file on the card stays as it
// is until a later save.
bool Mgr::initNewGame(int n) {
    if (n < 0 || n > 2) QUTException::panic(kMemoryCardGameSource, __LINE__, "Z2Assert");
    common().setCurrentFile(std::uint8_t(n));
    game_play_data_reset();
    common().forgetCardSerial();
    return true;
}

void Mgr::clearHeaders(PlayerInfoHeader* entries) {
    for (int i = 0; i < kFiles; i++) entries[i] = PlayerInfoHeader{};
}

PlayerInfoHeader& Mgr::headerAt(PlayerInfoHeader* entries, int n) {
    if (n < 0 || n > 2) QUTException::panic(kMemoryCardGameSource, __LINE__, "Z2Assert");
    return entries[n];
}

// ---- header block and status record --------------------------------------------

void Mgr::makeHeader(void* buffer) {
    // Both branches fill the same 6144 bytes: 3584 of banner, two icon frames of 1024 at 3584 and
    // 4608, and 512 of palette at 5632. The text follows at 6144, the address setCardStat records
    // as commentAddr.
    auto* b = static_cast<std::uint8_t*>(buffer);
    const std::uint8_t* bannerData = banner.load();
    const std::uint8_t* iconData = icon.load();
    if (bannerData && iconData) {
        std::memcpy(b, bannerData, kBannerBytes);
        std::memcpy(b + 3584, iconData, 1024);
        // The first frame is stored twice; the 512 bytes after it in the icon data are the
        // palette, which goes to 5632.
        std::memcpy(b + 4608, iconData, 1024);
        std::memcpy(b + 5632, iconData + 1024, kIconBytes - 1024);
    } else {
        std::memset(b, 0, 3072);
        std::memset(b + 3072, 0xFF, 512);
        std::memset(b + 3584, 0, 2048);
        std::memset(b + 5632, 0xFF, 512);
    }
    pc_os_calendar_time t{};
    pc_os_ticks_to_calendar(pc_os_get_time(), &t);
    char line[32];
    std::snprintf(line, sizeof line, "%s", "ZIBBET 2");
    std::memcpy(b + 6144, line, 32);
    // All 32 bytes are copied below but the date text takes only 19 and its terminator, so the
    // rest has to be zero.
    std::memset(line, 0, sizeof line);
    std::snprintf(line, sizeof line, "%02d/%02d/%04d %02d:%02d:%02d", int(t.mon + 1), int(t.mday), int(t.year),
                  int(t.hour), int(t.min), int(t.sec));
    std::memcpy(b + 6176, line, 32);
}

// Only the low three bits of bannerFormat are replaced, so 0x0A becomes 0x0D. These values and the
// ones checkCardStat tests must change together: a record that fails the test makes prepareWrite
// reformat the file on the next write.
void Mgr::setCardStat(CardStatusRecord* stat) {
    stat->bannerFormat = std::uint8_t((stat->bannerFormat & ~7u) | 5u);
    stat->iconAddr = 0;
    stat->iconFormat = 5;
    stat->iconSpeed = 15;
    stat->commentAddr = 6144;
}

bool Mgr::checkCardStat(const CardStatusRecord& stat) {
    return stat.iconAddr == 0 && stat.commentAddr == 6144 && (stat.bannerFormat & 7) == 5 && stat.iconFormat == 5 &&
           stat.iconSpeed == 15;
}

// The whole file as this manager writes it: each options copy valid or
// marked empty (at least one valid), each player block valid or empty.
bool Mgr::contentLooksOwn(const std::uint8_t* image, std::uint32_t size) {
    // recoverStatus relies on this before it rewrites a blank status record, so a wrong yes would
    // adopt a foreign file. The header block is not looked at.
    if (size != kFileSize) return false;
    int validOptions = 0;
    for (std::uint32_t offset : kOptionsOffset) {
        const std::uint8_t* copy = image + offset;
        if (optionsFullyValid(copy))
            validOptions++;
        else if (pcplat::read_le32(copy) != kOptionsEmpty)
            return false;
    }
    // One valid copy beside an empty one passes, as right after creation; two copies marked empty
    // do not.
    if (validOptions == 0) return false;
    for (int k = 0; k < kPlayerBlocks; k++) {
        const std::uint8_t* block = image + blockOffset(k);
        const bool empty =
            pcplat::read_le32(block) == kPlayerEmpty && (isFileNo(fileNoOf(block)) || fileNoOf(block) == 0xFF);
        if (!empty && !playerFullyValid(block)) return false;
    }
    return true;
}

// ---- the command frame -----------------------------------------------------------

bool Mgr::doCardProc(void*, MemoryCardMgrCommand* command) {
    // Each command starts with a clean outcome, so getCardStatus reflects the latest one. The
    // caller ignores the returned bool; failures are seen through saveCheck and the card state,
    // and only the card state makes handleCommand drop the queue.
    saveCheck = kOk;
    const FreeSizeWatch watch;
    const bool result = runCommand(*command);
    // A command must leave the current heap as it found it. Only a successful type 14 is exempt
    // from the test.
    if (command->type != 14 || !result) {
        if (QKRHeap::getCurrentHeap() != watch.heap())
            QUTException::panic(kMemoryCardGameSource, __LINE__, "the current heap changed across card command %d\n",
                                int(command->type));
    }
    watch.report("[PC Port] MemoryCard::doCardProc cmd %d: heap free size changed by %d bytes\n", int(command->type));
    return result;
}

bool Mgr::runCommand(MemoryCardMgrCommand& c) {
    // Only the low byte of playerNo counts as the file number.
    const int n = int(c.playerNo & 0xFF);
    switch (c.type) {
    // The && skips the command when prepareWrite fails, yet finishWrite still runs and clears
    // kFlagWriting. Types 5, 9, 11 and 12 go through this pair here, while 8 is handed to
    // cmdSaveCurrent directly.
    case 5: return finishWrite(prepareWrite() && cmdSaveOptions());
    case 6: return cmdLoadOptions();
    case 7: return cmdCreate();
    case 8: return cmdSaveCurrent(n);
    case 9: return finishWrite(prepareWrite() && saveFile(n));
    case 10: return cmdLoad(n);
    case 11: return finishWrite(prepareWrite() && cmdDelete(n));
    case 12: return finishWrite(prepareWrite() && cmdCopy(c.fromPlayer, c.toPlayer));
    case 13: return cmdList(c.headers);
    case 14: return cmdSerialCheck();
    case 15: return cmdOpenCheck(true);
    case 16: return cmdOpenCheck(false);
    default: QUTException::panic(kMemoryCardGameSource, __LINE__, "unknown card command %d\n", int(c.type));
    }
}

bool Mgr::statSaveFile() {
    CardFileHandle info{};
    if (!openFile(&info, 0, kFileName)) return false;
    // The result says only that the status record could be read. Whether it is the game's own is
    // left in getFileStatusOk, which prepareWrite asks next.
    const bool checked = checkFileStat(0, &info);
    calls.close(&info);
    return checked;
}

bool Mgr::prepareWrite() {
    flags |= kFlagWriting;
    if (!statSaveFile()) return false;
    if (getFileStatusOk()) return true;
    return reformat();
}

bool Mgr::finishWrite(bool ok) {
    if (ok && !hasError()) {
        CardFileHandle info{};
        // The file is opened as a test and closed at once, since writeHeader and writeCardStat
        // open it themselves. A failed open or write shows up in the card state, which is why
        // their results are not looked at and hasError decides below.
        if (openFile(&info, 0, kFileName)) {
            calls.close(&info);
            writeHeader(0, kFileName);
            writeCardStat(0, kFileName);
        }
        ok = !hasError();
    } else {
        ok = false;
    }
    flags &= std::uint8_t(~kFlagWriting);
    return ok;
}

// A file that is not the game's own: every block made broken, then the header
// and the status record written, so the normal rules rebuild it. The file is
// copied aside first; without a copy nothing is overwritten.
bool Mgr::reformat() {
    if (!calls.copyAside(0, kFileName)) {
        // setStatus never replaces kIoError, so this error outlasts the command; here a type 4
        // command clears it, through forceStatus.
        setStatus(kIoError);
        return false;
    }
    Buffer filler(allocBuffer(kBlockSize), freeBuffer);
    std::memset(filler.get(), 0xCD, kBlockSize);
    for (std::uint32_t offset = 0; offset < kFileSize; offset += kBlockSize)
        if (!writeFile(0, kFileName, filler.get(), std::int32_t(kBlockSize), std::int32_t(offset))) return false;
    return writeHeader(0, kFileName) && writeCardStat(0, kFileName);
}

// ---- options ------------------------------------------------------------------

bool Mgr::serialMatches(bool* differs) {
    *differs = false;
    // With no serial on record there is nothing to compare, so any card passes.
    if (!common().isCardSerialKnown()) return true;
    std::uint64_t serial = 0;
    // False with differs left false means the serial could not be read; false with differs true
    // means it is another card.
    if (!getSerialNo(&serial, 0)) return false;
    if (serial != common().cardSerial) {
        saveCheck = kOtherCard;
        *differs = true;
        return false;
    }
    return true;
}

// Returns 0 or 1 for the copy to use, -1 when neither is usable and -2 when reading failed. copies
// must hold two blocks.
int Mgr::readOptions(std::uint8_t* copies) {
    for (int i = 0; i < 2; i++)
        if (!readFile(0, kFileName, copies + i * kBlockSize, std::int32_t(kBlockSize), std::int32_t(kOptionsOffset[i])))
            return -2;
    // The answer is set while readFile checks the file's status, so it can be asked only after the
    // reads.
    if (!getFileStatusOk()) return -1;
    const std::uint8_t* c1 = copies;
    const std::uint8_t* c2 = copies + kBlockSize;
    const bool pass1 = checksumMatches(c1, kOptionsChecksumOffset) && pcplat::read_le32(c1) == kOptionsValid;
    const bool version1 = pcplat::read_le32(c1 + 4) == kOptionsVersion;
    const bool full2 = optionsFullyValid(c2);
    // The condition before the question mark is the whole "not this version, or older" test.
    // Counters 6 and 7 choose the second copy, equal counters the first. A first copy with a good
    // checksum but another version gives way to a fully valid second one.
    if (pass1 && full2) return !version1 || pcplat::read_le32(c1 + 8) < pcplat::read_le32(c2 + 8) ? 1 : 0;
    if (pass1) return version1 ? 0 : -1;
    return full2 ? 1 : -1;
}

bool Mgr::writeOptions(bool skipSerialCheck, bool forcedAlternate) {
    bool differs = false;
    if (!skipSerialCheck && !serialMatches(&differs)) return false;
    CommonSaveData& data = common();
    Buffer block(allocBuffer(kBlockSize), freeBuffer);
    const std::uint32_t counter = data.optionsCounter + 1;
    int target = -1;
    // A missing or damaged copy is rebuilt first, the first copy before the second. The search is
    // skipped when the caller wants plain alternation.
    if (!forcedAlternate) {
        for (int i = 0; i < 2 && target < 0; i++) {
            if (!readFile(0, kFileName, block.get(), std::int32_t(kBlockSize), std::int32_t(kOptionsOffset[i])))
                return false;
            if (!getFileStatusOk() || !optionsFullyValid(block.get())) target = i;
        }
    }
    // With both copies good, the parity of the new counter picks the target: 7 goes to the second
    // copy, 8 to the first. The other copy keeps the previous options.
    if (target < 0) target = (counter & 1) ? 1 : 0;
    data.optionsCounter = counter;
    // The block may still hold a copy read during the search, so it is cleared before anything is
    // built in it.
    std::memset(block.get(), 0, kBlockSize);
    pcplat::write_le32(block.get(), kOptionsValid);
    pcplat::write_le32(block.get() + 4, kOptionsVersion);
    pcplat::write_le32(block.get() + 8, counter);
    RamStream stream(block.get() + kOptionsStreamOffset, int(kOptionsStreamSize));
    data.write(stream);
    // Has to come last, since the sum covers the bytes before kOptionsChecksumOffset as they are
    // now.
    fillChecksum(block.get(), kOptionsChecksumOffset);
    if (!writeFile(0, kFileName, block.get(), std::int32_t(kBlockSize), std::int32_t(kOptionsOffset[target])))
        return false;
    // Reached only after writeFile succeeded, so after a failed write the options still count as
    // changed. During a command that write may sit in the memory image until flushImage sends it
    // to the card.
    if (sys)
        sys->takeOptionsForSave();
    else
        data.optionsChanged = 0;
    return true;
}

bool Mgr::cmdSaveOptions() { return writeOptions(false, false); }

bool Mgr::cmdLoadOptions() {
    const FreeSizeWatch watch;
    bool result = true;
    std::uint64_t serial = 0;
    if (!getSerialNo(&serial, 0)) {
        result = false;
    } else {
        Buffer copies(allocBuffer(2 * kBlockSize), freeBuffer);
        const int chosen = readOptions(copies.get());
        if (chosen == -2) {
            result = false;
        } else {
            CommonSaveData& data = common();
            if (chosen >= 0) {
                const std::uint8_t* copy = copies.get() + chosen * kBlockSize;
                // Taking over the loaded counter makes the next save's number higher than this
                // one, so readOptions will prefer it.
                data.optionsCounter = pcplat::read_le32(copy + 8);
                RamStream stream(const_cast<std::uint8_t*>(copy) + kOptionsStreamOffset, int(kOptionsStreamSize));
                data.read(stream);
            } else {
                // With no usable copy the options go back to their defaults and the command fails,
                // with saveCheck saying why.
                saveCheck = kOptionsBroken;
                data.resetOptions();
                result = false;
            }
            // The serial is recorded even when the options were reset, so a later save to this
            // same card passes serialMatches. After a failed read it is not.
            data.setCardSerial(serial);
        }
    }
    watch.report("[PC Port] MemoryCard save: heap free size changed by %d bytes\n");
    // Runs on every path, including the ones where nothing was loaded.
    common().applyOptions();
    return result;
}

// ---- creating the file ------------------------------------------------------------

bool Mgr::cmdCreate() {
    CardFileHandle info{};
    // An existing file counts as success and is left untouched.
    if (openFile(&info, 0, kFileName)) {
        calls.close(&info);
        return true;
    }
    // The failed open above has moved the state off ready, so it must be set again here, or no
    // file operation that follows would run.
    const int space = checkFreeSpace(0, std::int32_t(kFileSize));
    if (space == 1)
        setStatus(kNoSpace);
    else if (space == 2)
        setStatus(kNoEntry);
    else
        setStatus(kReady);
    std::uint64_t serial = 0;
    // Done before initialiseFile, whose writeOptions call compares serials: a serial remembered
    // from another card would stop it.
    if (getSerialNo(&serial, 0)) common().setCardSerial(serial);
    // The base class status is asked for by name, so that saveCheck cannot change the 2 this test
    // looks for.
    if (MemoryCardMgr::getCardStatus() == 2) {
        if (calls.create(0, kFileName, kFileSize, &info) != 0) {
            setStatus(kIoError);
        } else {
            // Closed first, because every write in initialiseFile opens the file by name.
            calls.close(&info);
            initialiseFile();
        }
    }
    if (!hasError()) return true;
    // A full card keeps its own status (the player is told there is no room);
    // any other failure reads as an input/output error.
    const std::uint32_t state = getState();
    if (state == kReady || state == kReadyFileDone) setStatus(kIoError);
    return false;
}

bool Mgr::initialiseFile() {
    if (!writeHeader(0, kFileName) || hasError()) return false;
    Buffer block(allocBuffer(kBlockSize), freeBuffer);
    std::memset(block.get(), 0, kBlockSize);
    pcplat::write_le32(block.get(), kOptionsEmpty);
    for (std::uint32_t offset : kOptionsOffset)
        if (!writeFile(0, kFileName, block.get(), std::int32_t(kBlockSize), std::int32_t(offset)) || hasError())
            return false;
    // Skips the search for a damaged copy and goes by parity: with the counter at 0 it becomes 1
    // and the second copy is written, while the first stays marked empty.
    if (!writeOptions(false, true) || hasError()) return false;
    // There is one block more than there are files: block 0 starts with 0xFF, belonging to no
    // file, and blocks 1 to 3 start as files 0 to 2.
    static constexpr std::uint8_t kFileNos[kPlayerBlocks] = {0xFF, 0, 1, 2};
    for (int k = 0; k < kPlayerBlocks; k++)
        if (!writeEmptyBlock(k, kFileNos[k]) || hasError()) return false;
    return writeCardStat(0, kFileName);
}

} // namespace Game::MemoryCard
