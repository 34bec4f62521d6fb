#include "launcher/platform/files.h"

#include <fstream>

namespace zibbet::launcher {
namespace fs = std::filesystem;

bool replaceFileContents(const fs::path& target, std::string_view bytes) {
    fs::path part = target;
    part += ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The buffered bytes reach the disk at the close: a full disk shows there.
    out.close();
    std::error_code ec;
    if (!out) {
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace zibbet::launcher
