// Fuzz harness for the memory cards as host folders: each input lays out a
// card folder (data files and ".meta_" status records of any bytes, as a
// damaged or hand-edited save folder holds them), then runs a script of card
// calls on it: listing, status reads and writes, opens by name and number,
// reads, writes, renames, deletes and creates. Every answer must agree with
// the files on disk, every record must carry its own terminated name and the
// file's length, and nothing may appear outside the card folder. The save
// folder is a per-process scratch folder, emptied after each input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/card/pc_card.h"
#include "pc_port/bramlow_stubs/card/pc_save_folder.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

namespace fs = std::filesystem;

namespace {

// The static initialiser points the environment at the scratch folder once, on the first call,
// while its success is checked on every call. The card code must not be asked for its folder
// before this has run.
const fs::path& saveRoot() {
    const fs::path& root = zbfuzz::scratch("card");
    static const bool set = setenv("SAPPHEL_SAVE_DIR", root.c_str(), 1) == 0;
    zbfuzz::check(set);
    return root;
}

fs::path cardFolder() { return saveRoot() / "card0"; }

// A host file name from fuzzed bytes: no separator, no NUL, not "." or "..".
std::string hostName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '_');
    // Forty characters still leaves names longer than the 31 a status record can hold, so the
    // shortened names in checkRecord get exercised.
    if (name.size() > 40) name.resize(40);
    // This test comes last because the steps above can leave a name empty or made of dots: an
    // empty one becomes "f" and ".." becomes "f..".
    if (name.empty() || name == "." || name == "..") name.insert(0, "f");
    return name;
}

// Draws a count of 0 to 4, then for each file its name, its contents, a flag byte and, only if the
// flag is odd, the raw bytes of its record. Seeds have to write the parts in this same order.
void layOut(zbfuzz::PartsReader& in) {
    const int files = in.byte() % 5;
    for (int i = 0; i < files; ++i) {
        const std::string name = hostName(in.part());
        zbtest::writeFile(cardFolder() / name, in.part());
        if (in.byte() & 1) zbtest::writeFile(cardFolder() / (".meta_" + name), in.part());
    }
}

void checkRecord(const CardStatusRecord& r, const std::string& name) {
    // The terminator is checked first because the string built on the next line reads up to a NUL.
    zbfuzz::check(r.fileName[31] == '\0');
    zbfuzz::check(std::string(r.fileName) == name.substr(0, 31));
    std::error_code ec;
    // With an error code, file_size reports a missing file through ec instead of throwing, so ec
    // is tested before the size is compared.
    const auto size = fs::file_size(cardFolder() / name, ec);
    zbfuzz::check(!ec && r.length == uint32_t(size));
}

void checkListing() {
    const std::vector<std::string> names = pc_card_list_files(0);
    zbfuzz::check(std::is_sorted(names.begin(), names.end()) && names.size() <= size_t(kCardMaxFiles));
    for (const std::string& n : names) {
        // Searching from position 0 matches a prefix only, so a name with ".meta_" further in is
        // still allowed.
        zbfuzz::check(n.rfind(".meta_", 0) != 0 && n.rfind(".tmp_", 0) != 0);
        zbfuzz::check(fs::is_regular_file(cardFolder() / n));
    }
}

// The listed name at a number, or empty.
std::string nameAt(int32_t fileNo) {
    // The listing is taken anew on each call, because a create, rename or delete can shift which
    // file a number means.
    const std::vector<std::string> names = pc_card_list_files(0);
    return fileNo >= 0 && size_t(fileNo) < names.size() ? names[size_t(fileNo)] : std::string();
}

void getStatus(zbfuzz::PartsReader& in) {
    const int32_t fileNo = in.byte() % 6;
    const std::string name = nameAt(fileNo);
    CardStatusRecord r;
    const int32_t result = CARDGetStatus(0, fileNo, &r);
    // The comparison binds both ways: a listed number must succeed, and a number past the list
    // must fail.
    zbfuzz::check((result == CARD_RESULT_READY) == !name.empty());
    if (result == CARD_RESULT_READY) checkRecord(r, name);
}

