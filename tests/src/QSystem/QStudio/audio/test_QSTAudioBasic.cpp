// A script's sound objects playing the audio library's own effects through
// the adapter: starts by id, the slot-2 values on the handle, the stop on end
// and the handle let go.
#include <gtest/gtest.h>

#include "QSystem/QAudio/QAISeqManager.h"
#include "QSystem/QStudio/QSTAudioBasic.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/cutscene_fakes.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/seq_builder.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;
using QStudio_QAudio::TAdaptor_sound;

namespace {

// The operation takes the low five bits and must stay below 32: target 60 with operation 0x19
// gives 60 x 32 + 25 = 1945.
constexpr uint32_t soundCode(uint32_t target, uint32_t operation) { return target * 32 + operation; }

// Category 1 of the info table: an effect started once by begin (bit 10)
// and one started every frame.
constexpr uint32_t kOnceEffect = 0x1400;
// Bit 10 (0x400) is clear here. The low bits choose the record, so this is record 1 and
// kOnceEffect is record 0 of the two that the table has.
constexpr uint32_t kFrameEffect = 0x1001;

std::vector<uint8_t> twoEffects() {
    SoundInfoTable table;
    table.slots[1].resize(2);
    for (SoundInfoRecord& r : table.slots[1]) r.priority = 50;
    return InitDataWriter().infoTable(table).categoryTables(category_tables({{{1, 1}, {4, 4}}})).bytes();
}

// One sound object on the adapter over an initialised audio interface.
struct AudioRig {
    qaitest::Interface api;
    RecordingStageSystem system;
    QStudio_QAudio::TAudio_basic audio{api.basic};
    QStudio::TControl control;
    QStudio::TFactory factory;
    QStudio_QAudio::TCreateObject creator{&audio, &system};
    // Kept in the rig and not local to parse(), so the bytes are still there while advance() runs
    // the sequence.
    std::vector<uint8_t> file;

    // The creator has to be known to the factory before parse(), since the parser makes its
    // objects through the control's factory. The control's inner control gets its factory from the
    // same one.
    AudioRig() {
        api.initWith(twoEffects());
        control.setFactory(&factory);
        control.fvb_referControl().setFactory(&factory.fvb_referFactory());
        control.setSecondPerFrame(double(1.0f / 30.0f));
        factory.addCreator(&creator);
    }
    // The destructor body runs before the members are destroyed, so the objects go while the
    // control and the audio adapter still exist.
    ~AudioRig() { removeObjects(); }
    void removeObjects() {
        while (QStudio::stb::TObject* object = control.getFirstObject()) {
            control.removeObject(object);
            delete object;
        }
    }
    // Gives null when the parse fails or the object was not made, which the tests assert on. The
    // casts are unchecked and rely on the one object being a sound object from this rig's creator.
    TAdaptor_sound* parse(const StbSequence& sequence) {
        file = StbWriter().object("QSND", "se", sequence).build();
        QStudio::TParse parser(&control);
        if (!parser.parse(file.data(), uint32_t(file.size()), QStudio::stb::kParseSkipUnaccepted)) return nullptr;
        auto* object = static_cast<QStudio::TObject*>(control.getObject("se", 2));
        return object ? static_cast<TAdaptor_sound*>(object->getAdaptor()) : nullptr;
    }
    QAISound* sound(const TAdaptor_sound* adaptor) const { return audio.soundOf(adaptor->getHandle()); }
};

// The id comes before the start in the same frame, because the start acts on the id already set.
StbParagraphs startOf(uint32_t id) {
    StbParagraphs p;
    p.u32s(soundCode(60, 0x19), {id}).raw(soundCode(79, 1), {});
    return p;
}

StbParagraphs endAtOnce() {
    StbParagraphs p;
    p.raw(soundCode(80, 1), {});
    return p;
}

} // namespace

TEST(QStudioAudioLibrary, AnEffectStartsByItsIdAndItsEndLetsTheHandleGo) {
    struct Case {
        uint32_t id;
        bool startsEveryFrame;
    };
    for (const Case c : {Case{kOnceEffect, false}, Case{kFrameEffect, true}}) {
        AudioRig rig;
        // The wait of 3 puts the end into the third frame: the first advance starts the effect,
        // the second lets it run and the third meets the end.
        TAdaptor_sound* se =
            rig.parse(StbSequence().paragraphs(startOf(c.id)).wait(3).paragraphs(endAtOnce()).wait(5).end());
        ASSERT_NE(se, nullptr);
        rig.control.advance(1);
        // Kept past the end: the handle is gone by then, and the freed sound's own state and
        // holder are read through this pointer.
        QAISound* playing = rig.sound(se);
        ASSERT_NE(playing, nullptr) << std::hex << c.id;
        EXPECT_EQ(playing->id, c.id);
        EXPECT_NE(playing->holder, nullptr);
        EXPECT_EQ(se->getState(), TAdaptor_sound::kPlaying);
        // The per-frame start goes into the running handle: the same sound.
        rig.control.advance(1);
        EXPECT_EQ(rig.sound(se), playing);
        rig.control.advance(1);
        // The end stops at once: the library frees the sound and clears its
        // slot. An every-frame effect's update of that frame then goes idle;
        // one started once is left to the library.
        const uint32_t after = c.startsEveryFrame ? TAdaptor_sound::kIdle : TAdaptor_sound::kStopping;
        EXPECT_EQ(se->getState(), after);
        EXPECT_EQ(se->getHandle(), nullptr);
        EXPECT_EQ(playing->state, QAISound::kFree);
        EXPECT_EQ(playing->holder, nullptr);
        // One more frame shows that the every-frame effect is not started again after its end.
        rig.control.advance(1);
        EXPECT_EQ(se->getState(), after);
        EXPECT_EQ(se->getHandle(), nullptr);
    }
}

