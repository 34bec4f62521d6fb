// A memory card held in memory for the card manager's calls table: one slot
// with at most one file, its status record, and a result code to answer in
// place of any single call. Tests and the fuzz target run the manager on it
// without touching the host's card folders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "MemoryCardMgr.h"

namespace zbtest {

// Answers the card manager's calls from plain fields that a test sets beforehand and can inspect
// afterwards. attach() makes one instance current and gives the manager a table of functions;
// those that need card state reach it through current(), so the last card attached serves them and
// must outlive their use. Slot numbers, file names and handles passed in are ignored, since there
// is only one file to act on. put() fills the card directly, without going through the table.
struct MemoryCardImage {
    bool present = true;
    bool hasFile = false;
    std::vector<std::uint8_t> file;
    bool statusStored = false;
    // Holds meaningful data only while statusStored is true; format and put(bytes, false) clear
    // that flag and leave the old contents here.
    CardStatusRecord status{};
    std::uint64_t serial = 0x5A49424245540001ull;
    std::int32_t sectorSize = 8192;
    std::int32_t freeBytes = 16 * 1024 * 1024;
    std::int32_t freeEntries = 127;
    // A call's name ("read", "write", "getStatus", ...) to the code it answers
    // instead of doing its work.
    std::map<std::string, std::int32_t> inject;
    // reads and writes count attempts, including those answered by an injected code or refused for
    // a bad range; asideCopies counts only copies that were not injected.
    int reads = 0;
    int writes = 0;
    int asideCopies = 0;

    static MemoryCardImage*& current() {
        static MemoryCardImage* card = nullptr;
        return card;
    }

    // Leaves *code untouched when the call has no entry, so callers may read it only after a true
    // result. An entry of 0 counts too: inject["read"] = 0 reports success while the buffer stays
    // unfilled. Entries persist until the test removes them.
    bool injected(const char* call, std::int32_t* code) const {
        auto it = inject.find(call);
        if (it == inject.end()) return false;
        *code = it->second;
        return true;
    }

    // Installs this card as the manager's card.
    void attach(MemoryCardMgr& mgr) {
        current() = this;
        mgr.calls = callsTable();
    }

