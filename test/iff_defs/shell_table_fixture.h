#pragma once

// A file system over a temporary game folder for the shell's rule tables, and a capture of the
// reports a player would see logged while the engine goes on.

#include <string>

#include <gtest/gtest.h>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "parse/parselo.h"

namespace test {

// Warnings and parse errors are logged (to stderr too) and the code after them runs.
class ReportCapture {
  public:
	ReportCapture() : m_unittests(running_unittests), m_noninteractive(Cmdline_noninteractive)
	{
		running_unittests = false;
		Cmdline_noninteractive = true;
		testing::internal::CaptureStderr();
	}
	~ReportCapture()
	{
		if (!m_taken) {
			testing::internal::GetCapturedStderr();
		}
		running_unittests = m_unittests;
		Cmdline_noninteractive = m_noninteractive;
	}
	std::string reports()
	{
		m_taken = true;
		running_unittests = m_unittests;
		Cmdline_noninteractive = m_noninteractive;
		return testing::internal::GetCapturedStderr();
	}

  private:
	bool m_unittests;
	bool m_noninteractive;
	bool m_taken = false;
};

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
