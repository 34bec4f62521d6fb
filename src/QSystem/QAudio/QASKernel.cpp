/*
 * Holds the audio system's shared heaps, request buffer and task thread, and hands out ranges of a
 * separate address space through a tree of QASHeap nodes. The nodes record just start and size; no
 * memory behind the ranges is touched here. Each parent keeps its children in address order with a
 * cursor at the last one placed from the bottom, and alloc and allocTail fill the gap behind it
 * from both ends. setup has to run before createTaskThread, which allocates from the heap it
 * stores, and sendTask fails until that thread exists. The resource loader reads archive entries
 * by id.
 */
#include "QSystem/QAudio/QASKernel.h"

#include <cstdio>
#include <new>

#include "QSystem/QAudio/QASLog.h"
#include "QSystem/QAudio/QASTaskThread.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRLog.h"

namespace {

constexpr uint32_t kAramAlign = 32;

// Adds 31 and clears the low five bits: 33 becomes 64, and 64 stays 64.
uint32_t roundUp32(uint32_t size) { return (size + kAramAlign - 1) & ~(kAramAlign - 1); }

struct KernelState {
    QKRHeap* systemHeap = nullptr;
    QKRExpHeap* commandHeap = nullptr;
    QASRequestBuffer* requestBuffer = nullptr;
    QASTaskThread* taskThread = nullptr;
};

KernelState& kernel() {
    static KernelState state;
    return state;
}

// Made on first use, so that its mutex is registered after the host's
// registries exist.
QASHeap& rootHeap() {
    static QASHeap root;
    return root;
}

QASHeap* heapOf(QSUPtrLink* link) { return link ? static_cast<QASHeap*>(link->getObjectPtr()) : nullptr; }

uint64_t endOf(const QASHeap* node) { return node->getStart() + node->getSize(); }

} // namespace

// ------------------------------------------------------------------- heap

QASHeap::QASHeap(QASDisposer* owner) : mChildren(), mLink(this), mOwner(owner) { pc_os_init_mutex(&mMutex); }

QASHeap::~QASHeap() = default;

QASHeap* QASHeap::getFirstAfterCursor() const {
    return heapOf(mCursor ? mCursor->mLink.getNext() : mChildren.getFirstLink());
}

// Measures the gap from the cursor's end, or the parent's start without a cursor, to the next
// child or the parent's end.
uint32_t QASHeap::getFreeAfterCursor() const {
    const QASHeap* next = getFirstAfterCursor();
    const uint64_t limit = next ? next->mStart : mStart + mSize;
    const uint64_t used = mCursor ? endOf(mCursor) : mStart;
    return uint32_t(limit - used);
}

uint32_t QASHeap::getUsedToCursor() const { return mCursor ? uint32_t(endOf(mCursor) - mStart) : 0; }

// Links the node before `before`, or last when that is null. The caller picks the place so that
// the list stays in address order, which the gap searches rely on.
void QASHeap::insertAt(QASHeap* parent, QASHeap* node, QASHeap* before, uint64_t start, uint32_t size, bool asFirst) {
    node->mStart = start;
    node->mSize = size;
    node->mParent = parent;
    node->mCursor = nullptr;
    if (before)
        parent->mChildren.insert(&before->mLink, &node->mLink);
    else
        parent->mChildren.append(&node->mLink);
    if (asFirst) parent->mCursor = node;
}

// Offsets are relative to the parent. With the cursor ending at 0x100 and the next child at 0x300,
// a size of 0x80 goes to 0x100 from the bottom or to 0x280 at the top. A top placement leaves the
// cursor alone, so the gap between stays usable from both ends.
bool QASHeap::placeAfterCursor(QASHeap* node, QASHeap* parent, uint32_t size, bool atTop) {
    const uint32_t usedEnd = parent->getUsedToCursor();
    QASHeap* next = parent->getFirstAfterCursor();
    const uint32_t limit = next ? uint32_t(next->mStart - parent->mStart) : parent->mSize;
    // Added in 64 bits, since used end plus size could wrap in 32.
    if (uint64_t(limit) >= uint64_t(usedEnd) + size) {
        const uint64_t start = parent->mStart + (atTop ? limit - size : usedEnd);
        insertAt(parent, node, next, start, size, !atTop);
        return true;
    }
    // A tail request that misses this gap fails; a bottom request goes on to search the holes left
    // by freed children.
    if (atTop) return false;
    return placeBestFit(node, parent, size, limit);
}

