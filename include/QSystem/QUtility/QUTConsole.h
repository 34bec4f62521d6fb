// Debug consoles: ring buffers of fixed-width text lines that code prints
// into, drawn over the picture with a font or, on the halt screen, straight
// into the frame buffer. The registry lists them, picks the active console
// (drawn last, highlighted) and the direct one (the halt screen's), and names
// the consoles that reports and warnings go to.
#pragma once

#include <cstdint>
#include <new>

#include "QSystem/QGadget/QGDNodeList.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "pc_port/gx/gx.h"

class QKRHeap;
class QUTConsole;
class QUTFont;

// A console's place in the registry's list; it knows its console.
struct QUTConsoleLink : QGadget::TLinkListNode {
    QUTConsole* mConsole = nullptr;
};

class QUTConsole : public QKRDisposer {
public:
    // Output flags.
    static constexpr std::uint32_t kOutputBuffer = 1; // printed text goes into the lines
    static constexpr std::uint32_t kOutputReport = 2; // printed text is echoed to standard output
    // Kinds of draw.
    static constexpr int kDrawActive = 0;
    static constexpr int kDrawInactive = 1;
    static constexpr int kDrawDirect = 2;
    // Status byte of a line.
    static constexpr std::uint8_t kLineUnused = 0;
    static constexpr std::uint8_t kLineUsed = 255;

    // One block for the object and its lines, from the heap (the current heap
    // when none). Null for 0 characters or 0 lines, or when the block cannot
    // be had.
    static QUTConsole* create(std::uint32_t characters, std::uint32_t lines, QKRHeap* heap);
    // Inside a given block; as many lines as fit after the object. Null when
    // not one line fits.
    static QUTConsole* createInBuffer(std::uint32_t characters, void* buffer, std::uint32_t size);
    // The block of a console made by create goes back to its heap; a console
    // inside a given block leaves the block to its owner.
    void operator delete(QUTConsole* console, std::destroying_delete_t);

    ~QUTConsole() override;
    QUTConsole(const QUTConsole&) = delete;
    QUTConsole& operator=(const QUTConsole&) = delete;

    void clear();
    void print(const char* text);
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Negative moves the view towards the oldest line, positive towards the
    // newest.
    void scroll(int lines);
    int getLineCount() const;
    int getViewOffset() const;
    void draw(int kind) const;

    // The text of line index (0..line count - 1) and its status byte.
    const char* getLineText(int index) const { return reinterpret_cast<const char*>(lineAt(index) + 1); }
    std::uint8_t getLineStatus(int index) const { return *lineAt(index); }

    std::uint32_t getCharsPerLine() const { return mChars; }
    int getLineMax() const { return mLines; }
    int getViewLine() const { return mView; }
    int getOldestLine() const { return mOldest; }
    std::uint32_t getCurrentLine() const { return mCurrent; }
    int getColumn() const { return mColumn; }
    bool ownsBuffer() const { return mOwnsBuffer != 0; }

    void setPosition(int x, int y) {
        mX = x;
        mY = y;
    }
    int getPositionX() const { return mX; }
    int getPositionY() const { return mY; }
    void setVisibleLines(std::uint32_t lines) { mVisibleLines = lines; }
    std::uint32_t getVisibleLines() const { return mVisibleLines; }
    void setFont(QUTFont* font) { mFont = font; }
    QUTFont* getFont() const { return mFont; }
    void setCharSize(float width, float height) {
        mCharWidth = width;
        mCharHeight = height;
    }
    float getCharWidth() const { return mCharWidth; }
    float getCharHeight() const { return mCharHeight; }
    void setOutput(std::uint32_t flags) { mOutput = flags; }
    std::uint32_t getOutput() const { return mOutput; }
    void setColor(GXColor inactive, GXColor active) {
        mInactiveBack = inactive;
        mActiveBack = active;
    }
    void setTabWidth(int width) { mTabWidth = width; }
    int getTabWidth() const { return mTabWidth; }
    void setVisible(bool on) { mVisible = on; }
    bool isVisible() const { return mVisible != 0; }
    void setKeepOld(bool on) { mKeepOld = on; }
    void setOneLine(bool on) { mOneLine = on; }

