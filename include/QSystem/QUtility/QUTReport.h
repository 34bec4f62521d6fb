// Report printing of the in-house library: heap dumps and warnings, font
// errors and the like. Each message is formatted into 256 bytes (longer text
// is cut) and goes to the report console when there is one, otherwise to
// standard output, which is flushed at once.
#pragma once

void QUTReportf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QUTWarningf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QUTReportString(const char* text);
void QUTWarningString(const char* text);
