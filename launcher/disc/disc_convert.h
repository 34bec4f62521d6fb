// Copies in the disc-image emulator's compressed formats (RVZ, WIA, GCZ) are
// not read directly: the emulator's converter tool writes a temporary plain
// ISO into a private folder, which the install then reads like any copy.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zibbet::launcher {

// (the user's copy, the ISO to write, error sentence out): converts one copy.
using DiscConverter = std::function<bool(const std::filesystem::path&, const std::filesystem::path&, std::string&)>;

// The path's last extension, lower-cased, is ".rvz", ".wia" or ".gcz".
bool needsConversion(const std::filesystem::path& path);

// The image one install run reads, and the private folder holding it when it
// is a converted copy. The folder is removed, with everything in it, before
// the next conversion and when the holder goes away.
class TemporaryIso {
public:
    TemporaryIso() = default;
    ~TemporaryIso();
    TemporaryIso(const TemporaryIso&) = delete;
    TemporaryIso& operator=(const TemporaryIso&) = delete;

    // Makes isoPath() the image to read: the copy itself when it needs no
    // conversion, else "disc.iso" written by `convert` into a new folder of
    // the system's temporary folder (mode 0700). False with one sentence in
    // `error`; nothing is left behind then.
    bool convertToTemporaryIso(const std::filesystem::path& copy, const DiscConverter& convert, std::string& error);

    const std::filesystem::path& isoPath() const { return iso_; }
    // Empty unless a converted copy is held.
    const std::filesystem::path& workFolder() const { return work_; }

private:
    void removeWorkFolder();

    std::filesystem::path iso_;
    std::filesystem::path work_;
};

// Runs the converter tool: `tool convert -i <input> -o <output> -f iso`, each
// path one argument of its own, its standard output discarded. `tick` (may be
// empty) is called about every 50 ms while the tool runs. False with one
// sentence in `error` when the tool does not start or exits with a status
// other than 0.
bool runDiscConverter(const std::filesystem::path& tool, const std::filesystem::path& input,
                      const std::filesystem::path& output, const std::function<void()>& tick, std::string& error);

} // namespace zibbet::launcher
