/*
 * Checks what the sound table parser makes of table text: which index an entry gets, how flags,
 * ranges and limits are filled in, and which mistakes warn and which throw. A test builds its
 * table as a string and passes it to read, which writes it to a fresh game folder and runs both
 * parse stages; the results are then looked up in the globals Snds and EFX_presets. Those outlive
 * a test, so TearDown resets them, and a test that reads repeatedly calls gamesnd_close in
 * between.
 */
#include "sound/sound_fixture.h"

#include <gtest/gtest.h>

#include "gamesnd/gamesnd.h"
#include "sound/ds.h"
#include "test_util.h"

using sound_test::ScopedSoundFiles;

namespace {

// The table files of one test, read by the two stages of start-up.
class SoundTableTest : public ::testing::Test {
  protected:
	// gamesnd_close comes first, while the sound and file layers that files holds open are still
	// running.
	void TearDown() override
	{
		gamesnd_close();
		files.reset();
		EFX_presets.clear();
	}

	void read(const std::string& sounds_tbl, const std::string& modular = "")
	{
		std::vector<std::pair<std::string, std::vector<uint8_t>>> list = {{"x.wav", sound_test::tone(2000)},
		                                                                  {"l_hit.wav", sound_test::tone(2000)}};
		list.emplace_back("tables/sounds.tbl", std::vector<uint8_t>(sounds_tbl.begin(), sounds_tbl.end()));
		if (!modular.empty()) {
			list.emplace_back("tables/zz-snd.tbm", std::vector<uint8_t>(modular.begin(), modular.end()));
		}
		// The old folder has to go before the new one is built. Plain assignment would construct
		// the new object first, and the old one's destructor would then close the sound and file
		// layers under it.
		files.reset();
		files = std::make_unique<ScopedSoundFiles>(list);
		gamesnd_parse_soundstbl(true);
		gamesnd_parse_soundstbl(false);
	}

	// n old-style numbered entries "0".."n-1" of the file "x.wav".
	static std::string numbered(int n)
	{
		std::string text;
		for (int i = 0; i < n; ++i) {
			text += "$Name: " + std::to_string(i) + " x.wav, 0, 1.0, 0\n";
		}
		return text;
	}

	static std::string game_section(const std::string& body)
	{
		return "#Game Sounds Start\n" + body + "#Game Sounds End\n";
	}

	std::unique_ptr<ScopedSoundFiles> files;
};

} // namespace

TEST_F(SoundTableTest, NumberedEntriesKeepTheirIndexes)
{
	// Numbers 0 to 9 and 170 keep their places and placeholders fill the gap, which makes 171
	// entries. 500 adds none, since it lands on a slot inside the gap.
	read(game_section(numbered(10) + "$Name: 170 x.wav, 0, 0.5, 0\n$Name: 500 x.wav, 0, 1.0, 0\n"));
	ASSERT_EQ(Snds.size(), 171u);
	EXPECT_EQ(Snds[10].name, "10");
	EXPECT_TRUE(Snds[10].flags & SND_FLAG_UNUSABLE) << "a placeholder never plays";
	EXPECT_EQ(Snds[170].name, "170");
	EXPECT_FLOAT_EQ(Snds[170].volume_range.max(), 0.5f);
	EXPECT_FALSE(Snds[170].flags & SND_FLAG_UNUSABLE);
	// Beyond the bound a number is an ordinary name: it takes the first free non-reserved slot.
	EXPECT_EQ(gamesnd_lookup_name("500", Snds), 162);
	EXPECT_EQ(gamesnd_get_by_tbl_index(170).value, 170);
}

TEST_F(SoundTableTest, NamedSoundsLandOnTheFirstFreeIndex)
{
	struct Case {
		int existing;
		int expected;
	};
	// Each case fills 0 to existing - 1. With 173 entries, index 173 is free but reserved, so the
	// newcomer goes to 192 and placeholders lead up to it, the last one named 191.
	for (const Case c : {Case{162, 162}, Case{165, 165}, Case{173, 192}}) {
		gamesnd_close();
		read(game_section(numbered(c.existing) + "$Name: Newcomer x.wav, 0, 1.0, 0\n"));
		EXPECT_EQ(gamesnd_lookup_name("Newcomer", Snds), c.expected) << c.existing;
		if (c.existing == 173) {
			EXPECT_EQ(Snds[191].name, "191");
		}
	}
}

