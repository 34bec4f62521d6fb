/*
 * Turns the bytes of a binary VDF file into a tree of entries and back. The reader moves a single
 * position through the input: a list loop takes a type byte, readEntry reads the name, and
 * readValue reads the value by type, going back into the list loop for a map. An error sets one
 * sentence in the caller's string, and the false result then passes up through all levels. The
 * writer walks the tree in the same order and copies uninterpreted values unchanged.
 */
#include "launcher/steam/vdf_binary.h"

#include <cstdio>
#include <utility>

#include "pc_port/platform/bytes.h"
#include "pc_port/platform/text.h"

namespace zibbet::launcher {

namespace {

// The top list is level 0 and a map in it level 1. Reaching 33 fails, which bounds the recursion
// for a file of endlessly opened maps.
constexpr int kLevelLimit = 33; // maps up to level 32 are read

constexpr const char* kEndsInsideMap = "the file ends inside a map";
constexpr const char* kRunsPastEnd = "a name or text runs past the end of the file";
constexpr const char* kValuePastEnd = "a value runs past the end of the file";
constexpr const char* kTooDeep = "the maps are nested too deeply";
constexpr const char* kMoreAfterEnd = "there is more after the end of the list";

// The number of opaque value bytes of a sized type, 0 for types that are not.
size_t rawSize(uint8_t type) {
    // Map, text and int32 also give 0 here, so readValue has to handle them before it takes 0 to
    // mean an unknown type.
    switch (type) {
    case 0x03:
    case 0x04:
    case 0x06: return 4;
    case 0x07:
    case 0x0A: return 8;
    default: return 0;
    }
}

struct BinaryVdfReader {
    std::string_view in;
    size_t pos = 0;
    std::string& error;

    bool fail(std::string sentence) {
        error = std::move(sentence);
        return false;
    }
    bool atEnd() const { return pos >= in.size(); }

    bool readZeroEnded(std::string& out) {
        const size_t nul = in.find('\0', pos);
        if (nul == std::string_view::npos) return fail(kRunsPastEnd);
        out.assign(in.substr(pos, nul - pos));
        pos = nul + 1;
        return true;
    }

    bool readFixed(size_t count, std::string& out) {
        // `pos` never passes the end of the input, so the subtraction cannot wrap. An int32 with
        // only 3 bytes left fails here.
        if (in.size() - pos < count) return fail(kValuePastEnd);
        out.assign(in.substr(pos, count));
        pos += count;
        return true;
    }

    bool readValue(BinaryVdfEntry& e, int level) {
        if (e.type == kVdfMap) return readMap(e.children, level + 1);
        if (e.type == kVdfText) return readZeroEnded(e.text);
        if (e.type == kVdfInt32) {
            std::string b;
            if (!readFixed(4, b)) return false;
            // Lowest byte first: 2A 00 00 00 reads as 42.
            e.number = static_cast<int32_t>(pcplat::read_le32(b.data()));
            return true;
        }
        if (const size_t n = rawSize(e.type)) return readFixed(n, e.raw);
        char sentence[64];
        std::snprintf(sentence, sizeof sentence, "an unknown value type (0x%02X)", unsigned(e.type));
        return fail(sentence);
    }

    // The entries of one list after its name's NUL; the name is read before
    // the type is judged, so a refused type without a NUL gives the name's
    // sentence.
    bool readEntry(uint8_t type, int level, std::vector<BinaryVdfEntry>& into) {
        BinaryVdfEntry e;
        e.type = type;
        if (!readZeroEnded(e.name) || !readValue(e, level)) return false;
        // An entry joins its list only once it is complete. After an error, finished top-level
        // entries before it remain in the caller's vector.
        into.push_back(std::move(e));
        return true;
    }

    // A map's entries at `level`, up to its end byte.
    bool readMap(std::vector<BinaryVdfEntry>& children, int level) {
        if (level == kLevelLimit) return fail(kTooDeep);
        for (;;) {
            if (atEnd()) return fail(kEndsInsideMap);
            const uint8_t type = uint8_t(in[pos++]);
            if (type == kVdfEnd) return true;
            if (!readEntry(type, level, children)) return false;
        }
    }

    // The top-level list: its end byte must be the file's last byte.
    bool readTop(std::vector<BinaryVdfEntry>& entries) {
        for (;;) {
            if (atEnd()) return fail(kEndsInsideMap);
            const uint8_t type = uint8_t(in[pos++]);
            if (type == kVdfEnd) return atEnd() || fail(kMoreAfterEnd);
            if (!readEntry(type, 0, entries)) return false;
        }
    }
};

bool sameAsciiLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (pcplat::ascii_lower(a[i]) != pcplat::ascii_lower(b[i])) return false;
    return true;
}

void appendZeroEnded(std::string& out, std::string_view s) {
    // The text must not hold a NUL of its own, or reading it back would end it early and take the
    // rest for other data.
    out.append(s);
    out.push_back('\0');
}

} // namespace

bool parseBinaryVdf(std::string_view bytes, std::vector<BinaryVdfEntry>& entries, std::string& error) {
    entries.clear();
    BinaryVdfReader reader{bytes, 0, error};
    return reader.readTop(entries);
}

void writeBinaryVdf(const std::vector<BinaryVdfEntry>& entries, std::string& out) {
    for (const BinaryVdfEntry& e : entries) {
        out.push_back(char(e.type));
        appendZeroEnded(out, e.name);
        if (e.type == kVdfText) {
            appendZeroEnded(out, e.text);
        } else if (e.type == kVdfInt32) {
            // Unsigned, so that the shifts are plain bit moves for negative numbers too: -2 is
            // written as FE FF FF FF.
            const uint32_t u = static_cast<uint32_t>(e.number);
            for (int shift = 0; shift < 32; shift += 8) out.push_back(char((u >> shift) & 0xFF));
        } else if (e.type == kVdfMap) {
            writeBinaryVdf(e.children, out);
        } else {
            // Whatever length `raw` has is written, so it must be the 4 or 8 bytes the type calls
            // for, as the reader leaves it.
            out.append(e.raw);
        }
    }
    // Written for an empty list too, and by the recursion for each map, so an empty map is its
    // type byte, its name, a NUL and 0x08.
    out.push_back(char(kVdfEnd));
}

std::string binaryVdfBytes(const std::vector<BinaryVdfEntry>& entries) {
    std::string out;
    writeBinaryVdf(entries, out);
    return out;
}

const BinaryVdfEntry* findBinaryVdfChild(const BinaryVdfEntry& entry, std::string_view name) {
    for (const BinaryVdfEntry& c : entry.children)
        if (sameAsciiLetters(c.name, name)) return &c;
    return nullptr;
}

BinaryVdfEntry* findBinaryVdfChild(BinaryVdfEntry& entry, std::string_view name) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is allowed because the entry came in as non-const.
    return const_cast<BinaryVdfEntry*>(findBinaryVdfChild(std::as_const(entry), name));
}

} // namespace zibbet::launcher
