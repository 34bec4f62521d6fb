// Directors over real track objects and library tracks: the state machine
// (requests before the tracks start, ending, one-shots, a reset and the
// switcher's re-apply, copies following masters, the main-thread check), the
// game's kinds (volumes by distance, the encyclopedia, the cave's ground,
// votes), the track maps and the managers' layouts and lookups. The game's
// captains and creature places are the sound hooks' fakes.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASTrack.h"
#include "Stream.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/Director.h"
#include "ZSM/DirectorMgr.h"
#include "ZSM/EnemyDirectorLinks.h"
#include "ZSM/EnemySound.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/PelletSound.h"
#include "ZSM/SoundSingletons.h"
#include "ZSM/Tsuyukusa.h"
#include "ZSM/WorkItem.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/SysIF.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "tests/src/plugProjectFenmoreU/boss_sound_rig.h"
#include "tests/support/child_process.h"
#include "tests/support/directed_scene.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"
#include "tests/support/music_list_writer.h"

namespace {

using ZSSystem::DirectorBase;

// A track map file over text the test holds (the file never frees it).
struct HeldTrackMap {
    // The image pointer aims into this object's own text, so the text is moved in before its
    // address is taken. Copying the holder would leave the copy pointing at the first one's text.
    explicit HeldTrackMap(std::string text_) : text(std::move(text_)) {
        file.image = text.data();
        file.imageSize = uint32_t(text.size());
    }
    // Runs before the members are destroyed, so the file no longer points at the text when its own
    // destructor runs.
    ~HeldTrackMap() { file.image = nullptr; }
    std::string text;
    ZSM::BgmTrackMapFile file{false};
};

// A director that records what its hooks were asked.
template <class Base>
class CountingDirector : public Base {
public:
    // The template takes its base so that the same counting hooks can sit on different director
    // kinds. The tests use it with the switcher.
    explicit CountingDirector(int trackCount) : Base("countD", trackCount) {}
    void turnTrackOn(ZSSystem::SeqTrackBase* track) override {
        // The cast holds because these directors are only given child tracks; a director over a
        // music's root track could not use this hook.
        static_cast<ZSSystem::SeqTrackChild*>(track)->trackOn(1.0f, 2, this);
        ++ons;
    }
    void turnTrackOff(ZSSystem::SeqTrackBase* track) override {
        static_cast<ZSSystem::SeqTrackChild*>(track)->trackOff(2, this);
        ++offs;
    }
    // Counts hook calls, one per track, not requests: one accepted turnOn of a director with two
    // tracks adds 2.
    int ons = 0;
    int offs = 0;
};
using CountingSwitcher = CountingDirector<ZSSystem::SwitcherDirector>;

// A one-shot keeps the base's empty "off".
class CountingOneShot : public ZSSystem::OneShotDirector {
public:
    // Only the "on" hook is replaced, so a turnOff changes the state without queueing anything on
    // the tracks.
    explicit CountingOneShot(int trackCount) : OneShotDirector("shotD", trackCount) {}
    void turnTrackOn(ZSSystem::SeqTrackBase* track) override {
        static_cast<ZSSystem::SeqTrackChild*>(track)->trackOn(1.0f, 2, this);
    }
};

// A music whose track objects are made, bound to library tracks on demand.
struct DirectorTestMusic {
    // The track objects exist as soon as the constructor returns, but no library track is bound to
    // them. A test decides with startChild and startRoot which ones count as started.
    explicit DirectorTestMusic(ZSSystem::DirectorMgrBase* directors, const char* name = "forest.bms")
        : music(new ZSSystem::JumpBgmSeq(name, QAISoundInfo{}, directors)) {
        music->createTracks();
    }
    // The music frees its own track objects, wherever it is deleted.
    ~DirectorTestMusic() { delete owned; }
    // A copy would hold the same music pointer and delete it a second time.
    DirectorTestMusic(const DirectorTestMusic&) = delete;
    DirectorTestMusic& operator=(const DirectorTestMusic&) = delete;
    // Handed to a scene, which deletes it.
    ZSSystem::JumpBgmSeq* release() {
        // Clears only the owning pointer. The music member stays set, so a test can go on reading
        // the tracks after the scene has taken the music over.
        owned = nullptr;
        return music;
    }
    void startChild(int index) { music->setChildTrack(&childTracks[index], index); }
    void startRoot() { music->setRootTrack(&rootTrack); }
    // The tracks' run calls until every queued thread has finished.
    void runTracks(int calls = 8) {
        // Tracks without a library track are passed over. Eight calls are enough for the counting
        // directors, which queue their fades with a length of 2; the 100 frame fades of other
        // directors need more.
        for (int i = 0; i < calls; ++i) {
            if (music->root->track) music->root->exec();
            for (ZSSystem::SeqTrackChild* child : music->children)
                if (child->track) child->exec();
        }
    }
    ZSSystem::JumpBgmSeq* music;
    // Starts equal to music and becomes null on release, which turns the destructor's delete into
    // a no-op. It must stay declared after music, since it is initialised from it.
    ZSSystem::JumpBgmSeq* owned = music;
    QASTrack rootTrack;
    QASTrack childTracks[ZSSystem::DirectedBgm::kChildTracks];
};

// One director over child tracks 0..count-1 of a music.
class OneDirectorMgr : public ZSSystem::DirectorMgrBase {
public:
    // The factory is only stored here and runs when buildDirectors asks for the director. The
    // tests' factories hand out one prepared pointer, so each manager is built once.
    explicit OneDirectorMgr(std::function<DirectorBase*()> make_) : DirectorMgrBase(1), make(std::move(make_)) {}
    DirectorBase* createDirector(int, ZSSystem::DirectedBgm* music) override {
        DirectorBase* d = make();
        // The loop fills every slot from the director's own count, so director slot i is child
        // track i of the music.
        for (int i = 0; i < d->count; ++i) d->setTrack(i, music->children[i]);
        return d;
    }
    std::function<DirectorBase*()> make;
};

// Sets up what a director needs outside itself: a main thread record with the expected priority,
// the random source and an empty track registry. All three are shared by the whole process, so
// TearDown puts them back.
class DirectorStates : public ::testing::Test {
protected:
    void SetUp() override {
        savedPriority = pc_os_main_thread_record.priority;
        // runFrame panics when the calling thread's priority is not this one; the last case of the
        // thread test relies on changing it.
        pc_os_main_thread_record.priority = ZSSystem::kMainThreadPriority;
        ZSSystem::makeInstRand();
        // Cleared before the test as well as after it, so tracks registered by a test outside this
        // fixture cannot leak in.
        ZSSystem::resetTrackRegistryForTests();
    }
    void TearDown() override {
        ZSSystem::resetTrackRegistryForTests();
        ZSSystem::resetInstRandForTests();
        pc_os_main_thread_record.priority = savedPriority;
    }
    int32_t savedPriority = 0;
};

// Follows one switcher over two tracks through Off, On and Ending, and shows which event moves it:
// requests act at once, while starts and finished fades are noticed in runFrame.
TEST_F(DirectorStates, RequestsBeforeTheTracksStartAreDroppedAndOnlyAnOnDirectorEnds) {
    auto* switcher = new CountingSwitcher(2);
    OneDirectorMgr mgr([&] { return switcher; });
    DirectorTestMusic m(&mgr);
    mgr.buildDirectors(m.music);

    // No track has started yet, so the director is not active and forgets the request instead of
    // keeping it for later.
    switcher->turnOn();
    EXPECT_EQ(switcher->state, DirectorBase::kOff) << "an early turnOn";
    m.startChild(0);
    mgr.runFrame();
    // Every track of a director has to be started before it becomes active; one of two is not
    // enough.
    EXPECT_FALSE(switcher->active) << "one of two tracks started";
    m.startChild(1);
    mgr.runFrame();
    EXPECT_TRUE(switcher->active);
    EXPECT_EQ(switcher->state, DirectorBase::kOff) << "the dropped request stays dropped";
    EXPECT_EQ(switcher->ons, 0);

    // The steps run one after another on the same director, so their order matters, and ons and
    // offs are running totals. With two tracks the first turnOn takes ons from 0 to 2, and
    // repeating it adds nothing.
    struct Step {
        const char* name;
        void (DirectorBase::*act)();
        int32_t state;
        int ons, offs;
    };
    const Step steps[] = {
        {"turnOff while Off", &DirectorBase::turnOff, DirectorBase::kOff, 0, 0},
        {"turnOn", &DirectorBase::turnOn, DirectorBase::kOn, 2, 0},
        {"turnOn while On", &DirectorBase::turnOn, DirectorBase::kOn, 2, 0},
        {"turnOff", &DirectorBase::turnOff, DirectorBase::kEnding, 2, 2},
        {"turnOff while Ending", &DirectorBase::turnOff, DirectorBase::kEnding, 2, 2},
    };
    for (const Step& s : steps) {
        (switcher->*s.act)();
        EXPECT_EQ(switcher->state, s.state) << s.name;
        EXPECT_EQ(switcher->ons, s.ons) << s.name;
        EXPECT_EQ(switcher->offs, s.offs) << s.name;
    }
    // This frame runs without runTracks, so the queued fades have not advanced and the director
    // has to stay in Ending.
    mgr.runFrame();
    EXPECT_EQ(switcher->state, DirectorBase::kEnding) << "the fades still run";
    m.runTracks();
    mgr.runFrame();
    EXPECT_EQ(switcher->state, DirectorBase::kOff) << "the fades have finished";

    // The fade-in threads finish here just as the fade-outs did above, but a switcher leaves On
    // only by turnOff. The one-shot test below shows the opposite.
    switcher->turnOn();
    m.runTracks();
    mgr.runFrame();
    EXPECT_EQ(switcher->state, DirectorBase::kOn) << "a switcher stays On";
}

TEST_F(DirectorStates, AOneShotGoesBackToOffWhenItsThreadsEnd) {
    auto* shot = new CountingOneShot(1);
    OneDirectorMgr mgr([&] { return shot; });
    DirectorTestMusic m(&mgr);
    mgr.buildDirectors(m.music);
    m.startChild(0);
    mgr.runFrame();
    shot->turnOn();
    // The frame passes while the "on" thread is still queued, so the one-shot is not yet over. It
    // takes runTracks and another frame to bring it back to Off.
    mgr.runFrame();
    EXPECT_EQ(shot->state, DirectorBase::kOn);
    m.runTracks();
    mgr.runFrame();
    EXPECT_EQ(shot->state, DirectorBase::kOff);
    shot->turnOn();
    shot->turnOff();
    EXPECT_EQ(shot->state, DirectorBase::kEnding);
    // An off thread that stands in no list was not queued. The empty "off" hook gives this result
    // although the state did change to Ending.
    EXPECT_EQ(m.music->children[0]->offThread.link.getList(), nullptr) << "an ended one-shot leaves its tracks alone";
}

// A reset makes the director inactive but keeps its state, and this kept state is what gets
// applied to the restarted tracks.
TEST_F(DirectorStates, AResetSwitcherReappliesItsStateOnceTheTracksRestart) {
    auto* switcher = new CountingSwitcher(1);
    OneDirectorMgr mgr([&] { return switcher; });
    DirectorTestMusic m(&mgr);
    mgr.buildDirectors(m.music);
    m.startRoot();
    m.startChild(0);
    mgr.runFrame();
    switcher->turnOn();
    ASSERT_EQ(switcher->ons, 1);

    mgr.resetDirectors(m.music);
    EXPECT_FALSE(switcher->active);
    EXPECT_EQ(switcher->state, DirectorBase::kOn) << "the state stays";
    // The fade-in from the turnOn above had not run yet; the reset must take it out of the thread
    // list, or it would act on a restarted track.
    EXPECT_TRUE(m.music->children[0]->getThreadList().getFirst() == nullptr) << "the fade-in was cancelled";
    // The director is inactive, so the request is dropped. Were it taken, the state would be
    // Ending and the restart below would have nothing to re-apply.
    switcher->turnOff();
    EXPECT_EQ(switcher->state, DirectorBase::kOn) << "ignored until the tracks start again";
    m.startChild(0);
    mgr.runFrame();
    // The second call of the hook comes from runFrame itself; no turnOn was made after the
    // restart.
    EXPECT_EQ(switcher->ons, 2) << "re-applied in the first frame after the restart";
}

// Two musics share one list actor. Joining the list drives the master, and the copy takes its
// state from the master rather than from the list.
TEST_F(DirectorStates, ACopyFollowsItsMasterAndAListActorSwitchesItsMaster) {
    auto* master = new ZSM::ActorDirector_TrackOn("m", 1, 10, 10);
    auto* copy = new ZSM::ActorDirector_TrackOn("c", 1, 10, 10);
    ZSM::ListDirectorActor actor(master, copy);
    master->actor = &actor;
    copy->actor = &actor;
    OneDirectorMgr masterMgr([&] { return master; });
    OneDirectorMgr copyMgr([&] { return copy; });
    DirectorTestMusic a(&masterMgr), b(&copyMgr);
    masterMgr.buildDirectors(a.music);
    copyMgr.buildDirectors(b.music);
    a.startChild(0);
    b.startChild(0);
    // Muting comes with the start of the track, before any frame or request, so the layer cannot
    // be heard until its director is turned on.
    EXPECT_TRUE(a.childTracks[0].muted) << "a track-on director's track starts muted";

    // A made-up address that serves as an identity only. There is no object behind it, so nothing
    // reached from this test may read through it.
    Game::Creature* creature = reinterpret_cast<Game::Creature*>(0x1000);
    ZSM::DirectorListLink link(creature, 2);
    actor.join(&link);
    // Joining again with the same link must leave one entry, or the single leave below would not
    // empty the list.
    actor.join(&link);
    EXPECT_EQ(actor.getNumLinks(), 1u);
    // The order of the two managers' frames matters. The copy looks at its master in its own
    // frame, so running it first would leave it one frame behind.
    masterMgr.runFrame();
    EXPECT_TRUE(master->isOn()) << "a listed creature turns the master on";
    EXPECT_FALSE(copy->isOn());
    copyMgr.runFrame();
    EXPECT_TRUE(copy->isOn()) << "the copy follows in its own frame";
    actor.leave(&link);
    masterMgr.runFrame();
    copyMgr.runFrame();
    EXPECT_FALSE(master->isOn());
    EXPECT_FALSE(copy->isOn());
    // Off is not reached yet because the tracks' fades have not been run; isOn already answers
    // false during Ending.
    EXPECT_EQ(copy->state, DirectorBase::kEnding);
}

TEST_F(DirectorStates, TrackStartsFromAnotherThreadAreTakenUpInTheNextFrame) {
    // The director covers every child track, so it can become active only after the other thread
    // has started the last of them.
    auto* switcher = new CountingSwitcher(ZSSystem::DirectedBgm::kChildTracks);
    OneDirectorMgr mgr([&] { return switcher; });
    DirectorTestMusic m(&mgr);
    mgr.buildDirectors(m.music);
    std::thread audio([&] {
        for (int i = 0; i < ZSSystem::DirectedBgm::kChildTracks; ++i) m.startChild(i);
    });
    // These frames race with the starts on purpose. Whether a turnOn is dropped or taken depends
    // on timing, so nothing is checked inside the loop.
    for (int frame = 0; frame < 50; ++frame) {
        mgr.runFrame();
        switcher->turnOn();
    }
    audio.join();
    // After the join all starts are done, and this frame must find them. The turnOn that follows
    // is taken if the director is still Off and does nothing if it is already On.
    mgr.runFrame();
    switcher->turnOn();
    EXPECT_TRUE(switcher->isOn());
}

// The cases run in forked children, which inherit the main thread priority set by the fixture. A
// case can therefore change that record without touching the parent.
TEST_F(DirectorStates, CallsFromAnotherThreadAndBadSlotsStopTheProgram) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* file;
        int line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"runFrame off the main thread",
         [] {
             // Any value other than the main thread's will do. The check compares priorities, so
             // no real second thread is needed.
             pc_os_main_thread_record.priority = 3;
             CountingSwitcher(1).runFrame();
         },
         "src/plugProjectFenmoreU/ZSDirector", 190, "Not Called From Main Thread"},
        {"no tracks", [] { CountingSwitcher(0); }, "src/plugProjectFenmoreU/ZSDirector", 43, "Z2Assert"},
        {"a slot out of range", [] { CountingSwitcher(1).setTrack(1, nullptr); }, "src/plugProjectFenmoreU/ZSDirector",
         77, "Z2Assert"},
        {"an unfilled slot", [] { CountingSwitcher(2).checkTracksSet(); }, "src/plugProjectFenmoreU/ZSDirector", 88,
         "Z2Assert"},
        {"a vote of no members", [] { ZSM::TrackVote().init(0, ZSM::TrackVote::kAny, nullptr); },
         "src/utilityU/ZSMainSide_Director", 2410, "Z2Assert"},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        const std::string all = r.out + r.err;
        // File name and number are searched for as one string, so a panic from another place does
        // not pass. The message is checked on its own because the thread check has a different
        // wording.
        EXPECT_NE(all.find(std::string("\"") + c.file + "\" on line " + std::to_string(c.line)), std::string::npos)
            << c.name << "\n"
            << all;
        EXPECT_NE(all.find(c.message), std::string::npos) << c.name;
    }
}