void readBack(zbfuzz::PartsReader& in) {
    const int32_t fileNo = in.byte() % 6;
    const int32_t offset = in.u16() % 5000, length = in.u16() % 5000;
    CardFileHandle h{};
    if (CARDFastOpen(0, fileNo, &h) != CARD_RESULT_READY) return;
    const std::string bytes = zbtest::readFile(cardFolder() / nameAt(fileNo));
    zbfuzz::check(h.length == int32_t(bytes.size()));
    // One byte more than asked for is allocated as a guard. It must keep its fill value after the
    // read, which shows that CARDRead stayed within length.
    std::vector<char> buffer(size_t(length) + 1, '\x5a');
    const int32_t result = CARDRead(&h, buffer.data(), length, offset);
    // The end of the range may touch the end of the file: offset 4 with length 60 fits a 64-byte
    // file exactly, while offset 5 reaches 65 and must be refused.
    const bool inside = size_t(offset) + size_t(length) <= bytes.size();
    // A read of nothing past the end may pass: no byte is asked for.
    if (length > 0) zbfuzz::check((result == CARD_RESULT_READY) == inside);
    if (inside) zbfuzz::check(std::memcmp(buffer.data(), bytes.data() + offset, size_t(length)) == 0);
    zbfuzz::check(buffer[size_t(length)] == '\x5a');
    pc_card_close(&h);
}

void openByName(zbfuzz::PartsReader& in) {
    const std::string asked = in.part();
    CardFileHandle h{};
    const int32_t result = CARDOpen(0, asked.c_str(), &h);
    if (result != CARD_RESULT_READY) return;
    // The handle's number, looked up in the listing, must lead to the host form of the name asked
    // for, which can differ from the name itself.
    zbfuzz::check(nameAt(h.fileNo) == pc_card_host_file_name(asked.c_str()));
    pc_card_close(&h);
}

void writeSome(zbfuzz::PartsReader& in) {
    const int32_t fileNo = in.byte() % 6;
    const int32_t offset = in.u16() % 5000;
    const std::string bytes = in.part();
    CardFileHandle h{};
    if (CARDFastOpen(0, fileNo, &h) != CARD_RESULT_READY) return;
    const std::string name = nameAt(fileNo);
    // The old contents are kept before the write, so that the expected result is worked out apart
    // from the card code.
    std::string expected = zbtest::readFile(cardFolder() / name);
    const int32_t result = CARDWrite(&h, bytes.data(), int32_t(bytes.size()), offset);
    pc_card_close(&h);
    // Checked before the result is looked at, so a failed write may not leave its temporary file
    // behind either.
    zbfuzz::check(!fs::exists(cardFolder() / (".tmp_" + name)));
    if (result != CARD_RESULT_READY) return;
    // A write past the end fills the gap with zeros: "tail" at offset 4000 of an empty file gives
    // 4004 bytes, the first 4000 of them zero.
    if (expected.size() < size_t(offset) + bytes.size()) expected.resize(size_t(offset) + bytes.size(), '\0');
    expected.replace(size_t(offset), bytes.size(), bytes);
    zbfuzz::check(zbtest::readFile(cardFolder() / name) == expected);
    CardStatusRecord r;
    zbfuzz::check(CARDGetStatus(0, fileNo, &r) == CARD_RESULT_READY);
    checkRecord(r, name);
}

void setStatus(zbfuzz::PartsReader& in) {
    const int32_t fileNo = in.byte() % 6;
    CardStatusRecord given;
    std::string bytes = in.part();
    // Cut or padded to the record's exact size, so the copy below fills the whole struct from any
    // input.
    bytes.resize(sizeof given, '\0');
    std::memcpy(&given, bytes.data(), sizeof given);
    const std::string name = nameAt(fileNo);
    if (CARDSetStatus(0, fileNo, &given) != CARD_RESULT_READY) return;
    CardStatusRecord r;
    zbfuzz::check(CARDGetStatus(0, fileNo, &r) == CARD_RESULT_READY);
    // The given name and length are arbitrary bytes, yet the record read back must still describe
    // the real file; only the icon, comment and banner fields are taken over.
    checkRecord(r, name);
    zbfuzz::check(r.iconAddr == given.iconAddr && r.commentAddr == given.commentAddr &&
                  r.bannerFormat == given.bannerFormat);
}

