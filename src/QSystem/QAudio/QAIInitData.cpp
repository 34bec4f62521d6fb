// The interface's set-up data: the init file, and the walk over the init
// data's command words. The walk is bounded by the data's size: a command
// list that runs off its end, or a block placed outside it, stops the walk
// or is refused with a log line, and nothing is read outside the data.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QASFileView.h"
#include "QSystem/QAudio/QAIBankWave.h"
#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QAudio/QASDsp.h"
#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "qaiRootState.h"

namespace {

constexpr uint32_t kListEntryBytes = 12;
// The command word, the block's offset, its size and a fourth word, four bytes each.
constexpr uint32_t kCommandBytes = 16;
constexpr uint32_t kCategoryTableBytes = 32;
constexpr uint32_t kMaxCategoryTables = 64;
// Covers the scene count in byte 3, the line lengths from byte 4 on and the offset of the
// configurations at byte 20.
constexpr uint32_t kDspHeaderBytes = 24;
constexpr uint32_t kDspLineBytes = 32;
constexpr uint32_t kMaxBus = 11;
constexpr uint32_t kMaxLineUnits = 0xFFFF;

// One allowance for all the messages of badData, so that badly broken data cannot flood the log.
QASLog::Limit sBadDataLines{16};

void badData(const char* what, uint32_t position) {
    if (!sBadDataLines.take()) return;
    if (const char* name = QAIGlobalParameter::values().InitDataName)
        std::fprintf(stderr, "[qaudio] %s: init data: %s at %u\n", name, what, position);
    else
        std::fprintf(stderr, "[qaudio] init data: %s at %u\n", what, position);
}

// The default list handlers record where their list starts and step over
// it: 12-byte entries up to a zero word. Past the data's end: size + 1.
uint32_t skipList(const uint8_t* data, uint32_t size, uint32_t position, uint32_t* count) {
    const QASFileView view{data, size};
    uint32_t n = 0;
    // A list is closed by a zero where an entry's first word would be. Two entries from position 8
    // on put that zero at 32, so the result is 36 and the count 2.
    while (view.holds(position, 4) && view.u32(position) != 0) {
        // size + 1 can stand for failure because a list that is properly closed ends at size or
        // before it.
        if (!view.holds(position, kListEntryBytes)) return size + 1;
        position += kListEntryBytes;
        ++n;
    }
    if (!view.holds(position, 4)) return size + 1;
    if (count) *count = n;
    return position + 4;
}

// Points into the init data and owns nothing. Data loaded from the file is released right after
// the parse, so whatever must last has to be copied out of the block.
struct InitBlock {
    const uint8_t* bytes;
    uint32_t size;
    // Bytes of the data from the block's start to the data's end.
    uint32_t room;
};

struct InitWalk {
    const uint8_t* data;
    uint32_t size;
    uint32_t position = 0;
};

// The block a four-word command names; null when it lies outside the data.
bool blockOf(const InitWalk& w, InitBlock* out) {
    const QASFileView view{w.data, w.size};
    // These reads rely on walkInitCommands, which has checked that all 16 bytes of the command lie
    // inside the data.
    const uint32_t offset = view.u32(w.position + 4);
    const uint32_t size = view.u32(w.position + 8);
    if (!view.holds(offset, size)) {
        badData("block outside the data refused", w.position);
        return false;
    }
    *out = InitBlock{w.data + offset, size, w.size - offset};
    return true;
}

void readCategoryTables(QAIBasic& basic, const InitBlock& b) {
    const QASFileView view{b.bytes, b.size};
    if (!view.holds(0, 4)) return badData("category tables without their count", 0);
    uint32_t count = view.u32(0);
    if (count > kMaxCategoryTables || !view.holds(4, uint64_t(count) * 4)) {
        badData("category table count outside its block", 0);
        // An excessive count is cut to what the block has room for: a block of 20 bytes holds at
        // most 4 offsets. The first check has ensured at least 4 bytes, so the subtraction cannot
        // wrap.
        count = std::min<uint32_t>(uint32_t((b.size - 4) / 4), kMaxCategoryTables);
    }
    auto* copy = static_cast<uint8_t*>(basic.copyInitBlock(b.bytes, b.size));
    // Room for at least one pointer is asked for, so a count of 0 does not become a request for 0
    // bytes.
    auto* tables = static_cast<const uint8_t**>(QAIBasic::allocInterface(std::max<uint32_t>(count, 1) * 8, 4));
    if (!copy || !tables) return;
    for (uint32_t t = 0; t < count; ++t) {
        const uint32_t offset = view.u32(4 + 4 * t);
        // The pointers lead into the copy and not into the block, which may be released after the
        // parse. A table that does not fit becomes null but keeps its number, so the tables after
        // it do not move up.
        tables[t] = view.holds(offset, kCategoryTableBytes) ? copy + offset : nullptr;
        if (!tables[t]) badData("category table outside its block", t);
    }
    // Reached only when both allocations succeeded; otherwise the interface keeps the tables it
    // had.
    basic.categoryTables = tables;
    basic.categoryTableCount = count;
    QAIGlobalParameter::setParamSeTableCount(int32_t(count));
}

void readDspLines(const InitBlock& b) {
    QAIRootState& r = qaiRoot();
    const QASFileView view{b.bytes, b.size};
    if (!view.holds(0, kDspHeaderBytes)) return badData("effect line block shorter than its header", 0);
    const uint32_t configs = view.u32(20);
    // The configurations of all lines are checked together before anything is stored, so a refused
    // block leaves the root state as it was.
    if (!view.holds(configs, uint64_t(kDspLineBytes) * QAIBasic::kEffectLines))
        return badData("effect line configurations outside their block", configs);
    r.dspSceneCount = view.u8(3);
    for (int line = 0; line < QAIBasic::kEffectLines; ++line) {
        // The lengths wait here until initDspEffectLines, which runs after the init data is read
        // and allocates the buffers.
        r.pendingLengths[line] = view.u32(4 + 4 * uint32_t(line));
        const uint32_t at = configs + kDspLineBytes * uint32_t(line);
        QAIDspEffectLine& c = r.dspLines[line];
        c.enable = view.u8(at);
        c.busA = view.u16(at + 2);
        c.volumeA = view.u16(at + 4);
        c.busB = view.u16(at + 6);
        c.volumeB = view.u16(at + 8);
        c.unread = view.u16(at + 10);
        c.length = view.u32(at + 12);
        for (int k = 0; k < 8; ++k) c.taps[k] = view.s16(at + 16 + 2 * uint32_t(k));
        // A line that names a bus above 11 is switched off, but its values are still stored and
        // the other lines are unaffected.
        if (c.busA > kMaxBus || c.busB > kMaxBus) c.enable = 0;
    }
    r.haveDspLines = true;
}

// Acts on one four-word command.
void blockCommand(QAIBasic& basic, uint32_t command, const InitBlock& b) {
    QAIRootState& r = qaiRoot();
    switch (command) {
    case QAIBasic::kCmdInfoTable:
        if (void* copy = basic.copyInitBlock(b.bytes, b.size))
            QAISoundTable::init(copy, b.size, QAIGlobalParameter::values().InitDataName);
        break;
    case QAIBasic::kCmdStreamNames:
        r.streamNameTable = basic.copyInitBlock(b.bytes, b.size);
        // The size goes to 0 if the copy failed, so it does not describe a table that is absent.
        r.streamNameTableSize = r.streamNameTable ? b.size : 0;
        r.streamNameRecord = static_cast<void**>(QAIBasic::allocInterface(sizeof(void*), 4));
        if (r.streamNameRecord) *r.streamNameRecord = r.streamNameTable;
        break;
    case QAIBasic::kCmdCategoryTables: readCategoryTables(basic, b); break;
    case QAIBasic::kCmdDspLines: readDspLines(b); break;
    case QAIBasic::kCmdKeptBlock: {
        // The copy is rounded up past the block; what lies beyond the data
        // is zero, not read.
        const uint32_t length = (b.size & 0xFFF0u) + 16;
        auto* copy = static_cast<uint8_t*>(QAIBasic::allocInterface(length, 32));
        if (!copy) break;
        // With a 40-byte block the length is 48. If the data ends 44 bytes after the block's
        // start, 44 bytes are copied and the last 4 are set to zero.
        const uint32_t inside = std::min(length, b.room);
        std::memcpy(copy, b.bytes, inside);
        std::memset(copy + inside, 0, length - inside);
        basic.keptBlock = copy;
        break;
    }
    default: break;
    }
}

// A null `what` means that the walk reached its end command. The texts are literals, so
// findInitDataFault can hand them on to its caller.
struct InitWalkFault {
    const char* what = nullptr;
    uint32_t position = 0;
};

// The command list, word by word up to its end command: a list command is
// handed to `list` (command, position after the word), which gives the
// position after the list's closing zero (past the data's end when it has
// none); a four-word block command to `block` (command, its position). The
// fault that stopped the walk short of its end command, or none.
template <typename List, typename Block>
InitWalkFault walkInitCommands(const uint8_t* data, uint32_t size, const List& list, const Block& block) {
    // parseInitData, which acts on the commands, and findInitDataFault, which only checks them,
    // share this walk and so step through block and unknown commands alike.
    const QASFileView view{data, size};
    uint32_t position = 0;
    for (;;) {
        if (!view.holds(position, 4)) return {"command list ends without its end command", position};
        const uint32_t command = view.u32(position);
        switch (command) {
        case QAIBasic::kCmdEnd: return {};
        case QAIBasic::kCmdBankList:
        case QAIBasic::kCmdWaveList: {
            const uint32_t next = list(command, position + 4);
            // The handler can be replaced, so its answer is tested before the walk goes on from
            // it. A list may end exactly at the data's end, hence "greater than".
            if (next > size) return {"list without its closing zero", position};
            position = next;
            break;
        }
        case QAIBasic::kCmdInfoTable:
        case QAIBasic::kCmdIgnored:
        case QAIBasic::kCmdStreamNames:
        case QAIBasic::kCmdCategoryTables:
        case QAIBasic::kCmdDspLines:
        case QAIBasic::kCmdKeptBlock:
            if (!view.holds(position, kCommandBytes)) return {"command cut short", position};
            // An ignored command has the same four words as the others and must be stepped over in
            // full, but its block is not looked at, so an offset outside the data does no harm.
            if (command != QAIBasic::kCmdIgnored) block(command, position);
            position += kCommandBytes;
            break;
        default: {
            // An unknown command is skipped up to its next zero word.
            uint32_t at = position + 4;
            while (view.holds(at, 4) && view.u32(at) != 0) at += 4;
            if (!view.holds(at, 4)) return {"unknown command without a closing zero", position};
            // An unknown command at 16, with non-zero words at 20 and 24 and a zero at 28, lets
            // the walk go on at 32.
            position = at + 4;
            break;
        }
        }
    }
}

// On the audio thread: every line with a buffer is started in the DSP.
int32_t startEffectLines(void*) {
    QAIRootState& r = qaiRoot();
    // 0 asks for another call at the next sub-frame, so the start is retried until the DSP has its
    // lines.
    if (!QASDsp::getEffectLine(0)) return 0; // the DSP is not set up yet
    for (int line = 0; line < QAIBasic::kEffectLines; ++line) {
        // A line has no buffer when its length is 0 or too large, or when the allocation failed.
        if (!r.dspBuffers || !r.dspBuffers[line]) continue;
        QASDsp::TEffectConfig config;
        // The configuration is copied byte for byte between two separate types. The check covers
        // only their size, so a change to the fields of one has to be made in the same order in
        // the other.
        static_assert(sizeof config == sizeof(QAIDspEffectLine));
        std::memcpy(&config, &r.dspLines[line], sizeof config);
        QASDsp::setEffectLine(line, r.dspBuffers[line], &config);
    }
    return -1;
}

} // namespace

