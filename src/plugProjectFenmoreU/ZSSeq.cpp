// The music lists' lookups. Each reads its image as text tokens from the
// top, never beyond the loaded size: a list without its "endoffile" ends in
// the stream's end-of-data stop.
#include <cstring>

#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSSystem/SeqDataList.h"

namespace ZSSystem {

namespace {

constexpr const char* kZSSeqSource = "src/plugProjectFenmoreU/ZSSeq";
constexpr const char* kZSSeqAssert = "Z2Assert";
constexpr const char kZSSeqListEnd[] = "endoffile";

// Each lookup makes a new stream, so every search begins at the first entry.
RamStream textStreamOver(const TextDataBase& list) {
    RamStream stream(list.image, int(list.imageSize));
    stream.mode = STREAM_MODE_TEXT;
    return stream;
}

// Compares the first nine characters only, without the terminator, so a token that merely begins
// with the end word also ends the list.
bool isListEnd(const char* token) { return std::strncmp(token, kZSSeqListEnd, sizeof kZSSeqListEnd - 1) == 0; }

} // namespace

SeqDataList* SeqDataList::create() {
    checkNone();
    return new SeqDataList;
}

// Entries are a name and then its volume. A name that is not listed is fatal; no default volume is
// given.
uint8_t SeqDataList::getVolume(const char* name) {
    if (!image) QUTException::panic(kZSSeqSource, 36, kZSSeqAssert);
    RamStream stream = textStreamOver(*this);
    char token[kNameBytes];
    for (;;) {
        stream.readString(token, kNameBytes - 1);
        if (isListEnd(token)) QUTException::panic(kZSSeqSource, 53, "seq list\nnot find\n(%s)\n", name);
        // The volume is read before the names are compared, so that a mismatch still leaves the
        // stream at the next name.
        const uint8_t volume = stream.readByte();
        if (std::strcmp(token, name) == 0) return volume;
    }
}

StreamDataList* StreamDataList::create() {
    checkNone();
    return new StreamDataList;
}

uint8_t StreamDataList::getVolume(uint32_t streamId) {
    if (!image) QUTException::panic(kZSSeqSource, 76, kZSSeqAssert);
    // Only the number bits of the id are looked up, and the list must hold plain numbers.
    const uint32_t number = streamId & kStreamNumberMask;
    RamStream stream = textStreamOver(*this);
    char token[SeqDataList::kNameBytes];
    for (;;) {
        stream.readString(token, SeqDataList::kNameBytes - 1);
        if (isListEnd(token)) QUTException::panic(kZSSeqSource, 95, "stream list\nnot find\n(id=%d)\n", int(number));
        // Entries are a name, a number and a volume. The name serves only for the end test, which
        // must come before the numbers are read.
        const uint32_t listed = uint32_t(stream.readInt());
        const uint8_t volume = stream.readByte();
        if (listed == number) return volume;
    }
}

} // namespace ZSSystem
