// The game's movie player: one of twelve movies with its caption file, loaded
// on the loader thread into a heap of its own, played at the game's music
// volume and drawn with its captions over the current frame.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Caption.h"
#include "Delegate.h"
#include "DvdThread.h"
#include "QSystem/QKernel/QKRDisposer.h"

class Graphics;
class QKRHeap;
class QKRSolidHeap;
struct pc_render_mode;

namespace Game {

// The host movie player's calls, in one table so that tests answer them.
struct THPHostCalls {
    int (*init)();
    int (*open)(const char* path, int unused);
    int (*getVideoInfo)(std::uint32_t out[3]);
    int (*getAudioInfo)(std::uint32_t out[4]);
    std::uint32_t (*calcNeedMemory)();
    int (*setBuffer)(void* buffer);
    int (*prepare)(int unused, std::uint32_t flags, int audioTrack);
    int (*play)();
    int (*pause)();
    int (*stop)();
    int (*close)();
    void (*quit)();
    int (*drawCurrentFrame)(float x, float y, float width, float height);
    void (*drawDone)();
    // 3 once the movie has played to its end.
    int (*state)();
    void (*setMasterVolume)(int volume, int unused);
};

class THPPlayer : public QKRDisposer, public CNode {
public:
    static constexpr int kMovieCount = 12;
    static constexpr std::uint32_t kHeapSize = 0xC00000;

    // The calls in use (the host's unless a test set others); null restores
    // the host's.
    static THPHostCalls& hostCalls();
    static void setHostCalls(const THPHostCalls* calls);
    // The movie file of a table row (tests, the title's extras).
    static const char* getMoviePath(int index);

    THPPlayer();
    ~THPPlayer() override;

    virtual void update();
    virtual void draw(Graphics& g);
    virtual void draw(Graphics& g, int x, int y, int width, int height);
    virtual void draw(Graphics& g, int x, int y, float scale);

    // The player's own heap inside `parent` (the current heap when null).
    void createHeap(QKRHeap* parentHeap);
    // Starts loading movie `index` of the table on the loader thread.
    void load(int index);
    // Loader thread: captions, the movie file, the work buffer and preparation.
    void loadResource();
    bool isLoaded();
    bool play();
    bool pause();
    void close();
    bool isEnd();

    // Where the centred or top layout places the picture (W x H the render
    // mode's frame), in signed units: a picture larger than the frame lies at
    // negative offsets.
    static void placeMovie(int frameWidth, int frameHeight, int videoWidth, int videoHeight, std::uint8_t topLayout,
                           int* x, int* y);

    std::int32_t state = 0;
    std::int32_t frame = -1;
    std::uint32_t videoInfo[3] = {};
    std::uint32_t audioInfo[4] = {};
    Caption::Mgr* captionMgr = nullptr;
    QKRSolidHeap* heap = nullptr;
    DvdThreadCommand loadCommand;
    Delegate<THPPlayer> loadJob;
    const char* moviePath = "";
    const char* captionPath = "";
    std::uint8_t layout = 0;
};

} // namespace Game
