/*
 * Judges a downloaded package and unpacks it into a single work folder under the cache folder.
 * unpackUpdatePackage checks in two rounds: first what the archive says about itself, before
 * anything is written, then what really arrived on disk. The work folder is shared by all calls
 * and emptied for each unpacking, so a returned folder is good only until the next one or
 * removeUpdateFolder. Digests are a separate path: fileSha256Hex makes one and checkPackageDigest
 * compares it, while unpackUpdatePackage looks at neither.
 */
#include "launcher/update/update_package.h"

#include "launcher/disc/sha256.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/update/archive_summary.h"
#include "pc_port/platform/text.h"

#include <cctype>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kShownNameBytes = 120;

// Callers lower-case the text first if they want to accept upper-case digits, as readShaFileDigest
// does.
bool updatePackageIsLowerHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string downloadAgain() { return " Download it again from " + std::string(kProjectSiteHost) + "."; }

std::string unreadableText(const std::string& reason) {
    return "The download couldn't be read (" + reason + ")." + downloadAgain();
}

std::string linksText() {
    return "That file holds links, which a Project Brimwater 2 download never does: it isn't one." + downloadAgain();
}

std::string tooLargeText() {
    return "That file unpacks to far more than a Project Brimwater 2 download: it isn't one.";
}

std::string unsafeNameText(const std::string& name) {
    // The name is the archive's own text, so it is cleaned and cut to 120 bytes before the user
    // sees it.
    return "That file holds an entry named \"" + sanitizeText(name, kShownNameBytes) +
           "\" that would land outside its folder, which a Project Brimwater 2 download never does: it isn't one." +
           downloadAgain();
}

// The archive's own account of itself, by its kind: ZIPs (any letter case)
// through their central directory, everything else through the tar listing.
bool summarizePackage(const fs::path& package, ArchiveSummary& summary, std::string& reason) {
    // The name alone decides, not the content: a tar archive called "x.zip" goes to the ZIP
    // reader.
    if (isZipFile(package)) return readZipDirectory(package, summary, reason);
    return listArchiveEntries(package, summary, reason);
}

// The sentence for a package refused before unpacking; empty when it passes.
std::string refusalBeforeUnpacking(const ArchiveSummary& summary) {
    // Links and unsafe names come first, so a package that is also too large gets the more
    // specific sentence. The limits themselves still pass: 5000 entries are accepted, 5001 are
    // not.
    if (summary.hasLink) return linksText();
    if (summary.hasUnsafeName) return unsafeNameText(summary.unsafeName);
    if (summary.entries > kMaxPackageEntries || summary.totalBytes > kMaxUnpackedBytes) return tooLargeText();
    return {};
}

// Walks what was unpacked, without following links; the sentence of the
// first thing a download never holds, or empty.
std::string refusalAfterUnpacking(const fs::path& root) {
    // The figures checked before unpacking were the archive's claims; here the disk is measured.
    // An error leaves the loop with `ec` set and becomes a refusal at the end, so a tree that
    // can't be walked completely doesn't pass.
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
    std::uint64_t number = 0, total = 0;
    while (!ec && it != end) {
        const fs::directory_entry& entry = *it;
        ++number;
        // symlink_status describes the link itself; a plain status would follow it and report its
        // target.
        fs::file_status st = entry.symlink_status(ec);
        if (ec) break;
        if (fs::is_symlink(st)) return linksText();
        if (fs::is_regular_file(st)) {
            std::uintmax_t links = entry.hard_link_count(ec);
            if (ec) break;
            // Once unpacked, a hard link looks like an ordinary file; only a link count above 1
            // gives it away.
            if (links > 1) return linksText();
        }
        // Folders count here as well as files.
        if (number > kMaxPackageEntries) return tooLargeText();
        if (fs::is_regular_file(st)) {
            std::uintmax_t size = entry.file_size(ec);
            if (ec) break;
            total += size;
            if (total > kMaxUnpackedBytes) return tooLargeText();
        }
        it.increment(ec);
    }
    if (ec) return "The extracted download couldn't be read (" + ec.message() + ").";
    return {};
}

bool isRegularFile(const fs::path& p) {
    // With an error code the test doesn't throw; a missing or unreadable path simply counts as
    // "no".
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The update folder, then each folder in it followed by the folders directly
// inside that one: nothing deeper is searched.
std::vector<fs::path> launcherCandidates(const fs::path& root) {
    // The order matters because unpackUpdatePackage takes the first match: the root, then A, A/x,
    // A/y, then B. Folders side by side come in whatever order the file system lists them.
    std::vector<fs::path> candidates{root};
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isFolder(it->path())) continue;
        candidates.push_back(it->path());
        // Its own error code, so a folder that can't be listed ends only the inner loop and the
        // search goes on with the next one.
        std::error_code inner;
        for (fs::directory_iterator sub(it->path(), inner); !inner && sub != end; sub.increment(inner))
            if (isFolder(sub->path())) candidates.push_back(sub->path());
    }
    return candidates;
}

} // namespace