    QUTConsoleLink& getLink() { return mLink; }

private:
    QUTConsole(std::uint32_t characters, int lines, bool ownsBuffer);
    static QUTConsole* build(void* block, std::uint32_t characters, int lines, bool ownsBuffer);

    std::uint8_t* lineAt(int index) const { return mBuffer + std::size_t(index) * (std::size_t(mChars) + 2); }
    char* textAt(int index) const { return reinterpret_cast<char*>(lineAt(index) + 1); }
    int wrap(int value) const { return ((value % mLines) + mLines) % mLines; }
    bool consoleFull() const { return int((mCurrent + 1) % std::uint32_t(mLines)) == mOldest; }
    void putChar(char c) { textAt(int(mCurrent))[mColumn++] = c; }
    void endLine();
    // The number of the i-th shown line, or -1 past the last.
    int shownLine(std::uint32_t i) const;
    void drawDirect() const;
    void drawWithFont(int kind) const;

    QUTConsoleLink mLink;
    std::uint32_t mChars;
    int mLines;
    std::uint8_t* mBuffer;
    std::uint8_t mOwnsBuffer;
    int mView = 0;
    int mOldest = 0;
    std::uint32_t mCurrent = 0;
    int mColumn = 0;
    int mX = 30;
    int mY = 50;
    std::uint32_t mVisibleLines;
    QUTFont* mFont = nullptr;
    float mCharWidth = 0.0f;
    float mCharHeight = 0.0f;
    std::uint32_t mOutput = kOutputBuffer;
    GXColor mInactiveBack{0, 0, 0, 100};
    GXColor mActiveBack{0, 0, 0, 230};
    int mTabWidth = 8;
    std::uint8_t mVisible = 1;
    std::uint8_t mKeepOld = 0;
    std::uint8_t mOneLine = 0;

    friend class QUTConsoleRegistry;
};

class QUTConsoleRegistry {
public:
    // The registry on the heap (the current heap when none), empty; once.
    static QUTConsoleRegistry* create(QKRHeap* heap);
    static QUTConsoleRegistry* getManager() { return sManager; }
    // Forgets the registry (it does not own the consoles).
    static void destroy();

    void add(QUTConsole* console);
    void remove(QUTConsole* console);
    void draw() const;
    // Draws the direct console into the frame buffer, after the next retrace
    // when asked.
    void drawDirect(bool waitRetrace) const;

    void setDirectConsole(QUTConsole* console);
    QUTConsole* getDirectConsole() const { return mDirect; }
    void setActiveConsole(QUTConsole* console) { mActive = console; }
    QUTConsole* getActiveConsole() const { return mActive; }
    std::uint32_t getConsoleCount() const { return mCount; }
    // The listed consoles in order.
    QUTConsole* getFirstConsole() const;
    QUTConsole* getNextConsole(const QUTConsole* console) const;

    static void setReportConsole(QUTConsole* console) { sReportConsole = console; }
    static QUTConsole* getReportConsole() { return sReportConsole; }
    static void setWarningConsole(QUTConsole* console) { sWarningConsole = console; }
    static QUTConsole* getWarningConsole() { return sWarningConsole; }

    // Until the next retrace: a whole retrace wait on the main thread; on
    // another thread until the count moves on, at most about 100 ms (the
    // main thread may be the one that hangs).
    static void waitForRetrace();

private:
    QUTConsoleRegistry() = default;

    std::uint32_t mCount = 0;
    QGadget::TNodeLinkList mList;
    QUTConsole* mActive = nullptr;
    QUTConsole* mDirect = nullptr;

    static QUTConsoleRegistry* sManager;
    static QUTConsole* sReportConsole;
    static QUTConsole* sWarningConsole;
};
