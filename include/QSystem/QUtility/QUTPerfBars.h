// A debug overlay at the bottom of the screen: bars of the frame's time
// costs (graphics processor, processor, whole frame) against tick marks one
// frame apart, a row of user bars, and a map of the arena with the system
// heap and a chosen heap. The display draws it every frame; game sections
// switch both parts off.
#pragma once

#include <cstdint>

class QKRHeap;

class QUTPerfBars {
public:
    // A measured span: start tick, cost in microseconds, the held peak and
    // its age in frames.
    struct TimeRecord {
        std::uint32_t start;
        std::uint32_t cost;
        std::uint32_t peak;
        std::uint32_t peakAge;

        void begin();
        // Cost since begin(), in microseconds, at least 1.
        void end();
    };
    struct UserRecord {
        std::uint32_t cost;
        std::uint32_t peak;
        std::uint32_t peakAge;
        std::uint8_t r, g, b;
    };
    static constexpr int kTimeRecords = 5;
    static constexpr int kUserRecords = 8;
    static constexpr int kPeakHoldFrames = 16;

    static QUTPerfBars* create();
    static void destroy();
    static QUTPerfBars* getManager() { return sManager; }

    void reset();
    void draw();
    void drawHeapBar();

    TimeRecord& getRecord(int i) { return mRecords[i]; }
    UserRecord& getUserRecord(int i) { return mUser[i]; }
    void setFrameBarsVisible(bool on) { mFrameBarsVisible = on ? 1 : 0; }
    void setHeapBarVisible(bool on) { mHeapBarVisible = on ? 1 : 0; }
    bool isFrameBarsVisible() const { return mFrameBarsVisible != 0; }
    bool isHeapBarVisible() const { return mHeapBarVisible != 0; }
    void setStatusCount(std::uint32_t count) { mStatusCount = count; }
    std::uint32_t getStatusCount() const { return mStatusCount; }
    void setDetail(bool on) { mDetail = on ? 1 : 0; }
    void setHeap(QKRHeap* heap) { mHeap = heap; }
    void setSkipHeapMap(bool on) { mSkipHeapMap = on ? 1 : 0; }
    int getRowThickness() const { return mRow; }
    int getLeft() const { return mLeft; }
    int getBarTop() const { return mBarTop; }
    int getWidth() const { return mWidth; }
    int getUserTop() const { return mUserTop; }

    // The bar scales (pixels per frame / 20) and their settle counters.
    static float getFrameScale();
    static float getUserScale();

private:
    QUTPerfBars();
    void drawFrameBars();
    void drawUserBars();
    void drawBox(int top, int rows) const;
    void drawTicks(int top, int rows, float perFrame) const;
    void hLine(int x, int y, int length, int rows, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a) const;

    TimeRecord mRecords[kTimeRecords]{};
    UserRecord mUser[kUserRecords]{};
    std::uint32_t mFrameBarsVisible = 1;
    std::uint32_t mHeapBarVisible = 1;
    std::uint32_t mStatusCount = 0;
    std::uint32_t mDetail = 1;
    int mRow = 1;
    int mLeft = 39;
    int mBarTop = 0;
    int mWidth = 562;
    int mUserTop = 0;
    QKRHeap* mHeap = nullptr;
    std::uint32_t mSkipHeapMap = 0;

    static QUTPerfBars* sManager;
};
