// The colour block of a 3D material: material and ambient colours, the four
// colour-channel controls, the lights, the channel count and the cull mode.
// It writes its commands into the current display list, remembers where they
// begin, rewrites them in place after colour animation (patch), writes chosen
// parts into another list (diff) and copies another block's settings (reset).
// The cull mode and the channel count are written by the material itself, as
// part of its general-mode and channel-count commands.
//
// Blocks are fixed-size objects that allocate nothing; the material owns its
// block, the block does not own its lights.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DColorBlockRoom.h"
#include "QSystem/Q3D/Q3DTypes.h"

struct Q3DLightRecord;

// A channel control laid out like the transform unit's channel-control word:
// bit 0 material colour source (1 vertex), bit 1 lighting, bits 2-5 lights
// 0-3, bit 6 ambient source, bits 7-8 diffuse function, bit 9 attenuation
// enable, bit 10 attenuation function (1 spot), bits 11-14 lights 4-7.
struct Q3DColorChannel {
    uint16_t control;
};

// The default channel: register sources, no lighting, diffuse function 2, no
// attenuation (spot bit set).
inline constexpr uint16_t kQ3DDefaultChannel = 0x0500;

class Q3DColorBlock {
public:
    virtual void load() {}
    virtual void reset(Q3DColorBlock* other) { (void)other; }
    virtual void patch() {}
    virtual void patchMaterialColors() {}
    virtual void patchChannels() {}
    virtual void diff(uint32_t flags) { (void)flags; }
    virtual void diffMaterialColors() {}
    virtual void diffChannels() {}
    virtual uint32_t getDisplayListSize() const { return 0; }
    virtual uint32_t getKind() const { return Q3DKindCode("CLNL"); }
    virtual void setMaterialColor(uint32_t index, const GXColor& color) { (void)index, (void)color; }
    virtual GXColor* getMaterialColor(uint32_t index) { return (void)index, nullptr; }
    virtual void setAmbientColor(uint32_t index, const GXColor& color) { (void)index, (void)color; }
    virtual GXColor* getAmbientColor(uint32_t index) { return (void)index, nullptr; }
    virtual void setChannelCount(uint8_t count) { (void)count; }
    virtual void setChannelCount(const uint8_t* count) { (void)count; }
    virtual uint8_t getChannelCount() const { return 0; }
    virtual void setChannel(uint32_t index, const Q3DColorChannel& channel) { (void)index, (void)channel; }
    virtual Q3DColorChannel* getChannel(uint32_t index) { return (void)index, nullptr; }
    virtual void setLight(uint32_t index, Q3DLightRecord* light) { (void)index, (void)light; }
    virtual Q3DLightRecord* getLight(uint32_t index) { return (void)index, nullptr; }
    virtual void setCullMode(const uint8_t* mode) { (void)mode; }
    virtual void setCullMode(uint8_t mode) { (void)mode; }
    virtual uint8_t getCullMode() const { return 2; } // back faces
    virtual uint32_t getMaterialColorOffset() const { return 0; }
    virtual uint32_t getChannelOffset() const { return 0; }
    virtual void setMaterialColorOffset(uint32_t offset) { (void)offset; }
    virtual void setChannelOffset(uint32_t offset) { (void)offset; }
    virtual ~Q3DColorBlock() = default;

    // Appends the XF value of one channel control: r with its attenuation
    // bits normalised (specular clears the diffuse function; no attenuation
    // sets the spot bit).
    static void writeChannelControl(Q3DColorChannel channel);
    static uint32_t channelControlWord(Q3DColorChannel channel);
};

class Q3DColorBlockNull : public Q3DColorBlock {};

// Material colours and channels; no lighting.
class Q3DColorBlockLightOff : public Q3DColorBlock {
public:
    Q3DColorBlockLightOff();

