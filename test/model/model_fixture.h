#pragma once

// A models folder in a temporary game folder, with the model slots emptied before and after.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cfile/cfile.h"
#include "io/timer.h"
#include "model/model.h"
#include "qmf_writer.h"
#include "test_util.h"

class ModelFileTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		model_free_all();
		Model_signature = 0;
		std::filesystem::create_directories(folder.file("data/models"));
		ASSERT_EQ(cfile_init(nullptr), 0);
	}
	void TearDown() override
	{
		model_free_all();
		cfile_close();
	}
	void put(const std::string& name, const qmf::bytes& data)
	{
		const std::string path = folder.file("data/models/" + name);
		test::TempConfigFolder::write(path, std::string(data.begin(), data.end()));
		// The file system lists its folders when it starts.
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
	}
	// Writes the model and loads it, warnings recorded rather than thrown.
	int load_recorded(const std::string& name, const qmf::bytes& data, std::string* reports = nullptr)
	{
		put(name, data);
		test::ReportCapture capture;
		const int id = model_load(name.c_str(), nullptr, ErrorType::WARNING);
		const std::string text = capture.reports();
		if (reports != nullptr) {
			*reports = text;
		}
		return id;
	}

	test::TempConfigFolder folder;
};
