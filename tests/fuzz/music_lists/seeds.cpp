// Writes the seed corpus of the music-list harness into the folder given as
// the only argument: both lists whole, with comments and CR LF line ends, a
// list without its end token, one cut inside a name and one with a name too
// long for its buffer.
#include <string>

#include "tests/support/music_list_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(music_lists, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string bgm = zbtest::bgmListText({{"se.bms", 127}, {"n_tutorial.bms", 100}, {"m_boss.bms", 90}});
    const std::string streams = zbtest::streamListText({{"title", 0x000, 110}, {"greeting", 0x01F, 127}});
    folder.put("bgm.txt", bgm);
    folder.put("streams.txt", streams);
    folder.put("bgm_crlf_comments.txt", "# music\r\nse.bms 127\r\n# main\r\nn_tutorial.bms\t100\r\nendoffile\r\n");
    folder.put("no_end.txt", bgm.substr(0, bgm.find("endoffile")));
    folder.put("cut_in_name.txt", bgm.substr(0, bgm.find("tutorial")));
    folder.put("long_name.txt", std::string(40, 'x') + " 10\nendoffile\n");
    return 0;
}
