// Handles: the pool, opening for reading and writing, and reading, seeking and writing them.

#include <filesystem>
#include <vector>

#include "cfile/cfile_fixture.h"
#include "cfile/cfilesystem.h"

namespace fs = std::filesystem;

namespace {

// Appending one character at a time keeps zero bytes, at which a string built from a plain literal
// would end.
std::string bytes(std::initializer_list<int> values)
{
	std::string out;
	for (const int v : values) {
		out += static_cast<char>(v);
	}
	return out;
}

// Lowest byte first: -2 becomes FE FF FF FF.
std::string le32(int32_t v)
{
	return bytes({v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF});
}

} // namespace

class CFileIoTest : public CFileTest {
  protected:
	// Writes text to a file of the data folder in the user folder and opens it.
	CFILE* open_text(const std::string& text, const char* name = "f.txt")
	{
		// start() must have run, since cfopen returns null before it. A file written after
		// start-up is still found, so cases may create theirs late.
		user_file(std::string("data/") + name, text);
		return cfopen(name, "rb", CF_TYPE_DATA);
	}
};

TEST_F(CFileIoTest, PoolRunsOutAt64AndReusesClosedBlocks)
{
	game_file("data/f.txt", "abc");
	start();
	std::vector<CFILE*> open;
	for (int i = 0; i < MAX_CFILE_BLOCKS; ++i) {
		CFILE* cf = cfopen("f.txt", "rb", CF_TYPE_DATA);
		ASSERT_NE(cf, nullptr) << i;
		open.push_back(cf);
	}
	// With all MAX_CFILE_BLOCKS blocks taken, one more open raises a warning instead of returning
	// a handle.
	EXPECT_THROW(cfopen("f.txt", "rb", CF_TYPE_DATA), os::dialogs::WarningException);

	CFILE* freed = open[10];
	EXPECT_EQ(cfclose(freed), 0);
	EXPECT_EQ(cf_is_valid(freed), 0);
	CFILE* again = cfopen("f.txt", "rb", CF_TYPE_DATA);
	// The block closed above is the only free one, so the new handle has the same address. A stale
	// copy of a closed handle can therefore come to mean another file.
	EXPECT_EQ(again, freed);
	EXPECT_EQ(cf_is_valid(again), 1);
	EXPECT_EQ(cf_get_dir_type(again), CF_TYPE_DATA);
	EXPECT_STREQ(cf_get_filename(again), "f.txt");
}

TEST_F(CFileIoTest, OpeningNeedsAStartedSystemAndAPathTypeForWrites)
{
	EXPECT_EQ(cfopen("f.txt", "rb", CF_TYPE_DATA), nullptr);
	start();
	// The call names no path type, and writing needs one to pick the folder; this asserts instead
	// of returning null.
	EXPECT_THROW(cfopen("bare.txt", "wb"), os::dialogs::AssertException);
	EXPECT_EQ(cfopen("missing.txt", "rb", CF_TYPE_DATA), nullptr);
	EXPECT_EQ(cf_is_valid(nullptr), 0);
}

