/*
 * Turns a wave-system file in memory into a bank of wave handles and brings the archives holding
 * the samples into audio memory. The file is checked as a whole before a bank is built, and the
 * build copies what it needs, so the bank keeps no pointer into the file. The manager's table must
 * be sized by init before a bank is registered, and the wave directory set before that, since
 * archive names become disc entries during the build. A load reserves a heap node, then runs on
 * the task thread; status and load count, changed with interrupts off, decide whether its result
 * still counts.
 */
#include "QSystem/QAudio/QASWaveBank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "QASFileView.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASTaskThread.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

namespace {

constexpr uint32_t kDropArchiveLoad = 14;

// Module state shared by the parser, the archives and the manager. The pointers are borrowed:
// replacing or resetting the state frees nothing.
struct WaveBankState {
    QASWaveBank** banks = nullptr;
    int bankCount = 0;
    char waveDir[QASWaveBankMgr::kWaveDirBytes] = "/Banks/";
    QASHeap* defaultHeap = nullptr;
    QKRHeap* parserHeap = nullptr;
    // Sum of the bytes parserAlloc has handed out. Nothing is subtracted, as the parser never
    // gives memory back.
    uint32_t parserUsed = 0;
};

WaveBankState& waveBanks() {
    static WaveBankState state;
    return state;
}

// The caller's heap wins, then the manager's default, then the kernel's ARAM heap. The default is
// looked up at each load, so changing it affects later loads only.
QASHeap* heapOrDefault(QASHeap* heap) {
    if (heap) return heap;
    if (waveBanks().defaultHeap) return waveBanks().defaultHeap;
    return QASKernel::getAramHeap();
}

// ------------------------------------------------------- file reading

using FileView = QASFileView;

// The header stores the places of the two lists here. These offsets, like those in the lists and
// records, count from the start of the file.
constexpr uint32_t kArchiveListOffset = 16;
constexpr uint32_t kGroupListOffset = 20;
constexpr uint32_t kHeaderBytes = 24;
// In the group list these same four bytes at 8 hold the group count, which is why its own offsets
// begin at 12.
constexpr uint32_t kListEntries = 8;   // the first offset of the archive list
constexpr uint32_t kGroupEntries = 12; // the first offset of the group list
// An archive record starts with the file name as text; its table of wave-record offsets starts at
// this byte.
constexpr uint32_t kArchiveWaves = 116;
constexpr uint32_t kGroupIdList = 12;
constexpr uint32_t kWaveRecordBytes = 36;

// The places of one group's records, all checked to lie inside the file.
struct GroupPlaces {
    // waveCount comes from the id list but also bounds the archive record's wave table: entry k of
    // both describes the same wave.
    uint32_t archiveRecord;
    uint32_t idList;
    uint32_t waveCount;
};

void refuse(const char* what, const char* why) {
    if (what)
        std::fprintf(stderr, "[qaudio] wave-system file in %s refused: %s\n", what, why);
    else
        std::fprintf(stderr, "[qaudio] wave-system file refused: %s\n", why);
}

// Finds and checks the records of group i. The two list entries for i are read unchecked, so
// checkFile must first have verified both lists for that many groups. Sizes are computed in 64
// bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass, while 4ull makes it
// 0x100000000 and it is refused.
bool checkGroup(const FileView& f, uint32_t archiveList, uint32_t groupList, uint32_t i, GroupPlaces& out) {
    const uint32_t group = f.u32(groupList + kGroupEntries + 4ull * i);
    if (!f.holds(group, kGroupIdList + 4)) return false;
    const uint32_t idList = f.u32(group + kGroupIdList);
    if (!f.holds(idList, 8)) return false;
    const uint32_t count = f.u32(idList + 4);
    if (!f.holds(idList + 8ull, 4ull * count)) return false;
    const uint32_t archive = f.u32(archiveList + kListEntries + 4ull * i);
    if (!f.holdsText(archive) || !f.holds(archive + uint64_t(kArchiveWaves), 4ull * count)) return false;
    // Both tables hold offsets, not the data itself, so each target needs its own check: four
    // bytes for the id, a full record for the wave.
    for (uint32_t k = 0; k < count; ++k) {
        if (!f.holds(f.u32(idList + 8ull + 4ull * k), 4)) return false;
        if (!f.holds(f.u32(archive + kArchiveWaves + 4ull * k), kWaveRecordBytes)) return false;
    }
    // Written only on success, so a refused group leaves the caller's zeroed places as they were.
    out = GroupPlaces{archive, idList, count};
    return true;
}

// The group count when every record of the file lies inside it, else -1.
int checkFile(const FileView& f) {
    if (!f.holds(0, kHeaderBytes)) return -1;
    const uint32_t archiveList = f.u32(kArchiveListOffset);
    const uint32_t groupList = f.u32(kGroupListOffset);
    if (!f.holds(groupList, kGroupEntries)) return -1;
    // The count sits in the last four of the twelve bytes checked just above. It must be read
    // before the lists can be checked, as it gives their length.
    const uint32_t groups = f.u32(groupList + kListEntries);
    if (!f.holds(groupList + uint64_t(kGroupEntries), 4ull * groups)) return -1;
    if (!f.holds(archiveList + uint64_t(kListEntries), 4ull * groups)) return -1;
    for (uint32_t i = 0; i < groups; ++i) {
        GroupPlaces places{};
        if (!checkGroup(f, archiveList, groupList, i, places)) return -1;
    }
    // Zero groups is a valid answer, so callers must test for a negative value, not for zero.
    return int(groups);
}

// Repeats the check merely to find the places and ignores its verdict. Use it only on a file that
// passed checkFile, with i below the group count.
GroupPlaces groupPlaces(const FileView& f, uint32_t i) {
    GroupPlaces places{};
    checkGroup(f, f.u32(kArchiveListOffset), f.u32(kGroupListOffset), i, places);
    return places;
}

// The id is the low half of the word: 0x00030012 gives 0x0012, or 18. Ids therefore stay at or
// below 65535, which limits the tables sized from the highest id to 65536 entries.
uint32_t waveIdAt(const FileView& f, const GroupPlaces& g, uint32_t k) {
    return f.u32(f.u32(g.idList + 8ull + 4ull * k)) & 0xffff;
}

QASWaveInfo waveInfoAt(const FileView& f, const GroupPlaces& g, uint32_t k) {
    const uint32_t at = f.u32(g.archiveRecord + kArchiveWaves + 4ull * k);
    QASWaveInfo w{};
    w.format = f.data[at + 1];
    w.baseKey = f.data[at + 2];
    const uint32_t rate = f.u32(at + 4);
    // Copies the bit pattern as it stands; a plain assignment would convert the integer's value
    // instead.
    std::memcpy(&w.sampleRate, &rate, sizeof rate);
    w.offset = f.u32(at + 8);
    w.size = f.u32(at + 12);
    w.loopFlag = f.u32(at + 16);
    w.loopStart = f.u32(at + 20);
    w.loopEnd = f.u32(at + 24);
    w.sampleCount = f.u32(at + 28);
    w.loopHist1 = f.s16(at + 32);
    w.loopHist2 = f.s16(at + 34);
    return w;
}

// Points into the file's own bytes, so it is good only while the caller's data lives. The text
// check in checkGroup is what allows its use as a C string.
const char* archiveName(const FileView& f, const GroupPlaces& g) {
    return reinterpret_cast<const char*>(f.data + g.archiveRecord);
}

// The bytes of its archive file a group's waves reach to.
uint64_t waveReach(const FileView& f, const GroupPlaces& g) {
    uint64_t reach = 0;
    for (uint32_t k = 0; k < g.waveCount; ++k) {
        const QASWaveInfo w = waveInfoAt(f, g, k);
        // Widened before adding: offset 0xFFFFFF00 with size 0x200 reaches 0x100000100, where a
        // 32-bit sum would wrap to 0x100 and hide the overrun.
        reach = std::max(reach, uint64_t(w.offset) + w.size);
    }
    return reach;
}

// An archive file on the disc shorter than its waves is damaged: the waves
// past its end are never played (addressIn), and the log says so once, as
// the archive is named.
void noteShortArchive(const QASWaveArc& arc, const char* name, uint64_t reach) {
    // A negative entry means no file was found, which is not the same as a short one. A reach
    // equal to the file size is fine.
    if (arc.getEntry() < 0 || reach <= arc.getFileSize()) return;
    std::fprintf(stderr,
                 "[qaudio] wave archive %s%s is damaged: it holds %u bytes, its waves reach %llu; the waves past "
                 "its end are not played\n",
                 waveBanks().waveDir, name, arc.getFileSize(), static_cast<unsigned long long>(reach));
}

// Parser memory: the wave-bank heap when set, else the audio system heap;
// null when it has no room.
void* parserAlloc(size_t bytes) {
    WaveBankState& s = waveBanks();
    QKRHeap* heap = s.parserHeap ? s.parserHeap : QASKernel::getSystemHeap();
    void* p = QKRHeap::alloc(uint32_t(bytes), 4, heap);
    if (p) {
        std::memset(p, 0, bytes);
        s.parserUsed += uint32_t(bytes);
    }
    return p;
}

// A count of zero still takes room for one element, so null means out of memory and nothing else.
// Elements are value-initialised, which makes every slot of a pointer array null; lookups rely on
// that for empty slots.
template <typename T>
T* parserArray(size_t count) {
    void* p = parserAlloc(sizeof(T) * (count ? count : 1));
    if (!p) return nullptr;
    T* items = static_cast<T*>(p);
    for (size_t i = 0; i < count; ++i) new (&items[i]) T();
    return items;
}

} // namespace

