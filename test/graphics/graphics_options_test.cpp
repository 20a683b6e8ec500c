// Graphics settings read from the default-settings table.

#include <gtest/gtest.h>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "options/OptionsManager.h"
#include "options/default_settings_table.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"

namespace {

class GraphicsOptionsTable : public CFileTest {
  protected:
	void TearDown() override
	{
		Gr_gamma = 1.0f;
		running_unittests = true;
		Cmdline_noninteractive = false;
		os_deinit_registry_stuff();
		CFileTest::TearDown();
	}
	std::string read_tables(const std::string& text)
	{
		game_file("data/tables/default_settings.tbl", text);
		start();
		os_init_registry_stuff(nullptr, nullptr);
		running_unittests = false;
		Cmdline_noninteractive = true;
		testing::internal::CaptureStderr();
		default_settings_init();
		return testing::internal::GetCapturedStderr();
	}
};

TEST_F(GraphicsOptionsTable, GammaMustBeAStepOfTheOption)
{
	struct Case {
		const char* value;
		float gamma;
		const char* report;
	};
	const Case cases[] = {
		{"0.1", 0.1f, nullptr},
		{"2.35", 2.35f, nullptr},
		{"0.12", 1.0f, "0.120000 is not a valid gamma value! (Invalid increment)"},
		{"0.05", 1.0f, "0.050000 is not a valid gamma value! (Out of range)"},
		{"5.05", 1.0f, "5.050000 is not a valid gamma value! (Out of range)"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.value);
		Gr_gamma = 1.0f;
		const std::string reports = read_tables(std::string("#DEFAULT SETTINGS\n$Option Key: Graphics.Gamma\n+Value: ") +
		                                        c.value + "\n#END\n");
		EXPECT_NEAR(Gr_gamma, c.gamma, 1e-5f);
		if (c.report != nullptr) {
			EXPECT_NE(reports.find(c.report), std::string::npos) << reports;
		}
		stop_parse();
		os_deinit_registry_stuff();
		stop();
	}
}

TEST(GraphicsOptions, GammaOffersNinetyNineSteps)
{
	const auto option = options::OptionsManager::instance()->getOptionByKey("Graphics.Gamma");
	ASSERT_NE(option, nullptr);
	const auto values = option->getValidValues();
	ASSERT_EQ(values.size(), 99u);
	EXPECT_EQ(values.front().display, "0.10");
	EXPECT_EQ(values.back().display, "5.00");
}

} // namespace
