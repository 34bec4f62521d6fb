// Copying a texture pack's files out of its zip into Load/Textures. A zip
// that holds "load/textures/" somewhere keeps the folders it names there;
// any other zip becomes one pack named after the zip. Entry names come from
// outside: one that would leave Load/Textures is skipped with a line.
#include <cstdio>
#include <exception>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/hdmodel/installer_source.h"

namespace fs = std::filesystem;
using namespace hdmodels;

namespace {

constexpr const char* kTexturePackLayoutPrefix = "load/textures/";
// Left in a pack folder while its files are copied: the menu shows a pack
// whose install stopped half-way as incomplete.
constexpr const char* kTexturePackIncompleteMark = ".incomplete";

struct PackInstall {
    fs::path root;
    std::string packName;
    bool layout = false;
    int written = 0;
    std::set<std::string> marked; // pack folders holding the mark
};

bool isFile(const ZipEntry& e) { return !e.name.empty() && e.name.back() != '/'; }

// The path below the root an entry goes to; empty when it has none.
std::string relativePathOf(const PackInstall& pack, const ZipEntry& e) {
    if (!pack.layout) return pack.packName + "/" + e.name;
    const std::size_t at = e.lowerName.find(kTexturePackLayoutPrefix);
    if (at == std::string::npos) return {};
    return e.name.substr(at + std::char_traits<char>::length(kTexturePackLayoutPrefix));
}

// A relative path of plain components: no root, no drive, no empty, "." or
// ".." part, and no ".." anywhere in a name.
bool staysInside(const std::string& rel) {
    if (rel.empty() || rel.front() == '/' || rel.find(':') != std::string::npos) return false;
    if (rel.find("..") != std::string::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = rel.find('/', start);
        const std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == ".") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool under(const fs::path& root, const fs::path& target) {
    const fs::path rel = target.lexically_normal().lexically_relative(root.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

void markIncomplete(PackInstall& pack, const std::string& rel) {
    const std::string folder = rel.substr(0, rel.find('/'));
    if (folder == rel || !pack.marked.insert(folder).second) return;
    std::error_code ec;
    fs::create_directories(pack.root / hdmodels_path_from_utf8(folder), ec);
    std::ofstream(pack.root / hdmodels_path_from_utf8(folder) / kTexturePackIncompleteMark, std::ios::binary);
}

void clearMarks(const PackInstall& pack) {
    for (const std::string& folder : pack.marked) {
        std::error_code ec;
        fs::remove(pack.root / hdmodels_path_from_utf8(folder) / kTexturePackIncompleteMark, ec);
    }
}

// Written under a temporary name and renamed over the target; a file that
// could not be written whole is removed and not counted.
bool writeFile(const fs::path& target, const std::vector<std::uint8_t>& bytes) {
    fs::path temporary = target;
    temporary += ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    std::error_code ec;
    if (!out) {
        fs::remove(temporary, ec);
        std::printf("[HD Models] %s: could not be written\n", hdmodels_path_to_utf8(target).c_str());
        return false;
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        std::printf("[HD Models] %s: could not be replaced\n", hdmodels_path_to_utf8(target).c_str());
        return false;
    }
    return true;
}

void installEntry(PackInstall& pack, ZipSource& zip, const ZipEntry& e) {
    const std::string rel = relativePathOf(pack, e);
    if (rel.empty() && pack.layout) return; // not part of the pack's layout
    const fs::path target = pack.root / hdmodels_path_from_utf8(rel);
    if (!staysInside(rel) || !under(pack.root, target)) {
        std::printf("[HD Models] %s: skipped, its path leaves the texture folder\n", e.name.c_str());
        return;
    }
    const std::vector<std::uint8_t> bytes = zip.readEntry(e);
    markIncomplete(pack, rel);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (writeFile(target, bytes)) ++pack.written;
}

std::string installedSentence(int files) {
    if (files == 0) return "The zip has no files to install.";
    return "Texture pack installed (" + std::to_string(files) + " files). Activate it in the list.";
}

} // namespace

int hdmodels_install_texture_pack(const char* zipPath, char* message, std::size_t messageSize) {
    const PcHostHeapScope hostHeap;
    ZipSource zip;
    if (!zipPath || !zip.open(hdmodels_path_from_utf8(zipPath))) {
        hdmodels_write_message(message, messageSize, "Not a readable .zip file.");
        return 0;
    }
    PackInstall pack;
    pack.root = fs::path("Load") / "Textures";
    pack.packName = hdmodels_path_to_utf8(hdmodels_path_from_utf8(zipPath).stem());
    std::error_code ec;
    fs::create_directories(pack.root, ec);
    for (const ZipEntry& e : zip.entries())
        if (e.lowerName.find(kTexturePackLayoutPrefix) != std::string::npos) pack.layout = true;
    try {
        for (const ZipEntry& e : zip.entries())
            if (isFile(e)) installEntry(pack, zip, e);
    } catch (const Error& e) {
        hdmodels_write_message(message, messageSize, e.message.c_str());
        return pack.written;
    } catch (const std::exception& e) {
        hdmodels_write_message(message, messageSize, e.what());
        return pack.written;
    }
    clearMarks(pack);
    hdmodels_write_message(message, messageSize, installedSentence(pack.written).c_str());
    return pack.written;
}
