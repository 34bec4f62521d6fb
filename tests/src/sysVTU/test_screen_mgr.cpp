// The scene manager over scripted scenes and objects, with a synchronous
// loader: queued set, start and end requests, the back-up stack, members
// and their chains, and the fatal stops.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRSolidHeap.h"
#include "Screen/DispMember.h"
#include "Screen/ObjBase.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "Screen/ScreenMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/screen_loader.h"

using heaptest::inChild;
using heaptest::makeRoot;
using Screen::Backup;
using Screen::SwitchTiming;

namespace {

// Owner shared by the scripted scenes and the test members, so an ID mismatch in these tests comes
// from the member tag alone.
constexpr std::uint32_t kDrm = Screen::ownerTag("DRM");

struct MgrTestMemberA final : dr::Screen::DispMember<MgrTestMemberA, kDrm, Screen::tag("A")> {
    int value = 0;
};
struct MgrTestMemberB final : dr::Screen::DispMember<MgrTestMemberB, kDrm, Screen::tag("B")> {
    int value = 0;
};
// A composite: two pages chained in every copy.
struct MgrTestMemberAll final : dr::Screen::DispMember<MgrTestMemberAll, kDrm, Screen::tag("ALL")> {
    // The links are the addresses of this object's own pages, so they must be set again in each
    // copy. Links carried over by plain copying would still lead to the pages of the source
    // record.
    void doSetSubMember() override {
        addSubMember(&pageA);
        addSubMember(&pageB);
    }
    MgrTestMemberA pageA;
    MgrTestMemberB pageB;
};
// A member of any reported size, to try the manager's size check.
struct MgrTestSizedMember final : dr::Screen::DispMemberBase {
    explicit MgrTestSizedMember(int size_) : size(size_) {}
    // Reports the scripted number, not sizeof, so a test can claim 1024 or 1025 bytes without a
    // record that large.
    int getSize() const override { return size; }
    std::uint32_t getOwnerID() const override { return kDrm; }
    std::uint64_t getMemberID() const override { return Screen::tag("A"); }
    // Constructs only the real object in the caller's room, whatever getSize reports. The room
    // must be large enough and aligned for this type.
    DispMemberBase* cloneInto(void* room) const override { return new (room) MgrTestSizedMember(*this); }
    int size;
};

// What a scripted object does: frames of fading in, frames until its work
// is done (-1 never), frames of fading out.
struct MgrTestObjScript {
    int fadeIn = 0;
    int work = -1;
    int fadeOut = 0;
    bool refusesSet = false;
};

class MgrTestObj final : public Screen::ObjBase {
public:
    MgrTestObj(const char* name_, MgrTestObjScript script_) : Screen::ObjBase(name_), script(script_) {}
    bool doFadeIn() override { return frames(script.fadeIn); }
    // A work of -1 short-circuits before frames(), so the phase never ends and the shared count
    // stays untouched. A work of 0 ends on the first call.
    bool doUpdate() override { return script.work >= 0 && frames(script.work); }
    bool doFadeOut() override { return frames(script.fadeOut); }
    void doFadeOutDone() override { ++fadeOutsDone; }
    bool doAllowSetScene(const Screen::SetSceneArg&) override { return !script.refusesSet; }

