/*
 * The event music is driven through a small mission with a fake game clock, a table written by
 * each test and wave files cut to whole measures. A test calls start, which builds the files, the
 * player's ship and the soundtracks; then it enters a level, reports game events and looks at the
 * current pattern and the one queued after it. An event usually changes only the queued pattern,
 * and event_music_do_frame carries the change out later. Game timers follow the fake clock, while
 * the streams play in real time, so some tests step the clock and others wait. The module, the
 * ships and the objects are global, and TearDown resets them.
 */
#include "sound/sound_fixture.h"

#include <chrono>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "gamesnd/eventmusic.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "test_util.h"

using sound_test::make_wav;
using sound_test::SampleFormat;
using sound_test::ScopedSoundFiles;

namespace {

// A tenth of a second, which keeps the files short: a pattern of 40 measures lasts four seconds.
constexpr int Measure = 2205; // samples of one measure at 22050 Hz

std::vector<uint8_t> text(const std::string& s)
{
	return {s.begin(), s.end()};
}

// A music file of whole measures.
std::vector<uint8_t> measures(int count)
{
	return make_wav(22050, 1, SampleFormat::S16, Measure * count);
}

// Microseconds, to match the frequency of 1000000 given with the counter. The clock's constructor
// resets it, so no test inherits the time of another.
uint64 Fake_us = 1000000;
uint64 fake_counter()
{
	return Fake_us;
}

// Game time under the test's hand, so the music's timers can be stepped past.
class ScopedGameClock {
  public:
	// The source is replaced before the timer is closed and opened again, so that the timer takes
	// its start from the fake counter. Mission timestamps are started last, on the running timer.
	ScopedGameClock()
	{
		Fake_us = 1000000;
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		timer_init();
		timer_start_frame();
		timestamp_start_mission();
	}
	// The null source is set while the timer is closed, and the timer is opened again for tests
	// that follow.
	~ScopedGameClock()
	{
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}
	// The cast comes before the multiplication, so the product is formed in 64 bits. Timers see
	// the new time only after timer_start_frame, which is why the two steps belong together.
	static void advance_ms(int ms)
	{
		Fake_us += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
};

// The music table, files and a small fight: the player's ship and, on request, one hostile
// fighter in the object list.
class EventMusicTest : public ::testing::Test {
  protected:
	// Called by each test in place of a SetUp, because the table and files differ. The order
	// matters: the files must exist and the sides be loaded before the lookups here, and
	// event_music_init comes last because it reads the table and checks the files.
	void start(const std::string& table, std::vector<std::pair<std::string, std::vector<uint8_t>>> files)
	{
		files.emplace_back("tables/music.tbl", text(table));
		m_files = std::make_unique<ScopedSoundFiles>(files);
		iff_close();
		iff_init();
		obj_init();
		// The ship array is global and keeps its values between tests, so each slot is put back to
		// its default.
		for (auto& s : Ships) {
			s = ship();
		}
		Ship_info.clear();
		// One default ship class is enough; both ships use index 0.
		Ship_info.resize(1);
		The_mission = mission();
		Mission_goals.clear();
		// The player takes ship slot 0. Object and ship refer to each other by index, so both
		// sides are filled in by hand. Current and maximum hull are both 100, so a hull value can
		// be read as a percentage.
		const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {}, true);
		Ships[0].objnum = objnum;
		Ships[0].ship_info_index = 0;
		Ships[0].team = iff_lookup("Friendly");
		Ships[0].ship_max_hull_strength = 100.0f;
		Objects[objnum].hull_strength = 100.0f;
		Player_ship = &Ships[0];
		Player_obj = &Objects[objnum];
		// New objects wait in a separate list until this call. Without it a search through the
		// object list would not find them.
		obj_merge_created_list();
		event_music_init();
	}