TEST_F(CFileIoTest, WritesGoToTheUserFolderAndAppendKeepsPosition)
{
	set_mods("mod");
	start();
	{
		// The handle closes at the end of the scope, so the file is complete when it is read back
		// below.
		CFileUniquePtr out(cfopen("new.tbl", "wb", CF_TYPE_TABLES));
		ASSERT_TRUE(out);
		EXPECT_EQ(cfwrite_int(0x04030201, out.get()), 1);
		EXPECT_EQ(cfwrite_string_len("", out.get()), 1);
		EXPECT_EQ(cfwrite_string("hi", out.get()), 1);
		EXPECT_GE(cfputs("ab", out.get()), 0);
		EXPECT_EQ(cfputc('c', out.get()), 'c');
		// 4 bytes for the int, 4 for the length of the empty string, 3 for "hi" with its
		// terminator, 2 for "ab" and 1 for 'c' make 14.
		EXPECT_EQ(cftell(out.get()), 14);
		EXPECT_EQ(cfilelength(out.get()), 14);
		// Overwriting after a seek back keeps the length.
		cfseek(out.get(), 0, CF_SEEK_SET);
		EXPECT_EQ(cfwrite_ubyte(9, out.get()), 1);
		EXPECT_EQ(cfilelength(out.get()), 14);
	}
	const std::string path = user_dir() + "mod/data/tables/new.tbl";
	// The first byte is 9 where the int had put 1, so the overwrite hit just that byte. With a mod
	// set, the path runs through the mod's folder inside the user folder.
	EXPECT_EQ(read_all(path), bytes({9, 2, 3, 4, 0, 0, 0, 0, 'h', 'i', 0, 'a', 'b', 'c'}));

	{
		CFileUniquePtr app(cfopen("new.tbl", "a", CF_TYPE_TABLES));
		ASSERT_TRUE(app);
		// Appending reports the existing length as its position from the start, before anything is
		// written.
		EXPECT_EQ(cftell(app.get()), 14);
		EXPECT_EQ(cfwrite_char('!', app.get()), 1);
		EXPECT_EQ(cftell(app.get()), 15);
	}
	{
		CFileUniquePtr app(cfopen("new.tbl", "a+", CF_TYPE_TABLES));
		ASSERT_TRUE(app);
		EXPECT_EQ(cfwrite_char('?', app.get()), 1);
		EXPECT_EQ(cftell(app.get()), 16);
		EXPECT_EQ(cflush(app.get()), 0);
		EXPECT_EQ(cfilelength(app.get()), 16);
	}
	EXPECT_EQ(read_all(path).substr(14), "!?");
	EXPECT_FALSE(fs::exists(game() / "mod/data/tables/new.tbl"));
}

TEST_F(CFileIoTest, TypedValuesRoundTripLittleEndian)
{
	start();
	{
		CFileUniquePtr out(cfopen("v.cfg", "wb", CF_TYPE_DATA));
		ASSERT_TRUE(out);
		cfwrite_int(-2, out.get());
		cfwrite_uint(0xDEADBEEF, out.get());
		cfwrite_float(1.5f, out.get());
		cfwrite_short(-3, out.get());
		cfwrite_ushort(0xBEEF, out.get());
		cfwrite_ubyte(200, out.get());
		cfwrite_char('z', out.get());
		cfwrite_float(1.0f, out.get());
		cfwrite_float(2.0f, out.get());
	}
	EXPECT_EQ(read_all(user_dir() + "data/v.cfg").substr(0, 8), le32(-2) + le32(static_cast<int32_t>(0xDEADBEEF)));

	CFileUniquePtr in(cfopen("v.cfg", "rb", CF_TYPE_DATA));
	ASSERT_TRUE(in);
	EXPECT_EQ(cfread_int(in.get()), -2);
	EXPECT_EQ(cfread_uint(in.get()), 0xDEADBEEFu);
	EXPECT_EQ(cfread_float(in.get()), 1.5f);
	EXPECT_EQ(cfread_short(in.get()), -3);
	EXPECT_EQ(cfread_ushort(in.get()), 0xBEEF);
	EXPECT_EQ(cfread_ubyte(in.get()), 200);
	EXPECT_EQ(cfread_char(in.get()), 'z');
	// Two floats left for a vector of three: the last comes from the default.
	float vec[3] = {};
	const float deflt[3] = {7.0f, 8.0f, 9.0f};
	cfread_vector(reinterpret_cast<vec3d*>(vec), in.get(), reinterpret_cast<const vec3d*>(deflt));
	EXPECT_EQ(vec[0], 1.0f);
	EXPECT_EQ(vec[1], 2.0f);
	EXPECT_EQ(vec[2], 9.0f);
	EXPECT_EQ(cfeof(in.get()), 1);
}

