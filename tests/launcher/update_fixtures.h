// Update packages and the folders around them for the launcher's update
// tests: a download as a ZIP (stored entries, programs executable), written
// with its ".sha256" beside it or without, and a stand-in launcher of another
// version that answers "--version" as a real one does.
#pragma once

#include <filesystem>
#include <string>

#include "launcher/disc/sha256.h"
#include "tests/launcher/launcher_env.h"
#include "tests/support/zip_writer.h"

namespace zbtest {

inline std::string sha256Hex(const std::string& bytes) {
    zibbet::launcher::Sha256 hash;
    hash.update(bytes.data(), bytes.size());
    return zibbet::launcher::digestToHex(hash.finish());
}

// The launcher stand-in of a download: "--version" prints the version line of
// `version`, anything else says which launcher ran and where.
inline std::string launcherScript(const std::string& version) {
    return "#!/bin/sh\nif [ \"$1\" = --version ]; then echo \"Project Brimwater 2 " + version +
           " preview (Open Sapphel 1.0.4 base)\"; exit 0; fi\necho \"launcher " + version + " in $(pwd)\"\n";
}

// A download's files below `prefix` ("" or "folder/"), as the project packs
// them: the launcher of `version`, the game program, the OpenVR library, the
// "vr" and "licenses" folders and the documentation.
inline ZipWriter downloadZip(const std::string& prefix, const std::string& version = "0.2.0") {
    ZipWriter zip;
    if (!prefix.empty()) zip.folder(prefix);
    zip.program(prefix + "ProjectBrimwater2", launcherScript(version))
        .program(prefix + "zibbet2_pc", "#!/bin/sh\necho \"game " + version + " in $(pwd)\"\n")
        .file(prefix + "libopenvr_api.so", "library " + version)
        .folder(prefix + "vr")
        .file(prefix + "vr/brimwater2.vrmanifest", "{\"manifest\": 2}")
        .file(prefix + "vr/actions.json", "{}")
        .file(prefix + "licenses/SDL2.txt", "licence text")
        .file(prefix + "README.txt", "read me " + version);
    return zip;
}

// Writes the package, and its ".sha256" (digest, two blanks, the file name)
// when `shaFile` is given ("" for the package's own digest).
inline std::filesystem::path writePackage(const TempDir& tmp, const std::string& rel, const std::string& bytes,
                                          const std::string* shaFile = nullptr) {
    std::filesystem::path p = tmp.write(rel, bytes);
    if (shaFile) {
        const std::string digest = shaFile->empty() ? sha256Hex(bytes) : *shaFile;
        tmp.write(rel + ".sha256", digest + "  " + p.filename().string() + "\n");
    }
    return p;
}

} // namespace zbtest