	// Puts a hostile in ship slot 1, 100 units ahead of the player. Call it after start, which
	// resets the slots and loads the sides that iff_lookup needs. Only the latest object number is
	// remembered, so a test can remove one hostile at most.
	void add_hostile()
	{
		const vec3d pos{{{0.0f, 0.0f, 100.0f}}};
		const int objnum = obj_create(OBJ_SHIP, -1, 1, nullptr, &pos, 1.0f, {}, true);
		Ships[1].objnum = objnum;
		Ships[1].ship_info_index = 0;
		Ships[1].team = iff_lookup("Hostile");
		m_hostile = objnum;
		obj_merge_created_list();
	}
	// Needs an earlier add_hostile, as m_hostile is -1 until then.
	void remove_hostile()
	{
		obj_delete(m_hostile);
		m_hostile = -1;
	}

	// The mission is entered and its first pattern started.
	void enter_mission(const char* soundtrack)
	{
		// The soundtrack is chosen before the level starts, since the level opens the streams of
		// the current one. The first pattern then waits for its start delay; 1001 ms steps just
		// past one second, and the frame after it starts the stream.
		event_music_set_soundtrack(soundtrack);
		event_music_level_start(-1);
		event_music_first_pattern();
		event_music_set_start_delay();
		ScopedGameClock::advance_ms(1001);
		event_music_do_frame();
	}

	// The music is closed before its files are removed, and the player pointers are cleared after
	// the objects they referred to are deleted.
	void TearDown() override
	{
		event_music_level_close();
		event_music_close();
		obj_delete_all();
		Player_ship = nullptr;
		Player_obj = nullptr;
		Ship_info.clear();
		The_mission = mission();
		iff_close();
		m_files.reset();
	}

	// Built before the test body runs and destroyed after TearDown, so the fake clock covers both
	// the start and the closing of the music.
	ScopedGameClock m_clock;
	std::unique_ptr<ScopedSoundFiles> m_files;
	int m_hostile = -1;
};

// Each pattern line gives a file, its length in measures and the samples in one measure.
const char* const Two_patterns = "#Soundtrack Start\n"
                                 "$SoundTrack Name: Fight\n"
                                 "$Normal 1: n1.wav 40 2205\n"
                                 "$Battle 1: b1.wav 8 2205\n"
                                 "#SoundTrack End\n";

TEST_F(EventMusicTest, TableFormatsMenuMusicAndFileChecks)
{
	// The old format has no pattern names; the position of a line decides which pattern it fills.
	// Numbering the files by line lets the checks below tell where each one went.
	std::string old_format = "#Soundtrack Start\n$SoundTrack Name: Old\n";
	for (int line = 0; line < 14; ++line) {
		old_format += "$Name: p" + std::to_string(line) + ".wav 2 2205\n";
	}
	old_format += "#SoundTrack End\n";
	const std::string table = old_format + Two_patterns +
	                          "#Soundtrack Start\n$SoundTrack Name: Broken\n$Normal 1: gone.wav 2 2205\n"
	                          "#SoundTrack End\n"
	                          "#Soundtrack Start\n$SoundTrack Name: Renamed\n$Normal 1: other.wav 2 2205\n"
	                          "#SoundTrack End\n"
	                          "#Soundtrack Start\n$SoundTrack Name: Skipped\n+nocreate\n$Normal 1: x.wav 1 1\n"
	                          "#SoundTrack End\n"
	                          "#Menu Music Start\n"
	                          "$Name: Main\n$Filename: n1.wav\n"
	                          "$Name: Silent\n$Filename: none\n"
	                          "$Name: Ghost\n+nocreate\n$Filename: n1.wav\n"
	                          "#Menu Music End\n";
	// gone.wav is left out and other.wav exists only as an Ogg name, which leads to the two
	// expected warnings.
	std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
	    {"music/n1.wav", measures(2)}, {"music/b1.wav", measures(2)}, {"music/other.ogg", measures(1)}};
	for (int line = 0; line < 14; ++line) {
		files.emplace_back("music/p" + std::to_string(line) + ".wav", measures(1));
	}
	std::vector<std::string> warnings;
	// The recorder is set before start because the warnings come while the table is loaded. It is
	// removed straight after, as it points at a local vector.
	os::dialogs::set_warning_recorder(&warnings);
	start(table, files);
	os::dialogs::set_warning_recorder(nullptr);