// -------------------------------------------------------------- archives

QASWaveArc::~QASWaveArc() = default;

// Opens the file just to learn its length. The size is cleared first, so a missing or unopenable
// file leaves 0. startLoad reserves this many bytes, and addressIn uses it as the limit for waves.
void QASWaveArc::setEntry(int entry) {
    mEntry = entry;
    mFileSize = 0;
    pc_dvd_file_record file;
    if (entry >= 0 && pc_dvd_open_entry(entry, &file)) {
        mFileSize = file.length;
        pc_dvd_close(&file);
    }
    if (QASLog::on()) std::fprintf(stderr, "[qaudio] wave archive ready entry=%d size=%u\n", mEntry, mFileSize);
}

// The path is made on the stack: the bank is read into a solid heap, which
// could not take a string's buffer back.
void QASWaveArc::setFileName(const char* name) {
    char path[kPathBytes];
    const int length = std::snprintf(path, sizeof path, "%s%s", waveBanks().waveDir, name);
    // snprintf returns the length the whole path needs, without the terminator. A length equal to
    // the buffer size has thus already lost its last character, hence >= and not >.
    if (length < 0 || size_t(length) >= sizeof path) {
        std::fprintf(stderr, "[qaudio] wave archive name too long: %s\n", name);
        setEntry(-1);
        return;
    }
    // The directory is applied here, once. A later setWaveDir does not move archives that already
    // have an entry.
    const int entry = pc_dvd_path_to_entry(path);
    if (QASLog::on()) std::fprintf(stderr, "[qaudio] wave archive %s -> entry %d\n", path, entry);
    setEntry(entry);
}