    void load() override;
    void reset(Q3DColorBlock* other) override;
    void patch() override;
    void patchMaterialColors() override;
    void patchChannels() override;
    void diff(uint32_t flags) override;
    void diffMaterialColors() override;
    void diffChannels() override;
    uint32_t getDisplayListSize() const override { return 34; }
    uint32_t getKind() const override { return Q3DKindCode("CLOF"); }
    void setMaterialColor(uint32_t index, const GXColor& color) override { mMatColor[index] = color; }
    GXColor* getMaterialColor(uint32_t index) override { return &mMatColor[index]; }
    void setChannelCount(uint8_t count) override { mChannelCount = count; }
    void setChannelCount(const uint8_t* count) override { mChannelCount = *count; }
    uint8_t getChannelCount() const override { return mChannelCount; }
    void setChannel(uint32_t index, const Q3DColorChannel& channel) override { mChannel[index] = channel; }
    Q3DColorChannel* getChannel(uint32_t index) override { return &mChannel[index]; }
    void setCullMode(const uint8_t* mode) override { mCullMode = *mode; }
    void setCullMode(uint8_t mode) override { mCullMode = mode; }
    uint8_t getCullMode() const override { return mCullMode; }
    uint32_t getMaterialColorOffset() const override { return uint32_t(mMatColorOffset); }
    uint32_t getChannelOffset() const override { return uint32_t(mChannelOffset); }
    void setMaterialColorOffset(uint32_t offset) override { mMatColorOffset = int32_t(offset); }
    void setChannelOffset(uint32_t offset) override { mChannelOffset = int32_t(offset); }

protected:
    // Bytes checked before a load: 34, or 47 with ambient colours.
    virtual uint32_t loadRoom() const { return kQ3DColorBlockLightOffRoom; }
    // Between the material colours and the channels on load.
    virtual void loadAmbientColors() {}

    GXColor mMatColor[2];
    uint8_t mChannelCount;
    Q3DColorChannel mChannel[4];
    uint8_t mCullMode;
    int32_t mMatColorOffset;
    int32_t mChannelOffset;
};

// The light-off block with ambient colours.
class Q3DColorBlockAmbientOn : public Q3DColorBlockLightOff {
public:
    Q3DColorBlockAmbientOn();

    void reset(Q3DColorBlock* other) override;
    uint32_t getDisplayListSize() const override { return 47; }
    uint32_t getKind() const override { return Q3DKindCode("CLAB"); }
    void setAmbientColor(uint32_t index, const GXColor& color) override { mAmbColor[index] = color; }
    GXColor* getAmbientColor(uint32_t index) override { return &mAmbColor[index]; }

protected:
    uint32_t loadRoom() const override { return kQ3DColorBlockLightOnRoom; }
    void loadAmbientColors() override;

    GXColor mAmbColor[2];
};

// Material and ambient colours, channels and eight light slots.
class Q3DColorBlockLightOn : public Q3DColorBlock {
public:
    Q3DColorBlockLightOn();

    void load() override;
    void reset(Q3DColorBlock* other) override;
    void patch() override;
    void patchMaterialColors() override;
    void patchChannels() override;
    void diff(uint32_t flags) override;
    void diffMaterialColors() override;
    void diffChannels() override;
    uint32_t getDisplayListSize() const override { return 623; }
    uint32_t getKind() const override { return Q3DKindCode("CLON"); }
    void setMaterialColor(uint32_t index, const GXColor& color) override { mMatColor[index] = color; }
    GXColor* getMaterialColor(uint32_t index) override { return &mMatColor[index]; }
    void setAmbientColor(uint32_t index, const GXColor& color) override { mAmbColor[index] = color; }
    GXColor* getAmbientColor(uint32_t index) override { return &mAmbColor[index]; }
    void setChannelCount(uint8_t count) override { mChannelCount = count; }
    void setChannelCount(const uint8_t* count) override { mChannelCount = *count; }
    uint8_t getChannelCount() const override { return mChannelCount; }
    void setChannel(uint32_t index, const Q3DColorChannel& channel) override { mChannel[index] = channel; }
    Q3DColorChannel* getChannel(uint32_t index) override { return &mChannel[index]; }
    void setLight(uint32_t index, Q3DLightRecord* light) override { mLight[index] = light; }
    Q3DLightRecord* getLight(uint32_t index) override { return mLight[index]; }
    void setCullMode(const uint8_t* mode) override { mCullMode = *mode; }
    void setCullMode(uint8_t mode) override { mCullMode = mode; }
    uint8_t getCullMode() const override { return mCullMode; }
    uint32_t getMaterialColorOffset() const override { return uint32_t(mMatColorOffset); }
    uint32_t getChannelOffset() const override { return uint32_t(mChannelOffset); }
    void setMaterialColorOffset(uint32_t offset) override { mMatColorOffset = int32_t(offset); }
    void setChannelOffset(uint32_t offset) override { mChannelOffset = int32_t(offset); }

private:
    void writeLights() const;

    GXColor mMatColor[2];
    GXColor mAmbColor[2];
    uint8_t mChannelCount;
    Q3DColorChannel mChannel[4];
    Q3DLightRecord* mLight[8];
    uint8_t mCullMode;
    int32_t mMatColorOffset;
    int32_t mChannelOffset;
};
