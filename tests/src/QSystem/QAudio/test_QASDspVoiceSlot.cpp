// The voice slots' search, take-over and update, and the port commands.
#include <vector>

#include <gtest/gtest.h>

#include "tests/src/QSystem/QAudio/audio_system_fixture.h"

namespace {

using Slot = QASDspVoiceSlot;

// What the callback saw, in order, and what it answers; tests set a negative answer to make the
// owner give up its slot.
struct SlotEvents {
    std::vector<uint32_t> events;
    int32_t answer = 0;
};

int32_t recordEvent(uint32_t event, QASDsp::TChannel*, void* owner) {
    auto* log = static_cast<SlotEvents*>(owner);
    log->events.push_back(event);
    return log->answer;
}

class VoiceSlots : public ::testing::Test {
protected:
    void SetUp() override {
        QASDsp::setup();
        Slot::initTable();
    }
    qastest::AudioKernel kernel;
};

TEST_F(VoiceSlots, AFreeSlotFirstThenTheWeakestThenTheOlder) {
    SlotEvents owners[Slot::kSlotCount];
    for (int i = 0; i < Slot::kSlotCount; ++i) ASSERT_EQ(Slot::acquire(100, recordEvent, &owners[i]), Slot::getSlot(i));
    // A priority of 99 cannot displace 100. The null owner is never used, since a failed acquire
    // does not call recordEvent.
    EXPECT_EQ(Slot::acquire(99, recordEvent, nullptr), nullptr); // all above 99

    // Equal priorities: at equal ages the earlier slot, else the older.
    Slot::getSlot(5)->setPriority(50);
    Slot::getSlot(9)->setPriority(50);
    EXPECT_EQ(Slot::findForPriority(60), Slot::getSlot(5));
    Slot::getSlot(9)->requestStart();
    // Starting does not age a slot; the update after it does. Slot 9 then beats slot 5 at equal
    // priority though it comes later in the table.
    Slot::update(Slot::getSlot(9)); // starts
    Slot::update(Slot::getSlot(9)); // the owner's update ages it
    EXPECT_EQ(Slot::getSlot(9)->getAge(), 1u);
    EXPECT_EQ(Slot::findForPriority(60), Slot::getSlot(9));

    SlotEvents fresh;
    // A plain acquire takes over at once: the old owner hears kTaken, and the slot's age restarts
    // at 0 for the new one.
    Slot* taken = Slot::acquire(60, recordEvent, &fresh);
    ASSERT_EQ(taken, Slot::getSlot(9));
    EXPECT_EQ(owners[9].events.back(), uint32_t(Slot::kTaken));
    EXPECT_EQ(taken->getPriority(), 60);
    EXPECT_EQ(taken->getAge(), 0u);
}

TEST_F(VoiceSlots, AWaitingTakeOverStopsTheOldVoiceBeforeTheNewStarts) {
    SlotEvents first, second;
    Slot* s = Slot::acquireWaiting(10, recordEvent, &first);
    ASSERT_NE(s, nullptr);
    s->requestStart();
    Slot::update(s);
    EXPECT_EQ(s->getStatus(), uint32_t(Slot::kRunning));
    EXPECT_EQ(first.events, (std::vector<uint32_t>{Slot::kStarted}));
    EXPECT_EQ(s->getVoice()->enabled, 1);

    // Make slot 0 the only candidate.
    for (int i = 1; i < Slot::kSlotCount; ++i) Slot::acquire(200, nullptr, nullptr);
    // The other slots hold 200, above the 20 asked for here, so the search can only return slot 0
    // with its 10.
    ASSERT_EQ(Slot::acquireWaiting(20, recordEvent, &second), s);
    EXPECT_EQ(first.events.back(), uint32_t(Slot::kTaken));
    EXPECT_EQ(s->getStatus(), uint32_t(Slot::kStopping));
    // The request is made while the old voice is still stopping. It is kept and acted on only by
    // the fourth update below, after that voice has finished.
    s->requestStart();

    Slot::update(s); // the stop request reaches the voice
    EXPECT_EQ(s->getVoice()->end_request, 1);
    Slot::update(s); // still waiting for the host
    EXPECT_TRUE(second.events.empty());
    // Nothing renders in this test, so it plays the host's part by hand; without done the slot
    // would go on waiting.
    s->getVoice()->done = 1; // the host reports the voice finished
    Slot::update(s);
    EXPECT_EQ(s->getStatus(), uint32_t(Slot::kStopped));
    EXPECT_TRUE(second.events.empty());
    Slot::update(s); // the new owner's start
    EXPECT_EQ(second.events, (std::vector<uint32_t>{Slot::kStarted}));
    EXPECT_EQ(s->getStatus(), uint32_t(Slot::kRunning));
}

TEST_F(VoiceSlots, ANegativeUpdateEndsTheVoiceAndFreesTheSlot) {
    SlotEvents owner;
    Slot* s = Slot::acquire(10, recordEvent, &owner);
    s->requestStart();
    Slot::update(s);
    // A negative answer to kUpdate stops the voice, reports kEnded and frees the slot, all within
    // one update.
    owner.answer = -1;
    Slot::update(s);
    EXPECT_EQ(owner.events, (std::vector<uint32_t>{Slot::kStarted, Slot::kUpdate, Slot::kEnded}));
    EXPECT_EQ(s->getPriority(), Slot::kFree);
    EXPECT_EQ(s->getVoice()->enabled, 0);
}

TEST_F(VoiceSlots, AVoiceThatEndsTellsItsOwnerWhoDecidesWhetherTheSlotStaysHis) {
    SlotEvents keeps, leaves;
    leaves.answer = -1;
    Slot* a = Slot::acquire(10, recordEvent, &keeps);
    Slot* b = Slot::acquire(10, recordEvent, &leaves);
    // Both voices are stopped and disabled alike; the answer to kEnded decides the rest. 0 keeps
    // the slot at priority 10 for its owner, -1 frees the slot and clears the owner.
    for (Slot* s : {a, b}) {
        s->requestStart();
        Slot::update(s);
        s->getVoice()->done = 1; // the host reports the end of the data
        Slot::update(s);
        EXPECT_EQ(s->getStatus(), uint32_t(Slot::kStopped));
        EXPECT_EQ(s->getVoice()->enabled, 0);
    }
    EXPECT_EQ(keeps.events.back(), uint32_t(Slot::kEnded));
    EXPECT_EQ(a->getPriority(), 10);
    EXPECT_EQ(leaves.events.back(), uint32_t(Slot::kEnded));
    EXPECT_EQ(b->getPriority(), Slot::kFree);
    EXPECT_EQ(b->getOwner(), nullptr);
}

// ---------------------------------------------------------- port commands

struct PortProbe {
    QASPortCmd* self;
    int calls = 0;
    bool requeue = false;
};

void probeRun(void* argument) {
    auto* p = static_cast<PortProbe*>(argument);
    ++p->calls;
    if (p->requeue) p->self->addPortCmdOnce();
}

TEST(QASPortCmd, AOneShotCommandRunsOnceEvenWhenItQueuesItselfAgain) {
    QASPortCmd cmd;
    PortProbe probe{&cmd};
    probe.requeue = true;
    EXPECT_FALSE(cmd.addPortCmdOnce()); // no function yet
    ASSERT_TRUE(cmd.setPortCmd(probeRun, &probe));
    ASSERT_TRUE(cmd.addPortCmdOnce());
    PortProbe other{&cmd};
    // Refused while queued, so the function still runs with probe as its argument and other is
    // never counted.
    EXPECT_FALSE(cmd.setPortCmd(probeRun, &other)); // queued: kept as it is
    QASPortCmd::execAllCommand();
    // The second pass runs nothing: the request made from inside the first run does not survive
    // it, or calls would be 2.
    QASPortCmd::execAllCommand();
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(other.calls, 0);
    EXPECT_FALSE(cmd.isQueued());
}

} // namespace
