// The message library's processing half: the reference that supplies
// inserted texts, the two processors that walk a message (the sequence
// processor reveals it over the frames and follows jumps and branches, the
// rendering processor walks the revealed part to draw it) and the control
// that ties one message to both.
//
// A message is a zero-terminated byte string with control tags:
//   0x1A, length L (the five header bytes included), group, id (big-endian
//   16 bits), L - 5 bytes of data. The tag's code is group x 65536 + id.
// A tag of length below 5, or one that runs past its text, ends the message
// with one log line, as does a text that runs out before its terminator.
#pragma once

#include <cstdint>

#include "QSystem/QMessage/QMSResource.h"

namespace QMessage {

class TProcessor;
class TSequenceProcessor;
class TRenderingProcessor;

// Bounded big-endian reads of a tag's data: a read past the data answers
// false and leaves the value alone.
struct TagData {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;

    bool u8(std::uint32_t offset, std::uint8_t& out) const;
    bool s8(std::uint32_t offset, std::int8_t& out) const;
    bool u16(std::uint32_t offset, std::uint16_t& out) const;
    bool u32(std::uint32_t offset, std::uint32_t& out) const;
    TagData from(std::uint32_t offset) const;
};

// Library tag groups.
enum TagGroup : std::uint8_t {
    kGroupSelect32 = 0xF5,
    kGroupSelect16 = 0xF6,
    kGroupBranchCodes = 0xF7,
    kGroupBranchIndexes = 0xF8,
    kGroupBranchRegistered = 0xF9,
    kGroupRegisterCodes = 0xFA,
    kGroupRegisterIndexes = 0xFB,
    kGroupJumpIndex = 0xFC,
    kGroupInsertIndex = 0xFD,
    kGroupInsertWord = 0xFE,
    kGroupSystem = 0xFF,
};

// System tag ids of group 0xFF the library handles.
enum SystemTag : std::uint16_t { kSystemInsertValue = 4, kSystemInsertCode = 5, kSystemJumpCode = 6 };

constexpr std::uint8_t kTagStart = 0x1A;
constexpr std::uint32_t kTagHeaderSize = 5;
constexpr int kStackDepth = 4;
constexpr std::uint32_t kNoTargetIndex = 0xFF00;      // a target index at or above this is none
constexpr std::uint32_t kNoMessageCode = 0xFFFFFFFFu; // no table holds the message

inline std::uint32_t messageCode(std::uint16_t group, std::uint16_t index) {
    return std::uint32_t(group) << 16 | index;
}

class TReference {
public:
    virtual ~TReference() = default;
    // The text to insert for a value, or none.
    virtual const char* getText(std::uint32_t value, const TagData& data, TProcessor* processor);

    TResourceContainer* mContainer = nullptr;
};

class TProcessor {
public:
    explicit TProcessor(const TReference* reference) : mReference(reference) {}
    virtual ~TProcessor() = default;
    TProcessor(const TProcessor&) = delete;
    TProcessor& operator=(const TProcessor&) = delete;

    virtual void onReset() {}
    virtual void onCharacter(int code) { (void)code; }
    virtual bool onTag(std::uint32_t code, const TagData& data) {
        (void)code, (void)data;
        return false;
    }
    virtual bool onSystemTag(std::uint16_t id, const TagData& data) {
        (void)id, (void)data;
        return false;
    }
    virtual void onSelectBegin(int choices, int depth, const char* first) { (void)choices, (void)depth, (void)first; }
    virtual void onSelectEnd() {}
    virtual void onSelectSeparate() {}
    virtual void setText(const char* text) { (void)text; }
    virtual bool isIdle() const { return true; }
    virtual void begin(const std::uint8_t* entry, const char* text) { onBegin(entry, text); }
    virtual void end() { onEnd(); }
    virtual void processGroupTag(std::uint32_t code, const TagData& data);
    virtual void processSystemTag(std::uint16_t id, const TagData& data);
    virtual void onBegin(const std::uint8_t* entry, const char* text) { (void)entry, (void)text; }
    virtual void onEnd() {}

    // Back to a text's start: normal end handler, stack emptied.
    void reset(TextSpan text);
    // The cached resource when its group matches, else the container's.
    TResource* findResource(std::uint16_t group);
    // A message code by ID pair, 0xFFFFFFFF when no table has it.
    std::uint32_t findCodeByID(std::uint32_t mainId, std::uint32_t subId);
    void beginByCode(std::uint16_t group, std::uint16_t index);
    void beginByID(std::uint32_t mainId, std::uint32_t subId);
    TextSpan getMessageText(std::uint32_t code);

    const TReference* getReference() const { return mReference; }
    void setReference(const TReference* reference) { mReference = reference; }
    TResource* getResourceCache() const { return mResourceCache; }
    void setResourceCache(TResource* resource) { mResourceCache = resource; }
    const char* getCurrent() const { return mCurrent.text; }
    int getStackDepth() const { return mStackCount; }
    bool isLeadByte(int byte) const;

    // Operations of the library's interface that nothing here calls: each
    // stops the program with its signature.
    [[noreturn]] void popCurrent();
    [[noreturn]] static bool on_select_end(TProcessor* processor);
    [[noreturn]] static bool on_select_separate(TProcessor* processor);

protected:
    // One item at the current position (a terminator, a tag or a
    // character); false when the message is over.
    bool processItem();
    // Continues at a text, saving the current position; false (nothing done)
    // when the stack is full.
    bool pushAndContinue(TextSpan text);
    // A message's INF1 entry and text by code.
    bool lookupMessage(std::uint32_t code, const std::uint8_t** entry, TextSpan* text);
    // Ends the walk of a broken message with one log line.
    bool endBroken(const char* why);