bool isZipFile(const fs::path& path) {
    const std::string name = pcplat::ascii_lower(toUtf8(path.filename()));
    // The length test excludes a file called just ".zip".
    return name.size() > 4 && name.ends_with(".zip");
}

fs::path updateFolder() { return cacheFolder() / "update"; }

void removeUpdateFolder() {
    std::error_code ec;
    fs::remove_all(updateFolder(), ec);
}

std::string fileSha256Hex(const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "it can't be read";
        return {};
    }
    Sha256 hash;
    std::unique_ptr<char[]> buffer(new char[kHashReadBytes]);
    for (;;) {
        in.read(buffer.get(), std::streamsize(kHashReadBytes));
        // The last block is usually short, and read then marks the stream as failed although bytes
        // arrived. They must be hashed before the stream is tested: a file of 2.5 MiB goes in as
        // 1, 1 and 0.5 MiB.
        if (in.gcount() > 0) hash.update(buffer.get(), std::size_t(in.gcount()));
        if (!in) break;
    }
    // Reaching the end sets the eof and fail bits, so only bad tells a real read error from a
    // normal finish.
    if (in.bad()) {
        error = "it can't be read to the end";
        return {};
    }
    return digestToHex(hash.finish());
}

std::string readShaFileDigest(std::istream& in) {
    std::string word;
    std::istream::int_type c;
    while ((c = in.get()) != std::istream::traits_type::eof() && std::isspace(c)) {}
    // For "<digest>  name.zip" the word ends at the first blank and the file name is never read.
    while (c != std::istream::traits_type::eof() && !std::isspace(c)) {
        word += char(c);
        if (word.size() > 64) return {}; // longer than any digest
        c = in.get();
    }
    word = pcplat::ascii_lower(word);
    return updatePackageIsLowerHexDigest(word) ? word : std::string();
}

DigestMatch checkPackageDigest(const fs::path& package, const std::string& digest, const ReleaseInfo* release) {
    // The emptiness test keeps an empty digest, such as fileSha256Hex returns on failure, from
    // matching a release that lists none.
    if (release && !release->packageSha256.empty() && release->packageSha256 == digest)
        return DigestMatch::ListedByRelease;
    fs::path shaFile = package;
    shaFile += ".sha256";
    std::ifstream in(shaFile);
    // A missing file and one whose first word is no digest are treated alike: both end in
    // NothingToCompare.
    const std::string word = in ? readShaFileDigest(in) : std::string();
    if (word.empty()) return DigestMatch::NothingToCompare;
    return digest.size() == 64 && digest == word ? DigestMatch::MatchesShaFile : DigestMatch::DiffersFromShaFile;
}

bool listArchive(const fs::path& archive, std::uint64_t& total, std::uint64_t& count, bool& hasLink,
                 std::string& error) {
    ArchiveSummary summary;
    // Zeroed before the listing, so a failure doesn't leave the caller with figures from an
    // earlier archive.
    total = 0;
    count = 0;
    hasLink = false;
    if (!listArchiveEntries(archive, summary, error)) return false;
    total = summary.totalBytes;
    count = summary.entries;
    hasLink = summary.hasLink;
    return true;
}

bool unpackUpdatePackage(const fs::path& package, const std::string& launcherName, fs::path& folder,
                         std::string& error) {
    // Stays empty on each failure; it is set only together with the true result.
    folder.clear();
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(package, ec);
    if (ec || size == 0) {
        error = "The file can't be read.";
        return false;
    }
    if (size > kMaxPackageBytes) {
        error = "That file is far larger than a Project Brimwater 2 download (they are well under 100 MB).";
        return false;
    }
    ArchiveSummary summary;
    std::string reason;
    if (!summarizePackage(package, summary, reason)) {
        error = unreadableText(reason);
        return false;
    }
    if (std::string refusal = refusalBeforeUnpacking(summary); !refusal.empty()) {
        error = refusal;
        return false;
    }

    // The checks above haven't touched the update folder, so a package refused there leaves an
    // earlier unpacked one in place. From here on the earlier one is given up.
    const fs::path root = updateFolder();
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    if (ec) {
        error = "The launcher couldn't make its folder for the update (" + ec.message() + "): " + toUtf8(root) + ".";
        return false;
    }
    std::string extractError;
    if (!extractWithTar(package, root, extractError)) {
        removeUpdateFolder();
        error = "The download couldn't be extracted (" + extractError + ")." + downloadAgain();
        return false;
    }
    if (std::string refusal = refusalAfterUnpacking(root); !refusal.empty()) {
        removeUpdateFolder();
        error = refusal;
        return false;
    }
    for (const fs::path& candidate : launcherCandidates(root)) {
        // Either name is enough, and a match in an outer folder wins over one in its subfolders.
        if (isRegularFile(candidate / launcherName) || isRegularFile(candidate / (launcherName + ".real"))) {
            folder = candidate;
            return true;
        }
    }
    removeUpdateFolder();
    error = "That file has no Project Brimwater 2 launcher in it: choose the Project Brimwater 2 download itself.";
    return false;
}

} // namespace zibbet::launcher
