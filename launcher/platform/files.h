// Writing the launcher's own files so that a failure never leaves a cut file
// in place of the old one.
#pragma once

#include <filesystem>
#include <string_view>

namespace zibbet::launcher {

// Writes `bytes` to target + ".part" and moves that over `target`. True when
// the new file is in place. A failure at any step (creating, writing,
// closing, renaming) removes the ".part" file and leaves `target` as it was.
// The folder is never created.
bool replaceFileContents(const std::filesystem::path& target, std::string_view bytes);

} // namespace zibbet::launcher
