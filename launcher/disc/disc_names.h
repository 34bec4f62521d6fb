// Names from the disc's file table: the rules a name must pass before it may
// become a file or folder name, and its reading as UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace zibbet::launcher {

// Empty when the name may be stored; otherwise a short lower-case reason.
// The rules look at the raw bytes: no separators, no characters that file
// systems refuse, no "." or "..", no reserved device names, no trailing dot
// or space. Bytes from 0x80 up are allowed.
std::string discNameProblem(std::string_view raw);

// Reads a name as UTF-8 when it is valid UTF-8, else as Shift-JIS (code page
// 932) when that is valid, else byte by byte as the code points 0-255.
class DiscNameDecoder {
public:
    DiscNameDecoder();
    ~DiscNameDecoder();
    DiscNameDecoder(const DiscNameDecoder&) = delete;
    DiscNameDecoder& operator=(const DiscNameDecoder&) = delete;

    std::string toUtf8(std::string_view raw);

private:
    void* checkUtf8_;
    void* fromCp932_;
    void* fromLatin1_;
};

} // namespace zibbet::launcher
