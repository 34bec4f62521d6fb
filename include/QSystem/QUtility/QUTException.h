// The assertion sink of the game and the in-house library, and the halt
// screen: a thread that, handed a halt message, writes a report (the halt
// kind, the halted thread's registers, the code addresses a linker map file
// can name, a stack trace) into the debug console, draws it straight into
// the frame buffer and lets the player scroll it with a pad for ever. On the
// host no processor exception reaches it; the system layer's frame watchdog
// hands over a user halt when a frame hangs.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"

#if defined(__GNUC__)
#define QUT_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QUT_PRINTF(fmt_index, first_arg)
#endif

class QUTConsole;
class QUTFrameBufferPrinter;
class QUTGamePad;

class QUTException : public QKRThread {
public:
    // A halted thread's registers in the console's context layout.
    struct Context {
        std::uint32_t gpr[32];
        std::uint32_t cr, lr, ctr, xer;
        double fpr[32];
        std::uint32_t fpscrPad;
        std::uint32_t fpscr;
        std::uint32_t srr0, srr1;
    };
    using Callback = void (*)(std::uint16_t kind, Context* context, std::uint32_t dsisr, std::uint32_t dar);
    struct HaltMessage {
        Callback callback;
        std::uint16_t kind;
        Context* context;
        std::uint32_t dsisr;
        std::uint32_t dar;
    };

    // Halt kinds above the processor's exceptions.
    static constexpr std::uint16_t kUserHalt = 255;
    static constexpr std::uint16_t kFloatException = 16;
    // Print flags.
    static constexpr std::uint32_t kPrintGpr = 0x01;
    static constexpr std::uint32_t kPrintGprMap = 0x02;
    static constexpr std::uint32_t kPrintSrr0Map = 0x04;
    static constexpr std::uint32_t kPrintFpr = 0x08;
    static constexpr std::uint32_t kPrintTrace = 0x10;
    static constexpr std::uint32_t kDefaultConsoleBlock = 9468;
    // The pad source that reads all four pads.
    static QUTGamePad* allPads() { return reinterpret_cast<QUTGamePad*>(~std::uintptr_t(0)); }

    // Writes "[PC Port] PANIC: <message> in "<file>" on line <line>" to standard
    // error and then standard output, and aborts. The message is cut at 254
    // characters. While a game file is read (ReadingGameFile), or once a
    // reader has refused one as damaged (pc_note_refused_game_file), it is
    // the stop for that file instead (panicMissingFile's).
    [[noreturn]] static void panic(const char* file, int line, const char* format, ...) QUT_PRINTF(3, 4);
    [[noreturn]] static void panicVa(const char* file, int line, const char* format, va_list args);
    // The stop for a game file that is missing from the installation or
    // cannot be used there (`discPath`, as the game asked for it): after the
    // panic lines the player is told which file it is and that installing
    // again from the disc repairs it (a message box, and the log), and the
    // game ends with the game-file stop's own status. A clean stop, not a
    // crash: no crash report is written.
    [[noreturn]] static void panicMissingFile(const char* file, int line, const char* discPath, const char* format, ...)
        QUT_PRINTF(4, 5);

    // While one lives on a thread, a stop on that thread happens while that
    // game file is read: after the panic lines it is the stop for that file
    // (panicMissingFile's), as for a missing file. The readers of the disc's data files open one around
    // their parse, so that a damaged file never stops the game unnamed.
    class ReadingGameFile {
    public:
        explicit ReadingGameFile(const char* discPath) : mOuter(sCurrent) { sCurrent = discPath; }
        ~ReadingGameFile() { sCurrent = mOuter; }
        ReadingGameFile(const ReadingGameFile&) = delete;
        ReadingGameFile& operator=(const ReadingGameFile&) = delete;
        // The innermost file being read on this thread, or none.
        static const char* current() { return sCurrent; }

    private:
        const char* mOuter;
        static inline thread_local const char* sCurrent = nullptr;
    };

    // The one halt screen on the current heap, its thread started; once.
    static QUTException* create(QUTFrameBufferPrinter* printer);
    static QUTException* getManager() { return sManager; }

    explicit QUTException(QUTFrameBufferPrinter* printer);
    ~QUTException() override;
    void* run() override;
    // One halt message, as the thread handles it off its queue: never
    // returns unless a test limits the loops.
    void handleMessage(const HaltMessage& message);

    static Callback setBeforePrintCallback(Callback fn);
    static Callback setAfterPrintCallback(Callback fn);
    // Keeps the pointer, not a copy; an equal name is listed once.
    static void addMapFile(const char* name);
    static std::uint32_t getMapFileCount();
    // Builds the debug console inside the block (50 characters a line).
    static void makeConsole(void* buffer, std::uint32_t size);
    static QUTConsole* getConsole();
    static std::uint32_t setFloatTrapMask(std::uint32_t mask);
    [[noreturn]] static std::uint32_t getFpscr();
    // What the console would call on a processor exception; never installed
    // on the host.
    static void onError(std::uint16_t kind, Context* context, std::uint32_t dsisr, std::uint32_t dar);
    static pc_os_message_queue_record* getHaltQueue();
    static HaltMessage& getHaltMessage();

    bool pollPads(std::uint32_t* pressed, std::uint32_t* held);
    bool hasPadInput() const;
    static void busyWaitMs(int ms);
    void printHaltReport(std::uint16_t kind, Context* context, std::uint32_t dsisr, std::uint32_t dar);
    void makeFrameBuffer();
    // The scrolling by pad that follows the report, for ever (see
    // setLoopLimit).
    void padLoop();
    // Names an address from the first map file; prints what it found.
    static bool lookupAddress(std::uint32_t address, bool newlineFirst);

    void setPadSource(QUTGamePad* pad) { mPadSource = pad; }
    void setPadPort(int port) { mPadPort = port; }
    void setSectionWait(int ms) { mSectionWait = ms; }
    void setLineWait(int ms) { mLineWait = ms; }
    void setTraceLimit(std::uint32_t limit) { mTraceLimit = limit; }
    void setReprintMode(int mode) { mReprintMode = mode; }
    void setPrintFlags(std::uint32_t flags) { mPrintFlags = flags; }
    void* getFrameMemory() const { return mFrameMemory; }
    std::uint32_t getStackPointer() const { return mStackPointer; }

    // The report's automatic scrolling and its pad loop never end on their
    // own; a positive limit ends each after that many steps (a page shown,
    // a pad poll). For tests.
    static void setLoopLimit(int steps);

private:
    void printContextHeader(std::uint16_t kind, const Context* context, std::uint32_t dsisr, std::uint32_t dar);
    void printGpr(const Context* context);
    void printSrr0Map(const Context* context);
    void printGprMap(const Context* context);
    void printFpr(const Context* context);
    void printTrace();
    void printReport(std::uint16_t kind, Context* context, std::uint32_t dsisr, std::uint32_t dar);
    void autoScroll();
    void drawAndWait(int ms);
    void pointPrinterAtFrameBuffer();
    bool readPort(int port, int stampPort, std::uint32_t* pressed, std::uint32_t* held);

    void* mFrameMemory = nullptr;
    QUTFrameBufferPrinter* mPrinter;
    QUTGamePad* mPadSource = nullptr;
    int mPadPort = -1;
    int mSectionWait = 10;
    int mLineWait = 10;
    std::uint32_t mTraceLimit = 0xFFFFFFFF;
    int mReprintMode = 0;
    std::uint32_t mPrintFlags = 0x1F;
    std::uint32_t mStackPointer = 0;

    static QUTException* sManager;
};
