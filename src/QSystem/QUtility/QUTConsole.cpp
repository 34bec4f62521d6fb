// The console's text buffer and the registry's list. Drawing lives in
// QUTConsoleDraw.cpp: the report printer needs the buffer in every program
// that links the kernel, the graphics only where something draws.
#include "QSystem/QUtility/QUTConsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTFont.h"

QUTConsoleRegistry* QUTConsoleRegistry::sManager = nullptr;
QUTConsole* QUTConsoleRegistry::sReportConsole = nullptr;
QUTConsole* QUTConsoleRegistry::sWarningConsole = nullptr;

namespace {

// Bytes of one line: the status byte, the characters and the terminator.
std::uint64_t lineBytes(std::uint32_t characters) { return std::uint64_t(characters) + 2; }

// A console needs room for a two-byte character and its terminator; the
// line and block sizes must stay in 32 bits.
constexpr std::uint64_t kMaxBlock = 0x7FFFFFFFu;

} // namespace

// The lines lie directly behind the object in the same block, so build() needs room for both.
// mLines and mBuffer must be set before clear() writes the status bytes, and the console joins the
// registry only once its text is valid.
QUTConsole::QUTConsole(std::uint32_t characters, int lines, bool ownsBuffer)
    : mChars(characters),
      mLines(lines),
      mBuffer(reinterpret_cast<std::uint8_t*>(this + 1)),
      mOwnsBuffer(ownsBuffer ? 1 : 0),
      mVisibleLines(std::uint32_t(lines < 20 ? lines : 20)) {
    mLink.mConsole = this;
    clear();
    if (QUTConsoleRegistry* registry = QUTConsoleRegistry::getManager()) registry->add(this);
}

QUTConsole* QUTConsole::build(void* block, std::uint32_t characters, int lines, bool ownsBuffer) {
    return new (block) QUTConsole(characters, lines, ownsBuffer);
}

QUTConsole* QUTConsole::create(std::uint32_t characters, std::uint32_t lines, QKRHeap* heap) {
    if (characters == 0 || lines == 0) return nullptr;
    const std::uint64_t size = sizeof(QUTConsole) + lineBytes(characters) * lines;
    if (size > kMaxBlock) return nullptr;
    void* block = ::operator new(std::size_t(size), heap, int(alignof(QUTConsole)));
    if (!block) return nullptr;
    return build(block, characters, int(lines), true);
}

QUTConsole* QUTConsole::createInBuffer(std::uint32_t characters, void* buffer, std::uint32_t size) {
    if (!buffer || characters == 0) return nullptr;
    // The object needs its own alignment; the block's first bytes may be lost.
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    // Rounds up to the next multiple of the alignment: with an alignment of 8, a buffer at 0x1003
    // gives 0x1008 and 5 bytes are lost. Those come off the size before the lines are counted, and
    // a rest shorter than one line stays unused.
    const std::uintptr_t aligned = (start + alignof(QUTConsole) - 1) & ~std::uintptr_t(alignof(QUTConsole) - 1);
    const std::uint64_t lost = aligned - start;
    if (std::uint64_t(size) < lost + sizeof(QUTConsole)) return nullptr;
    const std::uint64_t lines = (size - lost - sizeof(QUTConsole)) / lineBytes(characters);
    if (lines == 0 || lines > kMaxBlock) return nullptr;
    return build(reinterpret_cast<void*>(aligned), characters, int(lines), false);
}

// A destroying delete runs the destructor itself, so the flag has to be read while the object
// still exists. A console made by createInBuffer() is destroyed, but its memory stays with the
// caller.
void QUTConsole::operator delete(QUTConsole* console, std::destroying_delete_t) {
    const bool owned = console->mOwnsBuffer != 0;
    console->~QUTConsole();
    if (owned) ::operator delete(static_cast<void*>(console));
}

QUTConsole::~QUTConsole() {
    if (QUTConsoleRegistry* registry = QUTConsoleRegistry::getManager()) registry->remove(this);
}

void QUTConsole::clear() {
    for (int i = 0; i < mLines; ++i) *lineAt(i) = kLineUnused;
    mView = 0;
    mOldest = 0;
    mCurrent = 0;
    mColumn = 0;
    *lineAt(0) = kLineUsed;
    textAt(0)[0] = '\0';
}

void QUTConsole::endLine() {
    textAt(int(mCurrent))[mColumn] = '\0';
    mCurrent = (mCurrent + 1) % std::uint32_t(mLines);
    mColumn = 0;
    *lineAt(int(mCurrent)) = kLineUsed;
    textAt(int(mCurrent))[0] = '\0';
    const int current = int(mCurrent);
    // The view follows new output once it reaches the bottom of the box.
    if (std::uint32_t(wrap(current - mView)) == mVisibleLines) mView = wrap(mView + 1);
    if (current == mOldest) mOldest = wrap(mOldest + 1); // the oldest line is dropped
    // When the box is as tall as the ring, the distance above never reaches mVisibleLines, so the
    // view is pushed on here as the writer overruns it. The same happens to a view scrolled back
    // to the oldest line.
    if (current == mView) mView = wrap(mView + 1);
}

