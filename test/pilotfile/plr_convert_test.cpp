// Old single-player pilots converted at start-up: both old versions, the checks that refuse a
// file, the pilot limit and name rules of the passes, writes that leave nothing behind when they
// fail, and seeded mutations of builder-written old files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "bmpman/bitmap_fixture.h"
#include "hud/hudconfig.h"
#include "pilotfile/pilotfile.h"
#include "pilotfile/pilotfile_convert.h"
#include "playerman/player.h"
#include "playerman/players.h"
#include "text_mutation.h"

namespace {

namespace fs = std::filesystem;

// Little-endian values and length-prefixed strings, as the binary formats store them.
struct LeBytes {
	std::string out;
	void u8(int v) { out.push_back(static_cast<char>(v)); }
	void i16(int v)
	{
		u8(v & 0xff);
		u8((v >> 8) & 0xff);
	}
	void i32(int64_t v)
	{
		for (int i = 0; i < 4; ++i) {
			u8(static_cast<int>((v >> (8 * i)) & 0xff));
		}
	}
	void f32(float f)
	{
		int32_t v;
		memcpy(&v, &f, 4);
		i32(v);
	}
	void str(const std::string& s)
	{
		i32(static_cast<int64_t>(s.size()));
		out += s;
	}

};

// Writes an old pilot file as its format lays it out; the fields a test changes are members.
struct Pl2Builder : LeBytes {
	uint version = 242;
	int tips = 1;
	int rank = 2;
	std::string image = "face.pcx";
	std::string squad = "Wolves";
	std::string campaign = "trial";
	std::string last_ship = "Hawk";
	std::vector<std::pair<short, short>> controls = {{30, 2}, {31, 255}};
	int skill = 3;
	int save_flags = 5;
	int net_protocol = 2;
	int auto_advance = 1;
	int red_alert = 0;
	int detail_setting = 2;
	std::vector<std::pair<std::string, std::string>> variables = {{"medals", "3"}};

	std::string build()
	{
		out.clear();
		const bool old = version == 142;
		out += "VTPF";
		i32(version);
		u8(0);
		i32(rank);
		if (old) {
			u8(0);
		}
		i32(tips);
		for (const auto* s : {&image, &squad, &squad, &campaign, &last_ship}) {
			str(*s);
		}
		u8(static_cast<int>(controls.size()));
		for (const auto& c : controls) {
			i16(c.first);
			i16(c.second);
		}
		for (int i = 0; i < 4; ++i) {
			i32(0x10 + i);
		}
		u8(4);
		i32(0);
		i32(1);
		for (int i = 0; i < 39; ++i) {
			const std::string rec_start = out;
			for (int b = 0; b < 28; ++b) {
				u8(0);
			}
			const size_t at = rec_start.size();
			out[at + 4] = static_cast<char>(i);
			out[at + 5] = 20;
			out[at + 6] = 30;
			out[at + 7] = static_cast<char>(200);
			out[at + 12] = 1;
			memset(&out[at + 20], 0xff, 4);
		}
		if (old) {
			i32(0);
		}
		f32(0.5f);
		f32(0.25f);
		f32(0.75f);
		i32(detail_setting);
		for (int i = 0; i < 8; ++i) {
			i32(2);
		}
		for (int i = 0; i < 3; ++i) {
			i32(1);
		}
		i32(1);
		str("m01.vmn");
		if (old) {
			for (int i = 0; i < 21; ++i) {
				i32(0);
			}
			i32(1);
			i16(3);
			str("Hawk");
			i32(0);
			i32(0);
			for (int i = 0; i < 7; ++i) {
				i32(0);
			}
		}
		i32(skill);
		for (int i = 0; i < 5; ++i) {
			i32(i);
			i32(i % 2);
		}
		i32(save_flags);
		if (old) {
			str("loadout");
			str("today");
			i32(1);
			i32(0);
			i32(4);
			str("Hawk");
			for (int s = 0; s < 12; ++s) {
				i32(-1);
				str("");
				for (int w = 0; w < 12; ++w) {
					i32(-1);
					i32(0);
					str("");
				}
			}
		}
		u8(1);
		u8(2);
		i32(3);
		i32(4);
		u8(5);
		u8(6);
		u8(7);
		for (int i = 0; i < 6; ++i) {
			i32(10 + i);
		}
		i32(1);
		i32(1);
		i32(net_protocol);
		if (old) {
			i32(red_alert);
			for (int r = 0; r < red_alert && r < 40; ++r) {
				out += "Gamma 1";
				u8(0);
				f32(1.0f);
				str("m01");
				for (int f = 0; f < 76; ++f) {
					f32(0.0f);
				}
				for (int w = 0; w < 12; ++w) {
					str("");
					i32(0);
				}
			}
		}
		i32(auto_advance);
		i32(1);
		i32(5);
		i32(6);
		i32(7);
		i32(static_cast<int64_t>(variables.size()));
		for (const auto& v : variables) {
			i32(SEXP_VARIABLE_SAVE_TO_PLAYER_FILE | 1);
			str(v.second);
			str(v.first);
		}
		return out;
	}
};

class PilotConvertTest : public ::testing::Test {
  protected:
	PilotConvertTest()
	{
		for (const char* dir : {"data/players/single/skarvel", "data/missions"}) {
			fs::create_directories(folder.path(dir));
		}
		folder.rescan();
		saved_player_ = Player;
		Players[1] = player();
	}
	~PilotConvertTest() override
	{
		Player = saved_player_;
		Players[1] = player();
		HUD_config = saved_hud_;
	}

