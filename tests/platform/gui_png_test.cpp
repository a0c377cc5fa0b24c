// PNG decoding of fixtures written here with libpng in every colour type the decoder must
// normalise, and rejection of damaged data.
#include <png.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/PngCodec.h"

namespace {

struct Sink {
    std::vector<uint8_t> bytes;
};

void sinkWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* s = static_cast<Sink*>(png_get_io_ptr(png));
    s->bytes.insert(s->bytes.end(), data, data + n);
}
void sinkFlush(png_structp) {}

// A PNG of the given layout from raw rows (already packed as the format wants).
struct Fixture {
    int colourType;
    int bitDepth;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS for palette images
    bool greyKey = false;               // tRNS grey key for grey images
    png_uint_16 greyKeyValue = 0;
    bool interlaced = false;
};

std::vector<uint8_t> writeFixture(const Fixture& f, uint32_t width) {
    Sink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &sink, sinkWrite, sinkFlush);
    png_set_IHDR(png, info, width, png_uint_32(f.rows.size()), f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), int(f.palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), int(f.paletteAlpha.size()), nullptr);
    png_color_16 key{};
    key.gray = f.greyKeyValue;
    if (f.greyKey) png_set_tRNS(png, info, nullptr, 0, &key);
    png_write_info(png, info);
    std::vector<png_bytep> rowPtrs;
    std::vector<std::vector<uint8_t>> copy = f.rows;
    for (auto& r : copy) rowPtrs.push_back(r.data());
    png_write_image(png, rowPtrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return sink.bytes;
}

struct DecodeCase {
    const char* name;
    Fixture fixture;
    uint32_t width;
    std::vector<uint32_t> expected;  // 0xAARRGGBB, row by row
};

std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    // 4-bit palette with a transparent and a half-transparent entry.
    {
        Fixture f{PNG_COLOR_TYPE_PALETTE, 4, {{0x01, 0x23}}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}},
                  {0, 128}};
        cases.push_back({"palette4_trns", f, 4, {0x00ff0000u, 0x8000ff00u, 0xff0000ffu, 0xff0a141eu}});
    }
    // 2-bit grey: levels 0, 1, 2, 3 become 0, 85, 170, 255 in all three channels.
    {
        Fixture f{PNG_COLOR_TYPE_GRAY, 2, {{0x1b}}, {}, {}};
        cases.push_back({"grey2", f, 4, {0xff000000u, 0xff555555u, 0xffaaaaaau, 0xffffffffu}});
    }
    // 1-bit grey with a transparent key on black.
    {
        Fixture f{PNG_COLOR_TYPE_GRAY, 1, {{0x80}}, {}, {}, true, 0};
        cases.push_back({"grey1_key", f, 2, {0xffffffffu, 0x00000000u}});
    }
    // 16-bit RGB: the high bytes survive (rounded), the pixel becomes opaque.
    {
        Fixture f{PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x00, 0x34, 0x00, 0x56, 0x00, 0xff, 0xff, 0x00, 0x00, 0x80, 0x00}}, {}, {}};
        cases.push_back({"rgb16", f, 2, {0xff123456u, 0xffff0080u}});
    }
    // 16-bit grey with alpha.
    {
        Fixture f{PNG_COLOR_TYPE_GRAY_ALPHA, 16, {{0x40, 0x00, 0x80, 0x00}}, {}, {}};
        cases.push_back({"greyalpha16", f, 1, {0x80404040u}});
    }
    // 8-bit RGBA, interlaced, two rows: bytes come out in B, G, R, A order.
    {
        Fixture f{PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}, {}, {}};
        f.interlaced = true;
        cases.push_back({"rgba8_interlaced", f, 2, {0x04010203u, 0x08050607u, 0x0c090a0bu, 0x100d0e0fu}});
    }
    return cases;
}

TEST(GuiPng, DecodesEveryColourTypeToBgra) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = writeFixture(c.fixture, c.width);
        ASSERT_FALSE(bytes.empty());
        DecodedImage img;
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), img));
        EXPECT_EQ(img.width, int32_t(c.width));
        EXPECT_EQ(img.height, int32_t(c.fixture.rows.size()));
        ASSERT_EQ(img.pixels.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(img.pixels[i], c.expected[i]) << "pixel " << i;
        // Memory order is B, G, R, A.
        const auto* raw = reinterpret_cast<const uint8_t*>(img.pixels.data());
        EXPECT_EQ(raw[0], uint8_t(c.expected[0]));
        EXPECT_EQ(raw[3], uint8_t(c.expected[0] >> 24));
    }
}

TEST(GuiPng, RejectsDamagedOrOversizedData) {
    Fixture f{PNG_COLOR_TYPE_GRAY, 8, {{1, 2, 3, 4}, {5, 6, 7, 8}}, {}, {}};
    const std::vector<uint8_t> good = writeFixture(f, 4);
    DecodedImage img;
    ASSERT_TRUE(decodePng(good.data(), good.size(), img));

    for (size_t cut : {size_t(0), size_t(7), size_t(8), size_t(33), good.size() / 2, good.size() - 13}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(decodePng(good.data(), cut, img));
        EXPECT_TRUE(img.pixels.empty());
        EXPECT_EQ(img.width, 0);
    }
    std::vector<uint8_t> corrupt = good;
    corrupt[corrupt.size() - 20] ^= 0xff;  // inside the image data: CRC or inflate fails
    EXPECT_FALSE(decodePng(corrupt.data(), corrupt.size(), img));
    EXPECT_FALSE(decodePng(nullptr, 100, img));
    const char notPng[] = "GIF89a not a png at all";
    EXPECT_FALSE(decodePng(notPng, sizeof notPng, img));

    // A header that claims more pixels than the limit is refused before any allocation.
    Fixture wide{PNG_COLOR_TYPE_GRAY, 1, {std::vector<uint8_t>((kMaxPngDimension + 8) / 8 + 1, 0)}, {}, {}};
    const std::vector<uint8_t> big = writeFixture(wide, kMaxPngDimension + 1);
    ASSERT_FALSE(big.empty());
    EXPECT_FALSE(decodePng(big.data(), big.size(), img));
}

TEST(GuiPng, EncodeThenDecodeKeepsPixelsAndAlpha) {
    const uint32_t pixels[6] = {0xff000000u, 0x80ff0000u, 0x0000ff00u, 0xff0000ffu, 0x7f123456u, 0xffffffffu};
    std::vector<uint8_t> bytes;
    // Stride 3 over a 2-pixel-wide image: the third column is skipped.
    ASSERT_TRUE(encodePng(pixels, 2, 2, 3, bytes));
    DecodedImage img;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), img));
    ASSERT_EQ(img.pixels.size(), 4u);
    EXPECT_EQ(img.pixels[0], pixels[0]);
    EXPECT_EQ(img.pixels[1], pixels[1]);
    EXPECT_EQ(img.pixels[2], pixels[3]);
    EXPECT_EQ(img.pixels[3], pixels[4]);
    EXPECT_FALSE(encodePng(pixels, 2, 2, 1, bytes));
    EXPECT_FALSE(encodePng(pixels, 0, 2, 2, bytes));
}

}  // namespace
