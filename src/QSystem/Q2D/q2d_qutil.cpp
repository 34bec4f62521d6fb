// The utility library's 2D views: its consoles and debug text draw through an
// orthographic context over their box. Its boxes are the library's
// Q2DFillBox, which the hooks header declares as well.
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/QUtility/hooks/Q2D.h"

void Q2DSetOrthoPort(float x, float y, float width, float height, float nearZ, float farZ) {
    Q2DOrthoGraph graph(x, y, width, height, nearZ, farZ);
    graph.setPort();
}
