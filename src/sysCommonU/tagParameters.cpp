/*
 * Loads named parameters from a stream and converts each value type to and from its stream form.
 * The list reader matches a name against the linked parameters and lets the match read its own
 * value, so names and values must alternate until the end token. Eight-character codes travel as
 * text and are held packed in a 64-bit integer.
 */
#include "TagParameters.h"

#include <cstdio>
#include <cstring>

#include "Stream.h"

namespace {

constexpr int kCodeLength = 8;

// Compares three characters, so a longer token such as "endless" closes the list too, and no
// parameter name may begin that way.
bool isListEnd(const char* token) { return std::strncmp(token, "end", 3) == 0; }

} // namespace

void TagParameters::read(Stream& stream) {
    // The name is read into a buffer of the stream's largest token, so no
    // name token needs a heap copy.
    char token[Stream::TOKEN_BUFFER_SIZE + 1];
    for (;;) {
        // A text stream stops the program itself at its end; a binary one
        // would keep answering empty names.
        if (!stream.isTextMode() && stream.eof()) {
            std::printf("[TagParameters] %s: the stream ended before \"end\"\n", name);
            std::fflush(stdout);
            return;
        }
        stream.readString(token, Stream::TOKEN_BUFFER_SIZE);
        if (isListEnd(token)) return;
        // The walk goes on after a match: parameters that share a name each read a value of their
        // own, in list order.
        for (TagParm* p = head; p; p = p->next) {
            if (std::strcmp(p->name, token) == 0) p->read(stream);
        }
    }
}

// The first character lands in the highest byte and a short token is padded with zeros: "ab"
// becomes 0x6162000000000000. Characters past the eighth are dropped, and nothing after the
// terminator is read.
uint64_t tagCodeFromToken(const char* token) {
    uint64_t code = 0;
    bool ended = false;
    for (int i = 0; i < kCodeLength; ++i) {
        if (!ended && token[i] == 0) ended = true;
        code = code << 8 | (ended ? 0u : uint8_t(token[i]));
    }
    return code;
}

// The buffer needs nine bytes, because a full code has eight characters and the terminator
// follows.
void tagCodeToToken(uint64_t code, char* out) {
    int n = 0;
    for (int i = 0; i < kCodeLength; ++i) {
        char c = char(code >> (56 - 8 * i));
        if (c == 0) break;
        out[n++] = c;
    }
    out[n] = 0;
}

template <>
void PrimTagParm<int>::write(Stream& stream) {
    stream.writeInt(value);
}
template <>
void PrimTagParm<int>::read(Stream& stream) {
    value = stream.readInt();
}

template <>
void PrimTagParm<unsigned short>::write(Stream& stream) {
    // The stream's short is signed: 40000 goes out as -25536, and the cast in read turns it back
    // into 40000.
    stream.writeShort(int16_t(value));
}
template <>
void PrimTagParm<unsigned short>::read(Stream& stream) {
    value = uint16_t(stream.readShort());
}

template <>
void PrimTagParm<unsigned long long>::write(Stream& stream) {
    char token[kCodeLength + 1];
    tagCodeToToken(value, token);
    stream.writeString(token);
}
template <>
void PrimTagParm<unsigned long long>::read(Stream& stream) {
    char token[Stream::TOKEN_BUFFER_SIZE + 1];
    stream.readString(token, Stream::TOKEN_BUFFER_SIZE);
    value = tagCodeFromToken(token);
}

template <>
void PrimTagParm<float>::write(Stream& stream) {
    stream.writeFloat(value);
}
template <>
void PrimTagParm<float>::read(Stream& stream) {
    value = stream.readFloat();
}

template <>
void PrimTagParm<Vector3f>::write(Stream& stream) {
    value.write(stream);
}
template <>
void PrimTagParm<Vector3f>::read(Stream& stream) {
    value.read(stream);
}

void StringTagParm::write(Stream& stream) { stream.writeString(value); }

void StringTagParm::read(Stream& stream) { value = stream.readString(nullptr, 0); }
