// The hub's work beside the window: the release check and the disc search,
// each on a detached worker that publishes into a shared record and sets its
// done flag last. The window polls the flags every frame and never waits for
// the network or the disks (waitForReleaseInfo waits a bounded time).
//
// The workers touch no object of static storage duration that has a
// destructor, so the process may end while one still runs.

#include "launcher/ui/hub_impl.h"

#include "launcher/disc/disc_search.h"
#include "launcher/platform/platform.h"
#include "launcher/update/launcher_conf.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace zibbet::launcher {
namespace {

bool offline() {
    const char* v = std::getenv("SAPPHEL_OFFLINE");
    return v && *v && v[0] != '0';
}

void logLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void discSearchThread(std::shared_ptr<HubWindow::Impl::DiscSearch> state, std::vector<SearchRoot> roots) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point t0 = Clock::now();
    DiscCandidate candidate;
    bool found = findDiscCopy(roots, 3000, &state->stop, candidate);
    long elapsed = long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
    std::fputs(discSearchReport(found, candidate, elapsed).c_str(), stdout);
    std::fflush(stdout);
    state->path = candidate.path;
    state->where = candidate.where;
    state->gameId = candidate.gameId;
    state->found = found;
    state->done.exchange(true);
}

} // namespace

// --- the release check ----------------------------------------------------------------

ReleaseCheckStart releaseCheckDecision(bool updateCheck, bool defaultAddress) {
    if (!updateCheck) return ReleaseCheckStart::TurnedOff;
    // A test address is asked even then, so that tests can serve a release
    // description of their own.
    if ((offline() || isUiTestRun()) && defaultAddress) return ReleaseCheckStart::NotAsked;
    return ReleaseCheckStart::Start;
}

void releaseCheckThread(std::shared_ptr<ReleaseCheck> check) {
    ReleaseInfo info;
    std::string error;
    bool answered = checkForRelease(info, error);
    bool newer = false;
    if (answered) {
        newer = compareVersions(info.version, launcherVersion());
        logLine("update check: Project Brimwater 2 " + info.version + " " +
                (newer ? "is out" : "is the newest (this launcher is up to date)"));
    } else {
        logLine("update check: no answer (" + error + ")");
    }
    std::lock_guard<std::mutex> lock(check->mutex);
    check->info = std::move(info);
    check->newer = newer;
    check->answered = answered;
    check->done.store(true);
}

void HubWindow::Impl::startReleaseCheck() {
    home->updateCheck = updateCheckEnabled(pathFromUtf8(start.installFolder));
    switch (releaseCheckDecision(home->updateCheck, releaseDescriptionUrl() == defaultReleaseDescriptionUrl())) {
    case ReleaseCheckStart::TurnedOff: logLine("update check: turned off, not asked"); return;
    case ReleaseCheckStart::NotAsked: logLine("update check: offline, not asked"); return;
    case ReleaseCheckStart::Start: break;
    }
    auto check = std::make_shared<ReleaseCheck>();
    home->releaseCheck = check;
    try {
        std::thread(releaseCheckThread, check).detach();
    } catch (const std::system_error& e) {
        // No thread to ask with: the check simply has no answer.
        logLine(std::string("update check: no answer (") + e.what() + ")");
        check->done.store(true);
    }
}

bool HubWindow::waitForReleaseInfo(ReleaseInfo& info, float seconds) {
    Impl& d = *impl_;
    if (!d.home || !d.home->releaseCheck) return false;
    std::shared_ptr<ReleaseCheck> check = d.home->releaseCheck;
    for (int waited = 0; !check->done.load() && seconds * 1000.0f > float(waited); waited += 50) {
        SDL_PumpEvents(); // the system sees a responsive window; the events stay queued
        SDL_Delay(50);
    }
    if (!check->done.load()) return false;
    std::lock_guard<std::mutex> lock(check->mutex);
    if (check->answered) info = check->info;
    return check->answered;
}

// --- the disc search ------------------------------------------------------------------

void HubWindow::Impl::startDiscSearch() {
    if (discSearch || !copyPath.empty()) return;
    const char* testRoots = std::getenv("SAPPHEL_LAUNCHER_TEST_DISC_ROOTS");
    if (!snapshotPath.empty() && !(testRoots && *testRoots)) return;
    auto state = std::make_shared<DiscSearch>();
    discSearch = state;
    std::vector<SearchRoot> roots = discSearchRoots(executablePath().parent_path());
    try {
        std::thread(discSearchThread, state, std::move(roots)).detach();
    } catch (const std::system_error&) {
        state->done.store(true); // nothing found, and the card says nothing about it
    }
}

void HubWindow::Impl::stopDiscSearch() {
    if (discSearch) discSearch->stop.exchange(true);
    searchConsumed = true;
}

} // namespace zibbet::launcher
