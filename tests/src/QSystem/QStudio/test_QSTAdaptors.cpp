// The particle, sound and message adaptors on the recording emitter manager
// and audio library, and on a real message control over a written table.
#include <gtest/gtest.h>

#include <algorithm>

#include "QSystem/QMessage/QMSControl.h"
#include "QSystem/QMessage/QMSResource.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/cutscene_fakes.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;
using QStudio_QAudio::TAdaptor_sound;
using QStudio_QParticle::TAdaptor_particle;
using QStudio_QParticle::TJPACallback_;

namespace {

// Packs a paragraph code with the operation in the low five bits and the target above them: target
// 68 with operation 0x19 gives 68 * 32 + 25 = 2201. An operation of 32 or more would spill into
// the target.
constexpr uint32_t adaptorCode(uint32_t target, uint32_t operation) { return target * 32 + operation; }

StbParagraphs particleStart(uint32_t resource) {
    StbParagraphs p;
    p.u32s(adaptorCode(68, 0x19), {resource});
    return p;
}

// Parses a script with a single object named "fx" and returns its adaptor without advancing a
// frame. It uses EXPECT because ASSERT can't be used in a function that returns a value, so after
// a failed parse the test still goes on.
TAdaptor_particle* runParticle(CutsceneRig& rig, const StbSequence& sequence) {
    EXPECT_TRUE(rig.parse(StbWriter().object("QPTC", "fx", sequence).build()));
    return rig.adaptor<TAdaptor_particle>("fx");
}

} // namespace

TEST(QStudioParticle, FadeOutDuringAFadeInKeepsTheVisiblePart) {
    CutsceneRig rig;
    StbParagraphs in = particleStart(0x07010005);
    in.f32s(adaptorCode(46, 2), {40});
    StbParagraphs out;
    out.f32s(adaptorCode(47, 2), {20});
    TAdaptor_particle* fx = runParticle(rig, StbSequence().paragraphs(in).wait(10).paragraphs(out).wait(100).end());
    ASSERT_NE(fx, nullptr);
    // The wait of 10 runs out within the tenth advance, so the fade-out paragraph has already been
    // taken when the loop ends.
    for (int i = 0; i < 10; ++i) rig.control.advance(1);
    ASSERT_EQ(rig.emitters.created_.size(), 1u);
    // The resource 0x07010005 is split into its top byte 7 as the group, the next byte 1 as the
    // slot and the low half 5 as the id.
    EXPECT_EQ(rig.emitters.created_[0].id, 5);
    EXPECT_EQ(rig.emitters.created_[0].group, 7);
    EXPECT_EQ(rig.emitters.created_[0].slot, 1);
    EXPECT_EQ(fx->getCallback().mFadeState, TJPACallback_::kFadeOut);
    // Ten of the 40 fade-in frames have passed, so a quarter of the alpha is visible. The 20
    // frames asked for are stretched by 40 / 10 to a length of 80 and entered at 60: 20 frames
    // remain, and 20 / 80 is the same quarter, so the brightness doesn't jump.
    EXPECT_EQ(fx->getCallback().mFadeLength, 80u);
    EXPECT_EQ(fx->getCallback().mFadePosition, 60u);
    ASSERT_NE(fx->getEmitter(), nullptr);
    EXPECT_TRUE(fx->getEmitter()->mStatus & TAdaptor_particle::kEmitterCutscene);
}

