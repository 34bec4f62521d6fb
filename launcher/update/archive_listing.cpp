// Other archives than ZIPs are listed in-process with libarchive, the library
// bsdtar unpacks them with, so that the listing and the unpacking see the same
// entries, their real sizes and their real link types (no text columns to
// misread, no program found through the current folder or PATH).

#include "launcher/update/archive_summary.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace zibbet::launcher {
namespace {

constexpr const char* kUnreadable = "an unreadable listing";

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// A gzip (or otherwise compressed) tar, as "tar -tz" lists.
ArchivePtr newTarReader() {
    ArchivePtr a(archive_read_new());
    if (!a) return a;
    archive_read_support_filter_all(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_gnutar(a.get());
    return a;
}

void noteEntry(archive_entry* entry, ArchiveSummary& summary) {
    if (archive_entry_filetype(entry) == AE_IFLNK || archive_entry_hardlink(entry)) summary.hasLink = true;
    const char* name = archive_entry_pathname(entry);
    if (!summary.hasUnsafeName && !isSafeEntryName(name ? name : "")) {
        summary.hasUnsafeName = true;
        summary.unsafeName = name ? name : "";
    }
    const la_int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (size > 0) summary.totalBytes += std::uint64_t(size);
    ++summary.entries;
}

bool listAll(archive* a, ArchiveSummary& summary, std::string& error) {
    archive_entry* entry = nullptr;
    for (;;) {
        int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) return true;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) break;
        noteEntry(entry, summary);
        // Reading the data checks the compressed stream to the entry's end.
        if (archive_read_data_skip(a) != ARCHIVE_OK) break;
    }
    error = kUnreadable;
    return false;
}

} // namespace

bool listArchiveEntries(const std::filesystem::path& archivePath, ArchiveSummary& summary, std::string& error) {
    summary = ArchiveSummary{};
    ArchivePtr a = newTarReader();
    if (!a || archive_read_open_filename(a.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        error = kUnreadable;
        return false;
    }
    return listAll(a.get(), summary, error);
}

bool listArchiveEntries(const void* data, std::size_t size, ArchiveSummary& summary, std::string& error) {
    summary = ArchiveSummary{};
    ArchivePtr a = newTarReader();
    if (!a || archive_read_open_memory(a.get(), data, size) != ARCHIVE_OK) {
        error = kUnreadable;
        return false;
    }
    return listAll(a.get(), summary, error);
}

} // namespace zibbet::launcher
