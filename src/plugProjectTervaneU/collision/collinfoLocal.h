// The collision parts' walks, pair tests and template reader, shared by the
// parts (collinfo.cpp) and the tree that holds them (collTree.cpp). Only
// stateless helpers and types live here.
#pragma once

#include "CollInfo.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "Sys/SphereGap.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace {

const char* const kCollinfoSource = "plugProjectTervaneU/collinfo";
constexpr uint32_t kNoTag = makeID32("____");

// The parts of a tree in walk order: a part, then everything reachable from
// its next sibling, then everything reachable from its first child. An
// explicit stack keeps long sibling chains off the call stack; it lives on
// the walker's frame up to a size no body reaches, so the walks of every
// frame take nothing from the heap.
class PartWalk {
public:
    explicit PartWalk(CollPart* root) {
        if (root) push(root);
    }
    CollPart* next() {
        CollPart* part = pop();
        if (!part) return nullptr;
        if (part->child) push(part->getChild());
        if (part->next) push(part->getNext());
        return part;
    }

private:
    static constexpr int kInline = 128;

    void push(CollPart* part) {
        if (count < kInline) {
            pending[count++] = part;
        } else {
            more.push_back(part);
        }
    }
    CollPart* pop() {
        if (!more.empty()) {
            CollPart* part = more.back();
            more.pop_back();
            return part;
        }
        return count > 0 ? pending[--count] : nullptr;
    }

    CollPart* pending[kInline];
    int count = 0;
    std::vector<CollPart*> more;
};

// The pair test; the push moves `a` out of `b`.
bool pairTest(CollPart* a, CollPart* b, Vector3f& push) {
    if (a->type > COLLTYPE_TUBETREE || b->type > COLLTYPE_TUBETREE) return false;
    if (a->isSphere() && b->isSphere()) {
        Sys::Sphere sa, sb;
        a->getSphere(sa);
        b->getSphere(sb);
        return sa.pushApart(sb, push);
    }
    float ratio;
    Sys::Tube tube;
    Sys::Sphere sphere;
    if (a->isSphere()) {
        b->getTube(tube);
        a->getSphere(sphere);
        return tube.collide(sphere, push, ratio);
    }
    if (b->isSphere()) {
        // The tube test pushes the sphere (b) out of the tube; the pair's
        // push is a's.
        a->getTube(tube);
        b->getSphere(sphere);
        if (!tube.collide(sphere, push, ratio)) return false;
        push = -push;
        return true;
    }
    return false;
}

using PairDelegate = IDelegate3<CollPart*, CollPart*, Vector3f&>;

// One search of a tree against another (or against itself), below the roots;
// see CollTree::checkCollisionMulti. Each visit of a chain against a chain
// walks the whole rest of both chains, and the calls that put the other
// tree's chain first walk it again from every later part, so the same pairs
// come round by many paths, more of them with every level of depth. What a
// pair of parts does (its test, its call, the visits it makes) depends on
// the two parts alone, which a search does not move, and a pair's visits
// only reach pairs one level deeper than itself: so a pair taken again would
// only repeat calls already made. Each is taken once; the delegate sees the
// first calls in their order.
//
// The parts are numbered for the search, each chain's parts in a row, with
// their links as numbers. A visit takes the rest of chain A from a part
// against the rest of chain B from a part, so what has been taken of one
// part against one chain is always a tail of that chain: one count per part
// and chain of the other side says how long, and the counts of a chain's
// parts against a chain never fall from one part to the next (each visit
// raises them to the same tail from its first part on). A visit so takes
// its new pairs without looking at any pair taken before, and stops at the
// first part whose tail it already has. Trees of up to kInlineParts parts
// and kInlineTails counts keep everything on the searcher's frame, so the
// searches of every frame take nothing from the heap.
class PairSearch {
public:
    PairSearch(CollTree* one, CollTree* other, PairDelegate* onPair) : delegate(onPair) {
        ownChains = number(one->root);
        ownCount = numbered;
        if (one == other) {
            otherChains = ownChains;
        } else {
            otherChains = number(other->root);
        }
        reserveTails();
    }

    // The root chain's parts of either tree by number: this tree's first.
    int ownRoot() const { return 0; }
    int otherRootNumber() const { return ownCount < numbered ? ownCount : 0; }
    int nextOf(int part) const { return part + 1 < nodes[part].end ? part + 1 : -1; }
    int childOf(int part) const { return nodes[part].child; }
    CollPart* partOf(int part) const { return nodes[part].part; }

    // Each part of chain A from `chainA` on against each part of chain B from
    // `chainB` on, in order, leaving out the pairs taken before.
    void visit(int chainA, int chainB) {
        if (chainA < 0 || chainB < 0) return;
        const int endA = nodes[chainA].end;
        const int endB = nodes[chainB].end;
        const uint32_t tail = uint32_t(endB - chainB);
        uint32_t* taken = tailsOf(chainA) + nodes[chainB].chain;
        const size_t stride = chainA < ownCount ? size_t(otherChains) : size_t(ownChains);
        for (int a = chainA; a < endA; ++a, taken += stride) {
            const uint32_t had = *taken;
            if (had >= tail) return; // and so has every later part of chain A
            *taken = tail;
            const int stop = endB - int(had);
            for (int b = chainB; b < stop; ++b) takePair(a, b);
        }
    }

private:
    static constexpr int kInlineParts = 128;
    static constexpr size_t kInlineTails = 1536;