TEST(QStudioParticle, FadeOutInTheFrameOfAFadeInIsAPlainFadeOut) {
    CutsceneRig rig;
    // Both fades stand in one paragraph command, so the fade-in has no visible frame behind it
    // when the fade-out arrives.
    StbParagraphs both = particleStart(1);
    both.f32s(adaptorCode(46, 2), {40});
    both.f32s(adaptorCode(47, 2), {20});
    TAdaptor_particle* fx = runParticle(rig, StbSequence().paragraphs(both).wait(100).end());
    rig.control.advance(1);
    EXPECT_EQ(fx->getCallback().mFadeState, TJPACallback_::kFadeOut);
    // With nothing of the fade-in shown there is no part to keep: the length stays at the 20
    // frames asked for instead of being stretched, and the first advance has already counted one
    // of them.
    EXPECT_EQ(fx->getCallback().mFadeLength, 20u);
    EXPECT_EQ(fx->getCallback().mFadePosition, 1u);
    // Nineteen more frames bring the position from 1 to 20, the full length, and the emitter is
    // deleted there.
    for (int i = 0; i < 19; ++i) rig.control.advance(1);
    EXPECT_EQ(fx->getEmitter(), nullptr);
    EXPECT_EQ(rig.emitters.deleted_.size(), 1u);
}

TEST(QStudioParticle, FadeOutOfZeroDeletesAtOnce) {
    CutsceneRig rig;
    StbParagraphs p = particleStart(1);
    p.raw(adaptorCode(79, 1), {});
    // The fade comes after the start in the same command, so the emitter is created and deleted
    // within one advance.
    p.f32s(adaptorCode(47, 2), {0});
    TAdaptor_particle* fx = runParticle(rig, StbSequence().paragraphs(p).wait(5).end());
    rig.control.advance(1);
    EXPECT_EQ(fx->getEmitter(), nullptr);
    ASSERT_EQ(rig.emitters.deleted_.size(), 1u);
    // The fake manager's emitters_ can still be read after the deletion, which lets the test check
    // that the deleted emitter is the one that was created.
    EXPECT_EQ(rig.emitters.deleted_[0], rig.emitters.emitters_[0].get());
}

TEST(QStudioParticle, FadeInGrowsTheAlphaLinearlyThenRuns) {
    CutsceneRig rig;
    StbParagraphs p = particleStart(1);
    p.f32s(adaptorCode(46, 2), {30});
    p.f32s(adaptorCode(9, 2), {7});
    TAdaptor_particle* fx = runParticle(rig, StbSequence().paragraphs(p).wait(100).end());
    for (uint32_t frame = 1; frame <= 30; ++frame) {
        rig.control.advance(1);
        // The alpha and translation are read only after the manager's calc, which has to follow
        // the advance in every frame.
        rig.emitters.calc();
        QPABaseEmitter* emitter = fx->getEmitter();
        ASSERT_NE(emitter, nullptr);
        if (frame < 30) {
            EXPECT_EQ(fx->getCallback().mFadeState, TJPACallback_::kFadeIn);
            // The cast cuts off the fraction: frame 1 gives 8.5 and so 8, frame 15 gives 127.5 and
            // so 127. The expected value is worked out in float, because a difference in the last
            // bit could move the result by a whole step.
            EXPECT_EQ(emitter->mGlobalPrimary.a, uint8_t(255.0f * (float(frame) / 30.0f))) << "frame " << frame;
        } else {
            // Frame 30 completes the fade: the state leaves kFadeIn in that same frame, with full
            // alpha.
            EXPECT_EQ(fx->getCallback().mFadeState, TJPACallback_::kRunning);
            EXPECT_EQ(emitter->mGlobalPrimary.a, 255);
        }
        // Checked in every frame to show that the translation is applied during the fade as well
        // as after it.
        EXPECT_FLOAT_EQ(emitter->mGlobalTranslation.x, 7.0f);
    }
}

