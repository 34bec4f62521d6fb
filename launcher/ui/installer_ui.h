// The one reporting interface of every launcher flow (installing, updating,
// adding to Steam). The hub window and the fallback installer window
// implement it; without a window the flows print to the console instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zibbet::launcher {

// One tick box offered for a shortcut.
struct ShortcutChoice {
    std::string label;
    bool ticked = true;
    std::int32_t id = 0; // kDesktopShortcut or kStartMenuShortcut
};

inline constexpr std::int32_t kDesktopShortcut = 1;
inline constexpr std::int32_t kStartMenuShortcut = 2;

// A percentage above 100 means "busy, without a percentage".
inline constexpr unsigned kBusyPercent = 101;

class InstallerUi {
public:
    // Picks a path and returns it as UTF-8 text; empty when cancelled.
    using Chooser = std::function<std::string()>;

    virtual ~InstallerUi();

    // Shows the set-up (the copy and the install folder) and waits. True with
    // both outputs filled when the user starts the installation; false when
    // the user closed or left it.
    virtual bool runSetup(const Chooser& chooseCopy, const Chooser& chooseFolder, std::string& copyPath,
                          std::string& installFolder) = 0;
    // Shows the state of a long step; may come many times a second.
    virtual void showProgress(unsigned percent, const std::string& detail, const std::string& title) = 0;
    // A failure that offers no choice.
    virtual void showFailure(const std::string& message) = 0;
    // A failed install attempt: true to go back to the set-up and try again.
    virtual bool showFailureWithRetry(const std::string& message) = 0;
    // The finished installation; waits until the user dismissed it.
    virtual void showComplete(const std::string& installFolder, bool launcherOpensNext) = 0;
    // An extra status text; this default only keeps it in statusText.
    virtual void setStatus(const std::string& text);

    std::string statusText;                    // the last text given to setStatus
    std::vector<ShortcutChoice> shortcutBoxes; // offered by the completion screen
    bool makeShortcuts = false;                // the user asked for the ticked shortcuts
};

} // namespace zibbet::launcher
