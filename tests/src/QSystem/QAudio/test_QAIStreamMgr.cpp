// The stream manager over the host's real stream output: files named by the
// init data's name table and read from the disc, the pause before playback,
// the fade-out stop held by the start countdown, the channel flags, the end
// of a stream, and the starts refused for a name that cannot be had.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIStreamMgr.h"
#include "QSystem/QAudio/QASStreamPlayer.h"
#include "pc_port/bramlow_stubs/audio/pc_ast.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/strm_writer.h"

namespace {

// The kind bits of a stream id. The index is or-ed in below them, and the info records of these
// ids lie in slot 17.
constexpr uint32_t kStreamTestKind = 0xC0000000;

// A two-channel stream of `frames` frames of a quiet ramp.
std::vector<uint8_t> streamTestFile(uint32_t frames, bool loop) {
    zbtest::StrmContents s;
    std::vector<int16_t> ramp(frames);
    // Climbs from -5000 to 4950 in steps of 50 and starts over every 200 frames, well inside the
    // 16-bit range.
    for (uint32_t i = 0; i < frames; ++i) ramp[i] = int16_t(int(i % 200) * 50 - 5000);
    s.channels = {ramp, ramp};
    s.loop = loop;
    s.loop_end = frames;
    return zbtest::strm_file(s);
}

// Runs the manager through the interface: init gives it info records and names, writeStream puts
// files on the disc, start asks for a stream and frame advances it. Init must come before start,
// which looks its info record up in the loaded table.
class StreamMgr : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the output is stopped while the
    // interface and the file tree still exist.
    ~StreamMgr() override { pc_ast_stop(); }
    // Streams 0.. with the given info flags and names; the files of the
    // names that exist are written to the stream folder.
    void init(const std::vector<uint32_t>& flags, const std::vector<std::string>& names) {
        // Record i and name i belong to the same stream, so both lists must be in the same order.
        // The priority is 50 throughout, which makes any two of these streams equals.
        zbtest::SoundInfoTable t;
        for (uint32_t f : flags) {
            zbtest::SoundInfoRecord r;
            r.priority = 50;
            r.flags = f;
            t.slots[17].push_back(r);
        }
        api.initWith(zbtest::InitDataWriter().infoTable(t).blockCommand(5, zbtest::stream_name_table(names)).bytes());
    }
    void writeStream(const std::string& name, uint32_t frames, bool loop) {
        tree.write("AudioRes/Stream/" + name, streamTestFile(frames, loop));
    }
    // The holder receives the handle and is set back to null when the sound is let go, so tests
    // watch it to see the stream's end.
    void start(uint32_t index, QAISound** holder) {
        const uint32_t id = kStreamTestKind | index;
        api.basic->startSound(id, holder, nullptr, 0, 0, QAISoundTable::getInfoPointer(id));
    }
    void frame() { api.basic->processFrame(); }
    // Frames until the handle plays (state 4); false after 20.
    bool frameUntilPlaying(QAISound* handle) {
        // The state is checked after each frame, so true means the handle has just had an update
        // that left it playing. The limit keeps a stream that never starts from hanging the test.
        for (int i = 0; i < 20; ++i) {
            frame();
            if (handle->state == QAISound::kPlaying) return true;
        }
        return false;
    }

    zbtest::AssetsTree tree;
    qaitest::Interface api;
};

TEST_F(StreamMgr, APauseModeRightAfterTheStartOpensTheFileAndWaitsUntilTheStart) {
    init({0}, {"bgm.strm"});
    writeStream("bgm.strm", 32000, true);
    QAISound* holder = nullptr;
    start(0, &holder);
    ASSERT_NE(holder, nullptr);
    holder->setPauseMode(1);
    // Several frames pass, so the state below is one the stream rests in, not one it is passing
    // through.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kOpened);
    EXPECT_FALSE(pc_ast_is_playing());
    // Lifts the pause. The file is open already, so a single frame is enough to reach playback.
    holder->start(0);
    frame();
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kPlaying);
    EXPECT_TRUE(pc_ast_is_playing());
}

