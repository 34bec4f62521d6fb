// Named draw buffers over the 3D library's sorted draw buffers.
#include <cstddef>

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/DrawBuffer.h"
#include "SysShape/hooks/plugProjectTervaneU.h"

namespace Sys {
namespace {

// Gives the 3D library's draw buffers a name, an index and flags, and keeps them in one array. The
// array is allocated first; create then gives an entry its library buffer, and drawing the entry
// or starting its frame before that panics. Starting the frame for the whole array therefore needs
// every entry created.
const char* const kSysDrawBufferSource = "sysGCU/sysDrawBuffer";

// The 3D library's draw modes for the two kinds of buffer.
constexpr uint32_t kOpaqueDrawMode = 3;
constexpr uint32_t kTranslucentDrawMode = 4;

void requireCreated(const DrawBuffer& buffer, int line) {
    if (!buffer.buffer) QUTException::panic(kSysDrawBufferSource, line, "Z2Assert");
}

} // namespace

void DrawBuffer::create(const CreateArg& arg) {
    // Adds to the bits already set; none are cleared.
    flags |= arg.flags;
    name = arg.name;
    if (buffer) QUTException::panic(kSysDrawBufferSource, __LINE__, "Z2Assert");
    buffer = new Q3DDrawBuffer;
    buffer->allocBuffer(uint32_t(arg.size));
    sortType = arg.sortType;
    drawType = arg.drawType;
    buffer->sortType = uint32_t(sortType);
    buffer->drawType = uint32_t(drawType);
}

void DrawBuffer::draw() {
    requireCreated(*this, __LINE__);
    // The mode lives in the library's global state, so it is set anew before each draw.
    q3dSys.drawMode = (flags & kTranslucent) ? kTranslucentDrawMode : kOpaqueDrawMode;
    buffer->draw();
}

void DrawBuffer::frameInit() {
    requireCreated(*this, __LINE__);
    buffer->frameInit();
}

void DrawBuffers::allocate(int newCount) {
    count = newCount;
    buffers = new DrawBuffer[std::size_t(newCount)];
    for (int i = 0; i < newCount; i++) buffers[i].index = i;
}

DrawBuffer* DrawBuffers::get(int index) {
    // With count 4, indices 0 to 3 pass and 4 panics.
    if (!buffers || index < 0 || index >= count) QUTException::panic(kSysDrawBufferSource, __LINE__, "Z2Assert");
    return &buffers[index];
}

void DrawBuffers::frameInitAll() {
    dropMovieRecording();
    for (int i = 0; i < count; i++) get(i)->frameInit();
}

} // namespace Sys
