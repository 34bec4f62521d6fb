#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/include/QSystem/QKernel/hooks/sound.h"

using heaptest::freeBlocks;
using heaptest::inChild;
using heaptest::makeRoot;

namespace {

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Destruction order of the disposers below.
char g_log[64];
int g_log_len = 0;
void note(char c) {
    if (g_log_len < 63) g_log[g_log_len++] = c;
    g_log[g_log_len] = 0;
}

struct Tracked : QKRDisposer {
    char name;
    QKRHeap* expectedParentAlive; // a heap that must still exist when this dies
    QKRHeap* expectedIn;
    explicit Tracked(char n, QKRHeap* alive = nullptr, QKRHeap* in = nullptr)
        : name(n), expectedParentAlive(alive), expectedIn(in) {}
    ~Tracked() override {
        note(name);
        // The heap holding this object is destroyed after its objects: it is
        // still a child of its parent while they go.
        if (expectedIn) HCHECK(expectedIn->getParent() == expectedParentAlive);
    }
};

TEST(QKRHeap, RootCreationAndRoles) {
    auto r = inChild([] {
        HCHECK(QKRExpHeap::createRoot(false) == nullptr); // no arena yet
        QKRExpHeap* root = makeRoot(1u << 20);
        HCHECK(root != nullptr);
        HCHECK_EQ(QKRHeap::getRootHeap(), root);
        HCHECK_EQ(QKRHeap::getSystemHeap(), root);
        HCHECK_EQ(QKRHeap::getCurrentHeap(), root);
        HCHECK_EQ(addr(root->getStartAddr()), addr(root) + 256);
        HCHECK_EQ(addr(root) % 32, 0u);
        // The arena is used up.
        HCHECK_EQ(pc_os_get_arena_lo(), pc_os_get_arena_hi());

        // A heap made while the root holds the roles takes them.
        QKRExpHeap* a = QKRExpHeap::create(0x10000, nullptr, false);
        HCHECK_EQ(QKRHeap::getCurrentHeap(), a);
        HCHECK_EQ(QKRHeap::getSystemHeap(), a);
        QKRExpHeap* b = QKRExpHeap::create(0x10000, nullptr, false);
        HCHECK_EQ(QKRHeap::getCurrentHeap(), a);
        QKRExpHeap* c = QKRExpHeap::create(0x1000, b, false);
        HCHECK_EQ(QKRHeap::getCurrentHeap(), a);
        HCHECK_EQ(c->becomeCurrentHeap(), a);
        HCHECK_EQ(b->becomeSystemHeap(), a);

        // Destroying the current heap hands the role to the root's first child.
        c->destroy();
        HCHECK_EQ(QKRHeap::getCurrentHeap(), a);
        HCHECK_EQ(QKRHeap::getSystemHeap(), b);
        // A heap that is only the system heap gives that role alone.
        b->destroy();
        HCHECK_EQ(QKRHeap::getSystemHeap(), a);
        HCHECK_EQ(QKRHeap::getCurrentHeap(), a);
        // Without other children of the root the roles go back to the root.
        a->destroy();
        HCHECK_EQ(QKRHeap::getCurrentHeap(), root);
        HCHECK_EQ(QKRHeap::getSystemHeap(), root);
        HCHECK_EQ(freeBlocks(root), 1);
        HCHECK(root->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRHeap, SecondRootStops) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap::createRoot(false);
    });
    EXPECT_TRUE(r.aborted()) << r.err;
    EXPECT_NE(r.err.find("OSPanic src/QSystem/QKernel/QKRExpHeap:"), std::string::npos) << r.err;
}

TEST(QKRHeap, ArenaBoundsAreRoundedTo32) {
    auto r = inChild([] {
        static unsigned char arena[4096 + 64];
        std::uintptr_t base = (addr(arena) + 31) & ~std::uintptr_t(31);
        pc_os_set_arena_lo(reinterpret_cast<void*>(base + 5));
        pc_os_set_arena_hi(reinterpret_cast<void*>(base + 4096 + 7));
        void* start = nullptr;
        std::uint32_t size = 0;
        HCHECK(QKRHeap::initArena(&start, &size));
        HCHECK_EQ(addr(start), base + 32);
        HCHECK_EQ(size, 4096u - 32);
        HCHECK_EQ(addr(pc_os_get_arena_lo()), base + 4096);
        HCHECK_EQ(addr(pc_os_get_arena_hi()), base + 4096);
        HCHECK(!QKRHeap::initArena(&start, &size)); // empty now
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRHeap, FindLocatesTheInnermostHeap) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot();
        QKRExpHeap* a = QKRExpHeap::create(0x10000, nullptr, false);
        QKRExpHeap* b = QKRExpHeap::create(0x10000, nullptr, false);
        QKRSolidHeap* inner = QKRSolidHeap::create(0x1000, b, false);
        void* pa = a->alloc(16, 0);
        void* pi = inner->alloc(16, 0);
        HCHECK_EQ(QKRHeap::findFromRoot(pa), a);
        HCHECK_EQ(QKRHeap::findFromRoot(pi), inner);
        // A heap's own object lies in its parent, outside its own range.
        HCHECK_EQ(QKRHeap::findFromRoot(inner), b);
        HCHECK_EQ(QKRHeap::findFromRoot(root), nullptr);
        HCHECK_EQ(QKRHeap::findFromRoot(root->getEndAddr()), nullptr);
        int local = 0;
        HCHECK_EQ(QKRHeap::findFromRoot(&local), nullptr);
        HCHECK_EQ(b->find(pi), inner);
        HCHECK_EQ(b->find(pa), nullptr);
        HCHECK_EQ(a->find(pa), a);
        // The static free finds the heap itself.
        QKRHeap::free(pa, nullptr);
        HCHECK_EQ(a->getSize(pa), -1);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRHeap, DisposersRegisterWithTheirHeap) {
    auto r = inChild([] {
        static Tracked outside('s');
        makeRoot();
        HCHECK_EQ(outside.getDisposerHeap(), nullptr);
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        Tracked* t = new (heap, 0) Tracked('t');
        HCHECK_EQ(t->getDisposerHeap(), heap);
        HCHECK_EQ(heap->getDisposerList().getNumLinks(), 1u);
        delete t;
        HCHECK_EQ(heap->getDisposerList().getNumLinks(), 0u);
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK(std::strcmp(g_log, "t") == 0);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRHeap, EmptyingAHeapDestroysChildObjectsBeforeChildHeaps) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* parent = QKRExpHeap::create(0x20000, nullptr, false);
        new (parent, 0) Tracked('x');
        QKRExpHeap* child = QKRExpHeap::create(0x4000, parent, false);
        QKRSolidHeap* grandchild = QKRSolidHeap::create(0x1000, child, false);
        new (child, 0) Tracked('y', parent, child);
        new (grandchild, 0) Tracked('z', child, grandchild);
        new (parent, 0) Tracked('w');
        HCHECK_EQ(child->getDisposerHeap(), parent);
        HCHECK_EQ(grandchild->getDisposerHeap(), child);
        unsigned before = QKRHeap::getFreeAllCount();
        parent->freeAll();
        HCHECK_EQ(QKRHeap::getFreeAllCount(), before + 1);
        // Registration order: x, the child heap (its grandchild, then y), w.
        HCHECK(std::strcmp(g_log, "xzyw") == 0);
        HCHECK_EQ(parent->getHeapTree().getNumChildren(), 0u);
        HCHECK_EQ(parent->getDisposerList().getNumLinks(), 0u);
        HCHECK_EQ(freeBlocks(parent), 1);
        HCHECK(parent->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRHeap, FreeTailDisposesObjectsInTailBlocks) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        new (heap, 0) Tracked('h');
        new (heap, -4) Tracked('t');
        new (heap, 0) Tracked('i');
        heap->freeTail();
        HCHECK(std::strcmp(g_log, "t") == 0);
        HCHECK_EQ(heap->getDisposerList().getNumLinks(), 2u);
        QKRSolidHeap* solid = QKRSolidHeap::create(0x1000, nullptr, false);
        new (solid, 0) Tracked('H');
        new (solid, -4) Tracked('T');
        solid->freeTail();
        HCHECK(std::strcmp(g_log, "tT") == 0);
    });
    EXPECT_CHILD_OK(r);
}

struct Flagged {
    static inline bool constructed = false;
    char bytes[0x4000];
    Flagged() { constructed = true; }
};

// An empty array of a 16-byte-aligned type asks for no bytes; small blocks
// before it leave the heap at every offset.
TEST(QKRHeap, EmptyArraysOfWideTypesAreAligned) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap::create(0x10000, nullptr, false);
        volatile int empty = 0;
        struct alignas(16) Quad {
            float v[4];
        };
        std::vector<void*> kept;
        for (int k = 1; k <= 8; ++k) {
            kept.push_back(new char[size_t(k)]);
            Quad* none = new Quad[size_t(empty)];
            HCHECK_EQ(addr(none) % 16, 0u);
            kept.push_back(none);
        }
        for (void* b : kept) operator delete[](b);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRHeap, GlobalOperatorsUseTheCurrentHeap) {
    auto r = inChild([] {
        void* before = operator new(32); // no heap yet: the C heap
        QKRExpHeap* root = makeRoot();
        HCHECK_EQ(QKRHeap::findFromRoot(before), nullptr);
        delete static_cast<char*>(before); // outside the root: back to the C heap

        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        int* p = new int(7);
        HCHECK_EQ(QKRHeap::findFromRoot(p), heap);
        char* arr = new char[24];
        HCHECK_EQ(QKRHeap::findFromRoot(arr), heap);
        HCHECK_EQ(addr(arr) % 16, 0u); // what any 16-byte object may need
        delete p;
        delete[] arr;
        HCHECK_EQ(freeBlocks(heap), 1);

        {
            PcHostHeapScope host;
            HCHECK(QKRHeap::getThreadUsesMalloc());
            void* z = operator new(0);
            HCHECK(z != nullptr);
            HCHECK_EQ(QKRHeap::findFromRoot(z), nullptr);
            HCHECK(malloc_usable_size(z) >= 1);
            operator delete(z);
            // A heap given explicitly wins over the thread's switch.
            void* h = operator new(16, root, 0);
            HCHECK_EQ(QKRHeap::findFromRoot(h), root);
            operator delete(h);
            auto* aligned = new (std::align_val_t(64)) char[10];
            HCHECK_EQ(addr(aligned) % 64, 0u);
            operator delete[](aligned, std::align_val_t(64));
        }
        HCHECK(!QKRHeap::getThreadUsesMalloc());
        QKRHeap::setThreadUsesMalloc(true);
        HCHECK(pc_thread_uses_malloc());
        QKRHeap::setThreadUsesMalloc(false);

        // Aligned and tail forms.
        void* t = operator new(40, -4);
        HCHECK(QKRExpHeap::MemBlock::fromData(t)->isTail());
        operator delete(t);
        struct alignas(128) Wide {
            char c;
        };
        Wide* w = new Wide;
        HCHECK_EQ(addr(w) % 128, 0u);
        HCHECK_EQ(QKRHeap::findFromRoot(w), heap);
        delete w;

        operator delete(nullptr);
        // A failing allocation returns null; a new-expression then constructs
        // nothing where the compiler checks its result (gcc's -fcheck-new,
        // which the game is built with; clang has no such switch).
        QKRExpHeap* tiny = QKRExpHeap::create(0x1000, nullptr, false);
        tiny->becomeCurrentHeap();
        HCHECK(operator new(sizeof(Flagged), std::nothrow) == nullptr);
#if defined(ZB_CHECK_NEW)
        Flagged* f = new Flagged;
        HCHECK(f == nullptr);
        HCHECK(!Flagged::constructed);
#endif
        heap->becomeCurrentHeap();
        HCHECK_EQ(freeBlocks(heap), 1);
    });
    EXPECT_CHILD_OK(r);
}