TEST(QStudioAudioLibrary, SlotTwoValuesReachTheLibrarysHandle) {
    AudioRig rig;
    StbParagraphs p = startOf(kOnceEffect);
    // The five values differ from one another and from the 1.0 expected of untouched parameters,
    // so a value sent to the wrong place would show.
    p.f32s(soundCode(61, 2), {0.25f});
    p.f32s(soundCode(62, 2), {0.75f});
    p.f32s(soundCode(63, 2), {1.5f});
    p.f32s(soundCode(64, 2), {2.0f});
    p.f32s(soundCode(65, 2), {0.5f});
    TAdaptor_sound* se = rig.parse(StbSequence().paragraphs(p).wait(10).end());
    ASSERT_NE(se, nullptr);
    rig.control.advance(1);
    auto* effect = static_cast<QAISe*>(rig.sound(se));
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->getVolume(QAISound::kSlotUser), 0.25f);
    EXPECT_FLOAT_EQ(effect->getPan(QAISound::kSlotUser), 0.75f);
    EXPECT_FLOAT_EQ(effect->getPitch(QAISound::kSlotUser), 1.5f);
    EXPECT_FLOAT_EQ(effect->getEffectSend(QAISound::kSlotUser), 0.5f);
    // Only a sequence keeps its own parameter.
    EXPECT_FLOAT_EQ(effect->getTempo(), 1.0f);
    // No other slot moved.
    EXPECT_FLOAT_EQ(effect->getVolume(QAISound::kSlotFade), 1.0f);
}

TEST(QStudioAudioLibrary, APositionedEffectFollowsTheAdaptorsPosition) {
    AudioRig rig;
    StbParagraphs p;
    p.u32s(soundCode(56, 2), {1});
    p.f32s(soundCode(24, 2), {1, 2, 3});
    p.u32s(soundCode(60, 0x19), {kOnceEffect}).raw(soundCode(79, 1), {});
    TAdaptor_sound* se = rig.parse(StbSequence().paragraphs(p).wait(10).end());
    ASSERT_NE(se, nullptr);
    rig.control.advance(1);
    QAISound* effect = rig.sound(se);
    ASSERT_NE(effect, nullptr);
    // The addresses are compared: the sound refers to the adaptor's position through a pointer and
    // so needs the adaptor to outlive its use.
    EXPECT_EQ(effect->position, &se->getPosition());
    EXPECT_NE(effect->owner, nullptr);
}

TEST(QStudioAudioLibrary, AnIdWithoutRecordOrAnUnbuiltKindStartsNothing) {
    // 0x1002 points at record 2 of category 1, where the table ends at record 1.
    for (const uint32_t id : {0x1002u, 0x80000001u}) {
        AudioRig rig;
        TAdaptor_sound* se = rig.parse(StbSequence().paragraphs(startOf(id)).wait(10).end());
        ASSERT_NE(se, nullptr);
        // Two frames, since an id with bit 10 clear would be tried again in the second.
        rig.control.advance(2);
        EXPECT_EQ(se->getHandle(), nullptr) << std::hex << id;
    }
}

TEST(QStudioAudioLibrary, RemovingTheObjectStopsItsSoundAndLetsTheSlotGo) {
    AudioRig rig;
    TAdaptor_sound* se = rig.parse(StbSequence().paragraphs(startOf(kFrameEffect)).wait(10).end());
    ASSERT_NE(se, nullptr);
    rig.control.advance(1);
    QAISound* playing = rig.sound(se);
    ASSERT_NE(playing, nullptr);
    // The sequence still has frames left, so it is the removal and not an end that stops the
    // sound. The rig's destructor later finds no object.
    rig.removeObjects();
    EXPECT_EQ(playing->state, QAISound::kFree);
    EXPECT_EQ(playing->holder, nullptr);
}

// A cutscene's music is started held: its sequence waits with its data
// ready, not set up on its track, until the handle's start lets it go.
TEST(QStudioAudioLibrary, AHeldMusicWaitsReadyUntilItsStart) {
    AssetsTree tree;
    SeqBuilder music;
    music.wait(48).end();
    RarcWriter archive("Seqs");
    archive.root().file("music.bms", music.data());
    tree.write("AudioRes/Seqs/QaiSeqs.arc", archive.build());
    SoundInfoTable table;
    // Two records, because kMusic is kSequence + 1 and so uses record 1, whose data number 0 is
    // the archive's one file.
    table.slots[16].resize(2);
    for (SoundInfoRecord& r : table.slots[16]) r.priority = 50;
    table.slots[16][1].dataNumber = 0;
    qaitest::Interface api;
    QAIBasic::setInitFinishedHook([] {});
    api.initWith(InitDataWriter().infoTable(table).bytes());
    QStudio_QAudio::TAudio_basic audio{api.basic};

    constexpr uint32_t kMusic = QAISoundId::kSequence + 1;
    QStudio_QAudio::TSound* slot = nullptr;
    audio.startSound(kMusic, &slot, nullptr, 0, 4, audio.getInfoPointer(kMusic));
    ASSERT_NE(slot, nullptr);
    // The hold is set before the first processFrame(), as the sequence could otherwise pass the
    // ready state before the check.
    slot->setPrepareHold(true);
    for (int frame = 0; frame < 3; ++frame) api.basic->processFrame();
    QAISound* sound = audio.soundOf(slot);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->state, QAISeqManager::kReady);
    slot->start(0);
    api.basic->processFrame();
    EXPECT_EQ(sound->state, QAISeqManager::kSetUp);
    audio.releaseHandle(&slot);
}
