// The message manager's files for tests and the sample disc: the message
// archive (a message table and a colour table), the font archive with a font
// whose printable ASCII glyphs are solid blocks, and the eleven button
// pictures of the game's texture archive. Paths are below assets/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/assets_tree.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/font_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/timg_writer.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace message_files {

// Group of the sample messages; their ID pairs are (1, index) in MID1
// format 1, so the tag "0001_00" names message 0.
constexpr uint16_t kGroup = 1;
// The sample disc's table holds the same messages as the extras' group, so
// that the extras' locked text ("4844_00") and its entries' names draw.
constexpr uint16_t kDiscGroup = 4844;
constexpr int kGlyphCell = 16;
constexpr int kGlyphAscent = 13, kGlyphDescent = 3;
// The control tags' group and its page-end tag (the text waits for A).
constexpr uint8_t kControlGroup = 2;
constexpr uint16_t kPageEndTag = 0;
// Colour 2 of the sample colour table.
constexpr BmcColour kColour2 = {40, 90, 200, 255};

// A one-byte font of the printable ASCII characters (0x20 to 0x7F), each a
// block filling its 16 x 16 cell, advancing by the cell's width; the space
// is a block too, so a line's pixels show its whole width.
inline std::vector<uint8_t> blockFont() {
    constexpr int kColumns = 16, kRows = 6;
    FontWriter::Sheets s = FontWriter::Sheets::i4Grid(kGlyphCell, kColumns, kRows);
    s.images = {std::vector<uint8_t>(s.sheet_size, 0xFF)};
    std::vector<std::pair<uint8_t, uint8_t>> widths(kColumns * kRows, {0, kGlyphCell});
    return asciiFont(kGlyphAscent, kGlyphDescent, kGlyphCell, widths, s);
}

// The sample messages: "0001_00" a line of text, "0001_01" button 0 and a
// word, "0001_02" a coloured word, "0001_03" a line that waits for A at its
// end (a cutscene's text); and "8395_00", the name of the first area's cave
// (message 0 of its own group), which the floor banner spells in letters.
constexpr uint32_t kCaveNameId = 8395u << 8;
inline BmgWriter sampleMessages(uint16_t group) {
    BmgWriter w;
    w.group(group)
        .message("Hello Zibbet", 0, 0x100)
        .message(messageTag(0, 0, {0}) + " go", 0, 0x101)
        .message(messageTag(0xFF, 0, {2}) + "blue", 0, 0x102)
        .message("Hello Zibbet" + messageTag(kControlGroup, kPageEndTag), 0, 0x103)
        .message("Sprouting Grotto", 0, kCaveNameId);
    return w;
}
inline std::vector<uint8_t> sampleTable(uint16_t group = kGroup) { return sampleMessages(group).ids(0, 1).build(); }

// The sample disc's table: the sample messages, the name of the disc's
// one challenge stage ("4901_00", name number 1), which the stage select
// shows in its name box (its first word left of the box, where the box's
// clip hides it, its last inside); the memory-card dialog's question when
// the card holds no save file ("5472_00", its Yes and No the next two
// groups) and its message while it makes the file ("5477_00"); and the
// file select's window for an empty file ("5484_00").
constexpr uint32_t kChallengeStageNameId = 4901u << 8;
inline constexpr std::string_view kChallengeStageName = "Deep Grotto";
constexpr uint32_t kCreateFileQuestionId = 5472u << 8;
inline constexpr std::string_view kCreateFileQuestion = "Create a file?";
inline constexpr std::string_view kCreateFileYes = "Yes";
inline constexpr std::string_view kCreateFileNo = "No";
constexpr uint32_t kCreatingFileId = 5477u << 8;
inline constexpr std::string_view kCreatingFile = "Creating the file";
constexpr uint32_t kNewFileId = 5484u << 8;
inline constexpr std::string_view kNewFile = "New file";
inline std::vector<uint8_t> discTable() {
    return sampleMessages(kDiscGroup)
        .message(std::string(kChallengeStageName), 0, kChallengeStageNameId)
        .message(std::string(kCreateFileQuestion), 0, kCreateFileQuestionId)
        .message(std::string(kCreateFileYes), 0, kCreateFileQuestionId + (1u << 8))
        .message(std::string(kCreateFileNo), 0, kCreateFileQuestionId + (2u << 8))
        .message(std::string(kCreatingFile), 0, kCreatingFileId)
        .message(std::string(kNewFile), 0, kNewFileId)
        .ids(0, 1)
        .build();
}

