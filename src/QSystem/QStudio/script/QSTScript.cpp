// The sequence interpreter, the control's advance and the script parser.
#include "QSystem/QStudio/QSTScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QStudio::object {

// Ids match by size and bytes. Two empty ids are equal whatever their pointers, which also keeps a
// null pointer away from memcmp.
bool TIDData::isEqual(const void* id, std::uint32_t size) const {
    if (size != mIDSize) return false;
    if (id == mID || size == 0) return true;
    return std::memcmp(id, mID, size) == 0;
}

} // namespace QStudio::object

namespace QStudio::stb {

using binary::loadBE32;
using binary::TSpan;

namespace {

enum TCommandType : std::uint32_t {
    kCommandEnd = 0,
    kCommandFlag = 1,
    kCommandWait = 2,
    kCommandJump = 3,
    kCommandSuspend = 4,
    kCommandParagraphs = 0x80,
};

enum TBuiltinParagraph : std::uint32_t {
    kParagraphFlag = 1,
    kParagraphWait = 2,
    kParagraphJump = 3,
    kParagraphData = 0x80,
    kParagraphDataWithID = 0x81,
    kParagraphFirstHooked = 0x100,
};

enum TFlagOperation : std::uint32_t { kFlagOr = 1, kFlagAnd = 2, kFlagXor = 3 };

// Moves bit 23 up into the sign bit and shifts back down, so 0xFFFFFC becomes -4 and 0x000004
// stays 4.
std::int32_t signExtend24(std::uint32_t value) { return std::int32_t(value << 8) >> 8; }

} // namespace

void reportFault(const char* what, std::uint32_t value) { std::printf("[QStudio] %s (%u)\n", what, value); }

// ---- objects ----

TObject::TObject(const TBlock& block)
    : object::TObject_ID(block.getIDSize() ? block.getID() : nullptr, block.getIDSize()),
      mLink(this),
      mKind(block.getKind()),
      mFlag(block.getFlag()),
      mSequence(block.getSequence()) {
    mNext = mSequence.mBegin;
}

// The object a control keeps for itself: it has no id and gets its sequence later, through reset,
// when the parser meets the control block.
TObject::TObject() : object::TObject_ID(nullptr, 0), mLink(this), mKind(kControlBlockKind), mFlag(0) {}

TObject::~TObject() = default;

// The default hooks ignore what they are given, so a derived object overrides just the ones it
// needs.
void TObject::onParagraph(std::uint32_t, const void*, std::uint32_t) {}
void TObject::onWait(std::uint32_t) {}
void TObject::onData(const void*, std::uint32_t, const void*, std::uint32_t) {}

const char* TObject::toString_status(int) {
    std::fprintf(stderr, "[PC Port] unimplemented (unused in original) function reached: %s\n",
                 "const char* QStudio::stb::TObject::toString_status(int)");
    std::abort();
}

// Puts the object back before its first command. The flags and the suspend count are not touched,
// so a disabled or suspended object stays so under its new sequence.
void TObject::reset(TSpan sequence) {
    mSequence = sequence;
    mStarted = 0;
    mWait = 0;
    mStatus = kStatusNotRun;
    mCurrent = nullptr;
    mNext = sequence.mBegin;
}

// The state is already ended when onEnd runs, so the hook sees the final status.
void TObject::endSequence() {
    mStarted = 0;
    mStatus = kStatusEnded;
    onEnd();
}

// Ends a sequence that can't be followed further. With mNext null and mStarted clear, later calls
// of advance return false at once; onEnd runs just for an object that had begun.
void TObject::stopBroken(const char* why) {
    reportFault(why, mKind);
    mNext = nullptr;
    mWait = 0;
    if (mStarted) {
        endSequence();
    } else {
        mStatus = kStatusEnded;
    }
}

// Runs commands until the frames are used up and returns false once the sequence has ended. One
// call may span several waits: with 5 frames, a wait of 2 and then a wait of 4, it calls
// onWait(2), runs the next command, calls onWait(3) and leaves mWait at 1.
bool TObject::advance(std::uint32_t frames) {
    bool waitCompleted = false;
    bool currentTaken = false; // a finished wait already moved on to the next command
    std::uint32_t budget = kCommandLimit;
    for (;;) {
        // Tested on every round, so a flag command that disables the object stops it before the
        // next command. The position and the remaining wait are kept, and true says that the
        // sequence is not over.
        if (mFlag & kFlagDisabled) {
            if (mStatus == kStatusRunning || mStatus == kStatusSuspended) {
                mStatus = kStatusDisabled;
                if (mStarted) onEnd();
            }
            return true;
        }
        // Enabled again: onBegin runs a second time to pair with the onEnd sent on disabling, and
        // the sequence goes on where it stood.
        if (mStatus == kStatusDisabled) {
            onBegin();
            mStatus = kStatusRunning;
        }
        const std::int32_t controlSuspend = mControl ? mControl->getSuspendEffective() : 0;
        // Suspended by the control or by its own count: mWait is not reduced, so the sequence
        // stands still, yet a started object still gets its onWait for the frames.
        if (controlSuspend > 0 || mSuspend > 0) {
            if (mStarted) {
                mStatus = kStatusSuspended;
                onWait(frames);
            }
            return true;
        }
        if (mWait == 0) {
            if (!currentTaken) mCurrent = mNext;
            currentTaken = false;
            // An end command is the end of the sequence: one that stands first
            // ends it before it has begun.
            if (isEndCommand(mCurrent)) mCurrent = mNext = nullptr;
            if (!mCurrent) {
                // A sequence that ends before its first command gets neither onBegin nor onEnd.
                if (!mStarted) return false;
                // Commands without a wait ran right up to the end, so the hook gets one call with
                // zero frames to act on their values before onEnd.
                if (!waitCompleted) onWait(0);
                endSequence();
                return false;
            }
            if (!mStarted) {
                mStarted = 1;
                onBegin();
            }
            mStatus = kStatusRunning;
            if (runCommand(&budget) == TStep::Ended) return false;
            // No wait was set: the next command runs in the same advance, at no cost in frames.
            // The budget bounds this loop, since a jump backwards could otherwise go round
            // forever.
            if (mWait == 0) continue;
        } else {
            mStatus = kStatusRunning;
        }
        if (frames < mWait) {
            mWait -= frames;
            onWait(frames);
            return true;
        }
        // Cleared before the hook runs, so onWait sees the wait as finished.
        const std::uint32_t waited = mWait;
        mWait = 0;
        onWait(waited);
        frames -= waited;
        waitCompleted = true;
        // The next command is looked up now, so that a sequence whose last wait has run out ends
        // in this advance and not in the following one.
        mCurrent = mNext;
        if (isEndCommand(mCurrent)) mCurrent = mNext = nullptr;
        if (!mCurrent) {
            endSequence();
            return false;
        }
        currentTaken = true;
    }
}

// Looks at the type byte alone. A command with fewer than four bytes left is not taken for an end;
// runCommand reports it as broken instead.
bool TObject::isEndCommand(const std::uint8_t* command) const {
    return command && mSequence.contains(command, 4) && (loadBE32(command) >> 24) == kCommandEnd;
}

// The offset counts from the start of the jumping command, not from the one after it: at byte 16,
// an offset of -8 leads to byte 8. The signed 64-bit sum shows a target before the start as
// negative, and the target must have room for a command word.
bool TObject::setJump(const std::uint8_t* command, std::int32_t offset) {
    const std::int64_t at = std::int64_t(command - mSequence.mBegin) + offset;
    if (at < 0 || !mSequence.holds(std::uint32_t(at), 4)) return false;
    mJump = mSequence.mBegin + at;
    return true;
}

// Bits 16 to 23 choose the operation and the low 16 bits are the mask: 0x02FFFE is an And with
// 0xFFFE, which clears bit 0. An unknown operation leaves the flags alone.
void TObject::applyFlagOperation(std::uint32_t value) {
    const std::uint16_t mask = std::uint16_t(value);
    switch ((value >> 16) & 0xFF) {
    case kFlagOr: mFlag |= mask; break;
    case kFlagAnd: mFlag &= mask; break;
    case kFlagXor: mFlag ^= mask; break;
    default: break;
    }
}

// Runs the command at mCurrent and sets mNext. The top byte of its word is the type and the rest
// the value: 0x02000005 waits 5 frames. Ended means that stopBroken has already closed the
// sequence, so the caller must not end it again.
TObject::TStep TObject::runCommand(std::uint32_t* budget) {
    if (*budget == 0) {
        stopBroken("commands without a wait past the limit of one advance; object kind");
        return TStep::Ended;
    }
    --*budget;
    if (!mSequence.contains(mCurrent, 4)) {
        stopBroken("command past the end of its sequence; object kind");
        return TStep::Ended;
    }
    const std::uint32_t word = loadBE32(mCurrent);
    const std::uint32_t type = word >> 24;
    const std::uint32_t value = word & 0xFFFFFF;
    // With the top bit set, the value is the length of the data that follows: 0x80000010 puts the
    // next command 20 bytes on. An unknown type of this form is thus stepped over whole.
    if (type & 0x80) {
        if (!mSequence.contains(mCurrent + 4, value)) {
            stopBroken("command data past the end of its sequence; object kind");
            return TStep::Ended;
        }
        mNext = mCurrent + 4 + value;
    } else {
        mNext = type == kCommandEnd ? nullptr : mCurrent + 4;
    }
    // Cleared for each command, so that a jump left by an earlier one is not taken again.
    mJump = nullptr;
    switch (type) {
    case kCommandFlag: applyFlagOperation(value); break;
    case kCommandWait: mWait = value; break;
    case kCommandJump:
        if (!setJump(mCurrent, signExtend24(value))) {
            stopBroken("jump out of its sequence; object kind");
            return TStep::Ended;
        }
        mNext = mJump;
        break;
    // A signed count: positive values suspend and negative ones release, and the object stands
    // still while the sum is above zero. advance tests it on its next round.
    case kCommandSuspend: mSuspend += signExtend24(value); break;
    case kCommandParagraphs: {
        mJumpBroken = false;
        runParagraphs(mCurrent + 4, value, mCurrent, budget);
        // runParagraphs returns early without an answer when the limit is spent; the zero left in
        // the budget is the sign of it.
        if (*budget == 0) {
            stopBroken("commands without a wait past the limit of one advance; object kind");
            return TStep::Ended;
        }
        if (mJumpBroken) {
            stopBroken("paragraph jump out of its sequence; object kind");
            return TStep::Ended;
        }
        // Paragraph jumps are taken after the whole command has run; of several, the last one
        // wins.
        if (mJump) mNext = mJump;
        break;
    }
    default: break;
    }
    return TStep::Continue;
}

void TObject::runParagraphs(const std::uint8_t* data, std::uint32_t size, const std::uint8_t* command,
                            std::uint32_t* budget) {
    const TSpan container(data, size);
    const std::uint8_t* p = data;
    std::uint32_t wait = mWait;
    // Each paragraph moves p on by at least its header or to the container's end, so the loop
    // finishes.
    while (p < container.mEnd) {
        // Paragraphs count against the same limit as commands.
        if (*budget == 0) return;
        --*budget;
        binary::TParagraph paragraph;
        if (!binary::readParagraph(container, p, binary::TByteOrder::Big, &paragraph)) {
            reportFault("paragraph past the end of its command; object kind", mKind);
            // What ran before the bad paragraph stays in force, and the sequence goes on after
            // this command, whose length is known from its own word.
            break;
        }
        if (paragraph.mType >= kParagraphFirstHooked) {
            onParagraph(paragraph.mType, paragraph.mData, paragraph.mSize);
        } else if (paragraph.mType == kParagraphWait) {
            if (paragraph.mSize >= 4) wait = loadBE32(paragraph.mData);
        } else {
            runBuiltinParagraph(paragraph, command);
        }
        p = paragraph.mNext;
    }
    // A paragraph's wait takes effect after the whole command.
    mWait = wait;
}

// Handles the types below kParagraphFirstHooked except the wait, which runParagraphs keeps to
// itself. Paragraphs too short for their value are passed over.
void TObject::runBuiltinParagraph(const binary::TParagraph& paragraph, const std::uint8_t* command) {
    switch (paragraph.mType) {
    case kParagraphFlag:
        if (paragraph.mSize >= 4) applyFlagOperation(loadBE32(paragraph.mData));
        break;
    case kParagraphJump:
        // The offset counts from the enclosing command, not from the paragraph. A bad one is just
        // noted here; runCommand stops the sequence once the remaining paragraphs have run.
        if (paragraph.mSize >= 4 && !setJump(command, std::int32_t(loadBE32(paragraph.mData)))) mJumpBroken = true;
        break;
    case kParagraphData: onData(nullptr, 0, paragraph.mData, paragraph.mSize); break;
    case kParagraphDataWithID: {
        if (paragraph.mSize < 4) break;
        // The id's size stands in the second half of the first word, the id follows, padded, and
        // the data takes the rest. Comparing with mSize - 4 avoids a sum that could wrap.
        const std::uint32_t idSize = binary::loadBE16(paragraph.mData + 2);
        const std::uint32_t idRoom = binary::padded(idSize);
        if (idRoom > paragraph.mSize - 4) {
            reportFault("data id past the end of its paragraph; object kind", mKind);
            break;
        }
        const std::uint8_t* after = paragraph.mData + 4 + idRoom;
        onData(paragraph.mData + 4, idSize, after, paragraph.mSize - 4 - idRoom);
        break;
    }
    default: break;
    }
}

// ---- factory ----

TObject* TFactory::create(const TBlock&) { return nullptr; }

void TFactory::destroy(TObject* object) { delete object; }

// ---- control ----

TControl::TControl() { mControlObject.setControl(this); }

TControl::~TControl() {
    // The objects belong to whoever made them; the list only lets them go.
    while (QSUPtrLink* link = mObjects.getFirstLink()) mObjects.remove(link);
}

void TControl::appendObject(TObject* object) {
    object->setControl(this);
    mObjects.append(&object->mLink);
}

void TControl::removeObject(TObject* object) { mObjects.remove(&object->mLink); }

// Returns the first match in list order. Size zero finds the first object without an id.
TObject* TControl::getObject(const void* id, std::uint32_t size) const {
    for (QSUPtrLink* link = mObjects.getFirstLink(); link; link = link->getNext()) {
        auto* object = static_cast<TObject*>(link->getObjectPtr());
        if (object->isEqual(id, size)) return object;
    }
    return nullptr;
}

TObject* TControl::getFirstObject() const {
    QSUPtrLink* link = mObjects.getFirstLink();
    return link ? static_cast<TObject*>(link->getObjectPtr()) : nullptr;
}

TObject* TControl::getNextObject(const TObject* object) {
    QSUPtrLink* link = object->mLink.getNext();
    return link ? static_cast<TObject*>(link->getObjectPtr()) : nullptr;
}

// The control's own object moves first, then the listed ones in order. Each next link is read
// after its object has advanced, so an object must stay linked and alive through its own advance.
bool TControl::advance(std::uint32_t frames) {
    // Taken before the control's object runs, so a suspend command it meets now reaches the listed
    // objects in the next advance.
    mSuspendEffective = mControlObject.getSuspend();
    bool alive = mControlObject.advance(frames);
    std::uint32_t any = 0;
    std::uint32_t all = 0xF;
    for (QSUPtrLink* link = mObjects.getFirstLink(); link; link = link->getNext()) {
        auto* object = static_cast<TObject*>(link->getObjectPtr());
        // The call stands left of the || so that it is made even when alive is already true.
        alive = object->advance(frames) || alive;
        any |= object->getStatus();
        all &= object->getStatus();
    }
    // The upper half holds the bits that any listed object has, the lower half those that all
    // share: statuses 2 and 3 give 0x30002. An empty list gives 0xF.
    mStatus = any << 16 | all;
    return alive;
}

// ---- parser ----

namespace {

constexpr std::uint32_t kHeaderSize = 32;
constexpr std::uint32_t kSmallestBlock = 8; // size and kind

bool isScriptMagic(const std::uint8_t* h) { return std::memcmp(h, "STB\0", 4) == 0 && h[4] == 0xFE && h[5] == 0xFF; }

} // namespace

// Keeps the file's span for the bounds checks in readHeader and readBlock. A block count that had
// to be cut makes the result false whatever the blocks answered.
bool TParse::parse(const void* data, std::uint32_t size, std::uint32_t flags) {
    if (!data) return false;
    mFile = TSpan(data, size);
    mFileEnded = false;
    mCountCut = false;
    const void* cursor = data;
    const bool ok = TParse_header_block::parse(&cursor, flags);
    return ok && !mCountCut;
}

bool TParse::readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) {
    *blockCount = 0;
    if (!mFile.holds(0, kHeaderSize)) {
        reportFault("script shorter than its header", mFile.size());
        mFileEnded = true;
        *cursor = mFile.mEnd;
        return false;
    }
    const std::uint8_t* h = mFile.mBegin;
    *cursor = h + kHeaderSize;
    std::uint32_t count = loadBE32(h + 12);
    // The most blocks that could fit: a file of 64 bytes has room for (64 - 32) / 8 = 4, so a
    // count of 10 is cut to 4.
    const std::uint32_t room = (mFile.size() - kHeaderSize) / kSmallestBlock;
    if (count > room) {
        reportFault("script block count past the end of the file", count);
        count = room;
        mCountCut = true;
    }
    *blockCount = count;
    const std::uint16_t version = binary::loadBE16(h + 6);
    if (!isScriptMagic(h) || version < 1 || version > 3) return false;
    return checkHeader(h, flags);
}

