// The hub window: the launcher's main window, drawn with Dear ImGui on an SDL
// window with an OpenGL context. Its home screen offers Play or Install, the
// installation's cards and links; the install and update flows drive its
// overlays (the install card, the progress panel, questions) through the
// InstallerUi operations and `ask`.
//
// Layout is in units: a unit is `uiScale` pixels, so the window is sharp at
// any scale. Everything runs on the thread that opened the window; the
// release check and the disc search run on detached workers of their own.
#pragma once

#include "launcher/ui/installer_ui.h"
#include "launcher/update/release_check.h"

#include <memory>
#include <string>
#include <vector>

namespace zibbet::launcher {

// What the hub phase knows when the window opens.
struct HubStartInfo {
    bool isDownload = true; // the launcher's own folder holds no game program
    std::string launcherExeName;
    bool installed = false;    // an installation is known
    std::string installFolder; // that installation's folder (UTF-8)
    std::string gamePath;
    std::string gameId; // from the installation's marker
};

// What the home screen chose.
enum class HubAction : int { None = 0, Play = 1, Install = 2, Update = 3, AddToSteam = 4, Shortcuts = 5 };

class HubWindow : public InstallerUi {
public:
    HubWindow();
    ~HubWindow() override;
    HubWindow(const HubWindow&) = delete;
    HubWindow& operator=(const HubWindow&) = delete;

    // Opens the window at the scale the display calls for. False with SDL's
    // reason, and nothing left open, when it cannot.
    bool open(const HubStartInfo& start, std::string& error);

    // Runs the home screen until an action is chosen; None when the window
    // was closed.
    HubAction runHub();
    // Why the last runSetup returned false: Play or Update on its home screen.
    bool playRequested() const;
    bool updateRequested() const;

    bool runSetup(const Chooser& chooseCopy, const Chooser& chooseFolder, std::string& copyPath,
                  std::string& installFolder) override;
    void showProgress(unsigned percent, const std::string& detail, const std::string& phase) override;
    void showFailure(const std::string& message) override;
    // False when the window was closed; true otherwise ("Close" leads the
    // next set-up through the home screen, "Back to setup" straight to the
    // install card).
    bool showFailureWithRetry(const std::string& message) override;
    void showComplete(const std::string& installFolder, bool launcherOpensNext) override;
    void setStatus(const std::string& text) override;

    // A question: 0 for the first button, 1 for the second, 2 for the link,
    // -1 when the window was closed. The tick boxes, when given, show the
    // user's choices afterwards.
    int ask(const std::string& title, const std::string& text, const std::string& button0, const std::string& button1,
            bool isError, std::vector<ShortcutChoice>* boxes, const std::string& link);
    int ask(const std::string& title, const std::string& text, const std::string& button0, const std::string& button1,
            bool isError);

    // Waits up to `seconds` for the release check and copies its answer;
    // false when there is no check, no answer, or no answer yet.
    bool waitForReleaseInfo(ReleaseInfo& info, float seconds);

    struct Impl;

private:
    friend struct HubWindowTestAccess;
    std::unique_ptr<Impl> impl_;
};

} // namespace zibbet::launcher
