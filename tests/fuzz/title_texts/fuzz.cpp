// Fuzz target of the 3D title scene's text readers: the input is read as a
// logo coordinate file, as the scene's and the camera's parameter files and
// as a season's light file (three records in a row) and fog file,
// each from a stream bounded by the input's length. A cut file, a huge or
// negative count and junk tokens must end the read without a stop and
// without reading past the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Stream.h"
#include "qil/Z2Title.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// A text stream over the input's own bytes.
struct TextInput {
    explicit TextInput(std::vector<uint8_t>& bytes) : stream(bytes.data(), int(bytes.size())) {
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
    }
    RamStream stream;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    {
        TextInput in(bytes);
        qil::title::TCoordMgr coords("TCoordMgr Main");
        coords.load(in.stream);
        Vector2f targets[qil::title::TTitleMgr::kTargets];
        coords.copyTo(targets);
    }
    {
        TextInput in(bytes);
        qil::title::TTitleParameters parms;
        parms.readChecked(in.stream);
    }
    {
        TextInput in(bytes);
        qil::title::TTitleCameraParameters camera;
        camera.readChecked(in.stream);
    }
    {
        TextInput in(bytes);
        qil::title::TTitleLightMgr lights;
        lights.read(in.stream);
        lights.updateLights();
    }
    {
        TextInput in(bytes);
        qil::title::TTitleFogParameters fog;
        fog.readChecked(in.stream);
    }
    return 0;
}