	ASSERT_EQ(Soundtracks.size(), 4u) << "+nocreate with an unknown name adds nothing";
	// Looked up as "old" although the table says "Old": case does not matter.
	const tagSOUNDTRACK_INFO& old = Soundtracks[event_music_get_soundtrack_index("old")];
	EXPECT_EQ(old.num_patterns, MAX_PATTERNS);
	EXPECT_STREQ(old.patterns[SONG_AARV_1].fname, "p1.wav") << "the old format's second line";
	EXPECT_STREQ(old.patterns[SONG_NRML_2].fname, "p12.wav");
	EXPECT_STREQ(old.patterns[SONG_NRML_3].fname, "p13.wav");
	EXPECT_STREQ(old.patterns[SONG_DEAD_1].fname, "p11.wav");

	const tagSOUNDTRACK_INFO& fight = Soundtracks[event_music_get_soundtrack_index("Fight")];
	// This is the highest pattern index in use plus one, not the number of lines. The table sets
	// only two patterns, and the gaps between them hold none.wav.
	EXPECT_EQ(fight.num_patterns, SONG_BTTL_1 + 1);
	EXPECT_FLOAT_EQ(fight.patterns[SONG_NRML_1].num_measures, 40.0f);
	EXPECT_EQ(fight.patterns[SONG_NRML_1].samples_per_measure, 2205);
	EXPECT_STREQ(fight.patterns[SONG_NRML_2].fname, "none.wav");
	EXPECT_EQ(fight.flags, SOUNDTRACK_FLAG_VALID | SOUNDTRACK_FLAG_ARRIVAL_OVERLAY);

	EXPECT_FALSE(Soundtracks[event_music_get_soundtrack_index("Broken")].flags & SOUNDTRACK_FLAG_VALID);
	const tagSOUNDTRACK_INFO& renamed = Soundtracks[event_music_get_soundtrack_index("Renamed")];
	EXPECT_TRUE(renamed.flags & SOUNDTRACK_FLAG_VALID);
	EXPECT_STREQ(renamed.patterns[SONG_NRML_1].fname, "other.ogg") << "found with another extension";
	// One for the missing file and one for the changed extension. The skipped soundtrack names
	// x.wav, which does not exist either, but adds no warning.
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("Soundtrack file gone.wav was not found."), std::string::npos) << warnings[0];
	EXPECT_NE(warnings[1].find("another file other.ogg exists"), std::string::npos) << warnings[1];

	// Three entries are in the table, but Ghost has +nocreate and no earlier entry to change, so
	// it is dropped.
	ASSERT_EQ(Spooled_music.size(), 2u);
	EXPECT_EQ(Spooled_music[0].flags, MENU_MUSIC_FLAG_VALID);
	// The file name "none" is stored as an empty string, and the entry stays without the valid
	// flag. Choosing it as a score below therefore gives -1, not its index 1.
	EXPECT_STREQ(Spooled_music[1].filename, "");
	EXPECT_EQ(Spooled_music[1].flags, 0);

	event_music_set_soundtrack("Broken");
	EXPECT_EQ(Current_soundtrack_num, -1) << "an invalid soundtrack is never chosen";
	event_music_set_score(SCORE_BRIEFING, "Main");
	EXPECT_EQ(Mission_music[SCORE_BRIEFING], 0);
	event_music_set_score(SCORE_BRIEFING, "Silent");
	EXPECT_EQ(Mission_music[SCORE_BRIEFING], -1);
}

