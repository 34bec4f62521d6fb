// The generic script layer of the cutscene engine: blocks with a sequence of
// 32-bit commands, the objects that run them, the control that advances them
// all once per game tick, and the parser that builds objects from a loaded
// ".stb" file. It knows sequences and paragraphs but no object kinds.
//
// The file stays where it was loaded: objects point into it. Every block,
// command and paragraph size is checked against its container before it is
// followed (QSTBinary.h).
#pragma once

#include <cstdint>

#include "QSystem/QGadget/QGDBinary.h"
#include "QSystem/QStudio/QSTBinary.h"
#include "QSystem/QSupport/QSUPtrList.h"

namespace QStudio::object {

// An object's name: bytes in the file, compared byte for byte.
struct TIDData {
    const void* mID = nullptr;
    std::uint32_t mIDSize = 0;

    bool isEqual(const void* id, std::uint32_t size) const;
};

class TObject_ID : public TIDData {
public:
    TObject_ID(const void* id, std::uint32_t size) : TIDData{id, size} {}
    const void* getID() const { return mID; }
    std::uint32_t getIDSize() const { return mIDSize; }
};

} // namespace QStudio::object

namespace QStudio::stb {

class TControl;

// Block kinds in host order: four ASCII characters read big-endian.
constexpr std::uint32_t blockKind(const char (&four)[5]) {
    return std::uint32_t(std::uint8_t(four[0])) << 24 | std::uint32_t(std::uint8_t(four[1])) << 16 |
           std::uint32_t(std::uint8_t(four[2])) << 8 | std::uint8_t(four[3]);
}
constexpr std::uint32_t kControlBlockKind = 0xFFFFFFFFu;

// Flag bits of a parse.
enum TParseFlag : std::uint32_t {
    kParseHeaderRefused = 0x01, // parse the blocks even when the header is refused
    kParseEveryBlock = 0x02,    // go on past a failing block; the result is the AND of all
    kParseRestartExisting = 0x10,
    kParseCreateNone = 0x20,
    kParseSkipUnaccepted = 0x40,
};

// One object block of the file, its size checked against the file.
class TBlock {
public:
    TBlock() = default;
    explicit TBlock(binary::TSpan span) : mSpan(span) {}

    const std::uint8_t* data() const { return mSpan.mBegin; }
    std::uint32_t size() const { return mSpan.size(); }
    std::uint32_t getKind() const { return binary::loadBE32(mSpan.at(4)); }
    std::uint16_t getFlag() const { return binary::loadBE16(mSpan.at(8)); }
    std::uint16_t getIDSize() const { return binary::loadBE16(mSpan.at(10)); }
    const void* getID() const { return mSpan.at(12); }
    // The sequence: after the padded id to the end of the block.
    binary::TSpan getSequence() const { return mSpan.from(12 + binary::padded(getIDSize())); }
    // A block with room for its header and its id.
    bool isWellFormed() const { return mSpan.holds(0, 12) && mSpan.holds(12, binary::padded(getIDSize())); }

private:
    binary::TSpan mSpan;
};

class TObject : public object::TObject_ID {
public:
    enum TStatus : std::uint32_t {
        kStatusNotRun = 0,
        kStatusEnded = 1,
        kStatusRunning = 2,
        kStatusSuspended = 4,
        kStatusDisabled = 8,
    };
    static constexpr std::uint16_t kFlagDisabled = 0x8000;
    // Commands (and paragraphs) one object runs in one advance at most: a
    // jump to itself, or a loop without a wait, would otherwise never return.
    static constexpr std::uint32_t kCommandLimit = 65536;

    explicit TObject(const TBlock& block);
    // The control's own object (kind -1, no id, no sequence yet).
    TObject();
    virtual ~TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    virtual void onBegin() {}
    virtual void onEnd() {}
    virtual void onParagraph(std::uint32_t type, const void* data, std::uint32_t size);
    virtual void onWait(std::uint32_t frames);
    virtual void onData(const void* id, std::uint32_t idSize, const void* data, std::uint32_t size);

    // Runs the sequence for `frames`; false once it has ended (or never began).
    bool advance(std::uint32_t frames);
    // Back to the state of a new object, the sequence taken from `block`
    // (from the control block when it is the control object); no hook runs.
    void reset(binary::TSpan sequence);

    [[noreturn]] static const char* toString_status(int status);