// Each member's first vote in a cycle counts and later ones are ignored. apply combines them by
// mode, switches the director and opens the next cycle.
TEST_F(DirectorStates, VotesCountTheFirstWordOfEachMemberInACycle) {
    auto* director = new CountingSwitcher(1);
    OneDirectorMgr mgr([&] { return director; });
    DirectorTestMusic m(&mgr);
    mgr.buildDirectors(m.music);
    m.startChild(0);
    mgr.runFrame();
    struct Case {
        const char* name;
        ZSM::TrackVote::Mode mode;
        std::function<void(ZSM::TrackVote&)> votes;
        bool on;
    };
    const Case cases[] = {
        {"any, member 1 on", ZSM::TrackVote::kAny, [](ZSM::TrackVote& v) { v.voteOn(1); }, true},
        {"all, only member 0 on", ZSM::TrackVote::kAll, [](ZSM::TrackVote& v) { v.voteOn(0); }, false},
        {"all, both on", ZSM::TrackVote::kAll,
         [](ZSM::TrackVote& v) {
             // Mode kAll needs every member: with two members, a vote of member 0 alone gives off,
             // as the case before shows.
             v.voteOn(0);
             v.voteOn(1);
         },
         true},
        {"any, off then on counts as off", ZSM::TrackVote::kAny,
         [](ZSM::TrackVote& v) {
             // The off vote comes first and settles member 0 for this cycle, so the on vote after
             // it is lost.
             v.voteOff(0);
             v.voteOn(0);
         },
         false},
    };
    for (const Case& c : cases) {
        ZSM::TrackVote vote;
        // Each case has its own vote, but the director is shared, so a case starts from what the
        // one before left behind.
        vote.init(2, c.mode, director);
        c.votes(vote);
        vote.apply();
        EXPECT_EQ(director->isOn(), c.on) << c.name;
        // Or-ing the two masks checks both at once: the result is 0 only if neither has a bit
        // left.
        EXPECT_EQ(vote.onMask | vote.votedMask, 0) << c.name << ": a new cycle";
        // Lets the fades end and the director notice it, so that one sent to Ending is back at Off
        // before the next case votes.
        m.runTracks();
        mgr.runFrame();
    }
}

