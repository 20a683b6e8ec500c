#pragma once

// The document UI runtime started over a temporary game folder in Unicode text mode, with the
// engine's script state, warnings and script errors recorded and the debug log captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "io/timer.h"
#include "libs/rocket/Rocket/Core.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/scripting.h"
#include "test_util.h"
#include "tqxui/tqxui.h"

void load_filter_info();

namespace tqxui_test {

inline const char* const SystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TqxuiTest : public ::testing::Test {
  protected:
	test::TempConfigFolder folder;
	std::vector<std::string> warnings;
	std::vector<std::string> lua_errors;
	bool saved_unicode = false;
	bool saved_unittests = false;
	bool saved_noninteractive = false;
	bool files_open = false;

	void SetUp() override
	{
		saved_unicode = Unicode_text_mode;
		saved_unittests = running_unittests;
		saved_noninteractive = Cmdline_noninteractive;
		Unicode_text_mode = true;
		// No renderer: a closed one may leave its operations behind in a shared test process.
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		os::dialogs::set_warning_recorder(&warnings);
		os::dialogs::set_lua_error_recorder(&lua_errors);
		running_unittests = false;
		Cmdline_noninteractive = true;
		load_filter_info();
		outwnd_init();
		outwnd_clear_log_history();
		timer_init();
		std::filesystem::create_directories(folder.file("data/interface"));
		std::filesystem::create_directories(folder.file("data/fonts"));
	}
	void TearDown() override
	{
		stop();
		if (files_open) {
			cfile_close();
			files_open = false;
		}
		outwnd_close();
		running_unittests = saved_unittests;
		Cmdline_noninteractive = saved_noninteractive;
		os::dialogs::set_warning_recorder(nullptr);
		os::dialogs::set_lua_error_recorder(nullptr);
		Unicode_text_mode = saved_unicode;
		gr_screen = screen{};
	}

	// Files of the temporary game folder must exist before this.
	void open_files()
	{
		if (!files_open) {
			cfile_init(nullptr);
			files_open = true;
		}
	}
	void start()
	{
		open_files();
		Script_system.Clear();
		tqxui::initialize();
	}
	void stop()
	{
		tqxui::setOffset(0, 0);
		tqxui::disableInput();
		tqxui::shutdown_scripting();
		Script_system.Clear();
		tqxui::shutdown();
	}

	void write(const std::string& relative, const std::string& text)
	{
		std::filesystem::create_directories(std::filesystem::path(folder.file(relative)).parent_path());
		test::TempConfigFolder::write(folder.file(relative), text);
	}
	void copy_font(const std::string& name)
	{
		std::filesystem::copy_file(SystemFont, folder.file("data/fonts/" + name),
		                           std::filesystem::copy_options::overwrite_existing);
	}

	static std::string log()
	{
		std::string text;
		for (const auto& entry : outwnd_get_log_history()) {
			text += entry.text;
		}
		return text;
	}
	static int count(const std::string& haystack, const std::string& needle)
	{
		int n = 0;
		for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
			++n;
		}
		return n;
	}
	int warned(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	int script_errors(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : lua_errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	// Runs script text on the engine's state; false on a Lua error.
	static bool lua(const std::string& code) { return Script_system.EvalString(code.c_str(), "test"); }
	// The value of one expression, as a string.
	static std::string lua_string(const std::string& expression)
	{
		const char* out = nullptr;
		if (!Script_system.EvalStringWithReturn(expression.c_str(), "|s", &out) || out == nullptr) {
			return "<error>";
		}
		return out;
	}
};

} // namespace tqxui_test