TEST_F(SoundTableTest, EntrySyntaxesAndModularChanges)
{
	// The modular table changes entry 5 in place: +nocreate finds the existing sound and <same>
	// keeps its file, while the volume is replaced.
	read(game_section(numbered(5) + "$Name: 5 l_hit.wav, 0, 1.0, 0, 100, 500\n"
	                                "$Name: Loop\n+Entry: x.wav\n+Entry: l_hit.wav\n+Cycle type: Sequential\n"
	                                "+Preload: yes\n+Volume: 0.8\n+3D Sound:\n+Attenuation start: 10\n"
	                                "+Attenuation end: 90\n+Priority: Low\n+Limit: 3\n+Pitch: 1.5\n"),
	     game_section("$Name: +nocreate 5\n+Filename: <same>\n+Volume: 0.5\n"));
	const game_snd& hit = Snds[5];
	EXPECT_TRUE(hit.flags & SND_FLAG_3D) << "the retail hit keeps its distances as a 3D sound";
	EXPECT_EQ(hit.min, 0) << "changed without +3D Sound:, both distances are cleared";
	EXPECT_EQ(hit.max, 0);
	EXPECT_FLOAT_EQ(hit.volume_range.max(), 0.5f);
	EXPECT_FLOAT_EQ(hit.pitch_range.max(), 1.0f);
	EXPECT_STREQ(hit.sound_entries[0].filename, "l_hit.wav");

	// The lookup ignores case; the table says Loop.
	const int loop = gamesnd_lookup_name("loop", Snds);
	ASSERT_GE(loop, 0);
	const game_snd& set = Snds[loop];
	EXPECT_EQ(set.sound_entries.size(), 2u);
	EXPECT_EQ(set.flags & (SND_FLAG_3D | SND_FLAG_PRELOAD), SND_FLAG_3D | SND_FLAG_PRELOAD);
	EXPECT_EQ(set.max, 90);
	EXPECT_EQ(set.enhanced_sound_data.priority, SND_ENHANCED_PRIORITY_LOW);
	EXPECT_EQ(set.enhanced_sound_data.limit, 3u);
	EXPECT_FLOAT_EQ(set.pitch_range.max(), 1.5f);

	// Retail defaults fill what the table left open.
	EXPECT_EQ(Snds[3].enhanced_sound_data.priority, SND_ENHANCED_PRIORITY_MUST_PLAY);
	EXPECT_EQ(Snds[3].enhanced_sound_data.limit, 1u);
	EXPECT_EQ(Snds[loop].enhanced_sound_data.limit, 3u);

	// A single-entry sound is found by its file name too.
	EXPECT_EQ(gamesnd_get_by_name("x").value, gamesnd_lookup_name("0", Snds));
	EXPECT_FALSE(gamesnd_get_by_name("").isValid());
}

TEST_F(SoundTableTest, BadEntriesWarnAndReadingGoesOn)
{
	{
		test::ReportCapture capture;
		read(game_section("$Name: A x.wav, 0, 1.0, 0\n$Name: A x.wav, 0, 1.0, 0\n"
		                  "$Name: C\n+Entry: x.wav\n+Cycle type: Sideways\n+Preload: no\n+Volume: 1\n"
		                  "$Name: D empty, 0, 1.0, 0\n"));
		const std::string reports = capture.reports();
		EXPECT_NE(reports.find("Duplicate sound name \"A\" found!"), std::string::npos) << reports;
		EXPECT_NE(reports.find("Failed to parse sound cycle type."), std::string::npos);
	}
	// D stands last in the table, after both faulty entries, so finding it shows that neither
	// stopped the reading.
	const int d = gamesnd_lookup_name("D", Snds);
	ASSERT_GE(d, 0);
	EXPECT_EQ(Snds[d].flags & (SND_FLAG_EMPTY | SND_FLAG_UNUSABLE), SND_FLAG_EMPTY | SND_FLAG_UNUSABLE);

	// Bad priorities and limits are parse errors, fatal like every table error.
	for (const char* key : {"+Priority: Loud\n", "+Limit: 0\n"}) {
		gamesnd_close();
		// read throws out of the parse with files already set, so the folder is still undone by
		// the next read or by TearDown.
		EXPECT_THROW(read(game_section(std::string("$Name: B\n+Filename: x.wav\n+Preload: no\n+Volume: 1\n") + key)),
		             os::dialogs::ErrorException)
		    << key;
	}
}

TEST_F(SoundTableTest, EnvironmentsAndInterfaceSounds)
{
	read("#Interface Sounds Start\n$Name: 0 x.wav, 0, 1.0, 0\n#Interface Sounds End\n"
	     "#Sound Environments Start\n$Name: Deep\n$Template: Cave\n+Gain: 0.5\n+Decay Time: 99\n"
	     "$Name: default\n#Sound Environments End\n");
	const int deep = ds_eax_get_preset_id("Deep");
	ASSERT_GE(deep, 0) << "an environment exists without a running effect";
	// The table's 99 is cut to the upper limit of 20.
	EXPECT_FLOAT_EQ(EFX_presets[deep].flDecayTime, 20.0f);
	EXPECT_FLOAT_EQ(EFX_presets[deep].flGain, 0.5f);
	EXPECT_EQ(static_cast<int>(SND_ENV_DEFAULT), ds_eax_get_preset_id("default"));

	const interface_snd_id click = gamesnd_get_by_iface_name("0");
	ASSERT_TRUE(click.isValid());
	gamesnd_play_iface(click);
	EXPECT_EQ(snd_num_playing(), 1);
	gamesnd_play_iface(click);
	EXPECT_EQ(snd_num_playing(), 1) << "the second play stops the first";
	// TearDown clears the presets but not this index, which would then point at nothing.
	SND_ENV_DEFAULT = 0;
}