// By default the list handlers build the bank and wave records, the end hook registers them, and
// the other two hooks do the loading, first at init and then at the first frame.
QAIRootState::QAIRootState()
    : bankListHandler(QAIBasic::defaultBankListHandler),
      waveListHandler(QAIBasic::defaultWaveListHandler),
      initDataEndHook(QAInter::BankWave::registerBanks),
      userInitHook(QAInter::BankWave::loadAtInit),
      frameHook(QAInter::BankWave::loadAtFirstFrame) {}

// The default list handlers record where their list starts and build the
// list's records for the registration at the end of the data.
uint32_t QAIBasic::defaultBankListHandler(const uint8_t* data, uint32_t size, uint32_t position) {
    qaiRoot().bankListPosition = position;
    // The result is where the command walk goes on, and a value beyond the data's size stops it.
    return QAInter::BankWave::buildBankList(data, size, position);
}

uint32_t QAIBasic::defaultWaveListHandler(const uint8_t* data, uint32_t size, uint32_t position) {
    QAIRootState& r = qaiRoot();
    r.waveListPosition = position;
    uint32_t n = 0;
    // The list is stepped over here only to count its entries. The position that the walk
    // continues from comes from buildWaveList.
    const uint32_t next = skipList(data, size, position, &n);
    // The count is stored only if the closing zero was found, so a broken list does not leave a
    // partial number.
    if (next <= size) r.waveListCount = n;
    return QAInter::BankWave::buildWaveList(data, size, position);
}

