// Tuning values of the audio utilities: parameters linked into parameter
// sets, each reading itself from a binary input stream and writing itself to
// a binary output stream. Stored values are big-endian; `padding` zero bytes
// follow each value.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "QSystem/QSupport/QSUPtrList.h"

namespace QADUtility {

class PrmBase : public QKRDisposer {
public:
    // Joins `set` (when given) at its tail.
    explicit PrmBase(QSUList<PrmBase>* set = nullptr, uint8_t padding = 0);
    ~PrmBase() override = default;

    virtual void write(QSUOutputStream& out);
    virtual void read(QSUInputStream& in);

    QSULink<PrmBase>& getLink() { return mLink; }

    uint8_t padding;

protected:
    void writePadding(QSUOutputStream& out);
    void skipPadding(QSUInputStream& in);

    QSULink<PrmBase> mLink;
};

template <class T>
class Prm;

template <>
class Prm<unsigned char> : public PrmBase {
public:
    explicit Prm(QSUList<PrmBase>* set = nullptr, uint8_t padding_ = 0, unsigned char initial = 0)
        : PrmBase(set, padding_), value(initial) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    unsigned char value;
};

template <>
class Prm<short> : public PrmBase {
public:
    explicit Prm(QSUList<PrmBase>* set = nullptr, uint8_t padding_ = 0, short initial = 0)
        : PrmBase(set, padding_), value(initial) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    short value;
};

// A text stored with its terminating zero, read into a buffer of `capacity`
// bytes (longer texts are cut and the rest skipped).
template <>
class Prm<char*> : public PrmBase {
public:
    Prm(QSUList<PrmBase>* set, uint8_t padding_, char* buffer, int32_t capacity_)
        : PrmBase(set, padding_), value(buffer), capacity(capacity_) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    char* value;
    int32_t capacity;

protected:
    void writeText(QSUOutputStream& out);
    void readText(QSUInputStream& in);
};

template <class T>
class PrmHio : public Prm<T> {
public:
    using Prm<T>::Prm;
};

template <class T>
class PrmRadioButton;
template <>
class PrmRadioButton<unsigned char> : public PrmHio<unsigned char> {
public:
    using PrmHio<unsigned char>::PrmHio;
};

template <class T>
class PrmSlider;
template <>
class PrmSlider<unsigned char> : public PrmHio<unsigned char> {
public:
    using PrmHio<unsigned char>::PrmHio;
};
template <>
class PrmSlider<short> : public PrmHio<short> {
public:
    using PrmHio<short>::PrmHio;
};

// A text parameter: `fixedLength` bytes exactly, or, when it is 0 or less, a
// zero-terminated text. The callback runs after each read.
class StrPrm : public PrmHio<char*> {
public:
    using Callback = void (*)(StrPrm* parameter, void* argument);

    StrPrm(QSUList<PrmBase>* set, uint8_t padding_, char* buffer, int32_t capacity_, int32_t fixedLength_ = 0)
        : PrmHio<char*>(set, padding_, buffer, capacity_), fixedLength(fixedLength_) {}
    void write(QSUOutputStream& out) override;
    void read(QSUInputStream& in) override;

    void setCallback(Callback cb, void* argument) {
        callback = cb;
        callbackArgument = argument;
    }

    int32_t fixedLength;
    Callback callback = nullptr;
    void* callbackArgument = nullptr;
};

// A text parameter owning its buffer of `capacity` bytes.
class StrEditBox : public StrPrm {
public:
    StrEditBox(QSUList<PrmBase>* set, uint8_t padding, int32_t capacity, int32_t fixedLength = 0);
    ~StrEditBox() override;
};

} // namespace QADUtility
