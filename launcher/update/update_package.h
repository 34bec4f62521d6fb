// Update packages: the work folder a downloaded package is unpacked into.
#pragma once

namespace zibbet::launcher {

// Deletes the update work folder with everything in it; errors are ignored.
void removeUpdateFolder();

} // namespace zibbet::launcher