// ------------------------------------------------------------- game scenes

class GameDirectors : public DirectorStates {
protected:
    // The base set-up goes first. Then the global scene manager is pointed at the fixture's own
    // one, through which the director lookups find the current scene.
    void SetUp() override {
        DirectorStates::SetUp();
        ZSSystem::sceneMgr = &mgr;
        mgr.root = &root;
        calc = std::make_unique<ZSM::ObjCalc_SingleGame>();
    }
    void TearDown() override {
        // The scene goes first, and the music handed to it goes along, while the scene manager is
        // still in place. The global pointer is cleared only after that.
        if (root.child) delete root.child;
        root.child = nullptr;
        mgr.root = nullptr;
        ZSSystem::sceneMgr = nullptr;
        calc.reset();
        DirectorStates::TearDown();
    }
    // A current scene of `kind` playing `music` first.
    ZSGame::ZibScene& scene(int kind, ZSSystem::SeqBase* music) {
        auto* info = new ZSGame::SceneInfo;
        info->kind = kind;
        auto* s = new ZSGame::ZibScene(ZSSystem::Scene::kNoWaveScene, info);
        s->appendSeq(music);
        // Replaces the pointer without deleting an earlier scene, so call it once per test.
        root.child = s;
        return *s;
    }
    ZSSystem::SceneMgr mgr;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    std::unique_ptr<ZSM::ObjCalc_SingleGame> calc;
};

// Checks the volume of a distance-scaled director in three situations: an enemy between the two
// fade distances, the encyclopedia, where distance does not count, and an empty list.
TEST_F(GameDirectors, ScaledVolumesFollowTheNearestCreatureAndTheEncyclopediaHearsAll) {
    auto* presence = new ZSM::ActorDirector_Kehai("kehaiD   ", 1, 100, 100, 100);
    ZSM::ListDirectorActor actor(presence, nullptr);
    presence->actor = &actor;
    OneDirectorMgr directors([&] { return presence; });
    DirectorTestMusic m(&directors);
    directors.buildDirectors(m.music);
    ZSGame::ZibScene& current = scene(2, m.release());
    m.startChild(0);
    directors.runFrame();

    // One captain at the origin, so an enemy's place is also its distance vector.
    zbtest::fake::sound::game().captains = {{true, true, 0.0f, 0.0f, 0.0f}};
    auto* enemy = reinterpret_cast<Game::Creature*>(0x2000);
    zbtest::fake::sound::game().creaturePositions[enemy] = pc_vec3{225.0f, 0.0f, 0.0f};
    ZSM::DirectorListLink link(enemy, 2);
    actor.join(&link);
    // This frame only turns the director on, through the list. The volume is worked out while the
    // director is on, which is why a second frame follows.
    directors.runFrame();
    ASSERT_TRUE(presence->isOn());
    directors.runFrame();
    EXPECT_FLOAT_EQ(presence->lastDistance, 225.0f);
    // For this kind the sound starts at 300 and is full at 150, so at 225 the target is (300 -
    // 225) / (300 - 150) = 0.5.
    EXPECT_FLOAT_EQ(m.music->children[0]->volumeFade.target, 0.5f) << "half way from 300 to 150";

    current.info->kind = ZSGame::SceneInfo::kEncyclopedia;
    directors.runFrame();
    EXPECT_FLOAT_EQ(m.music->children[0]->volumeFade.target, 1.0f) << "the encyclopedia plays it whole";

    // Back to an ordinary kind; otherwise the encyclopedia's rule would give the next director
    // full volume in spite of its empty list.
    current.info->kind = 2;
    actor.leave(&link);
    auto* event = new ZSM::ActorDirector_Scaled("eventD", 1, 200, 1500, 100, 100, 100);
    ZSM::ListDirectorActor eventActor(event, nullptr);
    event->actor = &eventActor;
    // This director belongs to no manager, so its slot, state and active flag are set by hand, and
    // the test deletes it at the end.
    event->setTrack(0, m.music->children[1]);
    event->state = DirectorBase::kOn;
    event->active = 1;
    // Called directly, to see the volume of an empty list before a whole frame turns the director
    // off. With no creature the distance becomes 1000000, far outside the fade, and the target is
    // 0.
    event->whileOn();
    EXPECT_FLOAT_EQ(event->lastDistance, 1000000.0f) << "an empty list";
    EXPECT_FLOAT_EQ(m.music->children[1]->volumeFade.target, 0.0f);
    // A whole frame also asks the list actor, which finds no creature and ends the director
    // without any turnOff from outside.
    event->runFrame();
    EXPECT_EQ(event->state, DirectorBase::kEnding) << "its list actor turns it off in the same frame";
    delete event;
}

