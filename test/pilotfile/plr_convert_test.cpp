// Old single-player pilots converted at start-up: both old versions, the checks that refuse a
// file, the pilot limit and name rules of the passes, writes that leave nothing behind when they
// fail, and seeded mutations of builder-written old files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "bmpman/bitmap_fixture.h"
#include "cutscene/cutscenes.h"
#include "hud/hudconfig.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "ship/ship.h"
#include "stats/medals.h"
#include "weapon/weapon.h"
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
	// Keeps just the low eight bits, so 200 or 0xff may be passed although char can be signed.
	void u8(int v) { out.push_back(static_cast<char>(v)); }
	void i16(int v)
	{
		u8(v & 0xff);
		u8((v >> 8) & 0xff);
	}
	// Takes 64 bits so that unsigned constants and container sizes pass without narrowing, then
	// writes the low four bytes, lowest first: 0xBEEFCAFE becomes fe ca ef be.
	void i32(int64_t v)
	{
		for (int i = 0; i < 4; ++i) {
			u8(static_cast<int>((v >> (8 * i)) & 0xff));
		}
	}
	void f32(float f)
	{
		// The bits are copied rather than converted, so the file holds the float's own
		// representation: 1.0f is written as 00 00 80 3f.
		int32_t v;
		memcpy(&v, &f, 4);
		i32(v);
	}
	void str(const std::string& s)
	{
		// The length goes first and no terminator follows; an empty string is therefore four zero
		// bytes, not nothing.
		i32(static_cast<int64_t>(s.size()));
		out += s;
	}

};

// Writes an old pilot file as its format lays it out; the fields a test changes are members.
struct Pl2Builder : LeBytes {
	// Only 142 switches build() to the older layout. Any other number is stamped on the newer one,
	// which is how the version 7 case gets a file that differs from a good one in its version
	// alone.
	uint version = 242;
	int tips = 1;
	int rank = 2;
	std::string image = "face.pcx";
	std::string squad = "Wolves";
	std::string campaign = "trial";
	std::string last_ship = "Hawk";
	// Each pair is a keyboard key and a joystick button; 255 in the second place stands for no
	// button and is expected back as -1.
	std::vector<std::pair<short, short>> controls = {{30, 2}, {31, 255}};
	int skill = 3;
	int save_flags = 5;
	int net_protocol = 2;
	int auto_advance = 1;
	// Written only for version 142, so a test that sets it must set the version too.
	int red_alert = 0;
	int detail_setting = 2;
	std::vector<std::pair<std::string, std::string>> variables = {{"medals", "3"}};

	std::string build()
	{
		// Starting from an empty buffer lets one builder be changed and built again. The format
		// has no offsets, so each field must be written in exactly this order: one byte too many
		// or too few shifts everything after it.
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
		// The squad string fills two neighbouring fields, so changing it changes both.
		for (const auto* s : {&image, &squad, &squad, &campaign, &last_ship}) {
			str(*s);
		}
		// The count is a single byte: 119 entries still fit, but more than 255 would wrap and no
		// longer match the pairs that follow.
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
		// Each of the 39 records is 28 zero bytes that are then patched in place, with offsets
		// counted from the record's start. Bytes 4 to 7 are the colour; its first component is the
		// record's index, so record 5 reads back as 5, 20, 30, 200 and a shifted record would
		// show.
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
			// Four 0xff bytes read as the 32-bit value -1.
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
		// These fields exist in version 142 only. The newer layout goes straight on to the skill
		// level, so a reader that takes the wrong branch loses its place here.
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
		// The second value of the pairs runs 0, 1, 0, 1, 0; the 1 at index 1 is what the import
		// test looks for in joy_invert_axis[1].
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
			// Twelve slots, all empty: -1 for the position and a zero-length name. A slot takes 8
			// bytes plus 12 weapons of 12 bytes, 152 in all, so the block is 1824 bytes even with
			// nothing in it.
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
			// The count is written as given, but at most 40 records follow, so a huge count costs
			// no memory here and still reaches the reader's check.
			i32(red_alert);
			for (int r = 0; r < red_alert && r < 40; ++r) {
				// This name is a fixed field of eight bytes, seven letters and a zero, without the
				// length prefix that str() would add.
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
			// The value is stored before the name, the reverse of the pair's order; swapping the
			// two would turn "medals" = "3" into a variable called "3".
			i32(SEXP_VARIABLE_SAVE_TO_PLAYER_FILE | 1);
			str(v.second);
			str(v.first);
		}
		return out;
	}
};

