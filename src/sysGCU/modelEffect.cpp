// Model effects: per-viewport culling, entry and view passes of an effect's
// model, and the registration of effect kinds with the particle manager.
#include "ModelEffect.h"

#include "Camera.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Cylinder.h"
#include "Sys/Sphere.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "SysShape/hooks/plugProjectQuilloryU.h"

namespace {

const char* const kModelEffectSource = "sysGCU/modelEffect";

// How many of the running section's viewports an effect is culled for (no
// section, no viewports); the flags of viewports beyond them stay as they were.
int effectViewportCount() {
    const Graphics* g = sys ? sys->currentGraphics : nullptr;
    if (!g) return 0;
    return g->viewportCount < ModelEffect::kViewports ? g->viewportCount : ModelEffect::kViewports;
}

} // namespace

ModelEffect::ModelEffect() : visible{true, true, false} {}

void ModelEffect::doAnimation() {
    pc_mtx_copy(worldMatrix.m, model->q3dModel->baseMatrix);
    model->q3dModel->calc();
    // Every viewport is asked afresh each frame, the third one too: a flag
    // that stuck once a third viewport had seen the effect would keep it
    // hidden from the first two for good.
    Sys::Sphere sphere;
    getBoundingSphere(sphere);
    for (int i = 0; i < effectViewportCount(); i++) {
        Viewport* v = sys->currentGraphics->getViewport(i);
        if (!v->isVisible() || !v->camera) {
            visible[i] = false;
        } else if (useCylinderCulling()) {
            Sys::Cylinder cylinder;
            getBoundingCylinder(cylinder);
            visible[i] = v->camera->isCylinderVisible(cylinder);
        } else {
            visible[i] = v->camera->isVisible(sphere.center, sphere.radius);
        }
    }
}

// The model is shown when the first or second viewport sees it; what a
// third viewport sees picks only its own view pass's packets.
void ModelEffect::doEntry() {
    if (visible[0] || visible[1]) {
        model->show();
    } else {
        model->hide();
    }
    onEntry();
    model->q3dModel->entry();
}

void ModelEffect::doSetView(int viewNo) {
    model->setCurrentViewNo(uint32_t(viewNo));
    if (viewNo >= 0 && viewNo < kViewports && visible[viewNo]) {
        model->showPackets();
    } else {
        model->hidePackets();
    }
}

void ModelEffect::doViewCalc() { model->viewCalc(); }

ModelEffectData::ModelEffectData() {
    ModelEffectData::setup();
    ModelEffectDataRoot* root = particle_model_effect_root();
    if (!root) QUTException::panic(kModelEffectSource, __LINE__, "Z2Assert");
    root->add(this);
}

ModelEffectData::ModelEffectData(RootTag) {}

ModelEffectData::~ModelEffectData() {}

void ModelEffectData::allocModelData(int count) {
    modelDataCount = count;
    modelData = new Q3DModelData*[size_t(count)]();
}
