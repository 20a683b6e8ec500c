#pragma once

// A file system started over a temporary game folder and user folder, with the command-line
// switches it reads restored afterwards.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cfile/cfile.h"
#include "cfile/data_fixtures.h"

class CFileTest : public ::testing::Test {
  protected:
	void SetUp() override;
	void TearDown() override;

	// Sets Cmdline_mod from a comma-separated list ("" for none).
	void set_mods(const std::string& mods);
	// Starts the file system in the game folder.
	void start();
	void stop();

	std::string game_file(const std::string& relative, const std::string& text = "x") const;
	std::string user_file(const std::string& relative, const std::string& text = "x") const;
	std::string read_all(const std::string& path) const;

	std::filesystem::path game() const { return m_temp.path(); }
	std::filesystem::path user() const { return m_user; }
	std::string game_dir() const { return m_temp.path().string() + "/"; }
	std::string user_dir() const { return m_user.string() + "/"; }

  private:
	data_fixtures::TempFolder m_temp;
	std::filesystem::path m_user;
	std::filesystem::path m_old_cwd;
	std::string m_old_home;
	bool m_had_home = false;
	std::string m_mods;
};