// The handlers are used while initInterface parses the init data, so they must be set before it,
// and they are called without a null test.
void QAIBasic::setBankListHandler(ListHandler handler) { qaiRoot().bankListHandler = handler; }
void QAIBasic::setWaveListHandler(ListHandler handler) { qaiRoot().waveListHandler = handler; }
// This hook and the init-finished hook are called without a null test, so switching one off takes
// a function that does nothing. The user-init and frame hooks may be null.
void QAIBasic::setInitDataEndHook(Hook hook) { qaiRoot().initDataEndHook = hook; }
void QAIBasic::setUserInitHook(Hook hook) { qaiRoot().userInitHook = hook; }
void QAIBasic::setFrameHook(Hook hook) { qaiRoot().frameHook = hook; }
void QAIBasic::setInitFinishedHook(Hook hook) { qaiRoot().initFinishedHook = hook; }
void QAIBasic::setSequenceRequestCallback(QAISeqManager::SeqCallback callback) {
    QAISeqManager::setSeqCallback(callback);
}
uint32_t QAIBasic::getBankListPosition() { return qaiRoot().bankListPosition; }
uint32_t QAIBasic::getWaveListPosition() { return qaiRoot().waveListPosition; }
uint32_t QAIBasic::getWaveListCount() { return qaiRoot().waveListCount; }

