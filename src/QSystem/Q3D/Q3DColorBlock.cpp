/*
 * Writes material colours, ambient colours and channel controls into the current GD display list
 * as XF loads. A block's load writes all its parts and remembers where the material colours and
 * the channels begin; patch later seeks back to those two places and rewrites them. So load has to
 * run before patch, and the same list must be current for both. A diff instead writes just the
 * flagged parts at the list's present position. The light-on kind also writes its lights, right
 * after the channels.
 */
#include "QSystem/Q3D/Q3DColorBlock.h"

#include <initializer_list>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DColorBlockRoom.h"
#include "QSystem/Q3D/Q3DLight.h"
#include "QSystem/Q3D/Q3DRegWriter.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"

namespace {

constexpr GXColor kDefaultMatColor = {255, 255, 255, 255};
constexpr GXColor kDefaultAmbColor = {50, 50, 50, 50};
// Five header bytes (command, count, address) plus four for each register: 5 + 2 * 4 = 13 here,
// and 5 + 4 * 4 = 21 below.
constexpr uint32_t kColorsSize = 13;   // an XF load of two colours
constexpr uint32_t kChannelsSize = 21; // an XF load of four channel controls
constexpr uint16_t kAmbientAddress = 0x100A;
constexpr uint16_t kChannelAddress = 0x100E;

// Diff flags of the colour block.
constexpr uint32_t kDiffMatColors = 0x1;
constexpr uint32_t kDiffChannels = 0x2;
// Holds kDiffChannels plus the bits 0xF0. One set bit among them is enough for the light-on block
// to rewrite channels and lights together.
constexpr uint32_t kDiffChannelsAndLights = 0xF2;

void writeAmbientColors(const GXColor colors[2]) {
    GDWriteXFCmdHdr(kAmbientAddress, 2);
    // Colours go out byte by byte, so the r, g, b, a order does not depend on the host's byte
    // order.
    for (int i = 0; i < 2; i++) {
        GDWrite_u8(colors[i].r);
        GDWrite_u8(colors[i].g);
        GDWrite_u8(colors[i].b);
        GDWrite_u8(colors[i].a);
    }
}

// The registers go colour 0, colour 1, alpha 0, alpha 1; the block keeps
// colour 0, alpha 0, colour 1, alpha 1.
void writeChannels(const Q3DColorChannel channels[4]) {
    GDWriteXFCmdHdr(kChannelAddress, 4);
    for (int i : {0, 2, 1, 3}) Q3DColorBlock::writeChannelControl(channels[i]);
}

uint32_t currentOffset() { return GDGetCurrOffset(); }

void initChannels(Q3DColorChannel channels[4]) {
    for (int i = 0; i < 4; i++) channels[i].control = kQ3DDefaultChannel;
}

// The settings every non-null kind copies from another block, through its
// getters; parts the other block does not have are left alone.
void copyColorsAndChannels(Q3DColorBlock* self, Q3DColorBlock* other) {
    // The channel count is copied without a check, unlike the parts below, whose getters may
    // return null. Lights and cull mode are not copied here, so a reset through this function does
    // not carry them over.
    self->setChannelCount(other->getChannelCount());
    for (uint32_t i = 0; i < 2; i++) {
        if (const GXColor* c = other->getMaterialColor(i)) self->setMaterialColor(i, *c);
    }
    for (uint32_t i = 0; i < 4; i++) {
        if (const Q3DColorChannel* ch = other->getChannel(i)) self->setChannel(i, *ch);
    }
    for (uint32_t i = 0; i < 2; i++) {
        if (const GXColor* c = other->getAmbientColor(i)) self->setAmbientColor(i, *c);
    }
}

} // namespace

// ---- channel control ----

uint32_t Q3DColorBlock::channelControlWord(Q3DColorChannel channel) {
    uint32_t r = channel.control;
    uint32_t v = r & 0x787F; // sources, lighting and the eight light bits
    uint32_t diffuse = r & 0x180;
    // Bits 9 and 10 select the attenuation, and both 0 and 2 end up as 0x400. For example 0x0302
    // becomes 0x0202, losing its diffuse bits, 0x0702 stays 0x0702, and 0x0102 becomes 0x0502.
    switch ((r >> 9) & 3) {
    case 1: v |= 0x200; break;            // specular: no diffuse function
    case 3: v |= diffuse | 0x600; break;  // spot
    default: v |= diffuse | 0x400; break; // no attenuation
    }
    return v;
}

void Q3DColorBlock::writeChannelControl(Q3DColorChannel channel) { GDWrite_u32(channelControlWord(channel)); }

// ---- light off / ambient on ----

Q3DColorBlockLightOff::Q3DColorBlockLightOff()
    : mMatColor{kDefaultMatColor, kDefaultMatColor},
      mChannelCount(0),
      mCullMode(2),
      mMatColorOffset(0),
      mChannelOffset(0) {
    initChannels(mChannel);
}