TEST_F(CFileIoTest, ShortReadsAndReadLimits)
{
	start();
	CFileUniquePtr cf(open_text(std::string(10, 'a')));
	ASSERT_TRUE(cf);
	char buf[16];
	// Ten bytes hold two whole items of 4, which is the count returned, but the two spare bytes
	// are consumed as well and the position ends at 10.
	EXPECT_EQ(cfread(buf, 4, 3, cf.get()), 2);
	EXPECT_EQ(cftell(cf.get()), 10);
	EXPECT_EQ(cfread(buf, 4, 1, cf.get()), 0);

	cfseek(cf.get(), 8, CF_SEEK_SET);
	// Two bytes are left where an int needs four, so the default comes back and the position still
	// moves to the end.
	EXPECT_EQ(cfread_int(cf.get(), 77), 77);
	EXPECT_EQ(cftell(cf.get()), 10);

	cfseek(cf.get(), 0, CF_SEEK_SET);
	cf_set_max_read_len(cf.get(), 8);
	EXPECT_EQ(cfread(buf, 4, 1, cf.get()), 1);
	EXPECT_EQ(cfread(buf, 4, 1, cf.get()), 1);
	try {
		cfread(buf, 4, 1, cf.get());
		ADD_FAILURE() << "no limit error";
	} catch (const cfile::max_read_length& e) {
		// A request is first cut to the file and then held against the limit: from position 8 of
		// 10, the 4 bytes asked become 2. The next case has 12 bytes left, so its message says 4.
		EXPECT_STREQ(e.what(), "Attempted to read 2-byte(s) beyond length limit");
	}
	// The refused read leaves the position where it was.
	EXPECT_EQ(cftell(cf.get()), 8);
	cfseek(cf.get(), 0, CF_SEEK_END);
	// At the end of the file nothing is left to read, so a position beyond the limit gives 0 and
	// no exception.
	EXPECT_EQ(cfread(buf, 4, 1, cf.get()), 0);
	cf_set_max_read_len(cf.get(), 0);
	EXPECT_EQ(cf->max_read_len, 0u);
}

TEST_F(CFileIoTest, LimitErrorNamesTheBytesAsked)
{
	start();
	CFileUniquePtr cf(open_text(std::string(20, 'a')));
	ASSERT_TRUE(cf);
	cf_set_max_read_len(cf.get(), 8);
	char buf[16];
	cfread(buf, 4, 2, cf.get());
	try {
		cfread(buf, 4, 1, cf.get());
		ADD_FAILURE() << "no limit error";
	} catch (const cfile::max_read_length& e) {
		EXPECT_STREQ(e.what(), "Attempted to read 4-byte(s) beyond length limit");
	}
}

TEST_F(CFileIoTest, SeeksAreClampedIntoTheFile)
{
	start();
	CFileUniquePtr cf(open_text("0123456789"));
	ASSERT_TRUE(cf);
	struct Case {
		int start, offset, where, expected;
	};
	// With 10 bytes in the file, 5 + 20 stops at 10 and 5 - 20 at 0, while -4 from the end gives
	// 6. A clamped seek still returns 0 for success.
	const Case cases[] = {
		{5, -20, CF_SEEK_SET, 0}, {5, -20, CF_SEEK_CUR, 0}, {5, 3, CF_SEEK_CUR, 8},
		{5, 20, CF_SEEK_CUR, 10}, {5, -4, CF_SEEK_END, 6}, {5, 4, CF_SEEK_END, 10},
	};
	for (const auto& c : cases) {
		cfseek(cf.get(), c.start, CF_SEEK_SET);
		EXPECT_EQ(cfseek(cf.get(), c.offset, c.where), 0);
		EXPECT_EQ(cftell(cf.get()), c.expected) << c.offset << " from " << c.where;
	}
	cfseek(cf.get(), 2, CF_SEEK_SET);
	// 3 is none of the seek origins: the call returns 1 and the position stays put, so the next
	// character is still '2'.
	EXPECT_EQ(cfseek(cf.get(), 1, 3), 1);
	EXPECT_EQ(cftell(cf.get()), 2);
	EXPECT_EQ(cfgetc(cf.get()), '2');
}