const uint8_t* QAIBasic::categoryTable(uint32_t table) const {
    // Null stands both for a table number out of range and for a table that was refused because it
    // lay outside its block.
    return categoryTables && table < categoryTableCount ? categoryTables[table] : nullptr;
}
const void* QAIBasic::getStreamNameTable() const { return qaiRoot().streamNameTable; }
uint32_t QAIBasic::getStreamNameTableSize() const { return qaiRoot().streamNameTableSize; }

void* QAIBasic::copyInitBlock(const void* source, uint32_t size) {
    // At least one byte is asked for, so that a null result means a failed allocation and not an
    // empty block.
    void* copy = allocInterface(std::max<uint32_t>(size, 1), 32);
    if (copy && size) std::memcpy(copy, source, size);
    return copy;
}

void* QAIBasic::loadFileToTail(const char* path, uint32_t* size) {
    QKRHeap* heap = qaiRoot().rootHeap ? qaiRoot().rootHeap : QKRHeap::getCurrentHeap();
    QKRDvdFile file;
    void* block = nullptr;
    if (file.open(path) && file.getFileSize() > 0) {
        const uint32_t length = uint32_t(file.getFileSize());
        // The negative alignment takes the block from the tail of the heap, apart from the lasting
        // allocations, which is what lets releaseInitFile drop it with freeTail.
        block = QKRHeap::alloc(length, -32, heap);
        uint32_t read = 0;
        if (block && !QKRDvdRipper::loadToMainRAM(&file, block, 0, length, heap, 0, 0, nullptr, &read)) block = nullptr;
        // The size is written only when the file opens and is not empty, so the caller sets it to
        // 0 beforehand.
        if (size) *size = block ? length : 0;
    }
    file.close();
    return block;
}