void Q3DColorBlockLightOff::load() {
    // loadRoom has to cover the ambient colours too, for kinds whose loadAmbientColors writes
    // them.
    GDCheckRoom(loadRoom());
    // Kept as an offset from the list's beginning, because patch adds it to the begin pointer of
    // the current list.
    mMatColorOffset = int32_t(currentOffset());
    Q3DWriteMaterialColors(mMatColor);
    loadAmbientColors();
    mChannelOffset = int32_t(currentOffset());
    writeChannels(mChannel);
}

void Q3DColorBlockLightOff::reset(Q3DColorBlock* other) { copyColorsAndChannels(this, other); }

void Q3DColorBlockLightOff::patch() {
    patchMaterialColors();
    // The range runs from the first material colour byte to the current pointer, so it must be
    // taken before patchChannels moves that pointer elsewhere.
    uint8_t* start = GDCurrentList->begin + mMatColorOffset;
    pc_cache_stub_c(start, uint32_t(GDGetCurrPointer() - start));
    patchChannels();
}

void Q3DColorBlockLightOff::patchMaterialColors() {
    GDSetCurrOffset(uint32_t(mMatColorOffset));
    diffMaterialColors();
}

void Q3DColorBlockLightOff::patchChannels() {
    GDSetCurrOffset(uint32_t(mChannelOffset));
    diffChannels();
}

// Neither part seeks first, and the offsets recorded by load stay as they are, so a diff may go
// into another list than the one patch works on.
void Q3DColorBlockLightOff::diff(uint32_t flags) {
    if (flags & kDiffMatColors) diffMaterialColors();
    if (flags & kDiffChannels) diffChannels();
}

void Q3DColorBlockLightOff::diffMaterialColors() {
    GDCheckRoom(kColorsSize);
    Q3DWriteMaterialColors(mMatColor);
}

void Q3DColorBlockLightOff::diffChannels() {
    GDCheckRoom(kChannelsSize);
    writeChannels(mChannel);
}

Q3DColorBlockAmbientOn::Q3DColorBlockAmbientOn() : mAmbColor{kDefaultAmbColor, kDefaultAmbColor} {}

void Q3DColorBlockAmbientOn::reset(Q3DColorBlock* other) { copyColorsAndChannels(this, other); }

// LightOff's load calls this step between its two recorded offsets. Patching touches neither side
// of that gap, so a changed ambient colour needs a new load.
void Q3DColorBlockAmbientOn::loadAmbientColors() { writeAmbientColors(mAmbColor); }

// ---- light on ----

Q3DColorBlockLightOn::Q3DColorBlockLightOn()
    : mMatColor{kDefaultMatColor, kDefaultMatColor},
      mAmbColor{kDefaultAmbColor, kDefaultAmbColor},
      mChannelCount(0),
      mLight{},
      mCullMode(2),
      mMatColorOffset(0),
      mChannelOffset(0) {
    initChannels(mChannel);
}

void Q3DColorBlockLightOn::writeLights() const {
    // The array index is also the light number given to write. A null entry writes nothing, and
    // the lights after it keep their numbers.
    for (uint32_t i = 0; i < 8; i++) {
        if (mLight[i]) mLight[i]->write(i);
    }
}

void Q3DColorBlockLightOn::load() {
    GDCheckRoom(kQ3DColorBlockLightOnRoom); // the lights check their own room
    // Both offsets are taken right before the part they name; a write slipped in between would
    // make patch overwrite the wrong bytes.
    mMatColorOffset = int32_t(currentOffset());
    Q3DWriteMaterialColors(mMatColor);
    writeAmbientColors(mAmbColor);
    mChannelOffset = int32_t(currentOffset());
    writeChannels(mChannel);
    writeLights();
}

void Q3DColorBlockLightOn::reset(Q3DColorBlock* other) { copyColorsAndChannels(this, other); }

void Q3DColorBlockLightOn::patch() {
    patchMaterialColors();
    uint8_t* start = GDCurrentList->begin + mMatColorOffset;
    pc_cache_stub_c(start, uint32_t(GDGetCurrPointer() - start));
    patchChannels();
}

void Q3DColorBlockLightOn::patchMaterialColors() {
    GDSetCurrOffset(uint32_t(mMatColorOffset));
    diffMaterialColors();
}

void Q3DColorBlockLightOn::patchChannels() {
    // diffChannels writes the lights after the channels, just as load did. The same light entries
    // must be filled as at load time, or the rewritten commands no longer line up with the old
    // ones.
    GDSetCurrOffset(uint32_t(mChannelOffset));
    diffChannels();
}

void Q3DColorBlockLightOn::diff(uint32_t flags) {
    if (flags & kDiffMatColors) diffMaterialColors();
    if (flags & kDiffChannelsAndLights) diffChannels();
}

void Q3DColorBlockLightOn::diffMaterialColors() {
    GDCheckRoom(kColorsSize);
    Q3DWriteMaterialColors(mMatColor);
}

void Q3DColorBlockLightOn::diffChannels() {
    GDCheckRoom(kChannelsSize);
    writeChannels(mChannel);
    writeLights();
}
