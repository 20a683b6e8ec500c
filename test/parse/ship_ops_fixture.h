#pragma once

// A small hand-written mission for the ship operators: two friendly fighters (the player's and a
// wingman), a hostile wing of two, a hostile ship that has not arrived yet and a hostile wing
// whose ships are all still to come. Formulas are read as a mission file gives them; replay
// checks run the host's side and a client's side of the formula packet in memory.

#include "mission/mission_fixture.h"

#include "ai/ai.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "parse/parse_fixture.h"

namespace shipops {

using missiontest::object_text;
using missiontest::with;

const std::string Player_flags = "+Flags: ( \"player-start\" )\n";

inline std::string ops_mission()
{
	std::string objects = object_text(with({{"keys", Player_flags}}));
	objects += object_text(with({{"name", "Alpha 2"}, {"location", "100, 0, 0"}}));
	// Wing members arrive with their wing, not by cues of their own.
	objects += object_text(
	    with({{"name", "Beta 1"}, {"team", "Hostile"}, {"location", "0, 0, 1000"}, {"arrival_cue", "( false )"}}));
	objects += object_text(
	    with({{"name", "Beta 2"}, {"team", "Hostile"}, {"location", "0, 100, 1000"}, {"arrival_cue", "( false )"}}));
	objects += object_text(
	    with({{"name", "Later"}, {"team", "Hostile"}, {"location", "0, 0, 3000"}, {"arrival_cue", "( false )"}}));
	objects += object_text(with(
	    {{"name", "Gamma 1"}, {"team", "Hostile"}, {"location", "500, 0, 2000"}, {"arrival_cue", "( false )"}}));
	const std::string wings = "$Name: Beta\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n"
	                          "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
	                          "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
	                          "$Ships: ( \"Beta 1\" \"Beta 2\" )\n\n"
	                          "$Name: Gamma\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n"
	                          "$Arrival Location: Hyperspace\n$Arrival Cue: ( false )\n"
	                          "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
	                          "$Ships: ( \"Gamma 1\" )\n";
	return missiontest::mission_text(objects, wings);
}

class ShipOpsTest : public missiontest::MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 50.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret01", 20.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret02", 20.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "sensors", 10.0f);
		prepare_classes();
		ASSERT_TRUE(load("ops.vt2", ops_mission()));
		Player_ai = Player_obj != nullptr ? &Ai_info[Ships[Player_obj->instance].ai_index] : nullptr;
		// Network signatures as a network game hands them out, so replays find their ships.
		for (size_t i = 0; i < Parse_objects.size(); ++i) {
			Parse_objects[i].net_signature = static_cast<ushort>(100 + i);
			if (ship* s = live(Parse_objects[i].name)) {
				Objects[s->objnum].net_signature = Parse_objects[i].net_signature;
			}
		}
		for (int i = 0; i < Num_wings; ++i) {
			Wings[i].net_signature = static_cast<ushort>(300 + i);
		}
	}
	void TearDown() override
	{
		Game_mode = GM_NORMAL;
		Net_player = saved_net_player_;
		Current_sexp_network_packet.clear_sent();
		Player_ai = nullptr;
		MissionTest::TearDown();
	}

	// Changes to the class table and model before the mission loads.
	virtual void prepare_classes() {}

	static int formula(const std::string& text)
	{
		load_table_text(text, "ops.vt2");
		return get_sexp_main();
	}
	// Evaluates a formula and gives its value as a mission would see it.
	static int run(const std::string& text)
	{
		const int f = formula(text);
		const int result = eval_sexp(f);
		const int recorded = Sexp_nodes[f].value;
		return (recorded == SEXP_NAN || recorded == SEXP_NAN_FOREVER || recorded == SEXP_KNOWN_TRUE ||
		        recorded == SEXP_KNOWN_FALSE)
		           ? recorded
		           : result;
	}
	// The same with warnings recorded instead of thrown.
	int run_warned(const std::string& text)
	{
		os::dialogs::set_warning_recorder(&warnings);
		const int v = run(text);
		os::dialogs::set_warning_recorder(nullptr);
		return v;
	}

	static object* obj(const char* name)
	{
		ship* s = live(name);
		return s != nullptr ? &Objects[s->objnum] : nullptr;
	}
	static ship_subsys* subsys(const char* ship_name, const char* name)
	{
		return ship_get_subsys(live(ship_name), name);
	}
	static float percent_of(const ship_subsys* ss) { return 100.0f * ss->current_hits / ss->max_hits; }
	static p_object* pending(const char* name)
	{
		const ship_registry_entry* e = ship_registry_get(name);
		return e != nullptr && e->has_p_objp() ? &Parse_objects[static_cast<size_t>(e->pobj_num)] : nullptr;
	}

	// Runs formulas as the server of a network game and gives the packet a client would receive.
	std::vector<ubyte> as_host(const std::vector<std::string>& formulas)
	{
		host_.flags = NETINFO_FLAG_AM_MASTER;
		Net_player = &host_;
		Game_mode = GM_NORMAL | GM_MULTIPLAYER;
		Current_sexp_network_packet.clear_sent();
		for (const auto& f : formulas) {
			run(f);
		}
		std::vector<ubyte> bytes(Current_sexp_network_packet.sent().begin(), Current_sexp_network_packet.sent().end());
		Current_sexp_network_packet.clear_sent();
		Game_mode = GM_NORMAL;
		Net_player = saved_net_player_;
		return bytes;
	}
	// Replays a received packet as a client, warnings recorded.
	void as_client(const std::vector<ubyte>& bytes)
	{
		client_.flags = 0;
		Net_player = &client_;
		Game_mode = GM_NORMAL | GM_MULTIPLAYER;
		os::dialogs::set_warning_recorder(&warnings);
		Current_sexp_network_packet.load(bytes.data(), static_cast<int>(bytes.size()));
		multi_sexp_eval();
		os::dialogs::set_warning_recorder(nullptr);
		Game_mode = GM_NORMAL;
		Net_player = saved_net_player_;
	}

	// One hand-made packet entry: code, value byte count, values, terminator.
	static std::vector<ubyte> entry(int op, const std::vector<ubyte>& values)
	{
		std::vector<ubyte> out;
		for (int i = 0; i < 4; ++i) {
			out.push_back(static_cast<ubyte>(static_cast<uint32_t>(op) >> (8 * i)));
		}
		out.push_back(static_cast<ubyte>(values.size()));
		out.push_back(static_cast<ubyte>(values.size() >> 8));
		out.insert(out.end(), values.begin(), values.end());
		out.push_back(sexp_network_packet::TERMINATOR);
		return out;
	}
	static void put_int(std::vector<ubyte>& v, int x)
	{
		for (int i = 0; i < 4; ++i) {
			v.push_back(static_cast<ubyte>(static_cast<uint32_t>(x) >> (8 * i)));
		}
	}
	static void put_ushort(std::vector<ubyte>& v, ushort x)
	{
		v.push_back(static_cast<ubyte>(x));
		v.push_back(static_cast<ubyte>(x >> 8));
	}

  private:
	net_player host_;
	net_player client_;
	net_player* saved_net_player_ = Net_player;
};

} // namespace shipops
