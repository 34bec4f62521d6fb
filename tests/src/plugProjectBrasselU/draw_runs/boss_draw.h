// What the bosses' draw runs share: a model entered and calculated for the
// first view, and a colour test of the side picture at a world point.
#pragma once

#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "tests/support/top_view.h"

namespace bossdraw {

inline void drawModel(SysShape::Model& model) {
    model.show();
    model.q3dModel->entry();
    model.setCurrentViewNo(0);
    model.showPackets();
    model.viewCalc();
}

inline bool isAt(const zbtest::topview::SideView& side, const zbtest::Picture& p, float x, float y,
                 const zbtest::topview::Colour& want) {
    return zbtest::topview::is(side.colourAt(p, Vector3f(x, y, 0.0f)), want);
}

} // namespace bossdraw