    const TReference* mReference;
    TResource* mResourceCache = nullptr;
    TextSpan mCurrent;
    TextSpan mStack[kStackDepth];
    int mStackCount = 0;

private:
    enum class EndHandler : std::uint8_t { Normal, Select };
    bool onStringEnd();
    bool processTag();
    void beginSelect(std::uint32_t code, const TagData& data, TextSpan after);
    bool readSelectOffset(std::uint32_t& offset);

    EndHandler mEndHandler = EndHandler::Normal;
    bool mSelectWide = false;
    TextSpan mSelectBase;
    TagData mSelectOffsets;
    std::uint32_t mSelectNext = 0;
    std::uint32_t mSelectLeft = 0;
};

class TControl;

class TSequenceProcessor : public TProcessor {
public:
    enum Status : std::uint8_t { kNoText = 0, kEnded = 1, kRunning = 2, kJumpPending = 3, kBranchPending = 4 };
    static constexpr std::uint32_t kBranchNone = 0xFFFFFFFEu;
    static constexpr std::uint32_t kBranchWait = 0xFFFFFFFFu;

    TSequenceProcessor(const TReference* reference, TControl* control) : TProcessor(reference), mControl(control) {}

    void setText(const char* text) override { mStatus = text ? kRunning : kNoText; }
    bool isIdle() const override { return mStatus == kNoText; }
    void end() override {
        mStatus = kEnded;
        onEnd();
    }
    void processGroupTag(std::uint32_t code, const TagData& data) override;
    void processSystemTag(std::uint16_t id, const TagData& data) override;

    virtual bool canContinue() { return true; }
    virtual bool canJump() { return true; }
    virtual void onJump(const std::uint8_t* entry, const char* text) { (void)entry, (void)text; }
    virtual void onBranchBegin(std::uint16_t id) { (void)id; }
    virtual std::uint32_t queryBranch() { return kBranchNone; }
    virtual void onBranch(const std::uint8_t* entry, const char* text) { (void)entry, (void)text; }

    // Steps through the message until it must hold (the position) or it is
    // over (none).
    const char* process(const char* endPosition);

    Status getStatus() const { return mStatus; }
    TControl* getControl() const { return mControl; }

    // Operations of the library's interface that nothing here calls: each
    // stops the program with its signature.
    [[noreturn]] static const char* toString_status(int status);
    [[noreturn]] static int toValue_status(const char* name);
    [[noreturn]] void on_jump_register(const void* target, std::uint32_t data);
    [[noreturn]] void on_branch_register(const void* target, std::uint32_t data);
    [[noreturn]] std::uint32_t on_branch_query(std::uint32_t choice);
    [[noreturn]] bool process_setMessageIndex_reserved_(std::uint16_t index);
    [[noreturn]] bool process_setMessageCode_(std::uint32_t code);

private:
    enum class TargetRule : std::uint8_t { None, Code, CodeTable, Index, IndexTable };
    // Sets the rule's target on the control; false when it names none.
    bool applyTarget(std::uint32_t choice);
    void restartAtControlText();

    TControl* mControl;
    Status mStatus = kNoText;
    TargetRule mRule = TargetRule::None;
    std::uint32_t mTargetValue = 0;
    TagData mTargetTable;
    std::uint32_t mChoiceCount = 0;
};

class TRenderingProcessor : public TProcessor {
public:
    using TProcessor::TProcessor;
    void processGroupTag(std::uint32_t code, const TagData& data) override;
    // Walks to the end position or the message's end.
    void process(const char* endPosition);
};

class TControl {
public:
    TControl() = default;
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    void setProcessors(TSequenceProcessor* sequence, TRenderingProcessor* rendering) {
        mSequence = sequence;
        mRendering = rendering;
    }
    void reset();
    bool setMessageCode(std::uint16_t group, std::uint16_t index);
    // A control of the game's text layer measures the message it is given
    // (the cutscene scripts hand theirs through this base).
    virtual bool setMessageID(std::uint32_t mainId, std::uint32_t subId);
    // Reveals more; false once the message is over or without one.
    bool update();
    // Walks the revealed part through the rendering processor.
    void render();

    // The message that a jump or branch names, set without touching the
    // processors; false when there is none.
    bool setTarget(std::uint16_t group, std::uint16_t index);

    std::uint16_t getGroup() const { return mGroup; }
    std::uint16_t getIndex() const { return mIndex; }
    std::uint32_t getMessageCode() const { return messageCode(mGroup, mIndex); }
    TResource* getResource() const { return mResource; }
    const std::uint8_t* getEntry() const { return mEntry; }
    TextSpan getTextStart() const { return mTextStart; }
    TextSpan getRenderStart() const { return mRenderStart; }
    const char* getSequencePosition() const { return mSequencePosition; }
    TSequenceProcessor* getSequenceProcessor() const { return mSequence; }
    TRenderingProcessor* getRenderingProcessor() const { return mRendering; }

private:
    TProcessor* lookupProcessor() const;

    TSequenceProcessor* mSequence = nullptr;
    TRenderingProcessor* mRendering = nullptr;
    std::uint16_t mGroup = 0xFFFF;
    std::uint16_t mIndex = 0xFFFF;
    TResource* mResource = nullptr;
    const std::uint8_t* mEntry = nullptr;
    TextSpan mTextStart;
    const char* mSequencePosition = nullptr;
    TextSpan mRenderStart;
};

} // namespace QMessage
