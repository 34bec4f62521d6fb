// The progressive-scan prompt on the sample disc's layout, in a forked
// child: the question opens on Yes, ignores the pad while it fades in, B
// does nothing and only A confirms; a close before the choice is refused;
// a confirmation message counts as decided once it has faded in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "ZSM/WorkItem.h"
#include "qil/ScreenProgre.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/sample_disc_save.h"
#include "tests/support/stand_in_system.h"

namespace {

using qil::TScreenProgre;

// The hook set in withPrompt copies this into port 0 at each pad read, so a test steers the prompt
// by writing the buttons here.
pc_pad_status gProgrePad;

// The buttons are set before the read and the read comes before the update, so the prompt sees
// this frame's pad and not the last one's. With no argument the frame releases every button.
void progreFrame(TScreenProgre& prompt, std::uint16_t held = 0) {
    gProgrePad.buttons = held;
    QUTGamePad::read();
    prompt.update();
}

template <class Body>
zbtest::ChildResult withPrompt(Body body) {
    // The system pointer, the fakes and the root heap are changed only inside the child, so
    // nothing is restored or freed afterwards.
    return heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        zbtest::fake::reset_all();
        QUTGamePad::resetClassState();
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = gProgrePad; };
        frame_timing::setForTest(1.0f, true);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        const std::vector<uint8_t> bytes = zbtest::progre_rarc();
        void* image = std::malloc(bytes.size());
        std::memcpy(image, bytes.data(), bytes.size());
        auto* prompt = new TScreenProgre;
        prompt->setArchive(QKRArchive::mount(image, std::uint32_t(bytes.size()), root, 1));
        prompt->pad = new QUTGamePad(0);
        ZSM::systemSeLog().clear();
        body(*prompt);
    });
}

} // namespace

TEST(ProgressivePrompt, OpensOnYesAndOnlyAConfirms) {
    EXPECT_CHILD_OK(withPrompt([](TScreenProgre& prompt) {
        HCHECK(prompt.state == TScreenProgre::kHidden);
        prompt.open(TScreenProgre::kQuestion, 30);
        HCHECK(prompt.yesSelected && prompt.state == TScreenProgre::kOpening);
        // Even frames hold Right and odd ones A, so each press is a new one. 29 frames stop one
        // short of the 30 of the opening.
        for (int i = 0; i < 29; ++i) progreFrame(prompt, i % 2 ? PC_PAD_A : PC_PAD_RIGHT);
        HCHECK(prompt.yesSelected && !prompt.decided && prompt.state == TScreenProgre::kOpening);
        HCHECK(!prompt.close(30));
        // The 30th update ends the opening, which also shows that the refused close left it
        // running.
        progreFrame(prompt);
        HCHECK(prompt.state == TScreenProgre::kWaiting && prompt.groups[0]->getAlpha() == 255);
        // B goes down on the five odd frames, with a released frame before each.
        for (int i = 0; i < 10; ++i) progreFrame(prompt, i % 2 ? PC_PAD_B : 0);
        HCHECK(!prompt.decided && prompt.yesSelected);
        progreFrame(prompt, PC_PAD_RIGHT);
        HCHECK(!prompt.yesSelected);
        progreFrame(prompt);
        progreFrame(prompt, PC_PAD_A);
        HCHECK(prompt.decided && !prompt.yesSelected);
        // The operands run left to right: the first close is taken, and the second must be refused
        // because the prompt is already closing.
        HCHECK(prompt.close(30) && !prompt.close(30));
        for (int i = 0; i < 30; ++i) progreFrame(prompt);
        HCHECK(prompt.isClosed());
    }));
}

TEST(ProgressivePrompt, AMessageIsDecidedOnceFadedIn) {
    EXPECT_CHILD_OK(withPrompt([](TScreenProgre& prompt) {
        prompt.open(TScreenProgre::kAnsweredYes, 30);
        for (int i = 0; i < 30; ++i) progreFrame(prompt);
        HCHECK(prompt.state == TScreenProgre::kWaiting && !prompt.decided);
        HCHECK(prompt.groups[2]->getAlpha() == 255 && prompt.groups[0]->getAlpha() == 0);
        // The update that reaches waiting doesn't decide; the next one does, with no button held.
        progreFrame(prompt);
        HCHECK(prompt.decided && prompt.close(30));
    }));
}
