// The archives the console kept resident in its auxiliary RAM. On this
// platform the resident preload is deferred: no entry is ever made, so every
// lookup answers none and every load falls through to the disc.
#pragma once

#include <cstdint>

#include "CNode.h"

class QKRAramBlock;
class QKRHeap;

namespace ARAM {

// A resident archive: the node's name is its path.
class Node : public CNode {
public:
    QKRAramBlock* block = nullptr; // null while only registered
};

class Mgr {
public:
    // Asserts that no instance exists.
    static Mgr* create();
    Node* search(const char* name);
    // A resident entry copied into main memory; null when there is none.
    void* aramToMainRam(const char* name, void* buffer, std::uint32_t length, std::uint32_t offset, int expand,
                        std::uint32_t bufferSize, QKRHeap* heap, int direction, int id, std::uint32_t* size);

    CNode root;
};

extern Mgr* mgr;

} // namespace ARAM

namespace Zibbet2ARAM {

class Mgr {
public:
    static Mgr* create();
    virtual ~Mgr() = default;
    void setEntryMode(std::uint32_t value) { entryMode = value; }
    // Prints the deferral notice; nothing is made resident on this platform.
    void setupResident(const char* label);

    std::uint32_t entryMode = 0;
};

extern Mgr* mgr;

} // namespace Zibbet2ARAM
