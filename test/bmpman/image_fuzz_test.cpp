/*
 * Writes one small sample file per image kind to a temporary folder, loads it through the bitmap
 * manager, then does the same with randomly damaged copies. The writers in imgtest produce the
 * samples, mutate() damages them, and the test registers, locks, unlocks and releases whatever
 * loads. A stubbed graphics layer answers capability queries from two flags set for each sample,
 * so the same DDS data can go down different decoding paths. Each round must leave the bitmap
 * table empty, because the next one reuses the same file name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"

namespace {

using imgtest::bytes;

struct fixture {
	std::string file;
	bytes data;
	bool animation;
	bool s3tc; // the GPU decodes BC blocks itself
	bool etc2 = false; // the GPU takes ETC2 blocks, so DDS files are converted to them
};

std::vector<fixture> fixtures()
{
	using imgtest::image;
	auto img = image::solid(8, 8, 0x336699CCu);
	for (size_t i = 0; i < img.rgba.size(); ++i) {
		// Multiplying by an odd number modulo 256 keeps neighbouring bytes different, alpha
		// included, so the encoders don't get a flat picture.
		img.rgba[i] = static_cast<uint8_t>(i * 37);
	}
	bytes palette(768);
	for (size_t i = 0; i < palette.size(); ++i) {
		palette[i] = static_cast<uint8_t>(i);
	}
	bytes indices(8 * 8);
	for (size_t i = 0; i < indices.size(); ++i) {
		// 200 lies above 0xBF, so every third pixel makes the PCX writer use its two-byte run
		// form.
		indices[i] = static_cast<uint8_t>(i % 3 == 0 ? 200 : i);
	}
	// The four levels take 4 + 1 + 1 + 1 blocks of 16 bytes, 112 in total.
	bytes blocks(imgtest::dds_chain_size(8, 8, 4, 16, true));
	for (size_t i = 0; i < blocks.size(); ++i) {
		blocks[i] = static_cast<uint8_t>(i * 13);
	}
	std::vector<imgtest::apng_frame> frames(3);
	for (size_t i = 0; i < frames.size(); ++i) {
		frames[i].img = image::solid(4, 4, 0x10203040u * static_cast<uint32_t>(i + 1));
		// Offsets 0, 1 and 2 with 4-pixel frames end at column 6 at most, the canvas width used
		// below.
		frames[i].x = static_cast<uint32_t>(i);
		frames[i].blend = static_cast<uint8_t>(i % 2);
		frames[i].dispose = static_cast<uint8_t>(i);
	}
	// The names before the dot must differ, since the test loads by base name and files of earlier
	// fixtures stay in the folder.
	return {
		{"dxt5.dds", imgtest::dds(8, 8, 4, "DXT5", 0, blocks), false, false},
		{"dxt5gpu.dds", imgtest::dds(8, 8, 4, "DXT5", 0, blocks), false, true},
		{"bc7.dds", imgtest::dds(8, 8, 4, "DX10", 0, blocks), false, false},
		{"dxt5etc.dds", imgtest::dds(8, 8, 4, "DXT5", 0, blocks), false, false, true},
		{"rgb.dds", imgtest::dds(8, 8, 1, "", 32, bytes(8 * 8 * 4, 0x5A)), false, false},
		{"rle.tga", imgtest::tga(img, 32, false, true), false, false},
		{"plain.tga", imgtest::tga(img, 16), false, false},
		{"photo.jpg", imgtest::jpg(img), false, false},
		{"grey.jpg", imgtest::jpg(img, true), false, false},
		{"indexed.pcx", imgtest::pcx(8, 8, indices, palette), false, false},
		{"etc.ktx", imgtest::ktx(8, 8, 0x9278, {bytes(64, 7), bytes(16, 9), bytes(16, 1)}), false, false},
		{"still.png", imgtest::png(img), false, false},
		{"moving.png", imgtest::apng(6, 4, frames), true, false},
		{"packed.ani", imgtest::ani(8, 8, 10, palette, {bytes{0, 0xEE, 40, 3, 7, 7}, bytes{3, 0xA0, 9, 0x9F, 2}}, {0, 1}),
		 true, false},
	};
}

// Seeded mutations: flipped bytes, overwritten words, a cut tail or a grown one.
bytes mutate(const bytes& in, std::mt19937& rng)
{
	bytes out = in;
	std::uniform_int_distribution<int> kind(0, 4);
	const int edits = 1 + static_cast<int>(rng() % 4);
	// A cut at offset 0 empties the file; stopping then avoids a modulo by zero.
	for (int e = 0; e < edits && !out.empty(); ++e) {
		const size_t at = rng() % out.size();
		switch (kind(rng)) {
		case 0:
			out[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
			break;
		case 1:
			out[at] = static_cast<uint8_t>(rng());
			break;
		case 2: {
			// Extreme values for size and count fields, stored low byte first and clipped at the
			// end of the file.
			const uint32_t big[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00010000u, 0};
			const uint32_t v = big[rng() % 5];
			for (size_t k = 0; k < 4 && at + k < out.size(); ++k) {
				out[at + k] = static_cast<uint8_t>(v >> (8 * k));
			}
			break;
		}
		case 3:
			out.resize(at);
			break;
		default:
			out.insert(out.begin() + static_cast<long>(at), rng() % 64, static_cast<uint8_t>(rng()));
			break;
		}
	}
	return out;
}

// Every reader gets mutated copies of its fixture: registering and locking them fails cleanly or
// succeeds; nothing reads or writes outside its buffers (checked by the sanitizer build).
TEST(ImageFuzz, MutatedFilesFailCleanly)
{
	const screen saved = gr_screen;
	gr_screen = screen{};
	gr_stub_init_function_pointers();
	// The capability lambda holds these by reference, so assigning them per fixture changes its
	// later answers.
	bool s3tc = false, etc2 = false;
	gr_screen.gf_is_capable = [&s3tc, &etc2](gr_capability c) {
		return (c == gr_capability::CAPABILITY_S3TC && s3tc) || (c == gr_capability::CAPABILITY_ETC2 && etc2);
	};
	{
		bmtest::ImageFolder folder;
		bmtest::LogCapture log;
		std::mt19937 rng(4242);
		int loaded = 0;
		for (const auto& f : fixtures()) {
			SCOPED_TRACE(f.file);
			s3tc = f.s3tc;
			etc2 = f.etc2;
			const std::string base = f.file.substr(0, f.file.find('.'));
			for (int round = 0; round < 60; ++round) {
				// Round 0 stores the intact file. Later rounds start from that original again, so
				// damage doesn't pile up.
				folder.put("data/maps/" + f.file, round == 0 ? f.data : mutate(f.data, rng));
				log.run([&] {
					try {
						const int h = f.animation ? bm_load_animation(base.c_str()) : bm_load(base.c_str());
						if (h < 0) {
							return 0;
						}
						++loaded;
						int nframes = 1;
						bm_get_info(h, nullptr, nullptr, nullptr, &nframes);
						// Frames of an animation have consecutive handles starting at h. A null
						// lock is an accepted outcome, and only a successful lock is paired with
						// an unlock.
						for (int i = 0; i < nframes; ++i) {
							if (bm_lock(h + i, 32, BMP_TEX_PLAIN) != nullptr) {
								bm_unlock(h + i);
							}
						}
						EXPECT_EQ(bm_release(h), 1);
					} catch (const os::dialogs::ErrorException&) {
						// A fatal data error is reported as such (an animation with 0 fps).
					}
					return 0;
				});
				// Also holds after a refused load or a caught exception: neither may leave a slot
				// occupied.
				ASSERT_EQ(bmpman_count_bitmaps(), 0) << "round " << round;
			}
		}
		EXPECT_GT(loaded, 13) << "the unmutated fixtures load";
	}
	gr_screen = saved;
}

// Sides beyond the cap are refused at registration, with a log line naming the file.
TEST(ImageFuzz, OversizedImagesAreRefused)
{
	bmtest::ImageFolder folder;
	bmtest::LogCapture log;
	// 40000 pixels of 3 bytes need exactly 120000 bytes, so the data is complete and only the
	// width can be the reason for refusal.
	folder.put("data/maps/wide.tga", imgtest::tga_raw(40000, 1, 24, 2, 0x20, bytes(120000, 1)));
	EXPECT_EQ(log.run([] { return bm_load("wide"); }), -1);
	EXPECT_TRUE(log.logged("'wide.tga' has an unsupported size of 40000x1")) << log.all();
}

} // namespace
