// Tag parameters: named values read from text lists of name and value tokens
// ("gravity 9.8 speed 120 end"). An owner declares one typed parameter per
// name inside a list; the list matches each name it reads against its
// parameters and lets the matching ones read their own value tokens. Unlike
// the numbered parameter sets (Parameters.h) a list carries no codes or sizes:
// the name is the key and the stream's token form is the value format.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Vector3.h"

class Stream;
class TagParm;

// The list; its name is the node name ("GameConfig", "PelletConfig", ...).
class TagParameters : public CNode {
public:
    constexpr explicit TagParameters(const char* name_) : head(nullptr) { name = name_; }

    // Reads name tokens until one that begins with "end". Every parameter
    // whose name equals the token reads its value, in list order; a token that
    // names no parameter is skipped by itself, so a value after an unknown
    // name is read as a name in turn. A name read twice keeps the last value.
    // A binary stream that ends before "end" ends the list with a log line.
    void read(Stream& stream);

    TagParm* head; // the last parameter constructed comes first
};

// One parameter. Construction puts it at the head of its list, so a list
// holds its parameters in the reverse order of their construction. The name
// is not copied.
class TagParm {
public:
    constexpr TagParm(TagParameters* list, const char* name_) : name(name_), next(list->head) { list->head = this; }
    TagParm(const TagParm&) = delete;
    TagParm& operator=(const TagParm&) = delete;

    virtual void write(Stream&) {}
    virtual void read(Stream&) {}
    // Two hooks no parameter kind uses; their slots stay empty.
    virtual void extraHook1() {}
    virtual void extraHook2() {}

    const char* name;
    TagParm* next;

protected:
    ~TagParm() = default;
};

// A value of type T: int, unsigned short, unsigned long long, float or
// Vector3f. The owner sets the default after construction; until then the
// value is zero.
//
// The unsigned long long kind carries an eight-character code in readable
// form: one token whose first character is the most significant byte of the
// value. A token of fewer than eight characters is padded with zero bytes
// after its last character; a longer one keeps its first eight.
template <typename T>
class PrimTagParm final : public TagParm {
public:
    constexpr PrimTagParm(TagParameters* list, const char* name_) : TagParm(list, name_), value() {}

    void write(Stream& stream) override;
    void read(Stream& stream) override;

    T value;
};

template <>
void PrimTagParm<int>::write(Stream& stream);
template <>
void PrimTagParm<int>::read(Stream& stream);
template <>
void PrimTagParm<unsigned short>::write(Stream& stream);
template <>
void PrimTagParm<unsigned short>::read(Stream& stream);
template <>
void PrimTagParm<unsigned long long>::write(Stream& stream);
template <>
void PrimTagParm<unsigned long long>::read(Stream& stream);
template <>
void PrimTagParm<float>::write(Stream& stream);
template <>
void PrimTagParm<float>::read(Stream& stream);
template <>
void PrimTagParm<Vector3f>::write(Stream& stream);
template <>
void PrimTagParm<Vector3f>::read(Stream& stream);

// A string: reading replaces `value` with a new copy of the token on the
// current heap (the previous string is left to its heap, as the default may
// be a literal); null until set.
class StringTagParm final : public TagParm {
public:
    constexpr StringTagParm(TagParameters* list, const char* name_) : TagParm(list, name_), value(nullptr) {}

    void write(Stream& stream) override;
    void read(Stream& stream) override;

    char* value;
};

// The eight bytes of an eight-character code token, the first character most
// significant; a shorter token is padded with zero bytes.
uint64_t tagCodeFromToken(const char* token);
// The token of a code: its bytes from the most significant, up to the first
// zero byte; `out` holds at least nine bytes.
void tagCodeToToken(uint64_t code, char* out);
