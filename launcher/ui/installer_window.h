// The fallback installer window: one fixed screen drawn with SDL's 2D
// renderer and a built-in pixel font, used when the hub window is not open
// (a command line without an install folder, or a hub that could not open).
// The copy and the folder come from the system's pickers; failures and the
// completion are message boxes.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <memory>
#include <string>

namespace zibbet::launcher {

class InstallerWindow : public InstallerUi {
public:
    InstallerWindow();
    ~InstallerWindow() override;
    InstallerWindow(const InstallerWindow&) = delete;
    InstallerWindow& operator=(const InstallerWindow&) = delete;

    // Creates the window, sized for the display, and draws it once. False
    // with SDL's reason when it cannot.
    bool open(std::string& error);

    bool runSetup(const Chooser& chooseCopy, const Chooser& chooseFolder, std::string& copyPath,
                  std::string& installFolder) override;
    void showProgress(unsigned percent, const std::string& detail, const std::string& title) override;
    void showFailure(const std::string& message) override;
    bool showFailureWithRetry(const std::string& message) override;
    void showComplete(const std::string& installFolder, bool launcherOpensNext) override;

    struct Impl;

private:
    friend struct InstallerWindowTestAccess;
    std::unique_ptr<Impl> impl_;
};

} // namespace zibbet::launcher