// The smallest gap that holds the size before the cursor's successor; the
// space after the last child counts only when strictly smaller.
bool QASHeap::placeBestFit(QASHeap* node, QASHeap* parent, uint32_t size, uint32_t limit) {
    const uint64_t bound = parent->mStart + limit;
    uint64_t pos = parent->mStart;
    uint64_t bestStart = 0, bestGap = 0;
    QASHeap* bestBefore = nullptr;
    bool found = false;
    QSUPtrLink* link = parent->mChildren.getFirstLink();
    for (; link && pos < bound; link = link->getNext()) {
        QASHeap* child = heapOf(link);
        const uint64_t gap = child->mStart - pos;
        // For a size of 0x20, a hole of 0x40 followed by one of 0x20 gives the second. Among equal
        // holes the first stays chosen.
        if (gap >= size && (!found || gap < bestGap)) {
            found = true;
            bestGap = gap;
            bestStart = pos;
            bestBefore = child;
        }
        pos = endOf(child);
    }
    // The list ended before the bound, so the space up to the parent's end is one more candidate.
    // A null bestBefore then appends the node.
    const bool ranOut = !link && parent->mChildren.getNumLinks() > 0 && pos < bound;
    if (ranOut) {
        const uint64_t rest = parent->mStart + parent->mSize - pos;
        if (rest >= size && (!found || rest < bestGap)) {
            found = true;
            bestStart = pos;
            bestBefore = nullptr;
        }
    }
    if (!found) return false;
    QASHeap* cursor = parent->mCursor;
    insertAt(parent, node, bestBefore, bestStart, size, false);
    // The cursor moves just when the new node directly follows it, or comes first while there is
    // none. A hole filled further down must not pull it back.
    const bool followsCursor = cursor && node->mLink.getPrev() == &cursor->mLink;
    const bool becameFirst = !cursor && parent->mChildren.getFirstLink() == &node->mLink;
    if (followsCursor || becameFirst) parent->mCursor = node;
    return true;
}

bool QASHeap::alloc(QASHeap* node, QASHeap* parent, uint32_t size) {
    node->lock();
    parent->lock();
    // The node must not be placed yet and the parent must be; both are tested under their locks.
    const bool ok = !node->isPlaced() && parent->isPlaced() && placeAfterCursor(node, parent, roundUp32(size), false);
    parent->unlock();
    node->unlock();
    return ok;
}

bool QASHeap::allocTail(QASHeap* node, QASHeap* parent, uint32_t size) {
    node->lock();
    parent->lock();
    const bool ok = !node->isPlaced() && parent->isPlaced() && placeAfterCursor(node, parent, roundUp32(size), true);
    parent->unlock();
    node->unlock();
    return ok;
}

// Frees the whole subtree, children first, and returns false for a node that is not placed.
// Freeing a child locks its parent again while this call holds that lock, so the lock must be
// re-entrant.
bool QASHeap::free(QASHeap* node) {
    node->lock();
    if (!node->isPlaced()) {
        node->unlock();
        return false;
    }
    // Each pass has to take the first child off the list, or the loop would fetch the same link
    // forever.
    while (QSUPtrLink* first = node->mChildren.getFirstLink()) {
        QASHeap* child = heapOf(first);
        if (!free(child)) node->mChildren.remove(first); // an unplaced child never stays listed
    }
    if (QASHeap* parent = node->mParent) {
        parent->lock();
        // Freeing the cursor node moves the cursor to the sibling before it, or to none, so its
        // space joins the gap behind the cursor. Space freed elsewhere is found again by
        // placeBestFit.
        if (parent->mCursor == node) parent->mCursor = heapOf(node->mLink.getPrev());
        parent->mChildren.remove(&node->mLink);
        parent->unlock();
    }
    node->mParent = nullptr;
    node->mStart = 0;
    node->mSize = 0;
    node->mCursor = nullptr;
    node->unlock();
    // Called after the fields are cleared and the lock is dropped, so the owner sees a node
    // without range or parent.
    if (node->mOwner) node->mOwner->onDispose();
    return true;
}

void* QASHeap::allocAll(QASHeap*) { QKRUnimplemented("void* QASHeap::allocAll(QASHeap*)"); }
int QASHeap::getTotalFreeSize() const { QKRUnimplemented("int QASHeap::getTotalFreeSize() const"); }
int QASHeap::getFreeSize() const { QKRUnimplemented("int QASHeap::getFreeSize() const"); }
void* QASSolidHeap::alloc(uint32_t) { QKRUnimplemented("void* QASSolidHeap::alloc(u32)"); }

// ----------------------------------------------------------------- kernel

