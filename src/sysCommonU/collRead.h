// Checks shared by the readers of collision files: every count and index
// read from a file is checked against what the stream can still hold and
// against the tables before it is used.
#pragma once

#include <cstdint>

#include "Container.h"
#include "Stream.h"
#include "Sys/OBBTree.h"

namespace Sys {

struct VertexTable;
struct TriangleTable;
struct TriIndexList;
struct OBB;
struct TriDivider;

class CollisionFileReader {
public:
    // `what` names the file kind in the log line ("collision grid", ...).
    CollisionFileReader(Stream& s, const char* what);

    Stream& stream() { return s_; }
    bool ok() const { return ok_; }

    // Reads a count and checks that it is not negative and that `count`
    // elements of `valuesPerElement` values (`binaryBytes` bytes each in
    // binary form) fit in what is left of the stream. -1 on refusal.
    int readCount(const char* label, int valuesPerElement, int binaryBytes);
    // Whether `needed` more bytes (binary form) or values (text form) are left.
    bool expect(const char* label, int64_t values, int64_t binaryBytes);
    bool checkIndex(const char* label, int index, int limit);
    // Logs the refusal once: "[Collision] <what> refused: <reason>".
    bool fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // Tables in their stream form, refused when truncated or when a corner
    // index lies outside the vertex table.
    bool readVertices(VertexTable& vt);
    bool readTriangles(TriangleTable& tt, const VertexTable& vt);
    bool readIndexList(TriIndexList& list, const TriangleTable& tt, const char* label);

private:
    // Bytes the stream can still deliver, or -1 when it has no known bound.
    int64_t remaining() const;

    Stream& s_;
    const char* what_;
    bool ok_ = true;
};

// The collision code leaves what it allocates to the heap it was made on;
// these return it where a refused read (or a test) must give it back.
template <typename T>
void releaseArray(ArrayContainer<T>& a) {
    delete[] a.objects;
    a.objects = nullptr;
    a.num = a.limit = 0;
}

// Writes the filled elements of an array: in text mode a group named after
// the node, the count, then one element per line with "# index/count".
template <typename T>
void writeFilled(ArrayContainer<T>& a, Stream& s) {
    s.textBeginGroup(a.name);
    s.textWriteTab(s.tabDepth);
    s.writeInt(a.num);
    s.textPrintf("\r\n");
    for (int i = 0; i < a.num; i++) {
        s.textWriteTab(s.tabDepth);
        a.writeObject(s, a.objects[i]);
        s.textPrintf("# %d/%d\r\n", i, a.num);
    }
    s.textEndGroup();
}

} // namespace Sys