TEST(QStudioParticle, FinishedEmitterIsDeletedAndAMissingNodeHidesIt) {
    CutsceneRig rig;
    RecordingActor parent;
    rig.system.objects_ = {{"parent", &parent}};
    StbParagraphs p = particleStart(1);
    p.raw(adaptorCode(79, 1), {});
    // The emitter is tied to the actor "parent" and its node 3, the same number translatedNode
    // gets below; the last paragraph sets the switch at target 50 to 1.
    p.name(adaptorCode(48, 0x18), "parent").u32s(adaptorCode(49, 0x19), {3}).u32s(adaptorCode(50, 2), {1});
    TAdaptor_particle* fx = runParticle(rig, StbSequence().paragraphs(p).wait(100).end());
    rig.control.advance(1);
    rig.emitters.calc();
    QPABaseEmitter* emitter = fx->getEmitter();
    ASSERT_NE(emitter, nullptr);
    // The actor has been given no node 3 yet, so the emitter has no place to be drawn at and is
    // hidden, but it is kept.
    EXPECT_TRUE(emitter->mStatus & QPABaseEmitter::kHidden);
    parent.translatedNode(3, 0, 5, 0);
    // The flag is cleared by hand, so the check after the next calc is about the translation
    // alone.
    emitter->mStatus &= ~std::uint32_t(QPABaseEmitter::kHidden);
    rig.emitters.calc();
    EXPECT_FLOAT_EQ(emitter->mGlobalTranslation.y, 5.0f);
    // Marks the emission as done by hand. The calc that follows is enough to delete the emitter,
    // with no advance of the control.
    emitter->mStatus |= QPABaseEmitter::kEmissionDone;
    rig.emitters.calc();
    EXPECT_EQ(fx->getEmitter(), nullptr);
    EXPECT_EQ(rig.emitters.deleted_.size(), 1u);
}

TEST(QStudioSound, MusicIsPreparedByItsIdStartedByBeginAndFadedByEnd) {
    CutsceneRig rig;
    // The ids the fake library has a record for; an id left out of this list starts nothing.
    rig.audio.known_ = {0x40000010};
    StbParagraphs id;
    id.u32s(adaptorCode(60, 0x19), {0x40000010});
    StbParagraphs begin;
    begin.raw(adaptorCode(79, 1), {});
    StbParagraphs end;
    end.f32s(adaptorCode(47, 2), {15});
    ASSERT_TRUE(rig.parse(
        StbWriter()
            .object("QSND", "music",
                    StbSequence().paragraphs(id).wait(2).paragraphs(begin).wait(2).paragraphs(end).wait(5).end())
            .build()));
    auto* sound = rig.adaptor<TAdaptor_sound>("music");
    // The id is taken in frame 1, the begin in frame 2 and the end in frame 4, since each wait of
    // 2 runs out within its second frame.
    rig.control.advance(1);
    EXPECT_EQ(sound->getState(), TAdaptor_sound::kPrepared);
    rig.control.advance(1);
    EXPECT_EQ(sound->getState(), TAdaptor_sound::kPlaying);
    rig.control.advance(2);
    EXPECT_EQ(sound->getState(), TAdaptor_sound::kStopping);
    // 1073741840 is 0x40000010 in decimal. The sound is started and held as soon as its id is
    // known, so that the begin only has to let it go; the end passes its 15 frames on to the stop.
    EXPECT_EQ(rig.audio.log_,
              (std::vector<std::string>{"startSound 1073741840 fade 0", "hold on", "start 0", "stop 15"}));
    ASSERT_EQ(rig.audio.starts_.size(), 1u);
    EXPECT_EQ(rig.audio.starts_[0].listener, TAdaptor_sound::kListenerNone);
}

