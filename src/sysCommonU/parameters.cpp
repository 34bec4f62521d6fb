/*
 * Stores a group of tagged parameters as a linked list that each parameter joins when constructed.
 * Writing puts out tag, size, value and comment per parameter and closes with the end tag. Reading
 * looks each tag up, so the order in the stream does not matter, and unknown tags are skipped by
 * their size.
 */
#include "Parameters.h"

#include <cstring>

#include "QSystem/QUtility/QUTException.h"

// Constant initialization makes the tag usable from constructors that run before main().
constinit const ID32 Parameters::endTag(ID32::EOF_CODE);

BaseParm::BaseParm(Parameters* owner, uint32_t code, const char* comment_) : next(nullptr), comment(comment_) {
    if (owner) {
        // Appending at the tail makes the written order the order of construction.
        BaseParm** tail = &owner->first;
        while (*tail) tail = &(*tail)->next;
        *tail = this;
    }
    id.setID(code);
    next = nullptr;
}

ParmString::ParmString(Parameters* owner, const char* initial, int maxLength_, uint32_t code, const char* comment_)
    : BaseParm(owner, code, comment_), value(nullptr), maxLength(maxLength_) {
    value = new char[size_t(maxLength) + 1];
    value[0] = 0;
    if (initial) {
        size_t length = std::strlen(initial);
        // A string of exactly maxLength characters still fits, since the buffer has one more for
        // the terminator.
        if (length > size_t(maxLength)) QUTException::panic("sysCommonU/parameters", __LINE__, "Z2Assert");
        std::memcpy(value, initial, length + 1);
    }
}

ParmString::~ParmString() { delete[] value; }

void ParmString::write(Stream& stream) { stream.writeString(value); }

void ParmString::read(Stream& stream) { stream.readString(value, maxLength); }

void Parameters::write(Stream& stream) {
    stream.textBeginGroup(name);
    for (BaseParm* p = first; p; p = p->next) {
        stream.textWriteTab(stream.tabDepth);
        p->id.write(stream);
        stream.writeInt(p->size());
        p->write(stream);
        stream.textPrintf("\t# %s\r\n", p->comment ? p->comment : "");
    }
    stream.textWriteTab(stream.tabDepth);
    endTag.write(stream);
    stream.textPrintf("\r\n");
    stream.textEndGroup();
}

void Parameters::read(Stream& stream) {
    for (;;) {
        ID32 id;
        id.read(stream);
        if (id.isEof()) return;
        // The size must be consumed even for a known tag, whose parameter then reads by its own
        // rules.
        int size = stream.readInt();
        if (BaseParm* p = findParm(id.getID())) {
            p->read(stream);
        } else if (size == -1) {
            stream.skipReadingText();
        } else {
            stream.skipReading(size);
        }
    }
}

// Like read(), but returns false when a bounded stream ends early. Parameters read up to that
// point keep their new values.
bool Parameters::readChecked(Stream& stream) {
    for (;;) {
        if (!streamValueFollows(stream, 4)) return false;
        ID32 id;
        id.read(stream);
        if (id.isEof()) return true;
        if (!streamValueFollows(stream, 4)) return false;
        const int size = stream.readInt();
        BaseParm* p = findParm(id.getID());
        if (p) {
            // A binary string ends at its terminator or at the bound.
            if (!streamValueFollows(stream, p->size() < 0 ? 0 : p->size())) return false;
            p->read(stream);
        } else if (size == -1) {
            stream.skipReadingText();
        } else {
            if (!stream.isTextMode() && !streamValueFollows(stream, size)) return false;
            stream.skipReading(size);
        }
    }
}

// With duplicate codes the parameter added first is found.
BaseParm* Parameters::findParm(uint32_t code) {
    for (BaseParm* p = first; p; p = p->next)
        if (p->id == code) return p;
    return nullptr;
}