    MgrTestObjScript script;
    int count = 0;
    int fadeOutsDone = 0;

private:
    // Answers false `wanted` times, then true, and clears the count for the next phase. With
    // wanted = 2 the calls give false, false, true, so the phase ends on its third call; with 0 it
    // ends on the first. All three phases share the one counter, which is why a finished phase
    // must reset it.
    bool frames(int wanted) {
        if (count++ < wanted) return false;
        count = 0;
        return true;
    }
};

// What a scripted scene answers to the manager. The field order matters, since one test fills the
// struct by position; the type given there is overwritten by createScene.
struct MgrTestSceneScript {
    int type = 0;
    std::uint64_t member = Screen::tag("A");
    bool keepsBackup = false;
    const char* archive = "";
    int objects = 1;
    MgrTestObjScript obj;
};

class MgrTestScene final : public Screen::SceneBase {
public:
    explicit MgrTestScene(const MgrTestSceneScript& script_) : script(script_) {}
    int getSceneType() override { return script.type; }
    std::uint32_t getOwnerID() override { return kDrm; }
    std::uint64_t getMemberID() override { return script.member; }
    bool usesBackupSceneInfo() override { return script.keepsBackup; }
    const char* getArchiveName() override { return script.archive; }
    // Only records the archive and registers no object, so a null createdFrom means the creation
    // step has not run yet.
    void doCreateObjects(QKRArchive* archive) override { createdFrom = archive; }
    QKRArchive* createdFrom = nullptr;
    // Without an archive the objects are made when the load is done.
    void doAfterLoad(Resource::MgrCommand*) override {
        if (script.archive[0]) return;
        static const char* const kNames[] = {"first", "second", "third"};
        // The names come from a table of three, so a script may ask for at most three objects.
        // Registration order is the index order that obj(i) relies on.
        for (int i = 0; i < script.objects; ++i) registObj(new MgrTestObj(kNames[i], script.obj), nullptr);
    }
    int updates = 0;
    void doActiveFrame() override { ++updates; }
    // The cast is unchecked; it holds because doAfterLoad registers nothing but MgrTestObj.
    MgrTestObj* obj(int i) { return static_cast<MgrTestObj*>(objects.getChildAt(i)); }

    MgrTestSceneScript script;
};
// The scene object has to fit in the manager's scene heap beside the heap's own header object.
// This covers the scene itself, not the objects it allocates later, so growing MgrTestSceneScript
// can trip it.
static_assert(sizeof(MgrTestScene) <= Screen::Mgr::kSceneHeapSize - QKRSolidHeap::kObjectSize);

// Scenes 1..8 by the table the test fills; 9 keeps the back-up stack.
class MgrTestMgr final : public Screen::Mgr {
public:
    // The loader member is already constructed when the constructor body runs, so it can be handed
    // over here.
    MgrTestMgr() { setLoader(loader); }
    Screen::SceneBase* createScene(int type) override {
        // Type 0 and types above 9 yield no scene, which also keeps the index inside scripts[10].
        // The fatal-stop test uses type 12 to reach this branch.
        if (type <= 0 || type > 9) return nullptr;
        // Works on a copy, so setting the type leaves the table alone, and a later change to the
        // table affects only scenes made after it.
        MgrTestSceneScript script = scripts[type];
        script.type = type;
        ++made;
        return new MgrTestScene(script);
    }
    // An unchecked cast, valid because createScene makes only MgrTestScene. It gives null while
    // there is no current scene.
    MgrTestScene* scene() { return static_cast<MgrTestScene*>(currentScene); }
    // Opens a scene and lets it load and start.
    void open(int type, dr::Screen::DispMemberBase* member = nullptr, Backup backup = Backup::Drop) {
        setScene(Screen::SetSceneArg(type, SwitchTiming::AfterEnd, backup, member));
        update();
        startScene(nullptr);
        update();
    }