TEST_F(GameDirectors, TheEnemyTablesAndTheOtherKindsTrackEffects) {
    struct Row {
        int kind;
        float presenceFar, presenceNear, battleFar, battleNear;
    };
    // In every row the near distance is half the far one, and the battle distances are 1.4 times
    // those of presence: 300 and 150 become 420 and 210.
    const Row rows[] = {{2, 300, 150, 420, 210},   {3, 200, 100, 280, 140},   {4, 1000, 500, 1400, 700},
                        {5, 1000, 500, 1400, 700}, {6, 1200, 600, 1680, 840}, {7, 1600, 800, 2240, 1120},
                        {8, 600, 300, 840, 420}};
    for (const Row& r : rows) {
        EXPECT_EQ(ZSM::presenceFadeOf(r.kind).far, r.presenceFar) << r.kind;
        EXPECT_EQ(ZSM::presenceFadeOf(r.kind).near, r.presenceNear) << r.kind;
        EXPECT_EQ(ZSM::battleFadeOf(r.kind).far, r.battleFar) << r.kind;
        EXPECT_EQ(ZSM::battleFadeOf(r.kind).near, r.battleNear) << r.kind;
    }

    // A track-on director turned on after off cancels the fade-out.
    auto* layer = new ZSM::ExiteDirector(1);
    OneDirectorMgr directors([&] { return layer; });
    DirectorTestMusic m(&directors);
    directors.buildDirectors(m.music);
    m.startChild(0);
    directors.runFrame();
    layer->turnOn();
    layer->turnOff();
    ZSSystem::SeqTrackChild& child = *m.music->children[0];
    // The fade-out has to be queued at this point, or the cancelling checked below would prove
    // nothing.
    EXPECT_NE(child.offThread.link.getList(), nullptr);
    // This turnOn arrives during Ending. It must remove the off thread and not just add an on
    // thread, or both would work on the track at once.
    layer->turnOn();
    EXPECT_EQ(child.offThread.link.getList(), nullptr) << "the fade-out cancelled";
    EXPECT_NE(child.onThread.link.getList(), nullptr);
    EXPECT_FLOAT_EQ(child.onFade.target, 1.0f);
    EXPECT_EQ(child.onFade.frames, 100);

    // The cave's ground layer never leaves Off.
    ZSM::GroundDirector_Cave ground("GroundD  ", 1, 100, 100);
    ground.setTrack(0, m.music->children[1]);
    // Set by hand so that the request is not dropped for missing tracks. That the state is still
    // Off afterwards is then the director's own doing.
    ground.active = 1;
    ground.turnOn();
    EXPECT_EQ(ground.state, DirectorBase::kOff);
}

// Follows a map entry from its text to the directors' track slots, then through the lookups by
// role, and at last through the scene's switch for the squad music.
TEST_F(GameDirectors, TheTrackMapLaysOutTheSceneMusicsDirectors) {
    // The unrelated entry in front makes the search step over one. The six counts are laid end to
    // end: 2 tracks are left out, then 1, 1, 2, 1 and 1 tracks follow. The last two lists name
    // squad tracks and voices directly.
    HeldTrackMap map(zbtest::trackMapText(
        {{"other.bms", {3, 0, 0, 0, 0, 0}, {}, {}}, {"forest.bms", {2, 1, 1, 2, 1, 1}, {0, 9}, {0, 2}}}));
    auto* directors = new ZSM::DirectorMgr_Scene(nullptr, ZSM::DirectorMgr_Scene::kDirectors);
    std::unique_ptr<ZSM::DirectorMgr_Scene> owner(directors);
    DirectorTestMusic m(directors);
    // The entry must be set before buildDirectors, which lays out the tracks from its counts.
    directors->trackMap = map.file.findEntry("forest.bms");
    directors->buildDirectors(m.music);
    scene(2, m.release());

    // The running start for counts 2, 1, 1, 2, 1, 1 is 2, 3, 4, 6 and 7, which gives the first
    // five rows. The squad's row {0, 9} comes from the list in the map and may use tracks below
    // that start.
    const std::vector<std::vector<int>> want = {{2}, {3}, {4, 5}, {6}, {7}, {0, 9}};
    for (size_t d = 0; d < want.size(); ++d) {
        DirectorBase* director = directors->getDirector(int(d));
        ASSERT_EQ(director->count, want[d].size()) << d;
        for (size_t i = 0; i < want[d].size(); ++i)
            EXPECT_EQ(director->tracks[i], m.music->children[want[d][i]]) << "director " << d << " slot " << i;
    }
    // Voices 0 and 2 give (1 << 0) | (1 << 2) = 0x05.
    EXPECT_EQ(static_cast<ZSM::ZibbetNumberDirector*>(directors->getDirector(5))->voiceMask, 0x05);
    // The last two directors work on the music's root track, so they take nothing from the map's
    // counts.
    EXPECT_EQ(directors->getDirector(6)->tracks[0], m.music->root);
    EXPECT_EQ(directors->getDirector(7)->tracks[0], m.music->root);

    // The lookups take no argument; they find the directors through the current scene, so the
    // scene had to be made first.
    EXPECT_EQ(ZSM::findEventDirector(), directors->getDirector(0));
    EXPECT_EQ(ZSM::findPresenceDirector(), directors->getDirector(2));
    EXPECT_EQ(ZSM::findBattleDirector(), directors->getDirector(3));
    EXPECT_EQ(ZSM::findGroundDirector(), directors->getDirector(4));
    EXPECT_EQ(ZSM::findLifeDirector(), directors->getDirector(7));
    EXPECT_EQ(ZSM::findVsAttackDirector(), nullptr) << "a two-player lookup outside two-player play";

    // The sections switch the squad's director through the scene.
    ZSGame::ZibScene& current = *static_cast<ZSGame::ZibScene*>(root.child);
    DirectorBase* squad = directors->getDirector(5);
    EXPECT_EQ(ZSM::getZibbiNumberDirector(), squad);
    // Both squad tracks, 0 and 9, must be started and a frame must pass, or the switch below would
    // be dropped as an early request.
    m.startChild(0);
    m.startChild(9);
    directors->runFrame();
    ZSM::switchZibbiNumberDirector(current, true);
    EXPECT_EQ(current.numberDirector, 1);
    EXPECT_TRUE(squad->isOn());
    EXPECT_EQ(m.music->children[9]->mask.mask, 0x05) << "the voice mask queued";
    ZSM::switchZibbiNumberDirector(current, false);
    EXPECT_EQ(current.numberDirector, 0);
    EXPECT_EQ(squad->state, DirectorBase::kEnding);
    // The actors array uses the directors' own indices, so entry 3 is the list actor of the battle
    // director.
    EXPECT_EQ(ZSM::listActorOf(ZSM::findBattleDirector()), directors->actors[3]);
}

