// Screen resources loaded on the loader thread into the manager's heap, one
// group id per resource.
#include "ResourceMgr.h"

#include <cstdio>
#include <cstring>

#include "ARAM.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"

namespace {
constexpr const char* kResourceMgrSource = "sysVTU/resourceMgr";

bool inChain(const CNode& root, const CNode* node) {
    for (const CNode* n = root.child; n; n = n->next)
        if (n == node) return true;
    return false;
}
} // namespace

namespace Resource {

Mgr2D* mgr2D = nullptr;

Node::Node(const char* name_, QKRHeap* heap_, std::uint8_t groupId_) : heap(heap_), groupId(groupId_) { name = name_; }

// The command and its node must still point at each other here. Mgr::destroy therefore frees the
// group first and resets the command afterwards; a command reset earlier would have a null node
// and stop the program.
Node::~Node() {
    if (!command || command->node != this) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    command->reset();
    removeFromParent();
}

// Each delegate is bound to this object, so a command has to stay at its address while the loader
// thread may still run one of them.
MgrCommand::MgrCommand()
    : residentDelegate(this, &MgrCommand::loadResident),
      dvdDelegate(this, &MgrCommand::loadFromDvd),
      aramDelegate(this, &MgrCommand::loadFromAram) {}

MgrCommand::~MgrCommand() {
    if (node) {
        if (auto* expHeap = static_cast<QKRExpHeap*>(node->heap)) expHeap->freeGroup(node->groupId);
    }
    removeFromParent();
}

// The idle type is what lets loadResource accept the command again. The failed flag keeps its
// value until the next request clears it.
void MgrCommand::reset() {
    type = kIdle;
    node = nullptr;
    queued = 0;
    callback = nullptr;
}

void* MgrCommand::getResource() { return node ? node->data : nullptr; }

void MgrCommand::runCallback() {
    if (!callback) return;
    // The loader thread's allocations go to the resource's heap; the main
    // thread keeps its own current heap meanwhile.
    QKRThreadHeapScope scope(node->heap);
    // The callback runs once. It is cleared after the call, so a new one set from inside the call
    // would be lost.
    callback->invoke(this);
    callback = nullptr;
}

void MgrCommand::loadFromDvd() {
    // The group id is set again because a later createNewNode may have moved the heap to another
    // id since this request was queued. Blocks made under the wrong id would be freed along with
    // another resource.
    node->heap->changeGroupID(node->groupId);
    // An empty name reads nothing: data stays as it was, failed stays false and the callback still
    // runs.
    if (name && name[0]) {
        std::uint32_t size = 0;
        node->data = QKRDvdRipper::loadToMainRAM(name, nullptr, 1, 0, node->heap, 1, 0, nullptr, &size);
        if (!node->data) {
            // The screens wait for the request and take its data: they see
            // it failed rather than reading null as a loaded resource.
            failed = true;
            std::printf("[PC Port] Resource: could not read %s\n", name);
            return;
        }
    }
    runCallback();
}

void MgrCommand::loadFromAram() {
    node->heap->changeGroupID(node->groupId);
    std::uint32_t size = 0;
    node->data = ARAM::mgr && aramNode
                     ? ARAM::mgr->aramToMainRam(aramNode->name, nullptr, 0, 0, 1, 0, node->heap, 1, -1, &size)
                     : nullptr;
    if (!node->data) {
        failed = true;
        std::printf("[PC Port] Resource: could not copy %s from auxiliary RAM\n", name);
        return;
    }
    runCallback();
}

void MgrCommand::loadResident() {
    node->heap->changeGroupID(node->groupId);
    QUTException::panic(kResourceMgrSource, __LINE__, "有りえない状態でございます \n");
}

void MgrCommand::memoryRangeBegin() {
    if (type == kIdle || !node) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    // Until memoryRangeEnd, what is allocated from the current heap belongs to this resource's
    // group and goes when that group is freed. The calls must pair up: a second begin would
    // overwrite savedHeap with the resource heap itself.
    savedHeap = node->heap->becomeCurrentHeap();
    node->heap->changeGroupID(node->groupId);
}

void MgrCommand::memoryRangeEnd() {
    if (!savedHeap) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    savedHeap->becomeCurrentHeap();
    savedHeap = nullptr;
}

Mgr::Mgr(QKRHeap* parent, std::uint32_t size) {
    // A heap made in the root becomes current by itself; the manager's heap
    // must not.
    QKRHeap* current = QKRHeap::getCurrentHeap();
    heap = QKRExpHeap::create(size, parent ? parent : current, true);
    if (!heap) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    if (current && QKRHeap::getCurrentHeap() != current) current->becomeCurrentHeap();
    heapSize = remaining = size;
    nodes.name = "nodes";
    commands.name = "commands";
}

Mgr2D* Mgr2D::create(QKRHeap* parent) {
    if (!parent || mgr2D) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    mgr2D = new Mgr2D(parent);
    return mgr2D;
}

void Mgr::loadResource(MgrCommand* command, const char* name) {
    if (command->type != MgrCommand::kIdle) return;
    // This also unlinks an idle command still listed from an earlier use, which the chain check
    // below would otherwise stop on.
    delFinishCommands();
    if (inChain(commands, command)) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    // Just the pointer is kept. The loader thread reads the text later, and the node is looked up
    // by it for as long as it exists, so the text must stay valid that long.
    command->name = name;
    command->failed = false;
    Node* resident = nullptr;
    for (CNode* n = nodes.child; n; n = n->next)
        if (n->name && std::strcmp(n->name, name) == 0) resident = static_cast<Node*>(n);
    IDelegate* delegate;
    if (resident) {
        command->type = MgrCommand::kResident;
        command->node = resident;
        delegate = &command->residentDelegate;
    } else {
        command->node = createNewNode(name);
        ARAM::Node* entry = ARAM::mgr ? ARAM::mgr->search(name) : nullptr;
        if (entry) {
            command->type = MgrCommand::kFromAram;
            command->aramNode = entry;
            delegate = &command->aramDelegate;
        } else {
            command->type = MgrCommand::kFromDvd;
            delegate = &command->dvdDelegate;
        }
    }
    command->queued = 1;
    commands.add(command);
    command->node->command = command;
    if (sys) sys->queueDvdThreadCommand(&command->dvdCommand, delegate);
}

Node* Mgr::createNewNode(const char* name) {
    bool used[256] = {};
    int count = 0;
    for (CNode* n = nodes.child; n; n = n->next) {
        const std::uint8_t id = static_cast<Node*>(n)->groupId;
        if (used[id]) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
        used[id] = true;
        count++;
    }
    // With 255 nodes present the next one is refused, so at least one id other than 0 is free for
    // the search below.
    if (count > 254) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    // Downwards from the heap's current id to the first free one, 1 wrapping
    // to 255; 0 only when it is the starting id and free.
    std::uint8_t id = heap->getCurrentGroupID();
    if (id != 0 || used[0]) {
        // With 5 as the current id and both 5 and 4 taken, the search stops at 3. With 1 current
        // and taken, it goes on at 255.
        for (int i = 0; i < 256 && (id == 0 || used[id]); i++) id = id <= 1 ? 255 : std::uint8_t(id - 1);
    }
    heap->changeGroupID(id);
    // Allocated after changeGroupID, so the node lies in its own group and freeGroup takes it
    // together with the data.
    Node* node = new (heap, 4) Node(name, heap, id);
    nodes.add(node);
    return node;
}

bool Mgr::destroy(MgrCommand* command) {
    if (command->type == MgrCommand::kIdle || !command->node) return false;
    Node* node = command->node;
    static_cast<QKRExpHeap*>(node->heap)->freeGroup(node->groupId);
    command->reset();
    return true;
}

// A true result removes just the list link. Type and node stay set, so getResource still gives the
// data afterwards.
bool Mgr::delFinishCommand(MgrCommand* command, bool force) {
    if (command->type < 0 || command->type > 2) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
    if (!force && command->queued && command->dvdCommand.getState() != DvdThreadCommand::Done) return false;
    command->removeFromParent();
    return true;
}

void Mgr::delFinishCommands() {
    CNode* n = commands.child;
    while (n) {
        CNode* next = n->next;
        auto* c = static_cast<MgrCommand*>(n);
        if (c->type < -1 || c->type > 2) QUTException::panic(kResourceMgrSource, __LINE__, "Z2Assert");
        if (c->type == MgrCommand::kIdle || !c->queued || c->dvdCommand.getState() == DvdThreadCommand::Done)
            c->removeFromParent();
        n = next;
    }
}

void Mgr::destroyAll() {
    while (nodes.child) {
        auto* node = static_cast<Node*>(nodes.child);
        heap->freeGroup(node->groupId);
        // Without this the loop would meet the same node again and never end.
        if (nodes.child == node) node->removeFromParent(); // a node outside the heap's blocks
    }
    heap->freeAll();
}

} // namespace Resource