bool TParse::checkHeader(const std::uint8_t*, std::uint32_t) { return true; }

// Reports the block and answers whether the caller's flags tolerate it.
bool TParse::refuseBlock(const char* why, std::uint32_t value, std::uint32_t flags) {
    reportFault(why, value);
    return (flags & kParseSkipUnaccepted) != 0;
}

bool TParse::readBlock(const void** cursor, std::uint32_t* size, std::uint32_t flags) {
    *size = 0;
    // Past a block that ran over the end nothing more is read.
    if (mFileEnded) return (flags & kParseSkipUnaccepted) != 0;
    const auto* p = static_cast<const std::uint8_t*>(*cursor);
    if (!mFile.contains(p, kSmallestBlock)) {
        mFileEnded = true;
        return refuseBlock("script block header past the end of the file at offset", std::uint32_t(p - mFile.mBegin),
                           flags);
    }
    const std::uint32_t blockSize = loadBE32(p);
    // A size below 8 could not even cover the block's own header, and a size of zero would leave
    // the cursor where it is.
    if (blockSize < kSmallestBlock || !mFile.contains(p, blockSize)) {
        mFileEnded = true;
        return refuseBlock("script block size past the end of the file", blockSize, flags);
    }
    *cursor = p + blockSize;
    *size = blockSize;
    // The cursor has already moved past the block, so a block that is refused here is still
    // stepped over.
    return parseBlockBody(TBlock(TSpan(p, blockSize)), flags);
}

