// Fuzz target of the cutscene engine: the input is a ".stb" script, parsed
// with every creator registered on recording fakes of the stage, the audio
// library, the emitter manager and a message control, then advanced for 600
// frames (the emitters' callbacks run each frame), parsed again as after a
// skip and run out. A broken script must end with its lines, never with a
// read past its bytes or an endless loop.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/cutscene_fakes.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    zbtest::CutsceneRig rig;
    zbtest::RecordingActor actor, parent;
    zbtest::RecordingCamera camera;
    zbtest::RecordingLight light;
    parent.translatedNode(0, 1, 2, 3);
    parent.nodeNames_["node"] = 0;
    rig.system.objects_ = {{"actor", &actor}, {"parent", &parent}, {"camera", &camera}, {"light", &light}};
    rig.system.unsuppliedKinds_ = {QStage::kKindFog};
    rig.audio.known_ = {0x40000010, 0x0800, 0x1001};
    rig.control.setOutputTransform(1, 2, 3, 30);
    rig.control.setInputTransform(1, 2, 3, 30);
    rig.control.transformOnSet_enable(true);
    rig.control.transformOnGet_enable(true);
    // A private copy of exactly its length: function values convert in place.
    rig.parse(std::vector<uint8_t>(data, data + size),
              QStudio::stb::kParseSkipUnaccepted | QStudio::stb::kParseEveryBlock);
    for (int frame = 0; frame < 600; ++frame) {
        rig.control.advance(1);
        rig.emitters.calc();
    }
    QStudio::TParse again(&rig.control);
    again.parse(rig.file.data(), uint32_t(rig.file.size()),
                QStudio::stb::kParseRestartExisting | QStudio::stb::kParseCreateNone);
    for (int frame = 0; frame < 64 && rig.control.advance(8); ++frame) rig.emitters.calc();
    return 0;
}