void QAIBasic::releaseInitFile() {
    QAIParameters& p = QAIGlobalParameter::values();
    // The cleared pointer also marks the block as released, so a second call does not free the
    // tail again.
    if (!p.InitDataPointer) return;
    if (QKRHeap* root = qaiRoot().rootHeap) root->freeTail();
    // The block is gone: nothing may read it through the pointer again.
    p.InitDataPointer = nullptr;
    p.InitDataSize = 0;
    p.InitDataName = nullptr;
}

int QAIBasic::loadInitFile() {
    QAIParameters& p = QAIGlobalParameter::values();
    // The name is tried as it stands and then behind the resource path. The joined name stays in
    // the parameter, because InitDataName is set from it for the log lines.
    if (pc_dvd_path_to_entry(p.InitFileName) == -1) {
        const size_t length = std::strlen(p.AudioResPath) + std::strlen(p.InitFileName) + 1;
        auto* joined = static_cast<char*>(QKRHeap::alloc(uint32_t(length), 4, qaiRoot().rootHeap));
        if (!joined) return 0;
        std::snprintf(joined, length, "%s%s", p.AudioResPath, p.InitFileName);
        p.InitFileName = joined;
        if (pc_dvd_path_to_entry(p.InitFileName) == -1) return 0;
    }
    uint32_t size = 0;
    void* block = loadFileToTail(p.InitFileName, &size);
    if (!block) return 0;
    p.InitDataPointer = block;
    p.InitDataSize = size;
    p.InitDataName = p.InitFileName;
    parseInitData();
    // The block has to live through the parse and goes right after it, so the heap's tail is free
    // again before the rest of the set-up.
    releaseInitFile();
    return 1;
}

bool QAIBasic::parseInitData() {
    QAIRootState& r = qaiRoot();
    const QAIParameters& p = QAIGlobalParameter::values();
    const auto* data = static_cast<const uint8_t*>(p.InitDataPointer);
    // Null data counts as empty, so the walk reports a missing end command instead of reading
    // through the pointer.
    const uint32_t size = data ? p.InitDataSize : 0;
    const auto list = [&](uint32_t command, uint32_t position) {
        ListHandler handler = command == kCmdBankList ? r.bankListHandler : r.waveListHandler;
        return handler(data, size, position);
    };
    const auto block = [&](uint32_t command, uint32_t position) {
        InitBlock b{};
        // A refused block costs only its own command; the walk goes on with the next one.
        if (blockOf(InitWalk{data, size, position}, &b)) blockCommand(*this, command, b);
    };
    const InitWalkFault fault = walkInitCommands(data, size, list, block);
    if (fault.what) {
        badData(fault.what, fault.position);
        // The commands before the fault have already taken effect, but the end hook does not run,
        // so by default the banks built so far are not registered.
        return false;
    }
    r.initDataEndHook();
    return true;
}

const char* QAIBasic::findInitDataFault(const void* initData, uint32_t size, InitDataNeeds needs) {
    // A dry run: lists are stepped over with skipList instead of the installed handlers, and
    // neither the root state nor the parameters change. The result is the first fault's text, or
    // null.
    const auto* data = static_cast<const uint8_t*>(initData);
    const QASFileView view{data, data ? size : 0};
    const char* blockFault = nullptr;
    bool infoTable = false;
    bool streamNames = false;
    // A list entry's first word places its bank or wave-system file in the
    // data.
    const auto list = [&](uint32_t, uint32_t position) {
        const uint32_t next = skipList(data, uint32_t(view.size), position, nullptr);
        // `next` lies just behind the closing zero, so the test stops ahead of that zero: with
        // entries at 8 and 20 and the zero at 32, next is 36 and 32 + 4 < 36 fails. A list that is
        // not closed is not looked at.
        for (uint32_t at = position; next <= view.size && at + 4 < next; at += kListEntryBytes)
            if (view.u32(at) >= view.size && !blockFault) blockFault = "a list names a file outside it";
        return next;
    };
    const auto block = [&](uint32_t command, uint32_t position) {
        if (!view.holds(view.u32(position + 4), view.u32(position + 8)) && !blockFault)
            blockFault = "a block lies outside the file";
        infoTable = infoTable || command == kCmdInfoTable;
        streamNames = streamNames || command == kCmdStreamNames;
    };
    const InitWalkFault fault = walkInitCommands(data, uint32_t(view.size), list, block);
    // A fault that stopped the walk is reported ahead of a misplaced block, even if the block came
    // first.
    if (fault.what) return fault.what;
    if (blockFault) return blockFault;
    // Asked only once the data has proved well formed, and only for callers that need both tables.
    if (needs == InitDataNeeds::SoundAndStreamTables && !(infoTable && streamNames))
        return "it holds no sound table or no stream name table";
    return nullptr;
}

