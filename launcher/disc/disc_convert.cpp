/*
 * Turns a compressed copy into a temporary plain ISO and keeps its folder for as long as the
 * holder needs it. convertToTemporaryIso reserves the folder, lets the caller's converter write
 * into it and checks the result; runDiscConverter runs the external tool as a child process that
 * can be cancelled. `work_` ties the clean-up together: it is empty or names a folder this object
 * created.
 */
#include "launcher/disc/disc_convert.h"

#include "launcher/platform/interrupt.h"
#include "pc_port/platform/platform.h"
#include "pc_port/platform/process.h"
#include "pc_port/platform/text.h"

#include <random>
#include <system_error>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr int kNameAttempts = 16;
// Also about how long a cancel request can go unnoticed while the tool runs.
constexpr int kTickMilliseconds = 50;

} // namespace

// Goes by the name alone: "Game.RVZ" is converted, "game.rvz.iso" is not.
bool needsConversion(const fs::path& path) {
    std::string ext = pcplat::ascii_lower(path.extension().string());
    return ext == ".rvz" || ext == ".wia" || ext == ".gcz";
}

TemporaryIso::~TemporaryIso() { removeWorkFolder(); }

void TemporaryIso::removeWorkFolder() {
    if (work_.empty()) return;
    std::error_code ignored;
    // The error is dropped because the destructor has nobody to report it to; the path is
    // forgotten either way.
    fs::remove_all(work_, ignored);
    work_.clear();
}

bool TemporaryIso::convertToTemporaryIso(const fs::path& copy, const DiscConverter& convert, std::string& error) {
    removeWorkFolder();
    iso_ = copy;
    if (!needsConversion(copy)) return true;

    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "Could not find the temporary folder: " + ec.message();
        return false;
    }
    std::random_device random("default");
    for (int attempt = 0; attempt < kNameAttempts && work_.empty(); ++attempt) {
        uint32_t a = random();
        uint32_t b = random();
        fs::path folder = temp / ("brimwater2-disc-" + std::to_string(b) + "-" + std::to_string(a));
        if (pcplat::make_private_dir(folder, ec)) {
            // Only a folder made by this call is recorded, so the later remove_all cannot hit one
            // that was there before. A taken name leads to another try, any other error ends the
            // search.
            work_ = folder;
        } else if (ec != std::errc::file_exists) {
            error = "Could not create a temporary conversion folder: " + ec.message();
            return false;
        }
    }
    if (work_.empty()) {
        error = "Could not reserve a temporary conversion folder.";
        return false;
    }

    iso_ = work_ / "disc.iso";
    if (!convert) {
        removeWorkFolder();
        error = "No converter was chosen for this copy.";
        return false;
    }
    if (!convert(copy, iso_, error)) {
        removeWorkFolder();
        return false;
    }
    // The converter's own success is not enough: a missing, empty or unreadable output also counts
    // as failure.
    bool regular = fs::is_regular_file(iso_, ec);
    uintmax_t size = regular && !ec ? fs::file_size(iso_, ec) : 0;
    if (!regular || ec || size == 0) {
        error = "The converter did not produce an ISO. Check the free space, and that your copy opens in Bramlow.";
        removeWorkFolder();
        return false;
    }
    return true;
}

bool runDiscConverter(const fs::path& tool, const fs::path& input, const fs::path& output,
                      const std::function<void()>& tick, std::string& error) {
    pcplat::SpawnOptions options;
    options.discard_stdout = true; // its progress chatter would break the launcher's own lines
    pcplat::Process child;
    int err = child.start(tool, {"convert", "-i", input.string(), "-o", output.string(), "-f", "iso"}, options);
    if (err != 0) {
        error = "Could not start bramlow-tool (system error " + std::to_string(err) +
                "). Select bramlow-tool from a complete Bramlow installation.";
        return false;
    }
    while (!child.wait(kTickMilliseconds)) {
        if (interruptRequested()) {
            // The converter is not ours to leave running: its half-written
            // ISO goes with the temporary folder.
            child.kill();
            // Waits until the killed tool has ended, so it no longer writes when the caller
            // removes the folder.
            child.wait();
            error = "The conversion was cancelled.";
            return false;
        }
        if (tick) tick();
    }
    const pcplat::ExitStatus& status = child.status();
    // An end that was neither an exit nor a signal counts as code 1, so it cannot pass for
    // success.
    unsigned code = status.exited || status.signaled ? unsigned(status.code) : 1u;
    if (code == 0) return true;
    error = "Disc conversion failed (bramlow-tool exit " + std::to_string(code) +
            "). Check the free space in the temporary folder, and that your copy opens in Bramlow.";
    return false;
}

} // namespace zibbet::launcher