// Gives each test a temporary game folder and a captured log. Conversion and loading write to
// global state, so the player pointer, the player slot used for loading and the HUD configuration
// are put back afterwards.
class PilotConvertTest : public ::testing::Test {
  protected:
	// Player is saved before a test can load a pilot; saved_hud_ is already filled by its
	// initializer at this point. The rescan follows the creation of the folders so that they are
	// taken into account.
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
		// Writing goes straight to disk, so a rescan has to follow before the converter looks for
		// the file. Putting the same name again replaces the old content.
		test::TempConfigFolder::write(players(name), bytes);
		folder.rescan();
	}
	template <typename F>
	auto run(F&& call)
	{
		// Passes the call through the log capture and hands back its result, so a conversion can
		// be run and checked in one expression.
		return log.run(std::forward<F>(call));
	}
	// Log text written since the last mark.
	void mark() { log_mark_ = log.all().size(); }
	// Searches only from the last mark. Loops that expect the same message each round must call
	// mark() first, or an earlier round's text would satisfy the check.
	bool logged(const std::string& text) const { return log.all().find(text, log_mark_) != std::string::npos; }

	bmtest::ImageFolder folder;
	bmtest::LogCapture log;

  private:
	player* saved_player_ = nullptr;
	HUD_CONFIG_TYPE saved_hud_ = HUD_config;
	size_t log_mark_ = 0;
};