// True means the copy was queued, not that the waves are ready; finishLoad settles that later.
// False covers an archive with no file, one already loading or loaded, a heap without room and a
// message that could not be sent.
bool QASWaveArc::startLoad(QASHeap* heap, Placement placement) {
    if (mEntry < 0) return false;
    LoadCommand command{};
    {
        // The status test and the change to kLoading must be one step, or two callers could both
        // find the archive free and reserve the node twice. The scope ends before the message is
        // sent.
        PcInterruptsOff off;
        if (mStatus != kNotLoaded) return false;
        QASHeap* parent = heapOrDefault(heap);
        const bool placed = placement == Placement::Tail ? QASHeap::allocTail(&mHeap, parent, mFileSize)
                                                         : QASHeap::alloc(&mHeap, parent, mFileSize);
        if (!placed) return false;
        mLoaded = 0;
        mStatus = kLoading;
        // Gives this load its own number, carried in the command. If load 1 is erased while
        // pending and load 2 starts, load 1 finishes with 1 against a current 2 and is ignored,
        // although the status is kLoading again.
        mLoadCount += 1;
        command = LoadCommand{this, mEntry, uint32_t(mHeap.getStart()), mLoadCount, {}};
    }
    QASTaskThread* thread = QASKernel::getTaskThread();
    if (thread && thread->sendCmdMsg(runLoad, &command, sizeof command)) return true;
    QASHeap::free(&mHeap); // back to not loaded
    return false;
}