	std::string players(const std::string& name) const { return folder.path("data/players/" + name); }
	bool exists(const std::string& name) const { return fs::exists(players(name)); }
	void put(const std::string& name, const std::string& bytes)
	{
		test::TempConfigFolder::write(players(name), bytes);
		folder.rescan();
	}
	template <typename F>
	auto run(F&& call)
	{
		return log.run(std::forward<F>(call));
	}
	// Log text written since the last mark.
	void mark() { log_mark_ = log.all().size(); }
	bool logged(const std::string& text) const { return log.all().find(text, log_mark_) != std::string::npos; }

	bmtest::ImageFolder folder;
	bmtest::LogCapture log;

  private:
	player* saved_player_ = nullptr;
	HUD_CONFIG_TYPE saved_hud_ = HUD_config;
	size_t log_mark_ = 0;
};

TEST_F(PilotConvertTest, BothOldVersionsBecomeBinaryAndJsonPilots)
{
	for (uint version : {142u, 242u}) {
		SCOPED_TRACE(version);
		mark();
		const std::string name = "Ver" + std::to_string(version);
		Pl2Builder b;
		b.version = version;
		put("single/" + name + ".pl2", b.build());
		run([] { convert_pilot_files(); });
		EXPECT_TRUE(logged("  PLR => Conversion complete!"));
		ASSERT_TRUE(exists(name + ".plr"));
		ASSERT_TRUE(exists(name + ".json"));
		EXPECT_TRUE(logged("Pilot '" + name + "' was successfully converted to JSON."));
		EXPECT_TRUE(exists("single/" + name + ".pl2")) << "old files stay";

		Players[1] = player();
		ASSERT_TRUE(run([&] { return Pilot.load_player(name.c_str(), &Players[1]); }));
		const player& p = Players[1];
		EXPECT_STREQ(p.image_filename, "face.pcx");
		EXPECT_STREQ(p.m_squad_name, "Wolves");
		EXPECT_STREQ(p.current_campaign, "trial");
		EXPECT_EQ(p.tips, 1);
		// The bindings came from the old layout: the pilot is asked once to check them.
		EXPECT_EQ(p.save_flags, 5 | PLAYER_FLAGS_PLR_VER_CONTROLS_NOTICE);
		ASSERT_EQ(p.variables.size(), 1u);
		EXPECT_STREQ(p.variables[0].variable_name, "medals");
		EXPECT_STREQ(p.variables[0].text, "3");
		// The old totals are not carried over: the campaign saves hold the campaign's statistics.
		EXPECT_EQ(p.stats.score, 0);
	}
}

TEST_F(PilotConvertTest, ImportedValuesFollowTheOldRules)
{
	Pl2Builder b;
	b.net_protocol = 0;
	put("single/Alpha.pl2", b.build());
	pilotfile_convert conv;
	ASSERT_TRUE(run([&] { return conv.plr_convert("Alpha", false); }));
	const plr_data& d = *conv.pilot();
	EXPECT_EQ(d.net_protocol, 1);
	ASSERT_EQ(d.controls.size(), 2u);
	EXPECT_EQ(d.controls[0].get_btn(CID_KEYBOARD), 30);
	EXPECT_EQ(d.controls[0].get_btn(CID_JOY0), 2);
	EXPECT_EQ(d.controls[1].get_btn(CID_JOY0), -1) << "255 is no joystick button";
	EXPECT_STREQ(d.last_ship_flown, "Hawk");
	EXPECT_EQ(d.hud_colors[5][0], 5);
	EXPECT_EQ(d.hud_colors[5][3], 200);
	EXPECT_EQ(d.joy_invert_axis[1], 1);
}

TEST_F(PilotConvertTest, FilesThatFailTheChecksAreNotConverted)
{
	struct Case {
		const char* what;
		void (*change)(Pl2Builder&);
		const char* message;
	};
	const Case cases[] = {
		{"red alert 32", [](Pl2Builder& b) { b.version = 142, b.red_alert = 32; }, "Data check failure in red-alert!"},
		{"net protocol 4", [](Pl2Builder& b) { b.net_protocol = 4; }, "Data check failure!"},
		{"tips 2", [](Pl2Builder& b) { b.tips = 2; }, "Data check failure!"},
		{"skill 5", [](Pl2Builder& b) { b.skill = 5; }, "Data check failure!"},
		{"auto advance 3", [](Pl2Builder& b) { b.auto_advance = 3; }, "Data check failure!"},
		{"detail 5", [](Pl2Builder& b) { b.detail_setting = 5; }, "Data check failure in details!"},
		{"controls 119", [](Pl2Builder& b) { b.controls.assign(119, {1, 1}); }, "Data check failure in controls!"},
		{"variables 100", [](Pl2Builder& b) { b.variables.assign(100, {"v", "1"}); },
		 "Data check failure in variables!"},
		{"version 7", [](Pl2Builder& b) { b.version = 7; }, "Unsupported file version!"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Pl2Builder b;
		c.change(b);
		put("single/Bad.pl2", b.build());
		mark();
		pilotfile_convert conv;
		EXPECT_FALSE(run([&] { return conv.plr_convert("Bad", false); }));
		EXPECT_TRUE(logged(std::string("  PL2 => Import ERROR: ") + c.message));
		EXPECT_FALSE(exists("Bad.plr"));
	}
	put("single/Bad.pl2", "XXXX");
	pilotfile_convert conv;
	EXPECT_FALSE(run([&] { return conv.plr_convert("Bad", false); }));
	EXPECT_TRUE(logged("Invalid file signature!"));
}

TEST_F(PilotConvertTest, PilotLimitOrderAndNamesDecideWhoIsConverted)
{
	for (int i = 0; i < 18; ++i) {
		put("Pilot" + std::to_string(i) + ".plr", "");
	}
	const std::string pl2 = Pl2Builder().build();
	put("single/skarvel/Zed.pl2", pl2);
	put("single/pilot3.pl2", pl2); // a binary pilot already, by a name differing in case
	put("single/Beta.pl2", pl2);
	put("single/Gamma.pl2", pl2);
	run([] { convert_retail_pilot_files(); });
	EXPECT_TRUE(exists("Zed.plr")) << "sub-folder pilots come first";
	EXPECT_FALSE(exists("pilot3.plr"));
	EXPECT_EQ(exists("Beta.plr") + exists("Gamma.plr"), 1) << "two of twenty slots were left";

	put("Pilot18.plr", "");
	put("Pilot19.plr", "");
	mark();
	run([] { convert_retail_pilot_files(); });
	EXPECT_FALSE(logged("PILOT: Beginning pilot file conversion...")) << "twenty pilots fill every slot";
}

TEST_F(PilotConvertTest, BinaryPilotsOfEveryVersionBecomeJson)
{
	for (int version : {0, 3, 7}) {
		SCOPED_TRACE(version);
		mark();
		LeBytes b;
		b.i32(PLR_FILE_ID);
		b.u8(version);
		b.i16(static_cast<int>(Section::Flags));
		const size_t flags_len = b.out.size();
		b.i32(0);
		b.u8(1);
		b.i32(2);
		b.i32(0);
		b.i32(1);
		b.i32(3);
		if (version >= 1) {
			b.i32(0);
		}
		if (version >= 2) {
			b.str("Klingon");
		}
		int len = static_cast<int>(b.out.size() - flags_len - 4);
		memcpy(&b.out[flags_len], &len, 4);
		b.i16(static_cast<int>(Section::Info));
		const size_t info_len = b.out.size();
		b.i32(0);
		b.str("face.pcx");
		b.str("Wolves");
		b.str("wolf.pcx");
		b.str("trial");
		len = static_cast<int>(b.out.size() - info_len - 4);
		memcpy(&b.out[info_len], &len, 4);
		const std::string name = "Bin" + std::to_string(version);
		put(name + ".plr", b.out);
		run([] { convert_binary_pilot_files(); });
		ASSERT_TRUE(logged("Pilot '" + name + "' was successfully converted to JSON."));
		Players[1] = player();
		ASSERT_TRUE(run([&] { return Pilot.load_player(name.c_str(), &Players[1]); }));
		EXPECT_STREQ(Players[1].image_filename, "face.pcx");
		EXPECT_STREQ(Players[1].current_campaign, "trial");
		EXPECT_EQ(Players[1].save_flags & 0xff, 2);
		EXPECT_EQ(strcmp(Players[1].language, "Klingon") == 0, version >= 2);
		EXPECT_TRUE(exists(name + ".plr")) << "the binary file stays";
	}
}

TEST_F(PilotConvertTest, JsonTwinsAreMatchedExactly)
{
	put("single/Alpha.pl2", Pl2Builder().build());
	pilotfile_convert conv;
	ASSERT_TRUE(run([&] { return conv.plr_convert("Alpha", false); }));
	put("alpha.json", "{}");
	run([] { convert_binary_pilot_files(); });
	EXPECT_TRUE(logged("Pilot 'Alpha' was successfully converted to JSON."));
	EXPECT_TRUE(exists("Alpha.json"));
}

TEST_F(PilotConvertTest, FailedWriteLeavesNothingAndIsRetriedOnTheNextStart)
{
	put("single/Alpha.pl2", Pl2Builder().build());
	// A folder where the temporary file would go makes the write fail.
	fs::create_directories(players("Alpha.plr.tmp"));
	folder.rescan();
	run([] { convert_retail_pilot_files(); });
	EXPECT_FALSE(exists("Alpha.plr"));
	EXPECT_TRUE(logged("  PLR => Unable to open 'Alpha.plr' for export!"));

	fs::remove(players("Alpha.plr.tmp"));
	folder.rescan();
	run([] { convert_retail_pilot_files(); });
	EXPECT_TRUE(exists("Alpha.plr"));
}

TEST_F(PilotConvertTest, MutatedOldPilotsNeverCrashTheReader)
{
	static const char* const pieces[] = {"\xff\xff\xff\x7f", "\x00\x00\x00\x80", "\xff", "VTPF", "\x8e\x00\x00\x00"};
	std::mt19937 rng(4321);
	for (uint version : {142u, 242u}) {
		Pl2Builder b;
		b.version = version;
		b.red_alert = version == 142 ? 1 : 0;
		const std::string good = b.build();
		for (int i = 0; i < 150; ++i) {
			put("single/Fuzz.pl2", test::mutate_text(good, rng, pieces));
			fs::remove(players("Fuzz.plr"));
			mark();
			pilotfile_convert conv;
			const bool ok = run([&] { return conv.plr_convert("Fuzz", false); });
			EXPECT_EQ(ok, exists("Fuzz.plr"));
			if (!ok) {
				EXPECT_TRUE(logged("  PL2 => Import ERROR: "));
				EXPECT_TRUE(logged("Fuzz.pl2")) << "the failing file is named";
			}
		}
	}
}

} // namespace
