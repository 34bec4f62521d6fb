/*
 * Supplies the interface's destructor and a setStatus that stores text without drawing it.
 */
#include "launcher/ui/installer_ui.h"

namespace zibbet::launcher {

InstallerUi::~InstallerUi() = default;

void InstallerUi::setStatus(const std::string& text) { statusText = text; }

} // namespace zibbet::launcher