// Takes each version through the whole start-up chain: the .pl2 file becomes a .plr file, that
// becomes a .json file, and the result is loaded like a normal pilot.
TEST_F(PilotConvertTest, BothOldVersionsBecomeBinaryAndJsonPilots)
{
	for (uint version : {142u, 242u}) {
		SCOPED_TRACE(version);
		mark();
		// A name of its own per version keeps the second round from finding the first round's
		// files and skipping the work.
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

		// Blank the slot first, so that the values checked below can only come from the loaded
		// file.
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

// Looks at the imported data directly, without the JSON step. The second argument of plr_convert
// selects the folder: false reads from single, true from single/skarvel.
TEST_F(PilotConvertTest, ImportedValuesFollowTheOldRules)
{
	Pl2Builder b;
	b.net_protocol = 0;
	put("single/Alpha.pl2", b.build());
	pilotfile_convert conv;
	ASSERT_TRUE(run([&] { return conv.plr_convert("Alpha", false); }));
	const plr_data& d = *conv.pilot();
	// The file said 0, which is accepted and replaced by 1, while 4 is refused outright in the
	// next test.
	EXPECT_EQ(d.net_protocol, 1);
	ASSERT_EQ(d.controls.size(), 2u);
	EXPECT_EQ(d.controls[0].get_btn(CID_KEYBOARD), 30);
	EXPECT_EQ(d.controls[0].get_btn(CID_JOY0), 2);
	EXPECT_EQ(d.controls[1].get_btn(CID_JOY0), -1) << "255 is no joystick button";
	EXPECT_STREQ(d.last_ship_flown, "Hawk");
	EXPECT_EQ(d.hud_colors[5][0], 5);
	// 200 is stored as a byte whose top bit is set; reading it as signed would give -56.
	EXPECT_EQ(d.hud_colors[5][3], 200);
	EXPECT_EQ(d.joy_invert_axis[1], 1);
}

// Every case spoils one thing in a file that would otherwise convert, so the logged message tells
// which check refused it.
TEST_F(PilotConvertTest, FilesThatFailTheChecksAreNotConverted)
{
	struct Case {
		const char* what;
		// A plain function pointer is enough because the lambdas capture nothing.
		void (*change)(Pl2Builder&);
		const char* message;
	};
	// The red-alert case also switches to version 142, since the newer layout would not write the
	// count at all.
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
		// Several cases share the text "Data check failure!", so each needs its own mark to prove
		// that its own run logged it.
		mark();
		pilotfile_convert conv;
		EXPECT_FALSE(run([&] { return conv.plr_convert("Bad", false); }));
		EXPECT_TRUE(logged(std::string("  PL2 => Import ERROR: ") + c.message));
		EXPECT_FALSE(exists("Bad.plr"));
	}
	// Four bytes are just enough for a signature, so the refusal has to come from comparing it and
	// not from the fields behind it.
	put("single/Bad.pl2", "XXXX");
	pilotfile_convert conv;
	EXPECT_FALSE(run([&] { return conv.plr_convert("Bad", false); }));
	EXPECT_TRUE(logged("Invalid file signature!"));
}

TEST_F(PilotConvertTest, PilotLimitOrderAndNamesDecideWhoIsConverted)
{
	// Empty files will do: they take up a slot by name alone. Eighteen of them leave two of the
	// twenty free.
	for (int i = 0; i < 18; ++i) {
		put("Pilot" + std::to_string(i) + ".plr", "");
	}
	const std::string pl2 = Pl2Builder().build();
	put("single/skarvel/Zed.pl2", pl2);
	put("single/pilot3.pl2", pl2); // a binary pilot already, by a name differing in case
	put("single/Beta.pl2", pl2);
	put("single/Gamma.pl2", pl2);
	// Zed takes slot 19 and one of Beta and Gamma takes slot 20. Which of those two wins depends
	// on the listing order, so only their sum is checked.
	run([] { convert_retail_pilot_files(); });
	EXPECT_TRUE(exists("Zed.plr")) << "sub-folder pilots come first";
	EXPECT_FALSE(exists("pilot3.plr"));
	EXPECT_EQ(exists("Beta.plr") + exists("Gamma.plr"), 1) << "two of twenty slots were left";

	// The first pass ended with twenty binary pilots and these make it twenty-two, so the second
	// pass must stop before it logs its opening line, although one old pilot is still unconverted.
	put("Pilot18.plr", "");
	put("Pilot19.plr", "");
	mark();
	run([] { convert_retail_pilot_files(); });
	EXPECT_FALSE(logged("PILOT: Beginning pilot file conversion...")) << "twenty pilots fill every slot";
}

TEST_F(PilotConvertTest, BinaryPilotsOfEveryVersionBecomeJson)
{
	// The versions straddle the points where fields were added: 0 has neither extra field, while 3
	// and 7 have both the additional number and the language.
	for (int version : {0, 3, 7}) {
		SCOPED_TRACE(version);
		mark();
		LeBytes b;
		b.i32(PLR_FILE_ID);
		b.u8(version);
		b.i16(static_cast<int>(Section::Flags));
		const size_t flags_len = b.out.size();
		// A placeholder for the section length, which is known only once the section is written;
		// flags_len remembers where to patch it.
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
		// The length excludes its own four bytes. Version 0 gives 1 + 4 * 4 = 17; from version 2
		// on, the extra number and "Klingon" with its prefix add 4 + 11, which makes 32.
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
		// Comparing the low byte alone leaves room for flags set above it during conversion or
		// loading.
		EXPECT_EQ(Players[1].save_flags & 0xff, 2);
		// Compares two truth values: the language must be read from version 2 on and must not
		// appear for version 0.
		EXPECT_EQ(strcmp(Players[1].language, "Klingon") == 0, version >= 2);
		EXPECT_TRUE(exists(name + ".plr")) << "the binary file stays";
	}
}

// A JSON file whose name differs only in case does not count as the pilot's own, unlike in the
// old-pilot pass, where pilot3 is skipped because of Pilot3.
TEST_F(PilotConvertTest, JsonTwinsAreMatchedExactly)
{
	put("single/Alpha.pl2", Pl2Builder().build());
	pilotfile_convert conv;
	// Produces only the binary file, so the JSON pass below has exactly this pilot to handle.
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

	// The blocking folder is empty, so a plain remove is enough. With no Alpha.plr left by the
	// failed pass, the next one still sees Alpha as unconverted.
	fs::remove(players("Alpha.plr.tmp"));
	folder.rescan();
	run([] { convert_retail_pilot_files(); });
	EXPECT_TRUE(exists("Alpha.plr"));
}

TEST_F(PilotConvertTest, MutatedOldPilotsNeverCrashTheReader)
{
	static const char* const pieces[] = {"\xff\xff\xff\x7f", "\x00\x00\x00\x80", "\xff", "VTPF", "\x8e\x00\x00\x00"};
	// The fixed seed gives the same sequence on each run, so a failing round can be repeated.
	std::mt19937 rng(4321);
	for (uint version : {142u, 242u}) {
		Pl2Builder b;
		b.version = version;
		// One red-alert record brings that part of the old layout under mutation; the newer layout
		// has no such part.
		b.red_alert = version == 142 ? 1 : 0;
		const std::string good = b.build();
		for (int i = 0; i < 150; ++i) {
			put("single/Fuzz.pl2", test::mutate_text(good, rng, pieces));
			// The previous round may have succeeded; its output must go, or the comparison below
			// would see a stale file.
			fs::remove(players("Fuzz.plr"));
			mark();
			pilotfile_convert conv;
			const bool ok = run([&] { return conv.plr_convert("Fuzz", false); });
			// A mutation can leave a file that is still valid, so neither result is demanded, only
			// that the return value and the written file agree.
			EXPECT_EQ(ok, exists("Fuzz.plr"));
			if (!ok) {
				EXPECT_TRUE(logged("  PL2 => Import ERROR: "));
				EXPECT_TRUE(logged("Fuzz.pl2")) << "the failing file is named";
			}
		}
	}
}

} // namespace

