#include <cstdint>
#include <cstring>
#include <string>

#include "BootSection.h"
#include "Section.h"
#include "SysTimers.h"
#include "TitleSection.h"
#include "gameFlow.h"
#include "tests/src/sysVTU/system_child.h"

using heaptest::inChild;

namespace {

// A section that writes what its frames do: L a loading frame, D a draw, U an
// update; its main loop ends after `updates` updates.
class ScriptedSection : public Section {
public:
    ScriptedSection(float fade, int updatesWanted) : Section(nullptr, nullptr, true), updates(updatesWanted) {
        fadeTime = fade;
    }
    bool doLoading() override {
        note('L');
        return false;
    }
    bool doUpdate() override {
        note('U');
        if (--updates == 0) running = 0;
        return true;
    }
    void doDraw(Graphics&) override { note('D'); }
    // A fixed buffer: the log must not allocate in the heap the section owns.
    void note(char c) {
        if (length + 1 < sizeof log) log[length++] = c;
    }

    char log[256] = {};
    std::size_t length = 0;
    int updates;
};

TEST(Section, FrameLoopPhases) {
    auto r = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        HCHECK_EQ(sys->timers->frameCount, -1);
        {
            auto* s = new ScriptedSection(0.5f, 3);
            s->run();
            s->exit();
            char kept[sizeof s->log];
            std::memcpy(kept, s->log, sizeof kept);
            delete s; // its heap took all the root had free
            // Only the main loop's three frames count, not loading or fades.
            HCHECK_EQ(sys->timers->frameCount, 2);
            const std::string log = kept;
            // One loading frame, 30 fade-in draws, the main loop's draw then
            // update three times, 30 fade-out frames that draw and update.
            std::string expected = "L" + std::string(30, 'D') + "DUDUDU";
            for (int i = 0; i < 30; i++) expected += "DU";
            HCHECK(log == expected);
            if (log != expected) std::fprintf(stderr, "log %s\n", log.c_str());
        }
        {
            auto* s = new ScriptedSection(0.0f, 2);
            s->run();
            HCHECK(std::strcmp(s->log, "LDUDU") == 0); // no fade frames
            HCHECK_EQ(sys->timers->frameCount, 4);
            s->exit();
            delete s;
        }
        HCHECK(sys->display == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

std::int64_t gNowNs = 0;
std::int64_t fakeNs() { return gNowNs; }

// Holds the state the test gives it: its frames neither draw nor advance.
struct ScriptedWipe : WipeBase {
    ScriptedWipe() { active = 1; }
    bool wipeOut = true;
    void update() override {}
    bool isWipeOut() override { return wipeOut; }
};

// A wipe-out that has just ended keeps the screen black for 150 ms; a
// wipe-in does not.
TEST(Section, BlackHoldAfterAWipeOut) {
    auto r = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        sectionSetHoldClock(fakeNs);
        auto* s = new ScriptedSection(0.0f, 1);
        for (bool out : {true, false}) {
            ScriptedWipe wipe;
            wipe.wipeOut = out;
            s->wipe = &wipe;
            s->drawWipe();
            HCHECK(!sectionHoldingBlack());
            wipe.active = 0;
            gNowNs += 1000000;
            s->drawWipe();
            HCHECK_EQ(sectionHoldingBlack(), out);
            gNowNs += 149000000;
            s->drawWipe();
            HCHECK_EQ(sectionHoldingBlack(), out);
            gNowNs += 1000000;
            s->drawWipe();
            HCHECK(!sectionHoldingBlack());
            s->wipe = nullptr;
            s->drawWipe();
        }
        delete s;
    });
    EXPECT_CHILD_OK(r);
}

// The top-level flags: boot, then the root menu, then the title through the
// menu's child; every flag a child is made for leads to the title.
TEST(GameFlow, SectionFlags) {
    auto r = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        // As a pass of the flow: the top-level section inside a heap of its own.
        QKRExpHeap::create(0xFFFFFFFF, nullptr, true)->becomeCurrentHeap();
        HCHECK_EQ(GameFlow::sectionFlag, 21);
        GameFlow* flow = sys->gameFlow;
        flow->createSection();
        HCHECK(dynamic_cast<BootSection*>(flow->section) != nullptr);
        HCHECK_EQ(GameFlow::sectionFlag, 0);
        delete flow->section;
        flow->createSection();
        auto* menu = dynamic_cast<RootMenuSection*>(flow->section);
        HCHECK(menu != nullptr);
        HCHECK_EQ(GameFlow::sectionFlag, 22);
        for (int flag : {22, 5}) {
            GameFlow::sectionFlag = flag;
            QKRExpHeap* childHeap = QKRExpHeap::create(0xFFFFFFFF, menu->heap, true);
            QKRHeap* before = childHeap->becomeCurrentHeap();
            Section* child = menu->createChildSection(childHeap);
            HCHECK(dynamic_cast<Title::Section*>(child) != nullptr);
            HCHECK_EQ(GameFlow::sectionFlag, 22);
            child->exit();
            delete child;
            childHeap->destroy();
            before->becomeCurrentHeap();
        }
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[PC Port] GameFlow::createSection flag=5 (SingleGame=2 Challenge=3 Vs=30)\n"),
              std::string::npos)
        << r.out;

    auto unknown = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        GameFlow::sectionFlag = 5;
        sys->gameFlow->createSection();
    });
    EXPECT_TRUE(unknown.aborted()) << unknown.err;
    EXPECT_NE(unknown.err.find("Unknown SectionFlag. 5 \n"), std::string::npos) << unknown.err;
}

} // namespace

namespace {

float gSeenDeltaTime[2] = {0.0f, 0.0f};
int gChildCount = 0;

// A child that changes deltaTime behind frameScale's back.
class LeakyChild : public Section {
public:
    LeakyChild(int index_, QKRHeap* parent) : Section(nullptr, parent, true), index(index_) { fadeTime = 0.0f; }
    bool doLoading() override {
        gSeenDeltaTime[index] = sys->deltaTime;
        return false;
    }
    bool doUpdate() override {
        sys->deltaTime = 0.5f;
        running = 0;
        return false;
    }
    void doDraw(Graphics&) override {}
    int index;
};

class TestMenu : public MenuSection {
public:
    TestMenu() : MenuSection(nullptr) {}
    Section* createChildSection(QKRHeap* childHeap) override { return new LeakyChild(gChildCount++, childHeap); }
    bool doUpdate() override { return false; }
    void doDraw(Graphics&) override {}
};

TEST(MenuSection, ChildrenStartFromFrameScale) {
    auto r = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        auto* menu = new TestMenu();
        menu->runChildSection();
        HCHECK(sys->deltaTime == 0.5f);
        menu->runChildSection();
        HCHECK(gSeenDeltaTime[1] == sys->frameScale / 60.0f);
        HCHECK(menu->child == nullptr);
        HCHECK(QKRHeap::getCurrentHeap() == menu->heap);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
