// Zip members come through libzip (which also checks each member's CRC and
// reads ZIP64 archives); on top of it sit the installers' own rules: '\' read
// as '/', the matching of names, and one sentence per failure. A folder source
// walks the tree once and opens each file when it is read.
#include "pc_port/hdmodel/installer_source.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

#include <zip.h>

#include "pc_port/platform/paths.h"
#include "pc_port/platform/text.h"

namespace fs = std::filesystem;

namespace hdmodels {

namespace {

// A zip shorter than its end record (22 bytes) cannot be one; libzip would
// take an empty file for a new, empty archive.
constexpr std::uintmax_t kInstallerSourceMinZipBytes = 22;
// Deflate expands its input at most about 1032 times (a 258-byte match
// coded in two bits): a declared size beyond that is a lie, refused before
// any memory is taken for it.
constexpr std::uint64_t kInstallerSourceDeflateRatio = 1032;
// Added to the ratio bound: a member of 10 compressed bytes may declare up to 10 * 1032 + 1024 =
// 11344 bytes, and 11345 is refused.
constexpr std::uint64_t kInstallerSourceDeflateSlack = 1024;

enum class EntryFault { Corrupt, Truncated, Inflate, Unsupported };

[[noreturn]] void throwEntryFault(EntryFault fault, const std::string& name) {
    switch (fault) {
    case EntryFault::Corrupt: throwError("Corrupt zip entry " + name + ".");
    case EntryFault::Truncated: throwError("Truncated zip entry " + name + ".");
    case EntryFault::Inflate: throwError("Could not inflate " + name + ".");
    case EntryFault::Unsupported: throwError("Unsupported zip compression for " + name + ".");
    }
    // Reached only for a value outside the enum; a [[noreturn]] function must not run off its end.
    throwError("Corrupt zip entry " + name + ".");
}

// libzip's error codes as the player's four sentences; a bad CRC reads as a
// corrupt entry.
EntryFault faultOfZipError(int code, EntryFault shortData) {
    switch (code) {
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return EntryFault::Inflate;
    // Running out of data means a cut file for a stored member and a broken stream for a deflated
    // one, so the caller says which.
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK: return shortData;
    case ZIP_ER_COMPNOTSUPP: return EntryFault::Unsupported;
    // Lack of memory says nothing about the archive, so it leaves as std::bad_alloc and not as an
    // `Error`.
    case ZIP_ER_MEMORY: throw std::bad_alloc();
    default: return EntryFault::Corrupt;
    }
}

// Without this a member stored as "Kestor\playerE.dae" would never match "playerE.dae", as the
// matching rule looks for '/' alone.
std::string slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string lastComponent(const fs::path& path) { return hdmodels_path_to_utf8(path.filename()); }

} // namespace

void throwError(const std::string& message) { throw Error{message}; }

fs::path hdmodels_path_from_utf8(const std::string& text) { return pcplat::path_from_utf8(text); }

std::string hdmodels_path_to_utf8(const fs::path& path) { return pcplat::utf8_of(path); }

std::string hdmodels_lower(const std::string& text) { return pcplat::ascii_lower(text); }

// "pack/playere.dae" matches "playere.dae", but "myplayere.dae" does not, because the character
// before the match is no '/'. Both arguments must be lowered already; nothing is folded here.
bool hdmodels_name_matches(const std::string& item, const std::string& query) {
    if (item == query) return true;
    // An item of the same length that is not equal cannot match, and a longer one keeps `at` at 1
    // or more, so `at - 1` below stays in range.
    if (item.size() <= query.size()) return false;
    const std::size_t at = item.size() - query.size();
    return item[at - 1] == '/' && item.compare(at, query.size(), query) == 0;
}

// --- zip ---------------------------------------------------------------

ZipSource::~ZipSource() { close(); }

// Discarding closes the archive without writing to it. The null pointer lets a later open() or the
// destructor call this again, and the entries go too because their indexes belong to the closed
// archive.
void ZipSource::close() {
    if (archive_) zip_discard(archive_);
    archive_ = nullptr;
    entries_.clear();
}

// Can be called again on the same object: the previous archive is closed first, which also ends
// the life of every ZipEntry pointer or reference taken from it. After a false return the entry
// list is empty.
bool ZipSource::open(const fs::path& zipPath) {
    close();
    path_ = zipPath;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(zipPath, ec);
    if (ec || size < kInstallerSourceMinZipBytes) return false;
    fileSize_ = size;
    int error = 0;
    archive_ = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!archive_) return false;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The raw flag gives the name's bytes as stored, with no conversion of their encoding, so
        // names are compared by those bytes.
        const char* raw = zip_get_name(archive_, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // One entry without a readable name or record refuses the whole archive, so that a partial
        // list never makes a member look missing.
        if (!raw || zip_stat_index(archive_, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) {
            close();
            return false;
        }
        ZipEntry e;
        e.name = slashed(raw);
        e.lowerName = hdmodels_lower(e.name);
        e.method = std::uint16_t(st.comp_method);
        e.compressedSize = st.comp_size;
        e.uncompressedSize = st.size;
        // Members are opened by this index and not by name, since the name kept here may differ
        // from the stored one in its slashes.
        e.index = zip_uint64_t(i);
        entries_.push_back(std::move(e));
    }
    return true;
}

// When several members match, the first in archive order wins.
const ZipEntry* ZipSource::find(const std::string& name) const {
    const std::string query = hdmodels_lower(name);
    for (const ZipEntry& e : entries_)
        if (hdmodels_name_matches(e.lowerName, query)) return &e;
    return nullptr;
}

bool ZipSource::contains(const std::string& name) const { return find(name) != nullptr; }

// A missing member and a damaged one both end in an `Error`, so a returned vector is whole; it is
// empty only for a member of size 0.
std::vector<std::uint8_t> ZipSource::read(const std::string& name) {
    const ZipEntry* e = find(name);
    if (!e) throwError("The archive is missing " + name + ".");
    return readEntry(*e);
}

// The entry must come from this source's current entries(), because its index is used on the open
// archive. The method and the declared sizes are checked first, and only then is a buffer taken
// and filled.
std::vector<std::uint8_t> ZipSource::readEntry(const ZipEntry& entry) {
    if (entry.method != ZIP_CM_STORE && entry.method != ZIP_CM_DEFLATE)
        throwEntryFault(EntryFault::Unsupported, entry.name);
    if (!archive_) throwEntryFault(EntryFault::Corrupt, entry.name);
    if (entry.uncompressedSize > kMaxMemberBytes)
        throwError("The zip entry " + entry.name + " is too large to install.");
    const EntryFault shortData = entry.method == ZIP_CM_STORE ? EntryFault::Truncated : EntryFault::Inflate;
    // A member's packed bytes lie inside the zip, so they cannot outnumber the file's own. This
    // bound also keeps the multiplication by 1032 below within 64 bits for any file of ordinary
    // size.
    if (entry.compressedSize > fileSize_) throwEntryFault(EntryFault::Truncated, entry.name);
    const std::uint64_t possible = entry.method == ZIP_CM_STORE ? entry.compressedSize
                                                                : entry.compressedSize * kInstallerSourceDeflateRatio +
                                                                      kInstallerSourceDeflateSlack;
    // A stored member may declare no more than its packed size; a deflated one of 100 bytes may
    // declare up to 104224.
    if (entry.uncompressedSize > possible) throwEntryFault(shortData, entry.name);
    zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
    // There is no member handle to ask yet, so the error is taken from the archive. Nothing has
    // been inflated either, so short data counts as truncated for both methods.
    if (!file)
        throwEntryFault(faultOfZipError(zip_error_code_zip(zip_get_error(archive_)), EntryFault::Truncated),
                        entry.name);
    // The declared size and one byte more: a member that inflates to another
    // length is refused, and reading to the end lets libzip check the CRC.
    std::vector<std::uint8_t> data(std::size_t(entry.uncompressedSize) + 1);
    std::size_t got = 0;
    // zip_fread may return fewer bytes than asked for, so it is called until the buffer is full or
    // the member ends.
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file, data.data() + got, data.size() - got);
        if (n < 0) {
            // The code is fetched before zip_fclose, which frees the handle that holds it.
            const int code = zip_error_code_zip(zip_file_get_error(file));
            zip_fclose(file);
            throwEntryFault(faultOfZipError(code, shortData), entry.name);
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    zip_fclose(file);
    // With 100 bytes declared the buffer takes 101: a longer member stops at 101, a shorter one
    // below 100, and both are refused.
    if (got != entry.uncompressedSize) throwEntryFault(shortData, entry.name);
    data.resize(got);
    return data;
}

fs::file_time_type ZipSource::modifiedTime() const {
    std::error_code ec;
    const fs::file_time_type t = fs::last_write_time(path_, ec);
    // A time that cannot be read becomes the earliest one instead of an exception.
    return ec ? fs::file_time_type::min() : t;
}

std::string ZipSource::displayName() const { return lastComponent(path_); }

// --- folder ------------------------------------------------------------

bool DirSource::open(const fs::path& folder) {
    root_ = folder;
    files_.clear();
    std::error_code ec;
    // A folder that cannot be opened sets `ec`, so the loop does not run and the result is false.
    fs::recursive_directory_iterator it(folder, ec);
    bool stopLogged = false;
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        // A folder as deep as the limit holds nothing that is read.
        if (it.depth() >= kMaxDepth && it->is_directory(fileEc)) {
            // Depth counts from 0 for the root's own children: a file inside 16 folders has depth
            // 16 and is listed, while a folder at depth 16 is not entered. This must come before
            // the increment, which would otherwise descend.
            it.disable_recursion_pending();
            if (!stopLogged)
                std::printf("[HD Models] %s: files inside more than %d folders are not read (%s)\n",
                            displayName().c_str(), kMaxDepth, hdmodels_path_to_utf8(it->path()).c_str());
            stopLogged = true;
            continue;
        }
        // Folders, devices and entries whose type cannot be read are passed over; the walk still
        // enters folders.
        if (!it->is_regular_file(fileEc) || fileEc) continue;
        // Works on the path's text alone, which is enough because every path of the walk begins
        // with `folder`.
        const fs::path rel = it->path().lexically_relative(folder);
        DirEntry e;
        const std::u8string generic = rel.generic_u8string();
        e.lowerName = hdmodels_lower(std::string(reinterpret_cast<const char*>(generic.data()), generic.size()));
        // The real path is kept beside the lowered name, since the lowered one would not open a
        // file on a case-sensitive file system.
        e.path = it->path();
        files_.push_back(std::move(e));
    }
    return !files_.empty();
}