// What a second thread saw of the heaps, step by step.
struct ThreadView {
    QKRHeap* atStart = nullptr;
    QKRHeap* blockIn = nullptr;
    QKRHeap* afterSwitch = nullptr;
    QKRHeap* afterHandOver = nullptr;
    std::atomic<int> step{0};
};

void waitStep(const std::atomic<int>& step, int wanted) {
    for (int i = 0; i < 20000 && step.load() < wanted; i++) usleep(100);
}

// Every thread has its own current heap: a new thread starts on the system
// heap whatever the creator has current, its switches never move the
// creator's heap, and a heap destroyed by another thread hands the role over.
TEST(QKRHeap, EachThreadHasItsOwnCurrentHeap) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(1u << 20);
        QKRHeap* early = nullptr;
        std::thread([&] { early = QKRHeap::getCurrentHeap(); }).join();
        HCHECK_EQ(early, root); // only the root so far: it is the system heap

        QKRExpHeap* system = QKRExpHeap::create(0x10000, nullptr, false); // takes both roles
        QKRExpHeap* mine = QKRExpHeap::create(0x10000, nullptr, false);
        QKRExpHeap* theirs = QKRExpHeap::create(0x10000, nullptr, false);
        HCHECK_EQ(QKRHeap::getSystemHeap(), system);
        mine->becomeCurrentHeap();
        ThreadView view;
        std::thread worker([&] {
            view.atStart = QKRHeap::getCurrentHeap();
            int* p = new int(1);
            view.blockIn = QKRHeap::findFromRoot(p);
            delete p;
            theirs->becomeCurrentHeap();
            view.afterSwitch = QKRHeap::getCurrentHeap();
            view.step = 1;
            waitStep(view.step, 2); // the main thread destroys `theirs`
            view.afterHandOver = QKRHeap::getCurrentHeap();
        });
        waitStep(view.step, 1);
        HCHECK_EQ(view.atStart, system);
        HCHECK_EQ(view.blockIn, system);
        HCHECK_EQ(view.afterSwitch, theirs);
        HCHECK_EQ(QKRHeap::getCurrentHeap(), mine);
        int* q = new int(2);
        HCHECK_EQ(QKRHeap::findFromRoot(q), mine);
        delete q;
        theirs->destroy();
        view.step = 2;
        worker.join();
        HCHECK_EQ(view.afterHandOver, system); // the root's first child
        HCHECK_EQ(QKRHeap::getCurrentHeap(), mine);
    });
    EXPECT_CHILD_OK(r);
}