// Runs as the task thread's command. The argument's bytes are copied into a local first, so
// nothing is assumed about their alignment.
void QASWaveArc::runLoad(void* argument) {
    LoadCommand command;
    std::memcpy(&command, argument, sizeof command);
    QASWaveArc* arc = command.arc;
    pc_dvd_file_record file;
    bool copied = false;
    int result = -1;
    if (pc_dvd_open_entry(command.entry, &file)) {
        uint8_t* target = QASHost::aramPointer(command.aramStart, file.length);
        // With no target the read is skipped and result stays -1. A short read counts as failed
        // too, since the length must match exactly.
        if (target) result = pc_dvd_read(&file, target, int32_t(file.length), 0);
        copied = target && result == int32_t(file.length);
        pc_dvd_close(&file);
    }
    if (QASLog::on())
        std::fprintf(stderr, "[qaudio] wave copy entry=%d aram=%p size=%u result=%d\n", command.entry,
                     reinterpret_cast<void*>(uintptr_t(command.aramStart)), arc->mFileSize, result);
    // Called even when the file could not be opened; otherwise the archive would stay in kLoading
    // and refuse every later load.
    arc->finishLoad(command, copied);
}

// A load that a later one superseded, or an erase cancelled, changes nothing.
// A failed copy gives its node back, so the archive can be loaded again.
void QASWaveArc::finishLoad(const LoadCommand& command, bool copied) {
    // Reported and counted before the staleness test, so a failed copy shows up even if its load
    // was cancelled meanwhile.
    if (!copied) {
        std::fprintf(stderr, "[PC Port] Audio: no se pudo cargar el archivo de ondas %d en ARAM\n", command.entry);
        QASHost::countDrop(kDropArchiveLoad);
    }
    PcInterruptsOff off;
    if (command.loadCount != mLoadCount || mStatus != kLoading) return;
    if (!copied) {
        QASHeap::free(&mHeap);
        return;
    }
    mLoaded = 1;
    mStatus = kLoaded;
    // Runs last, with interrupts still off, so the handles are published only once the archive is
    // marked loaded.
    onLoadDone();
}

// Only the node is freed here; onDispose puts the status and the handle links back.
void QASWaveArc::erase() { QASHeap::free(&mHeap); }

// Undoes as much as the load had done. A loaded archive withdraws its handles through onEraseDone;
// a loading one has published none, so resetting the status is enough. In kNotLoaded nothing
// happens.
void QASWaveArc::onDispose() {
    PcInterruptsOff off;
    if (mStatus == kLoaded) {
        mLoaded = 0;
        mStatus = kNotLoaded;
        onEraseDone();
    } else if (mStatus == kLoading) {
        mStatus = kNotLoaded; // the pending load will be ignored
    }
}

// ----------------------------------------------------------------- banks

namespace {
// None for a wave that lies past its archive file's end (a damaged file):
// the note is dropped as for an archive not loaded.
uint32_t addressIn(const QASWaveArc* arc, const QASWaveInfo& info) {
    if (!arc || !arc->getHeapNode().isPlaced()) return 0;
    // A wave may end exactly at the end of the file: in one of 1000 bytes, offset 900 with size
    // 100 is accepted and size 101 gives 0, the value for no address.
    if (uint64_t(info.offset) + info.size > arc->getFileSize()) return 0;
    return uint32_t(arc->getHeapNode().getStart()) + info.offset;
}
} // namespace

