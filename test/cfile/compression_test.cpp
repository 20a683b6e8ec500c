/*
 * Checks the LZ41 decompression layer by building stored files in memory, opening them through a
 * stand-alone handle and comparing what comes back with the plain bytes. A file is wrapped in
 * CompressedHandle, set up once, and only then read or searched, because setup changes cf.size
 * from the stored length to the uncompressed one. Reads go through comp_fread while the handle
 * advances raw_position, the same field that seeks move. Damaged and randomly mutated files cover
 * refusal, cleanup and decoding of bad blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "cfile/cfile.h"
#include "cfile/data_fixtures.h"

using namespace data_fixtures;

namespace {

// A handle over a stored file in memory, set up as the opener does for a stream-backed file
// whose stored bytes start at lib_offset.
class CompressedHandle {
  public:
	// The stream opened below reads straight from m_bytes, so the handle keeps its own copy for as
	// long as the stream is open. An empty container becomes one zero byte because fmemopen may
	// refuse a length of zero.
	CompressedHandle(const std::vector<uint8_t>& container, size_t lib_offset, size_t stored_size)
	    : m_bytes(container.empty() ? std::vector<uint8_t>(1, 0) : container)
	{
		cf.fp = fmemopen(m_bytes.data(), m_bytes.size(), "rb");
		cf.type = 1;
		cf.lib_offset = lib_offset;
		cf.size = stored_size;
		cf.original_filename = "sample.tbl";
	}
	// The body runs before the members are destroyed, so the stream is closed while m_bytes still
	// holds its buffer.
	~CompressedHandle()
	{
		cf_clear_compression_info(&cf);
		fclose(cf.fp);
	}

	// 1 when set up; a refused file throws its warning under the test runner.
	int setup()
	{
		int header = 0;
		// The stored file may start inside a larger container, so its four magic bytes are read
		// from lib_offset. With fewer than four bytes left there, the result is 0 and
		// comp_create_ci is not called.
		fseek(cf.fp, static_cast<long>(cf.lib_offset), SEEK_SET);
		if (fread(&header, 4, 1, cf.fp) != 1) {
			return 0;
		}
		return comp_create_ci(&cf, header);
	}

	// As the reader does: deliver, then advance by what was delivered.
	std::vector<uint8_t> read(size_t length)
	{
		std::vector<uint8_t> out(length);
		const size_t got = comp_fread(&cf, reinterpret_cast<char*>(out.data()), length);
		EXPECT_LE(got, length);
		// EXPECT_LE does not stop the test, so the count is clamped as well; otherwise an overlong
		// one would enlarge the result.
		out.resize(std::min(got, length));
		cf.raw_position += out.size();
		return out;
	}

	CFILE cf;

  private:
	std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t count)
{
	return std::vector<uint8_t>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + count));
}

} // namespace

TEST(CompressionTest, ReadsAndSeeksOnUncompressedPositions)
{
	const auto plain = sample_bytes(1000, 11);
	const auto stored = make_lz41(plain, 64);
	CompressedHandle h(stored, 0, stored.size());
	ASSERT_EQ(h.setup(), 1);
	EXPECT_EQ(h.cf.size, plain.size());
	EXPECT_EQ(h.cf.compression_info.compressed_size, stored.size());

	EXPECT_EQ(h.read(10), slice(plain, 0, 10));
	EXPECT_EQ(comp_ftell(&h.cf), 10u);
	// Tail of block 1, all of block 2, head of block 3.
	ASSERT_EQ(comp_fseek(&h.cf, 100, CF_SEEK_SET), 0);
	EXPECT_EQ(h.read(100), slice(plain, 100, 100));
	// The last byte lives in the short last block.
	ASSERT_EQ(comp_fseek(&h.cf, -1, CF_SEEK_END), 0);
	EXPECT_EQ(h.read(1), slice(plain, 999, 1));
	EXPECT_EQ(comp_feof(&h.cf), 1);

	// Targets outside the file are clamped to 0 or 1000. The rows depend on their order: the third
	// starts from the 1000 left by the second, so -30 ends at 970.
	const struct {
		int offset;
		int where;
		size_t expected;
	} seeks[] = {{-50, CF_SEEK_SET, 0}, {5000, CF_SEEK_SET, 1000}, {-30, CF_SEEK_CUR, 970}, {-5000, CF_SEEK_END, 0}};
	for (const auto& s : seeks) {
		EXPECT_EQ(comp_fseek(&h.cf, s.offset, s.where), 0);
		EXPECT_EQ(h.cf.raw_position, s.expected);
	}
	EXPECT_EQ(comp_fseek(&h.cf, 0, 3), 1);
	EXPECT_EQ(h.cf.raw_position, 0u);
}

TEST(CompressionTest, ByteWiseReadingDecodesEachBlockOnce)
{
	const auto plain = sample_bytes(700, 12);
	const auto stored = make_lz41(plain, 100);
	CompressedHandle h(stored, 0, stored.size());
	ASSERT_EQ(h.setup(), 1);
	std::vector<uint8_t> all;
	// 700 bytes in blocks of 100 give 7 blocks. The first one counts as a change too, because its
	// recorded position differs from the starting value 0.
	int block_changes = 0;
	int last_block = 0;
	while (!comp_feof(&h.cf)) {
		const auto byte = h.read(1);
		ASSERT_EQ(byte.size(), 1u);
		all.push_back(byte[0]);
		if (h.cf.compression_info.last_decoded_block_pos != last_block) {
			last_block = h.cf.compression_info.last_decoded_block_pos;
			++block_changes;
		}
	}
	EXPECT_EQ(all, plain);
	EXPECT_EQ(block_changes, 7);
}

TEST(CompressionTest, EntryInsideAContainer)
{
	const auto plain = sample_bytes(300, 13);
	const auto stored = make_lz41(plain, 50);
	// The offsets in the table count from the start of the stored file, not of the container, so
	// lib_offset has to be added to them. Filler on both sides makes a misplaced read show.
	std::vector<uint8_t> container(100 + stored.size() + 40, 0xDD);
	std::fill_n(container.begin(), 100, 0xEE);
	std::copy(stored.begin(), stored.end(), container.begin() + 100);
	CompressedHandle h(container, 100, stored.size());
	ASSERT_EQ(h.setup(), 1);
	EXPECT_EQ(h.read(300), plain);
}

TEST(CompressionTest, DamagedTrailersAndTablesAreRefused)
{
	const auto plain = sample_bytes(400, 15);
	const auto valid = make_lz41(plain, 64);
	// The trailer is three 32-bit values: number of offsets, plain size and block size. 400 bytes
	// in blocks of 64 need 7 blocks, and an eighth offset marks the end of the last one.
	const size_t trailer = valid.size() - 12;
	const size_t table = trailer - 4 * 8; // seven blocks, eight entries
	const auto patched = [&valid](size_t at, uint32_t value) {
		auto bytes = valid;
		put_le32(bytes, at, value);
		return bytes;
	};
	// One block claiming 0x7FFFFFF0 bytes in a 32-byte file: refused before any buffer is sized.
	std::vector<uint8_t> tiny(32, 0);
	put_le32(tiny, 0, 0x31345A4C);
	put_le32(tiny, 12, 4);
	put_le32(tiny, 16, 12);
	put_le32(tiny, 20, 2);
	put_le32(tiny, 24, 0x7FFFFFF0);
	put_le32(tiny, 28, 0x7E000000);
	// Block 0 moved to one stored byte while it stands for 4096: more than LZ4 decodes it to.
	auto squeezed = make_lz41(std::vector<uint8_t>(3 * 4096, 'a'), 4096);
	// Three blocks have four entries, so the table starts 12 + 16 bytes before the end, and adding
	// 4 picks the second entry. With 5 there, block 0 runs from 4 to 5.
	put_le32(squeezed, squeezed.size() - 12 - 4 * 4 + 4, 5);

	const struct {
		const char* what;
		std::vector<uint8_t> bytes;
		const char* message;
	} cases[] = {
		{"no offsets", patched(trailer, 0), "Invalid number of offsets"},
		{"more offsets than the file holds", patched(trailer, 0x40000000), "Invalid number of offsets"},
		{"tiny file size", patched(trailer + 4, 4), "Invalid filesize"},
		{"block size 16", patched(trailer + 8, 16), "Invalid block size"},
		{"huge block size", patched(trailer + 8, 0x7FFFFFFF), "Invalid block size"},
		{"offset into the magic", patched(table, 0), "Invalid offset list"},
		{"offset past the table", patched(table + 8, static_cast<uint32_t>(valid.size())), "Invalid offset list"},
		{"offsets out of order", patched(table + 4, 5), "Invalid offset list"},
		{"negative offset", patched(table + 12, 0xFFFFFFF0), "Invalid offset list"},
		// The table holds one entry past the last block, so no read can run off its end.
		{"table one short", patched(trailer, 7), "Invalid number of offsets"},
		{"table one long", patched(trailer, 9), "Invalid number of offsets"},
		{"length beyond what the blocks can hold", patched(trailer + 4, 0x7FFFFFF0), "Invalid filesize"},
		{"one block claiming 2 GiB", tiny, "Invalid filesize"},
		{"block too small for its bytes", squeezed, "Invalid offset list"},
	};
	for (const auto& c : cases) {
		CompressedHandle h(c.bytes, 0, c.bytes.size());
		try {
			h.setup();
			ADD_FAILURE() << c.what << " was accepted";
		} catch (const os::dialogs::WarningException& e) {
			EXPECT_NE(std::string(e.what()).find("sample.tbl"), std::string::npos) << c.what;
			EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
		}
		// A refusal must leave nothing half set up, because the handle's destructor still clears
		// the compression info afterwards.
		EXPECT_EQ(h.cf.compression_info.header, 0) << c.what;
		EXPECT_EQ(h.cf.compression_info.offsets, nullptr) << c.what;
		EXPECT_EQ(h.cf.compression_info.decoder_buffer, nullptr) << c.what;
	}

	// A block whose bytes are not LZ4 delivers nothing.
	auto garbage = valid;
	// Block 0 begins right after the 4-byte magic. Table and trailer stay intact, so setup accepts
	// the file and the damage shows only when the block is decoded.
	for (size_t i = 4; i < 20; ++i) {
		garbage[i] = 0xFF;
	}
	CompressedHandle h(garbage, 0, garbage.size());
	ASSERT_EQ(h.setup(), 1);
	EXPECT_TRUE(h.read(10).empty());
	EXPECT_EQ(h.cf.compression_info.last_decoded_block_pos, 0);
}

TEST(CompressionTest, MutatedFilesNeverReadOutOfBounds)
{
	std::mt19937 rng(20240611);
	const auto plain = sample_bytes(2000, 16);
	const auto valid = make_lz41(plain, 128);
	// The fixed seed makes each run try the same files. Apart from the length check in read,
	// nothing is asserted, so a stray access shows as a crash or under a memory checker.
	for (int round = 0; round < 3000; ++round) {
		auto bytes = valid;
		const int mutations = 1 + static_cast<int>(rng() % 4);
		for (int m = 0; m < mutations; ++m) {
			bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
		}
		if (rng() % 8 == 0) {
			bytes.resize(16 + rng() % (bytes.size() - 16));
		}
		CompressedHandle h(bytes, 0, bytes.size());
		try {
			if (h.setup() != 1) {
				continue;
			}
		} catch (const os::dialogs::WarningException&) {
			continue;
		}
		for (int r = 0; r < 8 && h.cf.size > 0; ++r) {
			comp_fseek(&h.cf, static_cast<int>(rng() % h.cf.size), CF_SEEK_SET);
			const size_t left = h.cf.size - h.cf.raw_position;
			// With nothing left, the modulo below would divide by zero.
			if (left == 0) {
				continue;
			}
			try {
				h.read(1 + rng() % std::min<size_t>(left, 600));
			} catch (const os::dialogs::WarningException&) {
			}
		}
	}
}
