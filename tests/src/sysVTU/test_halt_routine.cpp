/*
 * Checks the ten-press unlock sequence in two layers, then the message for a missing console. The
 * counter is fed button masks directly and its step compared, while the halt routine is run in a
 * child process with a scripted pad poll standing in for the controller. That script lives in a
 * global because the poll is a plain function with no context argument. The last two tests are a
 * pair: one launches the other by name in a child and searches its output.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QSystem/QUtility/QUTConsole.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/child_process.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

constexpr std::uint32_t kUp = 0x0008, kDown = 0x0004, kLeft = 0x0001, kRight = 0x0002, kB = 0x0200, kA = 0x0100;
constexpr std::uint32_t kX = 0x0400; // in no place of the sequence

const std::vector<std::uint32_t> kSequence = {kUp, kUp, kDown, kDown, kLeft, kRight, kLeft, kRight, kB, kA};

// Feeds the presses to a fresh counter, so no case inherits progress from another.
int stepAfter(const std::vector<std::uint32_t>& presses) {
    System::HaltUnlock unlock;
    for (std::uint32_t p : presses) unlock.press(p);
    return unlock.step;
}

TEST(HaltUnlock, CountsTheSequenceAndStartsAgainOnAWrongPress) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> presses;
        int step;
    };
    std::vector<std::uint32_t> full = kSequence;
    // Nine correct presses, then kB where kA is due; kB does not open the sequence, so the count
    // falls to 0 rather than 1.
    std::vector<std::uint32_t> wrongAtTheEnd(kSequence.begin(), kSequence.end() - 1);
    wrongAtTheEnd.push_back(kB);
    std::vector<std::uint32_t> restarted = {kUp, kUp, kDown, kX};
    restarted.insert(restarted.end(), kSequence.begin(), kSequence.end());
    // A poll of 0 is no press and keeps the count, so up, 0, up reaches 2. A wrong press resets to
    // 0, or to 1 when it is itself an opening up.
    const Case cases[] = {
        {"nothing pressed", {0, 0, 0}, 0},
        {"the first two", {kUp, 0, kUp}, 2},
        {"a wrong button", {kUp, kUp, kDown, kX}, 0},
        {"a wrong press that begins the sequence", {kUp, kUp, kDown, kUp}, 1},
        {"the whole sequence", full, 10},
        {"wrong on the last press", wrongAtTheEnd, 0},
        {"the whole sequence after a wrong press", restarted, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(stepAfter(c.presses), c.step) << c.what;
    System::HaltUnlock unlock;
    for (std::uint32_t p : kSequence) unlock.press(p);
    EXPECT_TRUE(unlock.done());
    EXPECT_TRUE(unlock.press(kX)); // once open it stays open
}

// The presses the scripted halt routine reads, one per poll.
struct Script {
    std::vector<std::uint32_t> presses;
    std::size_t next = 0;
};
Script gScript;

// Past the end of the script it reports no press, yet next still advances, so next counts polls
// made.
bool scriptedPoll(std::uint32_t* pressed) {
    *pressed = gScript.next < gScript.presses.size() ? gScript.presses[gScript.next] : 0;
    gScript.next++;
    return true;
}

// The routine the system installs before the halt report: it waits through
// a wrong press for the whole sequence, then shows the console with the
// debug information.
TEST(HaltRoutine, TheFullSequenceOpensTheConsole) {
    auto r = inChild([] {
        systest::startSystem(false);
        // Installing null hands back the routine that startSystem registered, which lets the test
        // call it directly.
        const QUTException::Callback routine = QUTException::setBeforePrintCallback(nullptr);
        HCHECK(routine != nullptr);
        QUTConsole* console = QUTException::getConsole();
        HCHECK(console != nullptr);
        if (!routine || !console) return;
        // Start hidden with output 0, so the later checks can only pass if the routine changed
        // both.
        console->setVisible(false);
        console->setOutput(0);
        gScript.presses = {kUp, kUp, kDown, kX};
        gScript.presses.insert(gScript.presses.end(), kSequence.begin(), kSequence.end());
        gScript.presses.push_back(kX); // never read: the routine ends with the sequence
        System::setHaltPadPoll(scriptedPoll);
        routine(255, nullptr, 0, 0);
        // The script holds 4 + 10 + 1 = 15 entries, so next must stop at 14.
        HCHECK_EQ(gScript.next, gScript.presses.size() - 1);
        HCHECK(console->isVisible());
        HCHECK_EQ(console->getOutput(), 3u);
        bool found = false;
        for (int i = 0; i < console->getLineMax(); i++)
            if (std::strcmp(console->getLineText(i), "--- Game debug information ---") == 0) found = true;
        HCHECK(found);
        System::setHaltPadPoll(nullptr);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("--- Game debug information ---\n"), std::string::npos) << r.out;
}

// The line is a report: the case runs with the report switch on.
TEST(HaltRoutine, WithoutAConsoleItSaysSo) {
    auto r = systest::runReporting("HaltRoutine.ReportsTheMissingConsole");
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("コンソールがありません\n"), std::string::npos) << r.out;
}

TEST(HaltRoutine, ReportsTheMissingConsole) {
    // In a normal run this skips; only the child started by the test above goes on.
    if (!zbtest::is_child()) GTEST_SKIP() << "run by HaltRoutine.WithoutAConsoleItSaysSo";
    makeRoot(8u << 20);
    ASSERT_EQ(QUTException::getConsole(), nullptr);
    System::openDebugConsole();
    std::fflush(stdout);
}

} // namespace