// The Japanese table: what the card reader answers when no handheld is on
// the link ("4825_00": a pane names its message by group and index, and the
// table is the one group), and the connect screen's explanation. The game's description ("4800_00") has no group
// here and draws nothing, so the answer shows alone in the message box.
constexpr uint16_t kNoHandheldGroup = 4825;
inline constexpr std::string_view kNoHandheldText = "No handheld";
// The connect screen's explanation ("4825_01"), longer than its box so that
// the player scrolls it.
inline constexpr std::string_view kConnectText = "Link\nthe\nhandheld\nto\nthe\nreader\nand\nturn\nit\non";
inline std::vector<uint8_t> japaneseTable() {
    return BmgWriter()
        .group(kNoHandheldGroup)
        .message(std::string(kNoHandheldText), 0, uint32_t(kNoHandheldGroup) << 8)
        .message(std::string(kConnectText), 0, (uint32_t(kNoHandheldGroup) << 8) + 1)
        .ids(0, 1)
        .build();
}

inline std::vector<uint8_t> sampleColours() {
    return bmcFile({{0, 0, 0, 0}, {255, 255, 255, 255}, kColour2, {20, 50, 120, 255}});
}

inline std::vector<uint8_t> messageArchive(const std::vector<uint8_t>& table, const std::vector<uint8_t>& colours) {
    RarcWriter w("mesRes");
    w.root().file("zibbet2.bmg", table);
    w.root().file("zibbet2.bmc", colours);
    return yaz0_compress(w.build());
}

inline std::vector<uint8_t> fontArchive(const std::vector<uint8_t>& font) {
    RarcWriter w("font");
    w.root().file("zibbet2main.bfn", font);
    return yaz0_compress(w.build());
}

inline const char* const kButtonNames[11] = {"a_btn.bti",  "b_btn.bti",  "c_btn.bti", "x_btn.bti",
                                             "y_btn.bti",  "z_btn.bti",  "l_btn.bti", "r_btn.bti",
                                             "3d_btn.bti", "st_btn.bti", "t_btn.bti"};

// Picture n: an 8 x 8 RGBA8 square whose every texel is (n, n, n, 255), so a
// test can tell the pictures apart by their texels.
inline std::vector<uint8_t> buttonPicture(int n) {
    TimgFields f;
    f.width = 8;
    f.height = 8;
    const uint8_t v = uint8_t(n);
    return write_timg(f, tex::tile_rgba8(8, 8, [v](uint32_t, uint32_t) { return tex::Rgba{v, v, v, 255}; }));
}

inline std::vector<std::pair<std::string, std::vector<uint8_t>>> buttonPictures() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (int i = 0; i < 11; ++i) out.push_back({kButtonNames[i], buttonPicture(i)});
    return out;
}

// The English files of the manager, paths below assets/, the table's
// messages in `group`.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> englishFilesWith(const std::vector<uint8_t>& table) {
    return {{"message/mesRes_eng.szs", messageArchive(table, sampleColours())},
            {"message/font_foreign.szs", fontArchive(blockFont())}};
}
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> englishFiles(uint16_t group = kGroup) {
    return englishFilesWith(sampleTable(group));
}

// The block font as the Japanese font archive holds it: its INF1 block (at
// byte 32) keeps its encoding at byte 8, here Shift-JIS, so the manager takes
// it as a cache font.
inline std::vector<uint8_t> japaneseFont() {
    std::vector<uint8_t> font = blockFont();
    font[41] = 2;
    return font;
}

// The Japanese files of the manager: the Japanese table and font.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> japaneseFiles() {
    return {{"message/mesRes_jpn.szs", messageArchive(japaneseTable(), sampleColours())},
            {"message/font_jpn.szs", fontArchive(japaneseFont())}};
}

// A texture archive holding the button pictures alone.
inline std::vector<uint8_t> buttonArchive() {
    RarcWriter w("gameTex");
    for (const auto& [name, picture] : buttonPictures()) w.root().file(name, picture);
    return yaz0_compress(w.build());
}

// Writes them, with the button pictures' archive, into an assets tree:
// every start-up loads them.
inline void writeEnglishFiles(const AssetsTree& tree) {
    for (const auto& [path, bytes] : englishFiles()) tree.write(path, bytes);
    tree.write("user/Corvale/arc/gameTex.szs", buttonArchive());
}

} // namespace message_files

} // namespace zbtest
