// The particle adaptor over the particle library's own emitter manager and
// a written archive, in a heap child: the emitter is made in the group and
// slot of its resource id, placed and faded by the callback the library
// calls, and deleted by a fade-out of 0.
#include <gtest/gtest.h>

#include "QSystem/QStudio/QSTParticle.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/cutscene_fakes.h"
#include "tests/support/qpc_writer.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;

// Runs small written scripts through the parser, control and creator onto a real emitter manager,
// then asks the manager what it still holds. Each test follows the same order: the archive is
// registered with the manager, the manager is wrapped for the creator, the creator is added to the
// factory, and only then is the script parsed, because parsing makes the objects. From there
// control.advance moves the script, while manager calls act on the emitters behind the adaptor's
// back. The checks run in a child, whose result the parent asserts.
TEST(QStudioParticleLibrary, EmitterOfTheLibraryIsMadePlacedFadedAndDeleted) {
    auto result = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        QKRHeap* heap = QKRHeap::getCurrentHeap();
        std::vector<uint8_t> archive = qpc::write({qpc::resource(5, qpc::emitter())});
        auto* resources = new QPAResourceManager(archive.data(), uint32_t(archive.size()), heap);
        auto* manager = new QPAEmitterManager(64, 4, heap, 2, 1);
        manager->registerResourceManager(resources, 0);
        QStudio_QParticle::TEmitterManager_library library(manager);
        RecordingStageSystem system;
        QStudio::TControl control;
        QStudio::TFactory factory;
        QStudio_QParticle::TCreateObject creator(&library, &system);
        control.setFactory(&factory);
        control.fvb_referControl().setFactory(&factory.fvb_referFactory());
        factory.addCreator(&creator);

        StbParagraphs start;
        // The id names resource 5 and, in its top byte, group 1, the group counted below. The 10
        // is the length of the fade-in in frames, and 1, 2, 3 is the place to put the emitter.
        start.u32s(68 * 32 + 0x19, {0x01000005}).f32s(46 * 32 + 2, {10}).f32s(12 * 32 + 2, {1, 2, 3});
        StbParagraphs stop;
        stop.f32s(47 * 32 + 2, {0});
        std::vector<uint8_t> script =
            StbWriter()
                .object("QPTC", "fx", StbSequence().paragraphs(start).wait(5).paragraphs(stop).wait(5).end())
                .build();
        QStudio::TParse parser(&control);
        HCHECK(parser.parse(script.data(), uint32_t(script.size()), 0));

        control.advance(1);
        HCHECK_EQ(manager->getEmitterCount(1), 1u);
        // Place and alpha reach the emitter through the callback the library runs here, so the
        // checks on them must come after this call.
        manager->calcAll();
        auto* object = static_cast<QStudio::TObject*>(control.getFirstObject());
        auto* fx = static_cast<QStudio_QParticle::TAdaptor_particle*>(object->getAdaptor());
        QPABaseEmitter* emitter = fx->getEmitter();
        HCHECK(emitter != nullptr);
        if (emitter) {
            HCHECK(emitter->mGlobalTranslation.x == 1.0f && emitter->mGlobalTranslation.z == 3.0f);
            // One frame of a fade of 10 gives 0.1, and 255 * 0.1 = 25.5 is cut to 25.
            HCHECK_EQ(emitter->mGlobalPrimary.a, uint8_t(255.0f * 0.1f));
            HCHECK(emitter->mStatus & QStudio_QParticle::TAdaptor_particle::kEmitterCutscene);
        }
        // With the first call, these four use up the wait of 5, so the fade-out of 0 runs in the
        // last of them. No calcAll follows: the deletion does not depend on another library pass.
        for (int frame = 0; frame < 4; ++frame) control.advance(1);
        HCHECK_EQ(manager->getEmitterCount(1), 0u);
        HCHECK(fx->getEmitter() == nullptr);
        control.removeObject(object);
        delete object;
    });
    EXPECT_CHILD_OK(result);
}

// A scene's reset kills every emitter, the cutscene's among them, and the
// freed record soon serves another effect: the adaptor neither answers the
// record nor deletes the other's emitter when its fade-out of 0 comes.
TEST(QStudioParticleLibrary, AnEmitterTheManagerFreedIsNeitherAnsweredNorDeletedAgain) {
    auto result = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        QKRHeap* heap = QKRHeap::getCurrentHeap();
        std::vector<uint8_t> archive = qpc::write({qpc::resource(5, qpc::emitter())});
        auto* resources = new QPAResourceManager(archive.data(), uint32_t(archive.size()), heap);
        // One emitter record: the other effect gets the cutscene's.
        auto* manager = new QPAEmitterManager(64, 1, heap, 2, 1);
        manager->registerResourceManager(resources, 0);
        QStudio_QParticle::TEmitterManager_library library(manager);
        RecordingStageSystem system;
        QStudio::TControl control;
        QStudio::TFactory factory;
        QStudio_QParticle::TCreateObject creator(&library, &system);
        control.setFactory(&factory);
        control.fvb_referControl().setFactory(&factory.fvb_referFactory());
        factory.addCreator(&creator);

        StbParagraphs start;
        start.u32s(68 * 32 + 0x19, {0x01000005}).f32s(46 * 32 + 2, {10});
        StbParagraphs stop;
        stop.f32s(47 * 32 + 2, {0});
        // The wait of 3 ends in the second pass of the loop below; the wait of 5 after it keeps
        // the script running to the end of the loop.
        std::vector<uint8_t> script =
            StbWriter()
                .object("QPTC", "fx", StbSequence().paragraphs(start).wait(3).paragraphs(stop).wait(5).end())
                .build();
        QStudio::TParse parser(&control);
        HCHECK(parser.parse(script.data(), uint32_t(script.size()), 0));
        control.advance(1);
        auto* object = static_cast<QStudio::TObject*>(control.getFirstObject());
        auto* fx = static_cast<QStudio_QParticle::TAdaptor_particle*>(object->getAdaptor());
        HCHECK(fx->getEmitter() != nullptr);

        // The script has no part in this, so the adaptor has to notice by itself that its emitter
        // is gone.
        manager->deleteAllEmitters();
        HCHECK(fx->getEmitter() == nullptr);
        // The manager has a single record, so a result that is not null proves the freed one was
        // used again. The adaptor's old pointer could now match a live emitter, which is why
        // comparing addresses would not be enough.
        QPABaseEmitter* other = manager->createEmitter(pc_vec3{0, 0, 0}, 5, 1, 0);
        HCHECK(other != nullptr);
        HCHECK(fx->getEmitter() == nullptr);
        for (int frame = 0; frame < 4; ++frame) control.advance(1);
        // The stop paragraph has run by now, and the one emitter left is the other effect's.
        HCHECK_EQ(manager->getEmitterCount(1), 1u);
        control.removeObject(object);
        delete object;
        // Destroying the adaptor's object must not take the other's emitter along either.
        HCHECK_EQ(manager->getEmitterCount(1), 1u);
    });
    EXPECT_CHILD_OK(result);
}