TEST_F(CFileIoTest, PackageEntryIsBoundedByItsOwnRange)
{
	const std::string pack = game_file("data/fake.qp", "HEADERxxABCDEFGHneighbour");
	start();
	CFileLocation loc(true);
	loc.full_name = pack;
	loc.name_ext = "entry.txt";
	// The entry starts after the 8 bytes of "HEADERxx" and covers A to H; "neighbour" behind it
	// must stay out of reach. Positions count from the entry's start.
	loc.offset = 8;
	loc.size = 8;
	CFileUniquePtr cf(cfopen_special(loc, "rb", CF_TYPE_DATA));
	ASSERT_TRUE(cf);
	EXPECT_EQ(cftell(cf.get()), 0);
	char buf[32] = {};
	EXPECT_EQ(cfread(buf, 1, 32, cf.get()), 8);
	EXPECT_STREQ(buf, "ABCDEFGH");
	cfseek(cf.get(), 0, CF_SEEK_END);
	EXPECT_EQ(cftell(cf.get()), 8);
	EXPECT_THROW(cfwrite("x", 1, 1, cf.get()), os::dialogs::ErrorException);

	// A recorded size past the end of the archive reads short, without an error.
	loc.offset = 20;
	loc.size = 100;
	CFileUniquePtr past(cfopen_special(loc, "rb", CF_TYPE_DATA));
	ASSERT_TRUE(past);
	// The file has 25 bytes, so 5 remain from offset 20, whatever the recorded size says.
	EXPECT_EQ(cfread(buf, 1, 32, past.get()), 5);
	EXPECT_EQ(cftell(past.get()), 5);

	loc.full_name.clear();
	EXPECT_THROW(cfopen_special(loc, "rb"), os::dialogs::AssertException);
}

TEST_F(CFileIoTest, StringsWithALengthInFront)
{
	struct Case {
		const char* name;
		std::string data;
		int buffer;
		std::string expected;
		const char* warning; // part of the warning, or null
		int end;
	};
	// In the second case a buffer of 4 takes three characters and the terminator, but the position
	// moves past all of the string, 4 + 5 = 9, so that the next field can be read. A negative
	// length consumes just its own 4 bytes, and one past the end takes the 10 bytes there are,
	// ending at 14.
	const Case cases[] = {
		{"fits", le32(3) + "abc" + "zz", 8, "abc", nullptr, 7},
		{"cut to buffer", le32(5) + "abcde" + "zz", 4, "abc", "a string of 5 bytes was cut to fit a buffer of 4", 9},
		{"negative length", le32(-1) + "abc", 8, "", "corrupt string length -1", 4},
		{"length past the end", le32(100) + "0123456789", 32, "0123456789", "corrupt string length 100", 14},
		{"cut-off length field", bytes({1, 0}), 8, "", "cut-off string length field", 2},
		{"clean end", "", 8, "", nullptr, 0},
	};
	start();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		user_file("data/s.txt", c.data);
		CFileUniquePtr cf(cfopen("s.txt", "rb", CF_TYPE_DATA));
		ASSERT_TRUE(cf);
		char buf[64];
		// The filler makes a missing terminator show up in the comparison with the expected text.
		memset(buf, 'q', sizeof(buf));
		if (c.warning) {
			try {
				cfread_string_len(buf, c.buffer, cf.get());
				ADD_FAILURE() << "no warning";
			} catch (const os::dialogs::WarningException& e) {
				EXPECT_NE(std::string(e.what()).find(c.warning), std::string::npos) << e.what();
			}
		} else {
			cfread_string_len(buf, c.buffer, cf.get());
		}
		// Checked after a warning too: the buffer and the position must be settled before the
		// warning is raised, since it leaves the call as an exception here.
		EXPECT_EQ(std::string(buf), c.expected);
		EXPECT_EQ(cftell(cf.get()), c.end);

		// The string form takes the whole stored string.
		cfseek(cf.get(), 0, CF_SEEK_SET);
		TQX_string text;
		try {
			// A warning skips the assignment, so the text is not compared; the position must match
			// that of the buffer form.
			text = cfread_string_len(cf.get());
		} catch (const os::dialogs::WarningException&) {
		}
		EXPECT_EQ(cftell(cf.get()), c.end);
	}
}

TEST_F(CFileIoTest, NegativeStringLengthWithALimitThrows)
{
	start();
	CFileUniquePtr cf(open_text(le32(-1) + "abcdef"));
	ASSERT_TRUE(cf);
	cf_set_max_read_len(cf.get(), 8);
	char buf[8];
	try {
		cfread_string_len(buf, 8, cf.get());
		ADD_FAILURE() << "no limit error";
	} catch (const cfile::max_read_length& e) {
		// Without a limit the same length gives a warning and an empty string, as in the case
		// table above; with one it ends in max_read_length.
		EXPECT_STREQ(e.what(), "Attempted to read a string of negative length -1");
	}
}

