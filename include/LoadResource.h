// The synchronous archive loader: an archive comes from auxiliary RAM when it
// is resident there, else from the disc, and each loaded archive keeps a
// node under "AramRoot" or "DvdRoot"; the data can be mounted as an archive
// in memory.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/QKernel/QKRDisposer.h"

class QKRArchive;
class QKRHeap;

namespace LoadResource {

struct Arg {
    explicit Arg(const char* name_) : name(name_) {}

    const char* name;
    void* buffer = nullptr; // null: allocate
    std::uint32_t aramLength = 0;
    std::uint32_t offset = 0;
    std::uint32_t expand = 1;
    std::uint32_t bufferSize = 0;
    QKRHeap* heap = nullptr;    // null: the current heap
    std::int32_t direction = 1; // 1 head, 2 tail
    std::int32_t aramId = -1;
    int* compression = nullptr;
    std::uint32_t* size = nullptr;
    std::uint8_t useAram = 1;
    std::uint8_t useDvd = 1;
};

class Node : public CNode, public QKRDisposer {
public:
    explicit Node(char* nameCopy);
    ~Node() override;

    void* data = nullptr;
    // The bytes loaded (0 when the source did not say), which bound an
    // archive mounted from them.
    std::uint32_t size = 0;
    QKRArchive* archive = nullptr;
    // A buffer the caller gave stays the caller's.
    bool ownsData = false;
};

class Mgr {
public:
    // Asserts that no instance exists.
    static Mgr* create();
    Node* search(const char* name);
    // The node of the archive, loaded unless auxiliary RAM already holds it;
    // null when neither source gave it (nothing is left behind).
    Node* load(Arg& arg);
    // load, then the data mounted as an archive in memory.
    Node* mountArchive(Arg& arg);
    // The path a mounted archive of these nodes was loaded from, or null:
    // a reader that refuses one of its files names the file on the disc.
    const char* pathOf(const QKRArchive* archive) const;

    CNode aramRoot;
    CNode dvdRoot;
};

extern Mgr* mgr;

} // namespace LoadResource