uint32_t QASBasicWaveBank::TWaveHandle::getWavePtr() const { return addressIn(arc, info); }
uint32_t QASSimpleWaveBank::TWaveHandle::getWavePtr() const { return addressIn(arc, info); }

QASBasicWaveBank::QASBasicWaveBank() { pc_os_init_mutex(&mMutex); }

// Returns the head of the list for this id, which is the handle from the archive loaded last. Null
// means that no loaded archive has the wave or that the id is beyond the table.
QASWaveHandle* QASBasicWaveBank::getWaveHandle(uint32_t waveId) {
    pc_os_lock_mutex(&mMutex);
    QASWaveHandle* handle = waveId < mWaveTableSize ? mWaveTable[waveId] : nullptr;
    pc_os_unlock_mutex(&mMutex);
    return handle;
}

QASWaveArc* QASBasicWaveBank::getWaveArc(int index) {
    if (index < 0 || uint32_t(index) >= mGroupCount) return nullptr;
    return mGroups[index];
}

// Puts each handle at the front of its id's list. If groups A and B both hold wave 5 and load in
// that order, the list is B, A and lookups get B; erasing B brings A back without a reload.
void QASBasicWaveBank::TWaveGroup::onLoadDone() {
    pc_os_lock_mutex(&bank->mMutex);
    for (uint32_t k = 0; k < handleCount; ++k) {
        TWaveHandle& h = handles[k];
        if (h.waveId >= bank->mWaveTableSize) continue;
        TWaveHandle*& head = bank->mWaveTable[h.waveId];
        h.prev = nullptr;
        h.next = head;
        if (head) head->prev = &h;
        head = &h;
    }
    pc_os_unlock_mutex(&bank->mMutex);
}

void QASBasicWaveBank::TWaveGroup::onEraseDone() {
    pc_os_lock_mutex(&bank->mMutex);
    for (uint32_t k = 0; k < handleCount; ++k) {
        TWaveHandle& h = handles[k];
        if (h.waveId >= bank->mWaveTableSize) continue;
        // A handle without a predecessor is either the head or not linked at all. Comparing it
        // with the head tells the two apart, so an unlinked handle cannot overwrite the table.
        if (h.prev)
            h.prev->next = h.next;
        else if (bank->mWaveTable[h.waveId] == &h)
            bank->mWaveTable[h.waveId] = h.next;
        if (h.next) h.next->prev = h.prev;
        h.next = h.prev = nullptr;
    }
    pc_os_unlock_mutex(&bank->mMutex);
}

// The id is the index, with no list or lock, as one archive cannot compete with another. A handle
// is returned even before loading and for unused ids in the range; getWavePtr gives 0 until the
// node is placed.
QASWaveHandle* QASSimpleWaveBank::getWaveHandle(uint32_t waveId) {
    return waveId < mHandleCount ? &mHandles[waveId] : nullptr;
}

// ---------------------------------------------------------------- parser

int QASWSParser::getGroupCount(const void* data, size_t size) {
    if (!data) return -1;
    return checkFile(FileView{static_cast<const uint8_t*>(data), size});
}