    zbtest::SyncSceneLoader loader;
    MgrTestSceneScript scripts[10];
    int made = 0;
};

// The usual request of these tests: wait for the old scene to end and keep a back-up. With no
// current scene there is nothing to wait for, and the scene is made inside the setScene call.
Screen::SetSceneArg waitingSet(int type, dr::Screen::DispMemberBase* member = nullptr) {
    return Screen::SetSceneArg(type, SwitchTiming::AfterEnd, Backup::Keep, member);
}

// Gives the body a fresh 2 MiB root heap inside the child. The body has to check with HCHECK, and
// EXPECT_CHILD_OK then turns the child's outcome into the test's result. Tests that expect a stop
// call makeRoot themselves, because their helpers take the whole body.
template <typename Body>
void inHeapChild(Body body) {
    auto r = inChild([&] {
        makeRoot(2u << 20);
        body();
    });
    EXPECT_CHILD_OK(r);
}

TEST(ScreenMgr, AWaitingSwitchQueuesTheEndThenTheSetAndMakesTheSceneAFrameAfterTheOldFinished) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.scripts[1].obj = {0, -1, 2}; // two frames of fading out after its end
        MgrTestMemberA a;
        mgr.open(1, &a);
        HCHECK_EQ(mgr.scene()->state, Screen::SceneBase::kActive);
        mgr.update(); // the object is active now
        HCHECK(mgr.setScene(waitingSet(2)));
        // A single waiting setScene has queued two commands, the end ahead of the set.
        HCHECK_EQ(mgr.pendingCommandCount(), 2);
        auto* first = static_cast<Screen::MgrCommand*>(mgr.pendingCommands.child);
        HCHECK_EQ(first->type, Screen::MgrCommand::kEndScene);
        HCHECK(std::strcmp(first->name, "EndScene") == 0);
        HCHECK_EQ(static_cast<Screen::MgrCommand*>(first->next)->type, Screen::MgrCommand::kSetScene);
        HCHECK(mgr.isSceneChangePending());
        // Frame by frame: the end is taken, the object fades out over its
        // frames, the scene finishes, and only the next frame switches.
        const int expected[] = {1, 1, 1, 1, 2};
        // Five updates are needed with a fade-out of 2: the type stays 1 for four of them and
        // becomes 2 on the fifth. finishedBefore is read ahead of each update, so it proves that
        // the old scene had finished in an earlier frame and not in the one that switches.
        for (int frame = 0; frame < 5; ++frame) {
            const bool finishedBefore = mgr.getCurrentSceneType() == 1 && mgr.isCurrentSceneFinished();
            mgr.update();
            HCHECK_EQ(mgr.getCurrentSceneType(), expected[frame]);
            if (mgr.getCurrentSceneType() == 2) HCHECK(finishedBefore);
        }
        // The set waited in the queue for several frames; a count of 2 shows that none of those
        // frames constructed a scene and threw it away.
        HCHECK_EQ(mgr.made, 2);
        HCHECK_EQ(mgr.pendingCommandCount(), 0);
    });
}

// The archive's path is the language's screen folder; its objects are made
// from the mounted archive once the load is done.
TEST(ScreenMgr, ASceneMountsItsArchiveAndMakesItsObjectsFromIt) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.scripts[1].archive = "res_x.szs";
        mgr.setScene(waitingSet(1));
        HCHECK(std::strcmp(mgr.loader.lastPath(), "/new_screen/eng/res_x.szs") == 0);
        HCHECK(std::strcmp(mgr.scene()->name, "/new_screen/eng/res_x.szs") == 0);
        // The loader has already been asked for the file, but the objects wait until the scene's
        // own update sees the load finished.
        HCHECK(mgr.scene()->createdFrom == nullptr);
        mgr.update();
        HCHECK_EQ(mgr.scene()->state, Screen::SceneBase::kLoaded);
        HCHECK(mgr.scene()->createdFrom != nullptr);
    });
}

// A scene archive missing from the installation stops the program with the
// line that tells the player which file it is (a stop for a game file, not a
// crash).
TEST(ScreenMgr, AMissingSceneArchiveIsNamedToThePlayer) {
    EXPECT_TRUE(stopsForGameFile(
        [] {
            makeRoot(2u << 20);
            MgrTestMgr mgr;
            mgr.scripts[1].archive = "res_x.szs";
            mgr.loader.missing = true;
            mgr.setScene(waitingSet(1));
            mgr.update();
        },
        "new_screen/eng/res_x.szs is missing"));
}

// A cut or damaged archive is refused by the mount and named as well.
TEST(ScreenMgr, ADamagedSceneArchiveIsNamedToThePlayer) {
    const std::vector<std::uint8_t> whole = zbtest::RarcWriter("arc").build();
    // Two kinds of damage: the first 20 bytes of a valid archive, which begin correctly and then
    // break off, and 64 equal bytes with no archive structure at all. For both, only the file's
    // path is required in the message.
    std::vector<std::uint8_t> garbage(64, 0x5A);
    const std::vector<std::uint8_t> cases[] = {std::vector<std::uint8_t>(whole.begin(), whole.begin() + 20), garbage};
    for (const auto& bytes : cases) {
        EXPECT_TRUE(stopsForGameFile(
            [&] {
                makeRoot(2u << 20);
                MgrTestMgr mgr;
                // In the heap, as the loader's data are.
                auto* data = new std::uint8_t[bytes.size()];
                std::memcpy(data, bytes.data(), bytes.size());
                mgr.scripts[1].archive = "res_x.szs";
                mgr.loader.damaged = data;
                mgr.setScene(waitingSet(1));
                mgr.update();
            },
            "new_screen/eng/res_x.szs"));
    }
}

