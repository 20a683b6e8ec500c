#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "globalincs/systemvars.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missiontraining_directives.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship_world.h"

namespace {

// 300 events and 30 goals whose formulas stay false, as a busy mission evaluates them each frame:
// a third repeat on a timer, the rest wait in the non-repeating pass, every other one chained;
// every other event is a directive, so the directive list is rebuilt and arranged too.
uint64 Bench_now = 0;
uint64 bench_counter()
{
	return Bench_now;
}

void BM_GoalsAndEventsFrame(benchmark::State& state)
{
	// Game time 0 is the "never" stamp: start later, as a real run does.
	Bench_now = 5000000;
	timer_set_counter_source(bench_counter, 1000000);
	timer_close();
	timer_init();
	timestamp_unpause(true);
	sexp_nodes_close();
	init_sexp();
	mission_goals_and_events_init();
	// A comparison that stays false without ever being known to stay false.
	const auto false_formula = [] {
		const std::string text = "( = 1 2 )";
		allocate_parse_text(text.size() + 1);
		memcpy(Parse_text_raw, text.data(), text.size() + 1);
		process_raw_file_text();
		reset_parse();
		return get_sexp_main();
	};
	for (int i = 0; i < 300; ++i) {
		mission_event e;
		e.name = "Event " + std::to_string(i);
		e.formula = false_formula();
		e.repeat_count = i % 3 == 0 ? -1 : 1;
		e.interval = 0;
		e.chain_delay = i % 2 == 1 ? 0 : -1;
		e.timestamp = i % 3 == 0 ? TIMESTAMP::immediate() : TIMESTAMP::invalid();
		e.flags = i % 3 == 0 ? MEF_INTERVAL_ARMED : 0;
		if (i % 2 == 0) {
			e.objective_text = "Destroy wing " + std::to_string(i);
		}
		Mission_events.push_back(std::move(e));
	}
	for (int i = 0; i < 30; ++i) {
		mission_goal g;
		g.name = "Goal " + std::to_string(i);
		g.formula = false_formula();
		Mission_goals.push_back(std::move(g));
	}
	for (auto _ : state) {
		Bench_now += 16667;
		timer_start_frame();
		mission_eval_goals();
		training_check_objectives();
	}
	benchmark::DoNotOptimize(Training_obj_num_lines);
	mission_goals_and_events_init();
	init_sexp();
	timer_close();
	timer_set_counter_source(nullptr, 0);
}
BENCHMARK(BM_GoalsAndEventsFrame)->Unit(benchmark::kMicrosecond);

// A 200-event mission whose formulas are status delays waiting on earlier facts, as a long
// campaign mission chains them: events on earlier events, goals decided long ago, ships destroyed
// or departed through a node, over a log of 1000 entries. The delays never run out, so every
// event is evaluated every frame.
void BM_StatusDelayEventsFrame(benchmark::State& state)
{
	Bench_now = 5000000;
	timer_set_counter_source(bench_counter, 1000000);
	timer_close();
	timer_init();
	timestamp_unpause(true);
	timestamp_start_mission();
	sexp_nodes_close();
	init_sexp();
	mission_goals_and_events_init();
	mission_log_init();
	Ship_registry.clear();
	Ship_registry_map.clear();
	const int saved_mode = Game_mode;
	Game_mode = GM_NORMAL | GM_IN_MISSION;
	const auto read = [](const std::string& text) {
		allocate_parse_text(text.size() + 1);
		memcpy(Parse_text_raw, text.data(), text.size() + 1);
		process_raw_file_text();
		reset_parse();
		return get_sexp_main();
	};
	for (int i = 0; i < 100; ++i) {
		const std::string name = "Ship " + std::to_string(i);
		ship_registry_add(name.c_str(), ShipStatus::EXITED);
		mission_log_add_entry(i % 2 ? LOG_SHIP_DEPARTED : LOG_SHIP_DESTROYED, name.c_str(), i % 2 ? "Gate" : nullptr);
	}
	for (int i = 0; i < 20; ++i) {
		mission_goal g;
		g.name = "Goal " + std::to_string(i);
		g.satisfied = GOAL_COMPLETE;
		mission_log_add_entry(LOG_GOAL_SATISFIED, g.name.c_str(), nullptr);
		Mission_goals.push_back(std::move(g));
	}
	for (int i = 0; Log_entries.size() < 1000; ++i) {
		mission_log_add_entry(LOG_SHIP_ARRIVED, ("Filler " + std::to_string(i)).c_str(), nullptr);
	}
	const std::string wait = "30000";
	for (int i = 0; i < 200; ++i) {
		std::string text;
		// Even ships were destroyed, odd ones left through the gate.
		const int destroyed = ((i * 7) % 50) * 2;
		const std::string ship = "\"Ship " + std::to_string(i % 5 == 3 ? destroyed : destroyed + 1) + "\"";
		switch (i % 5) {
		case 0:
			text = "( is-event-true-delay \"Event " + std::to_string(std::max(i - 1, 0)) + "\" " + wait + " )";
			break;
		case 1:
			text = "( is-event-false-msecs-delay \"Event " + std::to_string(i / 2) + "\" " + wait + " )";
			break;
		case 2:
			text = "( is-goal-true-delay \"Goal " + std::to_string(i % 20) + "\" " + wait + " )";
			break;
		case 3:
			text = "( is-destroyed-delay " + wait + " " + ship + " )";
			break;
		default:
			text = "( depart-node-delay " + wait + " \"Gate\" " + ship + " )";
			break;
		}
		mission_event e;
		e.name = "Event " + std::to_string(i);
		e.formula = read(text);
		Mission_events.push_back(std::move(e));
	}
	for (auto _ : state) {
		Bench_now += 16667;
		timer_start_frame();
		Missiontime = timestamp_get_mission_time();
		mission_eval_goals();
	}
	int done = 0;
	for (const auto& e : Mission_events) {
		done += (e.flags & MEF_EVENT_IS_DONE) ? 1 : 0;
	}
	if (done != 0) {
		state.SkipWithError("an event finished: the mission no longer evaluates all 200");
	}
	Game_mode = saved_mode;
	Ship_registry.clear();
	Ship_registry_map.clear();
	Log_entries.clear();
	mission_goals_and_events_init();
	init_sexp();
	timer_close();
	timer_set_counter_source(nullptr, 0);
}
BENCHMARK(BM_StatusDelayEventsFrame)->Unit(benchmark::kMicrosecond);

// 200 time queries over a log of 5000 entries, half of them docking pairs asked in reverse order.
void BM_MissionLogQueries(benchmark::State& state)
{
	Log_entries.clear();
	for (int i = 0; i < 5000; ++i) {
		log_entry e;
		e.type = i % 2 ? LOG_SHIP_DOCKED : LOG_SHIP_ARRIVED;
		snprintf(e.pname, sizeof(e.pname), "Ship %d", i % 250);
		snprintf(e.sname, sizeof(e.sname), "Base %d", i % 7);
		e.timestamp = i2f(i);
		Log_entries.push_back(std::move(e));
	}
	for (auto _ : state) {
		int found = 0;
		for (int q = 0; q < 200; ++q) {
			char p[32];
			char s[32];
			snprintf(p, sizeof(p), "Ship %d", (q * 37) % 260);
			snprintf(s, sizeof(s), "Base %d", q % 7);
			fix when = 0;
			found += q % 2 ? mission_log_get_time_indexed(LOG_SHIP_DOCKED, s, p, 2, &when)
			               : mission_log_get_time(LOG_SHIP_ARRIVED, p, nullptr, &when);
		}
		benchmark::DoNotOptimize(found);
	}
	Log_entries.clear();
}
BENCHMARK(BM_MissionLogQueries)->Unit(benchmark::kMicrosecond);

// Choosing the answer to a built-in type among 500 table messages with sender and other-ship
// filters, in a world of 500 ships.
void BM_BuiltinMessageChoice(benchmark::State& state)
{
	const polymodel* pm = bench_ship_world(21, 5.0f, 10.0f, true);
	Ship_info.clear();
	Ship_info.resize(1);
	ship_info& si = Ship_info[0];
	strcpy_s(si.name, "Fighter");
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	for (int i = 0; i < 500; ++i) {
		const vec3d pos = vm_vec_new(static_cast<float>(i % 25) * 100.0f, static_cast<float>(i / 25) * 100.0f, 0.0f);
		ship_create(&vmd_identity_matrix, &pos, 0, ("Ship " + std::to_string(i)).c_str());
	}
	message_tables_close();
	messages_init();
	for (int i = 0; i < 500; ++i) {
		MissionMessage m;
		strcpy_s(m.name, "Yes");
		m.persona_index = -1;
		m.sender_filter.ship_name.push_back("Ship " + std::to_string(i));
		if (i % 10 == 0) {
			m.outer_filter.ship_name.push_back("Ship " + std::to_string(499 - i));
			m.outer_filter_radius = 1000;
		}
		Messages.push_back(std::move(m));
	}
	Num_messages = Num_builtin_messages = 500;
	int sender = 0;
	for (auto _ : state) {
		sender = (sender + 7) % 500;
		benchmark::DoNotOptimize(get_builtin_message(MESSAGE_ATTACK_SUBSYSTEM, -1, &Ships[sender], nullptr));
	}
	message_tables_close();
	obj_delete_all();
	ship_level_init();
	model_unload(21, 1);
	Ship_info.clear();
}
BENCHMARK(BM_BuiltinMessageChoice)->Unit(benchmark::kMicrosecond);

} // namespace
