#pragma once

// Curve-table tests: parse text loaded as a table, a file system over a temporary game folder,
// and a player-like mode in which parse reports return so their messages can be read back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "math/curve.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "parse/parse_fixture.h"

class CurveTest : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		Curves.clear();
		fill_default_curves();
		outwnd_clear_log_history();
	}

	void TearDown() override
	{
		if (m_logging) {
			running_unittests = false; // the log closes its file only in a player's run
			outwnd_close();
			m_logging = false;
		}
		outwnd_clear_log_history();
		running_unittests = true;
		Cmdline_noparseerrors = 0;
		Cmdline_noninteractive = m_noninteractive;
		stop_parse();
		Curves.clear();
		CFileTest::TearDown();
	}

	// The text as a table file would be after reading, with the cursor at its start.
	static void load(const std::string& raw, const char* filename = "test.tbl") { load_table_text(raw, filename); }

	// Warnings and parse errors return, as for a player running with -noparseerrors.
	void keep_going()
	{
		if (!m_logging) {
			m_noninteractive = Cmdline_noninteractive;
		}
		running_unittests = false;
		Cmdline_noparseerrors = 1;
		Cmdline_noninteractive = true;
		if (!m_logging) {
			load_filter_info();
			outwnd_init();
			m_logging = true;
		}
	}

	// The texts of the warnings reported since the last call.
	static std::vector<std::string> warnings()
	{
		std::vector<std::string> found;
		const std::string marker = "WARNING: \"";
		for (const auto& entry : outwnd_get_log_history()) {
			if (entry.text.rfind(marker, 0) == 0) {
				found.push_back(entry.text.substr(marker.size()));
			}
		}
		outwnd_clear_log_history();
		return found;
	}

	static bool logged(const std::string& text)
	{
		for (const auto& entry : outwnd_get_log_history()) {
			if (entry.text.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	static bool any_contains(const std::vector<std::string>& list, const std::string& text)
	{
		for (const auto& item : list) {
			if (item.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	static const Curve& curve(const char* name)
	{
		const int index = curve_get_by_name(name);
		EXPECT_GE(index, 0) << name;
		return Curves.at(static_cast<size_t>(index));
	}

  private:
	bool m_noninteractive = false;
	bool m_logging = false;
};
