// Text conversions (through iconv, strict: nothing is replaced or dropped),
// command-line quoting and the small text helpers.

#include "launcher/platform/platform.h"
#include "pc_port/platform/paths.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <system_error>

namespace zibbet::launcher {
namespace {

// Changes text between encodings and display forms for the launcher's paths, messages and command
// lines. The encoding functions share one iconv wrapper that reports failure as false: the UTF-16
// functions turn that into an exception, while the validity test and the Shift-JIS decoder hand it
// back. Message text passes the validity test first, which decides whether UTF-8 stays readable or
// non-ASCII bytes are escaped. The UTF-16 name spells out the native byte order, since iconv's
// plain "UTF-16" may involve a byte order mark.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Converts all of `in` or nothing: false on any invalid or incomplete
// sequence.
bool convert(const char* from, const char* to, const void* in, size_t size, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string result;
    char* src = const_cast<char*>(static_cast<const char*>(in));
    size_t left = size;
    char buf[1024];
    bool ok = true;
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        result.append(buf, size_t(dst - buf));
        // E2BIG only means buf is full; src and left have advanced, so the next pass goes on from
        // there. 3000 bytes of ASCII text in UTF-16 give 1024 bytes, then 476. An invalid
        // sequence, or one cut off at the end, stops the loop.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        char* dst = buf;
        size_t room = sizeof buf;
        iconv(cd, nullptr, nullptr, &dst, &room); // flush any shift state
        result.append(buf, size_t(dst - buf));
    }
    iconv_close(cd);
    // Assigned only on success, so a failed call leaves the caller's string as it was.
    if (ok) out = std::move(result);
    return ok;
}

// Quotes one element so that it reaches the child as one argument.
void appendQuoted(std::string& line, std::string_view element) {
    if (element.empty()) {
        line += "\"\"";
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : element) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows their meaning. Before a quote
        // they are doubled, plus one for the quote itself: a\"b becomes "a\\\"b". Before anything
        // else they stay single.
        if (c == '"')
            line.append(backslashes * 2 + 1, '\\');
        else
            line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace

std::string programFileName(std::string_view stem) { return std::string(stem); }
std::string gameProgramFileName() { return programFileName("zibbet2_pc"); }
std::string launcherProgramFileName() { return programFileName("ProjectBrimwater2"); }
std::string openVrLibraryFileName() { return "libopenvr_api.so"; }

[[noreturn]] void throwConversionError() {
    throw std::filesystem::filesystem_error("Cannot convert character sequence",
                                            std::make_error_code(std::errc::illegal_byte_sequence));
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    if (text.empty()) return out;
    if (!convert(kUtf16, "UTF-8", text.data(), text.size() * sizeof(char16_t), out)) throwConversionError();
    return out;
}

std::string toUtf8(const std::filesystem::path& path) { return pcplat::utf8_of(path); }

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string result;
    if (text.empty()) return result;
    std::string bytes;
    if (!convert("UTF-8", kUtf16, text.data(), text.size(), bytes)) throwConversionError();
    // The size counts 16-bit units, not bytes: "é" yields two bytes, hence one unit.
    result.resize(bytes.size() / sizeof(char16_t));
    std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(result.size() * sizeof(char16_t)),
              reinterpret_cast<char*>(result.data()));
    return result;
}

std::filesystem::path pathFromUtf8(std::string_view text) { return pcplat::path_from_utf8(text); }

bool isValidUtf8(std::string_view text) {
    std::string ignored;
    // UTF-32 can hold every code point, so valid text is not refused for want of a target
    // character.
    return text.empty() || convert("UTF-8", "UTF-32LE", text.data(), text.size(), ignored);
}

bool shiftJisToUtf8(std::string_view bytes, std::string& out) {
    if (bytes.empty()) {
        out.clear();
        return true;
    }
    return convert("CP932", "UTF-8", bytes.data(), bytes.size(), out);
}

std::string escapeBackslashes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string printableAscii(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside kHex. 0xE3
        // gives digits 14 and 3, "\xE3".
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += ch;
            continue;
        }
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string shownText(std::string_view bytes) {
    if (!isValidUtf8(bytes)) return printableAscii(bytes);
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Bytes of multi-byte characters are all 0x80 or above, so this test never splits one.
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
            continue;
        }
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string shownPath(const std::filesystem::path& path) { return shownText(toUtf8(path)); }

std::string pathError(std::string_view what, const std::filesystem::path& path, const std::error_code& error) {
    std::string text = std::string(what) + " " + shownPath(path);
    if (error) text += ": " + error.message();
    return text + ".";
}

namespace {

// Narrows the half-open range [b, e) from both ends. "  ab\r" ends with b = 2 and e = 4; all-blank
// text ends with b == e and gives an empty string.
template <class Blank>
std::string trimmed(std::string_view text, Blank blank) {
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

} // namespace

std::string trimBlanks(std::string_view text) {
    // A line feed is no blank here and stops the scan: "a \n" comes back unchanged.
    return trimmed(text, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

std::string trimLine(std::string_view text) {
    return trimmed(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

void printLine(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    // Output to a pipe is normally buffered in full, so without the flush a reader would get the
    // line late.
    std::fflush(stdout);
}

std::u16string buildCommandLine(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::string line;
    appendQuoted(line, toUtf8(program));
    for (const auto& a : args) {
        line += ' ';
        appendQuoted(line, a);
    }
    // Converted once, after quoting: the quote and backslash bytes never occur inside a multi-byte
    // UTF-8 character. One malformed element makes the whole call throw.
    return utf8ToUtf16(line);
}

} // namespace zibbet::launcher