// Two-player music has a fixed layout without a track map: director i plays child track 8 + i, so
// the eight directors take tracks 8 to 15.
TEST_F(GameDirectors, TwoPlayerLookupsAndTheBigBossTracks) {
    auto* directors = new ZSM::DirectorMgr_2PBattle;
    std::unique_ptr<ZSM::DirectorMgr_2PBattle> owner(directors);
    DirectorTestMusic m(directors, "battle_t.bms");
    directors->buildDirectors(m.music);
    scene(ZSGame::ZibSceneMgr::kBattle, m.release());
    using Find = DirectorBase* (*)();
    const std::pair<Find, int> found[] = {{ZSM::findEventDirector, 0},     {ZSM::findPresenceDirector, 1},
                                          {ZSM::findBattleDirector, 2},    {ZSM::findVsMarbleDirector1, 3},
                                          {ZSM::findVsMarbleDirector2, 4}, {ZSM::findVsIchouDirector1, 5},
                                          {ZSM::findVsIchouDirector2, 6},  {ZSM::findVsAttackDirector, 7}};
    for (const auto& [find, index] : found) {
        EXPECT_EQ(find(), directors->getDirector(index)) << index;
        EXPECT_EQ(find()->tracks[0], m.music->children[8 + index]) << index;
    }
    // Roles that this manager does not have must answer null rather than a director of another
    // role.
    for (Find none : {ZSM::findTreasureDirector, ZSM::findGroundDirector, ZSM::findSquadDirector,
                      ZSM::findDamageDirector, ZSM::findLifeDirector})
        EXPECT_EQ(none(), nullptr);
    // Director 5 is fed by a list of creatures and director 3 is not, so callers have to expect a
    // null actor.
    EXPECT_NE(ZSM::listActorOf(directors->getDirector(5)), nullptr);
    EXPECT_EQ(ZSM::listActorOf(directors->getDirector(3)), nullptr);
}

// The scene manager the boss managers ask whether a big boss is present.
class BigBossAnswer : public ZSGame::ZibSceneMgr {
public:
    // Only the boss answer matters in these tests. The factories return null, as the musics are
    // built by the tests themselves.
    ZSSystem::SeqBase* newMainBgm(const char*, const QAISoundInfo&) override { return nullptr; }
    ZSSystem::SeqBase* newBattleBgm(const char*, const QAISoundInfo&) override { return nullptr; }
    ZSSystem::SeqBase* newAutoBgm(const char*, const char*, const QAISoundInfo&, void*) override { return nullptr; }
    ZSGame::ZibScene* newGameScene(uint8_t, ZSGame::SceneInfo*) override { return nullptr; }
    bool isBigBoss() override { return bigBoss; }
    bool bigBoss = false;
};

TEST_F(GameDirectors, TheBossDirectorsMoveUpWhileABigBossIsPresent) {
    BigBossAnswer answers;
    // Takes the place of the fixture's manager. The pointer must be put back before this local
    // object goes, because TearDown and later code still use the global.
    ZSSystem::sceneMgr = &answers;
    for (bool big : {false, true}) {
        // The answer is set before the directors are built, since the tracks are chosen then. Each
        // pass makes new directors and a new music for the same reason.
        answers.bigBoss = big;
        ZSM::DirectorMgr_Battle directors;
        DirectorTestMusic m(&directors, "m_boss.bms");
        directors.buildDirectors(m.music);
        // Without a big boss the two directors play tracks 10 and 11, with one 14 and 15.
        const int shift = big ? 4 : 0;
        EXPECT_EQ(directors.getDirector(0)->tracks[0], m.music->children[10 + shift]) << big;
        EXPECT_EQ(directors.getDirector(1)->tracks[0], m.music->children[11 + shift]) << big;
    }
    ZSSystem::sceneMgr = &mgr;
}

// A boss music built while bosses are registered with the fader hands the
// fader a vote of one member per boss on its attack director; the bosses
// vote through it; the music that goes takes the vote with it.
TEST_F(GameDirectors, TheBossMusicHandsTheFaderAVoteOfItsRegisteredBosses) {
    BigBossAnswer answers;
    ZSSystem::sceneMgr = &answers;
    // The fader manager is a global that this test makes and deletes. The blocks below see to it
    // that musics and bosses are gone before the delete.
    ZSM::BossBgmFader::mgr = new ZSM::BossBgmFader::Mgr;
    {
        ZSM::DirectorMgr_Battle directors;
        DirectorTestMusic m(&directors, "m_boss.bms");
        directors.buildDirectors(m.music);
        // A vote of no members would panic, so with no boss registered none may be handed over.
        EXPECT_EQ(ZSM::BossBgmFader::mgr->proc.vote, nullptr) << "no boss registered";
    }
    {
        // The bosses must be registered before the music is built, because the member count is
        // taken at that moment. The order of making gives the member numbers: first is 0, second
        // is 1.
        zbtest::BossSoundRig bosses;
        ZSM::EnemyMidBoss& first = bosses.middle();
        ZSM::EnemyMidBoss& second = bosses.middle();
        {
            ZSM::DirectorMgr_Battle directors;
            DirectorTestMusic m(&directors, "m_boss.bms");
            directors.buildDirectors(m.music);
            ZSM::TrackVote* vote = ZSM::BossBgmFader::mgr->proc.vote;
            // Stops the test here, as the next checks read through the pointer.
            ASSERT_NE(vote, nullptr);
            EXPECT_EQ(vote->memberCount, 2);
            EXPECT_EQ(vote->mode, ZSM::TrackVote::kAny);
            EXPECT_EQ(vote->director, directors.getDirector(0));
            second.setFaderVote(true);
            first.setFaderVote(false);
            // The second boss voted on, which sets bit 1 only. votedMask records that both have
            // spoken, whichever way, so it holds bits 0 and 1.
            EXPECT_EQ(vote->onMask, 1u << 1);
            EXPECT_EQ(vote->votedMask, (1u << 0) | (1u << 1));
        }
        EXPECT_EQ(ZSM::BossBgmFader::mgr->proc.vote, nullptr) << "gone with its music";
        first.setFaderVote(true); // no vote: nothing to cast
    }
    delete ZSM::BossBgmFader::mgr;
    ZSM::BossBgmFader::mgr = nullptr;
    ZSSystem::sceneMgr = &mgr;
}

