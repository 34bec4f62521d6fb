/*
 * Reads vertex, triangle and index tables from a stream while refusing counts and indices that
 * cannot be right. The first failure is logged and latches ok_ to false, after which expect,
 * readCount and checkIndex refuse at once, so a caller may chain reads and test the outcome at the
 * end. Vertices come before triangles and triangles before index lists, because each table bounds
 * the indices of the next.
 */
#include "collRead.h"

#include <cstdarg>
#include <cstdio>

#include "Stream.h"
#include "Sys/CollTables.h"

namespace Sys {

namespace {
// Without a known bound no count may ask for more elements than this, so a
// garbage count cannot demand gigabytes from the heap.
constexpr int64_t kUnboundedLimit = 0x1000000;
} // namespace

CollisionFileReader::CollisionFileReader(Stream& s, const char* what) : s_(s), what_(what) {}

int64_t CollisionFileReader::remaining() const { return streamBytesLeft(s_); }

// Always returns false, so a check can report and leave in one statement. Later failures are
// silent, which keeps the root cause as the one line in the log.
bool CollisionFileReader::fail(const char* fmt, ...) {
    if (ok_) {
        char reason[256];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(reason, sizeof reason, fmt, ap);
        va_end(ap);
        std::printf("[Collision] %s refused: %s\n", what_, reason);
        std::fflush(stdout);
    }
    ok_ = false;
    return false;
}

bool CollisionFileReader::expect(const char* label, int64_t values, int64_t binaryBytes) {
    if (!ok_) return false;
    int64_t left = remaining();
    // A stream without a known bound cannot be checked here, so it passes.
    if (left < 0) return true;
    // A text value takes at least one character.
    int64_t needed = s_.isTextMode() ? values : binaryBytes;
    if (needed > left)
        return fail("%s needs %lld bytes, %lld left (truncated file)", label, (long long)needed, (long long)left);
    return true;
}

int CollisionFileReader::readCount(const char* label, int valuesPerElement, int binaryBytes) {
    if (!expect(label, 1, 4)) return -1;
    int32_t count = s_.readInt();
    if (count < 0) {
        fail("%s %d is negative", label, count);
        return -1;
    }
    if (remaining() < 0 && count > kUnboundedLimit) {
        fail("%s %d is beyond what a collision file holds", label, count);
        return -1;
    }
    int64_t left = remaining();
    // Widened before multiplying, since a large count times 76 would overflow 32 bits. Ten
    // vertices need 120 bytes in binary, or at least 30 characters as text.
    int64_t needed = s_.isTextMode() ? int64_t(count) * valuesPerElement : int64_t(count) * binaryBytes;
    if (left >= 0 && needed > left) {
        fail("%s %d needs %lld bytes, %lld left (truncated file)", label, count, (long long)needed, (long long)left);
        return -1;
    }
    return count;
}

bool CollisionFileReader::checkIndex(const char* label, int index, int limit) {
    if (!ok_) return false;
    // With an empty table the limit is 0 and no index passes.
    if (index < 0 || index >= limit) return fail("%s %d outside 0..%d", label, index, limit - 1);
    return true;
}

bool CollisionFileReader::readVertices(VertexTable& vt) {
    int count = readCount("vertex count", 3, 12);
    if (count < 0) return false;
    vt.alloc(count);
    vt.num = count;
    for (int i = 0; i < count; i++) vt.readObject(s_, vt.objects[i]);
    return true;
}

bool CollisionFileReader::readTriangles(TriangleTable& tt, const VertexTable& vt) {
    // 19 values are three corner indices and four planes of four floats, 76 bytes in binary.
    int count = readCount("triangle count", 19, 76);
    if (count < 0) return false;
    tt.alloc(count);
    tt.num = count;
    for (int i = 0; i < count; i++) {
        Triangle& t = tt.objects[i];
        tt.readObject(s_, t);
        for (int c = 0; c < 3; c++) {
            if (!checkIndex("triangle corner", t.vertices[c], vt.num)) {
                tt.num = 0; // never leave a triangle with a corner outside the table
                return false;
            }
        }
    }
    return true;
}

bool CollisionFileReader::readIndexList(TriIndexList& list, const TriangleTable& tt, const char* label) {
    int count = readCount(label, 1, 4);
    if (count < 0) return false;
    if (count == 0) return true;
    list.alloc(count);
    for (int i = 0; i < count; i++) {
        int index = s_.readInt();
        if (!checkIndex("triangle index", index, tt.num)) return false;
        // Appended only after the check, so a refused list gains no index outside the triangle
        // table.
        list.objects[list.num++] = index;
    }
    return true;
}

} // namespace Sys
