// ustar fixtures (POSIX.1-1988 headers of 512 bytes, octal fields, the header
// checksum), gzip-compressed through zlib like "tar -czf". Header only; its
// users link zlib.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace zbtest {

// Collects an archive in memory. The entry methods all go through add(), which appends a header
// and the padded data to body_ in call order. tar() and gzip() add the end blocks to a copy, so
// more entries can still follow.
class TarWriter {
public:
    TarWriter& file(std::string_view name, std::string_view data, unsigned mode = 0644) {
        return add(name, data, mode, '0', "");
    }
    TarWriter& folder(std::string_view name) { return add(name, "", 0755, '5', ""); }
    TarWriter& symlink(std::string_view name, std::string_view target) { return add(name, "", 0777, '2', target); }
    TarWriter& hardlink(std::string_view name, std::string_view target) { return add(name, "", 0644, '1', target); }

    // The plain archive: the entries and two zero blocks.
    std::string tar() const { return body_ + std::string(1024, '\0'); }
    std::string gzip() const {
        const std::string plain = tar();
        z_stream z{};
        // Window bits of 15 plus 16 make zlib write a gzip wrapper instead of its own.
        if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2");
        // deflateBound leaves room for the whole result, so one Z_FINISH call can reach
        // Z_STREAM_END.
        std::string out(deflateBound(&z, uLong(plain.size())), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
        z.avail_in = uInt(plain.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        int r = deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        if (r != Z_STREAM_END) throw std::runtime_error("deflate");
        return out;
    }

private:
    // The width counts the closing NUL: 0644 in a field of 8 becomes "0000644".
    static void octal(char* field, size_t width, uint64_t value) {
        std::snprintf(field, width, "%0*llo", int(width - 1), static_cast<unsigned long long>(value));
    }

    TarWriter& add(std::string_view name, std::string_view data, unsigned mode, char type, std::string_view link) {
        // Checked before body_ changes, so a refused entry leaves the archive as it was.
        if (name.size() > 100 || link.size() > 100) throw std::invalid_argument("tar name too long");
        char h[512] = {};
        name.copy(h, name.size());
        octal(h + 100, 8, mode);
        octal(h + 108, 8, 0);
        octal(h + 116, 8, 0);
        octal(h + 124, 12, data.size());
        octal(h + 136, 12, 1700000000);
        h[156] = type;
        link.copy(h + 157, link.size());
        // The split literal keeps \0 from joining the digits as one octal escape; the length 8
        // carries the NUL along.
        std::string_view(
            "ustar\0"
            "00",
            8)
            .copy(h + 257, 8);
        // The checksum is summed with its own field as eight blanks.
        std::fill(h + 148, h + 156, ' ');
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        // Six digits and a NUL fill seven bytes; the eighth keeps its blank.
        std::snprintf(h + 148, 8, "%06o", sum);
        body_.append(h, sizeof h);
        body_.append(data);
        // Pads to a full block: 1 byte gets 511 zeros, while 0 or 512 get none.
        body_.append((512 - data.size() % 512) % 512, '\0');
        return *this;
    }

    std::string body_;
};

} // namespace zbtest
