// Defined in src/sysVTU.
// The game's memory-card manager: the commands that load and save the
// options, create the save file "Zibbet2_SaveData", and save, load, copy,
// delete and list its three save files, and the statuses the front end maps
// to its dialogs.
//
// The file (221184 bytes): a header block (pictures and comment lines), two
// copies of the options block, and four player blocks for three save files,
// one of them always spare so that a file is rewritten into another block
// than the one holding its current copy. Fixed header fields are
// little-endian; the embedded streams are big-endian.
#pragma once

#include <atomic>
#include <cstdint>

#include "MemoryCardMgr.h"
#include "QSystem/QKernel/QKRDisposer.h"

class QKRHeap;

namespace Game {
class CommonSaveData;

namespace MemoryCard {

inline constexpr const char* kFileName = "Zibbet2_SaveData";
inline constexpr std::uint32_t kFileSize = 0x36000;
inline constexpr std::uint32_t kBlockSize = 8192;
inline constexpr std::uint32_t kOptionsOffset[2] = {0x2000, 0x4000};
inline constexpr std::uint32_t kPlayerBase = 0x6000;
inline constexpr std::uint32_t kPlayerSize = 0xC000;
inline constexpr std::uint32_t kPlayerHeadSize = 512;
inline constexpr int kPlayerBlocks = 4;
inline constexpr int kFiles = 3;

inline constexpr std::uint32_t kOptionsValid = 0x4F705661;   // file bytes "aVpO"
inline constexpr std::uint32_t kOptionsEmpty = 0x4F70496E;   // "nIpO"
inline constexpr std::uint32_t kOptionsVersion = 0x30303032; // "2000"
inline constexpr std::uint32_t kPlayerValid = 0x506C5661;    // "aVlP"
inline constexpr std::uint32_t kPlayerEmpty = 0x506C496E;    // "nIlP"
inline constexpr std::uint32_t kPlayerVersion = 0x30303033;  // "3000"
inline constexpr std::uint32_t kOptionsStreamOffset = 12;
inline constexpr std::uint32_t kOptionsStreamSize = 7168;
inline constexpr std::uint32_t kOptionsChecksumOffset = 8188;
inline constexpr std::uint32_t kPlayDataOffset = 64;
inline constexpr std::uint32_t kPlayDataSize = 49024;
inline constexpr std::uint32_t kModeRecordOffset = 49088;
inline constexpr std::uint32_t kModeRecordSize = 60;
inline constexpr std::uint32_t kPlayerChecksumOffset = 49148;
inline constexpr std::uint32_t kEmptyFileMoney = 10000;

inline std::uint32_t blockOffset(int k) { return kPlayerBase + std::uint32_t(k) * kPlayerSize; }

// A file's header entry: bytes 12..63 of its player block.
struct PlayerInfoHeader {
    std::uint8_t broken = 0;
    std::uint8_t flags = 0;
    std::uint16_t carried = 0;
    std::uint32_t saveCounter = 0;
    std::uint32_t day = 0;
    std::uint32_t creatures[5] = {};
    std::uint32_t money = 0;
    std::uint32_t treasures = 0;
    std::uint32_t caveId = 0;
    std::uint32_t floor = 0;
    std::uint32_t playTime = 0;

    static constexpr std::uint32_t kSize = 52;
    // From / into the 52 bytes at offset 12 of a player block.
    void readFrom(const std::uint8_t* block);
    void writeTo(std::uint8_t* block) const;
};

class Mgr;

// Lives on the heap that holds the header archive: when that heap goes, the
// manager forgets the pictures.
class Resource : public QKRDisposer {
public:
    explicit Resource(Mgr* mgr_) : mgr(mgr_) {}
    ~Resource() override;
    Mgr* mgr;
};

class Mgr : public MemoryCardMgr {
public:
    enum SaveCheck : std::uint32_t { kOk = 0, kOptionsBroken = 1, kPlayerBroken = 2, kOtherCard = 3 };
    static constexpr std::uint8_t kFlagWriting = 1;

