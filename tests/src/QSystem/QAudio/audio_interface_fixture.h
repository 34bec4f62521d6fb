// The audio interface over a fresh audio kernel for one test: parameters,
// table, root and sound-effect manager start from nothing and are torn down
// again. No thread runs unless the test sets the audio system up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_init_data_writer.h"
#include "tests/support/fakes/fakes.h"

namespace qaitest {

// `RootType` is the interface root: the library's own, or one whose
// effects are another layer's (its `newSe`).
template <class RootType>
class InterfaceOf {
public:
    explicit InterfaceOf(qastest::TaskThread task = qastest::TaskThread::None) : kernel(task) {
        zbtest::fake::reset_all();
        resetInterface();
        basic = &root.emplace();
    }
    ~InterfaceOf() {
        root.reset();
        resetInterface();
    }
    InterfaceOf(const InterfaceOf&) = delete;
    InterfaceOf& operator=(const InterfaceOf&) = delete;

    // Parses `data` as the init data held in memory and runs the rest of
    // the initialisation; the data stays with the fixture.
    void initWith(std::vector<uint8_t> bytes) {
        data = std::move(bytes);
        QAIGlobalParameter::setParamInitDataPointer(data.data(), uint32_t(data.size()));
        basic->initInterface();
    }

    static void resetInterface() {
        QAISeManager::resetForTests();
        QAISoundTable::resetForTests();
        QAIGlobalParameter::resetForTests();
        QAIBasic::resetForTests();
        QAISound::resetRandomForTests();
    }

    qastest::AudioKernel kernel;
    // The root has no virtual destructor: it is ended in place.
    std::optional<RootType> root;
    QAIBasic* basic = nullptr;
    std::vector<uint8_t> data;
};

using Interface = InterfaceOf<QAIBasic>;

// The same interface for programs that link the real hook providers, not
// the fakes (the game modules' tests): no fake to reset.
template <class RootType>
class RootOf {
public:
    RootOf() {
        Interface::resetInterface();
        basic = &root.emplace();
    }
    ~RootOf() {
        root.reset();
        Interface::resetInterface();
    }
    RootOf(const RootOf&) = delete;
    RootOf& operator=(const RootOf&) = delete;

    void initWith(std::vector<uint8_t> bytes) {
        data = std::move(bytes);
        QAIGlobalParameter::setParamInitDataPointer(data.data(), uint32_t(data.size()));
        basic->initInterface();
    }

    qastest::AudioKernel kernel;
    std::optional<RootType> root;
    QAIBasic* basic = nullptr;
    std::vector<uint8_t> data;
};

using Root = RootOf<QAIBasic>;

} // namespace qaitest