TEST_F(CFileIoTest, ZeroTerminatedStringsAndLines)
{
	start();
	// The explicit 14 counts "longword" and "next" with a zero after each, 9 + 5; the bare literal
	// would stop at the first zero.
	CFileUniquePtr cf(open_text(std::string("longword\0next\0", 14) + "ab\r\ncd"));
	ASSERT_TRUE(cf);
	char buf[8];
	cfread_string(buf, 5, cf.get());
	EXPECT_STREQ(buf, "long");
	// The buffer of 5 keeps four characters, but the rest of the string is skipped through its
	// terminator, so the next read starts at "next".
	EXPECT_EQ(cftell(cf.get()), 9);
	cfread_string(buf, 8, cf.get());
	EXPECT_STREQ(buf, "next");

	char line[4];
	ASSERT_NE(cfgets(line, 4, cf.get()), nullptr);
	// The carriage return is dropped and takes no room: "ab", the newline and the terminator
	// exactly fill the 4 bytes.
	EXPECT_STREQ(line, "ab\n");
	ASSERT_NE(cfgets(line, 4, cf.get()), nullptr);
	EXPECT_STREQ(line, "cd");
	EXPECT_EQ(cfgets(line, 4, cf.get()), nullptr);
	EXPECT_EQ(cfgetc(cf.get()), -1);
}

TEST_F(CFileIoTest, LuaNumbersStayInsideTheirFile)
{
	const std::string pack = game_file("data/n.qp", "xx 12.5 7 99999");
	start();
	CFileLocation loc(true);
	loc.full_name = pack;
	loc.name_ext = "n.txt";
	loc.offset = 2;
	loc.size = 7; // " 12.5 7"
	CFileUniquePtr cf(cfopen_special(loc, "rb", CF_TYPE_DATA));
	ASSERT_TRUE(cf);
	double value = 0;
	EXPECT_EQ(cfread_lua_number(&value, cf.get()), 1);
	EXPECT_EQ(value, 12.5);
	// The leading space and "12.5" make 5 characters; the blank before the 7 is left for the next
	// read.
	EXPECT_EQ(cftell(cf.get()), 5);
	EXPECT_EQ(cfread_lua_number(&value, cf.get()), 1);
	EXPECT_EQ(value, 7.0);
	// More digits follow in the package, but the entry ends after the 7, so the third read fails
	// with -1 and does not pick up 99999.
	EXPECT_EQ(cfread_lua_number(&value, cf.get()), -1);
	EXPECT_EQ(cftell(cf.get()), 7);
}

TEST_F(CFileIoTest, TemporaryFiles)
{
	start();
	CFileUniquePtr tmp(ctmpfile());
	ASSERT_TRUE(tmp);
	EXPECT_STREQ(cf_get_filename(tmp.get()), "<temporary file>");
	EXPECT_EQ(cf_get_dir_type(tmp.get()), 0);
	EXPECT_EQ(cfwrite_int(5, tmp.get()), 1);
	// Besides rewinding, the seek is the step that C streams require between writing and then
	// reading the same file.
	cfseek(tmp.get(), 0, CF_SEEK_SET);
	EXPECT_EQ(cfread_int(tmp.get()), 5);
}

TEST_F(CFileIoTest, CompressionCheckNeedsMoreThanSixteenBytes)
{
	start();
	CFileUniquePtr plain(open_text("LZ41" + std::string(12, 'p'), "sixteen.txt"));
	ASSERT_TRUE(plain);
	// The first four bytes alone do not make a file compressed: at 4 + 12 = 16 bytes it stays
	// plain, keeps its full length and is left at position 0 after the check.
	EXPECT_EQ(plain->compression_info.header, 0);
	EXPECT_EQ(cfilelength(plain.get()), 16);
	EXPECT_EQ(cftell(plain.get()), 0);

	// One byte more and the file is taken for compressed; this one has no valid trailer.
	user_file("data/seventeen.txt", "LZ41" + std::string(13, 'p'));
	EXPECT_THROW(cfopen("seventeen.txt", "rb", CF_TYPE_DATA), os::dialogs::WarningException);
}
