/*
 * Reads and rewrites the launcher's settings file, made of "key = value" lines and # comments.
 * Nothing is cached: each read goes through the file again, and each write reads all lines,
 * changes the one setting and replaces the whole file. Reading and writing both use parseSetting
 * to recognise a line, so they agree on which lines belong to a key. Keys are compared exactly,
 * case included.
 */
#include "launcher/update/launcher_conf.h"

#include "launcher/platform/files.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "pc_port/platform/text.h"

#include <fstream>
#include <optional>
#include <vector>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

fs::path confPath(const fs::path& folder) { return folder / kLauncherConfFileName; }

// The key and value of a setting line; none for blank lines, comments and
// lines without "=".
struct Setting {
    std::string key;
    std::string value;
};

std::optional<Setting> parseSetting(std::string_view line) {
    std::string t = trimLine(line);
    if (t.empty() || t.front() == '#') return std::nullopt;
    // Only the first "=" splits, so "a = b=c" has the key "a" and the value "b=c". A line with
    // nothing after the sign is still a setting, with an empty value.
    size_t eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return Setting{trimLine(std::string_view(t).substr(0, eq)), trimLine(std::string_view(t).substr(eq + 1))};
}

// The value of the last line with the key; none when no line has it.
std::optional<std::string> lastValue(const fs::path& folder, std::string_view key) {
    std::ifstream in(confPath(folder));
    if (!in) return std::nullopt;
    std::optional<std::string> value;
    std::string line;
    while (std::getline(in, line)) {
        auto setting = parseSetting(line);
        if (setting && setting->key == key) value = setting->value;
    }
    return value;
}

std::vector<std::string> headerComments() {
    // The leading # matters: some of these lines contain "=" and would otherwise be parsed as
    // settings.
    return {
        "# Project Brimwater 2 launcher settings.",
        "# update_check: on = when the launcher opens, read " + std::string(kProjectSiteHost) +
            "/brimwater2/latest.json to see if a",
        "# newer version is out (no identifier, no cookie; nothing is downloaded); off = never.",
        "# shortcuts: added or declined = the launcher asked once about a desktop shortcut and a menu entry.",
    };
}

// Every line of the file without its LF and one trailing CR; empty when the
// file cannot be read.
std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

std::string readLauncherSetting(const fs::path& folder, std::string_view key) {
    // A missing file, a missing key and an empty value all come back as an empty string.
    return lastValue(folder, key).value_or("");
}

bool updateCheckEnabled(const fs::path& folder) {
    auto value = lastValue(folder, kUpdateCheckKey);
    if (!value) return true;
    std::string v = pcplat::ascii_lower(*value);
    // The check is on unless one of these four words, in any letter case, turns it off; a missing,
    // empty or misspelt value leaves it on.
    return !(v == "off" || v == "0" || v == "no" || v == "false");
}

bool writeLauncherSetting(const fs::path& folder, std::string_view key, std::string_view value) {
    const std::string setting = std::string(key) + " = " + std::string(value);
    std::vector<std::string> lines;
    bool replaced = false;
    for (std::string& line : readLines(confPath(folder))) {
        auto parsed = parseSetting(line);
        if (!parsed || parsed->key != key) {
            lines.push_back(std::move(line));
        } else if (!replaced) {
            // The new line takes the place of the first one with the key, so comments and other
            // settings keep their order.
            lines.push_back(setting);
            replaced = true;
        } // later lines of the same key are dropped
    }
    // Nothing was read, so the file starts with the explanatory header. This must come before the
    // setting is appended, or lines would never be empty here.
    if (lines.empty()) lines = headerComments();
    if (!replaced) lines.push_back(setting);

    std::string text;
    // Every line ends in a plain LF, so a file that had CRLF endings is converted by the first
    // write.
    for (const std::string& line : lines) text += line + '\n';
    return replaceFileContents(confPath(folder), text);
}

bool setUpdateCheck(const fs::path& folder, bool on) {
    return writeLauncherSetting(folder, kUpdateCheckKey, on ? "on" : "off");
}

} // namespace zibbet::launcher
