#include "pc_port/photo/png_encoder.h"

#include <climits>
#include <csetjmp>
#include <new>

#include <png.h>

namespace pcvr::photo {

namespace {

// What the library's callbacks see: the growing file and the first error.
struct PngSink {
    std::vector<uint8_t>* file = nullptr;
    std::string error;
};

void pngEncoderWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        sink->file->insert(sink->file->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory for the file");
    }
}

void pngEncoderFlush(png_structp) {}

void pngEncoderError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    if (sink->error.empty()) sink->error = message ? message : "the PNG library failed";
    png_longjmp(png, 1);
}

void pngEncoderWarning(png_structp, png_const_charp) {}

// The zlib output buffer is one IDAT chunk: made large enough for the whole
// stream of the filtered rows (level 1 grows incompressible data by a few
// bytes per 16 KiB block at most), so the library never splits it.
size_t pngEncoderIdatBuffer(size_t filteredBytes) {
    const size_t want = filteredBytes + filteredBytes / 64 + 4096;
    return want > size_t(INT_MAX) ? size_t(INT_MAX) : want;
}

// Every libpng call between the library's jump target and its return: no
// object with a destructor lives in this frame, so the error path's long
// jump skips nothing.
bool pngEncoderRun(png_structp png, png_infop info, png_bytepp rows, int width, int height, size_t idatBuffer) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<png_charp>("Software");
    text.text = const_cast<png_charp>(kPngSoftware);
    png_set_text(png, info, &text, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 1);
    png_set_compression_buffer_size(png, idatBuffer);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgb, int width, int height, std::string& error) {
    std::vector<uint8_t> file;
    if (width < 1 || height < 1) {
        error = "the picture has no pixels";
        return file;
    }
    const uint64_t rowBytes = uint64_t(width) * 3;
    if (rgb.size() < rowBytes * uint64_t(height)) {
        error = "the picture is shorter than its size";
        return file;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int r = 0; r < height; ++r) rows[size_t(r)] = const_cast<png_bytep>(rgb.data() + rowBytes * uint64_t(r));
    const size_t filtered = size_t((rowBytes + 1) * uint64_t(height));
    file.reserve(filtered / 2 + 128);

    PngSink sink;
    sink.file = &file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, pngEncoderError, pngEncoderWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "the PNG library could not start";
        file.clear();
        return file;
    }
    png_set_write_fn(png, &sink, pngEncoderWrite, pngEncoderFlush);
    const bool ok = pngEncoderRun(png, info, rows.data(), width, height, pngEncoderIdatBuffer(filtered));
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        error = sink.error;
        file.clear();
        file.shrink_to_fit();
    }
    return file;
}

} // namespace pcvr::photo
