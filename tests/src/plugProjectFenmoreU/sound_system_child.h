// The sound system built over a test's sound data, in the child process a
// test forks for it (the system's threads and its process-wide state stay
// there).
#pragma once

#include <cstdint>
#include <vector>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "ZSSystem/SysIF.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"

namespace zbtest::sound {

// Null when the system refuses the data, which must live as long as it.
inline ZSSystem::SysIF* constructSoundSystem(std::vector<uint8_t>& data) {
    QKRExpHeap* heap = QKRExpHeap::create(12u << 20, qastest::processRoot(), false);
    ZSSystem::SysIF::Setup setup;
    setup.audioHeap = heap;
    setup.driverSize = 0x200000;
    setup.soundData = data.data();
    setup.soundDataSize = uint32_t(data.size());
    return ZSSystem::SysIF::construct(setup);
}

} // namespace zbtest::sound
