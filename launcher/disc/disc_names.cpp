/*
 * Checks raw disc names against the storage rules and turns them into UTF-8. The two jobs are
 * independent: discNameProblem looks at bytes only, while DiscNameDecoder tries its converters
 * from the strictest to the one that accepts any byte. The converters carry state between calls,
 * so a decoder must not be used by two threads at once.
 */
#include "launcher/disc/disc_names.h"

#include <cstdio>
#include <iconv.h>

#include "pc_port/platform/text.h"

namespace zibbet::launcher {
namespace {

const iconv_t kNoConverter = iconv_t(-1);

bool isReservedDeviceName(std::string_view raw) {
    // Only the part before the first dot counts, without trailing spaces: "con.txt" and "nul .bin"
    // are refused, "COM10" and "COM0" are not.
    std::string base(raw.substr(0, raw.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base = pcplat::ascii_upper(base);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

// Converts the whole of `raw` with `cd`; false when any byte sequence is
// invalid or incomplete in the source encoding.
bool convert(void* cd, std::string_view raw, std::string& out) {
    if (cd == kNoConverter) return false;
    iconv_t conv = iconv_t(cd);
    // Returns the reused converter to its initial state, which a previous failed name may have
    // disturbed.
    iconv(conv, nullptr, nullptr, nullptr, nullptr);
    // Four bytes per source byte is ample: a one-byte half-width katakana in CP932 becomes three
    // in UTF-8.
    out.assign(raw.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    char* to = out.data();
    size_t outLeft = out.size();
    if (iconv(conv, &in, &inLeft, &to, &outLeft) == size_t(-1) || inLeft != 0) return false;
    if (iconv(conv, nullptr, nullptr, &to, &outLeft) == size_t(-1)) return false;
    out.resize(out.size() - outLeft);
    return true;
}

} // namespace

std::string discNameProblem(std::string_view raw) {
    if (raw.empty()) return "the name is empty";
    if (raw == "." || raw == "..") return "it names a folder itself or its parent";
    if (raw.back() == '.' || raw.back() == ' ') return "it ends in a dot or a space";
    if (isReservedDeviceName(raw)) return "CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 are reserved device names";
    for (char ch : raw) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20) return "it contains a control character";
        if (c == '/' || c == '\\') return "it contains a path separator";
        switch (c) {
        case '"':
        case '*':
        case ':':
        case '<':
        case '>':
        case '?':
        case '|': return std::string("it contains the character '") + ch + "'";
        default: break;
        }
    }
    return {};
}

DiscNameDecoder::DiscNameDecoder()
    : checkUtf8_(iconv_open("UTF-8", "UTF-8")),
      fromCp932_(iconv_open("UTF-8", "CP932")),
      fromLatin1_(iconv_open("UTF-8", "ISO-8859-1")) {
    if (fromCp932_ == kNoConverter) {
        // The static initializer runs once per process, so the notice isn't repeated for each
        // decoder.
        static const bool told = [] {
            std::printf(
                "installation: Shift-JIS names can't be read here (no CP932 converter); they are kept "
                "byte for byte\n");
            return std::fflush(stdout) == 0;
        }();
        (void)told;
    }
}

DiscNameDecoder::~DiscNameDecoder() {
    for (void* cd : {checkUtf8_, fromCp932_, fromLatin1_})
        if (cd != kNoConverter) iconv_close(iconv_t(cd));
}

std::string DiscNameDecoder::toUtf8(std::string_view raw) {
    bool ascii = true;
    for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(raw);
    std::string out;
    // The order matters, because ISO-8859-1 accepts every byte and would hide the others. The
    // bytes 83 65 are invalid UTF-8, since 83 can't start a character, but valid CP932, and become
    // U+30C6.
    if (convert(checkUtf8_, raw, out) && !out.empty()) return out;
    if (convert(fromCp932_, raw, out) && !out.empty()) return out;
    if (convert(fromLatin1_, raw, out) && !out.empty()) return out;
    return std::string(raw); // no converter at all: the bytes as they are
}

} // namespace zibbet::launcher
