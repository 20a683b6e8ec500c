// The record handlers: the binary section framing (empty sections end the list, short and long
// reads of a section), and the JSON document's typed members, arrays and section keys.

#include <gtest/gtest.h>

#include <filesystem>

#include "bmpman/bitmap_fixture.h"
#include "pilotfile/FileHandler.h"

namespace {

// Each test writes records.bin in an inner scope, so that the writer is destroyed before a reader
// opens the same file. folder must stay declared ahead of path, whose initialiser uses it.
class FileHandlerTest : public ::testing::Test {
  protected:
	CFILE* open(const char* mode) { return cfopen(path.c_str(), mode); }

	bmtest::ImageFolder folder;
	bmtest::LogCapture log;
	std::string path = folder.path("records.bin");
};

TEST(SectionNamesTest, KeysMapBothWaysAndUnknownKeysAreInvalid)
{
	EXPECT_STREQ(lookupSectionName(Section::LastMissions), "last_mission");
	EXPECT_STREQ(lookupSectionName(Section::ScoringMulti), "scoring_multi");
	EXPECT_EQ(lookupSectionName(Section::Unnamed), nullptr);
	// A number without a name gives null, so callers have to check before using the result as a
	// string.
	EXPECT_EQ(lookupSectionName(static_cast<Section>(12)), nullptr);
	EXPECT_EQ(lookupSectionValue("techroom"), Section::Techroom);
	// Keys are matched by exact case.
	EXPECT_EQ(lookupSectionValue("Techroom"), Section::Invalid);
	EXPECT_EQ(lookupSectionValue("bogus"), Section::Invalid);
}

TEST_F(FileHandlerTest, BinarySectionsSkipUnreadBytesAndStopAtAnEmptySection)
{
	{
		pilot::BinaryFileHandler out(open("wb"));
		out.writeInt("head", 7);
		out.beginWritingSections();
		out.startSectionWrite(Section::Flags);
		out.writeInt("a", 1);
		out.writeInt("b", 2);
		out.endSectionWrite();
		out.startSectionWrite(Section::Info);
		out.writeShort("c", 3);
		out.endSectionWrite();
		out.startSectionWrite(Section::HUD); // nothing written: length 0
		out.endSectionWrite();
		// Written only to show that it cannot be reached: the zero length of the HUD section
		// before it ends the list for the reader.
		out.startSectionWrite(Section::Scoring);
		out.writeInt("never", 9);
		out.endSectionWrite();
		out.endWritingSections();
		out.flush();
	}
	pilot::BinaryFileHandler in(open("rb"));
	EXPECT_EQ(in.readInt("head"), 7);
	in.beginSectionRead();
	ASSERT_TRUE(in.hasMoreSections());
	EXPECT_EQ(in.nextSection(), Section::Flags);
	EXPECT_EQ(in.readInt("a"), 1); // "b" left unread
	// Flags holds 8 bytes and 4 were read. The reader has to skip the other 4, or it would take
	// the value of "b" for the header of the next section.
	EXPECT_EQ(log.run([&] { return in.nextSection(); }), Section::Info);
	EXPECT_TRUE(log.logged("PLR => WARNING: Advancing to the next section. 4 bytes were skipped!"));
	// Reading past the section's end is refused, not taken from the next section.
	EXPECT_EQ(in.readShort("c"), 3);
	// Info holds a single short, already used up, so another 4 bytes would run into the next
	// section.
	EXPECT_THROW(in.readInt("past"), cfile::max_read_length);
	// This is the empty HUD section; Invalid comes back although Scoring still follows in the
	// file.
	EXPECT_EQ(in.nextSection(), Section::Invalid);
	in.endSectionRead();
}

TEST_F(FileHandlerTest, BinaryArraysAndStrings)
{
	{
		pilot::BinaryFileHandler out(open("wb"));
		// The last argument selects a 16-bit count. 40000 is above 32767, so it reads back as
		// 40000 - 65536 = -25536. Such a count is only good up to 32767.
		out.startArrayWrite("short", 40000, true);
		out.startArrayWrite("long", 3, false);
		out.writeString("s", "a string too long");
		out.flush();
	}
	pilot::BinaryFileHandler in(open("rb"));
	// A short count is read signed.
	EXPECT_EQ(static_cast<int64_t>(in.startArrayRead("short", true)), static_cast<int64_t>(int16_t(40000 - 65536)));
	in.endArrayRead();
	// The wide count has to be read with the same flag it was written with, since the two forms
	// take different numbers of bytes.
	EXPECT_EQ(in.startArrayRead("long", false), 3u);
	in.endArrayRead();
	char buf[6];
	log.run([&] { in.readString("s", buf, sizeof(buf)); });
	// Six bytes hold five characters and the terminator; the binary reader cuts a longer string
	// and does not throw.
	EXPECT_STREQ(buf, "a str");
}

TEST_F(FileHandlerTest, JsonValuesArraysAndSectionsReadBack)
{
	{
		pilot::JSONFileHandler out(open("wb"), false);
		// Above the largest signed 32-bit value, so a signed path on either side would spoil it.
		out.writeUInt("signature", 0xF0000000u);
		out.writeByte("neg", -3);
		out.beginWritingSections();
		out.startSectionWrite(Section::Info);
		out.writeFloat("f", 0.5f);
		// 0xff can never occur in UTF-8, and a JSON document must be valid UTF-8.
		out.writeString("bad", "ok\xff tail");
		out.startArrayWrite("list", 2, false);
		for (int i = 0; i < 2; ++i) {
			// Elements of an array are written as sections without a key.
			out.startSectionWrite(Section::Unnamed);
			out.writeInt("v", i * 10);
			out.endSectionWrite();
		}
		out.endArrayWrite();
		out.startArrayWrite("empty", 0, false);
		out.endArrayWrite();
		out.endSectionWrite();
		out.endWritingSections();
		log.run([&] { out.flush(); });
		EXPECT_TRUE(out.flushed_ok());
	}
	pilot::JSONFileHandler in(open("rb"), true);
	EXPECT_EQ(in.readUInt("signature"), 0xF0000000u);
	EXPECT_EQ(in.readByte("neg"), -3);
	in.beginSectionRead();
	ASSERT_TRUE(in.hasMoreSections());
	EXPECT_EQ(in.nextSection(), Section::Info);
	EXPECT_FLOAT_EQ(in.readFloat("f"), 0.5f);
	// Stored as valid UTF-8: the raw byte never reaches the document.
	const TQX_string bad = in.readString("bad");
	EXPECT_EQ(bad.rfind("ok", 0), 0u);
	EXPECT_EQ(bad.find('\xff'), TQX_string::npos);
	ASSERT_EQ(in.startArrayRead("list", false), 2u);
	EXPECT_EQ(in.readInt("v"), 0);
	// Starting the array already selects its first element, so this is called after each element,
	// the last one included.
	in.nextArraySection();
	EXPECT_EQ(in.readInt("v"), 10);
	in.nextArraySection();
	in.endArrayRead();
	EXPECT_EQ(in.startArrayRead("empty", false), 0u);
	in.endArrayRead();
	char small[3];
	// Three bytes are too few for this string. Here the JSON reader throws, while the binary
	// reader cuts the text. The read also shows that ending an array leads back to the members of
	// the enclosing section.
	EXPECT_THROW(in.readString("bad", small, sizeof(small)), pilot::data_error);
	EXPECT_FALSE(in.hasMoreSections());
	in.endSectionRead();
}

// Wrong member types are data errors the caller reports, never the end of the program.
TEST_F(FileHandlerTest, JsonRefusesWrongTypesAndUnknownSections)
{
	test::TempConfigFolder::write(path, R"({"i": 1, "s": "x", "sections": {"bogus": {}, "flags": {"k": 2}, "hud": 5}})");
	pilot::JSONFileHandler in(open("rb"), true);
	EXPECT_THROW(in.readFloat("i"), pilot::data_error); // an integer literal is no float
	EXPECT_THROW(in.readInt("s"), pilot::data_error);
	EXPECT_THROW(in.readString("i"), pilot::data_error);
	EXPECT_THROW(in.readInt("missing"), pilot::data_error);
	in.beginSectionRead();
	// In JSON an unknown key gives Invalid for that one section and reading can go on. In the
	// binary format Invalid also marks the end of the list.
	EXPECT_EQ(in.nextSection(), Section::Invalid);
	EXPECT_EQ(in.nextSection(), Section::Flags);
	EXPECT_EQ(in.readInt("k"), 2);
	// "hud" is the number 5 and not an object, so it cannot be entered as a section.
	EXPECT_THROW(in.nextSection(), pilot::data_error);
}

TEST_F(FileHandlerTest, JsonThatDoesNotParseThrowsWithItsLine)
{
	// The array and the object are never closed. The document is parsed in the constructor, so
	// that is where the exception must come from.
	test::TempConfigFolder::write(path, "{\n\"a\": [1,\n");
	try {
		pilot::JSONFileHandler in(open("rb"), true);
		ADD_FAILURE() << "parsed";
	} catch (const std::runtime_error& e) {
		EXPECT_NE(std::string(e.what()).find("Error while reading pilot file! "), std::string::npos) << e.what();
	}
}

} // namespace