const DirEntry* DirSource::find(const std::string& name) const {
    const std::string query = hdmodels_lower(name);
    for (const DirEntry& e : files_)
        if (hdmodels_name_matches(e.lowerName, query)) return &e;
    return nullptr;
}

bool DirSource::contains(const std::string& name) const { return find(name) != nullptr; }

// The file is opened only now, so one that was removed after open() ends in an `Error` here.
std::vector<std::uint8_t> DirSource::read(const std::string& name) {
    const DirEntry* e = find(name);
    if (!e) throwError("The folder is missing " + name + ".");
    std::ifstream in(e->path, std::ios::binary);
    if (!in) throwError("Could not read " + hdmodels_path_to_utf8(e->path) + ".");
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throwError("Could not read " + hdmodels_path_to_utf8(e->path) + ".");
    return data;
}

fs::file_time_type DirSource::modifiedTime() const {
    fs::file_time_type newest = fs::file_time_type::min();
    for (const DirEntry& e : files_) {
        const std::string& n = e.lowerName;
        // The length test keeps `n.size() - 4` from wrapping below zero. The name is lowered, so
        // "MODEL.DAE" counts as well.
        if (n.size() < 4 || n.compare(n.size() - 4, 4, ".dae") != 0) continue;
        std::error_code ec;
        const fs::file_time_type t = fs::last_write_time(e.path, ec);
        // A file whose time cannot be read is left out; with no readable ".dae" the result stays
        // the earliest time.
        if (!ec) newest = std::max(newest, t);
    }
    return newest;
}

std::string DirSource::displayName() const { return lastComponent(root_) + "/"; }

} // namespace hdmodels