bool TParse::parseBlockBody(const TBlock& block, std::uint32_t flags) { return parseObjectBlock(block, flags); }

// Order matters: the control block is taken first and heeds no flags, then an existing object is
// restarted, and only then may a new one be made.
bool TParse::parseObjectBlock(const TBlock& block, std::uint32_t flags) {
    if (!block.isWellFormed()) return refuseBlock("script block shorter than its id", block.size(), flags);
    if (block.getKind() == kControlBlockKind) {
        mControl->referObject_control().reset(block.getSequence());
        return true;
    }
    if (flags & kParseRestartExisting) {
        // An id not yet in the control falls through to creation, so one script may both restart
        // and add objects.
        if (TObject* existing = mControl->getObject(block.getIDSize() ? block.getID() : nullptr, block.getIDSize())) {
            existing->reset(block.getSequence());
            return true;
        }
    }
    if (flags & kParseCreateNone) return true;
    TFactory* factory = mControl->getFactory();
    // Without a factory the block fails even under kParseSkipUnaccepted.
    if (!factory) return false;
    TObject* object = factory->create(block);
    if (!object) return (flags & kParseSkipUnaccepted) != 0;
    mControl->appendObject(object);
    return true;
}

// ---- typed data ----

bool parseTypedData(const TSpan& container, const void* p, TTypedData* out) {
    // Indexed by the low three bits of the header; bit 3 says that a count byte follows. Header
    // 0x0B with count 3 is type 3 with three elements of 4 bytes, 14 bytes in all.
    static constexpr std::uint32_t kElementSizes[8] = {0, 1, 2, 4, 8, 16, 32, 64};
    *out = TTypedData();
    const auto* b = static_cast<const std::uint8_t*>(p);
    if (!container.contains(b, 1)) return false;
    const std::uint8_t header = b[0];
    // A zero header is valid and means no data, so the result stays at its defaults.
    if (header == 0) return true;
    const std::uint8_t* q = b + 1;
    std::uint32_t count = 1;
    if (header & 0x08) {
        if (!container.contains(q, 1)) return false;
        count = *q++;
    }
    out->mType = header & ~0x08u;
    out->mElementSize = kElementSizes[header & 7];
    out->mCount = count;
    if (out->mElementSize == 0) return true;
    // At most 255 * 64 = 16320, so the product can't overflow.
    const std::uint32_t bytes = count * out->mElementSize;
    if (!container.contains(q, bytes)) {
        *out = TTypedData();
        return false;
    }
    out->mData = q;
    out->mNext = q + bytes;
    return true;
}

} // namespace QStudio::stb
