// The message library's resources: message tables ("MESG"/"bmg1", a ".bmg"
// file) and colour tables ("MGCL"/"bmc1", a ".bmc" file), both big-endian
// console files used in the memory they were loaded into. The header, the
// block headers and the INF1 and MID1 blocks are converted to host order in
// place once (promoteMessageResource); the parsers then only record where
// the blocks lie. DAT1 (the texts with their control tags) and CLT1 stay in
// file order and are read big-endian where they lie.
#pragma once

#include <cstdint>

#include "QSystem/QGadget/QGDBinary.h"

namespace QMessage {

// Whether a byte is the first byte of a two-byte character.
using LeadByteTest = bool (*)(int byte);

// Host-order words of the four-character codes once promoted.
constexpr std::uint32_t fourCC(const char (&s)[5]) {
    return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
           std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint32_t(std::uint8_t(s[3]));
}
constexpr std::uint32_t kMagicMessage = fourCC("MESG");
constexpr std::uint32_t kMagicColour = fourCC("MGCL");
constexpr std::uint32_t kTypeMessage = fourCC("bmg1");
constexpr std::uint32_t kTypeColour = fourCC("bmc1");
constexpr std::uint32_t kBlockInf1 = fourCC("INF1");
constexpr std::uint32_t kBlockDat1 = fourCC("DAT1");
constexpr std::uint32_t kBlockMid1 = fourCC("MID1");
constexpr std::uint32_t kBlockStr1 = fourCC("STR1");
constexpr std::uint32_t kBlockClt1 = fourCC("CLT1");

constexpr std::uint32_t kHeaderSize = 32;
constexpr std::uint32_t kMaxBlocks = 64;

// Encodings of a message table's header byte 16.
enum class Encoding : std::uint8_t { None = 0, SingleByte = 1, TwoByte = 2, ShiftJIS = 3 };

// The lead-byte test of an encoding byte. Encodings the library has no test
// for (4 and above, and 0) read as single-byte text, so a processor never
// meets a container without one.
LeadByteTest leadByteTestFor(std::uint8_t encoding);

// Converts a resource in place once. True also for a resource converted
// before and for a buffer that is no message resource at all; false for a
// null pointer or a resource that breaks a rule (with one log line). The
// bounded form also refuses a resource whose total size claims more than
// `available` bytes.
bool promoteMessageResource(void* resource);
bool promoteMessageResource(void* resource, std::uint32_t available);
// Whether a converted resource's blocks lie within `available` bytes and
// hold what their counts say; the parsers ask it after every promotion,
// since a buffer may arrive looking converted already.
bool isConvertedResourceSound(const void* resource, std::uint32_t available);

// A message's text: from its first byte up to the end of the block that
// holds it, so that no walk reads past the block even where the text's
// terminator is missing.
struct TextSpan {
    const char* text = nullptr;
    const char* end = nullptr;
    explicit operator bool() const { return text != nullptr; }
};

// One parsed message table; it points into the loaded resource.
struct TResource {
    TResource* mNext = nullptr;
    TResource* mPrev = nullptr;
    const std::uint8_t* mHeader = nullptr;
    const std::uint8_t* mInf1 = nullptr;
    const char* mTextBase = nullptr; // DAT1's content
    const char* mTextEnd = nullptr;  // DAT1's end
    const std::uint8_t* mStr1 = nullptr;
    const std::uint8_t* mMid1 = nullptr;

    // INF1's fields (host order once promoted); 0 without INF1.
    std::uint16_t getGroup() const;
    std::uint16_t getMessageCount() const;
    std::uint16_t getEntrySize() const;
    // The INF1 entry of a message; null when the index is not below the count.
    const std::uint8_t* getEntry(std::uint16_t index) const;
    // The text of a message: empty (with one log line) when its offset lies
    // outside DAT1 or the table has no DAT1.
    TextSpan getText(std::uint16_t index) const;
    // The message index of an ID pair, 0xFFFF when absent or without MID1.
    std::uint16_t findIndexByMessageID(std::uint32_t mainId, std::uint32_t subId, bool* valid) const;
};

// Every parsed message table of a game, their encoding and the one colour
// table.
class TResourceContainer {
public:
    // The records of the parsed tables in the order they were read. The
    // list makes and frees its records, and frees those left when it goes.
    class TCResource {
    public:
        TCResource() = default;
        virtual ~TCResource();
        TCResource(const TCResource&) = delete;
        TCResource& operator=(const TCResource&) = delete;

        // A new zeroed record, or none when memory runs out; frees one.
        virtual TResource* createResource();
        virtual void destroyResource(TResource* resource);

        void append(TResource* resource);
        void remove(TResource* resource);
        TResource* getFirst() const { return mHead; }
        int getCount() const;

    private:
        TResource* mHead = nullptr;
        TResource* mTail = nullptr;
    };

    TResourceContainer() = default;
    TResourceContainer(const TResourceContainer&) = delete;
    TResourceContainer& operator=(const TResourceContainer&) = delete;

    TResource* findResourceByGroup(std::uint16_t group) const;
    TCResource& getResources() { return mResources; }
    TResource* getFirstResource() const { return mResources.getFirst(); }
    int getResourceCount() const { return mResources.getCount(); }

    std::uint8_t getEncoding() const { return mEncoding; }
    void setEncoding(std::uint8_t encoding);
    LeadByteTest getLeadByteTest() const { return mLeadByteTest; }
    bool isLeadByte(int byte) const { return mLeadByteTest(byte); }

    // The colour table (its header and CLT1, null until parsed).
    const std::uint8_t* mColourHeader = nullptr;
    const std::uint8_t* mClt1 = nullptr;
    // Colour n of the table as red, green, blue, alpha; false for 0, an index
    // at or beyond CLT1's count (file order), or no table.
    bool getColour(std::uint32_t index, std::uint8_t rgba[4]) const;

private:
    std::uint8_t mEncoding = 0;
    LeadByteTest mLeadByteTest = leadByteTestFor(0);
    TCResource mResources;
};

// Parse flag bits beyond the generic parser's.
constexpr std::uint32_t kParseHeaderOnly = 0x10;     // message table: check the header only
constexpr std::uint32_t kParseSkipUnknownClt = 0x10; // colour table: skip other blocks
constexpr std::uint32_t kParseMayReplace = 0x20;     // colour table: replace; message table: no-resource result
constexpr std::uint32_t kParseSkipUnknown = 0x40;    // message table: skip other blocks
constexpr std::uint32_t kParseReplaceGroup = 0x80;   // message table: drop older tables of the group

// Reads a message table into a container.
class TParse : public QGadget::binary::TParse_header_block {
public:
    explicit TParse(TResourceContainer* container) : mContainer(container) {}
    bool readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) override;
    bool readBlock(const void** cursor, std::uint32_t* blockSize, std::uint32_t flags) override;
    // The front door for a loaded file of `size` bytes.
    bool parseResource(void* resource, std::uint32_t size, std::uint32_t flags);

private:
    TResourceContainer* mContainer;
    TResource* mCurrent = nullptr;
    std::uint32_t mAvailable = 0xFFFFFFFFu;
};

// Reads a colour table into a container.
class TParse_color : public QGadget::binary::TParse_header_block {
public:
    explicit TParse_color(TResourceContainer* container) : mContainer(container) {}
    bool readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) override;
    bool readBlock(const void** cursor, std::uint32_t* blockSize, std::uint32_t flags) override;
    bool parseResource(void* resource, std::uint32_t size, std::uint32_t flags);

private:
    TResourceContainer* mContainer;
    std::uint32_t mAvailable = 0xFFFFFFFFu;
};

} // namespace QMessage
