// Named parameter sets. A set owns a list of typed parameters, each known by
// a four-character code and annotated with a comment, and reads and writes
// itself through a Stream in text mode (the game's parameter files) or binary
// mode. Reading is driven by the file: entries may come in any order, unknown
// codes are skipped, and parameters the file omits keep their values.
#pragma once

#include <cstdint>

#include "ID32.h"
#include "Stream.h"

class BaseParm;

class IParameters {};

class Parameters : public virtual IParameters {
public:
    explicit Parameters(const char* name_) : first(nullptr), name(name_) {}

    // Text: a group named after the set with one line per parameter (code,
    // size, value, comment), closed by "_eof". Binary: code, size and value
    // per parameter, then the four bytes of "_eof".
    void write(Stream& stream);
    // Reads code, size and value entries until "_eof".
    void read(Stream& stream);
    // As read, for files that may be cut short: false when a bounded stream
    // ends before "_eof" or inside an entry. The values read up to there are
    // kept and nothing is read past the bound.
    bool readChecked(Stream& stream);
    // The first parameter with that code, or null.
    BaseParm* findParm(uint32_t code);

    // "_eof", written after the last parameter of every set.
    static const ID32 endTag;

    BaseParm* first;
    const char* name;
};

class BaseParm {
public:
    // Appends the parameter at the tail of the owner's list.
    BaseParm(Parameters* owner, uint32_t code, const char* comment_);
    BaseParm(const BaseParm&) = delete;
    BaseParm& operator=(const BaseParm&) = delete;

    // The value's size in a binary file; -1 for a string.
    virtual int size() = 0;
    virtual void write(Stream&) {}
    virtual void read(Stream&) {}

    ID32 id;
    BaseParm* next;
    const char* comment;

protected:
    ~BaseParm() = default;
};

// A value with its minimum and maximum; the limits are kept with the
// parameter and never applied.
template <typename T>
class Parm final : public BaseParm {
public:
    Parm(Parameters* owner, uint32_t code, const char* comment_, T value_, T minimum_, T maximum_)
        : BaseParm(owner, code, comment_), value(value_), minimum(minimum_), maximum(maximum_) {}

    int size() override;
    void write(Stream& stream) override;
    void read(Stream& stream) override;

    T value;
    T minimum;
    T maximum;
};

template <>
inline int Parm<int>::size() {
    return 4;
}
template <>
inline void Parm<int>::write(Stream& s) {
    s.writeInt(value);
}
template <>
inline void Parm<int>::read(Stream& s) {
    value = s.readInt();
}

template <>
inline int Parm<float>::size() {
    return 4;
}
template <>
inline void Parm<float>::write(Stream& s) {
    s.writeFloat(value);
}
template <>
inline void Parm<float>::read(Stream& s) {
    value = s.readFloat();
}

template <>
inline int Parm<unsigned char>::size() {
    return 1;
}
template <>
inline void Parm<unsigned char>::write(Stream& s) {
    s.writeByte(value);
}
template <>
inline void Parm<unsigned char>::read(Stream& s) {
    value = s.readByte();
}

template <>
inline int Parm<bool>::size() {
    return 1;
}
template <>
inline void Parm<bool>::write(Stream& s) {
    s.writeByte(value ? 1 : 0);
}
template <>
inline void Parm<bool>::read(Stream& s) {
    value = s.readByte() != 0;
}

// A string of at most maxLength characters in an array the parameter owns.
class ParmString final : public BaseParm {
public:
    ParmString(Parameters* owner, const char* initial, int maxLength_, uint32_t code, const char* comment_);
    ~ParmString();

    int size() override { return -1; }
    void write(Stream& stream) override;
    void read(Stream& stream) override;

    char* value;
    int maxLength;
};

// An integer chosen from a table of names (kept, never applied).
class ParmEnum final : public BaseParm {
public:
    ParmEnum(Parameters* owner, const char** names, int initial, int nameCount, uint32_t code, const char* comment_)
        : BaseParm(owner, code, comment_), value(initial), valueCount(nameCount), valueNames(names) {}

    int size() override { return 4; }
    void write(Stream& stream) override { stream.writeInt(value); }
    void read(Stream& stream) override { value = stream.readInt(); }

    int32_t value;
    int valueCount;
    const char** valueNames;
};
