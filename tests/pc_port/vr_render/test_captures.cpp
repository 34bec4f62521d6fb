// Frame captures: the file and its size, the crop, odd sizes, the canvas's
// grey, names that cannot be file names, and a device that fills up.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "pc_port/vr_render/captures.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using zbtest::vrfake::runtime;

// The child: one headset frame without a world at the size and with the
// capture name the parent gives, in the parent's temporary folder.
TEST(CaptureChild, Run) {
    // In an ordinary run of the test program this case skips; its body runs when CaptureTest::run
    // starts the program again as a child with this case's name.
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of the capture tests";
    ASSERT_TRUE(zbtest::gl_context());
    bw_render_reset_for_tests();
    zbtest::vrfake::reset();
    // The parent's run() puts both sizes into the environment for each child, as decimal text, so
    // there is no fallback here for a child started without them.
    runtime().frame.eyeWidth = static_cast<uint32_t>(std::atoi(std::getenv("TEST_EYE_W")));
    runtime().frame.eyeHeight = static_cast<uint32_t>(std::atoi(std::getenv("TEST_EYE_H")));
    if (const char* limit = std::getenv("TEST_FILE_LIMIT")) {
        // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write itself fail, so the capture code can report the failure and the child can
        // still exit with 0. This has to be in place before the frame is presented.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{static_cast<rlim_t>(std::atol(limit)), static_cast<rlim_t>(std::atol(limit))};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    }
    // The name is handed over before the frame is presented, because this one frame is the one to
    // be captured.
    bw_render_request_capture(std::getenv("TEST_CAPTURE_NAME"));
    // One step of 1/90 s is 11.11 ms, the dt that the small capture's test looks for in the log
    // line.
    zbtest::vrfake::advance(1.0 / 90.0);
    // A zeroed request has no world and no canvas, so the eyes show the dark room whose colour the
    // tests sample.
    const PresentRequest request{};
    bw_render_present(&request);
    bw_render_reset_for_tests();
}

// What one child leaves behind: its exit state and output, and the folder it writes to. The folder
// lies inside the fixture's temporary one, so the files are to be read while the fixture still
// lives.
struct Capture {
    zbtest::ChildResult child;
    std::filesystem::path folder;
};

// Each capture runs in a process of its own, so the environment variables, the working directory
// and the file size limit of one case reach neither the parent nor the next case.
class CaptureTest : public testing::Test {
protected:
    // The case's own variables go in first and the three fixed ones after them, so a fixed one
    // wins if a case passes the same key.
    Capture run(const char* name, int w, int h, std::map<std::string, std::string> env = {}) {
        zbtest::ChildOptions opt;
        opt.env = std::move(env);
        opt.env["TEST_CAPTURE_NAME"] = name;
        opt.env["TEST_EYE_W"] = std::to_string(w);
        opt.env["TEST_EYE_H"] = std::to_string(h);
        // A capture folder set in the environment of whoever runs the tests must not reach the
        // child: the cases look in vr_captures under the child's working directory.
        opt.unset_env = {"ZIBBET_VR_CAPTURE_DIR"};
        opt.cwd = dir_.path().string();
        Capture c{zbtest::run_self("CaptureChild.Run", opt), dir_.path() / "vr_captures"};
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed child is
        // recorded here and the caller's checks still run. A capture that fails must also end in
        // exit code 0, as the full device case relies on this line too.
        EXPECT_TRUE(c.child.exited_with(0)) << c.child.out << c.child.err;
        return c;
    }
    // gtest builds a new fixture object for each test, so each starts with its own folder.
    zbtest::TempDir dir_;
};

// The text up to and including the third line break, which is the whole header of a binary PPM:
// magic, size, highest value. For "P6\n1512 840\n255\n" the breaks are at 2, 11 and 15, so 16
// bytes come back. With fewer than three breaks all the bytes are returned, and a failed
// comparison then shows what was in the file.
std::string header_of(const std::filesystem::path& file) {
    const std::string bytes = zbtest::TempDir::read(file);
    size_t at = 0;
    for (int lines = 0; lines < 3 && at != std::string::npos; ++lines) at = bytes.find('\n', at + 1);
    return at == std::string::npos ? bytes : bytes.substr(0, at + 1);
}

TEST_F(CaptureTest, WithoutAWorldBothEyesSideBySideAtHalfSize) {
    // Each 1512 x 1680 eye is halved to 756 x 840 and two of them make 1512 x 840. The file is
    // then 16 header bytes and 1512 x 840 x 3 = 3810240 pixel bytes, 3810256 in all.
    const Capture c = run("c1", 1512, 1680);
    const auto file = c.folder / "c1.ppm";
    ASSERT_TRUE(std::filesystem::exists(file)) << c.child.out;
    EXPECT_EQ(std::filesystem::file_size(file), 3810256u);
    EXPECT_EQ(header_of(file), "P6\n1512 840\n255\n");
    EXPECT_NE(c.child.out.find("[VR] capture vr_captures/c1.ppm (head at 0 0 0, heading "), std::string::npos)
        << c.child.out;
    const std::string bytes = zbtest::TempDir::read(file);
    // Three pixels, each by the offset of its red byte: the first after the 16-byte header, the
    // last of the file, and pixel 1000 of the top row, which is in the right eye since that starts
    // at column 756. The casts matter where char is signed; the tolerance of 1 allows for
    // rounding.
    for (size_t at : {size_t(16), bytes.size() - 3, size_t(16 + 3 * 1000)}) {
        EXPECT_NEAR(uint8_t(bytes[at]), 5, 1);
        EXPECT_NEAR(uint8_t(bytes[at + 1]), 6, 1);
        EXPECT_NEAR(uint8_t(bytes[at + 2]), 9, 1);
    }
}

// With the steady recording view in the window the eyes are copied for it,
// the window shows it fitted 16:9 and a capture adds its 1280 x 720 picture.
TEST_F(CaptureTest, SteadyViewInTheWindowAndItsCapture) {
    // The eyes are as small as 128 x 80 here while the steady picture keeps its 1280 x 720, so its
    // size does not follow the eyes'.
    const Capture c = run("st", 128, 80, {{"ZIBBET_VR_TEST_STREAM", "1"}});
    EXPECT_EQ(header_of(c.folder / "st_steady.ppm"), "P6\n1280 720\n255\n") << c.child.out;
    EXPECT_EQ(std::filesystem::file_size(c.folder / "st_steady.ppm"), 16u + 1280u * 720u * 3u);
    EXPECT_NE(c.child.out.find("[VR] desktop window: the steady recording view, "), std::string::npos) << c.child.out;
    EXPECT_TRUE(std::filesystem::exists(c.folder / "st.ppm")) << "the eye capture as always";
}

TEST_F(CaptureTest, NoSteadyCaptureWithTheMirror) {
    const Capture c = run("m", 128, 80);
    EXPECT_TRUE(std::filesystem::exists(c.folder / "m.ppm"));
    EXPECT_FALSE(std::filesystem::exists(c.folder / "m_steady.ppm"));
    EXPECT_EQ(c.child.out.find("the steady recording view"), std::string::npos) << c.child.out;
}

TEST_F(CaptureTest, CropPastTheCornerIsCutToTheImage) {
    // The crop is x, y, width, height in pixels of the full-size eye: row 1670 would be outside
    // the halved picture, which has 840 rows. From 1500 there are 1512 - 1500 = 12 columns left
    // and from 1670 there are 1680 - 1670 = 10 rows, so 40 x 40 shrinks to 12 x 10.
    const Capture c = run("crop", 1512, 1680, {{"BRIMWATER_CAPTURE_CROP", "1500,1670,40,40"}});
    EXPECT_EQ(header_of(c.folder / "crop.ppm"), "P6\n12 10\n255\n");
    EXPECT_EQ(std::filesystem::file_size(c.folder / "crop.ppm"), 13u + 12u * 10u * 3u);
    EXPECT_NE(c.child.out.find("[VR] capture vr_captures/crop.ppm (head at 0.0 0.0 0.0, heading"), std::string::npos);
}

TEST_F(CaptureTest, SmallCaptureIsTheThirdMipmapLevelOfEyeZero) {
    // Level 0 is 128 x 80, level 1 is 64 x 40 and level 2, the third, is 32 x 20.
    const Capture c = run("small", 128, 80, {{"BRIMWATER_CAPTURE_SMALL", ""}});
    EXPECT_EQ(header_of(c.folder / "small.ppm"), "P6\n32 20\n255\n");
    EXPECT_NE(
        c.child.out.find("[VR] capture vr_captures/small.ppm (head at 0.0 0.0 0.0, heading 0.0, frame 2, dt 11.11 ms)"),
        std::string::npos)
        << c.child.out;
    const std::string bytes = zbtest::TempDir::read(c.folder / "small.ppm");
    // The header "P6\n32 20\n255\n" takes 13 bytes, so byte 13 is the red of the first pixel.
    EXPECT_NEAR(uint8_t(bytes[13]), 5, 1) << "the dark room";
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in testing::Test a second
// time beside the one CaptureTest already has.
class MalformedCropTest : public CaptureTest, public testing::WithParamInterface<const char*> {};

TEST_P(MalformedCropTest, IgnoredForTheDefaultCapture) {
    const Capture c = run("m", 64, 64, {{"BRIMWATER_CAPTURE_CROP", GetParam()}});
    // The default picture of two 64 x 64 eyes is 32 + 32 columns by 32 rows; a crop taken by
    // mistake would give another size.
    EXPECT_EQ(header_of(c.folder / "m.ppm"), "P6\n64 32\n255\n") << GetParam();
}

// Among the texts are one number too few, a width of zero, a negative height, letters, and blanks
// in place of the commas.
INSTANTIATE_TEST_SUITE_P(Values, MalformedCropTest,
                         testing::Values("1,2,3", "1,2,0,4", "1,2,4,-1", "a,b,c,d", "", "10 10 10 10"));

TEST_F(CaptureTest, NamesThatCannotBeFileNamesFallBack) {
    // Path separators of both kinds, a leading dot and a blank. The output is captured anew for
    // each name, so each has to give its own message.
    for (const char* bad : {"../x", "a/b", ".h", "a b", "x\\y"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(bw_render_capture_file_name(bad), "capture") << bad;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot be a file name"), std::string::npos) << bad;
    }
    // The length limit from both sides: 64 characters are kept as they are, 65 fall back.
    EXPECT_EQ(bw_render_capture_file_name(std::string(64, 'a').c_str()), std::string(64, 'a'));
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_render_capture_file_name(std::string(65, 'a').c_str()), "capture");
    // The text is not checked, but it has to be fetched: gtest allows one stdout capture at a time
    // and the next CaptureStdout would abort the program.
    testing::internal::GetCapturedStdout();
    for (const char* good : {"c1", "msg_a1", "shot-2.b", "A_z.9"}) EXPECT_EQ(bw_render_capture_file_name(good), good);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_render_capture_file_name(nullptr), "capture");
    EXPECT_EQ(bw_render_capture_file_name(""), "capture");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no name is no fault";
}

TEST_F(CaptureTest, BadNameWritesTheFallbackInsideTheFolder) {
    // Joined unchanged to the folder, this name would be vr_captures/../escape.ppm, a file beside
    // the folder; the second check looks for it there.
    const Capture c = run("../escape", 64, 64);
    EXPECT_TRUE(std::filesystem::exists(c.folder / "capture.ppm"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.ppm"));
}

TEST_F(CaptureTest, AFullDeviceLeavesNoFile) {
    // Two 256 x 256 eyes make a 256 x 128 picture of 98304 pixel bytes, far past the limit of
    // 4096, so the file can be opened but not finished. The cut-off file must be gone afterwards.
    const Capture c = run("full", 256, 256, {{"TEST_FILE_LIMIT", "4096"}});
    EXPECT_FALSE(std::filesystem::exists(c.folder / "full.ppm"));
    EXPECT_NE(c.child.out.find("[VR] capture failed: vr_captures/full.ppm"), std::string::npos) << c.child.out;
    EXPECT_EQ(c.child.out.find("[VR] capture vr_captures/full.ppm ("), std::string::npos) << "no success line";
}

TEST(CaptureWriter, UnopenableFileIsReported) {
    zbtest::TempDir dir;
    testing::internal::CaptureStdout();
    const uint8_t px[3] = {1, 2, 3};
    // The folder "no" is never made, so the file cannot be opened at all; the full device case
    // covers a failure after the opening.
    EXPECT_FALSE(bw_render_write_ppm((dir.path() / "no" / "such.ppm").string(), 1, 1, px));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[VR] capture failed: "), std::string::npos);
}

// GL rows come bottom first: image row r from the top is GL row H - 1 - r.
std::vector<uint8_t> gl_image(int w, int h) {
    // A test image whose pixels tell where they come from: red is the column times 10, green the
    // row from the top times 20. With 3 rows, GL row 2 is the top with green 0 and GL row 0 the
    // bottom with green 40. Sizes must stay small for the products to fit a byte: at most 26
    // columns and 13 rows.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int glRow = 0; glRow < h; ++glRow)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(glRow) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 10);
            p[1] = uint8_t((h - 1 - glRow) * 20); // the row from the top
            p[2] = 200;
            p[3] = 255;
        }
    return px;
}

TEST(CaptureReduce, OddSizesDropTheLastColumnAndRow) {
    const std::vector<uint8_t> img = gl_image(5, 3);
    // A 5 x 3 eye halves to 2 x 1, so two of them need 4 x 1 pixels of three bytes. The last two
    // arguments of the calls are the output's width and the column at which the eye starts.
    std::vector<uint8_t> out(size_t(4) * 1 * 3, 0);
    bw_render_reduce_eye(img.data(), 5, 3, out.data(), 4, 0);
    bw_render_reduce_eye(img.data(), 5, 3, out.data(), 4, 2);
    // Output (0, 0) averages columns 0-1 of rows 0-1 from the top; column 4
    // and row 2 are dropped.
    const std::vector<uint8_t> want = {5, 10, 200, 25, 10, 200, 5, 10, 200, 25, 10, 200};
    // First pixel: reds 0, 10, 0, 10 give 5 and greens 0, 0, 20, 20 give 10. Second pixel: reds
    // 20, 30, 20, 30 give 25. The same pair follows for the second eye, and the alpha is left out.
    EXPECT_EQ(out, want);
}

// Every width, even and odd, against the average taken one byte at a time.
TEST(CaptureReduce, EveryWidthMatchesTheBytewiseAverage) {
    for (int w = 2; w <= 11; ++w) {
        std::vector<uint8_t> img(size_t(w) * 2 * 4);
        // The values wrap at 256. As 37 is odd they repeat only after 256 bytes, and the largest
        // image here has 88, so a byte from a wrong column, row or channel has a different value.
        for (size_t i = 0; i < img.size(); ++i) img[i] = uint8_t(i * 37 + 11);
        const int half = w / 2;
        std::vector<uint8_t> out(size_t(half) * 3, 0);
        bw_render_reduce_eye(img.data(), w, 2, out.data(), half, 0);
        for (int col = 0; col < half; ++col)
            for (int c = 0; c < 3; ++c) {
                const auto at = [&](int glRow, int x) {
                    return unsigned(img[(size_t(glRow) * size_t(w) + size_t(x)) * 4 + size_t(c)]);
                };
                // The sum can reach 1020, so it is taken in unsigned and not in a byte, and the
                // shift rounds down. For width 2 and channel 0 the bytes are 11, 159, 51 and 199:
                // the sum 420 gives 105.
                const unsigned want = (at(0, 2 * col) + at(0, 2 * col + 1) + at(1, 2 * col) + at(1, 2 * col + 1)) >> 2;
                EXPECT_EQ(out[size_t(col) * 3 + size_t(c)], want) << "width " << w << " column " << col;
            }
    }
}

// Both eyes side by side over several rows, in an output of exactly their
// size: each row's last pixel of each eye is its own, not the next one's
// spare byte.
TEST(CaptureReduce, TwoEyesSideBySideMatchTheBytewiseAverageInEveryRow) {
    for (int w = 2; w <= 11; ++w)
        for (int h = 2; h <= 6; ++h) {
            const int half = w / 2, outH = h / 2;
            std::vector<uint8_t> eyes[2] = {std::vector<uint8_t>(size_t(w) * size_t(h) * 4),
                                            std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
            // The 101 added for the second eye keeps the two apart, so eyes put in each other's
            // place would be noticed.
            for (int eye = 0; eye < 2; ++eye)
                for (size_t i = 0; i < eyes[eye].size(); ++i) eyes[eye][i] = uint8_t(i * 37 + 11 + size_t(eye) * 101);
            std::vector<uint8_t> out(size_t(2 * half) * size_t(outH) * 3, 0);
            // The second eye is written after the whole of the first. A spare byte past the end of
            // one of its rows would land in the first eye's pixel of the next row and stay there
            // for the comparison to find.
            for (int eye = 0; eye < 2; ++eye)
                bw_render_reduce_eye(eyes[eye].data(), w, h, out.data(), 2 * half, eye * half);
            for (int eye = 0; eye < 2; ++eye)
                for (int row = 0; row < outH; ++row)
                    for (int col = 0; col < half; ++col)
                        for (int c = 0; c < 3; ++c) {
                            // Output row 0 is the top: GL rows h - 1 and h - 2.
                            const auto at = [&](int glRow, int x) {
                                return unsigned(eyes[eye][(size_t(glRow) * size_t(w) + size_t(x)) * 4 + size_t(c)]);
                            };
                            // With h = 5, output row 0 takes GL rows 4 and 3 and output row 1
                            // takes rows 2 and 1; GL row 0, the bottom one, is dropped.
                            const int top = h - 1 - 2 * row;
                            const unsigned want = (at(top, 2 * col) + at(top, 2 * col + 1) + at(top - 1, 2 * col) +
                                                   at(top - 1, 2 * col + 1)) >>
                                                  2;
                            EXPECT_EQ(out[(size_t(row) * size_t(2 * half) + size_t(eye * half + col)) * 3 + size_t(c)],
                                      want)
                                << w << "x" << h << " eye " << eye << " row " << row << " column " << col;
                        }
        }
}

TEST(CaptureReduce, EyeOfOnePixelStaysBlack) {
    const std::vector<uint8_t> img = gl_image(1, 4);
    std::vector<uint8_t> out(3, 0);
    // Half of one column is no column, so nothing is written and the zeros the output was filled
    // with remain.
    bw_render_reduce_eye(img.data(), 1, 4, out.data(), 1, 0);
    EXPECT_EQ(out, std::vector<uint8_t>(3, 0));
}

TEST(CaptureCanvas, TransparentShowsAsMidGrey) {
    // 4 x 2, top row first: every second pixel of every second row is kept.
    const std::vector<uint8_t> canvas = {0, 0, 0, 0, 9, 9, 9, 9, 200, 100, 50, 255, 1, 1, 1, 1,
                                         7, 7, 7, 7, 7, 7, 7, 7, 7,   7,   7,  7,   7, 7, 7, 7};
    // Pixels 0 and 2 of the top row are kept. The first has alpha 0 and gives way to grey 127, the
    // other has alpha 255 and keeps 200, 100, 50. The 9s, 1s and 7s mark pixels that must not show
    // up.
    const std::vector<uint8_t> half = bw_render_canvas_half(canvas.data(), 4, 2);
    EXPECT_EQ(half, (std::vector<uint8_t>{127, 127, 127, 200, 100, 50}));
    const std::vector<uint8_t> bright = {250, 250, 250, 100, 0, 0, 0, 0};
    EXPECT_EQ(bw_render_canvas_half(bright.data(), 2, 2).size(), 3u);
}

struct CropCase {
    const char* text;
    bool valid;
};
class CropParseTest : public testing::TestWithParam<CropCase> {};

TEST_P(CropParseTest, FourNumbersWithAPositiveSize) {
    // No text below contains -7, so finding it afterwards shows that a refused text wrote nothing
    // there.
    int32_t out[4] = {-7, -7, -7, -7};
    EXPECT_EQ(bw_render_parse_crop(GetParam().text, out), GetParam().valid) << GetParam().text;
    if (!GetParam().valid) {
        EXPECT_EQ(out[0], -7) << "left alone";
    }
}

// A negative corner is accepted, since only the width and the height have to be above zero; a null
// text is refused like a malformed one.
INSTANTIATE_TEST_SUITE_P(Texts, CropParseTest,
                         testing::Values(CropCase{"1500,1670,40,40", true}, CropCase{"-5,-5,1,1", true},
                                         CropCase{"1,2,3", false}, CropCase{"1,2,0,4", false},
                                         CropCase{"1,2,4,0", false}, CropCase{"", false}, CropCase{nullptr, false},
                                         CropCase{"a,1,1,1", false}));

} // namespace