TEST_F(StreamMgr, AOneFrameStopInTheFirstFrameOfPlayEndsOnlyTenUpdatesAfterPlayBegan) {
    init({0}, {"bgm.strm"});
    writeStream("bgm.strm", 32000, true);
    QAISound* holder = nullptr;
    start(0, &holder);
    ASSERT_NE(holder, nullptr);
    // Kept apart from the holder, which turns null when the stream ends, so that the state can
    // still be read then.
    QAIStream* stream = QAIStreamMgr::getStreamHandle();
    ASSERT_TRUE(frameUntilPlaying(stream)); // update 1
    // A fade of 1 frame takes 1 + 1 moves. Update 1 is past, so updates 2 and 3 make them and the
    // volume is 0 at update 3. The start countdown still holds the handle until update 10.
    stream->stop(1);
    int updates = 1;
    // The limit of 30 ends the loop if the handle is never freed; the count check after it then
    // fails.
    while (stream->state != QAISound::kFree && updates < 30) {
        frame();
        ++updates;
        if (updates == 3) {
            EXPECT_EQ(stream->volume[QAISound::kSlotOverride].current, 0.0f);
        }
        if (updates < 10) {
            EXPECT_NE(holder, nullptr) << updates;
        }
    }
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(holder, nullptr);
    // The handle is free before the player has finished closing, so the manager needs one more
    // frame to become idle.
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kWaitingForPlayer);
    frame();
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kIdle);
    EXPECT_FALSE(pc_ast_is_playing());
}

TEST_F(StreamMgr, AStopWithFramesBeforePlayStopsAtOnce) {
    init({0}, {"bgm.strm"});
    writeStream("bgm.strm", 32000, true);
    QAISound* holder = nullptr;
    start(0, &holder);
    frame(); // opened, waiting for the player's report
    ASSERT_NE(holder, nullptr);
    // Nothing is playing yet, so the 30 frames of fade are passed over: the holder is cleared
    // inside this call, before any further frame. Only the player's closing is spread over the
    // next two frames.
    holder->stop(30);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kClosePlayer);
    frame();
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kWaitingForPlayer);
    frame();
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kIdle);
}

// One flags value with the pan and volume expected on each channel. A channel's flags start at bit
// 4 times its number, so 0x44 is bit 2 of both: volume 0, with the pan left in the middle at 0.5.
struct ChannelFlagCase {
    uint32_t flags;
    float pan0, pan1, volume0, volume1;
};

class StreamChannelFlags : public StreamMgr, public ::testing::WithParamInterface<ChannelFlagCase> {};

TEST_P(StreamChannelFlags, PanOrMuteTheStreamsChannels) {
    const ChannelFlagCase& c = GetParam();
    init({c.flags}, {"bgm.strm"});
    writeStream("bgm.strm", 32000, true);
    QAISound* holder = nullptr;
    start(0, &holder);
    // The player's channel values are read only once the stream plays, after the flags have been
    // applied to them.
    ASSERT_TRUE(frameUntilPlaying(QAIStreamMgr::getStreamHandle()));
    const QASStreamPlayer* p = QAIStreamMgr::getPlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->channelPan[0], c.pan0);
    EXPECT_FLOAT_EQ(p->channelPan[1], c.pan1);
    EXPECT_FLOAT_EQ(p->channelVolume[0], c.volume0);
    EXPECT_FLOAT_EQ(p->channelVolume[1], c.volume1);
}

// 0x21: channel 0 hard left (its bit 0), channel 1 hard right (bit 5, its
// bit 1); 0x44 mutes both.
INSTANTIATE_TEST_SUITE_P(Flags, StreamChannelFlags,
                         ::testing::Values(ChannelFlagCase{0x21, 0.0f, 1.0f, 1.0f, 1.0f},
                                           ChannelFlagCase{0x44, 0.5f, 0.5f, 0.0f, 0.0f}));

TEST_F(StreamMgr, TheEndOfAStreamFreesTheHandleOnTheNextFrame) {
    init({0}, {"jingle.strm"});
    // Long enough that the host's own clock cannot end it first.
    writeStream("jingle.strm", 5 * 32000, false);
    QAISound* holder = nullptr;
    start(0, &holder);
    ASSERT_TRUE(frameUntilPlaying(QAIStreamMgr::getStreamHandle()));
    // The output plays the whole stream, as its device would.
    std::vector<int16_t> out(2 * 6 * 32000);
    // Asks for 192000 frames where the stream has 160000, so the mix is certain to run past its
    // end. The buffer holds two samples for each frame.
    pc_ast_mix(out.data(), 6 * 32000, 32000);
    ASSERT_TRUE(pc_ast_is_finished());
    // The first frame after the end only notices it and keeps the handle. The second frees it and
    // clears the holder.
    frame();
    EXPECT_NE(holder, nullptr) << "the end is seen on this frame";
    frame();
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(QAIStreamMgr::getStreamHandle()->state, QAISound::kFree);
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kIdle);
}

TEST_F(StreamMgr, ASecondStartOfEqualPriorityReplacesThePlayingStream) {
    init({0, 0}, {"a.strm", "b.strm"});
    writeStream("a.strm", 32000, true);
    writeStream("b.strm", 32000, true);
    QAISound* first = nullptr;
    QAISound* second = nullptr;
    start(0, &first);
    ASSERT_TRUE(frameUntilPlaying(QAIStreamMgr::getStreamHandle()));
    // The change of owner happens inside this call: the first holder is cleared and the second
    // filled before any frame runs. The old player still has to be stopped, hence kStopPlayer.
    start(1, &second);
    EXPECT_EQ(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QAIStreamMgr::getStreamState(), QAIStreamMgr::kStopPlayer);
    EXPECT_TRUE(frameUntilPlaying(second));
    // The id shows that it is the second stream that plays, not the first one carrying on.
    EXPECT_EQ(second->id, kStreamTestKind | 1);
    EXPECT_TRUE(pc_ast_is_playing());
}

