/*
 * Checks the checksum functions against fixed values and a separate bitwise CRC. The sums over
 * memory are tested first, then the package form that opens a file by path, and last the forms
 * that need a started file system and take a name or an open handle. Sample bytes go both to the
 * tested function and to reference_crc, so the two must agree. The last test changes the current
 * folder and portable mode for the whole process and puts both back.
 */
#include <gtest/gtest.h>

#include "cfile/cfile.h"
#include "cfile/data_fixtures.h"

using namespace data_fixtures;

namespace {

// Bit by bit, independent of the engine's table: reflected polynomial, register from 0, no
// final complement.
uint32_t reference_crc(const uint8_t* bytes, size_t size, uint32_t crc = 0)
{
	for (size_t i = 0; i < size; ++i) {
		crc ^= bytes[i];
		for (int bit = 0; bit < 8; ++bit) {
			// The subtraction gives all ones when the low bit is set and zero otherwise, so the
			// polynomial is mixed in only for a set bit: 1 becomes 0xEDB88320, while 2 just
			// becomes 1.
			crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
		}
	}
	return crc;
}

// Skips the first bytes of the buffer; from must not be larger than its size.
uint32_t reference_crc(const std::vector<uint8_t>& bytes, size_t from = 0)
{
	return reference_crc(bytes.data() + from, bytes.size() - from);
}

} // namespace

TEST(ChecksumTest, CrcMatchesBitwiseReference)
{
	cf_chksum_long_init();
	EXPECT_EQ(cf_add_chksum_long(0, "abc", 3), 0xCA6598D0u);
	EXPECT_EQ(cf_add_chksum_long(0, "", 0), 0u);
	const auto bytes = sample_bytes(5000, 7);
	EXPECT_EQ(cf_add_chksum_long(0, bytes.data(), bytes.size()), reference_crc(bytes));
	// Pieces seeded with the previous result give the one-piece value.
	uint32_t pieces = cf_add_chksum_long(0, bytes.data(), 1234);
	pieces = cf_add_chksum_long(pieces, bytes.data() + 1234, bytes.size() - 1234);
	EXPECT_EQ(pieces, reference_crc(bytes));
}

TEST(ChecksumTest, ShortSumDependsOnPieces)
{
	EXPECT_EQ(cf_add_chksum_short(0, "abc", 3), 0x274C);
	EXPECT_EQ(cf_add_chksum_short(0, "", 0), 0);
	const std::string a(1000, 'a');
	EXPECT_EQ(cf_add_chksum_short(0, a.data(), 1000), 0x6446);
	// The same 1000 bytes split as 512 and 488 give another sum than in one piece, so two short
	// sums compare only if both were made with the same split.
	const ushort first = cf_add_chksum_short(0, a.data(), 512);
	EXPECT_EQ(cf_add_chksum_short(first, a.data() + 512, 488), 0x88ED);
}

TEST(ChecksumTest, PackQuickAndFullRanges)
{
	TempFolder dir;
	const auto small = sample_bytes(1000, 3);
	const auto big = sample_bytes(3 * 1024 * 1024, 4);
	const std::string small_path = dir.write("small.qp", small);
	const std::string big_path = dir.write("big.qp", big);

	// Starts at a value that is not expected, so an output left unwritten would show.
	uint32_t crc = 1;
	ASSERT_EQ(cf_chksum_pack(small_path, &crc, false), 1);
	// The quick form leaves out the first 32 bytes, so 968 of the 1000 are summed.
	EXPECT_EQ(crc, reference_crc(small, 32));
	ASSERT_EQ(cf_chksum_pack(small_path, &crc, true), 1);
	EXPECT_EQ(crc, reference_crc(small));
	ASSERT_EQ(cf_chksum_pack(big_path, &crc, false), 1);
	// For a big package the quick form covers only the last 2097120 bytes, which here start 1 MiB
	// and 32 bytes into the file.
	EXPECT_EQ(crc, reference_crc(big, big.size() - (2 * 1024 * 1024 - 32)));

	// Too small for the quick form, and missing: no checksum and no success.
	const std::string tiny_path = dir.write("tiny.qp", sample_bytes(32));
	EXPECT_EQ(cf_chksum_pack(tiny_path, &crc, false), 0);
	EXPECT_EQ(crc, 0u);
	crc = 1;
	EXPECT_EQ(cf_chksum_pack((dir.path() / "none.qp").string(), &crc, true), 0);
	EXPECT_EQ(crc, 0u);
}

#include <unistd.h>

#include "cmdline/cmdline.h"

TEST(ChecksumFileTest, SumsFilesByNameAndHandle)
{
	char old_cwd[4096];
	ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
	TempFolder dir;
	const std::string a(1000, 'a');
	dir.write("data/tables/a.tbl", a);
	const auto bytes = sample_bytes(1000, 9);
	dir.write("data/tables/mixed.tbl", bytes);
	dir.write("data/tables/empty.tbl", std::string());
	// Leaves the user folder out of the roots, so only files in the temporary folder are found on
	// disk.
	Cmdline_portable_mode = true;
	ASSERT_EQ(chdir(dir.path().c_str()), 0);
	ASSERT_EQ(cfile_init(nullptr), 0);

	ushort sum16 = 1;
	EXPECT_EQ(cf_chksum_short("a.tbl", &sum16, -1, CF_TYPE_TABLES), 1);
	// The value of the 512 and 488 split above, not that of one piece.
	EXPECT_EQ(sum16, 0x88ED);
	uint crc = 1;
	EXPECT_EQ(cf_chksum_long("empty.tbl", &crc, -1, CF_TYPE_TABLES), 1);
	EXPECT_EQ(crc, 0u);
	EXPECT_EQ(cf_chksum_long("mixed.tbl", &crc, 100, CF_TYPE_TABLES), 1);
	EXPECT_EQ(crc, reference_crc(bytes.data(), 100));
	// A limit beyond the end is no error: the 1000 bytes present are summed.
	EXPECT_EQ(cf_chksum_long("mixed.tbl", &crc, 5000, CF_TYPE_TABLES), 1);
	EXPECT_EQ(crc, reference_crc(bytes));
	crc = 1;
	EXPECT_EQ(cf_chksum_long("none.tbl", &crc, -1, CF_TYPE_TABLES), 0);
	EXPECT_EQ(crc, 0u);

	CFILE* cf = cfopen("mixed.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(cf, nullptr);
	// The handle form sums the whole file wherever the handle stands, then returns it to position
	// 400.
	cfseek(cf, 400, CF_SEEK_SET);
	EXPECT_EQ(cf_chksum_long(cf, &crc), 1);
	EXPECT_EQ(crc, reference_crc(bytes));
	EXPECT_EQ(cftell(cf), 400);
	cfclose(cf);

	cfile_close();
	Cmdline_portable_mode = false;
	EXPECT_EQ(chdir(old_cwd), 0);
}