void QASKernel::setup(QKRHeap* heap, uint32_t commandHeapSize) {
    KernelState& k = kernel();
    k.commandHeap = QKRExpHeap::create(commandHeapSize, heap, false);
    auto* buffer = static_cast<QASRequestBuffer*>(QKRHeap::alloc(sizeof(QASRequestBuffer), 4, heap));
    pc_os_init_mutex(&buffer->mutex);
    // The first page comes from the command heap as raw memory, so its counters and link are set
    // by hand.
    auto* page = static_cast<QASRequestPage*>(QKRHeap::alloc(QASRequestPage::kBytes, 8, k.commandHeap));
    page->next = nullptr;
    page->used = 0;
    page->live = 0;
    buffer->newest = page;
    k.requestBuffer = buffer;
    k.systemHeap = heap;
}

void QASKernel::setupAramHeap(uint32_t start, uint32_t size) {
    QASHeap& root = rootHeap();
    root.lock();
    root.mCursor = nullptr;
    // The start moves up to a multiple of 32 and the end stays: start 100 and size 1000 give start
    // 128 and size 972.
    const uint32_t rounded = roundUp32(start);
    root.mStart = rounded;
    root.mSize = start + size - rounded;
    root.unlock();
}

QKRHeap* QASKernel::getSystemHeap() { return kernel().systemHeap; }
QKRExpHeap* QASKernel::getCommandHeap() { return kernel().commandHeap; }
QASRequestBuffer* QASKernel::getRequestBuffer() { return kernel().requestBuffer; }
QASHeap* QASKernel::getAramHeap() { return &rootHeap(); }
QASTaskThread* QASKernel::getTaskThread() { return kernel().taskThread; }

bool QASKernel::createTaskThread(int priority, int messageCount, uint32_t stackSize) {
    KernelState& k = kernel();
    void* memory = QKRHeap::alloc(sizeof(QASTaskThread), 4, k.systemHeap);
    k.taskThread = new (memory) QASTaskThread(k.systemHeap, priority, messageCount, stackSize);
    k.taskThread->resume();
    return true;
}

namespace {

struct TaskRequest {
    uintptr_t value;
    uint32_t* result;
    QASKernel::TaskFunction function;
};
static_assert(sizeof(TaskRequest) == 24);

void runTask(void* argument) {
    const auto* request = static_cast<const TaskRequest*>(argument);
    // The result word is written before the function runs, so the function can already read it.
    if (request->result) *request->result = uint32_t(request->value);
    if (request->function) request->function(request->value);
}

} // namespace

bool QASKernel::sendTask(uintptr_t value, uint32_t* result, TaskFunction function) {
    QASTaskThread* thread = kernel().taskThread;
    if (!thread) return false;
    const TaskRequest request{value, result, function};
    return thread->sendCmdMsg(runTask, &request, sizeof request);
}

int QASKernel::getAramFreeSize() { QKRUnimplemented("int QASKernel::getAramFreeSize()"); }
int QASKernel::getAramSize() { QKRUnimplemented("int QASKernel::getAramSize()"); }

void QASKernel::resetForTests() {
    KernelState& k = kernel();
    // The thread was constructed in heap memory, so its destructor is called by hand before the
    // block is freed. Going through QASHeap::free lets the owners of the ranges hear of it.
    if (k.taskThread) {
        k.taskThread->~QASTaskThread();
        QKRHeap::free(k.taskThread, k.systemHeap);
    }
    QASHeap& root = rootHeap();
    while (QSUPtrLink* first = root.mChildren.getFirstLink()) QASHeap::free(heapOf(first));
    root.mStart = 0;
    root.mSize = 0;
    root.mCursor = nullptr;
    k = KernelState{};
}

// ---------------------------------------------------------- resource loader

uint32_t QASResourceLoader::getResourceSize(QKRMemArchive* archive, uint16_t id) {
    const QKRArchive::SDIFileEntry* entry = archive ? archive->findEntryById(id) : nullptr;
    return entry ? entry->dataSize : 0;
}

uint32_t QASResourceLoader::loadResource(QKRMemArchive* archive, uint16_t id, void* buffer, uint32_t size) {
    if (!archive) return 0;
    // Reports the requested size on success, not the count the read returned.
    return archive->readResourceById(buffer, size, id) ? size : 0;
}

int QASResourceLoader::loadResourceAsync(QKRMemArchive* archive, uint16_t id, void* buffer, uint32_t size,
                                         Completion completion, uintptr_t userValue) {
    if (QASLog::on())
        std::fprintf(stderr, "[qaudio] loadResourceAsync arc=%p id=%u buf=%p size=%u\n", static_cast<void*>(archive),
                     unsigned(id), buffer, size);
    // The read happens in this call, so the completion has run before it returns. A missing
    // archive reaches the completion as result 0, while the return value is 1 either way.
    const uint32_t result = archive ? archive->readResourceById(buffer, size, id) : 0;
    if (completion) completion(result, userValue);
    return 1;
}
