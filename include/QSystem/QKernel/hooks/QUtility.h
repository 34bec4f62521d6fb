// Calls of the kernel into the utility library above it: the report printer,
// through which the heaps print their dumps and warnings, and the panic sink
// of the auxiliary-RAM transfers. The utility library defines them; every
// program that links the kernel links it too.
#pragma once

// Each message is formatted into 256 bytes (longer text is cut) and goes to
// the report console when there is one, otherwise to standard output, which is
// flushed at once.
void QUTReportf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QUTWarningf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QUTReportString(const char* text);
void QUTWarningString(const char* text);

// The library's assertion sink (QUTException::panic): prints the message with
// its source file and line and stops the program.
[[noreturn]] void QUTPanicf(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