namespace {

// Writes an old campaign save as its format lays it out.
struct Cs2Builder : LeBytes {
	// Chooses the mission statistics layout: 250 kill entries in a 3248-byte block when set,
	// otherwise 130 entries in 1808 bytes.
	bool skarvel = false;
	std::vector<std::string> ships = {"Hawk", "Kestrel"};
	std::vector<std::string> weapons = {"Laser"};
	struct Mission {
		int slot;
		int goals;
		std::vector<std::pair<std::string, std::string>> vars;
		int kills_of_first_ship;
	};
	// The first two missions save the same variable under names that differ in case, with values 1
	// and 2, so the load test can tell which one survives. The kill numbers 4, 5 and 6 identify
	// the missions.
	std::vector<Mission> missions = {{0, 2, {{"Bonus", "1"}}, 4}, {1, 2, {{"bonus", "2"}}, 5}, {2, 2, {}, 6}};
	std::vector<std::pair<int, int>> red_alert = {{1, -1}}; // ship position, first primary position
	int intel = -1;                                         // the current table's size
	int kill_entries = 2;
	uint cutscenes = 0;

	// As with the pilot file, the order is the format. Later parts carry no sizes of their own for
	// ships and weapons; their lengths follow from the counts near the top.
	std::string build()
	{
		out.clear();
		i32(0xBEEFCAFE);
		i32(15);
		i32(77);
		str("Trial campaign");
		for (int v : {0, 2, 0, 0}) {
			i32(v);
		}
		// Both counts come before either list, so the reader must keep them until it reaches the
		// names.
		i32(static_cast<int64_t>(ships.size()));
		i32(static_cast<int64_t>(weapons.size()));
		for (const auto* list : {&ships, &weapons}) {
			for (const auto& n : *list) {
				u8(1);
				str(n);
			}
		}
		i32(static_cast<int64_t>(missions.size()));
		const size_t k = skarvel ? 250 : 130;
		for (const auto& m : missions) {
			i32(m.slot);
			i32(m.goals);
			for (int g = 0; g < m.goals; ++g) {
				str("Goal" + std::to_string(g));
				u8(1);
			}
			i32(0);
			i32(static_cast<int64_t>(m.vars.size()));
			for (const auto& v : m.vars) {
				i32(SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS | SEXP_VARIABLE_NUMBER);
				str(v.second);
				str(v.first);
			}
			// Statistics are a raw block of fixed size, zero except for the three numbers patched
			// in below.
			std::string block(skarvel ? 3248 : 1808, '\0');
			auto put32 = [&block](size_t at, int v) { memcpy(&block[at], &v, 4); };
			put32(4, 100 + m.slot); // score
			put32(84, m.kills_of_first_ship);
			// The kill count lies behind the kill array, so its offset depends on the layout: 84 +
			// 4 * 130 + 4 = 608 in the small block and 84 + 4 * 250 + 4 = 1088 in the large one.
			put32(84 + 4 * k + 4, 9); // kill count
			out += block;
			i32(1);
		}
		u8(3);
		i32(static_cast<int64_t>(red_alert.size()));
		// The mission name is present only when records follow; an empty list is nothing but its
		// zero count.
		if (!red_alert.empty()) {
			out += "m02.vmn";
			u8(0);
			for (const auto& r : red_alert) {
				out += "Gamma 1";
				u8(0);
				f32(0.5f);
				i32(r.first);
				for (int f = 0; f < 76; ++f) {
					f32(1.0f);
				}
				// Seven weapon pairs are written per ship. Only the first position comes from the
				// test; the other six use position 0, which is valid as long as one weapon is
				// listed.
				i32(r.second);
				i32(10);
				for (int w = 1; w < 7; ++w) {
					i32(0);
					i32(20);
				}
			}
		}
		const int intel_count = intel >= 0 ? intel : static_cast<int>(Intel_info.size());
		i32(intel_count);
		// One byte for each ship, weapon and intel entry in a row, which is why a wrong intel
		// count would also move everything after it.
		for (size_t i = 0; i < ships.size() + weapons.size() + static_cast<size_t>(intel_count); ++i) {
			u8(1);
		}
		str("loadout.vmn");
		str("today");
		for (size_t i = 0; i < ships.size() + weapons.size(); ++i) {
			i32(3);
		}
		for (int s = 0; s < 12; ++s) {
			i32(-1);
			for (int w = 0; w < 7; ++w) {
				i32(-1);
				i32(0);
			}
		}
		i32(555);
		i32(1);
		i32(2);
		// The file holds no medal count, so the number of entries has to equal the current table's
		// size.
		for (size_t i = 0; i < Medals.size(); ++i) {
			i32(0);
		}
		i32(kill_entries);
		for (int i = 0; i < kill_entries; ++i) {
			i16(7 + i);
		}
		i32(9);
		i32(8);
		for (int i = 0; i < 7; ++i) {
			i32(i);
		}
		i32(static_cast<int64_t>(cutscenes));
		return out;
	}
};

// Adds small, known ship and weapon tables, a three-mission campaign and an already converted
// pilot, because saves are matched against all of these by name and size.
class SaveConvertTest : public PilotConvertTest {
  protected:
	SaveConvertTest()
	{
		// The saved vectors start empty, so each swap stores the real table and leaves an empty
		// one to fill. The same swaps in the destructor put the real tables back.
		std::swap(saved_ships_, Ship_info);
		std::swap(saved_weapons_, Weapon_info);
		std::swap(saved_cutscenes_, Cutscenes);
		saved_campaign_ = Campaign;
		// Hawk and Kestrel become entries 0 and 1, the same names and order as the builder's
		// default lists.
		for (const char* n : {"Hawk", "Kestrel"}) {
			Ship_info.emplace_back();
			strcpy(Ship_info.back().name, n);
		}
		Weapon_info.emplace_back();
		strcpy(Weapon_info.back().name, "Laser");
		folder.write_text("data/missions/trial.vc2", "$Name: Trial\n");
		folder.rescan();
		Campaign = campaign();
		strcpy(Campaign.filename, "trial");
		Campaign.num_missions = 3;
		Campaign.missions.resize(3);
		put("single/Alpha.pl2", Pl2Builder().build());
		// Must run before any csg_convert on this object: the save's import needs the pilot's
		// data, such as the last ship flown. EXPECT is used because the ASSERT macros return and
		// cannot stand in a constructor.
		EXPECT_TRUE(run([this] { return conv.plr_convert("Alpha", false); }));
	}
	~SaveConvertTest() override
	{
		std::swap(saved_ships_, Ship_info);
		std::swap(saved_weapons_, Weapon_info);
		std::swap(saved_cutscenes_, Cutscenes);
		Campaign = saved_campaign_;
	}

