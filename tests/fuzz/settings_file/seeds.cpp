// Seeds of the settings file harness: a hand-edited file with every kind of
// value (a room key among them), the same with CR LF and a byte-order mark, cut mid-line, damaged
// values, a pack marker and log lines with addresses.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(settings_file, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::string edited =
        "# Open Sapphel settings (F1 in-game to change)\n"
        "windowWidth = 1600\nwindowHeight = 900\nrefreshRate = 59.94\nvsync = 0\n"
        "language = de\nrenderScale = 1.5\nnaviSpeedPct = 300\ntekiHealthPct = -1\n"
        "dayMinutes = 12\nspeedrunLsHost = 192.168.1.20\ntexturePack = Crisp\n"
        "gyroBias = 0.01 -0.02 0.03\nvr_handRotationL = 0 0 2 0\nvr_quality = 2\n"
        "vr_tabletopScale = 2.5\nnetRoomKey = our room\nkey_0 = 44\nkey2_0 = 513\ngp_3 = 1004\ngp2_24 = -1\n";
    seeds.put("edited.conf", edited);
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : edited) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    seeds.put("crlf-bom.conf", crlf);
    seeds.put("cut.conf", edited.substr(0, edited.find("speedrunLsHost") + 9));
    seeds.put("damaged.conf",
              "zibbiLimit = many\ngamma = nan\nfog = 123456789012345678901234567890\n"
              "gyroBias = 1 2\nkey_25 = 4\nkey_3 = 512\n=7\nvr_handRotationR = inf 0 0 1\n"
              "texturePack = ../up\nno equals sign here\nnetRoomKey = " +
                  std::string(200, 'k') + "\n");
    seeds.put("long-room-key.conf", "netRoomKey = " + std::string(200, 'k') + "\n");
    seeds.put("marker", "Crisp  \r\nsecond\n");
    seeds.put("log-addresses", "peer 192.168.1.20:16834\n[fe80::1c2a:3bff:fe4d:5e6f]:80 ::1\n1.2.3.4.5 at 22:05:08\n");
    seeds.put("bytes.conf", std::string("\x00\xff=\x80\n\x01key_=\n=\n", 11));
    return 0;
}
