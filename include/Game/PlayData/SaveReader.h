// Defined in src/plugProjectTervaneU/playdata.
// Reads the values of a save slot's stream (binary or text) without ever
// running past its end: the first value that is not there makes the reader
// fail with one log line, and every later value reads as 0. A save's readers
// take their values through it, so a cut or corrupt slot is reported instead
// of stopping the program.
#pragma once

#include <cstdint>

class Stream;

namespace Game {

class SaveReader {
public:
    explicit SaveReader(Stream& stream_) : stream(stream_) {}

    bool ok() const { return mOk; }
    std::uint8_t readByte();
    std::int16_t readShort();
    std::int32_t readInt();
    float readFloat();
    // Four characters in reading order (text: the first four of a token).
    std::uint32_t readTag();
    // Logs "[PC Port] play data in save ignored: <reason>" once and stops
    // reading; only the first failure is logged.
    void fail(const char* format, ...) __attribute__((format(__printf__, 2, 3)));

    Stream& stream;

private:
    bool take(int bytes);

    bool mOk = true;
};

} // namespace Game
