/*
 * Guards here change the process environment or create a folder and undo it in their destructors,
 * and two helpers write and read whole files. The fixture combines them: it points the home and
 * preferences variables into one temporary root and resets the cached folder decision before and
 * after each test.
 */
#pragma once

// Temporary user folders for the user-folder and configuration-store tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cmdline/cmdline.h"
#include "osapi/configpath_testing.h"

namespace vt2_test {

class ScopedEnv {
	std::string name_;
	// Empty optional means the variable was not set at all, which is restored differently from a
	// variable set to empty text.
	std::optional<std::string> saved_;

  public:
	// A null value unsets the variable.
	ScopedEnv(const char* name, const char* value) : name_(name)
	{
		if (const char* old = std::getenv(name)) {
			saved_ = old;
		}
		if (value) {
			setenv(name, value, 1);
		} else {
			unsetenv(name);
		}
	}
	~ScopedEnv()
	{
		if (saved_) {
			setenv(name_.c_str(), saved_->c_str(), 1);
		} else {
			unsetenv(name_.c_str());
		}
	}
	ScopedEnv(const ScopedEnv&) = delete;
	ScopedEnv& operator=(const ScopedEnv&) = delete;
};

class TempDir {
	std::filesystem::path path_;

  public:
	TempDir()
	{
		// mkdtemp replaces the X characters in place, so it needs a writable buffer.
		std::string templ = (std::filesystem::temp_directory_path() / "vt2-test-XXXXXX").string();
		if (mkdtemp(templ.data()) == nullptr) {
			throw std::runtime_error("mkdtemp failed");
		}
		path_ = templ;
	}
	~TempDir()
	{
		std::error_code ec;
		// The error_code overload keeps a failed removal from throwing out of the destructor.
		std::filesystem::remove_all(path_, ec);
	}
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const std::filesystem::path& path() const { return path_; }
	std::string str() const { return path_.string(); }
};

inline void write_file(const std::filesystem::path& path, const std::string& content)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << content;
}

inline std::string read_file(const std::filesystem::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh user-folder decision over temporary home and preferences folders; restores the switch
// and the environment afterwards.
class UserFolderTest : public ::testing::Test {
  protected:
	// Member order matters: the paths are built from root and the guards from the paths.
	// Destruction runs backwards, so the variables are restored before the folder disappears.
	TempDir root;
	std::string home = root.str() + "/home";
	std::string prefs = root.str() + "/prefs";
	ScopedEnv home_env{"HOME", home.c_str()};
	ScopedEnv prefs_env{"VNO_PREFERENCES_PATH", prefs.c_str()};
	bool saved_portable = Cmdline_portable_mode;

	void SetUp() override
	{
		std::filesystem::create_directories(home);
		std::filesystem::create_directories(prefs);
		Cmdline_portable_mode = false;
		os_config_path_reset_for_tests();
	}
	void TearDown() override
	{
		Cmdline_portable_mode = saved_portable;
		os_config_path_reset_for_tests();
	}
};

} // namespace vt2_test