    std::uint32_t getKind() const { return mKind; }
    std::uint16_t getFlag() const { return mFlag; }
    void setFlag(std::uint16_t flag) { mFlag = flag; }
    bool isStarted() const { return mStarted != 0; }
    std::int32_t getSuspend() const { return mSuspend; }
    void setSuspend(std::int32_t value) { mSuspend = value; }
    void addSuspend(std::int32_t amount) { mSuspend += amount; }
    std::uint32_t getStatus() const { return mStatus; }
    std::uint32_t getWait() const { return mWait; }
    TControl* getControl() const { return mControl; }
    void setControl(TControl* control) { mControl = control; }

    QSUPtrLink mLink;

private:
    enum class TStep : std::uint8_t { Continue, Wait, Ended };

    TStep runCommand(std::uint32_t* budget);
    bool isEndCommand(const std::uint8_t* command) const;
    void runParagraphs(const std::uint8_t* data, std::uint32_t size, const std::uint8_t* command,
                       std::uint32_t* budget);
    void runBuiltinParagraph(const binary::TParagraph& paragraph, const std::uint8_t* command);
    bool setJump(const std::uint8_t* command, std::int32_t offset);
    void applyFlagOperation(std::uint32_t value);
    void endSequence();
    void stopBroken(const char* why);

    TControl* mControl = nullptr;
    std::uint32_t mKind;
    std::uint16_t mFlag;
    std::uint8_t mStarted = 0;
    std::int32_t mSuspend = 0;
    binary::TSpan mSequence;
    const std::uint8_t* mCurrent = nullptr;
    const std::uint8_t* mNext = nullptr;
    const std::uint8_t* mJump = nullptr; // a paragraph jump, taken after its command
    bool mJumpBroken = false;            // a paragraph jump that leaves the sequence
    std::uint32_t mWait = 0;
    std::uint32_t mStatus = kStatusNotRun;
};

// The object of the control block; it has no adaptor and no hooks.
class TObject_control : public TObject {
public:
    TObject_control() = default;
};

class TFactory {
public:
    virtual ~TFactory() = default;
    virtual TObject* create(const TBlock& block);
    virtual void destroy(TObject* object);
};

class TControl {
public:
    TControl();
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // The control sequence, then every object by the same frames; true while
    // any of them is alive.
    bool advance(std::uint32_t frames);

    void appendObject(TObject* object);
    void removeObject(TObject* object);
    // The first object with this id, or null.
    TObject* getObject(const void* id, std::uint32_t size) const;
    TObject* getFirstObject() const;
    static TObject* getNextObject(const TObject* object);
    std::uint32_t getObjectCount() const { return mObjects.getNumLinks(); }

    TFactory* getFactory() const { return mFactory; }
    void setFactory(TFactory* factory) { mFactory = factory; }
    TObject_control& referObject_control() { return mControlObject; }
    std::int32_t getSuspendEffective() const { return mSuspendEffective; }
    // (OR of the objects' statuses) << 16 | (0xF AND all of them).
    std::uint32_t getStatus() const { return mStatus; }

private:
    TFactory* mFactory = nullptr;
    QSUPtrList mObjects;
    std::uint32_t mStatus = 0;
    TObject_control mControlObject;
    std::int32_t mSuspendEffective = 0;
};

class TParse : public QGadget::binary::TParse_header_block {
public:
    explicit TParse(TControl* control) : mControl(control) {}

    // The whole loaded file of `size` bytes.
    bool parse(const void* data, std::uint32_t size, std::uint32_t flags);

    bool readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) override;
    bool readBlock(const void** cursor, std::uint32_t* size, std::uint32_t flags) override;

    TControl* getControl() const { return mControl; }

protected:
    virtual bool checkHeader(const std::uint8_t* header, std::uint32_t flags);
    virtual bool parseBlockBody(const TBlock& block, std::uint32_t flags);
    virtual bool parseObjectBlock(const TBlock& block, std::uint32_t flags);

    // A block that cannot be read: refused, or skipped under flag 0x40.
    bool refuseBlock(const char* why, std::uint32_t value, std::uint32_t flags);

private:
    TControl* mControl;
    binary::TSpan mFile;
    bool mFileEnded = false; // a block ran past the file: the rest is not read
    bool mCountCut = false;  // the header promised more blocks than the file can hold
};

// One typed datum (actors' data paragraphs).
struct TTypedData {
    std::uint32_t mType = 0;
    std::uint32_t mElementSize = 0;
    std::uint32_t mCount = 0;
    const std::uint8_t* mData = nullptr;
    const std::uint8_t* mNext = nullptr; // null: no datum follows
};

// Reads the typed datum at `p` inside `container`; false (and an empty
// datum) when its header or elements run past the container.
bool parseTypedData(const binary::TSpan& container, const void* p, TTypedData* out);

// The engine's refusal and fault lines, one format: "[QStudio] <what> (<value>)".
void reportFault(const char* what, std::uint32_t value);

} // namespace QStudio::stb
