#pragma once

// A file system over a temporary game folder for the shell's rule tables, and a capture of the
// reports a player would see logged while the engine goes on.

#include <string>

#include <gtest/gtest.h>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "parse/parselo.h"
#include "test_util.h"

namespace test {


inline int count_of(const std::string& text, const std::string& what)
{
	int n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
		++n;
	}
	return n;
}

} // namespace test

class ShellTableTest : public CFileTest {
  protected:
	void TearDown() override
	{
		Bookmarks.clear();
		stop_parse();
		CFileTest::TearDown();
	}
	void table(const std::string& name, const std::string& text) { game_file("data/tables/" + name, text); }
};