TEST(ScreenMgr, AnImmediateSwitchOverALoadingSceneWaitsForTheLoad) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.loader.holdLoads = true;
        mgr.setScene(waitingSet(1));
        HCHECK(mgr.isCurrentSceneLoading());
        // Scene 1's load is already held and stays so until finishHeld; clearing the flag lets
        // scene 2's load complete normally.
        mgr.loader.holdLoads = false;
        HCHECK(mgr.setScene(Screen::SetSceneArg(2, SwitchTiming::Immediate, Backup::Drop)));
        // Only the set is queued here. An immediate switch adds no end command, unlike the waiting
        // one, which queues two.
        HCHECK_EQ(mgr.pendingCommandCount(), 1);
        mgr.update();
        mgr.update();
        HCHECK_EQ(mgr.getCurrentSceneType(), 1);
        mgr.loader.finishHeld();
        mgr.update(); // the load is seen finished in the scene's update
        mgr.update();
        HCHECK_EQ(mgr.getCurrentSceneType(), 2);
    });
}

TEST(ScreenMgr, TheEleventhOutstandingCommandStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MgrTestMgr mgr;
            mgr.loader.holdLoads = true;
            mgr.setScene(waitingSet(1));
            // The held load keeps each start in the queue. Ten fit, as the reset test shows, and
            // the eleventh finds no free command. The first setScene was carried out at once and
            // occupies none.
            for (int i = 0; i < 11; ++i) mgr.startScene(nullptr);
        },
        "screen command buffer is empty.\n"));
}

TEST(ScreenMgr, AFourthBackupRecordStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MgrTestMgr mgr;
            for (int type = 1; type <= 4; ++type) mgr.scripts[type].keepsBackup = true;
            // Entering scenes 2, 3 and 4 stacks records of 1, 2 and 3; entering 5 asks for a
            // fourth, that of scene 4. The update in each round lets the load be seen done,
            // because an immediate switch over a loading scene would be queued instead.
            for (int type = 1; type <= 5; ++type) {
                mgr.setScene(Screen::SetSceneArg(type, SwitchTiming::Immediate, Backup::Keep));
                mgr.update();
            }
        },
        "can't create New SceneInfoList.\n"));
}

TEST(ScreenMgr, ASceneThatKeepsNoBackupEmptiesTheStackAMenuKeepsIt) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.scripts[2].keepsBackup = true;
        for (int type = 1; type <= 3; ++type) {
            mgr.setScene(Screen::SetSceneArg(type, SwitchTiming::Immediate, Backup::Keep));
            mgr.update(); // the load is seen done
            // Scene 1 is recorded although its own script keeps no back-up: the flag that counts
            // is that of the scene being entered. Scene 3 lacks it, so the stack is empty after
            // the loop.
            if (type == 2) {
                HCHECK_EQ(mgr.backupSceneCount(), 1);
                HCHECK(mgr.topBackupScene() && mgr.topBackupScene()->sceneType == 1);
            }
        }
        HCHECK_EQ(mgr.backupSceneCount(), 0);
    });
}

