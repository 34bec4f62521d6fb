// Sound objects: slot choice by priority, the release that lets flagged
// effects finish where their object was, animation sounds and their
// windows, bad animation sound data, and the mapping helpers.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIObject.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/anim_sound_data_writer.h"

namespace {

// A record carrying this flag lets its sound outlive the release of its object, provided the
// object has a position to leave it at; without one the flag has no effect.
constexpr uint32_t kObjectTestFinishInPlace = 0x8000;

// Category 1: one record per priority (ids 0x1000 + index); 16 slots and a
// per-position limit of 16, so that the object's own choice is what counts.
std::vector<uint8_t> objectTestData(const std::vector<uint8_t>& priorities, const std::vector<uint32_t>& flags = {}) {
    // The push order fixes the ids: the record at index i answers to 0x1000 + i. A flags list
    // shorter than the priorities leaves the remaining records at 0, so the tests that don't care
    // about flags pass none.
    zbtest::SoundInfoTable t;
    for (size_t i = 0; i < priorities.size(); ++i) {
        zbtest::SoundInfoRecord r;
        r.priority = priorities[i];
        r.flags = i < flags.size() ? flags[i] : 0;
        t.slots[1].push_back(r);
    }
    return zbtest::InitDataWriter().infoTable(t).categoryTables(zbtest::category_tables({{{1, 1}, {16, 16}}})).bytes();
}

constexpr uint32_t objectTestId(uint32_t index) { return 0x1000 + index; }

// Objects made in the tests are handed the address of `where`, not its value, so a test can move
// or clear the place under a running sound and see whether the sound follows it.
class SoundObject : public ::testing::Test {
protected:
    qaitest::Interface api;
    pc_vec3 where{100.0f, 0.0f, 50.0f};
};

// The assertion needs a function returning void and leaves this helper alone when it fails; the
// calling test carries on.
template <typename T>
void fillFourSlots(T& object) {
    for (uint32_t i = 0; i < 4; ++i) ASSERT_NE(object.startSound(objectTestId(i), 0), nullptr) << i;
}

TEST_F(SoundObject, AStartAboveTheLowestReplacesTheLastOfTheLowestAndABelowOneGetsNothing) {
    // Priorities 5, 5, 7, 9 in the four slots; id 4 has 6, id 5 has 4.
    api.initWith(objectTestData({5, 5, 7, 9, 6, 4}));
    // The sequence runs through a base reference for both types, so the derived object has to make
    // the same slot choice as the base.
    auto check = [&](QAInter::ObjectBase& object) {
        fillFourSlots(object);
        QAISound* first = object.getSlot(0);
        // The lowest priority, 5, is held by slots 0 and 1. The new sound has 6, which beats it,
        // and the later of the two equals gives way: slot 1 changes while slot 0 keeps the sound
        // noted above.
        QAISound* replaced = object.startSound(objectTestId(4), 0);
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(object.getSlot(1), replaced);
        EXPECT_EQ(object.getSlot(1)->id, objectTestId(4));
        EXPECT_EQ(object.getSlot(0), first);
        // The slots now hold 5, 6, 7 and 9. A priority of 4 is below them all, so the start
        // returns null and the id must not turn up in a slot, for which the lookup answers -1.
        EXPECT_EQ(object.startSound(objectTestId(5), 0), nullptr);
        EXPECT_EQ(object.getSlotIndexById(objectTestId(5)), -1);
        object.stopAll();
    };
    {
        SCOPED_TRACE("ObjectBase");
        QAInter::ObjectBase base(&where, api.kernel.heap, 4);
        check(base);
    }
    {
        SCOPED_TRACE("Object");
        QAInter::Object object(&where, api.kernel.heap, 4);
        check(object);
    }
}

TEST_F(SoundObject, AStartOfAnIdAlreadyPlayingUsesItsSlotAndAnIdWithoutRecordStartsNothing) {
    api.initWith(objectTestData({5, 5}));
    QAInter::Object object(&where, api.kernel.heap, 2);
    QAISound* s = object.startSound(objectTestId(0), 0);
    ASSERT_NE(s, nullptr);
    // The second start hands back the sound already playing, and slot 1 staying empty shows that
    // it used up no further slot.
    EXPECT_EQ(object.startSound(objectTestId(0), 0), s);
    EXPECT_EQ(object.getSlot(1), nullptr);
    // The table has two records, indices 0 and 1, so index 40 has nothing to start from.
    EXPECT_EQ(object.startSound(objectTestId(40), 0), nullptr);
    EXPECT_TRUE(s->objectParameters);
    EXPECT_NE(s->owner, nullptr);
    // While the object lives, its sound points at the caller's own vector. This changes at the
    // release, where a flagged sound is moved to a place that outlasts the object.
    EXPECT_EQ(s->position, &where);
}

TEST_F(SoundObject, AFlaggedEffectOutlivesItsReleasedObjectAtItsLastPlaceFor600Frames) {
    api.initWith(objectTestData({5, 5}, {kObjectTestFinishInPlace, 0}));
    QAISound* flagged = nullptr;
    QAISound* plain = nullptr;
    {
        // The inner scope matters: leaving it runs the destructor, which must do the same release
        // that other tests ask for by calling release().
        QAInter::Object object(&where, api.kernel.heap, 2);
        flagged = object.startSound(objectTestId(0), 0);
        plain = object.startSound(objectTestId(1), 0);
        ASSERT_NE(flagged, nullptr);
        ASSERT_NE(plain, nullptr);
        // The object goes; its creature's position with it.
    }
    where = pc_vec3{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(plain->state, QAISound::kFree);
    ASSERT_NE(flagged->state, QAISound::kFree);
    // One node for two sounds: the plain one was stopped with the object, and the flagged one
    // alone needs a keeper to hold its place and count its frames.
    EXPECT_EQ(QAIBasic::getActiveAutoStopNodeCount(), 1u);
    ASSERT_NE(flagged->position, nullptr);
    // `where` was zeroed after the object went, so 100 and 50 can come only from a copy taken at
    // the release. A sound still pointing at the creature's vector would read 0 here.
    EXPECT_EQ(flagged->position->x, 100.0f);
    EXPECT_EQ(flagged->position->z, 50.0f);
    EXPECT_FALSE(flagged->objectParameters);
    // Counting from 1 to below 600 runs 599 frames. The sound must survive them all, and the
    // single call after the loop is frame 600, which stops it and gives its node back.
    for (int frame = 1; frame < 600; ++frame) api.basic->processFrame();
    EXPECT_NE(flagged->state, QAISound::kFree) << "still playing after 599 frames";
    api.basic->processFrame();
    EXPECT_EQ(flagged->state, QAISound::kFree);
    EXPECT_EQ(QAIBasic::getActiveAutoStopNodeCount(), 0u);
}

TEST_F(SoundObject, AFlaggedEffectThatEndsFirstFreesItsNodeOnTheNextFrame) {
    api.initWith(objectTestData({5}, {kObjectTestFinishInPlace}));
    QAInter::Object object(&where, api.kernel.heap, 1);
    QAISound* s = object.startSound(objectTestId(0), 0);
    ASSERT_NE(s, nullptr);
    // The object lets go at once, with its slot empty and itself disabled, although the sound goes
    // on playing under its node.
    object.release();
    EXPECT_EQ(object.getSlot(0), nullptr);
    EXPECT_FALSE(object.isEnabled());
    // The sound ends long before its 600 frames are up. The node learns of it in the next frame's
    // processing and must come back then, or short effects would hold nodes for the full time.
    s->stop(0);
    api.basic->processFrame();
    EXPECT_EQ(QAIBasic::getActiveAutoStopNodeCount(), 0u);
}

TEST_F(SoundObject, WithoutAPositionAFlaggedEffectStopsAtTheRelease) {
    api.initWith(objectTestData({5}, {kObjectTestFinishInPlace}));
    // With a null position there is no last place to copy, so the release has to stop even a
    // flagged sound, and no node is taken.
    QAInter::Object object(nullptr, api.kernel.heap, 1);
    QAISound* s = object.startSound(objectTestId(0), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->position, nullptr);
    object.release();
    EXPECT_EQ(s->state, QAISound::kFree);
    EXPECT_EQ(QAIBasic::getActiveAutoStopNodeCount(), 0u);
}

TEST_F(SoundObject, UpdatePositionPutsTheFirstSoundsPlaceAndPanInTheObject) {
    api.initWith(objectTestData({5, 5}));
    // The default camera looks at the origin from z = -50.
    QAInter::Object object(&where, api.kernel.heap, 2);
    QAISound* a = object.startSound(objectTestId(0), 0);
    QAISound* b = object.startSound(objectTestId(1), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The object takes its place and pan from the sound in its first slot, here `a`, and the other
    // sounds are given the same values.
    object.updatePosition();
    const pc_vec3& rel = object.getRelativePosition();
    EXPECT_NEAR(object.getDistance(), std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z), 1e-3f);
    // A zero vector would satisfy the length check above without anything having been computed.
    EXPECT_GT(object.getDistance(), 0.0f);
    // Compared exactly, without the tolerance used for the length: the second sound must carry the
    // very same numbers.
    EXPECT_EQ(b->cameraRecord(0).distance, object.getDistance());
    EXPECT_EQ(b->cameraRecord(0).relative.x, rel.x);
    EXPECT_FLOAT_EQ(object.getPan(), a->calcPan());
}

// ---- Animation sounds ----

class AnimSound : public SoundObject {
protected:
    void SetUp() override { api.initWith(objectTestData({5, 5})); }
    // The bytes are kept in a member because the animation object is given a pointer to them,
    // which has to stay good through the later calls to play.
    void setData(const std::vector<zbtest::AnimSoundEntry>& entries, int32_t direction) {
        data = zbtest::anim_sound_data(entries);
        anim.setAnimData(data.data(), uint32_t(data.size()), direction, 0.0f, 100.0f);
    }
    void play(float frame, float speed = 1.0f) { anim.playActorAnimSound(&where, frame, speed, 0); }
    // As a member of the derived fixture it is destroyed before the base's interface, so it goes
    // while the sound system is still there.
    QAIAnimeSound anim{&where, nullptr, 2};
    std::vector<uint8_t> data;
};

// A case needs two frames: `first` gets the entry playing, and `frame` then asks whether the
// window renews or stops it.
struct WindowCase {
    float start, end;
    int32_t direction;
    float first;  // the frame that starts the entry
    float frame;  // the frame then played
    bool playing; // the entry's sound afterwards
};

TEST_F(AnimSound, AnEntrysWindowRenewsItInsideAndStopsItOutsideInBothDirections) {
    // Forward 50 to 10 covers the frames above 50 and below 10, so 55 and 5 keep the sound while
    // 50 and 10 stop it. Backward 30 to 10 runs downwards and includes its start: 30 and 11 keep
    // it, 10 does not. Backward 10 to 30 crosses the loop, so 5 and 35 are inside, and 10, 20 and
    // 30 are outside.
    const WindowCase cases[] = {
        // Forward across the loop, 50 -> 10. The entry plays on loop 0 only,
        // so what a wrap starts anew does not hide the window's stop.
        {50, 10, QAIAnimeSound::kForward, 52, 5, true},    {50, 10, QAIAnimeSound::kForward, 52, 55, true},
        {50, 10, QAIAnimeSound::kForward, 52, 10, false},  {50, 10, QAIAnimeSound::kForward, 52, 50, false},
        {30, 10, QAIAnimeSound::kBackward, 30, 30, true},  {30, 10, QAIAnimeSound::kBackward, 30, 11, true},
        {30, 10, QAIAnimeSound::kBackward, 30, 10, false}, {10, 30, QAIAnimeSound::kBackward, 10, 5, true},
        {10, 30, QAIAnimeSound::kBackward, 10, 35, true},  {10, 30, QAIAnimeSound::kBackward, 10, 10, false},
        {10, 30, QAIAnimeSound::kBackward, 10, 20, false}, {10, 30, QAIAnimeSound::kBackward, 10, 30, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << "->" << c.end << " dir " << c.direction << " at " << c.frame);
        zbtest::AnimSoundEntry e;
        e.id = objectTestId(0);
        e.startFrame = c.start;
        e.endFrame = c.end;
        if (c.direction == QAIAnimeSound::kForward) e.flags = QAIAnimeSoundEntry::kOnlyOnLoop;
        setData({e}, c.direction);
        play(c.first);
        // Kept so that a renewed sound can be told from a different one put in the slot.
        QAISound* started = anim.getSlot(0);
        ASSERT_NE(started, nullptr);
        EXPECT_EQ(anim.getAnimeState(0), QAIAnimeSound::kPlayingEntry);
        play(c.frame);
        if (c.playing) {
            EXPECT_EQ(anim.getSlot(0), started);
            EXPECT_EQ(anim.getAnimeState(0), QAIAnimeSound::kPlayingEntry);
        } else {
            EXPECT_EQ(anim.getSlot(0), nullptr);
            EXPECT_EQ(anim.getAnimeState(0), QAIAnimeSound::kNone);
        }
        // Cases that expect a playing sound leave it running, and the next case needs slot 0 empty
        // to start its own.
        anim.stopAll();
    }
}

TEST_F(AnimSound, AnEntryForTheThirdLoopPlaysOnlyOnTheThirdPass) {
    zbtest::AnimSoundEntry e;
    e.id = objectTestId(0);
    e.startFrame = e.endFrame = 10;
    e.flags = QAIAnimeSoundEntry::kOnlyOnLoop;
    // Loops are counted from 0, so 2 means the third pass.
    e.loopNumber = 2;
    setData({e}, QAIAnimeSound::kForward);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // Going back from 20 to 0 in a forward animation is what counts as a new loop; frame 20
        // then passes the entry's frame 10. The count is therefore 0, 1 and 2 over the three
        // passes, and the sound may appear in the last one.
        play(0);
        play(20);
        EXPECT_EQ(anim.getLoopCount(), pass);
        EXPECT_EQ(anim.getSlot(0) != nullptr, pass == 2);
    }
}

TEST_F(AnimSound, AStartedEntrySetsTheAnimationSlotsAndFollowsTheSpeed) {
    zbtest::AnimSoundEntry e;
    e.id = objectTestId(0);
    e.startFrame = e.endFrame = 5;
    // Volume and pan in the data run to 127, while the sound's slots hold fractions: a pan of 127
    // becomes 1.0.
    e.volume = 100;
    e.volumeChange = 10;
    e.pitch = 1.0f;
    e.pitchChange = 16;
    e.pan = 127;
    setData({e}, QAIAnimeSound::kForward);
    play(5);
    QAISound* s = anim.getSlot(0);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getPan(QAISound::kSlotAnimation), 1.0f);
    play(6, 2.0f);
    // 1 + 16 x (2 - 1) / 32, and 100 + trunc(10 x 2 x 1).
    EXPECT_FLOAT_EQ(s->getPitch(QAISound::kSlotAnimation), 1.5f);
    EXPECT_FLOAT_EQ(s->getVolume(QAISound::kSlotAnimation), 120.0f / 127.0f);
}

