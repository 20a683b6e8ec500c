#pragma once

// The mission runtime on a hand-driven game clock: goals and events are built directly with
// formulas over "has-arrived" probes whose answers the test sets per name.

#include <map>
#include <string>
#include <vector>

#include "globalincs/least_calls.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "osapi/outwnd.h"
#include "parse/sexp_fixture.h"
#include "playerman/player.h"
#include "scripting/hook_test_actions.h"

namespace runtime_test {

struct Probe {
	int result = SEXP_FALSE;
	std::vector<int> calls; // game time in ms of each evaluation
};
inline std::map<std::string, Probe> Probes;

inline uint64& fake_now()
{
	static uint64 now = 0;
	return now;
}
inline uint64 counter()
{
	return fake_now();
}

// "has-arrived" answers the probe named by its argument and notes the time.
inline int named_probe(int n, int, int)
{
	Probe& p = Probes[CTEXT(n)];
	p.calls.push_back(timestamp_get_mission_time_in_milliseconds());
	return p.result;
}

// The debug log as a player's run writes it, with the mission log's category on, for the life
// of the object.
class MissionLogCapture {
  public:
	MissionLogCapture()
	{
		test::TempConfigFolder::write(folder_.file("data/debug_filter.cfg"), "+general\n+missionlog\n");
		outwnd_close();
		load_filter_info();
		outwnd_init();
		outwnd_clear_log_history();
	}
	~MissionLogCapture()
	{
		outwnd_close();
		outwnd_clear_log_history();
	}
	static bool contains(const std::string& text)
	{
		for (const auto& entry : outwnd_get_log_history()) {
			if (entry.text.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

  private:
	test::TempConfigFolder folder_;
	test::ScopedPlayerMode mode_;
};

} // namespace runtime_test

class MissionRuntimeTest : public SexpTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		SexpTest::SetUp();
		set_row(OP_HAS_ARRIVED, runtime_test::named_probe);
		runtime_test::Probes.clear();
		runtime_test::fake_now() = 1000000;
		timer_set_counter_source(runtime_test::counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
		// Game time 0 is the "never" stamp; start a little later, as a real run does.
		advance(1000);
		timestamp_start_mission();
		Game_mode = GM_NORMAL;
		The_mission.game_type = MISSION_TYPE_SINGLE;
		saved_player_ = Player;
		Player = &player_;
		mission_goals_and_events_init();
		mission_log_init();
		least_calls::record(&calls);
	}
	void TearDown() override
	{
		least_calls::record(nullptr);
		Mission_goals.clear();
		Mission_events.clear();
		Log_entries.clear();
		Player = saved_player_;
		Alternate_chaining_behavior = false;
		Fixed_chaining_to_repeat = false;
		The_mission.game_type = MISSION_TYPE_SINGLE;
		Game_mode = 0;
		timer_close();
		timer_set_counter_source(nullptr, 0);
		SexpTest::TearDown();
	}

	// Game and mission time move on by ms.
	static void advance(int ms)
	{
		runtime_test::fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
		Missiontime = timestamp_get_mission_time();
	}
	static int now_ms() { return timestamp_get_mission_time_in_milliseconds(); }
	// Frames of step ms until total ms have passed, evaluating after each move.
	static void run_frames(int total, int step = 100)
	{
		for (int t = 0; t < total; t += step) {
			advance(step);
			mission_eval_goals();
		}
	}

	static int add_event(const std::string& probe, int repeat = 1, int interval = 1, int chain = -1, int flags = 0,
	                     int trigger = 1)
	{
		mission_event e;
		e.name = probe;
		e.formula = parse("(has-arrived \"" + probe + "\")");
		e.repeat_count = repeat;
		e.interval = interval;
		e.chain_delay = chain;
		e.flags = flags;
		e.trigger_count = trigger;
		Mission_events.push_back(std::move(e));
		return static_cast<int>(Mission_events.size()) - 1;
	}
	static int add_goal(const std::string& probe, int type = GOAL_PRIMARY, int score = 0)
	{
		mission_goal g;
		g.name = probe;
		g.type = type;
		g.score = score;
		g.formula = parse("(has-arrived \"" + probe + "\")");
		Mission_goals.push_back(std::move(g));
		return static_cast<int>(Mission_goals.size()) - 1;
	}
	static runtime_test::Probe& probe(const std::string& name) { return runtime_test::Probes[name]; }

	std::vector<std::string> calls;
	player player_;

  private:
	player* saved_player_ = nullptr;
};