TEST(QStudioSound, EffectsStartOnceOrEveryFrameByTheirIdBits) {
    struct Case {
        uint32_t id;
        size_t startsAfterThreeFrames;
    };
    // 0x2222 is missing from known_ below, so its count of 0 comes from the missing record and not
    // from its bits. The first two ids start once; 0x1001 starts again in each of the three
    // frames.
    const Case cases[] = {{0x0800, 1}, {0x0400, 1}, {0x1001, 3}, {0x2222, 0}};
    for (const Case& c : cases) {
        // A new rig for each case, so that starts_ counts from zero.
        CutsceneRig rig;
        rig.audio.known_ = {0x0800, 0x0400, 0x1001};
        StbParagraphs p;
        p.u32s(adaptorCode(60, 0x19), {c.id}).raw(adaptorCode(79, 1), {});
        p.f32s(adaptorCode(61, 2), {0.5f});
        ASSERT_TRUE(rig.parse(StbWriter().object("QSND", "se", StbSequence().paragraphs(p).wait(10).end()).build()));
        for (int i = 0; i < 3; ++i) rig.control.advance(1);
        EXPECT_EQ(rig.audio.starts_.size(), c.startsAfterThreeFrames) << std::hex << c.id;
        auto* sound = rig.adaptor<TAdaptor_sound>("se");
        // Without an info record nothing starts, but the state still moves.
        EXPECT_EQ(sound->getState(), TAdaptor_sound::kPlaying);
    }
}

TEST(QStudioSound, ParametersGoToThePlayingSoundAndPositionFollowsTheSwitch) {
    CutsceneRig rig;
    rig.audio.known_ = {0x0800};
    StbParagraphs p;
    // The switch at target 56 is set to 1 before the position arrives; with it on, the start below
    // carries a position.
    p.u32s(adaptorCode(56, 2), {1});
    p.f32s(adaptorCode(24, 2), {1, 2, 3});
    p.u32s(adaptorCode(60, 0x19), {0x0800}).raw(adaptorCode(79, 1), {});
    p.f32s(adaptorCode(61, 2), {0.25f});
    p.f32s(adaptorCode(63, 2), {1.5f});
    ASSERT_TRUE(rig.parse(StbWriter().object("QSND", "se", StbSequence().paragraphs(p).wait(10).end()).build()));
    rig.control.advance(1);
    auto* sound = rig.adaptor<TAdaptor_sound>("se");
    ASSERT_EQ(rig.audio.starts_.size(), 1u);
    // The library is handed the address of the adaptor's own position, so the test compares
    // pointers and reads the coordinates from the adaptor.
    EXPECT_EQ(rig.audio.starts_[0].position, &sound->getPosition());
    EXPECT_FLOAT_EQ(sound->getPosition().z, 3.0f);
    const std::vector<std::string>& log = rig.audio.log_;
    // Searched for instead of compared as a whole, because the log also holds other calls and
    // their order doesn't matter here.
    EXPECT_NE(std::find(log.begin(), log.end(), "volume 0.25 0"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "pitch 1.5 0"), log.end());
}

namespace {

// Overrides nothing: the message control needs a sequence processor and a renderer, and the test
// looks only at which message was selected.
struct SilentSequence : QMessage::TSequenceProcessor {
    using TSequenceProcessor::TSequenceProcessor;
};
struct SilentRenderer : QMessage::TRenderingProcessor {
    using TRenderingProcessor::TRenderingProcessor;
};

} // namespace

TEST(QStudioMessage, DatumSelectsTheMessageByItsIdPair) {
    CutsceneRig rig;
    std::vector<uint8_t> table =
        BmgWriter().group(4).message("other", 0, 0x0101).message("this", 0, 0x1234).ids(0, 1).build();
    QMessage::TResourceContainer container;
    ASSERT_TRUE(QMessage::TParse(&container).parseResource(table.data(), uint32_t(table.size()), 0));
    QMessage::TReference reference;
    reference.mContainer = &container;
    SilentSequence sequence(&reference, &rig.messages);
    SilentRenderer renderer(&reference);
    rig.messages.setProcessors(&sequence, &renderer);
    StbParagraphs p;
    // The datum is two big-endian halves, 0x0012 and 0x0034, which together name the id 0x1234 of
    // the message "this".
    p.raw(adaptorCode(66, 0x19), {0x00, 0x12, 0x00, 0x34});
    ASSERT_TRUE(rig.parse(StbWriter().object("QMSG", "window", StbSequence().paragraphs(p).end()).build()));
    rig.control.advance(1);
    // The code holds the group in its high half and the entry in its low half: group 4, second
    // entry.
    EXPECT_EQ(rig.messages.getMessageCode(), (4u << 16) | 1);
    // Without a message control the block is nobody's: skipped.
    CutsceneRig without;
    QStudio_QMessage::TCreateObject none(nullptr);
    QStudio::TFactory factory;
    factory.addCreator(&none);
    without.control.setFactory(&factory);
    EXPECT_TRUE(without.parse(StbWriter().object("QMSG", "window", StbSequence().end()).build()));
    EXPECT_EQ(without.control.getObjectCount(), 0u);
    // The local factory and its creator are destroyed before the rig, so the control gets the
    // rig's own factory back and isn't left with a pointer to a dead one.
    without.control.setFactory(&without.factory);
}