    static MemoryCardCalls callsTable() {
        MemoryCardCalls c{};
        c.init = [] {};
        c.prepareFolder = [](std::int32_t) {
            std::int32_t code;
            // This call answers a bool, so an injected 0 becomes true and any other code false.
            if (current()->injected("prepareFolder", &code)) return code == 0;
            return current()->present;
        };
        c.probeEx = [](std::int32_t, std::int32_t* mem, std::int32_t* sector) {
            std::int32_t code = 0;
            *mem = 128;
            *sector = current()->sectorSize;
            // The two sizes are already written by now, so the caller gets them even when the
            // answer is an error.
            if (current()->injected("probeEx", &code)) return code;
            return current()->present ? 0 : -3;
        };
        c.mount = [](std::int32_t, void*) {
            std::int32_t code;
            if (current()->injected("mount", &code)) return code;
            return current()->present ? 0 : -3;
        };
        c.unmount = [](std::int32_t) { return 0; };
        c.format = [](std::int32_t) {
            std::int32_t code;
            if (current()->injected("format", &code)) return code;
            current()->hasFile = false;
            current()->file.clear();
            current()->statusStored = false;
            return 0;
        };
        c.check = [](std::int32_t) {
            std::int32_t code;
            if (current()->injected("check", &code)) return code;
            return current()->present ? 0 : -3;
        };
        c.open = [](std::int32_t, const char*, CardFileHandle* h) {
            std::int32_t code;
            if (current()->injected("open", &code)) return code;
            // An absent card (-3) takes precedence over a missing file (-4), and the handle is
            // written only on success.
            if (!current()->present) return -3;
            if (!current()->hasFile) return -4;
            *h = CardFileHandle{0, 0, 0, std::int32_t(current()->file.size()), 0};
            return 0;
        };
        c.close = [](CardFileHandle*) { return 0; };
        c.create = [](std::int32_t, const char*, std::uint32_t size, CardFileHandle* h) {
            std::int32_t code;
            if (current()->injected("create", &code)) return code;
            // An existing file of whatever name blocks creation, and its bytes stay as they were.
            if (current()->hasFile) return -7;
            current()->hasFile = true;
            current()->file.assign(size, 0);
            *h = CardFileHandle{0, 0, 0, std::int32_t(size), 0};
            return 0;
        };
        c.read = [](CardFileHandle*, void* buffer, std::int32_t length, std::int32_t offset) {
            std::int32_t code;
            current()->reads++;
            if (current()->injected("read", &code)) return code;
            auto& f = current()->file;
            // The sign checks must precede the casts: offset -1 with length 1 would wrap to a sum
            // of 0 and pass. With an 8192-byte file, offset 8000 and length 192 is accepted, while
            // length 200 reaches 8200 and gets -5.
            if (!buffer || length < 0 || offset < 0 || std::size_t(offset) + std::size_t(length) > f.size()) return -5;
            std::memcpy(buffer, f.data() + offset, std::size_t(length));
            return 0;
        };
        c.write = [](CardFileHandle*, const void* buffer, std::int32_t length, std::int32_t offset) {
            std::int32_t code;
            current()->writes++;
            if (current()->injected("write", &code)) return code;
            auto& f = current()->file;
            if (!buffer || length < 0 || offset < 0) return -5;
            // Unlike read, a write past the end grows the file: 100 bytes written at offset 90
            // with length 20 become 110. Any gap before the offset is filled with zeros.
            if (f.size() < std::size_t(offset) + std::size_t(length))
                f.resize(std::size_t(offset) + std::size_t(length));
            std::memcpy(f.data() + offset, buffer, std::size_t(length));
            return 0;
        };
        c.getStatus = [](std::int32_t, std::int32_t, CardStatusRecord* stat) {
            std::int32_t code;
            if (current()->injected("getStatus", &code)) return code;
            if (current()->statusStored) {
                *stat = current()->status;
            } else { // the host's blank record
                std::memset(stat, 0, sizeof *stat);
                stat->iconAddr = 0xFFFFFFFFu;
                stat->commentAddr = 0xFFFFFFFFu;
            }
            return 0;
        };
        c.setStatus = [](std::int32_t, std::int32_t, const CardStatusRecord* stat) {
            std::int32_t code;
            if (current()->injected("setStatus", &code)) return code;
            current()->status = *stat;
            current()->statusStored = true;
            return 0;
        };
        c.freeBlocks = [](std::int32_t, std::int32_t* bytes, std::int32_t* entries) {
            std::int32_t code;
            *bytes = current()->freeBytes;
            *entries = current()->freeEntries;
            // As in probeEx, the outputs are filled before an injected code is returned. Both
            // figures are what the test set; create and write do not lower them.
            if (current()->injected("freeBlocks", &code)) return code;
            return 0;
        };
        c.getSerial = [](std::int32_t, std::uint64_t* out) {
            std::int32_t code;
            if (current()->injected("getSerial", &code)) return code;
            *out = current()->serial;
            return 0;
        };
        c.copyAside = [](std::int32_t, const char*) {
            std::int32_t code;
            if (current()->injected("copyAside", &code)) return code == 0;
            current()->asideCopies++;
            return true;
        };
        return c;
    }

    // The game's own status record (as the game writes it).
    void ownStatus() {
        std::memset(&status, 0, sizeof status);
        status.bannerFormat = 5;
        status.iconAddr = 0;
        status.iconFormat = 5;
        status.iconSpeed = 15;
        status.commentAddr = 6144;
        statusStored = true;
    }
    // With own false, getStatus answers the blank record, as for a file whose status was never
    // set.
    void put(const std::vector<std::uint8_t>& bytes, bool own = true) {
        hasFile = true;
        file = bytes;
        if (own)
            ownStatus();
        else
            statusStored = false;
    }
};

} // namespace zbtest
