#pragma once

// A game folder in a temporary folder holding generated tables, with the file system started over
// it, the home folder moved into it and the team and species tables read; table warnings only go
// to the log. Everything is put back when it goes.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "species_defs/species_defs.h"

class BenchTableFolder {
  public:
	// Tables by file name under data/tables, models by file name under data/models.
	explicit BenchTableFolder(const std::vector<std::pair<std::string, std::string>>& tables,
	                          const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& models = {})
	{
		namespace fs = std::filesystem;
		std::random_device rd;
		m_base = fs::temp_directory_path() / ("vt2-bench-" + std::to_string(rd()));
		const fs::path folder = m_base / "game" / "data" / "tables";
		fs::create_directories(folder);
		for (const auto& [name, text] : tables) {
			std::ofstream(folder / name) << text;
		}
		fs::create_directories(m_base / "game" / "data" / "models");
		for (const auto& [name, data] : models) {
			std::ofstream(m_base / "game" / "data" / "models" / name, std::ios::binary)
			    .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
		}
		fs::create_directories(m_base / "home");
		m_old_cwd = fs::current_path();
		m_old_home = getenv("HOME") ? getenv("HOME") : "";
		setenv("HOME", (m_base / "home").c_str(), 1);
		fs::current_path(m_base / "game");
		cfile_init(nullptr);
		running_unittests = false;
		Cmdline_noninteractive = true;
		iff_init();
		species_init();
	}
	~BenchTableFolder()
	{
		Species_info.clear();
		Species_initted = 0;
		iff_close();
		cfile_close();
		std::filesystem::current_path(m_old_cwd);
		setenv("HOME", m_old_home.c_str(), 1);
		std::error_code ec;
		std::filesystem::remove_all(m_base, ec);
	}
	BenchTableFolder(const BenchTableFolder&) = delete;
	BenchTableFolder& operator=(const BenchTableFolder&) = delete;

  private:
	std::filesystem::path m_base;
	std::filesystem::path m_old_cwd;
	std::string m_old_home;
};