TEST(ScreenMgr, AMenuReturnsToTheSceneBelowWithItsMember) {
    inHeapChild([] {
        MgrTestMgr mgr;
        // Filled by position: type (replaced later), member B to match the menu's record,
        // keepsBackup true, no archive, one object that never ends by itself and needs no fade
        // frames.
        mgr.scripts[2] = {0, Screen::tag("B"), true, "", 1, {0, -1, 0}};
        MgrTestMemberA hud;
        hud.value = 41;
        mgr.open(1, &hud);
        MgrTestMemberB menu;
        mgr.setScene(waitingSet(2, &menu));
        // The bound of four updates makes a switch that never comes fail the next check instead of
        // looping forever.
        for (int i = 0; i < 4 && mgr.getCurrentSceneType() != 2; ++i) mgr.update();
        HCHECK_EQ(mgr.getCurrentSceneType(), 2);
        // The record leaves the stack during this call, while the scene itself changes only in
        // later updates. The count is therefore 0 before scene 1 is back.
        HCHECK(mgr.setBackupScene());
        HCHECK_EQ(mgr.backupSceneCount(), 0);
        for (int i = 0; i < 4 && mgr.getCurrentSceneType() != 1; ++i) mgr.update();
        HCHECK_EQ(mgr.getCurrentSceneType(), 1);
        auto* back = static_cast<MgrTestMemberA*>(mgr.getDispMember());
        // The ID is checked before the value is read, since the cast above would accept any
        // member.
        HCHECK(back->isID(kDrm, Screen::tag("A")));
        HCHECK_EQ(back->value, 41);
        HCHECK(!mgr.setBackupScene()); // nothing below any more
    });
}

TEST(ScreenMgr, StartWithoutSceneOrCommandAnswersFalseAndQueuesNothing) {
    inHeapChild([] {
        MgrTestMgr mgr;
        HCHECK(!mgr.startScene(nullptr));
        HCHECK(!mgr.endScene(nullptr));
        HCHECK_EQ(mgr.pendingCommandCount(), 0);
        HCHECK_EQ(mgr.getFinishState(), -1);
        HCHECK_EQ(mgr.getCurrentSceneType(), 0);
        // With no scene at all the manager answers "finished", so code that waits for the end of a
        // scene does not wait on nothing; the finish state of -1 goes with that case.
        HCHECK(mgr.isCurrentSceneFinished());
        HCHECK(mgr.getDispMember() == nullptr);
    });
}

// The start waits for the load; in the frame it is carried out the scene's
// update runs twice.
TEST(ScreenMgr, AQueuedStartUpdatesTheSceneTwiceInItsFrame) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.loader.holdLoads = true;
        mgr.setScene(waitingSet(1));
        // True means accepted, not carried out: the start waits in the queue until the load is
        // done.
        HCHECK(mgr.startScene(nullptr));
        HCHECK_EQ(mgr.pendingCommandCount(), 1);
        HCHECK(mgr.isSceneChangePending());
        mgr.loader.finishHeld();
        mgr.update(); // the scene sees its load done; the start still fails before
        HCHECK_EQ(mgr.scene()->state, Screen::SceneBase::kLoaded);
        mgr.update(); // now: start, update, update
        HCHECK_EQ(mgr.scene()->state, Screen::SceneBase::kActive);
        // Both counts come from the frame of the start. The update before it saw the load finish
        // but ran no active frame, or this would be 3.
        HCHECK_EQ(mgr.scene()->updates, 2);
        HCHECK_EQ(mgr.pendingCommandCount(), 0);
    });
}

TEST(ScreenMgr, ASceneWithoutObjectsFinishesAtItsFirstUpdate) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.scripts[1].objects = 0;
        mgr.setScene(waitingSet(1));
        mgr.update();
        HCHECK(mgr.startScene(nullptr));
        // Starting alone does not finish an empty scene; it takes the update that finds no object
        // left to wait for.
        HCHECK_EQ(mgr.getFinishState(), Screen::SceneBase::kNotFinished);
        mgr.update();
        HCHECK(mgr.isCurrentSceneFinished());
        HCHECK_EQ(mgr.getFinishState(), Screen::SceneBase::kDefaultFinish);
    });
}

TEST(ScreenMgr, EndingASceneBeforeItsStartFinishesItAtOnceAndALoadingSceneRefuses) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.loader.holdLoads = true;
        mgr.setScene(waitingSet(1));
        // Refused because the scene is loading and no command is queued. With a start already
        // waiting, the same request is accepted and queued behind it, as the next test shows.
        HCHECK(!mgr.endScene(nullptr)); // loading
        mgr.loader.finishHeld();
        mgr.update();
        HCHECK(mgr.endScene(nullptr));
        HCHECK(mgr.isCurrentSceneFinished());
        HCHECK_EQ(mgr.scene()->obj(0)->state, Screen::ObjBase::kIdle);
        // Starting a finished scene makes it active again.
        HCHECK(mgr.startScene(nullptr));
        HCHECK_EQ(mgr.scene()->state, Screen::SceneBase::kActive);
    });
}