TEST_F(AnimSound, DataThatCannotHoldWhatItCountsGivesOneLineAndNoSound) {
    zbtest::AnimSoundEntry e;
    e.id = objectTestId(0);
    // Whole data for two entries, from which two of the bad cases are cut. Losing one byte must
    // reject the data altogether: the first entry is still complete, yet it may not sound either.
    const std::vector<uint8_t> two = zbtest::anim_sound_data({e, e});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut inside the second entry", std::vector<uint8_t>(two.begin(), two.end() - 1)},
        {"a count of 60000", zbtest::anim_sound_data({e, e}, 60000)},
        {"no whole header", std::vector<uint8_t>(two.begin(), two.begin() + 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly the bytes, so that a read past them is seen.
        std::vector<uint8_t> bytes = c.bytes;
        ::testing::internal::CaptureStderr();
        anim.setAnimData(bytes.data(), uint32_t(bytes.size()), QAIAnimeSound::kForward, 0.0f, 100.0f);
        const std::string log = ::testing::internal::GetCapturedStderr();
        // This check must stay beside the next one. On an empty log, find gives npos and size() -
        // 1 wraps round to the same value, so the newline check alone would pass with nothing
        // written.
        EXPECT_NE(log.find("[qaudio] animation sound data"), std::string::npos) << log;
        // The first newline being the last character means exactly one line.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        play(0);
        play(50);
        EXPECT_EQ(anim.getSlot(0), nullptr);
    }
}

// ---- Helpers ----

TEST(QAInterTransform, LinearMapsAndLimitsToTheOutputRangeInEitherOrder) {
    struct Case {
        float value;
        QAInter::Clamp clamp;
        float expected;
    };
    // The input range 0 to 10 maps to 1 down to 0. Unlimited, 20 gives 1 - 2 = -1 and -10 gives 2;
    // limiting brings them to 0 and 1. Because the output range is given high to low, the limit
    // has to find the smaller bound itself.
    const Case cases[] = {
        {5.0f, QAInter::Clamp::Limit, 0.5f},
        {20.0f, QAInter::Clamp::Limit, 0.0f},
        {20.0f, QAInter::Clamp::None, -1.0f},
        {-10.0f, QAInter::Clamp::Limit, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(QAInter::linearTransform(c.value, 0.0f, 10.0f, 1.0f, 0.0f, c.clamp), c.expected) << c.value;
}

TEST(QAInterTransform, CurveIsLimitedUpperBoundFirst) {
    // The top of the input range reaches the upper output bound with either value of the last
    // argument.
    EXPECT_FLOAT_EQ(QAInter::curveTransform(10.0f, 0.0f, 10.0f, 2.0f, 0.0f, 1.0f, 1), 1.0f);
    EXPECT_FLOAT_EQ(QAInter::curveTransform(10.0f, 0.0f, 10.0f, 2.0f, 0.0f, 1.0f, 0), 1.0f);
    EXPECT_NEAR(QAInter::curveTransform(0.0f, 0.0f, 10.0f, 2.0f, 0.0f, 1.0f, 0), 0.0f, 1e-6f);
    // With the bounds crossed the result is always one of them.
    const float crossed = QAInter::curveTransform(5.0f, 0.0f, 10.0f, 2.0f, 1.0f, 0.0f, 1);
    // Exact comparison is right here, since a limited result is one of the bounds itself and not a
    // computed value near it.
    EXPECT_TRUE(crossed == 0.0f || crossed == 1.0f) << crossed;
}

} // namespace
