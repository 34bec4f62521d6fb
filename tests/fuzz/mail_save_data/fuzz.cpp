// Fuzz target of MailSaveData::read: the input is read as the story save's
// mail record from a stream bounded by its length, as text and then as
// binary. The harness's panic sink (fuzz_panic.h) throws, so a stream that
// ends inside the 36 values ends the run for that input; what was read is then pushed to and asked of, as the
// result screens do.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MailSaveData.h"
#include "Stream.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void readMailAs(std::vector<uint8_t>& bytes, uint32_t mode) {
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = mode;
    MailSaveData mail;
    mail.reset();
    try {
        mail.read(stream);
    } catch (const zbfuzz::Panic&) {}
    int shown = 0;
    for (int c = -1; c <= MailSaveData::kMailCount; ++c) shown += mail.isShown(c) ? 1 : 0;
    mail.pushHistory(std::uint8_t(shown));
    mail.setShown(mail.mHistory[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    readMailAs(bytes, STREAM_MODE_TEXT);
    readMailAs(bytes, STREAM_MODE_BINARY);
    return 0;
}