void renameOne(zbfuzz::PartsReader& in) {
    const std::string from = nameAt(in.byte() % 6);
    const std::string to = in.part();
    const int32_t result = CARDRename(0, from.c_str(), to.c_str());
    if (result != CARD_RESULT_READY) return;
    const std::string host = pc_card_host_file_name(to.c_str());
    zbfuzz::check(fs::is_regular_file(cardFolder() / host));
}

void deleteOne(zbfuzz::PartsReader& in) {
    const int32_t fileNo = in.byte() % 6;
    // Looked up before the delete, since afterwards the number may belong to the next file or to
    // none.
    const std::string name = nameAt(fileNo);
    if (CARDFastDelete(0, fileNo) != CARD_RESULT_READY) return;
    zbfuzz::check(!name.empty() && !fs::exists(cardFolder() / name) && !fs::exists(cardFolder() / (".meta_" + name)));
}

void createOne(zbfuzz::PartsReader& in) {
    const std::string name = in.part();
    const uint32_t size = in.u16();
    CardFileHandle h{};
    if (CARDCreate(0, name.c_str(), size, &h) != CARD_RESULT_READY) return;
    zbfuzz::check(h.length == int32_t(size));
    CardStatusRecord r;
    zbfuzz::check(CARDGetStatus(0, h.fileNo, &r) == CARD_RESULT_READY);
    // The name comes from the handle's number, not from the one asked for, so this also proves
    // that the number fits the listing with the new file in it.
    checkRecord(r, nameAt(h.fileNo));
    pc_card_close(&h);
}

void freeSpace() {
    // Both start at -1 so that a value the call leaves unset fails the range check.
    int32_t bytes = -1, entries = -1;
    zbfuzz::check(pc_card_free_blocks(0, &bytes, &entries) == CARD_RESULT_READY);
    zbfuzz::check(bytes >= 0 && uint32_t(bytes) <= kCardCapacityBytes && entries >= 0 && entries <= kCardMaxFiles);
}

void runScript(zbfuzz::PartsReader& in) {
    for (int steps = 0; steps < 24 && !in.empty(); ++steps) {
        // Seeds store these case numbers as bytes, so renumbering the cases changes what existing
        // inputs do.
        switch (in.byte() % 10) {
        case 0: checkListing(); break;
        case 1: getStatus(in); break;
        case 2: readBack(in); break;
        case 3: openByName(in); break;
        case 4: writeSome(in); break;
        case 5: setStatus(in); break;
        case 6: renameOne(in); break;
        case 7: deleteOne(in); break;
        case 8: createOne(in); break;
        default: freeSpace(); break;
        }
    }
    // A last listing covers changes made by the final steps, even if the script never chose case
    // 0.
    checkListing();
}

// Only the card folders may be in the save folder afterwards.
void checkNothingOutside() {
    for (const auto& e : fs::directory_iterator(saveRoot())) {
        const std::string n = e.path().filename().string();
        zbfuzz::check(n == "card0" || n == "card1");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    const fs::path& root = saveRoot();
    // Has to follow saveRoot, which sets the variable that names the folder.
    zbfuzz::check(pc_card_get_save_folder() == root);
    zbfuzz::PartsReader in(data, size);
    layOut(in);
    runScript(in);
    checkNothingOutside();
    std::error_code ec;
    // Removing the folder keeps one input's files from reaching the next; the error code keeps a
    // failed removal from throwing.
    fs::remove_all(cardFolder(), ec);
    return 0;
}
