// A window stand-in that records what the flows told it.
#pragma once

#include <string>
#include <vector>

#include "launcher/ui/installer_ui.h"

namespace zbtest {

// Calls of different kinds go into one list, each as one string with its fields joined by "|", so
// a test that compares `calls` checks the texts and their order together.
class RecordingUi : public zibbet::launcher::InstallerUi {
public:
    bool retry = true;              // the answer to showFailureWithRetry
    std::vector<std::string> calls; // "percent|detail|title", "failure|...", "retry?|...", "complete|..."

    // Answers as if nothing was chosen: it returns false, leaves both strings as they were and
    // records nothing in `calls`.
    bool runSetup(const Chooser&, const Chooser&, std::string&, std::string&) override { return false; }
    void showProgress(unsigned percent, const std::string& detail, const std::string& title) override {
        calls.push_back(std::to_string(percent) + "|" + detail + "|" + title);
    }
    void showFailure(const std::string& message) override { calls.push_back("failure|" + message); }
    bool showFailureWithRetry(const std::string& message) override {
        calls.push_back("retry?|" + message);
        return retry;
    }
    void showComplete(const std::string& folder, bool launcherOpensNext) override {
        calls.push_back("complete|" + folder + "|" + (launcherOpensNext ? "opens next" : "extract only"));
    }
};

} // namespace zbtest
