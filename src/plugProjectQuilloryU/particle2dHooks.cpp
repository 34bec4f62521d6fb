// The boot and title sections' 2D particles: the screens' particle manager
// reached through the front end's calls.
#include "ParticleMgr.h"
#include "hooks/particle2d.h"

void p2d_create_instance() { TParticle2dMgr::createInstance(); }
bool p2d_exists() { return particle2dMgr != nullptr; }

void p2d_create_heap(std::uint32_t size) {
    if (particle2dMgr) particle2dMgr->createHeap(size);
}

void p2d_create_mgr(const char* archive, int particles, int emitters) {
    if (particle2dMgr) particle2dMgr->createMgr(archive, std::uint32_t(particles), std::uint32_t(emitters));
}

void p2d_update() {
    if (particle2dMgr) particle2dMgr->update();
}

// Both modes draw with the perspective 2D context's camera.
void p2d_draw(int group, int) {
    if (particle2dMgr) particle2dMgr->draw(std::uint8_t(group));
}

// A new boot forgets the manager; it lives in the heap that made it.
void p2d_clear() {
    particle2dMgr = nullptr;
    particle2dMgrInstance = nullptr;
}
