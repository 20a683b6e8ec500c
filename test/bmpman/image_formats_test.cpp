/*
 * Feeds generated image files to the readers of each format and checks the header values, decoded
 * bytes, error codes and log lines they give. The fixture installs a stub backend without texture
 * compression and a game folder. Tests put files there and then call a reader directly or go
 * through bm_load and bm_lock. What a DDS header reports depends on the capabilities chosen with
 * set_gpu, so that call has to come before the read. The BC7 comparison needs neither files nor
 * the fixture and runs the two decoders on random blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "anim/packunpack.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "ddsutils/bcdecode.h"
#include "ddsutils/ddsutils.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "jpgutils/jpgutils.h"
#include "ktxutils/ktxutils.h"
#include "pcxutils/pcxutils.h"
#include "pngutils/apng.h"
#include "pngutils/pngutils.h"
#include "tgautils/tgautils.h"

namespace {

using imgtest::bytes;

// Readers over files of a generated game folder, on a stub backend whose texture compression
// support a test can choose.
class ImageFormatTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		// No compression support by default, so a test that locks a DDS without choosing a GPU
		// gets decoded pixels.
		set_gpu(false, false, false);
		folder = std::make_unique<bmtest::ImageFolder>();
	}
	void TearDown() override
	{
		folder.reset();
		gr_screen = saved_screen;
	}
	// Replaces the backend's capability query. The flags are captured by value because the query
	// runs long after this call returns, and a capability other than these three is reported as
	// missing.
	static void set_gpu(bool s3tc, bool etc2, bool bptc)
	{
		gr_screen.gf_is_capable = [=](gr_capability c) {
			return (c == gr_capability::CAPABILITY_S3TC && s3tc) || (c == gr_capability::CAPABILITY_ETC2 && etc2) ||
			       (c == gr_capability::CAPABILITY_BPTC && bptc);
		};
	}
	void put(const std::string& file, const bytes& data) { folder->put("data/maps/" + file, data); }

	std::unique_ptr<bmtest::ImageFolder> folder;
	screen saved_screen;
};

// A DXT1 block of one colour: both endpoints equal, every index 0.
bytes dxt1_block(uint16_t rgb565)
{
	// Endpoints are stored low byte first: red 0xF800 becomes 00 F8, twice. Equal endpoints select
	// the mode in which index 3 is transparent, but index 0 is still the plain first colour.
	return {static_cast<uint8_t>(rgb565), static_cast<uint8_t>(rgb565 >> 8), static_cast<uint8_t>(rgb565),
	        static_cast<uint8_t>(rgb565 >> 8), 0, 0, 0, 0};
}

TEST_F(ImageFormatTest, DdsHeadersAreClassifiedForTheGpu)
{
	// The fields up to bptc describe the file and the GPU, the rest what the reader should report.
	// With an error code the later values are not compared, and a size of 0 means the size is not
	// checked.
	struct Case {
		const char* name;
		uint32_t w, h, mips;
		std::string fourcc;
		uint32_t caps2, dxgi;
		bool s3tc, etc2, bptc;
		int code, kind, bpp, out_w, levels;
		size_t size;
	};
	// dxt1_plain counts a full 4x4 block of 64 bytes for each of its 3 levels, hence 192.
	// dxt5_etc2 loses its top level: 2048 with 12 levels becomes 1024 with 11, and 1048576 +
	// 262144 + ... + 64 + 3 * 16 = 1398128 bytes. dxt1_one has a single level, so nothing can be
	// dropped and it stays at 512. A size that is no power of two is refused only when compressed.
	// cube_bgra is decoded to plain pixels although the GPU has ETC2.
	const Case cases[] = {
		{"dxt1_plain", 4, 4, 3, "DXT1", 0, 0, false, false, false, 0, DDS_UNCOMPRESSED, 32, 4, 3, 192},
		{"dxt5_etc2", 2048, 2048, 12, "DXT5", 0, 0, false, true, false, 0, DDS_ETC2_RGBA_EAC, 32, 1024, 11, 1398128},
		{"dxt1_etc2", 512, 512, 10, "DXT1", 0, 0, false, true, false, 0, DDS_ETC2_RGB, 24, 256, 9, 0},
		{"dxt1_one", 512, 512, 1, "DXT1", 0, 0, false, true, false, 0, DDS_ETC2_RGB, 24, 512, 1, 512u * 512u / 2u},
		{"dxt1_gpu", 64, 64, 1, "DXT1", 0, 0, true, false, false, 0, DDS_DXT1, 24, 64, 1, 64u * 64u / 2u},
		{"npot_rgb", 300, 200, 1, "", 0, 0, true, false, false, 0, DDS_UNCOMPRESSED, 24, 300, 1, 300u * 200u * 3u},
		{"npot_dxt1", 300, 200, 1, "DXT1", 0, 0, true, false, false, DDS_ERROR_NON_POWER_OF_2, 0, 0, 0, 0, 0},
		{"dxt2", 4, 4, 1, "DXT2", 0, 0, true, false, false, DDS_ERROR_UNSUPPORTED, 0, 0, 0, 0, 0},
		{"bc7", 4, 4, 1, "DX10", 0, 98, true, false, true, 0, DDS_BC7, 32, 4, 1, 16},
		{"dx10_71", 4, 4, 1, "DX10", 0, 71, true, false, true, DDS_ERROR_UNSUPPORTED, 0, 0, 0, 0, 0},
		{"cube_part", 4, 4, 1, "DXT1", 0x200 | 0x400, 0, true, false, false, DDS_ERROR_CUBEMAP_FACES, 0, 0, 0, 0, 0},
		{"cube_bgra", 4, 4, 1, "DXT1", 0xFE00, 0, false, true, false, 0, DDS_CUBEMAP_UNCOMPRESSED, 32, 4, 1, 6u * 64u},
		{"bad_fourcc", 4, 4, 1, "ABCD", 0, 0, true, false, false, DDS_ERROR_INVALID_FORMAT, 0, 0, 0, 0, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		set_gpu(c.s3tc, c.etc2, c.bptc);
		const bool compressed = !c.fourcc.empty();
		// Bytes per pixel for the uncompressed 24-bit case, otherwise bytes per block: 8 for DXT1
		// and 16 for the others.
		const size_t unit = !compressed ? 3 : c.fourcc == "DXT1" ? 8 : 16;
		// The bit 0x200 marks a cube map, whose file repeats the mip chain for six faces.
		const size_t faces = (c.caps2 & 0x200) ? 6 : 1;
		const bytes payload(imgtest::dds_chain_size(c.w, c.h, c.mips, unit, compressed) * faces, 0);
		put(std::string(c.name) + ".dds", imgtest::dds(c.w, c.h, c.mips, c.fourcc, 24, payload, c.caps2, c.dxgi));
		int w = 0, h = 0, bpp = 0, kind = -1, levels = 0;
		size_t size = 0;
		ASSERT_EQ(dds_read_header(c.name, nullptr, &w, &h, &bpp, &kind, &levels, &size), c.code)
			<< dds_error_string(c.code);
		if (c.code != 0) {
			continue;
		}
		EXPECT_EQ(kind, c.kind);
		EXPECT_EQ(bpp, c.bpp);
		EXPECT_EQ(w, c.out_w);
		EXPECT_EQ(levels, c.levels);
		if (c.size != 0) {
			EXPECT_EQ(size, c.size);
		}
	}
	// A 64x64 DXT1 image needs 16 * 16 blocks of 8 bytes, 2048 in all, and this file holds 100.
	put("short.dds", imgtest::dds(64, 64, 1, "DXT1", 0, bytes(100, 0)));
	EXPECT_EQ(dds_read_header("short"), DDS_ERROR_INVALID_FORMAT) << "the file must hold its payload";
	put("magic.dds", bytes(200, 'x'));
	EXPECT_EQ(dds_read_header("magic"), DDS_ERROR_BAD_HEADER);
	EXPECT_STREQ(dds_error_string(DDS_ERROR_NON_POWER_OF_2), "Cannot load DDS if not power-of-2");
}

TEST_F(ImageFormatTest, DdsDecodesBlocksToBgraForGpusWithoutBc)
{
	// Top level 8x4 of two colour blocks; then 4x2 and 2x1 levels of one block each.
	bytes payload = dxt1_block(0xF800); // red
	const bytes blue = dxt1_block(0x001F);
	payload.insert(payload.end(), blue.begin(), blue.end());
	// A level smaller than 4x4 still takes a whole 8-byte block in the file.
	for (int i = 0; i < 2; ++i) {
		const bytes green = dxt1_block(0x07E0);
		payload.insert(payload.end(), green.begin(), green.end());
	}
	put("tiles.dds", imgtest::dds(8, 4, 3, "DXT1", 0, payload));
	const int h = bm_load("tiles");
	ASSERT_GE(h, 0);
	EXPECT_EQ(bm_get_entry(h)->comp_type, BM_TYPE_DDS);
	// The stub reports no BC support, so the lock has to hand out decoded 32-bit pixels instead of
	// blocks.
	const bitmap* bmp = bm_lock(h, 32, BMP_TEX_PLAIN);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(bmp->bpp, 32);
	const auto* px = reinterpret_cast<const ubyte*>(bmp->data);
	EXPECT_EQ(px[0], 0); // B G R A of red
	EXPECT_EQ(px[2], 255);
	EXPECT_EQ(px[3], 255);
	EXPECT_EQ(px[4 * 4 + 0], 255) << "the second block is blue";
	// The decoded levels are packed by their real size, not by whole blocks: the 4x2 level starts
	// at byte 128 and the 2x1 level at byte 160.
	EXPECT_EQ(px[8 * 4 * 4 + 1], 255) << "the second level is green";
	EXPECT_EQ(px[(8 * 4 + 4 * 2) * 4 + 1], 255) << "so is the 2x1 level, which only takes 2 texels";
	bm_unlock(h);

	std::vector<ubyte> top;
	int w = 0, ht = 0;
	// Gives the top level alone, 128 bytes, whatever smaller levels the file has.
	EXPECT_EQ(dds_decompress_top_mip_bgra("tiles", -1, &w, &ht, top), 0);
	EXPECT_EQ(w, 8);
	EXPECT_EQ(top.size(), 8u * 4u * 4u);
	EXPECT_EQ(top[4 * 4], 255);
}

TEST_F(ImageFormatTest, BlockDecodersFollowTheBlockLayouts)
{
	ubyte out[4 * 4 * 4];
	// BC3: alpha endpoints 255 and 0 with every index 1 (the second endpoint), white colour.
	const ubyte bc3[16] = {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
	// The pitch of 16 is one row of four 4-byte pixels. Sixteen 3-bit indices of 1 pack into the
	// repeating bytes 49 92 24.
	bcdec::bc3(bc3, out, 16);
	EXPECT_EQ(out[3], 0);
	EXPECT_EQ(out[0], 255);
	// BC2: explicit 4-bit alpha 0x8 everywhere.
	ubyte bc2[16] = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0, 0xF8, 0, 0xF8, 0, 0, 0, 0};
	bcdec::bc2(bc2, out, 16);
	// Four-bit alpha is widened by repeating the digit: 8 * 17 = 0x88.
	EXPECT_EQ(out[3], 0x88);
	// The block is pure red and its first byte is 255, so the decoders write R G B A. The B G R A
	// order of a locked DDS comes from a later step.
	EXPECT_EQ(out[0], 255);
	// BC7 mode 6: both endpoints (254, 254, 254, 254) with p-bits 1, so every texel is 255.
	ubyte bc7[16] = {};
	bc7[0] = 0x40; // mode 6
	// Endpoint bits (7 each: R0 R1 G0 G1 B0 B1 A0 A1) start at bit 7, then two p-bits.
	int bit = 7;
	// Appends n bits of v, lowest first, and moves the shared position on. It only sets bits, so
	// the block must start out as zeros.
	auto put_bits = [&](uint32_t v, int n) {
		for (int i = 0; i < n; ++i, ++bit) {
			if ((v >> i) & 1) {
				bc7[bit >> 3] |= static_cast<ubyte>(1 << (bit & 7));
			}
		}
	};
	// Eight values of 7 bits fill bits 7 to 62, and the p-bits follow at 63 and 64. Each endpoint
	// becomes 127 * 2 + 1 = 255. The index bits stay 0, which makes no difference with equal
	// endpoints.
	for (int i = 0; i < 8; ++i) {
		put_bits(127, 7);
	}
	put_bits(1, 1);
	put_bits(1, 1);
	bcdec::bc7(bc7, out, 16);
	for (int i = 0; i < 16 * 4; ++i) {
		ASSERT_EQ(out[i], 255) << i;
	}
}

// The word-reading decoder with its mode-6 path against the bit-by-bit one, on random blocks of
// every mode (and the reserved one), written with a pitch wider than the block.
TEST(Bc7Decoder, FastFormMatchesThePlainOne)
{
	// A fixed seed gives the same blocks on each run, so the block number in a failure message can
	// be reproduced.
	std::mt19937 rng(7);
	ubyte block[16];
	ubyte fast[8 * 4 * 4], plain[8 * 4 * 4];
	for (int n = 0; n < 90000; ++n) {
		for (ubyte& b : block) {
			b = static_cast<ubyte>(rng());
		}
		// Cycles through modes 0 to 7 and the reserved one, 10000 blocks each.
		const int mode = n % 9;
		// The mode is the position of the lowest set bit. For mode 3, (2 << 3) - 1 = 15 clears
		// bits 0 to 3, 1 << 3 sets bit 3, and bits 4 to 7 stay random.
		if (mode < 8) {
			// The mode's bit set, the lower ones clear, the higher ones random.
			block[0] = static_cast<ubyte>((block[0] & ~((2u << mode) - 1)) | (1u << mode));
		} else {
			// A first byte without a set bit is the reserved mode. The two forms must agree on
			// such input too.
			block[0] = 0;
		}
		// Each row fills 16 of its 32 bytes. The shared filler makes a write into the gap by just
		// one of the decoders show up in the comparison.
		memset(fast, 0xA5, sizeof(fast));
		memset(plain, 0xA5, sizeof(plain));
		bcdec::bc7(block, fast, 32);
		bcdec::bc7_plain(block, plain, 32);
		ASSERT_EQ(memcmp(fast, plain, sizeof(fast)), 0) << "block " << n << " mode " << mode;
	}
}

TEST_F(ImageFormatTest, TgaPacketsRowsAndDepths)
{
	// dest_size is the bytes per pixel asked of the reader, which may differ from the file's
	// depth. Only as many bytes as expect holds are compared.
	struct Case {
		const char* name;
		bytes file;
		int dest_size;
		bytes expect; // first bytes of the image
	};
	const bytes p = {1, 2, 3};
	// The high bit marks a run and the low seven bits hold the count less one, so 0x85 repeats one
	// pixel 6 times.
	bytes run = {0x85, 1, 2, 3};
	// Without the high bit the same count, 5 + 1, announces 6 separate pixels, or 18 bytes.
	bytes literal = {0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
	// The 0x20 flag says that the top row is stored first. The bottomup case leaves it out, so the
	// row stored last comes out first. The alpha case asks for 4 bytes from a 24-bit file and gets
	// an opaque 255 added.
	const Case cases[] = {
		{"run", imgtest::tga_raw(6, 1, 24, 10, 0x20, run), 3, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
		{"literal", imgtest::tga_raw(6, 1, 24, 10, 0x20, literal), 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
		{"alpha", imgtest::tga_raw(1, 1, 24, 2, 0x20, p), 4, {1, 2, 3, 255}},
		{"bottomup", imgtest::tga_raw(1, 2, 24, 2, 0, {1, 1, 1, 2, 2, 2}), 3, {2, 2, 2, 1, 1, 1}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		put(std::string(c.name) + ".tga", c.file);
		std::vector<ubyte> out(64, 0);
		ASSERT_EQ(targa_read_bitmap(c.name, out.data(), out.size(), nullptr, c.dest_size), 0);
		EXPECT_EQ(bytes(out.begin(), out.begin() + static_cast<long>(c.expect.size())), c.expect);
	}
	// A run past its row is refused; so is a buffer too small for the image.
	put("overrun.tga", imgtest::tga_raw(4, 2, 24, 10, 0x20, {0x87, 1, 2, 3}));
	// 0x87 is a run of 8 pixels. The 4x2 image could hold them all, but a packet must not cross
	// from one row of 4 into the next.
	std::vector<ubyte> out(64, 0);
	EXPECT_EQ(targa_read_bitmap("overrun", out.data(), out.size(), nullptr, 3), 1);
	// Reuses the file written in the loop above, which needs 6 * 3 = 18 bytes.
	EXPECT_EQ(targa_read_bitmap("run", out.data(), 5, nullptr, 3), 1);

	// 16-bit pixels: 0x03E0 is the transparent key; 0x7FFF packs 248 each.
	BM_SELECT_TEX_FORMAT();
	put("sixteen.tga", imgtest::tga_raw(2, 1, 16, 2, 0x20, {0xE0, 0x03, 0xFF, 0x7F}));
	// Filled with a value other than 0, so the transparent pixel passes only if the reader writes
	// it.
	std::vector<ubyte> px(4, 0xAA);
	ASSERT_EQ(targa_read_bitmap("sixteen", px.data(), px.size(), nullptr, 2), 0);
	EXPECT_EQ(px[0] | px[1] << 8, 0) << "the texture packer gives alpha 0 as 0";
	// The expected bytes come from the same component packer, so the check doesn't fix the layout
	// of the selected 16-bit format. Each 5-bit channel of 31 widens to 31 * 8 = 248.
	ubyte expect[2];
	const ubyte v = 248, one = 1;
	bm_set_components(expect, &v, &v, &v, &one);
	EXPECT_EQ(px[2], expect[0]);
	EXPECT_EQ(px[3], expect[1]);
	// The selected pixel format is global state, so the screen format is put back for the code
	// that follows.
	BM_SELECT_SCREEN_FORMAT();

	ubyte packed[16];
	// Five pixels of 3 bytes: one 1, three 2s and one 3. The lone pixels become literal packets
	// with header 0x00, and the three equal ones a run with header 0x82.
	const ubyte pqqqr[] = {1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
	const int n = targa_compress(packed, pqqqr, 3, 3, 15);
	EXPECT_EQ(bytes(packed, packed + n), (bytes{0x00, 1, 1, 1, 0x82, 2, 2, 2, 0x00, 3, 3, 3}));
}

// A lock that asks for the transparency key gets it on a TGA as on every other format.
TEST_F(ImageFormatTest, TgaLockedTransparentIsKeyed)
{
	put("keyed.tga", imgtest::tga_raw(2, 1, 32, 2, 0x28, {0, 255, 0, 255, 10, 20, 30, 255}));
	const int h = bm_load("keyed");
	ASSERT_GE(h, 0);
	// Both pixels are opaque in the file, so the alpha of 0 on the first can only come from the
	// key. The second must keep its 255.
	const bitmap* bmp = bm_lock(h, 32, BMP_TEX_TRANSPARENT);
	ASSERT_NE(bmp, nullptr);
	EXPECT_TRUE(bmp->flags & BMP_TEX_TRANSPARENT);
	const auto* px = reinterpret_cast<const ubyte*>(bmp->data);
	EXPECT_EQ(px[3], 0) << "pure green is the key";
	EXPECT_EQ(px[7], 255);
	bm_unlock(h);
}

TEST_F(ImageFormatTest, PcxRunsPalettesAndHeaders)
{
	bytes palette(768, 0);
	palette[7 * 3] = 10, palette[7 * 3 + 1] = 20, palette[7 * 3 + 2] = 30;
	// Index 9 becomes (0, 255, 0), used by the green.pcx check further down.
	palette[9 * 3 + 1] = 255; // pure green: transparent
	// A run of 5 that starts 2 pixels before the end of a 3-pixel row fills the next row.
	put("run.pcx", imgtest::pcx_raw(0, 2, 0, 1, 3, 5, {0x01, 0xC5, 0x07}, palette));
	// Sized for the 4-byte read of the 3x2 image; the 1-byte read uses the first 6 bytes.
	std::vector<ubyte> out(6 * 4, 0xEE);
	ASSERT_EQ(pcx_read_bitmap("run", out.data(), out.size(), nullptr, 1, false, true), 0);
	EXPECT_EQ(bytes(out.begin(), out.begin() + 6), (bytes{1, 7, 7, 7, 7, 7}));
	// The same file read as colours: the second pixel has index 7, whose entry (10, 20, 30) comes
	// out as B G R A.
	ASSERT_EQ(pcx_read_bitmap("run", out.data(), out.size(), nullptr, 4, false, false), 0);
	EXPECT_EQ(bytes(out.begin() + 4, out.begin() + 8), (bytes{30, 20, 10, 255}));

	struct AlphaCase {
		ubyte index, alpha;
	};
	// Index 14 gives 14 * 17 = 238, but 15 gives 17 and 200 gives 0, so alpha is not a plain
	// scaling of the index.
	for (const AlphaCase c : {AlphaCase{0, 0}, AlphaCase{14, 238}, AlphaCase{15, 17}, AlphaCase{200, 0}}) {
		put("a.pcx", imgtest::pcx(1, 1, {c.index}, palette));
		// 0x55 is none of the expected values, so a reader that wrote nothing would be noticed.
		ubyte a = 0x55;
		ASSERT_EQ(pcx_read_bitmap("a", &a, 1, nullptr, 1, true, false), 0);
		EXPECT_EQ(a, c.alpha) << int(c.index);
	}
	put("green.pcx", imgtest::pcx(1, 1, {9}, palette));
	ubyte g[4];
	ASSERT_EQ(pcx_read_bitmap("green", g, 4, nullptr, 4, false, false), 0);
	// The key clears the colour together with the alpha.
	EXPECT_EQ(bytes(g, g + 4), (bytes{0, 0, 0, 0}));

	// The width comes from both bounds, 73 - 10 + 1 = 64, and not from Xmax alone.
	int w = 0, h = 0;
	put("offset.pcx", imgtest::pcx_raw(10, 73, 0, 0, 64, 5, bytes(64, 1), palette));
	EXPECT_EQ(pcx_read_header("offset", nullptr, &w, &h), 0);
	EXPECT_EQ(w, 64);
	put("v3.pcx", imgtest::pcx_raw(0, 3, 0, 0, 4, 3, bytes(4, 1), palette));
	EXPECT_EQ(pcx_read_header("v3"), PCX_ERROR_WRONG_VERSION);
	put("inverted.pcx", imgtest::pcx_raw(73, 10, 0, 0, 64, 5, bytes(64, 1), palette));
	EXPECT_EQ(pcx_read_header("inverted"), PCX_ERROR_WRONG_VERSION) << "Xmax below Xmin";
	put("narrow.pcx", imgtest::pcx_raw(0, 63, 0, 0, 2, 5, bytes(64, 1), palette));
	EXPECT_EQ(pcx_read_header("narrow"), PCX_ERROR_WRONG_VERSION) << "rows shorter than the width";
	// Data ending before the last row is refused rather than read past.
	put("cut.pcx", imgtest::pcx_raw(0, 3, 0, 3, 4, 5, bytes(5, 1), palette));
	// The image needs 4 * 4 = 16 pixels and the data holds 5.
	EXPECT_EQ(pcx_read_bitmap("cut", out.data(), out.size(), nullptr, 1, false, true), PCX_ERROR_READING);

	// A PCX has no alpha channel even at 32 bits; a failed read still locks, blank.
	const int handle = bm_load("run");
	EXPECT_FALSE(bm_has_alpha_channel(handle));
	bmtest::LogCapture log;
	const int cut = bm_load("cut");
	const bitmap* bmp = log.run([&] { return bm_lock(cut, 8, BMP_AABITMAP); });
	ASSERT_NE(bmp, nullptr);
	EXPECT_TRUE(log.logged("Couldn't load PCX!!! (cut.pcx)"));
	bm_unlock(cut);
}

TEST_F(ImageFormatTest, KtxHeadersAndLevels)
{
	const bytes block(16, 0x5A);
	struct Case {
		const char* name;
		bytes file;
		int code;
	};
	// Each bad file differs from a valid one in a single respect: byte order, face count, a type
	// where compressed data has none, pixel format, or a level shorter than its size needs. In
	// short_mip level 0 is complete and only the second is short, 8 bytes instead of 16.
	const Case cases[] = {
		{"big_endian", imgtest::ktx(4, 4, 0x9278, {block}, 0x01020304), KTX1_ERROR_BAD_HEADER},
		{"cube", imgtest::ktx(4, 4, 0x9278, {block}, 0x04030201, 6), KTX1_ERROR_UNSUPPORTED},
		{"uncompressed", imgtest::ktx(4, 4, 0x9278, {block}, 0x04030201, 1, 0x1401), KTX1_ERROR_INVALID_FORMAT},
		{"bc1", imgtest::ktx(4, 4, 0x83F0, {block}), KTX1_ERROR_INVALID_FORMAT},
		{"good", imgtest::ktx(8, 8, 0x9278, {bytes(64, 1), block}), KTX1_ERROR_NONE},
		{"short_level", imgtest::ktx(8, 1024, 0x9278, {bytes(32, 1)}), KTX1_ERROR_BAD_HEADER},
		{"short_mip", imgtest::ktx(8, 8, 0x9278, {bytes(64, 1), bytes(8, 1)}), KTX1_ERROR_BAD_HEADER},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		put(std::string(c.name) + ".ktx", c.file);
		int w = 0, bpp = 0, mips = 0;
		BM_TYPE type = BM_TYPE_NONE;
		size_t size = 0;
		EXPECT_EQ(ktx1_read_header(c.name, nullptr, &w, nullptr, &bpp, &type, &mips, &size), c.code);
		// The good file has four blocks of 16 bytes at 8x8 and one at 4x4, 80 bytes in all.
		if (c.code == 0) {
			EXPECT_EQ(type, BM_TYPE_ETC2_RGBA_EAC);
			EXPECT_EQ(bpp, 32);
			EXPECT_EQ(mips, 2);
			EXPECT_EQ(size, 80u);
		}
	}
	bmtest::LogCapture log;
	// Reads the refused file again to see its message: 8x1024 is 2 * 256 blocks of 16 bytes, or
	// 8192.
	log.run([] { return ktx1_read_header("short_level", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); });
	EXPECT_TRUE(log.logged("mip level 0 holds 32 bytes of the 8192 its size needs. File: file='short_level.ktx'"))
	    << log.all();
	// imageSize 6 is followed by two padding bytes that the copy skips.
	put("padded.ktx", imgtest::ktx(4, 4, 0x9274, {bytes{1, 2, 3, 4, 5, 6}, bytes{7, 8}}));
	// Without the padding the two levels are 6 + 2 = 8 bytes, which fills this buffer exactly. One
	// byte less is refused below.
	std::vector<ubyte> out(8, 0);
	int bpp = -1;
	ASSERT_EQ(ktx1_read_bitmap("padded", out.data(), out.size(), &bpp), 0);
	EXPECT_EQ(bytes(out.begin(), out.end()), (bytes{1, 2, 3, 4, 5, 6, 7, 8}));
	EXPECT_EQ(bpp, 0);
	EXPECT_EQ(ktx1_read_bitmap("padded", out.data(), 7, &bpp), KTX1_ERROR_BAD_HEADER) << "too small a buffer";
	const int h = bm_load("good");
	EXPECT_EQ(bm_is_compressed(h), 101);
}

TEST_F(ImageFormatTest, JpegColourGreyAndBrokenFiles)
{
	// Red 10, green 20 and blue 30 all differ, so a swapped channel order would fail the checks.
	auto img = imgtest::image::solid(8, 8, 0x0A141EFFu);
	put("colour.jpg", imgtest::jpg(img, false, 100));
	put("grey.jpg", imgtest::jpg(imgtest::image::solid(16, 8, 0x808080FFu), true));
	put("empty.jpg", {});
	// Varied pixels compress poorly and give a long data section, so cutting off a quarter removes
	// image data and not just the end marker.
	auto noisy = imgtest::image::solid(64, 64, 0x4080C0FFu);
	for (size_t i = 0; i < noisy.rgba.size(); ++i) {
		noisy.rgba[i] = static_cast<uint8_t>(i * 7919 % 251);
	}
	bytes truncated = imgtest::jpg(noisy);
	truncated.resize(truncated.size() * 3 / 4);
	put("truncated.jpg", truncated);

	const int colour = bm_load("colour");
	const bitmap* bmp = bm_lock(colour, 24, BMP_TEX_PLAIN);
	ASSERT_NE(bmp, nullptr);
	const auto* px = reinterpret_cast<const ubyte*>(bmp->data);
	// JPEG is lossy even at high quality, hence the tolerance of 3.
	EXPECT_NEAR(px[0], 30, 3); // blue first
	EXPECT_NEAR(px[2], 10, 3);
	bm_unlock(colour);

	int bpp = 0;
	EXPECT_EQ(jpeg_read_header("grey", nullptr, nullptr, nullptr, &bpp), 0);
	EXPECT_EQ(bpp, 8);
	const int grey = bm_load("grey");
	// The header reports 8 bits for this file, yet the lock is asked for 24 and has to deliver
	// three bytes a pixel.
	bmp = bm_lock(grey, 24, BMP_TEX_PLAIN);
	ASSERT_NE(bmp, nullptr) << "a greyscale file locks as 24 bits";
	EXPECT_EQ(bmp->bpp, 24);
	px = reinterpret_cast<const ubyte*>(bmp->data);
	// The last byte of the 16x8 image, so the expansion has to reach the end of the buffer.
	EXPECT_NEAR(px[16 * 8 * 3 - 1], 128, 3);
	bm_unlock(grey);

	bmtest::LogCapture log;
	EXPECT_EQ(log.run([] { return jpeg_read_header("empty"); }), 1);
	std::vector<ubyte> out(64 * 64 * 3);
	// libjpeg only warns when data ends early and supplies the end marker itself, so the read
	// counts as a success.
	EXPECT_EQ(log.run([&] { return jpeg_read_bitmap("truncated", out.data(), out.size(), nullptr, 3); }), 0)
		<< "a truncated image ends as libjpeg ends it";
}

TEST_F(ImageFormatTest, PngStillsWritersAndBase64)
{
	auto img = imgtest::image::solid(3, 2, 0x11223344u);
	// Marks the red of the last pixel alone, so that a flipped row or a wrong column can be seen.
	img.at(2, 1)[0] = 0x99;
	put("rgba.png", imgtest::png(img));
	int w = 0, h = 0, bpp = 0;
	ASSERT_EQ(png_read_header("rgba", nullptr, &w, &h, &bpp), 0);
	EXPECT_EQ(w, 3);
	EXPECT_EQ(bpp, 32);
	std::vector<ubyte> out(3 * 2 * 4);
	ASSERT_EQ(png_read_bitmap("rgba", out.data(), &bpp, out.size()), 0);
	EXPECT_EQ(out[(1 * 3 + 2) * 4 + 2], 0x99) << "stored B G R A";
	// The size passed in is the limit the reader checks, so one byte less than 3 * 2 * 4 is enough
	// to refuse.
	EXPECT_EQ(png_read_bitmap("rgba", out.data(), &bpp, out.size() - 1), 1) << "a buffer too small is refused";

	// The engine's own writer with a flip, read back through Base64.
	ASSERT_TRUE(png_write_bitmap(folder->path("data/maps/written.png").c_str(), 3, 2, true, img.rgba.data()));
	// The writer saved straight to a path, so the folder has to be scanned again before the reader
	// can find the file by name.
	folder->rescan();
	ASSERT_EQ(png_read_bitmap("written", out.data(), &bpp, out.size()), 0);
	EXPECT_EQ(out[(0 * 3 + 2) * 4 + 2], 0x99) << "the last row came first";
	// Written without the flip, so the marked pixel is expected in row 1 again. The reader
	// overloads below take the Base64 text itself in place of a file name.
	const std::string b64 = png_b64_bitmap(3, 2, false, img.rgba.data());
	ASSERT_FALSE(b64.empty());
	ASSERT_EQ(png_read_header(b64, &w, &h, &bpp), 0);
	EXPECT_EQ(h, 2);
	ASSERT_EQ(png_read_bitmap(b64, out.data(), &bpp, out.size()), 0);
	EXPECT_EQ(out[(1 * 3 + 2) * 4 + 2], 0x99);
	// Half of the text holds only part of a PNG, which must end in an error return.
	EXPECT_EQ(png_read_bitmap(b64.substr(0, b64.size() / 2), out.data(), &bpp, out.size()), 1);
}

TEST_F(ImageFormatTest, AnimatedPngComposesFramesAndChecksItsChunks)
{
	using imgtest::apng_frame;
	// Builds a solid frame placed at x, y on the canvas. Its delay stays at the default, which the
	// total below counts as 0.1 s.
	auto frame = [](int w, int h, uint32_t rgba, uint32_t x = 0, uint32_t y = 0) {
		apng_frame f;
		f.img = imgtest::image::solid(w, h, rgba);
		f.x = x;
		f.y = y;
		return f;
	};
	std::vector<apng_frame> frames = {frame(4, 4, 0xFF0000FFu), frame(2, 2, 0x00FF00FFu, 2, 2),
	                                  frame(2, 2, 0x0000FF80u, 0, 0)};
	frames[1].delay_num = 0;
	frames[1].delay_den = 0; // 1/100 s
	frames[2].delay_num = 5;
	frames[2].delay_den = 0; // 5/100 s
	// This frame is blended over the canvas by its alpha, where the others replace their region.
	frames[2].blend = 1;
	put("three.png", imgtest::apng(4, 4, frames));
	{
		apng::apng_ani ani("three", true);
		EXPECT_EQ(ani.nframes, 3u);
		EXPECT_FLOAT_EQ(ani.anim_time, 0.1f + 0.01f + 0.05f);
		ani.next_frame();
		EXPECT_EQ(ani.frame.data[2], 255) << "red, stored B G R A";
		ani.next_frame();
		// Pixel (2, 2) is the first of the second frame's region, and byte 1 is its green.
		EXPECT_EQ(ani.frame.data[(2 * 4 + 2) * 4 + 1], 255) << "the second frame covers its region";
		EXPECT_EQ(ani.frame.data[2], 255) << "and leaves the rest";
		// Alpha 0x80 is 128/255: blue gets 255 * 128 / 255 = 128, red keeps the remaining 127, and
		// the result stays opaque.
		ani.next_frame();
		// Half-transparent blue over opaque red.
		EXPECT_NEAR(ani.frame.data[0], 128, 1);
		EXPECT_NEAR(ani.frame.data[2], 127, 1);
		EXPECT_EQ(ani.frame.data[3], 255);
		ani.prev_frame();
		// current_frame counts from 1 here: three frames were composed, and one step back leaves
		// 2.
		EXPECT_EQ(ani.current_frame, 2u);
		EXPECT_EQ(ani.frame.data[(2 * 4 + 2) * 4 + 1], 255) << "the cached second frame";
	}

	// Registered as an animation, one lock fills every frame with its end time.
	int nframes = 0;
	const int first = bm_load_animation("three", &nframes);
	ASSERT_EQ(nframes, 3);
	ASSERT_NE(bm_lock(first + 1, 32, BMP_TEX_PLAIN), nullptr);
	EXPECT_NE(bm_get_entry(first + 2)->bm.data, 0u);
	// Each frame stores when it ends, not how long it lasts: 0.1 + 0.01 + 0.05 = 0.16 s.
	EXPECT_FLOAT_EQ(bm_get_entry(first + 2)->info.ani.apng.frame_delay, 0.16f);
	// The second frame lasts from 0.1 to 0.11 s, so 0.105 s falls inside it.
	EXPECT_EQ(bm_get_anim_frame(first, 0.105f), 1);
	bm_unlock(first + 1);

	struct Bad {
		const char* name;
		bytes file;
		const char* message;
	};
	// At x = 3 a frame 2 pixels wide would end at 5, outside the canvas of 4.
	std::vector<apng_frame> outside = {frame(4, 4, 0xFFFFFFFFu), frame(2, 2, 0xFFFFFFFFu, 3, 0)};
	bytes not_png = imgtest::apng(4, 4, {frame(4, 4, 0xFFFFFFFFu)});
	not_png[1] = 'X';
	const Bad bad[] = {
		{"gap", imgtest::apng(4, 4, frames, 1), "(file gap) invalid apng fcTL sequence number"},
		{"outside", imgtest::apng(4, 4, outside), "(file outside) invalid apng fcTL data"},
		{"still", imgtest::png(imgtest::image::solid(2, 2, 0xFFFFFFFFu)),
		 "(file still) animation didn't have any frames, is this a static png?"},
		{"notpng", not_png, "(file notpng) file has invalid png signature"},
	};
	for (const auto& b : bad) {
		put(std::string(b.name) + ".png", b.file);
		// Caught by hand instead of with EXPECT_THROW, because the message has to be compared too.
		try {
			apng::apng_ani ani(b.name);
			ADD_FAILURE() << b.name << " opened";
		} catch (const apng::ApngException& e) {
			EXPECT_STREQ(e.what(), b.message);
		}
	}
}

TEST_F(ImageFormatTest, AniFramesDecodeEveryPackingMethod)
{
	bytes palette(768, 0);
	// Red equals the index, so the 24-bit checks below can read palette indices from the red byte.
	for (int i = 0; i < 256; ++i) {
		palette[i * 3] = static_cast<uint8_t>(i);
	}
	palette[1 * 3 + 1] = 255;
	palette[1 * 3] = 0; // index 1 is the transparent colour (0, 255, 0)
	// 4x2 frames: method 0 with an escape run, method 1 with the escape counts 0 and 1, method 2
	// with a high-bit run and index 254 kept from the frame before, method 3 with a cut run.
	const std::vector<bytes> frames = {
		{0, 0xEE, 5, 9, 2, 3},
		{1, 0xEE, 0, 0xEE, 1, 4, 4, 4, 4, 4},
		{2, 0x83, 6, 0x85, 254},
		{3, 0xFF, 7},
	};
	// Traced by frame: method 0 turns EE 5 9 into six 9s, as the count is stored less one, and
	// copies 2 and 3. In method 1, EE 0 and EE 1 stand for one and two pixels of value EE. Method
	// 2 has the exact count in the low bits: 0x83 writes three 6s and 0x85 keeps five pixels.
	// Method 3 asks for 127 pixels where 8 fit.
	put("blip.ani", imgtest::ani(4, 2, 10, palette, frames));
	// The name is matched without regard to case, as the file was stored as blip.ani.
	anim* a = anim_load("BLIP");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->total_frames, 4);
	EXPECT_EQ(a->fps, 10);
	anim_instance* inst = init_anim_instance(a, 8);
	// Copies the 8 pixels out of the returned buffer; an empty result stands for a null one.
	auto next = [&] {
		const ubyte* f = anim_get_next_raw_buffer(inst, 0, false, 8);
		return f ? bytes(f, f + 8) : bytes();
	};
	// 9 * 18 = 162, 2 * 18 = 36 and 3 * 18 = 54.
	EXPECT_EQ(next(), (bytes{162, 162, 162, 162, 162, 162, 36, 54})) << "8-bit alpha: index x 18";
	free_anim_instance(inst);
	// A new instance starts again at the first frame. The frames build on each other, so they have
	// to be taken in order.
	inst = init_anim_instance(a, 24);
	auto next24 = [&] {
		const ubyte* f = anim_get_next_raw_buffer(inst, 0, false, 24);
		bytes red;
		for (int i = 0; f && i < 8; ++i) {
			red.push_back(f[i * 3 + 2]);
		}
		return red;
	};
	EXPECT_EQ(next24(), (bytes{9, 9, 9, 9, 9, 9, 2, 3}));
	EXPECT_EQ(next24(), (bytes{0xEE, 0xEE, 0xEE, 4, 4, 4, 4, 4}));
	EXPECT_EQ(next24(), (bytes{6, 6, 6, 4, 4, 4, 4, 4})) << "index 254 keeps the earlier pixels";
	EXPECT_EQ(next24(), (bytes{7, 7, 7, 7, 7, 7, 7, 7})) << "the run is cut at the frame's end";
	EXPECT_EQ(next24(), bytes()) << "past the last frame";
	free_anim_instance(inst);
	// The second load returns the same object and adds a reference. The first anim_free therefore
	// only drops one and returns -1; the second releases the animation, after which the pointer
	// must not be used.
	EXPECT_EQ(anim_load("blip"), a);
	EXPECT_EQ(a->ref_count, 2);
	EXPECT_EQ(anim_free(a), -1);
	EXPECT_EQ(anim_free(a), 0);

	// Through the bitmap manager: 10 frames at 10 fps, all decoded by one lock.
	const std::vector<bytes> ten(10, bytes{3, 0x80 | 8, 5});
	put("ten.ani", imgtest::ani(4, 2, 10, palette, ten));
	int nframes = 0, fps = 0;
	const int first = bm_load_animation("ten", &nframes, &fps);
	ASSERT_GE(first, 0);
	EXPECT_EQ(nframes, 10);
	// One pass lasts 1 s, so with looping 2.5 s is 0.5 s into the third pass, which is frame 5.
	EXPECT_EQ(bm_get_anim_frame(first, 2.5f, 0.0f, true), 5);
	const bitmap* bmp = bm_lock(first + 4, 32, BMP_TEX_PLAIN);
	ASSERT_NE(bmp, nullptr);
	// Frame 4 was locked, but the data of frame 9 is looked at, since one lock fills the whole
	// animation.
	const auto* px = reinterpret_cast<const ubyte*>(bm_get_entry(first + 9)->bm.data);
	ASSERT_NE(px, nullptr);
	EXPECT_EQ(px[2], 5);
	bm_unlock(first + 4);

	// A height that is no power of two reports the waste.
	bmtest::LogCapture log;
	// Four runs of 127 cover the 400 pixels, with the last one cut. The next power of two above
	// 100 is 128, and 28 / 128 is 21.9%.
	put("tall.ani", imgtest::ani(4, 100, 10, palette, {bytes{3, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1}}));
	log.run([] { return bm_load_animation("tall"); });
	EXPECT_TRUE(log.logged("ANI tall with size 4x100 (21.9% wasted)")) << log.all();
}

} // namespace