// A plain test without the fixture, so each child sets the main thread priority and the random
// source itself before it builds directors.
TEST(TrackMaps, BadEntriesAndCountsStopTheProgram) {
    struct Case {
        const char* name;
        std::string text;
        const char* key;
        // A part of the panic text that belongs to this case alone, so that another panic on the
        // way does not pass for the expected one.
        const char* message;
    };
    const zbtest::TrackMapEntry good{"forest.bms", {2, 1, 1, 2, 1, 1}, {0}, {}};
    const std::vector<Case> cases = {
        {"a bad earlier entry", zbtest::trackMapText({{"a.bms", {2, 16, 0, 0, 0, 0}, {0}, {}}, good}), "forest.bms",
         "event trk over\n(forest.bms)\n(Cur=0)"},
        {"a squad flag of 2", "x.bms 1 0 0 0 0 0 2" + std::string(46, ' ') + "\nendoffile\n", "x.bms",
         "abnormal zib num"},
        {"no entry", zbtest::trackMapText({good}), "last.bms", "not find\ntrack map\n(last.bms)"},
        {"no end", zbtest::trackMapText({good}, false), "last.bms", "Reached EOF"},
        {"counts reaching track 16", zbtest::trackMapText({{"forest.bms", {8, 4, 4, 1, 1, 1}, {0}, {}}}), "forest.bms",
         "ZSMainSide_DirectorMgr\" on line 1420"},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            pc_os_main_thread_record.priority = ZSSystem::kMainThreadPriority;
            ZSSystem::makeInstRand();
            HeldTrackMap map(c.text);
            // The panic may come from the lookup or from the build below, depending on the case,
            // so the child goes through both.
            ZSM::DirectorMgr_Scene directors(nullptr, 8);
            DirectorTestMusic m(&directors);
            directors.trackMap = map.file.findEntry(c.key);
            directors.buildDirectors(m.music);
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.name << "\n" << r.out << r.err;
    }
}

// A map cut after the entry looked for plays that entry; it is named once in
// the run however often a music start reads it.
TEST(TrackMaps, AMapCutAfterTheEntryIsNamedOncePerRun) {
    const zbtest::TrackMapEntry good{"forest.bms", {2, 1, 1, 2, 1, 1}, {0}, {}};
    const zbtest::TrackMapEntry later{"later.bms", {1, 0, 0, 0, 0, 0}, {}, {}};
    struct Case {
        const char* path;
        std::string text;
        int lines;
    };
    // Each text has its own path. The second cut map must still be reported after the first one,
    // and the path is what tells them apart.
    const Case cases[] = {
        {"/test/trackMap_whole.txt", zbtest::trackMapText({good, later}), 0},
        {"/test/trackMap_cut.txt", zbtest::trackMapText({good, later}, false), 1},
        {"/test/trackMap_cutInLater.txt",
         zbtest::trackMapText({good, later}, false).substr(0, zbtest::trackMapText({good, later}, false).size() - 9),
         1},
    };
    for (const Case& c : cases) {
        HeldTrackMap map(c.text);
        std::snprintf(map.file.path, sizeof map.file.path, "%s", c.path);
        testing::internal::CaptureStdout();
        // Three lookups stand for three music starts; together they may print one line at most. A
        // first count of 2 shows that the right entry was read each time.
        for (int start = 0; start < 3; ++start) EXPECT_EQ(map.file.findEntry("forest.bms").counts[0], 2) << c.path;
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string line = std::string("[PC Port] Audio: ") + c.path +
                                 " ends without its \"endoffile\": a name it lacks stops the game when asked for\n";
        // The whole output is compared, so a repeated or additional message fails the test too.
        EXPECT_EQ(out, c.lines ? line : "") << c.path;
    }
}

// A file made with true keeps all its entries from one read, while the held maps above are
// searched anew for each name.
TEST(TrackMaps, AKeepAllFileReadsEveryEntryAndTheFileIsChosenByName) {
    ZSM::BgmTrackMapFile file(true);
    const std::string text =
        zbtest::trackMapText({{"a.bms", {1, 1, 1, 1, 1, 1}, {3}, {7}}, {"b.bms", {15, 0, 0, 0, 0, 0}, {}, {}}});
    // The stream works on a writable buffer, so the text is copied; the buffer has to outlive the
    // reading.
    std::vector<char> bytes(text.begin(), text.end());
    RamStream stream(bytes.data(), int(bytes.size()));
    // Must be set before the read, because the map is text and not binary data.
    stream.mode = STREAM_MODE_TEXT;
    EXPECT_EQ(file.read(stream), 1);
    ASSERT_EQ(file.entryCount, 2);
    EXPECT_STREQ(file.entries[1].name, "b.bms");
    // Track 3 gives 1 << 3 = 0x0008, and voice 7 below gives 1 << 7 = 0x80.
    EXPECT_EQ(file.entries[0].squadTrackMask(), 0x0008);
    EXPECT_EQ(file.entries[0].voiceMask(), 0x80);
    EXPECT_EQ(ZSM::BgmTrackMapFile::getInstance(), &file);

    // Three names that begin with "cave" lead to three different files, so that beginning alone
    // does not decide. The lookup goes by name only and opens no file.
    const std::pair<const char*, const char*> files[] = {{"caveglass.bms", "/user/Brannoc/trackMap_Seq_T.txt"},
                                                         {"caveconc.bms", "/user/Brannoc/trackMap_Cond_T.txt"},
                                                         {"new_x.bms", "/user/Brannoc/trackMap_Cond_T.txt"},
                                                         {"cavemetal.bms", "/user/Pomfrey/trackMap_Cond_W.txt"},
                                                         {"forest.bms", "/user/Pomfrey/trackMap_Seq_W.txt"}};
    for (const auto& [music, path] : files) EXPECT_STREQ(ZSM::trackMapFor(music).file, path) << music;
}

} // namespace

