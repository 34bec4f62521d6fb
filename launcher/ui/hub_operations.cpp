// The hub's blocking operations, each running the window's frames until the
// user has chosen, and the questions they ask.
#include "launcher/ui/hub_impl.h"

#include "launcher/disc/disc_check.h"
#include "launcher/install/install_folder.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/update/launcher_conf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui_internal.h>
#include "hub_screens_local.h"

namespace zibbet::launcher {

// --- the blocking operations ------------------------------------------------------------

HubAction HubWindow::runHub() {
    // The old overlay and choice are dropped first, so an action left by an earlier run cannot end
    // the loop at once. closeRequested is not reset here: if it is already set, no frame runs and
    // the result is None.
    Impl& d = *impl_;
    d.overlay = HubOverlay::None;
    d.home->actionChosen = false;
    d.action = HubAction::None;
    // The update test press is answered before any frame is drawn, and cleared so that the next
    // call waits for the user.
    if (d.testUpdatePress) {
        d.testUpdatePress = false;
        return HubAction::Update;
    }
    while (!d.closeRequested && !d.home->actionChosen) d.frame();
    return d.closeRequested ? HubAction::None : d.action;
}

bool HubWindow::playRequested() const { return impl_->playChosen; }

bool HubWindow::updateRequested() const { return impl_->updateChosen; }

HubWindow::Impl::CardEnd HubWindow::Impl::installCard(const Chooser& chooseCopy, const Chooser& chooseFolder,
                                                      std::string& copyOut, std::string& folderOut) {
    overlay = HubOverlay::InstallCard;
    cardError.clear();
    // A folder chosen earlier survives a trip to the home screen and back. The default fills an
    // empty choice, which runSetup also brings about after "Choose another".
    if (folderChoice.empty()) folderChoice = toUtf8(defaultInstallFolder());
    startDiscSearch();
    for (;;) {
        // drawInstallCard leaves the click in cardRequest during frame(), and it is acted on here,
        // between frames, because the dialogs block. Without this reset one click would open the
        // dialog again on every turn.
        cardRequest = InstallCardRequest::None;
        frame();
        // Checked before the request, so closing the window beats a button pressed in the same
        // frame.
        if (closeRequested) return CardEnd::Closed;
        switch (cardRequest) {
        case InstallCardRequest::BrowseCopy: browseCopy(chooseCopy); break;
        case InstallCardRequest::BrowseFolder: browseFolder(chooseFolder); break;
        case InstallCardRequest::Install:
            if (acceptInstall(copyOut, folderOut)) return CardEnd::Install;
            break;
        case InstallCardRequest::Cancel: backToHub = true; return CardEnd::Home;
        case InstallCardRequest::None: break;
        }
    }
}

// The dialogs take their own clicks; what queued meanwhile is not for the card.
void HubWindow::Impl::afterDialog() {
    // The range covers movement, button down, button up and wheel. A release can be thrown away
    // with the rest, so the held buttons are let go by hand; otherwise one could stay down for the
    // card.
    SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
    mouse.releaseButtons();
}

void HubWindow::Impl::browseCopy(const Chooser& chooseCopy) {
    stopDiscSearch(); // a late result never replaces the user's choice
    std::string copy = chooseCopy();
    afterDialog();
    if (copy.empty()) return;
    copyPath = copy;
    foundIn.clear();
}

void HubWindow::Impl::browseFolder(const Chooser& chooseFolder) {
    std::string folder = chooseFolder();
    afterDialog();
    if (folder.empty()) return;
    cardError.clear();
    std::filesystem::path target;
    std::string refusal;
    // target can differ from the folder picked, and folderNotice then tells runSetup what to ask.
    // A refused pick leaves the previous folder on the card, with the reason in red below it.
    if (checkInstallFolder(pathFromUtf8(folder), target, refusal)) {
        folderChoice = toUtf8(target);
        folderNotice = subfolderNotice(pathFromUtf8(folder), target);
    } else {
        cardError = refusal;
    }
}

bool HubWindow::Impl::acceptInstall(std::string& copyOut, std::string& folderOut) {
    // The folder may have changed since it was chosen.
    std::filesystem::path target;
    std::string refusal;
    if (!checkInstallFolder(pathFromUtf8(folderChoice), target, refusal)) {
        cardError = refusal;
        return false;
    }
    // The outputs are written after the check has passed; a refusal leaves them as they were and
    // keeps installCard looping.
    folderChoice = toUtf8(target);
    copyOut = copyPath;
    folderOut = folderChoice;
    overlay = HubOverlay::Progress;
    progressPercent = kBusyPercent;
    progressPhase = "Preparing";
    progressDetail.clear();
    return true;
}

HubAction HubWindow::Impl::homeInsideSetup() {
    // The same wait as runHub, but it also uses up backToHub: left set, the next runSetup would
    // open on the home screen instead of the card.
    backToHub = false;
    overlay = HubOverlay::None;
    home->actionChosen = false;
    action = HubAction::None;
    if (testUpdatePress) {
        testUpdatePress = false;
        action = HubAction::Update;
        return action;
    }
    while (!closeRequested && !home->actionChosen) frame();
    return closeRequested ? HubAction::None : action;
}

bool HubWindow::runSetup(const Chooser& chooseCopy, const Chooser& chooseFolder, std::string& copyPath,
                         std::string& installFolder) {
    Impl& d = *impl_;
    bool onCard = !d.backToHub;
    for (;;) {
        if (onCard) {
            switch (d.installCard(chooseCopy, chooseFolder, copyPath, installFolder)) {
            case Impl::CardEnd::Install:
                // Without a notice nothing is asked. Any answer other than 0, a closed window's -1
                // included, drops the folder and shows the card again, so the caller's strings can
                // be filled already and count only once this returns true.
                if (d.folderNotice.empty() ||
                    ask("Install folder", d.folderNotice, "Install there", "Choose another", false) == 0)
                    return true;
                d.folderChoice.clear(); // the card proposes the default folder again
                d.folderNotice.clear();
                continue;
            case Impl::CardEnd::Closed: return false;
            case Impl::CardEnd::Home: break;
            }
        }
        switch (d.homeInsideSetup()) {
        // These three exits all return false; playRequested and updateRequested tell the caller
        // which of them it was.
        case HubAction::None: return false;
        case HubAction::Play: d.playChosen = true; return false;
        case HubAction::Update: d.updateChosen = true; return false;
        default: onCard = true; break; // Install and the rest: back to the card
        }
    }
}

void HubWindow::showProgress(unsigned percent, const std::string& detail, const std::string& phase) {
    Impl& d = *impl_;
    // One frame is drawn per call, so the window stays responsive and its bar moves only as often
    // as the installation reports.
    d.overlay = HubOverlay::Progress;
    d.progressPercent = percent;
    d.progressDetail = detail;
    d.progressPhase = phase;
    d.frame();
    d.closeRequested = false; // closing the window during an installation is ignored
}

void HubWindow::setStatus(const std::string& text) {
    // Two copies are kept: showComplete reads the window's own, the progress panel reads the one
    // in Impl.
    statusText = text;
    impl_->statusText = text;
}

// --- questions ------------------------------------------------------------------------

namespace {

// One comma-separated field of a test variable; false when there is none.
bool fieldOf(const std::string& list, char separator, int index, std::string& field) {
    // Skips index separators, then cuts up to the next one. With "1,0,1" and index 1, start moves
    // to 2, end is 3 and the field is "0". An empty field still counts as found.
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t next = list.find(separator, start);
        if (next == std::string::npos) return false;
        start = next + 1;
    }
    size_t end = list.find(separator, start);
    field = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

} // namespace

int HubWindow::Impl::questionLoop() {
    overlay = HubOverlay::Question;
    // -1 means no answer yet and is also what a closed window returns; drawQuestion writes 0, 1 or
    // 2 during frame().
    askAnswer = -1;
    while (!closeRequested && askAnswer < 0) frame();
    overlay = HubOverlay::None;
    // The boxes belong to the caller and may be gone after ask() returns, so the pointer is
    // dropped here.
    askBoxes = nullptr;
    askLink.clear();
    return askAnswer;
}

int HubWindow::ask(const std::string& title, const std::string& text, const std::string& button0,
                   const std::string& button1, bool isError, std::vector<ShortcutChoice>* boxes,
                   const std::string& link) {
    Impl& d = *impl_;
    const bool hasBoxes = boxes && !boxes->empty();
    // Groups are split by ';', one for each question with boxes, and ticks by ','. "1,0;0,1" ticks
    // the first box and clears the second in the first such question, and the reverse in the next.
    // Boxes beyond the group keep their ticks.
    if (const char* v = std::getenv("SAPPHEL_LAUNCHER_TEST_BOXES"); v && *v && hasBoxes) {
        std::string group;
        if (fieldOf(v, ';', d.testBoxesAsked++, group)) {
            for (size_t i = 0; i < boxes->size(); ++i) {
                std::string field;
                if (!fieldOf(group, ',', int(i), field)) break;
                (*boxes)[i].ticked = field.starts_with("1");
            }
        }
    }
    // Answers without showing the question, after the ticks above so that the printed summary
    // includes them. "0,1" answers 0, then 1; once the list runs out the answer is 1.
    if (const char* v = std::getenv("SAPPHEL_LAUNCHER_TEST_ANSWER"); v && *v) {
        std::string field;
        int answer = fieldOf(v, ',', d.testAnswersAsked++, field) ? std::atoi(field.c_str()) : 1;
        if (answer == 2 && link.empty()) answer = 1;
        std::string summary;
        if (boxes)
            for (const ShortcutChoice& c : *boxes) summary += (c.ticked ? " [x] " : " [ ] ") + c.label;
        if (!link.empty()) summary += " (link: " + link + ")";
        const std::string& chosen = answer == 0 ? button0 : answer == 1 ? button1 : answer == 2 ? link : summary;
        std::printf("ask: %s | %s%s -> %s\n", title.c_str(), text.c_str(), summary.c_str(),
                    answer >= 0 && answer <= 2 ? chosen.c_str() : "");
        std::fflush(stdout);
        return answer;
    }
    d.askTitle = title;
    d.askText = text;
    d.askButton0 = button0;
    d.askButton1 = button1;
    d.askIsError = isError;
    d.askBoxes = boxes;
    d.askLink = link;
    return d.questionLoop();
}

int HubWindow::ask(const std::string& title, const std::string& text, const std::string& button0,
                   const std::string& button1, bool isError) {
    return ask(title, text, button0, button1, isError, nullptr, "");
}

void HubWindow::showFailure(const std::string& message) {
    ask("Installation did not finish", message, "OK", "", true, nullptr, "");
}

bool HubWindow::showFailureWithRetry(const std::string& message) {
    int answer = ask("Installation did not finish", message, "Back to setup", "Close", true, nullptr, "");
    // A closed window gives false. Both buttons give true: "Back to setup" lets the next runSetup
    // open on the card, while "Close" sets backToHub so that it opens on the home screen.
    if (answer < 0) return false;
    if (answer == 1) impl_->backToHub = true;
    return true;
}

std::string completionText(const std::string& folder, const std::string& statusText, bool opensLauncherNext,
                           bool withShortcuts) {
    std::string text = "Project Brimwater 2 is installed in:\n" + folder;
    if (!statusText.empty()) text += "\n\n" + statusText;
    if (opensLauncherNext) text += "\n\nThe launcher of that folder opens next: press Play there when you're ready.";
    text += "\n\n" + std::string(kVrToday) + " README.txt in that folder has the keys and pad buttons.";
    if (withShortcuts)
        text += "\n\nFrom now on, start it from the launcher in that folder, or a shortcut you tick below.";
    return text;
}

void HubWindow::showComplete(const std::string& installFolder, bool launcherOpensNext) {
    Impl& d = *impl_;
    // The start info is updated before the question, so the frames drawn behind it already know
    // the new folder.
    d.start.installed = true;
    d.start.installFolder = installFolder;
    const bool withBoxes = !shortcutBoxes.empty();
    int answer =
        ask("Installation complete", completionText(installFolder, statusText, launcherOpensNext, withBoxes),
            launcherOpensNext ? "Open the launcher" : "OK", "", false, withBoxes ? &shortcutBoxes : nullptr, "");
    // Shortcuts are made only after the button was pressed; closing the window answers -1 and
    // makes none, whatever is ticked.
    makeShortcuts = withBoxes && answer == 0;
    d.closeRequested = false;
}

} // namespace zibbet::launcher
