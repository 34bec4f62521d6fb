// The particle adaptor: a cutscene's particle object running one emitter of
// the particle library, placed by its variable values and faded in and out.
#pragma once

#include <cstdint>

#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QStudio/QSTControl.h"
#include "QSystem/QStudio/QSTStage.h"

namespace QStudio_QParticle {

// What the adaptor asks of the emitter manager.
class TEmitterManager {
public:
    virtual ~TEmitterManager() = default;
    virtual QPABaseEmitter* createEmitter(const pc_vec3& position, std::uint16_t id, std::uint8_t group,
                                          std::uint8_t slot, QPAEmitterCallBack* callBack) = 0;
    virtual void deleteEmitter(QPABaseEmitter* emitter) = 0;
};

// The library's emitter manager behind that interface.
class TEmitterManager_library : public TEmitterManager {
public:
    explicit TEmitterManager_library(QPAEmitterManager* manager) : mManager(manager) {}
    QPABaseEmitter* createEmitter(const pc_vec3& position, std::uint16_t id, std::uint8_t group, std::uint8_t slot,
                                  QPAEmitterCallBack* callBack) override {
        return mManager->createEmitter(position, id, group, slot, callBack, nullptr);
    }
    void deleteEmitter(QPABaseEmitter* emitter) override { mManager->deleteEmitter(emitter); }

private:
    QPAEmitterManager* mManager;
};

class TAdaptor_particle;

class TJPACallback_ : public QPAEmitterCallBack {
public:
    enum TFade : std::uint32_t { kFadeNone = 0, kFadeIn = 1, kRunning = 2, kFadeOut = 3 };

    explicit TJPACallback_(TAdaptor_particle* adaptor) : mAdaptor(adaptor) {}
    // Each time the library updates the emitter: places and colours it.
    void execute(QPABaseEmitter* emitter) override;

    TAdaptor_particle* mAdaptor;
    QStudio::TObject* mObject = nullptr;
    std::uint32_t mResourceID = 0;
    std::uint32_t mFadeState = kFadeNone;
    std::uint32_t mFadeLength = 0;
    std::uint32_t mFadePosition = 0;
};

class TAdaptor_particle : public QStudio::TAdaptor_particle {
public:
    enum TValue : std::uint32_t {
        kTranslation = 0,
        kRotation = 3,
        kScaling = 6,
        kColor = 9,
        kSecondColor = 13,
        kRelationSwitch = 17,
    };
    // Marks an emitter as a cutscene's: the library keeps it alive.
    static constexpr std::uint32_t kEmitterCutscene = 0x40;

    TAdaptor_particle(TEmitterManager* manager, QStage::TSystem* system);
    ~TAdaptor_particle() override;

    void attach(QStudio::TObject* object) override;
    void onUpdate(QStudio::TObject* object, std::uint32_t frames) override;

    void setResourceID(std::uint32_t, const void*, std::uint32_t) override;
    void begin(std::uint32_t, const void*, std::uint32_t) override;
    void beginFadeIn(std::uint32_t, const void*, std::uint32_t) override;
    void end(std::uint32_t, const void*, std::uint32_t) override;
    void endFadeOut(std::uint32_t, const void*, std::uint32_t) override;
    void setParentObject(std::uint32_t, const void*, std::uint32_t) override;
    void setParentNode(std::uint32_t, const void*, std::uint32_t) override;
    void setRelationOn(std::uint32_t, const void*, std::uint32_t) override;

    QPABaseEmitter* getEmitter() const { return mEmitter.get(); }
    const TJPACallback_& getCallback() const { return mCallback; }

private:
    friend class TJPACallback_;
    void deleteEmitter();
    void forgetEmitter();
    void createEmitter(std::uint32_t fade);
    void place(QPABaseEmitter* emitter, float fadeFactor);

    QStudio::TVariableValue mValues[kValueCount];
    TEmitterManager* mManager;
    QStage::TSystem* mSystem;
    // The manager may free the emitter under the adaptor (a scene's reset
    // kills every emitter, cutscene ones too) and give its record to
    // another: the hold answers null then, and the adaptor lets it be.
    QPAEmitterHold mEmitter;
    TJPACallback_ mCallback;
    QStudio_QStage::TRelation mRelation;
};

class TCreateObject : public QStudio::TCreateObject {
public:
    TCreateObject(TEmitterManager* manager, QStage::TSystem* system) : mManager(manager), mSystem(system) {}
    bool create(QStudio::TObject** out, const QStudio::stb::TBlock& block) override;

private:
    TEmitterManager* mManager;
    QStage::TSystem* mSystem;
};

} // namespace QStudio_QParticle