namespace {

// Drives the links directly with a place, a life flag and a battle state, and compares what the
// links say about themselves with the number of entries in the two lists.
TEST_F(GameDirectors, EnemiesJoinThePresenceAndBattleListsByDistanceAndState) {
    HeldTrackMap map(zbtest::trackMapText({{"forest.bms", {2, 1, 1, 1, 1, 1}, {0}, {}}}));
    auto* directors = new ZSM::DirectorMgr_Scene(nullptr, ZSM::DirectorMgr_Scene::kDirectors);
    std::unique_ptr<ZSM::DirectorMgr_Scene> owner(directors);
    DirectorTestMusic m(directors);
    directors->trackMap = map.file.findEntry("forest.bms");
    directors->buildDirectors(m.music);
    scene(2, m.release());
    auto* presence = static_cast<ZSM::ListDirectorActor*>(directors->actors[ZSM::DirectorMgr_Scene::kPresence]);
    auto* battle = static_cast<ZSM::ListDirectorActor*>(directors->actors[ZSM::DirectorMgr_Scene::kBattle]);

    // Again only an identity; its place is looked up in the fake's map under this pointer.
    auto* enemy = reinterpret_cast<Game::Creature*>(0x3000);
    zbtest::fake::sound::game().captains = {{true, true, 0.0f, 0.0f, 0.0f}};
    auto& places = zbtest::fake::sound::game().creaturePositions;
    ZSM::EnemyDirectorLinks links(enemy, ZSM::kCastEnemy);
    struct Step {
        const char* name;
        pc_vec3 at;
        bool alive;
        uint8_t battleState;
        bool inPresence, inBattle;
    };
    // The links are kept from step to step. For this cast the presence test goes axis by axis: 299
    // on all three axes is in, although the straight distance is about 518, and 300 on a single
    // axis is already out.
    const Step steps[] = {
        {"299 on each axis", {299, 299, 299}, true, 0, true, false},
        {"300 on one axis", {300, 299, 299}, true, 0, false, false},
        {"fighting", {10, 0, 0}, true, 2, true, true},
        {"calm again", {10, 0, 0}, true, 0, true, false},
        {"fighting, then dead", {10, 0, 0}, true, 2, true, true},
        {"dead", {10, 0, 0}, false, 2, false, false},
    };
    for (const Step& s : steps) {
        places[enemy] = s.at;
        links.updateBattle(s.alive, s.battleState);
        links.updateKehai(s.alive);
        EXPECT_EQ(links.inPresence(), s.inPresence) << s.name;
        EXPECT_EQ(links.inBattle(), s.inBattle) << s.name;
        EXPECT_EQ(presence->getNumLinks(), s.inPresence ? 1u : 0u) << s.name;
        EXPECT_EQ(battle->getNumLinks(), s.inBattle ? 1u : 0u) << s.name;
    }
    // Joins both lists again first, because the last step left both empty and leaveAll would have
    // nothing to show.
    links.updateBattle(true, 2);
    links.updateKehai(true);
    links.leaveAll();
    EXPECT_FALSE(links.inPresence() || links.inBattle()) << "out of view";

    struct Near {
        int kind;
        pc_vec3 at;
        bool near;
    };
    // The two big cases differ only in z, which alone tips the answer. The middle boss is near at
    // a straight distance of about 1166 and not at about 1221. The last case has a negative axis,
    // so the size of an offset counts and not its sign.
    const Near near[] = {{ZSM::kCastBig, {500, 500, 500}, false},
                         {ZSM::kCastBig, {500, 500, 400}, true},
                         {ZSM::kCastMidBoss, {1000, 600, 0}, true},
                         {ZSM::kCastMidBoss, {1000, 700, 0}, false},
                         {ZSM::kCastHekoi, {199, -199, 199}, true}};
    for (const Near& n : near)
        EXPECT_EQ(ZSM::presenceNear(n.kind, n.at, pc_vec3{}), n.near) << n.kind << " " << n.at.y << " " << n.at.z;
}

// The enemy's own sound object keeps the same lists from the state its
// framework tells it: a fight that calms leaves at the next frame, a dead
// enemy leaves whatever its state, an enemy that leaves view leaves both
// lists (once), and one that does not fight never joins.
TEST_F(GameDirectors, AnEnemysSoundObjectKeepsItsListsByItsStateAndItsView) {
    HeldTrackMap map(zbtest::trackMapText({{"forest.bms", {2, 1, 1, 1, 1, 1}, {0}, {}}}));
    auto* directors = new ZSM::DirectorMgr_Scene(nullptr, ZSM::DirectorMgr_Scene::kDirectors);
    std::unique_ptr<ZSM::DirectorMgr_Scene> owner(directors);
    DirectorTestMusic m(directors);
    directors->trackMap = map.file.findEntry("forest.bms");
    directors->buildDirectors(m.music);
    scene(2, m.release());
    ZSM::ObjMgr objects;
    // Set before the sound objects are made and cleared after they are gone, since they register
    // with this manager.
    ZSM::objMgr = &objects;
    auto* enemy = reinterpret_cast<Game::Creature*>(0x3100);
    auto* calm = reinterpret_cast<Game::Creature*>(0x3200);
    auto& fake = zbtest::fake::sound::game();
    fake.captains = {{true, true, 0.0f, 0.0f, 0.0f}};
    fake.creaturePositions = {{enemy, pc_vec3{10, 0, 0}}, {calm, pc_vec3{10, 0, 0}}};
    // The sound objects are given this address, so it is declared outside their block and outlives
    // them.
    Vector3f where;
    {
        std::unique_ptr<ZSM::EnemyBase> sound(ZSM::newEnemySound(ZSM::EnemySoundKind::Plain, enemy, &where));
        std::unique_ptr<ZSM::EnemyBase> quiet(ZSM::newEnemySound(ZSM::EnemySoundKind::NotAggressive, calm, &where));
        struct Step {
            const char* name;
            bool alive;
            uint8_t battleState;
            // Whether the fake reports the creatures as out of view in this step.
            bool culled;
            bool inPresence, inBattle;
        };
        const Step steps[] = {
            {"near, calm", true, 0, false, true, false},
            {"fighting", true, 2, false, true, true},
            {"calm again", true, 0, false, true, false},
            {"fighting again", true, 2, false, true, true},
            {"dead while fighting", false, 2, false, false, false},
            {"alive, fighting", true, 2, false, true, true},
            {"out of view", true, 2, true, false, false},
        };
        for (const Step& s : steps) {
            ZSM::EnemyOwnerState state;
            state.alive = s.alive;
            state.battleState = s.battleState;
            // The state is only handed over here; the lists are compared after frameWork has acted
            // on it.
            sound->setOwnerState(state);
            quiet->setOwnerState(state);
            // Cleared in every step, or a creature culled once would stay out of view in the steps
            // after it.
            fake.culledCreatures.clear();
            if (s.culled) fake.culledCreatures = {enemy, calm};
            sound->frameWork();
            quiet->frameWork();
            EXPECT_EQ(sound->inPresenceList(), s.inPresence) << s.name;
            EXPECT_EQ(sound->inBattleList(), s.inBattle) << s.name;
            EXPECT_FALSE(quiet->inPresenceList() || quiet->inBattleList()) << s.name << ": never for the calm kind";
        }
        EXPECT_EQ(sound->getCastType(), ZSM::Creature::CastType(ZSM::kCastEnemy));
        EXPECT_EQ(quiet->getCastType(), ZSM::Creature::CastType(ZSM::kCastNotAggressive));
        // The battle state's change acts at once, without waiting a frame.
        fake.culledCreatures.clear();
        sound->frameWork();
        // No frameWork runs between these calls and the checks, so the change must come from
        // onBattleState itself.
        sound->onBattleState(2);
        EXPECT_TRUE(sound->inBattleList());
        sound->onBattleState(0);
        EXPECT_FALSE(sound->inBattleList());
        // Leaves the object in the battle list on purpose, so that the end of the block tests
        // whether its destructor takes it out.
        sound->onBattleState(2);
    }
    auto* battle = static_cast<ZSM::ListDirectorActor*>(directors->actors[ZSM::DirectorMgr_Scene::kBattle]);
    EXPECT_EQ(battle->getNumLinks(), 0u) << "a deleted object leaves its lists";
    EXPECT_EQ(objects.count(), 0);
    ZSM::objMgr = nullptr;
    // The fake's state is shared by the whole process and the places above belong to this test, so
    // it is reset for the ones that follow.
    fake = {};
}

} // namespace

