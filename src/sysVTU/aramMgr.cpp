// The resident-archive managers. Nothing becomes resident here, so the
// copies into main memory never find an entry.
#include "ARAM.h"

#include <cstdio>
#include <cstring>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QUtility/QUTException.h"

namespace {
constexpr const char* kAramMgrSource = "sysVTU/aramMgr";
} // namespace

namespace ARAM {

Mgr* mgr = nullptr;

// The manager is created once and stays in the global pointer; a second call panics.
Mgr* Mgr::create() {
    if (mgr) QUTException::panic(kAramMgrSource, __LINE__, "Z2Assert");
    mgr = new Mgr;
    mgr->root.name = "root";
    return mgr;
}

// Looks at the root's direct children and not below them. A null name or an unnamed node never
// matches, and every child must be a Node because the cast is unchecked.
Node* Mgr::search(const char* name) {
    for (CNode* n = root.child; n; n = n->next)
        if (name && n->name && std::strcmp(n->name, name) == 0) return static_cast<Node*>(n);
    return nullptr;
}

// An unknown name or an entry without a block returns null before any copy, so buffer and size
// stay untouched. The direction is ignored.
void* Mgr::aramToMainRam(const char* name, void* buffer, std::uint32_t length, std::uint32_t offset, int expand,
                         std::uint32_t bufferSize, QKRHeap* heap, int direction, int id, std::uint32_t* size) {
    Node* node = search(name);
    if (!node || !node->block) return nullptr;
    (void)direction;
    return QKRAram::copyFromAramBlock(node->block, buffer, length, offset, expand, bufferSize, heap, id, size);
}

} // namespace ARAM

namespace Zibbet2ARAM {

Mgr* mgr = nullptr;

Mgr* Mgr::create() {
    if (mgr) QUTException::panic(kAramMgrSource, __LINE__, "Z2Assert");
    mgr = new Mgr;
    mgr->entryMode = 0;
    return mgr;
}

void Mgr::setupResident(const char*) {
    std::printf("[PC Port] ARAM: resident preload deferred (enemy/2D/demo/item)\n");
}

} // namespace Zibbet2ARAM