TEST_F(StreamMgr, AStreamWhoseFileCannotBeNamedIsRefusedWithOneLineAndTheHolderKeepsItsSound) {
    const std::string longName(250, 'n');
    // Stream 1's name runs to the end of the chunk without its terminator.
    std::vector<uint8_t> names = zbtest::stream_name_table({"bgm.strm", "open"});
    // Drops the last byte of the table, which is the terminator of its last name.
    names.pop_back();
    zbtest::SoundInfoTable t;
    for (int i = 0; i < 2; ++i) t.slots[17].push_back(zbtest::SoundInfoRecord{0, 50});
    zbtest::SoundInfoRecord longOne{0, 50};
    t.slots[17].push_back(longOne);
    t.slots[17].push_back(longOne);
    api.initWith(zbtest::InitDataWriter().infoTable(t).blockCommand(5, names).bytes());
    writeStream("bgm.strm", 32000, true);
    QAISound* holder = nullptr;
    start(0, &holder);
    ASSERT_TRUE(frameUntilPlaying(QAIStreamMgr::getStreamHandle()));
    // Both refused starts below are given the holder of the playing stream. A start that let the
    // old sound go before checking the name would clear it or change it.
    QAISound* playing = holder;
    struct Case {
        const char* what;
        uint32_t index;
        const char* line;
    };
    // Number 20 is past the two names and also past the four info records, so start hands over a
    // null info pointer in that case.
    const Case cases[] = {
        {"a name without its terminator", 1, "outside the name table"},
        {"a file number past the name table", 20, "past the name table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        start(c.index, &holder);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // The first line break is the last character, so there is exactly one line. An empty log
        // would pass this too, as npos equals 0 - 1, so the search above is needed as well.
        EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
        EXPECT_EQ(holder, playing);
        // The playing stream must also survive the next update, not just the refused call.
        frame();
        EXPECT_EQ(holder->state, QAISound::kPlaying);
    }
}

TEST_F(StreamMgr, APathLongerThanItsBufferIsRefused) {
    // The folder AudioRes/Stream/ adds 16 characters to the 250, which makes 266 and overruns 256
    // even without a terminator. No file is written, as the length alone must decide.
    init({0}, {std::string(250, 'n')});
    QAISound* holder = nullptr;
    ::testing::internal::CaptureStderr();
    start(0, &holder);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("does not fit a 256-byte path"), std::string::npos) << log;
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(QAIStreamMgr::getStreamHandle()->state, QAISound::kFree);
}

// ---- The player ----

struct PlayerReports {
    std::vector<uint32_t> statuses;
};

// The user pointer is the PlayerReports given to prepare. Appending keeps order and repeats, so a
// report too many shows up.
void streamTestRecord(uint32_t status, QASStreamPlayer*, void* user) {
    static_cast<PlayerReports*>(user)->statuses.push_back(status);
}

TEST(QASStreamPlayerTest, OpenReportsOnceAndAStopAfterTheEndReportsNothingMore) {
    zbtest::AssetsTree tree;
    qastest::AudioKernel kernel;
    PlayerReports reports;
    // Declared after the reports, so it is destroyed first and its callback target outlives it.
    QASStreamPlayer player;
    player.prepare(0, 1000, streamTestRecord, &reports);
    // No such file: the open still reports, and the play plays nothing.
    EXPECT_TRUE(player.open(pc_dvd_path_to_entry("AudioRes/Stream/none.strm")));
    player.stop();
    player.stop();
    player.close();
    // The whole list is compared: two stops and a close may add just one kFinished between them,
    // after the single kOpened.
    EXPECT_EQ(reports.statuses, (std::vector<uint32_t>{QASStreamPlayer::kOpened, QASStreamPlayer::kFinished}));
}

TEST(QASStreamPlayerTest, WithTheSubframeEndListFullTheSystemReservesNothing) {
    qastest::AudioKernel kernel;
    int registered = 0;
    // Registers until the list refuses an entry. The cap ends the loop should the list never fill,
    // and initSystem then finds no place for its own callback.
    while (QASDriver::registerSubframeEndCallback([](void*) { return int32_t(0); }, nullptr) && registered < 1000)
        ++registered;
    EXPECT_EQ(QASStreamPlayer::initSystem(10080, 2), nullptr);
    QASStreamPlayer::resetForTests();
}

} // namespace
