#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cmdline/cmdline.h"
#include "parse/parselo.h"

// The processed text of raw in the shared parse buffers, as a table file would be after reading,
// with the cursor at its start.
inline void load_table_text(const std::string& raw, const char* filename = "test.tbl")
{
	strcpy_s(Current_filename, filename);
	allocate_parse_text(raw.size() + 1);
	memcpy(Parse_text_raw, raw.data(), raw.size());
	Parse_text_raw[raw.size()] = '\0';
	process_raw_file_text();
	reset_parse();
}

// Loads text as a table file would be after reading, and switches reports between the test runner's
// throwing mode and the player's warn-and-continue mode.
class ParseTest : public ::testing::Test {
  protected:
	void TearDown() override
	{
		running_unittests = true;
		Cmdline_noparseerrors = 0;
		Bookmarks.clear();
		stop_parse();
	}

	// The processed text of raw, with the cursor at its start.
	static void load(const std::string& raw, const char* filename = "test.tbl") { load_table_text(raw, filename); }

	// Warnings and non-fatal errors return to the caller, as in a game run with -noparseerrors.
	static void keep_going()
	{
		running_unittests = false;
		Cmdline_noparseerrors = 1;
	}

	static std::string rest() { return Mp ? std::string(Mp) : std::string(); }
};
