#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "texcache/texcache.h"

namespace {

namespace fs = std::filesystem;

// DDS textures on a GPU with ETC2 but no S3TC, so locking transcodes them through the cache.
class TexCacheTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_screen.gf_is_capable = [](gr_capability c) { return c == gr_capability::CAPABILITY_ETC2; };
		folder = std::make_unique<bmtest::ImageFolder>();
		tex_cache_size = 3.0f;
		Cmdline_no_transcode_cache = false;
		// An 8x8 DXT5 texture of two levels with a colour per block.
		imgtest::bytes payload;
		for (int b = 0; b < 5; ++b) {
			const imgtest::bytes block = {255, 255, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(b * 40), 0x1F,
			                              static_cast<uint8_t>(b * 40), 0x1F, 0, 0, 0, 0};
			payload.insert(payload.end(), block.begin(), block.end());
		}
		folder->put("data/maps/hull.dds", imgtest::dds(8, 8, 2, "DXT5", 0, payload));
	}
	void TearDown() override
	{
		folder.reset();
		gr_screen = saved_screen;
		tex_cache_size = 3.0f;
		Cmdline_no_transcode_cache = false;
	}

	fs::path cache_dir() const { return folder->path("data/cache"); }
	std::vector<fs::path> cache_files() const
	{
		std::vector<fs::path> files;
		for (const auto& e : fs::directory_iterator(cache_dir())) {
			files.push_back(e.path());
		}
		return files;
	}
	// Locks and copies the pixels, then unloads so the next lock reads the file again.
	std::vector<ubyte> lock_pixels(int h)
	{
		const bitmap* bmp = bm_lock(h, 32, BMP_TEX_ETC2_RGBA_EAC);
		EXPECT_NE(bmp, nullptr);
		if (bmp == nullptr) {
			return {};
		}
		const auto* data = reinterpret_cast<const ubyte*>(bmp->data);
		std::vector<ubyte> copy(data, data + bm_get_entry(h)->mem_taken);
		bm_unlock(h);
		// Freeing the pixels leaves the one registration in place.
		bm_unload(h, 0, true);
		return copy;
	}

	std::unique_ptr<bmtest::ImageFolder> folder;
	screen saved_screen;
};

TEST_F(TexCacheTest, ALockStoresTheTranscodeAndALaterLoadReadsIt)
{
	const int h = bm_load("hull");
	ASSERT_GE(h, 0);
	EXPECT_EQ(bm_get_entry(h)->comp_type, BM_TYPE_ETC2_RGBA_EAC);
	EXPECT_EQ(bm_get_entry(h)->mem_taken, 4u * 16u + 16u);
	const std::vector<ubyte> first = lock_pixels(h);
	const auto files = cache_files();
	ASSERT_EQ(files.size(), 1u);
	const std::string name = files[0].filename().string();
	EXPECT_EQ(name.size(), 4u + 32u + 6u);
	EXPECT_EQ(name.rfind("tex-", 0), 0u);
	EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 4), 36u);
	EXPECT_EQ(name.substr(36), ".cache");

	// Replace the stored payload by one the encoder would never make, with a valid checksum: a
	// later lock returns it, so the encoder did not run.
	std::vector<ubyte> marked(first.size(), 0x3C);
	{
		std::fstream file(files[0], std::ios::in | std::ios::out | std::ios::binary);
		uint32_t words[10];
		file.read(reinterpret_cast<char*>(words), sizeof(words));
		words[2] = 0;
		words[8] = static_cast<uint32_t>(marked.size());
		words[9] = cf_add_chksum_long(0, marked.data(), marked.size());
		file.seekp(0);
		file.write(reinterpret_cast<const char*>(words), sizeof(words));
		file.write(reinterpret_cast<const char*>(marked.data()), static_cast<std::streamsize>(marked.size()));
	}
	fs::resize_file(files[0], 40 + marked.size());
	folder->rescan();
	EXPECT_EQ(lock_pixels(h), marked);

	// One flipped payload byte: the load misses, transcodes and rewrites the entry.
	{
		std::fstream file(files[0], std::ios::in | std::ios::out | std::ios::binary);
		file.seekp(45);
		file.put(0x3D);
	}

	folder->rescan();
	EXPECT_EQ(lock_pixels(h), first);
	std::ifstream file(files[0], std::ios::binary);
	uint32_t words[10];
	file.read(reinterpret_cast<char*>(words), sizeof(words));
	EXPECT_EQ(words[0], TEX_CACHE_MAGIC);
	EXPECT_EQ(words[9], cf_add_chksum_long(0, first.data(), first.size()));
}

TEST_F(TexCacheTest, TheSwitchOrAZeroLimitWritesNothing)
{
	Cmdline_no_transcode_cache = true;
	const int h = bm_load("hull");
	const std::vector<ubyte> pixels = lock_pixels(h);
	EXPECT_FALSE(pixels.empty()) << "the texture still transcodes";
	EXPECT_TRUE(cache_files().empty());
	Cmdline_no_transcode_cache = false;
	tex_cache_size = 0.0f;
	lock_pixels(h);
	EXPECT_TRUE(cache_files().empty());
}

TEST_F(TexCacheTest, PruningDropsTheOldestEntriesAndLeftoverTemporaries)
{
	// Twelve sparse entries of 100 MB, oldest first, and one stale temporary file.
	const auto now = fs::file_time_type::clock::now();
	for (int i = 0; i < 12; ++i) {
		const fs::path file = cache_dir() / ("tex-" + std::string(31, 'a') + static_cast<char>('a' + i) + ".cache");
		std::ofstream(file).put('x');
		fs::resize_file(file, 100'000'000);
		fs::last_write_time(file, now - std::chrono::hours(24 - i));
	}
	std::ofstream(cache_dir() / ("tex-" + std::string(32, 'f') + ".cache.tmp")).put('x');
	tex_cache_size = 1.0f;
	bmtest::LogCapture log;
	log.run([] {
		tex_cache_prune();
		return 0;
	});
	uintmax_t total = 0;
	for (const auto& f : cache_files()) {
		EXPECT_EQ(f.extension(), ".cache");
		total += fs::file_size(f);
	}
	EXPECT_LE(total, 800'000'000u);
	EXPECT_EQ(total, 800'000'000u);
	EXPECT_FALSE(fs::exists(cache_dir() / ("tex-" + std::string(31, 'a') + "a.cache"))) << "the oldest went first";
	EXPECT_TRUE(log.logged("Texture cache: pruned 5 files (400000001 bytes)")) << log.all();

	tex_cache_size = 30.0f;
	tex_cache_prune();
	EXPECT_EQ(cache_files().size(), 8u) << "unlimited";
	tex_cache_size = 0.0f;
	tex_cache_prune();
	EXPECT_TRUE(cache_files().empty()) << "a zero limit clears the cache";
}

} // namespace