TEST_F(EventMusicTest, BadLinesWarnWithTheirPlace)
{
	// The first pattern lacks its third field and the second has a negative length. Both files
	// exist, so the two warnings can come only from the numbers.
	const std::string table = "#Soundtrack Start\n$SoundTrack Name: Short\n$Normal 1: n1.wav 4\n"
	                          "$Battle 1: b1.wav -2 2205\n#SoundTrack End\n";
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	start(table, {{"music/n1.wav", measures(1)}, {"music/b1.wav", measures(1)}});
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("Missing or additional field for soundtrack Short, pattern Normal 1"),
	          std::string::npos);
	EXPECT_NE(warnings[0].find("music.tbl"), std::string::npos) << warnings[0];
	EXPECT_NE(warnings[1].find("Soundtrack file b1.wav has a negative 'num_measures'"), std::string::npos);
	const tagSOUNDTRACK_INFO& st = Soundtracks[0];
	EXPECT_FLOAT_EQ(st.patterns[SONG_NRML_1].num_measures, 4.0f) << "the values present are kept";
	EXPECT_EQ(st.patterns[SONG_NRML_1].samples_per_measure, 0);
	EXPECT_FALSE(st.flags & SOUNDTRACK_FLAG_VALID);
}

// A battle cuts the normal pattern at the end of the measure playing, then the battle pattern
// takes over.
TEST_F(EventMusicTest, BattleStartCutsNormalMusicAtTheMeasureEnd)
{
	start(Two_patterns, {{"music/n1.wav", measures(40)}, {"music/b1.wav", measures(8)}});
	enter_mission("Fight");
	ASSERT_EQ(event_music_return_current_pattern(), SONG_NRML_1);
	const int stream = event_music_pattern_state(SONG_NRML_1).handle;
	ASSERT_GE(stream, 0);
	EXPECT_EQ(audiostream_is_playing(stream), 1);

	// The call returns 0 here just as it does when a battle begins, so the result alone does not
	// tell them apart; the pattern state has to be checked.
	EXPECT_EQ(event_music_battle_start(), 0) << "no hostile ship: no battle";
	EXPECT_FALSE(event_music_pattern_state(SONG_NRML_1).force_pattern);

	add_hostile();
	test::ScopedPlayerMode player;
	// The log is opened only if no earlier test did so. The history is cleared afterwards, so the
	// text checked below comes from this battle.
	if (!outwnd_is_open()) {
		load_filter_info();
		outwnd_init();
	}
	outwnd_get_filters().push_back({"EVENTMUSIC", true});
	outwnd_clear_log_history();

	EXPECT_EQ(event_music_battle_start(), 0);
	EXPECT_EQ(event_music_pattern_state(SONG_NRML_1).next_pattern, SONG_BTTL_1);
	EXPECT_TRUE(event_music_pattern_state(SONG_NRML_1).force_pattern);

	// Taken before the frame that sets the cut. A count below 40 * 2205 = 88200 samples shows that
	// the pattern was not yet fully queued, so there is still something to cut.
	const unsigned int committed = audiostream_get_samples_committed(stream);
	// This frame hands the cut to the stream and clears force_pattern. The pattern changes only
	// later, when the stream reaches the end of its measure.
	event_music_do_frame();
	EXPECT_FALSE(event_music_pattern_state(SONG_NRML_1).force_pattern) << "the cut is set";
	EXPECT_EQ(event_music_return_current_pattern(), SONG_NRML_1) << "not at once";
	EXPECT_LT(committed, 40u * Measure);

	// The fake clock stands still in this loop, so the change has to come from the progress of the
	// stream itself. The limit is in real time and ends the loop if the switch never comes.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (event_music_return_current_pattern() == SONG_NRML_1 && std::chrono::steady_clock::now() < deadline) {
		event_music_do_frame();
	}
	EXPECT_EQ(event_music_return_current_pattern(), SONG_BTTL_1);

	std::string log;
	for (const auto& entry : outwnd_get_log_history()) {
		log += entry.text;
	}
	EXPECT_NE(log.find("EVENTMUSIC => switching to BTTL_1 from NRML_1\n"), std::string::npos) << log;
	auto& filters = outwnd_get_filters();
	// The filter list is global, so the entry added above is taken out again for later tests.
	filters.erase(std::remove_if(filters.begin(), filters.end(),
	                             [](const outwnd_filter_struct& f) { return strcmp(f.name, "EVENTMUSIC") == 0; }),
	              filters.end());

	// The battle ends only when no hostile is left and its timer has run out.
	ScopedGameClock::advance_ms(16000);
	// The 16 seconds run the battle timer out, which leaves the hostile as the only reason to
	// stay. Once it is removed, the next frame queues the normal pattern without any more time
	// passing.
	event_music_do_frame();
	EXPECT_FALSE(event_music_pattern_state(SONG_BTTL_1).force_pattern) << "a hostile is still there";
	remove_hostile();
	event_music_do_frame();
	EXPECT_TRUE(event_music_pattern_state(SONG_BTTL_1).force_pattern);
	EXPECT_EQ(event_music_pattern_state(SONG_BTTL_1).next_pattern, SONG_NRML_1);
}