TEST(QStudioSound, StoppingEndsOnceTheLibraryLetsTheHandleGo) {
    CutsceneRig rig;
    // An id that starts again in every frame, which is why the number of starts can still grow
    // while the adaptor is stopping.
    rig.audio.known_ = {0x1001};
    StbParagraphs begin;
    begin.u32s(adaptorCode(60, 0x19), {0x1001}).raw(adaptorCode(79, 1), {});
    StbParagraphs end;
    end.f32s(adaptorCode(47, 2), {8});
    ASSERT_TRUE(
        rig.parse(StbWriter()
                      .object("QSND", "se", StbSequence().paragraphs(begin).wait(2).paragraphs(end).wait(50).end())
                      .build()));
    auto* sound = rig.adaptor<TAdaptor_sound>("se");
    rig.control.advance(2);
    EXPECT_EQ(sound->getState(), TAdaptor_sound::kStopping);
    ASSERT_NE(sound->getHandle(), nullptr);
    // The update of the end's frame starts into the same handle with the
    // stored fade, later ones without.
    EXPECT_EQ(rig.audio.starts_.back().fade, 8u);
    // Remembered so the checks below can tell one more start while the handle is held from none
    // once it has been let go.
    const size_t starts = rig.audio.starts_.size();
    rig.control.advance(1);
    EXPECT_EQ(rig.audio.starts_.size(), starts + 1);
    EXPECT_EQ(rig.audio.starts_.back().fade, 0u);
    rig.audio.sounds_.back()->stop(0); // the fade is over: the library clears the handle
    rig.control.advance(1);
    EXPECT_EQ(sound->getState(), TAdaptor_sound::kIdle);
    // The count is unchanged: an idle adaptor no longer starts the sound.
    EXPECT_EQ(rig.audio.starts_.size(), starts + 1);
}

TEST(QStudioParticle, EndStopsEmissionAndLetsTheEmitterRunOut) {
    CutsceneRig rig;
    StbParagraphs p = particleStart(1);
    p.raw(adaptorCode(79, 1), {});
    StbParagraphs end;
    end.raw(adaptorCode(80, 1), {});
    TAdaptor_particle* fx = runParticle(rig, StbSequence().paragraphs(p).wait(1).paragraphs(end).wait(5).end());
    // The wait of 1 runs out within this advance, so the begin and the end are both taken in it.
    // The emitter exists but has already been told to stop emitting.
    rig.control.advance(1);
    QPABaseEmitter* emitter = fx->getEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->mStatus & QPABaseEmitter::kStopEmission);
    EXPECT_EQ(emitter->mMaxFrame, 1);
    EXPECT_TRUE(rig.emitters.deleted_.empty());
    // Deleting the object deletes its emitter.
    auto* object = static_cast<QStudio::TObject*>(rig.control.getFirstObject());
    // The object leaves the control's list before it is deleted, so that the control keeps no
    // pointer to freed memory.
    rig.control.removeObject(object);
    delete object;
    ASSERT_EQ(rig.emitters.deleted_.size(), 1u);
    EXPECT_EQ(rig.emitters.deleted_[0], emitter);
}
