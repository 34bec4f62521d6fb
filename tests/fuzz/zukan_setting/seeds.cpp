// Writes the seed corpus of the "setting.ini" harness into the folder given
// as the only argument: a whole file, one with more creature entries than
// kinds, one with odd position indices and names, and cuts of the whole one.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/zukan_setting_writer.h"
#include "tests/support/seed_writer.h"

using zbtest::ZukanSettingWriter;

ZB_SEED_WRITER(zukan_setting, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    ZukanSettingWriter whole;
    whole.colours(ZukanSettingWriter::someColours()).positions({{"f000", "120.0"}, {"f001", "5.0"}}).count(3);
    for (int i = 0; i < 3; i++) whole.entry(i, {{"f001", "0.0"}, {"f000", "60.0"}, {"i000", "5"}}, {{"f000", "400.0"}});
    for (int i = 0; i < 3; i++) whole.entry(i, {{"f001", "20.0"}}, {{"f009", "25.0"}, {"f010", "90.0"}});
    folder.put("whole.ini", whole.str());
    ZukanSettingWriter surplus;
    surplus.colours(ZukanSettingWriter::someColours()).positions().count(104);
    for (int i = 0; i < 107; i++) surplus.entry(i % 10, {{"i000", "2"}}, {});
    folder.put("surplus.ini", surplus.str());
    ZukanSettingWriter odd;
    odd.colours(ZukanSettingWriter::someColours()).position(std::string(50, 'p'), {}).positions().count(-3);
    odd.entry(200, {{"zzzz", "1"}}, {}).entry(12, {}, {});
    folder.put("odd.ini", odd.str());
    const std::string& text = whole.str();
    folder.put("cut_colours.ini", text.substr(0, 30));
    folder.put("cut_half.ini", text.substr(0, text.size() / 2));
    folder.put("cut_end.ini", text.substr(0, text.size() - 9));
    return 0;
}