void QUTConsole::print(const char* text) {
    if (!text) return;
    if (mOutput & kOutputReport) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    if (!(mOutput & kOutputBuffer)) return;

    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    const int chars = int(mChars);
    while (*p) {
        if (mKeepOld && consoleFull()) break;
        const std::uint8_t c = *p++;
        if (c == '\n') {
            endLine();
            if (mOneLine) break;
            continue;
        }
        if (c == '\t') {
            const int tab = mTabWidth > 0 ? mTabWidth : 1;
            do putChar(' ');
            while (mColumn % tab != 0 && mColumn < chars);
        } else if (mFont && mFont->isLeadByte(c)) {
            // A lead byte whose second byte is the terminator ends the text.
            if (*p == 0) break;
            const std::uint8_t second = *p++;
            // Both bytes must fit on one line: with 50 characters a pair may start at column 48
            // but not at 49, where the line is ended first.
            if (mColumn + 1 >= chars) {
                endLine();
                if (mOneLine) break;
            }
            // A line too narrow for a two-byte character never shows one.
            if (mColumn + 1 < chars) {
                putChar(char(c));
                putChar(char(second));
            }
        } else {
            putChar(char(c));
        }
        // The line ends as soon as its last column fills, so mColumn stays below chars between
        // characters. Without mOneLine, exactly 50 characters and a '\n' on an empty 50-character
        // line therefore end two lines, the second one empty.
        if (mColumn >= chars) {
            endLine();
            if (mOneLine) break;
        }
    }
    textAt(int(mCurrent))[mColumn] = '\0';
}

void QUTConsole::printf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    print(buffer);
}

void QUTConsole::scroll(int lines) {
    if (lines < 0) {
        const int room = wrap(mView - mOldest);
        mView = wrap(mView + (lines > -room ? lines : -room));
        return;
    }
    if (lines == 0) return;
    const int written = wrap(int(mCurrent) - mOldest) + 1;
    if (written <= int(mVisibleLines)) return; // everything fits on the screen
    const int room = wrap(int(mCurrent) - mView) - int(mVisibleLines) + 1;
    if (room <= 0) return;
    mView = wrap(mView + (lines < room ? lines : room));
}

int QUTConsole::getLineCount() const { return wrap(int(mCurrent) - mOldest); }

int QUTConsole::getViewOffset() const { return wrap(mView - mOldest); }

// Turns a row of the box into a line of the ring, or -1 where drawing stops: below the box, back
// at the oldest line after a full turn, or at a line not yet written. Row 0 may be the oldest line
// itself, hence the test on i.
int QUTConsole::shownLine(std::uint32_t i) const {
    if (i >= mVisibleLines || i >= std::uint32_t(mLines)) return -1;
    const int line = wrap(mView + int(i));
    if (i > 0 && line == mOldest) return -1;
    if (*lineAt(line) == kLineUnused) return -1;
    return line;
}

// ---------------------------------------------------------------- registry

QUTConsoleRegistry* QUTConsoleRegistry::create(QKRHeap* heap) {
    if (!sManager) sManager = new (heap, 0) QUTConsoleRegistry();
    return sManager;
}

void QUTConsoleRegistry::destroy() {
    delete sManager;
    sManager = nullptr;
}

void QUTConsoleRegistry::add(QUTConsole* console) {
    if (console->mLink.getNext()) return; // already listed
    mList.InsertBefore(mList.end(), &console->mLink);
    ++mCount;
    if (!mActive) mActive = console;
}

void QUTConsoleRegistry::remove(QUTConsole* console) {
    if (mActive == console) {
        // The next console takes over as active, or the first if this one was last. Getting the
        // console itself back means it was alone, so none is active. This needs the links, so it
        // comes before the unlinking below.
        QUTConsole* next = getNextConsole(console);
        if (!next) next = getFirstConsole();
        mActive = next == console ? nullptr : next;
    }
    if (sReportConsole == console) sReportConsole = nullptr;
    if (sWarningConsole == console) sWarningConsole = nullptr;
    if (mDirect == console) mDirect = nullptr;
    // Only a listed console leaves the list (the direct one is not listed).
    for (QGadget::TLinkListNode* n = mList.begin(); n != mList.end(); n = n->getNext()) {
        if (n == &console->mLink) {
            mList.Unlink(n);
            --mCount;
            break;
        }
    }
}

void QUTConsoleRegistry::setDirectConsole(QUTConsole* console) {
    if (mDirect) {
        QUTConsole* previous = mDirect;
        mDirect = nullptr;
        add(previous);
    }
    // Taking the console out of the list keeps draw() from drawing it as well; the former direct
    // console has gone back to the list by then.
    if (console) remove(console);
    mDirect = console;
}

QUTConsole* QUTConsoleRegistry::getFirstConsole() const {
    const QGadget::TLinkListNode* first = mList.begin();
    if (first == mList.end()) return nullptr;
    return static_cast<const QUTConsoleLink*>(first)->mConsole;
}

QUTConsole* QUTConsoleRegistry::getNextConsole(const QUTConsole* console) const {
    const QGadget::TLinkListNode* next = console->mLink.getNext();
    if (!next || next == mList.end()) return nullptr;
    return static_cast<const QUTConsoleLink*>(next)->mConsole;
}