// Builds a bank for any number of groups, zero included. Handles are filled here but stay out of
// the wave table until their archive loads. Null follows a bad file or a full heap, with the
// reason logged.
QASBasicWaveBank* QASWSParser::createBasicWaveBank(const void* data, size_t size, const char* what) {
    const int groups = getGroupCount(data, size);
    if (groups < 0) {
        refuse(what, "a record lies outside the file");
        return nullptr;
    }
    const FileView f{static_cast<const uint8_t*>(data), size};
    void* memory = parserAlloc(sizeof(QASBasicWaveBank));
    auto* groupArray = memory ? parserArray<QASBasicWaveBank::TWaveGroup*>(uint32_t(groups)) : nullptr;
    if (!groupArray) {
        refuse(what, "no room for the bank");
        return nullptr;
    }
    // Constructed in place only once the group array exists too, so no bank object is made when
    // that allocation fails.
    auto* bank = new (memory) QASBasicWaveBank();
    bank->mGroups = groupArray;
    bank->mGroupCount = uint32_t(groups);
    uint32_t highest = 0;
    for (uint32_t i = 0; i < uint32_t(groups); ++i) {
        const GroupPlaces g = groupPlaces(f, i);
        auto* group = parserArray<QASBasicWaveBank::TWaveGroup>(1);
        auto* handles = group ? parserArray<QASBasicWaveBank::TWaveHandle>(g.waveCount) : nullptr;
        if (!handles) {
            refuse(what, "no room for a group");
            return nullptr;
        }
        group->bank = bank;
        group->handles = handles;
        group->handleCount = g.waveCount;
        for (uint32_t k = 0; k < g.waveCount; ++k) {
            handles[k].info = waveInfoAt(f, g, k);
            handles[k].arc = group;
            handles[k].waveId = waveIdAt(f, g, k);
            if (handles[k].waveId > highest) highest = handles[k].waveId;
        }
        // Must precede noteShortArchive, which compares the waves' reach with the entry and size
        // set here.
        group->setFileName(archiveName(f, g));
        noteShortArchive(*group, archiveName(f, g), waveReach(f, g));
        groupArray[i] = group;
    }
    // Sized by the highest id of all groups, not by the number of waves: ids 3, 7 and 20 need 21
    // slots, 0 to 20. All start null.
    bank->mWaveTable = parserArray<QASBasicWaveBank::TWaveHandle*>(highest + 1);
    if (!bank->mWaveTable) {
        refuse(what, "no room for the wave table");
        return nullptr;
    }
    bank->mWaveTableSize = highest + 1;
    return bank;
}

QASSimpleWaveBank* QASWSParser::createSimpleWaveBank(const void* data, size_t size, const char* what) {
    const int groups = getGroupCount(data, size);
    if (groups < 0) {
        refuse(what, "a record lies outside the file");
        return nullptr;
    }
    // Not an error in the file, so it is not logged; such a file belongs to createBasicWaveBank.
    if (groups != 1) return nullptr;
    const FileView f{static_cast<const uint8_t*>(data), size};
    const GroupPlaces g = groupPlaces(f, 0);
    uint32_t highest = 0;
    for (uint32_t k = 0; k < g.waveCount; ++k)
        if (waveIdAt(f, g, k) > highest) highest = waveIdAt(f, g, k);
    const uint32_t count = g.waveCount ? highest + 1 : 1;
    void* memory = parserAlloc(sizeof(QASSimpleWaveBank));
    auto* handles = memory ? parserArray<QASSimpleWaveBank::TWaveHandle>(count) : nullptr;
    if (!handles) {
        refuse(what, "no room for the bank");
        return nullptr;
    }
    auto* bank = new (memory) QASSimpleWaveBank();
    bank->mHandles = handles;
    bank->mHandleCount = count;
    // Gaps between ids get the archive as well, so every handle in the range has one. With ids 4
    // and 9 there are ten handles, two of them with wave data.
    for (uint32_t i = 0; i < count; ++i) handles[i].arc = bank;
    // If an id occurs twice in the file, the later record replaces the earlier.
    for (uint32_t k = 0; k < g.waveCount; ++k) handles[waveIdAt(f, g, k)].info = waveInfoAt(f, g, k);
    bank->setFileName(archiveName(f, g));
    noteShortArchive(*bank, archiveName(f, g), waveReach(f, g));
    return bank;
}

// Affects later allocations only; null returns to the audio system heap.
void QASWSParser::setHeap(QKRHeap* heap) { waveBanks().parserHeap = heap; }
uint32_t QASWSParser::getUsedTotal() { return waveBanks().parserUsed; }
uint32_t QASWSParser::getUsedHeapSize() { QKRUnimplemented("u32 QASWSParser::getUsedHeapSize()"); }

