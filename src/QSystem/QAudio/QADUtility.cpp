/*
 * Reads and writes typed parameters on byte streams and tracks the data blocks that managers hold.
 * A parameter links itself into a set's list when constructed, and PrmSetBase::load() walks that
 * list in order, so the order of construction is the layout of the stream. Multi-byte numbers are
 * big-endian, and each parameter is followed by its own count of padding bytes. The load nodes
 * pair a data pointer with a state, and that state decides whether destruction frees the block.
 */
#include "QSystem/QAudio/QADUtility.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>

#include "QSystem/QKernel/QKRHeap.h"

#include "pc_port/platform/bytes.h"

namespace QADUtility {

PrmBase::PrmBase(QSUList<PrmBase>* set, uint8_t pad) : padding(pad), mLink(this) {
    if (set) set->append(&mLink);
}

void PrmBase::writePadding(QSUOutputStream& out) {
    // 255 is the largest value a uint8_t padding can hold, so one write from this array covers
    // every case.
    static const uint8_t zeros[255] = {};
    if (padding) out.write(zeros, padding);
}

void PrmBase::skipPadding(QSUInputStream& in) {
    if (padding) in.skip(padding);
}

void PrmBase::write(QSUOutputStream& out) { writePadding(out); }
void PrmBase::read(QSUInputStream& in) { skipPadding(in); }

void Prm<unsigned char>::write(QSUOutputStream& out) {
    out.write(&value, 1);
    writePadding(out);
}

void Prm<unsigned char>::read(QSUInputStream& in) {
    in.read(&value, 1);
    skipPadding(in);
}

void Prm<short>::write(QSUOutputStream& out) {
    const uint16_t v = uint16_t(value);
    // High byte first whatever the host's order: 0x1234 goes out as 0x12, 0x34, and -2 as 0xFF,
    // 0xFE.
    const uint8_t be[2] = {uint8_t(v >> 8), uint8_t(v)};
    out.write(be, 2);
    writePadding(out);
}

void Prm<short>::read(QSUInputStream& in) {
    uint8_t be[2];
    // A short read leaves the old value in place.
    if (in.read(be, 2) == 2) value = pcplat::read_be16s(be);
    skipPadding(in);
}

void Prm<char*>::writeText(QSUOutputStream& out) {
    // The length is bounded by the capacity, so a buffer without a terminator is not read past its
    // end. A null value writes just the closing zero.
    const size_t n = value ? strnlen(value, capacity > 0 ? size_t(capacity) : 0) : 0;
    if (n) out.write(value, int32_t(n));
    const char zero = 0;
    out.write(&zero, 1);
}

void Prm<char*>::readText(QSUInputStream& in) {
    int32_t kept = 0;
    char c = 0;
    while (in.read(&c, 1) == 1 && c != '\0') {
        // Characters that do not fit are read and dropped, so the stream still ends up behind the
        // terminator. With capacity 4, "abcdef" is kept as "abc".
        if (value && kept < capacity - 1) value[kept++] = c;
    }
    if (value && capacity > 0) value[kept] = '\0';
}

void Prm<char*>::write(QSUOutputStream& out) {
    writeText(out);
    writePadding(out);
}

void Prm<char*>::read(QSUInputStream& in) {
    readText(in);
    skipPadding(in);
}

void StrPrm::write(QSUOutputStream& out) {
    if (fixedLength <= 0) {
        writeText(out);
    } else {
        // The field takes exactly fixedLength bytes: with fixedLength 8 and capacity 5, five bytes
        // come from the buffer and three zeros follow.
        const int32_t have = value ? std::min(fixedLength, capacity) : 0;
        if (have > 0) out.write(value, have);
        const char zero = 0;
        for (int32_t i = have; i < fixedLength; ++i) out.write(&zero, 1);
    }
    writePadding(out);
}

void StrPrm::read(QSUInputStream& in) {
    if (fixedLength <= 0) {
        readText(in);
    } else {
        const int32_t keep = value ? std::min(fixedLength, capacity) : 0;
        const int32_t got = keep > 0 ? std::max(0, in.read(value, keep)) : 0;
        // The stream must move by the whole field even when the buffer is smaller, or the next
        // parameter would start in the middle of this one.
        if (fixedLength > keep) in.skip(fixedLength - keep);
        if (value && got < capacity) value[got] = '\0';
    }
    skipPadding(in);
    // The callback comes last, when the value is in place and the stream is already past the
    // padding. A null argument suppresses it.
    if (callback && callbackArgument) callback(this, callbackArgument);
}

// The box owns its zero-filled buffer. A capacity of 0 or less becomes 1, which leaves room for an
// empty string.
StrEditBox::StrEditBox(QSUList<PrmBase>* set, uint8_t pad, int32_t cap, int32_t fixed)
    : StrPrm(set, pad, new char[size_t(std::max(cap, 1))](), std::max(cap, 1), fixed) {}

StrEditBox::~StrEditBox() {
    delete[] value;
    value = nullptr;
}

// ---- Parameter sets ----

PrmSetBase::PrmSetBase(uint8_t tag_) : NodeTree<PrmSetBase>(this), tag(tag_) {}

// Parameters are only unlinked here, not deleted; their storage belongs to whoever declared them.
PrmSetBase::~PrmSetBase() {
    while (QSULink<PrmBase>* link = parameters.getFirst()) parameters.remove(link);
}

// A text parameter's buffer takes at most its capacity; whatever the stream
// holds beyond it is skipped, so a long or lying length never writes past
// the buffer.
void PrmSetBase::readParameter(PrmBase& p, QSUInputStream& in) {
    // StrPrm is tested before Prm<char*> because it matches that cast as well; the other way
    // round, its fixed length and callback would be ignored. Both text branches return without
    // reaching p.read().
    if (auto* text = dynamic_cast<StrPrm*>(&p)) {
        if (text->fixedLength > 0) {
            const int32_t keep = text->value ? std::min(text->fixedLength, text->capacity) : 0;
            const int32_t got = keep > 0 ? std::max(0, in.read(text->value, keep)) : 0;
            if (text->fixedLength > keep) in.skip(text->fixedLength - keep);
            if (text->value && got < text->capacity) text->value[got] = '\0';
        } else if (text->value && text->capacity > 0) {
            in.readString(text->value, uint32_t(text->capacity));
        }
        in.skip(text->padding);
        if (text->callback && text->callbackArgument) text->callback(text, text->callbackArgument);
        return;
    }
    if (auto* text = dynamic_cast<Prm<char*>*>(&p)) {
        if (text->value && text->capacity > 0) in.readString(text->value, uint32_t(text->capacity));
        in.skip(text->padding);
        return;
    }
    if (typeid(p) == typeid(PrmBase)) {
        in.skip(p.padding);
        return;
    }
    p.read(in);
}

void PrmSetBase::load(QSUInputStream& in) {
    in.skip(headSkip);
    for (QSULink<PrmBase>* link = parameters.getFirst(); link; link = link->getNext())
        readParameter(*link->getObject(), in);
    in.skip(tailSkip);
}

// ---- Data managers ----

DataMgrBase::~DataMgrBase() { DataMgrBase::releaseData(); }

void DataMgrBase::releaseData() {
    if (!data) return;
    // The owning heap is looked up from the block's address, so the manager need not remember
    // where the block came from.
    QKRHeap::free(data, QKRHeap::findFromRoot(data));
    data = nullptr;
}

DataLoadMgrNode::~DataLoadMgrNode() {
    // A loaded block is left to its provider: with the pointer cleared, the base destructor frees
    // nothing. An explicit releaseData() does free it.
    if (state == kLoaded) data = nullptr;
}

void DataLoadMgrNode::releaseData() {
    DataMgrBase::releaseData();
    state = kEmpty;
}

bool DataLoadMgrNode::loadFrom(void* block, uint32_t size) {
    QKRHeap* heap = getLoadHeap();
    // The load heap is current only while parse() runs, and the previous one is restored on
    // failure too. After a failed parse the node keeps no pointer, so the block stays with the
    // caller.
    QKRHeap* previous = heap ? heap->becomeCurrentHeap() : nullptr;
    const bool ok = parse(block, size);
    if (heap && previous) previous->becomeCurrentHeap();
    data = ok ? block : nullptr;
    state = ok ? kLoaded : kEmpty;
    return ok;
}

void DataLoadMgrNode::setData(void* block) {
    // The block is taken as already loaded, without parse(). An earlier pointer is replaced, not
    // freed.
    data = block;
    state = kLoaded;
}

void DataLoadMgrNode::loadAll() {
    while (loadStep()) {}
}

// With a null set the name parameter joins no list; it merely wraps the name array.
DataMgrNode::DataMgrNode() : namePrm(nullptr, 0, name, int32_t(kNameBytes)) {}

bool DataMgrNode::setName(const char* text) {
    if (!text) return false;
    const size_t length = strnlen(text, kNameBytes);
    // The text and its terminator must both fit. A longer name is refused whole, and the old one
    // stays.
    if (length >= kNameBytes) return false;
    std::memcpy(name, text, length + 1);
    return true;
}

} // namespace QADUtility