    struct Node {
        CollPart* part;
        int end;   // one past the last part of its chain
        int child; // the first part of its children's chain; -1: none
        int chain; // its chain's number within its tree
    };

    // Numbers a tree: its root chain in a row, then, part by part in number
    // order, the chain of each part's children in a row after all numbered
    // so far. Answers the tree's count of chains.
    int number(CollPart* root) {
        const int first = numbered;
        int chains = 0;
        appendChain(root, chains++);
        for (int at = first; at < numbered; ++at) {
            if (CollPart* children = nodes[at].part->getChild()) {
                nodes[at].child = numbered;
                appendChain(children, chains++);
            }
        }
        return chains;
    }

    void appendChain(CollPart* chain, int chainNumber) {
        const int first = numbered;
        for (CollPart* part = chain; part; part = part->getNext()) {
            if (numbered == capacity) growNodes();
            nodes[numbered++] = {part, 0, -1, chainNumber};
        }
        for (int at = first; at < numbered; ++at) nodes[at].end = numbered;
    }

    void growNodes() {
        if (nodes == inlineNodes) heapNodes.assign(inlineNodes, inlineNodes + numbered);
        capacity *= 2;
        heapNodes.resize(size_t(capacity));
        nodes = heapNodes.data();
    }

    // A count per part and chain of the other side: this tree's parts
    // against the other's chains, then the other's parts against this
    // tree's chains (for a tree against itself, its parts against its own
    // chains).
    void reserveTails() {
        const size_t count = size_t(ownCount) * size_t(otherChains) + size_t(numbered - ownCount) * size_t(ownChains);
        if (count <= kInlineTails) {
            tails = inlineTails;
            std::fill(tails, tails + count, 0u);
        } else {
            heapTails.assign(count, 0u);
            tails = heapTails.data();
        }
    }

    uint32_t* tailsOf(int part) {
        if (part < ownCount) return tails + size_t(part) * size_t(otherChains);
        return tails + size_t(ownCount) * size_t(otherChains) + size_t(part - ownCount) * size_t(ownChains);
    }

    // One pair: where its test leads, or the call.
    void takePair(int ia, int ib) {
        CollPart* a = partOf(ia);
        CollPart* b = partOf(ib);
        if (a->isTube() && !b->isSphere()) return visit(ib, childOf(ia));
        if (a->type > COLLTYPE_TUBETREE) {
            if (b->isTube()) visit(ia, childOf(ib));
            return;
        }
        if (a->isSphere() && b->type > COLLTYPE_TUBETREE) return;
        // Two spheres make their push only for a pair handed on: most pairs
        // lead the search on or end it, and the push's divisions cost more
        // than the test. The gap stays apart from the tube tests' push,
        // whose address they take, so that it is kept in registers.
        const bool spheres = a->isSphere() && b->isSphere();
        Sys::SphereGap gap{};
        Vector3f push;
        const bool touch = spheres ? gap.measure(Sys::Sphere(a->center, a->radius), Sys::Sphere(b->center, b->radius))
                                   : pairTest(a, b, push);
        if (!touch) {
            if (a->isTube()) {
                visit(ib, childOf(ia));
            } else if (b->isTube()) {
                visit(ia, childOf(ib));
            }
            return;
        }
        if (a->isGroup()) {
            if (b->hasChild()) {
                visit(childOf(ia), ib);
            } else {
                visit(ib, childOf(ia));
            }
            return;
        }
        if (a->isTube() && a->hasChild() && b->isGroup()) return visit(childOf(ia), ib);
        if (!a->hasChild() && b->isGroup()) return visit(ia, childOf(ib));
        if (spheres) push = gap.push();
        delegate->invoke(a, b, push);
        if (b->hasChild()) {
            visit(ia, childOf(ib));
        } else if (a->hasChild()) {
            visit(ib, childOf(ia));
        }
    }

    PairDelegate* delegate;
    int numbered = 0;
    int ownCount = 0;
    int ownChains = 0;
    int otherChains = 0;
    int capacity = kInlineParts;
    Node* nodes = inlineNodes;
    uint32_t* tails = nullptr;
    Node inlineNodes[kInlineParts];
    uint32_t inlineTails[kInlineTails];
    std::vector<Node> heapNodes;
    std::vector<uint32_t> heapTails;
};

// --- the template reader --------------------------------------------------

// Whether the next value of a record is there: a token in a text stream, the
// bytes of the value in a binary one.
bool valueFollows(Stream& stream, int width) {
    if (stream.isTextMode()) return textTokenFollows(stream);
    const int64_t left = streamBytesLeft(stream);
    return left < 0 || left >= width;
}

struct RecordReader {
    Stream& stream;
    bool ok = true;

    template <typename T>
    T value(T (Stream::*read)(), int width) {
        if (!ok || !valueFollows(stream, width)) {
            ok = false;
            return T();
        }
        return (stream.*read)();
    }
    void id(ID32& out) {
        if (!ok || !valueFollows(stream, 4)) {
            ok = false;
            return;
        }
        out.read(stream);
    }
};

} // namespace
