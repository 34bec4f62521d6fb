/*
 * Carries one code per collision triangle: the codes are read from a stream behind their count and
 * then copied onto the triangles by index.
 */
#include "MapCode/MapCode.h"
#include "Stream.h"
#include "Sys/CollTables.h"
#include "collRead.h"

namespace MapCode {

Mgr::CodeArray::CodeArray() {}

void Mgr::CodeArray::writeObject(Stream& s, Code& c) { s.writeByte(c.code); }

void Mgr::CodeArray::readObject(Stream& s, Code& c) { c.code = s.readByte(); }

void Mgr::CodeArray::write(Stream& s) { Sys::writeFilled(*this, s); }

void Mgr::CodeArray::read(Stream& s) {
    Sys::CollisionFileReader in(s, "map codes");
    int count = in.readCount("code count", 1, 1);
    if (count < 0) {
        // A refused count leaves the array empty.
        num = 0;
        return;
    }
    alloc(count);
    num = count;
    for (int i = 0; i < count; i++) readObject(s, objects[i]);
}

void Mgr::CodeArray::applyTo(Sys::TriangleTable& table) const {
    // The shorter side decides: with 10 codes and 12 triangles the last two triangles keep their
    // codes.
    const int n = num < table.num ? num : table.num;
    for (int i = 0; i < n; i++) table.objects[i].code = objects[i];
}

} // namespace MapCode
