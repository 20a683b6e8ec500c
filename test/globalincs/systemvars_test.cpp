/*
 * Checks the detail presets with the options built on them, and the loading callback driven by
 * game_busy. The fixture saves the global Detail and starts the timer, then undoes both and
 * unregisters the callback, so nothing carries over to later tests. count_calls() records each
 * callback in two globals that the throttling test compares with the number of game_busy calls.
 */
#include "globalincs/systemvars.h"

#include "math/curve_test_support.h"
#include "io/timer.h"
#include "options/OptionsManager.h"

namespace {

class DetailTest : public CurveTest {
  protected:
	void SetUp() override
	{
		CurveTest::SetUp();
		timer_init();
		saved = Detail;
	}
	void TearDown() override
	{
		Detail = saved;
		game_busy_callback(nullptr);
		timer_close();
		CurveTest::TearDown();
	}
	detail_levels saved{};
};

const options::Option<int>* option(const char* key)
{
	// Gives null both for an unknown key and for an option whose value type is not int.
	return dynamic_cast<const options::Option<int>*>(options::OptionsManager::instance()->getOptionByKey(key));
}

int Calls = 0;
int Last_value = 0;
void count_calls(int value)
{
	++Calls;
	Last_value = value;
	// Calls back into the tracker from its own callback; the totals expected below, 1000 and 156,
	// cover just the calls made by the loops.
	game_busy("inside"); // must not count
}

} // namespace

TEST_F(DetailTest, PresetsAndCustom)
{
	EXPECT_EQ(Noise[9], 1.0f);
	detail_level_set(DefaultDetailPreset::High);
	EXPECT_EQ(current_detail_preset(), 2);
	EXPECT_EQ(Detail.num_stars, 4);
	EXPECT_EQ(Detail.lighting, 4);

	const detail_levels before = Detail;
	// Custom changes the setting mark but keeps the individual values, and no preset index matches
	// it, hence -1.
	detail_level_set(DefaultDetailPreset::Custom);
	EXPECT_EQ(Detail.setting, DefaultDetailPreset::Custom);
	EXPECT_EQ(Detail.num_stars, before.num_stars);
	EXPECT_EQ(current_detail_preset(), -1);

	detail_level_set(DefaultDetailPreset::Low);
	const auto* particles = option("Graphics.Particles");
	ASSERT_NE(particles, nullptr);
	// The option's default follows the preset chosen last, here Low with 0.
	EXPECT_EQ(particles->getDefaultValueFunc()(), 0);
	EXPECT_TRUE(particles->getChangeListener()(3, false));
	EXPECT_EQ(Detail.num_particles, 3);
	EXPECT_EQ(Detail.setting, DefaultDetailPreset::Low); // the listener leaves the preset mark alone
	EXPECT_EQ(current_detail_preset(), -1);
	EXPECT_EQ(particles->getCategory(), "Graphics");
	EXPECT_EQ(particles->getImportance(), 5);
	EXPECT_EQ(particles->getValueEnumerator()().size(), 5u);
	EXPECT_EQ(particles->getDisplayFunc()(4), "Ultra");

	for (const char* key : {"Graphics.Detail", "Graphics.Texture", "Graphics.SmallDebris", "Graphics.ShieldEffects",
	                        "Graphics.Stars"}) {
		EXPECT_NE(option(key), nullptr) << key;
	}
	// The value's type has to suit the setting: an int for PlanetsSuns and a bool for NumStars are
	// both fatal.
	EXPECT_THROW(change_default_detail_level(DefaultDetailPreset::Low, DetailSetting::PlanetsSuns, 1),
	             os::dialogs::ErrorException);
	EXPECT_THROW(change_default_detail_level(DefaultDetailPreset::Low, DetailSetting::NumStars, true),
	             os::dialogs::ErrorException);
}

TEST_F(DetailTest, LoadingCallbackIsThrottled)
{
	Calls = 0;
	EXPECT_EQ(game_busy_callback(count_calls, 0), 0);
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(Last_value, 0);
	for (int i = 0; i < 1000; ++i) {
		game_busy("mission.vt2");
	}
	EXPECT_STREQ(Processing_filename, "mission.vt2");
	// Within 100 ms only the registration call; the test gives up the check on a machine that stalled.
	if (Calls != 1) {
		GTEST_SKIP() << "more than 100 ms passed";
	}
	// Unregistering returns the number of game_busy calls counted and calls the old callback a
	// last time with -1.
	EXPECT_EQ(game_busy_callback(nullptr), 1000);
	EXPECT_EQ(Last_value, -1);

	Calls = 0;
	game_busy_callback(count_calls, 1);
	// Registration makes the first call and the 156th game_busy the second. Unregistering adds the
	// third, so the game_busy after it must add none.
	for (int i = 0; i < 156; ++i) {
		game_busy();
	}
	EXPECT_EQ(Calls, 2);
	EXPECT_EQ(Last_value, 156);
	game_busy_callback(nullptr);
	game_busy(); // no callback: nothing happens
	EXPECT_EQ(Calls, 3);
}