	pilotfile_convert conv;

  private:
	TQX_vector<ship_info> saved_ships_;
	TQX_vector<weapon_info> saved_weapons_;
	TQX_vector<cutscene_info> saved_cutscenes_;
	campaign saved_campaign_;
};

TEST_F(SaveConvertTest, BothStatisticsLayoutsLoadBackAsCurrentSaves)
{
	for (bool skarvel : {false, true}) {
		SCOPED_TRACE(skarvel);
		Cs2Builder b;
		b.skarvel = skarvel;
		put(std::string(skarvel ? "single/skarvel/" : "single/") + "Alpha.trial.cs2", b.build());
		if (skarvel) {
			put("single/skarvel/Alpha.pl2", Pl2Builder().build());
			// The converter still holds the pilot from the other folder, so the matching one is
			// imported before its save.
			ASSERT_TRUE(run([this] { return conv.plr_convert("Alpha", true); }));
		}
		mark();
		ASSERT_TRUE(run([&] { return conv.csg_convert("Alpha.trial", skarvel); }));
		EXPECT_TRUE(logged("    CSG => Conversion complete!"));

		// Empties the missions so that goals and statistics can only come from the loaded save.
		Campaign.missions.assign(3, cmission());
		Players[1] = player();
		strcpy(Players[1].callsign, "Alpha");
		ASSERT_TRUE(run([] { return Pilot.load_savefile(&Players[1], "trial"); }));
		EXPECT_TRUE(logged("CSG => Loading complete!"));
		EXPECT_EQ(Campaign.next_mission, 2);
		EXPECT_EQ(Campaign.num_missions_completed, 3);
		for (size_t m = 0; m < 3; ++m) {
			EXPECT_EQ(Campaign.missions[m].goals.size(), 2u);
			EXPECT_EQ(Campaign.missions[m].stats.score, 100 + static_cast<int>(m));
			// The old block has room for 130 or 250 ships; after conversion only as many entries
			// remain as the ship table has, here two.
			ASSERT_EQ(Campaign.missions[m].stats.kills.size(), 2u);
			EXPECT_EQ(Campaign.missions[m].stats.kills[0], 4 + static_cast<int>(m));
		}
		// The later mission's value of a variable wins, whatever the case of its name.
		ASSERT_EQ(Campaign.persistent_variables.size(), 1u);
		EXPECT_STREQ(Campaign.persistent_variables[0].text, "2");
		EXPECT_EQ(Players[1].stats.score, 555);
		EXPECT_EQ(Players[1].stats.kills, (TQX_vector<int>{7, 8}));
		EXPECT_EQ(Players[1].stats.kill_count, 9);
	}
}

// Each case breaks the match between the save and the current tables in a different place.
// Red-alert numbers are positions in the save's own lists: with two ships and one weapon, ship 2
// and weapon 5 are out of range.
TEST_F(SaveConvertTest, SavesThatDoNotFitTheTablesAreNotConverted)
{
	const struct {
		const char* what;
		void (*change)(Cs2Builder&);
		const char* message;
	} cases[] = {
		{"unknown ship", [](Cs2Builder& b) { b.ships.push_back("Viper"); }, "Data mismatch (ship lookup: Viper)!"},
		{"unknown weapon", [](Cs2Builder& b) { b.weapons = {"Flak"}; }, "Data mismatch (weapon lookup: Flak)!"},
		{"last ship missing", [](Cs2Builder& b) { b.ships = {"Kestrel"}; }, "Data mismatch (player ship: -1)!"},
		{"intel size", [](Cs2Builder& b) { b.intel = static_cast<int>(Intel_info.size()) + 1; },
		 "Data check failure (intel size)!"},
		{"red-alert weapon", [](Cs2Builder& b) { b.red_alert = {{0, 5}}; }, "Data check failure (RedAlert-weapon)!"},
		{"red-alert ship", [](Cs2Builder& b) { b.red_alert = {{2, 0}}; }, "Data failure (RedAlert-ship)!"},
		{"kills size", [](Cs2Builder& b) { b.kill_entries = 3; }, "Data check failure (kills size)!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Cs2Builder b;
		c.change(b);
		put("single/Alpha.bad.cs2", b.build());
		mark();
		EXPECT_FALSE(run([&] { return conv.csg_convert("Alpha.bad", false); }));
		EXPECT_TRUE(logged(std::string("    CS2 => Import ERROR: ") + c.message));
		EXPECT_FALSE(exists("Alpha.bad.csg"));
	}
}

// The old save keeps the viewable marks in one 32-bit number. With 40 entries and all bits set,
// entries 0 to 31 are marked and 32 to 39 must stay untouched.
TEST_F(SaveConvertTest, OnlyTheFirstThirtyTwoCutscenesCanBeMarked)
{
	Cutscenes.assign(40, cutscene_info());
	for (size_t i = 0; i < Cutscenes.size(); ++i) {
		snprintf(Cutscenes[i].filename, sizeof(Cutscenes[i].filename), "cut%zu", i);
	}
	Cs2Builder b;
	b.cutscenes = 0xffffffffu;
	put("single/Alpha.trial.cs2", b.build());
	ASSERT_TRUE(run([this] { return conv.csg_convert("Alpha.trial", false); }));
	for (size_t i = 0; i < Cutscenes.size(); ++i) {
		EXPECT_EQ(Cutscenes[i].flags[Cutscene::Cutscene_Flags::Viewable], i < 32) << i;
	}
}

TEST_F(SaveConvertTest, RedAlertWeaponsWithoutAPositionAreDropped)
{
	std::uintmax_t sizes[2] = {};
	// The results are stored at first + 1: -1 goes to sizes[0] and 0 to sizes[1]. Both rounds
	// write the same output name, so the size is taken before the next round replaces it.
	for (int first : {-1, 0}) {
		Cs2Builder b;
		b.red_alert = {{1, first}};
		put("single/Alpha.trial.cs2", b.build());
		ASSERT_TRUE(run([this] { return conv.csg_convert("Alpha.trial", false); }));
		sizes[first + 1] = fs::file_size(players("Alpha.trial.csg"));
	}
	// A weapon pair is two 32-bit values, hence eight bytes. The sizes are unsigned, so a file
	// that grew instead would wrap to a huge number and fail as well.
	EXPECT_EQ(sizes[1] - sizes[0], 8u) << "one weapon pair less";
}

TEST_F(SaveConvertTest, SavesAreFoundForTheirPilotAtStartUp)
{
	// The fixture has already converted Alpha. Without this the pass would treat the pilot as done
	// and never reach its saves.
	fs::remove(players("Alpha.plr"));
	put("single/Alpha.trial.cs2", Cs2Builder().build());
	// Shares the first five letters with Alpha, so a search that compared only a prefix and
	// ignored the dot would pick it up.
	put("single/Alphabet.trial.cs2", Cs2Builder().build());
	run([] { convert_retail_pilot_files(); });
	EXPECT_TRUE(exists("Alpha.trial.csg"));
	EXPECT_FALSE(exists("Alphabet.trial.csg")) << "another pilot's save";
}

TEST_F(SaveConvertTest, MutatedOldSavesNeverCrashTheReader)
{
	// The fourth piece is the save's own signature as it appears in the file, which can put a
	// valid start in odd places.
	static const char* const pieces[] = {"\xff\xff\xff\x7f", "\x00\x00\x00\x80", "\xff", "\xfe\xca\xef\xbe", "Hawk"};
	std::mt19937 rng(9876);
	const std::string good = Cs2Builder().build();
	for (int i = 0; i < 150; ++i) {
		put("single/Alpha.fuzz.cs2", test::mutate_text(good, rng, pieces));
		fs::remove(players("Alpha.fuzz.csg"));
		mark();
		// One converter serves all 150 rounds, so this also covers importing with an object whose
		// previous import failed.
		const bool ok = run([this] { return conv.csg_convert("Alpha.fuzz", false); });
		EXPECT_EQ(ok, exists("Alpha.fuzz.csg"));
		if (!ok) {
			EXPECT_TRUE(logged("    CS2 => Import ERROR: "));
			EXPECT_TRUE(logged("Alpha.fuzz.cs2")) << "the failing file is named";
		}
	}
}

} // namespace
