// The synchronous archive loader used by the object managers and screens.
#include "LoadResource.h"

#include <cstring>

#include "ARAM.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

namespace {
constexpr const char* kLoadResourceSource = "sysVTU/loadResource";

CNode* findChild(CNode& root, const char* name) {
    for (CNode* n = root.child; n; n = n->next)
        if (n->name && std::strcmp(n->name, name) == 0) return n;
    return nullptr;
}

// A node neither source filled leaves nothing behind. A solid heap (a
// cutscene's) takes no block back: there the node only ends, and its bytes
// and its name's go with the heap's own end.
void dropUnread(LoadResource::Node* node, QKRHeap* heap) {
    if (heap->getHeapType() != QKRSolidHeap::kHeapType) {
        delete node;
        return;
    }
    node->name = nullptr;
    node->~Node();
}
} // namespace

namespace LoadResource {

Mgr* mgr = nullptr;

Node::Node(char* nameCopy) { name = nameCopy; }

Node::~Node() {
    removeFromParent();
    if (ownsData) delete[] static_cast<std::uint8_t*>(data);
    if (archive) archive->unmount();
    delete[] const_cast<char*>(name);
}

Mgr* Mgr::create() {
    if (mgr) QUTException::panic(kLoadResourceSource, __LINE__, "Z2Assert");
    mgr = new Mgr;
    mgr->aramRoot.name = "AramRoot";
    mgr->dvdRoot.name = "DvdRoot";
    return mgr;
}

// Only "AramRoot" is searched: a name the disc alone holds is read again on
// every load.
Node* Mgr::search(const char* name) {
    CNode* aram = findChild(aramRoot, name);
    if (!aram) return nullptr;
    CNode* dvd = findChild(dvdRoot, name);
    return static_cast<Node*>(dvd ? dvd : aram);
}

Node* Mgr::load(Arg& arg) {
    if (Node* found = search(arg.name)) return found;
    if (!arg.heap) arg.heap = QKRHeap::getCurrentHeap();
    std::uint32_t localSize = 0;
    if (!arg.size) arg.size = &localSize;
    const std::size_t length = std::strlen(arg.name) + 1;
    char* nameCopy = nullptr;
    Node* node = nullptr;
    if (arg.direction == 1) {
        nameCopy = new (arg.heap, 4) char[length];
        std::memcpy(nameCopy, arg.name, length);
        node = new (arg.heap, 4) Node(nameCopy);
    } else if (arg.direction == 2) {
        nameCopy = new (arg.heap, -4) char[length];
        std::memcpy(nameCopy, arg.name, length);
        node = new (arg.heap, -32) Node(nameCopy);
    } else {
        QUTException::panic(kLoadResourceSource, __LINE__, "Unknown flag:%d \n", int(arg.direction));
    }
    if (arg.useAram && ARAM::mgr) {
        node->data = ARAM::mgr->aramToMainRam(arg.name, arg.buffer, arg.aramLength, arg.offset, int(arg.expand),
                                              arg.bufferSize, arg.heap, arg.direction, arg.aramId, arg.size);
        if (node->data) {
            node->ownsData = node->data != arg.buffer;
            node->size = *arg.size;
            aramRoot.add(node);
            return node;
        }
    }
    if (arg.useDvd) {
        node->data = QKRDvdRipper::loadToMainRAM(arg.name, arg.buffer, int(arg.expand), arg.bufferSize, arg.heap,
                                                 arg.direction, arg.offset, arg.compression, arg.size);
        if (node->data) {
            node->ownsData = node->data != arg.buffer;
            node->size = *arg.size;
            dvdRoot.add(node);
            return node;
        }
    }
    dropUnread(node, arg.heap);
    return nullptr;
}

const char* Mgr::pathOf(const QKRArchive* archive) const {
    if (!archive) return nullptr;
    for (const CNode* root : {&aramRoot, &dvdRoot})
        for (const CNode* n = root->child; n; n = n->next)
            if (static_cast<const Node*>(n)->archive == archive) return n->name;
    return nullptr;
}

Node* Mgr::mountArchive(Arg& arg) {
    Node* node = load(arg);
    // Missing stays null for the owner to decide; a file the disc holds that
    // could not be loaded (its compressed data cut or damaged) is a damaged
    // file, and taking it for a missing one would let the owner go on with
    // resources found elsewhere.
    if (!node && arg.useDvd && pc_dvd_path_to_entry(arg.name) >= 0)
        QUTException::panicMissingFile(kLoadResourceSource, __LINE__, arg.name, "mount arc failure");
    if (!node) return nullptr;
    // Bounded by what was loaded: a file cut short must not send lookups past
    // its end.
    const int direction = arg.direction == 1 ? 1 : 2;
    node->archive = QKRArchive::mount(node->data, node->size, arg.heap, direction, arg.name);
    // A memory mount answers a refused image with an archive that is not
    // mounted and finds nothing: its owner would stop later on a file it
    // cannot find there, naming none.
    if (!node->archive || !node->archive->isMounted())
        QUTException::panicMissingFile(kLoadResourceSource, __LINE__, arg.name, "mount arc failure");
    return node;
}

} // namespace LoadResource
