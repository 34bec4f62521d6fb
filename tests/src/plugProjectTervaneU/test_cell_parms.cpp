// The cell pyramid's switch set: its four entries, one instance however often
// it is asked for, and a fresh one with the defaults once the heap holding
// the old one has gone.
#include <gtest/gtest.h>

#include "Game/CellMgrParms.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

namespace {

using Game::CellMgrParms;

TEST(CellParms, FourSwitchesInOrder) {
    CellMgrParms parms;
    EXPECT_STREQ(parms.name, "CellMgr");
    struct Case {
        const char* id;
        const char* comment;
        bool value;
    } const cases[] = {
        {"p000", "バッファを使う", false},
        {"p001", "マジックナンバー", true},
        {"p002", "G-Half", false},
        {"p003", "UpdateMgr", false},
    };
    BaseParm* p = parms.first;
    for (const Case& c : cases) {
        ASSERT_NE(p, nullptr) << c.id;
        auto* entry = static_cast<Parm<bool>*>(p);
        EXPECT_STREQ(entry->id.getStr(), c.id);
        EXPECT_STREQ(entry->comment, c.comment);
        EXPECT_EQ(entry->value, c.value) << c.id;
        EXPECT_FALSE(entry->minimum) << c.id;
        EXPECT_TRUE(entry->maximum) << c.id;
        p = p->next;
    }
    EXPECT_EQ(p, nullptr);
}

// The set lives in a section's heap; destroying that heap ends it and the
// pointer with it, and the next game system's call makes a new one with the
// defaults, not the changed values of the old.
TEST(CellParms, HeapDestroyClearsTheInstanceAndTheNextIsFresh) {
    auto r = heaptest::inChild([] {
        // A game system an earlier test of the process made may have left
        // its set; this child starts without one.
        CellMgrParms::sInstance = nullptr;
        QKRExpHeap* root = heaptest::makeRoot();
        QKRExpHeap* section = QKRExpHeap::create(0x10000, root, false);
        HCHECK(section != nullptr);
        QKRHeap* previous = section->becomeCurrentHeap();
        CellMgrParms::createInstance();
        CellMgrParms* first = CellMgrParms::getInstance();
        CellMgrParms::createInstance();
        HCHECK(CellMgrParms::getInstance() == first);
        first->mMagicNumber.value = false;
        first->mUseBuffer.value = true;
        previous->becomeCurrentHeap();
        section->destroy();
        HCHECK(CellMgrParms::getInstance() == nullptr);
        CellMgrParms::createInstance();
        CellMgrParms* second = CellMgrParms::getInstance();
        HCHECK(second != nullptr);
        HCHECK(second->mMagicNumber.value);
        HCHECK(!second->mUseBuffer.value);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
