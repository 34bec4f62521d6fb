// The cutscene player's heap and engine: the heap made current around the
// movie's work and emptied through its first disposer, the script engine the
// loader thread builds in it, and the player's draws over the world.
#include "Game/Movie/MoviePlayer.h"

#include "Graphics.h"
#include "Game/Movie/MovieObjects.h"
#include "Game/Movie/MovieSoundCreator.h"
#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QStudio/QSTAudioBasic.h"
#include "QSystem/QStudio/QSTControl.h"
#include "QSystem/QStudio/QSTMessage.h"
#include "QSystem/QStudio/QSTParticle.h"
#include "QSystem/QStudio/QSTStage.h"
#include "System.h"
#include "Wipe.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/movieMessage.h"
#include "ZSSystem/SysIF.h"
#include "Game/hooks/vr_view.h"
#include "hooks/vr_view.h"
#include "hooks/sound.h"

namespace Game {

namespace {
// The headset's frame cover at full black.
constexpr float kFullCover = 1.0f;
} // namespace

MovieHeapScope::MovieHeapScope(QKRHeap* heap) : active(heap != nullptr) {
    if (!active) return;
    if (sys) {
        sys->pushCurrentHeap(heap);
    } else {
        previous = heap->becomeCurrentHeap();
    }
}

MovieHeapScope::~MovieHeapScope() {
    if (!active) return;
    if (sys) {
        sys->popCurrentHeap();
    } else if (previous) {
        previous->becomeCurrentHeap();
    }
}

MoviePlayer::MoviePlayer() {
    moviePlayer = this;
    QKRHeap* parent = QKRHeap::getCurrentHeap();
    heap = QKRSolidHeap::create(kHeapSize, parent, false);
    if (heap) heapFreeAtCreate = heap->getTotalFreeSize();
}

// The movie heap belongs to the section's heap and goes with it.
MoviePlayer::~MoviePlayer() {
    if (moviePlayer == this) moviePlayer = nullptr;
}

MovieHeapEnd::~MovieHeapEnd() {
    if (!player) return;
    player->mHeapEnd = nullptr;
    player->endHeapObjects();
}

// The heap's first disposer, made before anything of the movie: the heap's
// end calls its disposers in order, so the movie's objects go before the
// archives and the engine they were made from. It names the player only
// while the player empties the heap: a section that ends under a movie
// takes the heap, and the player with it, in no order.
void MoviePlayer::armHeapEnd() {
    if (!heap || mHeapEnd) return;
    if (void* at = heap->alloc(sizeof(MovieHeapEnd), 4)) mHeapEnd = new (at) MovieHeapEnd(nullptr);
}

void MoviePlayer::endHeapObjects() {
    destroyEndingScript();
    if (Z2QST::ObjectSystem* objects = mEndingObjects) {
        mEndingObjects = nullptr;
        objects->release();
    }
    // The sounds still held are let go only now: their objects went first.
    delete mEndingSoundSystem;
    mEndingSoundSystem = nullptr;
    zs_demo_on_end();
}

// The script's objects go before the stage objects they name: a particle
// object deletes its emitter, a sound object stops its sound.
void MoviePlayer::destroyEndingScript() {
    QStudio::TControl* script = mEndingControl;
    QStudio::TFactory* made = mEndingFactory;
    mEndingControl = nullptr;
    mEndingFactory = nullptr;
    if (!script || !made) return;
    while (QStudio::stb::TObject* object = script->getFirstObject()) {
        script->removeObject(object);
        made->destroy(object);
    }
}

// The job runs on the loader thread; without a system (a bare test) it
// runs at once on this one.
void MoviePlayer::queueLoad() {
    cannotPlay = false;
    armHeapEnd();
    if (sys) {
        sys->queueDvdThreadCommand(&loadCommand, &loadDelegate);
    } else {
        loadResource();
    }
}

bool MoviePlayer::loadDone() { return !sys || sys->isLoadJobDone(&loadCommand); }

// The object system, the message window, their creators, the factory and
// the control, then the script parsed into them. The window needs the
// message manager's tables and font: a run without one (a bare test of the
// player) leaves the script's messages to no one. Whether the script parsed;
// the objects it made so far stay, to be ended with the scene.
bool MoviePlayer::loadEngine() {
    mObjectSystem = new Z2QST::ObjectSystem(this);
    if (Z2QME::mgr) {
        messageControl = new Z2QME::Movie::TControl;
        messageCreator = new QStudio_QMessage::TCreateObject(messageControl);
    }
    stageCreator = new QStudio_QStage::TCreateObject(mObjectSystem);
    factory = new QStudio::TFactory();
    factory->addCreator(stageCreator);
    if (messageCreator) factory->addCreator(messageCreator);
    addEffectCreators();
    if (messageControl) messageControl->init();
    control = new QStudio::TControl();
    control->setFactory(factory);
    control->fvb_referControl().setFactory(&factory->fvb_referFactory());
    control->setSecondPerFrame(1.0 / 30.0);
    QStudio::TParse parse(control);
    const bool parsed = parse.parse(const_cast<void*>(scriptData), scriptSize, QStudio::stb::kParseSkipUnaccepted);
    mObjectSystem->resetObjects();
    return parsed;
}

// After the stage and message creators: the particle and then the sound
// creator, each over its manager where there is one.
void MoviePlayer::addEffectCreators() {
    if (particleMgr && particleMgr->emitterMgr) {
        particleEmitters = new QStudio_QParticle::TEmitterManager_library(particleMgr->emitterMgr);
        particleCreator = new QStudio_QParticle::TCreateObject(particleEmitters, mObjectSystem);
        factory->addCreator(particleCreator);
    }
    QStudio_QAudio::TAudio* audio = scriptAudio;
    if (!audio) {
        if (ZSSystem::SysIF* sound = ZSSystem::SysIF::get())
            audio = soundSystem = new QStudio_QAudio::TAudio_basic(sound);
    }
    if (!audio) return;
    soundCreator = new Zibbet_TCreateObject_QAudio(audio, mObjectSystem);
    factory->addCreator(soundCreator);
}

// While the movie loads and warms up, a movie that asks for it hides the
// world behind black: its actors are not placed yet. Round the player in
// the headset a box on the flat picture would hide nothing: the headset's
// frame cover is raised to full black instead.
void MoviePlayer::draw(Graphics& g) {
    if (mState != kStateLoading && mState != kStateWarmUp1 && mState != kStateWarmUp2) return;
    if (!config || !(config->fadeFlags & MovieConfig::kBlackWhileLoading)) return;
    if (bw_view_immersive_cutscene()) {
        wipe_raise_vr_fade(kFullCover);
        return;
    }
    Q2DOrthoGraph& ortho = g.orthoGraph;
    ortho.setPort();
    ortho.setColor(Q2DColor{0, 0, 0, 255});
    ortho.fillBox(ortho.orthoBox());
}

void MoviePlayer::drawMessageWindow(Graphics& g) {
    if (!(mFlags & kCutscene) || !messageControl) return;
    g.orthoGraph.setPort();
    messageControl->draw(&g);
}

} // namespace Game