// --------------------------------------------------------------- manager

void QASWaveBankMgr::init(int count) {
    WaveBankState& s = waveBanks();
    s.banks = parserArray<QASWaveBank*>(uint32_t(count));
    // If the table could not be allocated the count stays 0, so lookups give null and registration
    // fails instead of touching a null table.
    s.bankCount = s.banks ? count : 0;
}

QASWaveBank* QASWaveBankMgr::getWaveBank(int index) {
    const WaveBankState& s = waveBanks();
    if (index < 0 || index >= s.bankCount) return nullptr;
    return s.banks[index];
}

bool QASWaveBankMgr::registWaveBankWS(int index, const void* data, size_t size, const char* what) {
    WaveBankState& s = waveBanks();
    if (index < 0 || index >= s.bankCount) return false;
    const int groups = QASWSParser::getGroupCount(data, size);
    QASWaveBank* bank = nullptr;
    // A single group gets the directly indexed bank. Every other count takes the general path,
    // including -1, where createBasicWaveBank logs the refusal.
    if (groups == 1)
        bank = QASWSParser::createSimpleWaveBank(data, size, what);
    else
        bank = QASWSParser::createBasicWaveBank(data, size, what);
    // A failed build leaves the slot's earlier bank in place.
    if (!bank) return false;
    s.banks[index] = bank;
    return true;
}

QASWaveArc* QASWaveBankMgr::getWaveArc(int bank, int arcIndex) {
    QASWaveBank* b = getWaveBank(bank);
    return b ? b->getWaveArc(arcIndex) : nullptr;
}

bool QASWaveBankMgr::loadWave(int bank, int arcIndex, QASHeap* heap) {
    QASWaveArc* arc = getWaveArc(bank, arcIndex);
    if (QASLog::on())
        std::fprintf(stderr, "[qaudio] loadWave bank=%d arc=%d bankptr=%p arcptr=%p\n", bank, arcIndex,
                     static_cast<void*>(getWaveBank(bank)), static_cast<void*>(arc));
    const bool result = arc && arc->load(heap);
    if (QASLog::on()) std::fprintf(stderr, "[qaudio] loadWave result=%d\n", int(result));
    return result;
}

bool QASWaveBankMgr::loadWaveTail(int bank, int arcIndex, QASHeap* heap) {
    QASWaveArc* arc = getWaveArc(bank, arcIndex);
    return arc && arc->loadTail(heap);
}

// True says that the archive exists, not that it was loaded.
bool QASWaveBankMgr::eraseWave(int bank, int arcIndex) {
    QASWaveArc* arc = getWaveArc(bank, arcIndex);
    if (!arc) return false;
    arc->erase();
    return true;
}

bool QASWaveBankMgr::setWaveDir(const char* path) {
    const size_t length = std::strlen(path);
    const bool needsSlash = length == 0 || path[length - 1] != '/';
    // Counts the added slash and the terminator: "/Banks" has 6 characters and needs 6 + 1 + 1 = 8
    // bytes. The test comes before any write, so a refused path leaves the old directory whole. An
    // empty path becomes "/".
    if (length + (needsSlash ? 1 : 0) + 1 > kWaveDirBytes) {
        std::fprintf(stderr, "[qaudio] wave directory too long, kept %s: %s\n", waveBanks().waveDir, path);
        return false;
    }
    char* dir = waveBanks().waveDir;
    std::memcpy(dir, path, length);
    size_t end = length;
    if (needsSlash) dir[end++] = '/';
    dir[end] = 0;
    return true;
}

// This is the live buffer, not a copy; the next successful setWaveDir changes its text.
const char* QASWaveBankMgr::getWaveDir() { return waveBanks().waveDir; }
void QASWaveBankMgr::setDefaultHeap(QASHeap* heap) { waveBanks().defaultHeap = heap; }
QASHeap* QASWaveBankMgr::getDefaultHeap() { return waveBanks().defaultHeap; }

void QASWaveBankMgr::resetForTests() { waveBanks() = WaveBankState{}; }