// ---- Effect lines ----

void QAIBasic::initDspEffectLines() {
    QAIRootState& r = qaiRoot();
    if (!r.haveDspLines) return;
    r.dspLengths = static_cast<uint32_t*>(allocInterface(16, 4));
    r.dspBuffers = static_cast<int16_t**>(allocInterface(kEffectLines * sizeof(int16_t*), 4));
    // Without both arrays the lines are not registered, and the getters and clearDspEffectBuffer
    // cope with either one being null.
    if (!r.dspLengths || !r.dspBuffers) return;
    for (int line = 0; line < kEffectLines; ++line) {
        r.dspLengths[line] = r.pendingLengths[line];
        r.dspBuffers[line] = nullptr;
        const uint32_t units = r.dspLengths[line];
        if (units == 0) continue;
        if (units > kMaxLineUnits) {
            badData("effect line longer than the DSP takes", uint32_t(line));
            // The length is set to 0 whenever a line gets no buffer, so the length that
            // getDspLineLength reports agrees with the missing buffer.
            r.dspLengths[line] = 0;
            continue;
        }
        auto* buffer = static_cast<int16_t*>(allocInterface(units * kEffectUnitBytes, 32));
        if (!buffer) {
            r.dspLengths[line] = 0;
            continue;
        }
        // The DSP starts with these buffers as they are, so old heap contents would be heard if
        // they were not zeroed.
        std::memset(buffer, 0, units * kEffectUnitBytes);
        r.dspBuffers[line] = buffer;
    }
    // The DSP's lines exist once the audio thread has started: they are
    // handed over at its first sub-frame.
    QASDriver::registerSubframeCallback(startEffectLines, nullptr);
    std::printf("[PC Port] Audio: DSP FX lines ready (%u scenes)\n", unsigned(r.dspSceneCount));
    std::fflush(stdout);
}

void QAIBasic::clearDspEffectBuffers() {
    for (int line = 0; line < kEffectLines; ++line) clearDspEffectBuffer(line);
}

void QAIBasic::clearDspEffectBuffer(int line) {
    QAIRootState& r = qaiRoot();
    // Lines without a buffer and calls before the set-up end here, so the loop over all lines and
    // the shutdown fade need no tests of their own.
    if (!r.dspBuffers || !r.dspLengths || line < 0 || line >= kEffectLines || !r.dspBuffers[line]) return;
    std::memset(r.dspBuffers[line], 0, r.dspLengths[line] * kEffectUnitBytes);
}

uint8_t QAIBasic::getDspSceneCount() const { return qaiRoot().dspSceneCount; }
uint32_t QAIBasic::getDspLineLength(int line) const {
    const QAIRootState& r = qaiRoot();
    return r.dspLengths && line >= 0 && line < kEffectLines ? r.dspLengths[line] : 0;
}
int16_t* QAIBasic::getDspLineBuffer(int line) const {
    const QAIRootState& r = qaiRoot();
    return r.dspBuffers && line >= 0 && line < kEffectLines ? r.dspBuffers[line] : nullptr;
}
const QAIDspEffectLine& QAIBasic::getDspLineConfig(int line) const {
    return qaiRoot().dspLines[std::clamp(line, 0, kEffectLines - 1)];
}