// A queued end that carries its argument is carried out as any end (the
// argument names no scene).
TEST(ScreenMgr, AQueuedEndWithItsArgumentEndsTheScene) {
    inHeapChild([] {
        MgrTestMgr mgr;
        // The fade-out of 5 frames is longer than the three updates below, so the scene can finish
        // in time only if the immediate end skips it.
        mgr.scripts[1].obj = {0, -1, 5};
        mgr.loader.holdLoads = true;
        mgr.setScene(waitingSet(1));
        HCHECK(mgr.startScene(nullptr));
        const Screen::EndSceneArg skip(SwitchTiming::Immediate);
        HCHECK(mgr.endScene(&skip));
        HCHECK_EQ(mgr.pendingCommandCount(), 2);
        mgr.loader.finishHeld();
        for (int i = 0; i < 3; ++i) mgr.update();
        HCHECK_EQ(mgr.pendingCommandCount(), 0);
        HCHECK(mgr.isCurrentSceneFinished());
        // The fade-out's closing call is still made, exactly once, even though its frames were
        // skipped.
        HCHECK_EQ(mgr.scene()->obj(0)->fadeOutsDone, 1);
    });
}

TEST(ScreenMgr, AnImmediateEndSkipsTheFadeOutAndAnObjectThatNeverEndsStaysActive) {
    inHeapChild([] {
        MgrTestMgr mgr;
        // A fade-in of 1 takes two calls of doFadeIn. open() makes only the first, which leaves
        // the object fading in for the refused end below.
        mgr.scripts[1].obj = {1, -1, 9};
        mgr.open(1);
        MgrTestObj* obj = mgr.scene()->obj(0);
        HCHECK_EQ(obj->state, Screen::ObjBase::kFadingIn);
        HCHECK(!mgr.endScene(nullptr)); // during its opening
        mgr.update();
        for (int i = 0; i < 20; ++i) mgr.update();
        HCHECK_EQ(obj->state, Screen::ObjBase::kActive);
        const Screen::EndSceneArg skip(SwitchTiming::Immediate);
        HCHECK(mgr.endScene(&skip));
        // The object is idle as soon as endScene returns, without its 9 fade-out frames; the scene
        // is checked as finished after one more update.
        HCHECK_EQ(obj->state, Screen::ObjBase::kIdle);
        HCHECK_EQ(obj->fadeOutsDone, 1);
        mgr.update();
        HCHECK(mgr.isCurrentSceneFinished());
    });
}

TEST(ScreenMgr, AnObjectMayRefuseAWaitingSwitchButNotAnImmediateOne) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.scripts[1].obj.refusesSet = true;
        mgr.open(1);
        // The object is asked when the request is made, so a refusal leaves the queue empty
        // instead of failing later.
        HCHECK(!mgr.setScene(waitingSet(2)));
        HCHECK_EQ(mgr.pendingCommandCount(), 0);
        HCHECK(mgr.setScene(Screen::SetSceneArg(2, SwitchTiming::Immediate, Backup::Drop)));
        // No update has run since the request: over a loaded scene an immediate switch happens
        // inside the setScene call.
        HCHECK_EQ(mgr.getCurrentSceneType(), 2);
    });
}

TEST(ScreenMgr, ObjectsAreFoundByNameInTheirScene) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.scripts[1].objects = 3;
        mgr.open(1);
        HCHECK(mgr.scene()->findObj("second") == mgr.scene()->obj(1));
        HCHECK(mgr.scene()->findObj("fourth") == nullptr);
        HCHECK(mgr.scene()->obj(2)->getOwner() == mgr.scene());
    });
}