    // The common save data is the System object's unless one is given.
    explicit Mgr(CommonSaveData* common = nullptr);

    void watchCard() override;
    bool doCardProc(void* argument, MemoryCardMgrCommand* command) override;
    std::uint32_t getHeaderSize() override { return kBlockSize; }
    void makeHeader(void* buffer) override;
    void setCardStat(CardStatusRecord* stat) override;
    bool checkCardStat(const CardStatusRecord& stat) override;
    bool hasError() override { return getCardStatus() != 2; }
    bool contentLooksOwn(const std::uint8_t* image, std::uint32_t size) override;
    std::uint32_t getFileSize() override { return kFileSize; }

    // The base status, with 12 (options), 13 (player data) and 14 (another
    // card) in place of 2 when the last game command found those.
    std::uint32_t getCardStatus();

    // Requests (main thread): true when their commands were queued.
    bool checkCard();
    bool format();
    bool checkCardSerial();
    bool createSaveFile();
    bool saveOptions();
    bool loadOptions();
    bool savePlayer(int n);
    bool saveCurrentPlayer(int n);
    bool loadPlayer(int n);
    bool commandDeletePlayer(int n);
    bool copyPlayer(int from, int to);
    bool getPlayerHeaders(PlayerInfoHeader* entries);

    void loadHeaderResources(QKRHeap* heap);
    bool initNewGame(int n);

    // Helpers over the caller's three header entries.
    static void clearHeaders(PlayerInfoHeader* entries);
    static PlayerInfoHeader& headerAt(PlayerInfoHeader* entries, int n);
    static bool isBroken(const PlayerInfoHeader& entry) { return entry.broken != 0; }
    static bool isNew(const PlayerInfoHeader& entry) { return entry.broken == 0 && entry.saveCounter == 0; }

    bool isWriting() const { return (flags.load() & kFlagWriting) != 0; }

    std::atomic<std::uint32_t> saveCheck{kOk};
    std::atomic<const std::uint8_t*> banner{nullptr};
    std::atomic<const std::uint8_t*> icon{nullptr};
    std::atomic<std::uint8_t> flags{0};

private:
    struct Found;
    CommonSaveData& common();
    bool queueRequest(const MemoryCardMgrCommand& command, bool withCheck);

    // Commands (worker thread, lock held).
    bool runCommand(MemoryCardMgrCommand& command);
    bool cmdSaveOptions();
    bool cmdLoadOptions();
    bool cmdCreate();
    bool cmdSaveCurrent(int n);
    bool cmdLoad(int n);
    bool cmdDelete(int n);
    bool cmdCopy(int from, int to);
    bool cmdList(PlayerInfoHeader* entries);
    bool cmdSerialCheck();
    bool cmdOpenCheck(bool withSerial);

    // The layout's rules.
    // Opens the save file, checks its status record and closes it again;
    // false when either fails.
    bool statSaveFile();
    bool prepareWrite();
    bool finishWrite(bool ok);
    bool reformat();
    bool initialiseFile();
    bool writeOptions(bool skipSerialCheck, bool forcedAlternate);
    // 0 copy 1, 1 copy 2, -1 none, -2 a read failed.
    int readOptions(std::uint8_t* copies);
    bool saveFile(int n);
    bool writePlayerBlock(int n, std::uint8_t* block, bool checkCounters);
    int chooseWriteBlock(int n, std::uint32_t counter, bool checkCounters);
    bool readHeads(std::uint8_t* heads);
    bool findBlock(int n, Found* found);
    bool readPlayerBlock(int n, std::uint8_t* block, Found* found);
    bool repairPass(int n);
    bool writeEmptyBlock(int k, std::uint8_t fileNo);
    bool serialMatches(bool* differs);

    CommonSaveData* mCommon;
    bool mRepaired = false;
};

} // namespace MemoryCard
} // namespace Game
