// Writes the seed corpus of the capture texts harness: crops and slow-swap
// windows well formed, short and odd, capture names good and refused, and a
// few picture sizes (odd, one pixel, empty).
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_capture_texts, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const char* values[] = {
        "1500,1670,40,40", "1,2,3", "1,2,0,4",         "-5,-5,1,1", "5,10", "5", "0.5,1e400", "c1", "../x", "a/b", ".h",
        "msg_a1",          "",      "2147483647,1,1,1"};
    int n = 0;
    for (const char* value : values)
        folder.put(("text" + std::to_string(n++) + ".txt").c_str(), char(0) + std::string(value));
    folder.put("long_name.txt", char(0) + std::string(300, 'a'));
    const std::string sizes[] = {std::string("\x05\x03", 2), std::string("\x01\x04", 2), std::string("\x00\x00", 2),
                                 std::string("\x10\x10", 2)};
    for (const std::string& s : sizes)
        folder.put(("picture" + std::to_string(n++) + ".bin").c_str(), char(1) + s + std::string(64, '\x7f'));
    return 0;
}
