// A scene's construction, and its end releasing what its load brought in.
#include <cstring>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "ResourceMgr.h"
#include "Screen/SceneBase.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

// A scene kind whose own end looks at the load command before the base's.
class TestScene final : public Screen::SceneBase {
public:
    explicit TestScene(CNode* commands_ = nullptr) : commands(commands_) {}
    ~TestScene() {
        if (commands) stillQueuedAtOwnEnd = commands->child == &loadCommand;
    }
    int getSceneType() override { return 10000; }
    std::uint32_t getOwnerID() override { return 0; }
    std::uint64_t getMemberID() override { return 0; }
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}

    CNode* commands;
    static inline bool stillQueuedAtOwnEnd = false;
};

TEST(SceneBase, StartsCreatedWithAnIdleUnnamedLoad) {
    TestScene scene;
    EXPECT_STREQ(scene.name, "???");
    EXPECT_EQ(scene.state, Screen::SceneBase::kCreated);
    EXPECT_STREQ(scene.loadCommand.name, "no name");
    EXPECT_EQ(scene.loadCommand.type, Resource::MgrCommand::kIdle);
    EXPECT_EQ(scene.loadCommand.getResource(), nullptr);
}

// The scene kind's end runs first; then the scene's load command frees the
// resource's group (its data and its node) and leaves the manager's queue.
TEST(SceneBase, EndingASceneReleasesItsLoadedResource) {
    auto r = inChild([] {
        makeRoot(4u << 20);
        Resource::Mgr mgr(nullptr, 0x100000);
        const auto empty = mgr.heap->getTotalFreeSize();
        auto* scene = new TestScene(&mgr.commands);
        Resource::Node* node = mgr.createNewNode("/new_screen/eng/res_ground.szs");
        node->data = new (mgr.heap, 32) char[4096]; // stamped with the node's group
        node->command = &scene->loadCommand;
        scene->loadCommand.node = node;
        scene->loadCommand.type = Resource::MgrCommand::kFromDvd;
        mgr.commands.add(&scene->loadCommand);
        HCHECK(mgr.heap->getTotalFreeSize() < empty);
        delete scene;
        HCHECK(TestScene::stillQueuedAtOwnEnd);
        HCHECK(mgr.commands.child == nullptr);
        HCHECK(mgr.nodes.child == nullptr);
        HCHECK_EQ(mgr.heap->getTotalFreeSize(), empty);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
