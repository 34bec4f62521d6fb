// Platform groups: the platforms of one attacher placed on the joints of
// their owner's model, switched and shown joint by joint. Apart from the
// manager so that what only traces links no model code.
#include <cstdio>

#include "Game/Creature.h"
#include "Game/Map/PlatMgr.h"
#include "Sys/OBBTree.h"
#include "SysShape/Model.h"

namespace Game {

// --- PlatInstanceGroup -------------------------------------------------------

PlatInstanceGroup::PlatInstanceGroup() {}

PlatInstanceGroup::~PlatInstanceGroup() { delete[] instances; }

void PlatInstanceGroup::create(Creature* owner, ID32 tag, PlatAttacher* from, uint8_t makeWorldCopy) {
    attacher = from;
    model = owner ? owner->model : nullptr;
    count = 0;
    const int shapes = from ? from->getNumShapes() : 0;
    if (!platMgr || !model || shapes == 0) return;
    // A joint the model lacks would place a platform on a matrix outside
    // the model's buffer.
    for (int i = 0; i < shapes; i++) {
        const int joint = from->getJointIndex(i);
        if (joint >= model->jointCount) {
            std::printf(
                "[Platform] platform attacher names joint %d of a model with %d joints; it places no platform\n", joint,
                model->jointCount);
            std::fflush(stdout);
            return;
        }
    }
    delete[] instances; // a group placed again forgets its earlier array
    // One place per attacher part, in its order: a part the manager had no
    // room for stays empty, so that place i is always part i's joint.
    instances = new PlatInstance*[size_t(shapes)]();
    count = shapes;
    for (int i = 0; i < shapes; i++) {
        auto* m = reinterpret_cast<Matrix34f*>(model->joints[from->getJointIndex(i)].getWorldMatrix());
        PlatInstanceArg arg;
        arg.owner = owner;
        arg.tag = tag;
        arg.platform = from->getPlatform(i);
        arg.matrix = m;
        arg.makeWorldCopy = makeWorldCopy;
        PlatInstance* instance = platMgr->addInstance(arg);
        if (!instance) continue;
        const Sys::Sphere& local = arg.platform->tree->root.sphere;
        fileInPlatformPyramid(instance, Sys::Sphere(m->mtxMult(local.center), local.radius));
        instances[i] = instance;
    }
}

void PlatInstanceGroup::setEnabledByJoint(bool on, int jointIndex) {
    for (int i = 0; i < count; i++)
        if (instances[i] && attacher->getJointIndex(i) == jointIndex) instances[i]->setEnabled(on);
}

void PlatInstanceGroup::setUseCachedInverse(bool on) {
    for (int i = 0; i < count; i++)
        if (instances[i]) instances[i]->setUseCachedInverse(on);
}

void PlatInstanceGroup::setTagByJoint(ID32 tag, int jointIndex) {
    for (int i = 0; i < count; i++)
        if (instances[i] && attacher->getJointIndex(i) == jointIndex) instances[i]->tag = tag;
}

void PlatInstanceGroup::updateJointVisibility() {
    for (int i = 0; i < count; i++)
        if (instances[i]) model->jointVisible(instances[i]->isEnabled(), attacher->getJointIndex(i));
}

} // namespace Game
