/*
 * Runs cfile cases against a temporary game folder and a temporary HOME. SetUp changes HOME and
 * drops the remembered user folder before asking for it again; a case then writes files, may
 * choose mods and calls start. TearDown closes handles left open, then the file system, and
 * afterwards puts back the switches, the working directory and HOME.
 */
#include "cfile/cfile_fixture.h"

#include <cstdlib>
#include <fstream>

#include "cmdline/cmdline.h"
#include "osapi/configpath_testing.h"
#include "osapi/osapi.h"

namespace fs = std::filesystem;

void CFileTest::SetUp()
{
	m_old_cwd = fs::current_path();
	if (const char* home = std::getenv("HOME")) {
		m_had_home = true;
		m_old_home = home;
	}
	const fs::path home = m_temp.path().parent_path() / "home";
	fs::create_directories(home);
	setenv("HOME", home.c_str(), 1);
	unsetenv("XDG_DATA_HOME");
	Cmdline_portable_mode = false;
	// The user folder is decided once per process: an earlier case's folder is gone by now.
	os_config_path_reset_for_tests();

	std::string user = os_get_config_path();
	// user_dir() adds its own slash, so trailing ones are removed here.
	while (!user.empty() && user.back() == '/') {
		user.pop_back();
	}
	m_user = user;
	fs::create_directories(m_user);

	Cmdline_mod = nullptr;
	Cmdline_portable_mode = false;
	Cmdline_override_data = false;
}

void CFileTest::TearDown()
{
	for (auto& block : Cfile_block_list) {
		if (block.type == CFILE_BLOCK_USED) {
			cfclose(&block);
		}
	}
	stop();
	Cmdline_mod = nullptr;
	Cmdline_portable_mode = false;
	Cmdline_override_data = false;
	Get_file_list_filter = nullptr;
	Get_file_list_child = nullptr;
	fs::current_path(m_old_cwd);
	if (m_had_home) {
		setenv("HOME", m_old_home.c_str(), 1);
	} else {
		unsetenv("HOME");
	}
	os_config_path_reset_for_tests();
}

void CFileTest::set_mods(const std::string& mods)
{
	m_mods.clear();
	if (mods.empty()) {
		Cmdline_mod = nullptr;
		return;
	}
	for (const char c : mods) {
		// The list becomes zero-terminated names closed by one more zero: "a,b" turns into a, 0,
		// b, 0, 0.
		m_mods += c == ',' ? '\0' : c;
	}
	m_mods += '\0';
	m_mods += '\0';
	// Cmdline_mod points into m_mods, so that string must stay unchanged and alive while the
	// switch is in use.
	Cmdline_mod = m_mods.data();
}

void CFileTest::start()
{
	fs::current_path(m_temp.path());
	ASSERT_EQ(cfile_init(nullptr), 0);
}

void CFileTest::stop()
{
	if (cfile_inited) {
		cfile_close();
	}
}

std::string CFileTest::game_file(const std::string& relative, const std::string& text) const
{
	return m_temp.write(relative, text);
}

std::string CFileTest::user_file(const std::string& relative, const std::string& text) const
{
	const fs::path full = m_user / relative;
	fs::create_directories(full.parent_path());
	std::ofstream(full, std::ios::binary) << text;
	return full.string();
}

std::string CFileTest::read_all(const std::string& path) const
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