TEST(ScreenMgr, AMemberOf1024BytesPassesTheSizeCheck) {
    inHeapChild([] {
        MgrTestMgr mgr;
        // It reports tag A, which scene 2 expects, so the size is the only thing that could be
        // refused.
        MgrTestSizedMember member(1024);
        mgr.setScene(waitingSet(1));
        mgr.update();
        HCHECK(mgr.setScene(waitingSet(2, &member)));
    });
}

TEST(ScreenMgr, AMemberOf1025BytesStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(2u << 20);
            MgrTestMgr mgr;
            MgrTestSizedMember member(1025);
            mgr.setScene(waitingSet(1));
            // No update follows, so the stop has to come from this call: the size is checked when
            // the request is made, even while scene 1 is still loading.
            mgr.setScene(waitingSet(2, &member));
        },
        "dispMember[A] Size over. \n 1025 max:1024"));
}

TEST(ScreenMgr, TheFatalStops) {
    struct Case {
        const char* message;
        // A plain function pointer, so the case lambdas cannot capture anything; what they need
        // comes in through the manager.
        void (*run)(MgrTestMgr&);
    };
    const Case cases[] = {
        {"to   [DRM] [A]\nfrom [DRM] [B]\n",
         [](MgrTestMgr& mgr) {
             MgrTestMemberB other;
             mgr.setScene(waitingSet(1, &other));
         }},
        {"シーンの生成に失敗", [](MgrTestMgr& mgr) { mgr.setScene(waitingSet(12)); }},
        {"can't reset. owner[DRM]  member[A]\n",
         [](MgrTestMgr& mgr) {
             // The held load keeps the scene loading, the state in which reset stops instead of
             // answering false.
             mgr.loader.holdLoads = true;
             mgr.setScene(waitingSet(1));
             mgr.reset();
         }},
        {"Mismatch arg. current scene:1 arg:7\n",
         [](MgrTestMgr& mgr) {
             struct Arg final : Screen::StartSceneArgTemplate<Arg> {
                 int getSceneType() const override { return 7; }
             };
             // Holding the load puts the start in the queue. After finishHeld the first update
             // sees the load done and the second reaches the start, whose argument names scene 7
             // while scene 1 is current.
             mgr.loader.holdLoads = true;
             mgr.setScene(waitingSet(1));
             const Arg arg;
             mgr.startScene(&arg);
             mgr.loader.finishHeld();
             mgr.update();
             mgr.update();
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own root heap and manager, since a stop ends the run it happens in.
        EXPECT_TRUE(panicsWith(
            [&] {
                makeRoot(2u << 20);
                MgrTestMgr mgr;
                c.run(mgr);
            },
            c.message))
            << c.message;
    }
}

TEST(ScreenMgr, ResetFreesTheSceneCommandsAndBackups) {
    inHeapChild([] {
        MgrTestMgr mgr;
        mgr.scripts[2].keepsBackup = true;
        mgr.open(1);
        mgr.setScene(Screen::SetSceneArg(2, SwitchTiming::Immediate, Backup::Keep));
        mgr.update();
        mgr.startScene(nullptr);
        // Leaves commands waiting, so that reset has a scene, a queue and the back-up record of
        // scene 1 to clear together.
        mgr.setScene(waitingSet(3));
        HCHECK(mgr.reset());
        HCHECK(mgr.getCurrentScene() == nullptr);
        HCHECK_EQ(mgr.pendingCommandCount(), 0);
        HCHECK_EQ(mgr.backupSceneCount(), 0);
        HCHECK_EQ(mgr.loader.releaseAlls, 1);
        // Every command is free again: ten more can be outstanding.
        mgr.loader.holdLoads = true;
        mgr.setScene(waitingSet(1));
        // Ten is the full capacity, so a single command not given back by reset would stop the
        // child here.
        for (int i = 0; i < 10; ++i) mgr.startScene(nullptr);
        HCHECK_EQ(mgr.pendingCommandCount(), 10);
    });
}

TEST(ScreenMgr, ADummyMemberResetsTheSceneAndAnotherScenesMemberIsRefused) {
    inHeapChild([] {
        MgrTestMgr mgr;
        MgrTestMemberA a;
        a.value = 5;
        mgr.open(1, &a);
        MgrTestMemberB other;
        // A foreign member is refused with false and the scene keeps the one it had. The same
        // mismatch in setScene is a fatal stop.
        HCHECK(!mgr.setDispMember(other));
        HCHECK(mgr.getDispMember()->isID(kDrm, Screen::tag("A")));
        a.value = 6;
        HCHECK(mgr.setDispMember(a));
        HCHECK_EQ(static_cast<MgrTestMemberA*>(mgr.getDispMember())->value, 6);
        // The dummy is accepted although its ID is not the scene's. It is a temporary that is gone
        // after this statement, so the check below reads the manager's own copy.
        HCHECK(mgr.setDispMember(dr::Screen::DispMemberDummy()));
        HCHECK(mgr.getDispMember()->isID(kDrm, Screen::tag("DUMMY")));
        // A switch that brings the dummy gives the scene its default.
        dr::Screen::DispMemberDummy dummy;
        mgr.setScene(Screen::SetSceneArg(2, SwitchTiming::Immediate, Backup::Drop, &dummy));
        HCHECK_EQ(mgr.getCurrentSceneType(), 2);
        HCHECK(mgr.getDispMember()->isID(kDrm, Screen::tag("DUMMY")));
    });
}

// A page finds its record inside the scene's copy of the composite; the
// copy's chain points into the copy, never into the caller's record.
TEST(ScreenMgr, PagesAreFoundInTheCopiedCompositeAndNoneInTheOriginal) {
    inHeapChild([] {
        MgrTestMgr mgr;
        // Scene 2 asks for B but is given the composite, whose own ID is ALL; the match is found
        // through its chain of pages.
        mgr.scripts[2].member = Screen::tag("B");
        MgrTestMemberAll all;
        all.pageB.value = 9;
        mgr.open(2, &all);
        dr::Screen::DispMemberBase* copy = mgr.getDispMember();
        auto* page = static_cast<MgrTestMemberB*>(copy->getSubMember(kDrm, Screen::tag("B")));
        HCHECK(page != nullptr);
        HCHECK(all.getSubMember(kDrm, Screen::tag("B")) != page);
        // Comparing addresses proves that the link leads into the copy. The value alone would be 9
        // in either record.
        HCHECK(page == &static_cast<MgrTestMemberAll*>(copy)->pageB);
        HCHECK_EQ(page->value, 9);
    });
}

TEST(DispMember, AChainTakesElevenRecordsAndIsSearchedTenDeep) {
    MgrTestMemberA records[12];
    // Every add goes through records[0] and is appended at the end of the chain: the head and ten
    // links make eleven records, and the next add is refused.
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(records[0].addSubMember(&records[i])) << i;
    EXPECT_FALSE(records[0].addSubMember(&records[11]));
    EXPECT_EQ(records[10].subMember, nullptr);
    // Past the tenth link the search gives up.
    MgrTestMemberB far;
    // Linked by hand, because addSubMember would refuse it. From records[0] it is the eleventh
    // link and out of reach; from records[1] it is the tenth and is still found.
    records[10].subMember = &far;
    EXPECT_EQ(records[0].getSubMember(kDrm, Screen::tag("B")), nullptr);
    EXPECT_EQ(records[1].getSubMember(kDrm, Screen::tag("B")), &far);
    // The search covers the links only, so a lone record does not find itself, even by its own ID.
    EXPECT_EQ(MgrTestMemberB().getSubMember(kDrm, Screen::tag("B")), nullptr);
}

TEST(DispMember, TagsReadAsTheirLetters) {
    // The first letter takes the highest byte: S, A, V, E are 0x53, 0x41, 0x56, 0x45.
    EXPECT_EQ(Screen::tag("SAVE"), 0x53415645u);
    char text[9];
    // Eight letters fill the 64-bit tag completely, so the buffer needs nine bytes for the
    // terminator.
    Screen::tagText(Screen::tag("SM_PAUSE"), text);
    EXPECT_STREQ(text, "SM_PAUSE");
    MgrTestMemberAll all;
    all.getMemberName(text);
    // The buffer still held eight letters; the shorter name must end after its third, with neither
    // padding nor old text behind it.
    EXPECT_STREQ(text, "ALL");
}

} // namespace
