// ASCII case folding: only the 26 letters A-Z and a-z change, every other
// byte (UTF-8 and Shift-JIS bytes among them) stays as it is, whatever the C
// locale says. Shared by the game and the launcher; header only.
#pragma once

#include <string>
#include <string_view>

namespace pcplat {

inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

inline std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

inline std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

} // namespace pcplat
