// The walk over a message that both processors share: characters, control
// tags, insertions, selects and the end of each string. The message bytes
// come from disc files, so every read stays inside the text's block.
#include <cstdio>
#include <cstring>

#include "QSystem/QMessage/QMSControl.h"

namespace QMessage {

// ---- TagData ---------------------------------------------------------------

bool TagData::u8(std::uint32_t offset, std::uint8_t& out) const {
    // On failure out keeps its old value, as in the wider readers below.
    if (offset >= length) return false;
    out = data[offset];
    return true;
}

bool TagData::s8(std::uint32_t offset, std::int8_t& out) const {
    std::uint8_t v;
    if (!u8(offset, v)) return false;
    out = std::int8_t(v);
    return true;
}

bool TagData::u16(std::uint32_t offset, std::uint16_t& out) const {
    // Comparing offset first keeps the subtraction from wrapping. With length 3, offset 2 leaves
    // one byte and is refused.
    if (offset > length || length - offset < 2) return false;
    std::uint8_t b[2];
    std::memcpy(b, data + offset, 2);
    // Tag data is big-endian and may be unaligned, so it is put together by byte: 12 34 gives
    // 0x1234.
    out = std::uint16_t(b[0] << 8 | b[1]);
    return true;
}

bool TagData::u32(std::uint32_t offset, std::uint32_t& out) const {
    if (offset > length || length - offset < 4) return false;
    std::uint8_t b[4];
    std::memcpy(b, data + offset, 4);
    // The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as an int,
    // would reach the sign bit.
    out = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
    return true;
}

TagData TagData::from(std::uint32_t offset) const {
    // An offset past the end gives an empty range at the end, so later reads fail cleanly.
    if (offset >= length) return {data + length, 0};
    return {data + offset, length - offset};
}

// The base reference supplies no text, and a null text makes the insertion a no-op.
const char* TReference::getText(std::uint32_t, const TagData&, TProcessor*) { return nullptr; }

// ---- TProcessor ------------------------------------------------------------

namespace {

// A reference's text, bounded by its own terminator.
TextSpan spanOfString(const char* text) {
    if (!text) return {};
    // The terminator is part of the span: processItem must read it to see a normal end instead of
    // text that ran past its block.
    return {text, text + std::strlen(text) + 1};
}

} // namespace

// Drops any insertion or select in progress and starts on the new text. The resource cache is left
// alone, so callers that change group set it separately.
void TProcessor::reset(TextSpan text) {
    mEndHandler = EndHandler::Normal;
    mCurrent = text;
    mStackCount = 0;
    setText(text.text);
    onReset();
}

bool TProcessor::isLeadByte(int byte) const {
    const TResourceContainer* container = mReference ? mReference->mContainer : nullptr;
    return container && container->isLeadByte(byte);
}

// The last resource found is kept, because index insertions and index targets refer to its group.
// A failed lookup clears the cache.
TResource* TProcessor::findResource(std::uint16_t group) {
    if (mResourceCache && mResourceCache->getGroup() == group) return mResourceCache;
    const TResourceContainer* container = mReference ? mReference->mContainer : nullptr;
    mResourceCache = container ? container->findResourceByGroup(group) : nullptr;
    return mResourceCache;
}

// Searches the cached resource first, then the container's others. A hit becomes the new cache;
// 0xFFFFFFFF means not found.
std::uint32_t TProcessor::findCodeByID(std::uint32_t mainId, std::uint32_t subId) {
    auto codeIn = [&](TResource* r) -> std::uint32_t {
        const std::uint16_t index = r->findIndexByMessageID(mainId, subId, nullptr);
        if (index == 0xFFFF) return 0xFFFFFFFFu;
        mResourceCache = r;
        return messageCode(r->getGroup(), index);
    };
    if (mResourceCache) {
        const std::uint32_t code = codeIn(mResourceCache);
        if (code != 0xFFFFFFFFu) return code;
    }
    const TResourceContainer* container = mReference ? mReference->mContainer : nullptr;
    if (!container) return 0xFFFFFFFFu;
    for (TResource* r = container->getFirstResource(); r; r = r->mNext) {
        if (r == mResourceCache) continue;
        const std::uint32_t code = codeIn(r);
        if (code != 0xFFFFFFFFu) return code;
    }
    return 0xFFFFFFFFu;
}

// A code holds the group in its high half and the index in its low half: 0x00020005 is message 5
// of group 2. Both the entry and the text must exist for success.
bool TProcessor::lookupMessage(std::uint32_t code, const std::uint8_t** entry, TextSpan* text) {
    TResource* r = findResource(std::uint16_t(code >> 16));
    if (!r) return false;
    const std::uint16_t index = std::uint16_t(code);
    *entry = r->getEntry(index);
    if (!*entry) return false;
    *text = r->getText(index);
    return bool(*text);
}

void TProcessor::beginByCode(std::uint16_t group, std::uint16_t index) {
    const std::uint8_t* entry = nullptr;
    TextSpan text;
    // An unknown message leaves the current walk as it was.
    if (!lookupMessage(messageCode(group, index), &entry, &text)) return;
    reset(text);
    begin(entry, text.text);
}

void TProcessor::beginByID(std::uint32_t mainId, std::uint32_t subId) {
    const std::uint32_t code = findCodeByID(mainId, subId);
    if (code == 0xFFFFFFFFu) return;
    beginByCode(std::uint16_t(code >> 16), std::uint16_t(code));
}

// The lookup goes through findResource, so it also moves the cache to the code's group.
TextSpan TProcessor::getMessageText(std::uint32_t code) {
    const std::uint8_t* entry = nullptr;
    TextSpan text;
    return lookupMessage(code, &entry, &text) ? text : TextSpan{};
}

bool TProcessor::pushAndContinue(TextSpan text) {
    // A full stack or an empty text drops the insertion, and the message goes on after the tag.
    // The depth limit also stops texts that insert themselves.
    if (!text || mStackCount >= kStackDepth) return false;
    mStack[mStackCount++] = mCurrent;
    mCurrent = text;
    return true;
}

bool TProcessor::endBroken(const char* why) {
    std::printf("[PC Port] QMessage: %s; the message ends here\n", why);
    // With the stack emptied, no outer text is resumed after the break.
    mStackCount = 0;
    mEndHandler = EndHandler::Normal;
    end();
    return false;
}

// Handles one character, tag or string end and returns false once the message is over. The
// processors' loops rely on that to stop.
bool TProcessor::processItem() {
    if (!mCurrent.text || mCurrent.text >= mCurrent.end) return endBroken("text runs past its block");
    const auto byte = std::uint8_t(*mCurrent.text);
    if (byte == 0) {
        // The terminator is passed before the handler runs, since the handler may replace
        // mCurrent.
        ++mCurrent.text;
        return onStringEnd();
    }
    if (byte == kTagStart) return processTag();
    int code = byte;
    // A lead byte takes its partner only if that byte lies inside the span and is not the
    // terminator; otherwise it stands alone. With 0x82 as a lead byte, 82 A0 gives 0x82A0.
    if (isLeadByte(byte) && mCurrent.end - mCurrent.text >= 2 && mCurrent.text[1] != 0) {
        code = byte << 8 | std::uint8_t(mCurrent.text[1]);
        mCurrent.text += 2;
    } else {
        ++mCurrent.text;
    }
    onCharacter(code);
    return true;
}

// The second byte is the length of the whole tag and the next three form the code: 01 00 02 is
// group 1, id 2. What follows the header is the tag's data.
bool TProcessor::processTag() {
    const char* at = mCurrent.text;
    if (mCurrent.end - at < std::ptrdiff_t(kTagHeaderSize)) return endBroken("control tag runs past its text");
    std::uint8_t header[kTagHeaderSize];
    std::memcpy(header, at, kTagHeaderSize);
    const std::uint32_t length = header[1];
    // A shorter length would make the data length wrap, and a length of 0 would leave the walk on
    // the same tag for ever.
    if (length < kTagHeaderSize) return endBroken("control tag shorter than its header");
    if (std::uint32_t(mCurrent.end - at) < length) return endBroken("control tag runs past its text");
    const std::uint32_t code = std::uint32_t(header[2]) << 16 | std::uint32_t(header[3]) << 8 | header[4];
    const TagData data{reinterpret_cast<const std::uint8_t*>(at + kTagHeaderSize), length - kTagHeaderSize};
    // The position moves past the tag before it is handled, because insertions save it as their
    // return point and selects measure their offsets from it.
    mCurrent.text = at + length;
    // A handler that returns true has dealt with the tag, and the shared handling is skipped.
    if (!onTag(code, data)) processGroupTag(code, data);
    return true;
}

// Plays several strings in turn and then resumes after the tag. The low half of the code is the
// number of choices, and the data lists their offsets from the end of the tag. Offsets 10 and 20
// play after+10 up to its zero, then after+20, then go back to after.
void TProcessor::beginSelect(std::uint32_t code, const TagData& data, TextSpan after) {
    const std::uint32_t choices = code & 0xFFFF;
    if (choices == 0 || mStackCount >= kStackDepth) return;
    mSelectWide = (code >> 16) == kGroupSelect32;
    mSelectBase = after;
    mSelectOffsets = data;
    mSelectNext = 0;
    mSelectLeft = choices;
    std::uint32_t offset = 0;
    // This comes before the push, so a bad first offset leaves the walk at the text after the tag.
    if (!readSelectOffset(offset)) return;
    const int depth = mStackCount;
    mStack[mStackCount++] = mCurrent;
    mCurrent = {after.text + offset, after.end};
    mEndHandler = EndHandler::Select;
    onSelectBegin(int(choices), depth, mCurrent.text);
}

bool TProcessor::readSelectOffset(std::uint32_t& offset) {
    bool ok;
    if (mSelectWide) {
        ok = mSelectOffsets.u32(mSelectNext, offset);
        mSelectNext += 4;
    } else {
        std::uint16_t narrow = 0;
        ok = mSelectOffsets.u16(mSelectNext, narrow);
        offset = narrow;
        mSelectNext += 2;
    }
    // An offset equal to the span's length is refused too, as no byte could be read there.
    if (!ok || offset >= std::uint32_t(mSelectBase.end - mSelectBase.text)) {
        std::printf("[PC Port] QMessage: select offset outside its text; select skipped\n");
        return false;
    }
    return true;
}

// Decides what follows a terminator: the next choice of a select, the text that was interrupted,
// or the end of the message.
bool TProcessor::onStringEnd() {
    if (mEndHandler == EndHandler::Select && mStackCount > 0) {
        --mSelectLeft;
        const TextSpan popped = mStack[--mStackCount];
        std::uint32_t offset = 0;
        // After the last choice no offset is read. A bad offset ends the select early in the same
        // way, back at the position after the tag.
        if (mSelectLeft == 0 || !readSelectOffset(offset)) {
            mEndHandler = EndHandler::Normal;
            mCurrent = popped;
            onSelectEnd();
            return true;
        }
        // The return point goes back on the stack so that the next choice's end finds it again.
        mStack[mStackCount++] = popped;
        mCurrent = {mSelectBase.text + offset, mSelectBase.end};
        onSelectSeparate();
        return true;
    }
    if (mStackCount > 0) {
        mCurrent = mStack[--mStackCount];
        return true;
    }
    end();
    return false;
}

// The high byte of the code is the group, the low 16 bits its id. Unknown groups are ignored,
// since the walk has already passed the tag.
void TProcessor::processGroupTag(std::uint32_t code, const TagData& data) {
    const auto group = std::uint8_t(code >> 16);
    const auto id = std::uint16_t(code);
    switch (group) {
    case kGroupSelect32:
    case kGroupSelect16: beginSelect(code, data, mCurrent); return;
    case kGroupInsertIndex:
        // The index counts within the cached resource; without one, or with an index out of range,
        // nothing is inserted.
        if (mResourceCache && id < mResourceCache->getMessageCount()) pushAndContinue(mResourceCache->getText(id));
        return;
    case kGroupInsertWord:
        if (mReference) pushAndContinue(spanOfString(const_cast<TReference*>(mReference)->getText(id, data, this)));
        return;
    case kGroupSystem:
        if (!onSystemTag(id, data)) processSystemTag(id, data);
        return;
    default: return;
    }
}

// Both insertions need a 32-bit value at the start of the data, and shorter data inserts nothing.
// One passes the value to the reference, the other looks it up as a message code.
void TProcessor::processSystemTag(std::uint16_t id, const TagData& data) {
    std::uint32_t value = 0;
    if (id == kSystemInsertValue && data.u32(0, value) && mReference) {
        pushAndContinue(spanOfString(const_cast<TReference*>(mReference)->getText(value, data, this)));
    } else if (id == kSystemInsertCode && data.u32(0, value)) {
        pushAndContinue(getMessageText(value));
    }
}

// ---- TRenderingProcessor ---------------------------------------------------

void TRenderingProcessor::processGroupTag(std::uint32_t code, const TagData& data) {
    const auto group = std::uint8_t(code >> 16);
    // The test depends on these groups having consecutive numbers.
    if (group >= kGroupBranchCodes && group <= kGroupJumpIndex) return; // jumps and branches are the sequence's
    TProcessor::processGroupTag(code, data);
}

// Draws up to endPosition, or to the message's end when it is null. The position is compared
// between items, so it must fall on the start of an item.
void TRenderingProcessor::process(const char* endPosition) {
    for (;;) {
        if (mCurrent.text == endPosition && endPosition) {
            end();
            return;
        }
        if (!processItem()) return;
    }
}

// ---- TSequenceProcessor ----------------------------------------------------

namespace {
constexpr int kMaxJumpsPerCall = 16;
}

// Branch and jump tags only record what is to happen; process acts on it before the next item. A
// register tag stores a table without starting a branch, for a later kGroupBranchRegistered tag to
// use.
void TSequenceProcessor::processGroupTag(std::uint32_t code, const TagData& data) {
    const auto group = std::uint8_t(code >> 16);
    const auto id = std::uint16_t(code);
    std::uint16_t count = 0;
    switch (group) {
    case kGroupBranchCodes:
    case kGroupBranchIndexes:
        mRule = group == kGroupBranchCodes ? TargetRule::CodeTable : TargetRule::IndexTable;
        // The data starts with the 16-bit count, and the table follows it. Data too short for a
        // count gives 0 choices, so no answer finds a target.
        mChoiceCount = data.u16(0, count) ? count : 0;
        mTargetTable = data.from(2);
        mStatus = kBranchPending;
        onBranchBegin(id);
        return;
    case kGroupBranchRegistered:
        mStatus = kBranchPending;
        onBranchBegin(id);
        return;
    case kGroupRegisterCodes:
    case kGroupRegisterIndexes:
        mRule = group == kGroupRegisterCodes ? TargetRule::CodeTable : TargetRule::IndexTable;
        mTargetTable = data;
        // Here the tag's id is the count, so the table takes up the data from its first byte.
        mChoiceCount = id;
        return;
    case kGroupJumpIndex:
        mStatus = kJumpPending;
        mRule = TargetRule::Index;
        mTargetValue = id;
        return;
    default: TProcessor::processGroupTag(code, data);
    }
}

void TSequenceProcessor::processSystemTag(std::uint16_t id, const TagData& data) {
    std::uint32_t code = 0;
    if (id == kSystemJumpCode) {
        if (!data.u32(0, code)) return;
        mStatus = kJumpPending;
        mRule = TargetRule::Code;
        mTargetValue = code;
        return;
    }
    TProcessor::processSystemTag(id, data);
}

// Turns the stored rule and the choice into a message code and hands it to the control. False
// leaves the control's target as it was, and process goes on with the current text.
bool TSequenceProcessor::applyTarget(std::uint32_t choice) {
    if (!mControl) return false;
    // Index rules stay within the cached resource's group, or group 0 without one.
    const std::uint16_t cachedGroup = mResourceCache ? mResourceCache->getGroup() : 0;
    std::uint32_t code = 0;
    std::uint16_t index = 0;
    switch (mRule) {
    case TargetRule::Code: code = mTargetValue; break;
    case TargetRule::CodeTable:
        // Codes take 4 bytes each and indexes 2, so choice 3 is read at byte 12 here and at byte 6
        // in an index table.
        if (choice >= mChoiceCount || !mTargetTable.u32(4 * choice, code)) return false;
        break;
    case TargetRule::Index:
        code = messageCode(cachedGroup, std::uint16_t(mTargetValue));
        if (mTargetValue >= kNoTargetIndex) return false;
        break;
    case TargetRule::IndexTable:
        if (choice >= mChoiceCount || !mTargetTable.u16(2 * choice, index)) return false;
        code = messageCode(cachedGroup, index);
        break;
    case TargetRule::None: return false;
    }
    // Indexes from kNoTargetIndex up mean that there is no target.
    if ((code & 0xFFFF) >= kNoTargetIndex) return false;
    return mControl->setTarget(std::uint16_t(code >> 16), std::uint16_t(code));
}

void TSequenceProcessor::restartAtControlText() {
    // The cache comes first so that the new text's index tags refer to its own group. The reset
    // also abandons insertions and selects of the old text.
    setResourceCache(mControl->getResource());
    reset(mControl->getTextStart());
}

// Runs the message until it ends, which returns null, or has to wait, which returns the position
// reached. Calling again resumes there.
const char* TSequenceProcessor::process(const char* endPosition) {
    // Messages that jump between each other without revealing anything would
    // spin here for ever: past a few jumps in one call, the rest wait for the
    // next call.
    int jumpsTaken = 0;
    for (;;) {
        if ((mStatus == kJumpPending || mStatus == kBranchPending) && jumpsTaken == kMaxJumpsPerCall)
            return mCurrent.text;
        if (mStatus == kJumpPending) {
            // The jump stays pending, so the next call asks again.
            if (!canJump()) return mCurrent.text;
            // Cleared before the target is tried, so that a failed jump carries on with the text
            // after the tag.
            mStatus = kRunning;
            if (applyTarget(0)) {
                ++jumpsTaken;
                restartAtControlText();
                onJump(mControl->getEntry(), mControl->getTextStart().text);
            }
        }
        if (mStatus == kBranchPending) {
            const std::uint32_t answer = queryBranch();
            // Answers below 0x10000 are choice numbers. kBranchNone drops the branch and reads on,
            // while kBranchWait leaves it pending for the next call.
            if (answer < 0x10000) {
                mStatus = kRunning;
                if (applyTarget(answer)) {
                    ++jumpsTaken;
                    restartAtControlText();
                    onBranch(mControl->getEntry(), mControl->getTextStart().text);
                }
            } else if (answer == kBranchNone) {
                mStatus = kRunning;
            } else if (answer == kBranchWait) {
                return mCurrent.text;
            }
        }
        if (endPosition && mCurrent.text == endPosition) {
            end();
            return nullptr;
        }
        // Asked before each item, so a pause leaves that item unread.
        if (!canContinue()) return mCurrent.text;
        if (!processItem()) return nullptr;
    }
}

// ---- TControl --------------------------------------------------------------

TProcessor* TControl::lookupProcessor() const {
    // The sequence processor comes first; rendering serves lookups when there is no sequence.
    if (mSequence) return mSequence;
    return mRendering;
}

void TControl::reset() {
    mEntry = nullptr;
    mTextStart = {};
    mSequencePosition = nullptr;
    mRenderStart = {};
    if (mSequence) mSequence->reset({});
    if (mRendering) mRendering->reset({});
}

// All lookups are done before the first write, so a failure keeps the previous target whole.
bool TControl::setTarget(std::uint16_t group, std::uint16_t index) {
    TProcessor* p = lookupProcessor();
    TResource* r = p ? p->findResource(group) : nullptr;
    const std::uint8_t* entry = r ? r->getEntry(index) : nullptr;
    const TextSpan text = entry ? r->getText(index) : TextSpan{};
    if (!text) return false;
    mGroup = group;
    mIndex = index;
    mResource = r;
    mEntry = entry;
    mTextStart = text;
    // Kept apart from mTextStart, which update clears at the end, so that render can still draw a
    // finished message.
    mRenderStart = text;
    return true;
}

bool TControl::setMessageCode(std::uint16_t group, std::uint16_t index) {
    if (!setTarget(group, index)) {
        mEntry = nullptr;
        return false;
    }
    if (mSequence) {
        // As in a jump, the cache is set before the new text starts.
        mSequence->setResourceCache(mResource);
        mSequence->reset(mTextStart);
        mSequence->begin(mEntry, mTextStart.text);
    }
    return true;
}

bool TControl::setMessageID(std::uint32_t mainId, std::uint32_t subId) {
    TProcessor* p = lookupProcessor();
    const std::uint32_t code = p ? p->findCodeByID(mainId, subId) : 0xFFFFFFFFu;
    if (code == 0xFFFFFFFFu) {
        mEntry = nullptr;
        return false;
    }
    return setMessageCode(std::uint16_t(code >> 16), std::uint16_t(code));
}

// Advances the sequence by one call and returns false once the message is over. The position is
// then null, which makes render draw the text to its end.
bool TControl::update() {
    if (!mTextStart || !mSequence) return false;
    mSequencePosition = mSequence->process(nullptr);
    if (!mSequencePosition) {
        mTextStart = {};
        return false;
    }
    return true;
}

// Each call draws from the start of the message again, up to the point the sequence has reached.
void TControl::render() {
    if (!mRenderStart || !mRendering) return;
    mRendering->setResourceCache(mResource);
    mRendering->reset(mRenderStart);
    mRendering->begin(mEntry, mRenderStart.text);
    mRendering->process(mSequencePosition);
}

} // namespace QMessage
