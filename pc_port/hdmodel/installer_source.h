// The installers' input: a .zip file or an unpacked folder, read by member
// name. Names match case-insensitively, whole or as the part after a '/', so
// an archive may keep its files under a folder of its own. Every failure of a
// member read is an `Error` with one sentence for the player.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct zip;

namespace hdmodels {

// The installers' one exception: a sentence for the player. Not a
// std::exception, so that only the installers' own entry points catch it.
struct Error {
    std::string message;
};
[[noreturn]] void throwError(const std::string& message);

// Above this a member is refused before any memory is taken for it: no model
// or texture of the archives comes near, and a lying directory must not make
// the installer ask for gigabytes.
inline constexpr std::uint64_t kMaxMemberBytes = 512ull << 20;

std::filesystem::path hdmodels_path_from_utf8(const std::string& text);
std::string hdmodels_path_to_utf8(const std::filesystem::path& path);

// ASCII lowering, byte by byte (other bytes stay).
std::string hdmodels_lower(const std::string& text);
// The matching rule of member names: `item` (lowered) equals `query`
// (lowered), or ends with it right after a '/'.
bool hdmodels_name_matches(const std::string& item, const std::string& query);

class Source {
public:
    virtual ~Source() = default;
    virtual bool contains(const std::string& name) const = 0;
    virtual std::vector<std::uint8_t> read(const std::string& name) = 0;
    // The time against which the converted files are judged out of date.
    virtual std::filesystem::file_time_type modifiedTime() const = 0;
    // For log lines: the zip's file name, or the folder's name and "/".
    virtual std::string displayName() const = 0;
};

struct ZipEntry {
    std::string name;      // as stored, '\' turned into '/'
    std::string lowerName; // `name` lowered
    std::uint16_t method = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t index = 0; // the entry's index in the archive
};

class ZipSource final : public Source {
public:
    ZipSource() = default;
    ~ZipSource() override;
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    // False when the file cannot be opened or is no zip.
    bool open(const std::filesystem::path& zipPath);
    std::vector<std::uint8_t> readEntry(const ZipEntry& entry);
    const std::vector<ZipEntry>& entries() const { return entries_; }

    bool contains(const std::string& name) const override;
    std::vector<std::uint8_t> read(const std::string& name) override;
    std::filesystem::file_time_type modifiedTime() const override;
    std::string displayName() const override;

private:
    const ZipEntry* find(const std::string& name) const;
    void close();

    std::filesystem::path path_;
    std::uint64_t fileSize_ = 0;
    zip* archive_ = nullptr;
    std::vector<ZipEntry> entries_;
};

struct DirEntry {
    std::string lowerName; // relative to the root, '/' between components, lowered
    std::filesystem::path path;
};

class DirSource final : public Source {
public:
    // A pack keeps its files a few folders deep: the walk reads files inside
    // at most this many folders below the root, and says once where it
    // stopped (a folder picked by mistake, or a tree without end).
    static constexpr int kMaxDepth = 16;
    // True when the folder holds at least one file (links followed).
    bool open(const std::filesystem::path& folder);
    const std::vector<DirEntry>& files() const { return files_; }

    bool contains(const std::string& name) const override;
    std::vector<std::uint8_t> read(const std::string& name) override;
    // The newest of the ".dae" files: a changed texture alone does not make
    // a model convert again.
    std::filesystem::file_time_type modifiedTime() const override;
    std::string displayName() const override;

private:
    const DirEntry* find(const std::string& name) const;

    std::filesystem::path root_;
    std::vector<DirEntry> files_;
};

} // namespace hdmodels
