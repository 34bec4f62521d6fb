/*
 * Checks a debug section's life from construction to deletion: its pad, its root node, the check
 * on its heap and the setting of its display. Each test body runs in a child process that starts
 * the system first, since the sections are built on the current heap and two of the tests expect
 * the program to stop. The parent then judges the child by its exit status and, for a stop, by the
 * text it left on the error stream.
 */
#include <string>

#include "Controller.h"
#include "Game/Sections/BaseHIOSection.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTFader.h"
#include "System.h"
#include "tests/src/sysVTU/system_child.h"

using heaptest::inChild;

namespace {

// The smallest concrete section: both overrides do nothing of their own, so what the tests see
// comes from the base class.
struct PlainHIOSection : Game::BaseHIOSection {
    explicit PlainHIOSection(QKRHeap* heap_) : Game::BaseHIOSection(heap_) {}
    bool doUpdate() override { return true; }
    void doDraw(Graphics&) override {}
};

TEST(HIOSection, StartsWithTheFourthPadAndNoRoot) {
    auto r = inChild([] {
        systest::startSystem(false);
        auto* section = new PlainHIOSection(QKRHeap::getCurrentHeap());
        HCHECK(section->hioRoot == nullptr);
        HCHECK(section->debugController != nullptr);
        // Ports count from zero, so 3 is the fourth pad.
        HCHECK_EQ(section->debugController->getPort(), 3);
        // Without a root, the destructor has only the pad to delete.
        delete section;
    });
    EXPECT_CHILD_OK(r);
}

TEST(HIOSection, RootIsTheGivenNodeOrOneNamedSystem) {
    auto r = inChild([] {
        systest::startSystem(false);
        auto* made = new PlainHIOSection(QKRHeap::getCurrentHeap());
        made->initHIO(nullptr);
        HCHECK(made->hioRoot != nullptr);
        HCHECK(std::string(made->hioRoot->name) == "system");
        auto* root = dynamic_cast<Game::HIORootNode*>(made->hioRoot);
        HCHECK(root && root->section == made);

        // Children are hung under the root, and the root leaves its own
        // parent when the section goes.
        CNode child;
        made->addGenNode(&child);
        HCHECK(child.parent == made->hioRoot);
        CNode outer;
        outer.add(made->hioRoot);
        delete made;
        // A root that stayed linked would leave outer pointing at a node of the deleted section.
        HCHECK(outer.child == nullptr);

        auto* given = new PlainHIOSection(QKRHeap::getCurrentHeap());
        auto* node = new CNode();
        given->initHIO(node);
        HCHECK(given->hioRoot == node);
        delete given;
    });
    EXPECT_CHILD_OK(r);
}

TEST(HIOSection, HeapWithAHoleStops) {
    auto r = inChild([] {
        systest::startSystem(false);
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, QKRHeap::getCurrentHeap(), false);
        void* a = heap->alloc(0x100, 16);
        void* b = heap->alloc(0x100, 16);
        void* c = heap->alloc(0x100, 16);
        HCHECK(a && c);
        // In one piece: no stop.
        Game::BaseHIOSection::checkHeapInOnePiece(heap);
        // Freeing the middle block leaves a gap between a and c, which are still allocated, so the
        // free space is no longer in one piece.
        heap->free(b);
        Game::BaseHIOSection::checkHeapInOnePiece(heap);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.err.find("fragmentation occurred : after sound\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("src/plugProjectTervaneU/baseHIOSection\" on line 314"), std::string::npos) << r.err;
}

TEST(HIOSection, DisplayOnceAndNeverNull) {
    // Pass 0 hands over a null display; pass 1 sets a valid one, then sets it again. Both must
    // stop at the same assertion.
    for (int secondCall = 0; secondCall < 2; secondCall++) {
        auto r = inChild([&] {
            systest::startSystem(false);
            auto* section = new PlainHIOSection(QKRHeap::getCurrentHeap());
            if (secondCall) {
                section->setDisplay(QFWDisplay::createManager(nullptr, section->heap, 2, false), 2);
                HCHECK(section->fader != nullptr);
                HCHECK(section->ownsDisplay == 1);
                HCHECK(section->display->getFader() == section->fader);
                section->setDisplay(section->display, 2);
            } else {
                section->setDisplay(nullptr, 2);
            }
        });
        EXPECT_FALSE(r.exited_with(0)) << secondCall;
        // A nonzero exit could come from another failure, so the message ties the stop to this
        // assertion.
        EXPECT_NE(r.err.find("Z2Assert in \"src/plugProjectTervaneU/baseHIOSection\" on line 333"), std::string::npos)
            << r.err;
    }
}

} // namespace