namespace {

// The worked items and the berry plants stand in the event and ground
// musics' lists while they are worked on or grown.
TEST(DirectorLists, WorkedItemsAndPlantsJoinTheEventAndGroundMusic) {
    zbtest::DirectedScene music;
    ZSM::ObjCalc_SingleGame listeners;
    ZSM::ObjMgr objects;
    ZSM::objMgr = &objects;
    // Both objects may share one made-up owner, because they join different lists.
    auto* owner = reinterpret_cast<Game::Creature*>(0x4000);
    auto* event = static_cast<ZSM::ListDirectorActor*>(music.directors->actors[ZSM::DirectorMgr_Scene::kEvent]);
    auto* ground = static_cast<ZSM::ListDirectorActor*>(music.directors->actors[ZSM::DirectorMgr_Scene::kGround]);
    {
        ZSM::WorkItem item(owner, nullptr);
        ZSM::Tsuyukusa plant(owner, 0);
        item.joinWorkEvent();
        plant.setActive(true);
        EXPECT_EQ(event->getNumLinks(), 1u);
        EXPECT_EQ(ground->getNumLinks(), 1u);
        // Joining changes only the list. A frame is needed before the director notices it and
        // turns on.
        music.frame();
        EXPECT_TRUE(music.director(ZSM::DirectorMgr_Scene::kEvent)->isOn()) << "a listed item turns its layer on";
        item.leaveWorkEvent();
        plant.setActive(false);
        EXPECT_EQ(event->getNumLinks(), 0u);
        EXPECT_EQ(ground->getNumLinks(), 0u);
        // Puts the plant back into its list, so that leaving the block has an entry to remove.
        plant.setActive(true);
    }
    EXPECT_EQ(ground->getNumLinks(), 0u) << "an object that goes leaves its list";
    ZSM::objMgr = nullptr;
}

// Runs a treasure and an item through the same carry and event calls, seen through their common
// base. A carried object stands in two lists by two separate links, which can be left one by one.
TEST(DirectorLists, ACarriedTreasureOrItemFeedsTheEventAndTreasureMusicUntilDropped) {
    zbtest::DirectedScene music;
    ZSM::ObjCalc_SingleGame listeners;
    ZSM::ObjMgr objects;
    ZSM::objMgr = &objects;
    auto* owner = reinterpret_cast<Game::Creature*>(0x4000);
    auto* event = static_cast<ZSM::ListDirectorActor*>(music.directors->actors[ZSM::DirectorMgr_Scene::kEvent]);
    auto* treasure = static_cast<ZSM::ListDirectorActor*>(music.directors->actors[ZSM::DirectorMgr_Scene::kTreasure]);
    {
        ZSM::PelletZudarur gem(owner, false);
        ZSM::PelletItem item(owner);
        for (ZSM::Zudarur* carried : {static_cast<ZSM::Zudarur*>(&gem), static_cast<ZSM::Zudarur*>(&item)}) {
            carried->startLiftSound();
            EXPECT_EQ(carried->carryState, ZSM::Zudarur::kCarried);
            EXPECT_TRUE(carried->eventLink.isListed());
            EXPECT_TRUE(carried->directorLink->link.isListed());
            carried->startLiftAgainSound();
            // The second lift comes without a drop in between, so both links are still listed and
            // must not be added again.
            EXPECT_EQ(event->getNumLinks(), 1u) << "a second lift does not list it twice";
            EXPECT_EQ(treasure->getNumLinks(), 1u);
            carried->startDropSound();
            EXPECT_EQ(carried->carryState, ZSM::Zudarur::kNotCarried);
            EXPECT_EQ(event->getNumLinks(), 0u);
            EXPECT_EQ(treasure->getNumLinks(), 0u);
            // An arrival leaves both; an event's finish leaves the event
            // music and the treasure music keeps it until a stop.
            carried->startLiftSound();
            carried->startStopSound();
            // The sum of two unsigned counts is 0 only if both lists are empty.
            EXPECT_EQ(event->getNumLinks() + treasure->getNumLinks(), 0u);
            // eventStart lists the object again without a lift. eventFinish then takes away only
            // the event entry, and eventStop the remaining treasure entry.
            carried->eventStart();
            carried->eventFinish();
            EXPECT_EQ(event->getNumLinks(), 0u);
            EXPECT_EQ(treasure->getNumLinks(), 1u);
            carried->eventStop();
            EXPECT_EQ(treasure->getNumLinks(), 0u);
        }
        // Stays carried until the end of the block, so that the checks after it see the destructor
        // empty both lists.
        gem.startLiftSound();
        music.frame();
        EXPECT_TRUE(music.director(ZSM::DirectorMgr_Scene::kTreasure)->isOn())
            << "a carried treasure turns its layer on";
    }
    EXPECT_EQ(event->getNumLinks(), 0u) << "an object that goes leaves its lists";
    EXPECT_EQ(treasure->getNumLinks(), 0u);
    ZSM::objMgr = nullptr;
}

TEST_F(GameDirectors, ABattleTreasureFeedsTheListOfItsCarriersColour) {
    auto* directors = new ZSM::DirectorMgr_2PBattle;
    std::unique_ptr<ZSM::DirectorMgr_2PBattle> owner(directors);
    DirectorTestMusic m(directors, "battle_t.bms");
    directors->buildDirectors(m.music);
    scene(ZSGame::ZibSceneMgr::kBattle, m.release());
    ZSM::ObjMgr objects;
    ZSM::objMgr = &objects;
    auto* creature = reinterpret_cast<Game::Creature*>(0x4000);
    auto* onion = reinterpret_cast<Game::Onyon*>(0x5000);
    // A director without a list actor counts as 0, so the same question can be put to any index.
    auto listed = [&](int index) {
        ZSM::ListDirectorActor* actor = ZSM::listActorOf(directors->getDirector(index));
        return actor ? actor->getNumLinks() : 0u;
    };
    struct Case {
        const char* name;
        Game::Onyon* carrier;
        uint16_t colour;
        // The colours are crossed with the indices: colour 0 feeds director 6 and colour 1 feeds
        // director 5. Take care not to sort them when editing.
        int director; // -1: no list
    };
    const Case cases[] = {
        {"colour 0", onion, 0, 6},
        {"colour 1", onion, 1, 5},
        {"no carrier", nullptr, 0, -1},
    };
    for (const Case& c : cases) {
        ZSM::PelletZudarur marble(creature, true);
        // The carrier has to be known before the lift, because the lift chooses the list by its
        // colour. With no carrier, no list is joined.
        marble.setCarrier(c.carrier, c.colour);
        marble.startLiftSound();
        EXPECT_FALSE(marble.eventLink.isListed()) << c.name << ": the carry's own list replaces the event music";
        // Both lists are checked each time, so joining the wrong one or both is noticed.
        for (int index : {5, 6}) EXPECT_EQ(listed(index), index == c.director ? 1u : 0u) << c.name << " " << index;
        marble.startDropSound();
        EXPECT_EQ(listed(5) + listed(6), 0u) << c.name;
    }
    ZSM::PelletZudarur fixed(creature, true);
    fixed.setCarrier(onion, 1);
    // In this state setCarrier has no effect any more, so the null carrier below is ignored and
    // the first one stays.
    fixed.carryState = 3;
    fixed.setCarrier(nullptr, 0);
    EXPECT_EQ(fixed.carrier, onion) << "a fixed carry state keeps its carrier";
    fixed.eventStart();
    EXPECT_EQ(listed(3) + listed(4) + listed(5) + listed(6), 0u) << "nor does it join a list";
    // A colour of 2 has no list and panics at the lift, so this part needs a process of its own.
    const zbtest::ChildResult r = zbtest::run_forked([&] {
        ZSM::PelletZudarur odd(creature, true);
        odd.setCarrier(onion, 2);
        odd.startLiftSound();
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0)) << "a carrier of neither colour is a broken carry";
    EXPECT_NE((r.out + r.err).find("Z2Assert"), std::string::npos) << r.out << r.err;
    ZSM::objMgr = nullptr;
}

// Quiet enemies keep a few single ids and the range 0x2000 to 0x2FFF. The refused ids 0x1FFF,
// 0x3000 and 22708 lie directly beside allowed ones and pin the borders.
TEST(EnemyStarts, AQuietEnemyMakesOnlyItsStoneSounds) {
    struct Case {
        uint32_t id;
        bool quietAllowed;
    };
    const Case cases[] = {{22705, true},  {22706, true},  {22707, true},   {20656, true},  {0x2000, true},
                          {0x2FFF, true}, {22708, false}, {0x3000, false}, {0x1FFF, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZSM::enemySoundAllowed(true, c.id), c.quietAllowed) << c.id;
        // Without the quiet flag each id of the table passes, including those refused above.
        EXPECT_TRUE(ZSM::enemySoundAllowed(false, c.id)) << c.id;
    }
}

} // namespace