// A scope gives a thread a heap for its length, nested scopes unwind in
// order, and a thread that had chosen none follows the system heap again.
TEST(QKRHeap, ThreadHeapScopeRestoresWhatTheThreadHad) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(1u << 20);
        QKRExpHeap* a = QKRExpHeap::create(0x10000, nullptr, false);
        QKRExpHeap* b = QKRExpHeap::create(0x10000, nullptr, false);
        bool ok = false;
        std::thread([&] {
            bool good = QKRHeap::getCurrentHeap() == a;
            {
                QKRThreadHeapScope outer(b);
                good = good && QKRHeap::getCurrentHeap() == b;
                {
                    QKRThreadHeapScope none(nullptr); // the C heap
                    int* p = new int(4);
                    good = good && QKRHeap::getCurrentHeap() == nullptr && QKRHeap::findFromRoot(p) == nullptr;
                    delete p;
                }
                good = good && QKRHeap::getCurrentHeap() == b;
                // A switch inside the scope ends with it.
                root->becomeCurrentHeap();
                good = good && QKRHeap::getCurrentHeap() == root;
            }
            good = good && QKRHeap::getCurrentHeap() == a;
            b->becomeSystemHeap();
            good = good && QKRHeap::getCurrentHeap() == b; // follows the role
            ok = good;
        }).join();
        HCHECK(ok);
        HCHECK_EQ(QKRHeap::getCurrentHeap(), a); // the main thread chose `a` when it was made
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRHeap, HeapLogReportsStompsAndFreeAll) {
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_HEAP_LOG"] = "1";
    auto r = inChild(
        [] {
            makeRoot();
            QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
            void* a = heap->alloc(64, 0);
            heap->free(a);
            zbtest::fake::QKernel::sound().live_scene = static_cast<char*>(a) + 16;
            void* b = heap->alloc(64, 0);
            HCHECK_EQ(b, a);
            heap->free(b);
            void* c = operator new(64); // the operators make no stomp check
            HCHECK(addr(c) <= addr(a) + 16 && addr(a) + 16 < addr(c) + 64);
            operator delete(c);
            zbtest::fake::QKernel::sound().live_scene = nullptr;
            heap->freeAll();
        },
        opt);
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.err.find("[QKRHeap] ALLOC STOMPS live Scene "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ALLOC STOMPS"), r.err.rfind("ALLOC STOMPS")) << r.err;
    EXPECT_NE(r.err.find(" size=64 heap="), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[QKRHeap] freeAll heap="), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" size=65280\n"), std::string::npos) << r.err;
}

TEST(QKRHeap, HeapLogOffByDefault) {
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_HEAP_LOG"] = "0";
    auto r = inChild(
        [] {
            makeRoot();
            QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
            zbtest::fake::QKernel::sound().live_scene = heap->getStartAddr();
            heap->alloc(64, 0);
            heap->freeAll();
        },
        opt);
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.err.find("[QKRHeap]"), std::string::npos) << r.err;
}

} // namespace
