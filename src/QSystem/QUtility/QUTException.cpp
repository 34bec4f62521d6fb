#include "QSystem/QUtility/QUTException.h"

#include <cstdio>
#include <cstdlib>

#include "QSystem/QKernel/hooks/QUtility.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

// The panic sink stays apart from the halt screen, so that a program that
// only stops on assertions does not link the screen's consoles and pads.

void QUTException::panic(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    panicVa(file, line, format, args);
}

namespace {

void printPanic(const char* file, int line, const char* format, va_list args) {
    char message[255];
    message[0] = '\0';
    if (format) std::vsnprintf(message, sizeof message, format, args);
    if (!file) file = "(null)";
    char told[400];
    std::snprintf(told, sizeof told, "[PC Port] PANIC: %s in \"%s\" on line %d\n", message, file, line);
    pc_write_for_player(told);
}

// A file missing after a damaged one was refused was most likely named by the
// damaged one (a byte flipped in a list gives a name the disc never held):
// the damaged file is the one the player is told of.
const char* fileToRepair(const char* discPath) {
    const char* refused = pc_refused_game_file();
    if (!refused || !discPath || pc_missing_game_file(discPath).present) return discPath;
    char told[400];
    std::snprintf(told, sizeof told, "[PC Port] %s is missing after %s was refused as damaged\n", discPath, refused);
    pc_write_for_player(told);
    return refused;
}

} // namespace

void QUTException::panicVa(const char* file, int line, const char* format, va_list args) {
    printPanic(file, line, format, args);
    if (const char* reading = ReadingGameFile::current()) pc_stop_for_game_file(reading);
    if (const char* refused = pc_refused_game_file()) pc_stop_for_game_file(refused);
    std::abort();
}

void QUTException::panicMissingFile(const char* file, int line, const char* discPath, const char* format, ...) {
    va_list args;
    va_start(args, format);
    printPanic(file, line, format, args);
    va_end(args);
    pc_stop_for_game_file(fileToRepair(discPath));
}

void QUTPanicf(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    QUTException::panicVa(file, line, format, args);
}
