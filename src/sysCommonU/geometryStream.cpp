// Stream forms of the geometry value types.
#include "BoundBox.h"
#include "Color4.h"
#include "Plane.h"
#include "Stream.h"
#include "Vector3.h"

// Components go in x, y, z order, which write repeats.
template <>
void Vector3<float>::read(Stream& s) {
    x = s.readFloat();
    y = s.readFloat();
    z = s.readFloat();
}

template <>
void Vector3<float>::write(Stream& s) {
    s.writeFloat(x);
    s.writeFloat(y);
    s.writeFloat(z);
}

// The normal precedes d, as in write.
void Plane::read(Stream& s) {
    normal.read(s);
    d = s.readFloat();
}

void Plane::write(Stream& s) {
    normal.write(s);
    s.writeFloat(d);
}

// The corners are taken as stored, min first, without checking that min lies below max.
void BoundBox::read(Stream& s) {
    min.read(s);
    max.read(s);
}

// One byte per channel, in r, g, b, a order.
void Color4::read(Stream& s) {
    r = s.readByte();
    g = s.readByte();
    b = s.readByte();
    a = s.readByte();
}

void Color4::write(Stream& s) {
    s.writeByte(r);
    s.writeByte(g);
    s.writeByte(b);
    s.writeByte(a);
}
