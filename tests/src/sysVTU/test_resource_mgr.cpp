// The archive loader and the screen-resource manager: where a load comes
// from, the group ids of the resources, and a read that fails.
#include <cstring>

#include <gtest/gtest.h>

#include "ARAM.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "ResourceMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

class ResourceTest : public zbtest::AssetsTreeTest {};

// The id a new node takes, given the ids in use and the heap's current id.
int nextGroupId(Resource::Mgr& mgr, std::uint8_t current) {
    mgr.heap->changeGroupID(current);
    return mgr.createNewNode("n")->groupId;
}

TEST_F(ResourceTest, NewNodesTakeTheFirstFreeGroupIdDownwards) {
    auto r = inChild([] {
        makeRoot(4u << 20);
        Resource::Mgr a(nullptr, 0x100000);
        HCHECK_EQ(nextGroupId(a, 5), 5);
        HCHECK_EQ(nextGroupId(a, 5), 4);
        HCHECK_EQ(nextGroupId(a, 5), 3);
        Resource::Mgr b(nullptr, 0x100000);
        HCHECK_EQ(nextGroupId(b, 1), 1);
        HCHECK_EQ(nextGroupId(b, 1), 255);
        // 0 only when it is the starting id and free.
        Resource::Mgr c(nullptr, 0x100000);
        HCHECK_EQ(nextGroupId(c, 0), 0);
        HCHECK_EQ(nextGroupId(c, 0), 255);
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(ResourceTest, A255thExistingNodeFailsTheCount) {
    EXPECT_TRUE(panicsWith(
        [] {
            makeRoot(8u << 20);
            Resource::Mgr m(nullptr, 0x200000);
            for (int i = 0; i < 255; i++) m.createNewNode("n"); // the 255th still gets an id
            m.createNewNode("n");
        },
        "Z2Assert"));
}

TEST_F(ResourceTest, LoadWithNeitherSourceGivesNull) {
    tree.write("data/a.bin", std::string(64, 'a'));
    auto r = inChild([] {
        makeRoot(4u << 20);
        LoadResource::Mgr* mgr = LoadResource::Mgr::create();
        ARAM::Mgr::create();
        LoadResource::Arg arg("/data/a.bin");
        arg.useAram = 0;
        arg.useDvd = 0;
        HCHECK(mgr->load(arg) == nullptr);
        HCHECK(mgr->dvdRoot.child == nullptr && mgr->aramRoot.child == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

// Nothing is ever resident: a name the disc alone holds is read again, and
// each read keeps a node of its own.
TEST_F(ResourceTest, ADiscOnlyNameIsReadTwice) {
    tree.write("data/a.bin", std::string(64, 'a'));
    auto r = inChild([] {
        makeRoot(4u << 20);
        LoadResource::Mgr* mgr = LoadResource::Mgr::create();
        ARAM::Mgr::create();
        LoadResource::Arg first("/data/a.bin");
        LoadResource::Node* a = mgr->load(first);
        LoadResource::Arg second("/data/a.bin");
        LoadResource::Node* b = mgr->load(second);
        HCHECK(a && b && a != b);
        HCHECK(a && b && a->data != b->data);
        HCHECK_EQ(mgr->dvdRoot.getChildCount(), 2);
        HCHECK(mgr->aramRoot.child == nullptr);
        HCHECK(a && std::memcmp(a->data, std::string(64, 'a').data(), 64) == 0);
        LoadResource::Arg missing("/data/none.bin");
        HCHECK(mgr->load(missing) == nullptr);
        HCHECK_EQ(mgr->dvdRoot.getChildCount(), 2);
        delete b;
        HCHECK_EQ(mgr->dvdRoot.getChildCount(), 1);
    });
    EXPECT_CHILD_OK(r);
}

struct CallbackProbe {
    QKRHeap* seen = nullptr;
    void run(Resource::MgrCommand*) { seen = QKRHeap::getCurrentHeap(); }
};

TEST_F(ResourceTest, ARequestReadsIntoItsGroupAndAFailedReadIsMarkedFailed) {
    tree.write("layout/a.szs", std::string(100, 'z'));
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(8u << 20);
        ARAM::Mgr::create();
        Resource::Mgr mgr(nullptr, 0x100000);
        Resource::MgrCommand ok;
        CallbackProbe probe;
        Delegate1<CallbackProbe, Resource::MgrCommand*> callback(&probe, &CallbackProbe::run);
        ok.callback = &callback;
        mgr.loadResource(&ok, "/layout/a.szs");
        HCHECK_EQ(ok.type, int(Resource::MgrCommand::kFromDvd));
        HCHECK(!mgr.delFinishCommand(&ok, false)); // not sent to a loader: never done
        ok.loadFromDvd();                          // what the loader thread runs
        HCHECK(!ok.isFailed());
        HCHECK(ok.getResource() != nullptr);
        HCHECK(probe.seen == static_cast<QKRHeap*>(mgr.heap));
        HCHECK(QKRHeap::getCurrentHeap() == static_cast<QKRHeap*>(root));
        HCHECK(ok.callback == nullptr);
        const std::uint32_t before = mgr.heap->getTotalFreeSize();
        HCHECK(mgr.destroy(&ok));
        HCHECK_EQ(ok.type, int(Resource::MgrCommand::kIdle));
        HCHECK(mgr.heap->getTotalFreeSize() > before);
        HCHECK(mgr.nodes.child == nullptr);

        Resource::MgrCommand bad;
        mgr.loadResource(&bad, "/layout/missing.szs");
        bad.loadFromDvd();
        HCHECK(bad.isFailed());
        HCHECK(bad.getResource() == nullptr);
        HCHECK(mgr.delFinishCommand(&bad, true));
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