// Game events choose the pattern that follows; these cases need open streams, not playing ones.
TEST_F(EventMusicTest, EventsChooseTheFollowingPattern)
{
	// This soundtrack asks for the VT1 cycle and supplies three battle patterns; Fight has one and
	// names no cycle.
	const std::string vt1 = "#Soundtrack Start\n$SoundTrack Name: Old\n+Cycle: VT1\n"
	                        "$Normal 1: n1.wav 4 2205\n$Enemy arrival 1: e1.wav 4 2205\n$Enemy arrival 2: e2.wav 4 2205\n"
	                        "$Battle 1: b1.wav 4 2205\n$Battle 2: b2.wav 4 2205\n$Battle 3: b3.wav 4 2205\n"
	                        "#SoundTrack End\n";
	start(std::string(Two_patterns) + vt1,
	      {{"music/n1.wav", measures(4)}, {"music/b1.wav", measures(4)}, {"music/b2.wav", measures(4)},
	       {"music/b3.wav", measures(4)}, {"music/e1.wav", measures(4)}, {"music/e2.wav", measures(4)}});
	// Arrivals and battles depend on a hostile being present, and this one stays for all the cases
	// below.
	add_hostile();

	// Enemy arrivals alternate the battle pattern after them with the old cycle.
	event_music_set_soundtrack("Old");
	event_music_level_start(-1);
	event_music_first_pattern();
	ASSERT_EQ(event_music_return_current_pattern(), SONG_NRML_1);
	// The first arrival moves the battle choice on to BTTL_2. The second comes before that switch
	// has been carried out, so it must not move the choice again.
	EXPECT_EQ(event_music_enemy_arrival(), 0);
	EXPECT_EQ(event_music_pattern_state(SONG_EARV_1).next_pattern, SONG_BTTL_2);
	EXPECT_EQ(event_music_enemy_arrival(), 0);
	EXPECT_EQ(event_music_pattern_state(SONG_EARV_1).next_pattern, SONG_BTTL_2) << "a switch is pending already";
	event_music_level_close();

	// Missing battle patterns fall back to BTTL_1; a damaged player hears BTTL_2 sooner.
	for (const float hull : {100.0f, 70.0f}) {
		// With a maximum of 100, a hull of 70 is below the 75 percent mark and 100 is above it.
		// Each round opens and closes the level, so a switch left pending in one cannot block the
		// next.
		Objects[Player_ship->objnum].hull_strength = hull;
		event_music_set_soundtrack("Fight");
		event_music_level_start(-1);
		event_music_first_pattern();
		EXPECT_EQ(event_music_enemy_arrival(), 0);
		EXPECT_EQ(event_music_pattern_state(SONG_EARV_1).next_pattern, hull < 75.0f ? SONG_BTTL_2 : SONG_BTTL_1) << hull;
		event_music_level_close();
	}

	// Death leaves no pattern after it; goals met without hostiles lead to victory.
	event_music_set_soundtrack("Fight");
	event_music_level_start(-1);
	event_music_first_pattern();
	EXPECT_EQ(event_music_player_death(), 0);
	// The queue runs from NRML_1 to DEAD_1 and ends there, as -1 means that nothing follows.
	EXPECT_EQ(event_music_pattern_state(SONG_NRML_1).next_pattern, SONG_DEAD_1);
	EXPECT_EQ(event_music_pattern_state(SONG_DEAD_1).next_pattern, -1);
	// The game type is changed in the middle of the level, so the next two calls differ from the
	// later ones only by it. Both return -1 in training.
	The_mission.game_type = MISSION_TYPE_TRAINING;
	EXPECT_EQ(event_music_battle_start(), -1) << "no battle music in training";
	EXPECT_EQ(event_music_primary_goals_met(), -1);
	The_mission.game_type = MISSION_TYPE_SINGLE;
	EXPECT_EQ(event_music_primary_goals_met(), 0);
	EXPECT_EQ(event_music_pattern_state(SONG_VICT_1).next_pattern, SONG_BTTL_1) << "hostiles remain";
}

TEST_F(EventMusicTest, VolumeZeroStopsAndAPositiveVolumeRestarts)
{
	start(Two_patterns, {{"music/n1.wav", measures(40)}, {"music/b1.wav", measures(8)}});
	enter_mission("Fight");
	// The handle is kept, as the same stream is expected to stop and start again without being
	// reopened.
	const int stream = event_music_pattern_state(SONG_NRML_1).handle;
	ASSERT_EQ(audiostream_is_playing(stream), 1);
	const float saved = Master_event_music_volume;

	// Volume zero stops the stream and leaves no current pattern; it does not merely play
	// silently.
	event_music_set_volume(0.0f);
	EXPECT_EQ(audiostream_is_playing(stream), 0);
	EXPECT_EQ(event_music_return_current_pattern(), -1);
	char info[64];
	event_music_get_info(info, sizeof(info));
	EXPECT_STREQ(info, "Event music is not playing");

	// The pattern becomes current at once, but its stream waits for a delay of 150 ms. Stepping
	// 151 ms passes it, and a frame is needed to act on it.
	event_music_set_volume(0.4f);
	EXPECT_EQ(event_music_return_current_pattern(), SONG_NRML_1);
	EXPECT_EQ(audiostream_is_playing(stream), 0) << "150 ms later";
	ScopedGameClock::advance_ms(151);
	event_music_do_frame();
	EXPECT_EQ(audiostream_is_playing(stream), 1);
	event_music_get_info(info, sizeof(info));
	EXPECT_STREQ(info, "soundtrack: Fight [Normal 1]");
	// The old volume is put back before the call that throws, so the check for a value above 1
	// does not get in the way of restoring it.
	event_music_set_volume(saved);

	EXPECT_THROW(event_music_set_volume(1.5f), os::dialogs::AssertException);
}

TEST_F(EventMusicTest, AnUnknownSoundtrackFromAMissionStopsTheMusic)
{
	start(Two_patterns, {{"music/n1.wav", measures(40)}, {"music/b1.wav", measures(8)}});
	enter_mission("Fight");
	const int stream = event_music_pattern_state(SONG_NRML_1).handle;
	// The name matches the current soundtrack in all but case, so nothing is restarted and the
	// stream handle stays good.
	event_sexp_change_soundtrack("fight");
	EXPECT_EQ(audiostream_is_playing(stream), 1) << "the same soundtrack goes on";
	event_sexp_change_soundtrack("Nothing");
	EXPECT_EQ(Current_soundtrack_num, -1);
	EXPECT_EQ(event_music_return_current_pattern(), -1);
	// Without a soundtrack the events answer differently: a battle start still returns 0, a
	// player's death returns -1. Neither brings the music back.
	EXPECT_EQ(event_music_battle_start(), 0);
	EXPECT_EQ(event_music_player_death(), -1) << "no music for the rest of the mission";
}

} // namespace
