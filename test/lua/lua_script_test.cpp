// Lua test scripts: each script in this folder runs as one test, once, in a frame of the demo's
// first mission flown headless. The runner hands the script the mission's ships by name in the
// table `ships` (and its wings, parsed ships and messages in `wings`, `parsed_ships`, `messages`;
// `ship(name)` finds a ship that arrived later, nil while it has not) and the checks
// `check(cond, [text])` and `expect_eq(got, want, [text])`; a failed check is reported with the
// script's file and line. `reported(text)` counts the script errors
// reported so far whose text holds the given one. A script that returns a function has it called
// at the next frame, for the checks of what the frame between did; a function that returns a
// function in turn goes on to the frame after, so a script can step game time frame by frame.
//
// Lines at the top of a script set the run up:
//   -- expect-warning: <text>   the run must report an engine warning holding the text
//   -- setting: nil-for-invalid handles that are not valid come back as nil
//   -- run-for: <seconds>       mission seconds the run lasts (1.5 when not given)
//   -- expect-log: <text>       a line of the run's debug log must hold the text
//   -- fixture: movie <path>    a 1 s 64x48 10 fps movie with sound at that path under data/
//   -- fixture: apng <path>     a 4x4 three-frame animated PNG (100, 200, 300 ms) there

#include "bmpman/image_writers.h"
#include "cutscene/movie_writer.h"
#include "e2e/demo_run.h"

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path& script_folder()
{
	static const fs::path folder = fs::path(VT2_TEST_DATA_DIR).parent_path() / "lua";
	return folder;
}

std::vector<std::string> script_names()
{
	std::vector<std::string> names;
	for (const auto& entry : fs::directory_iterator(script_folder())) {
		if (entry.path().extension() == ".lua") {
			names.push_back(entry.path().stem().string());
		}
	}
	std::sort(names.begin(), names.end());
	return names;
}

struct script_setup {
	std::vector<std::string> expected_warnings;
	std::vector<std::string> expected_log;
	bool nil_for_invalid = false;
	float run_for = 1.5f;
	// (kind, path under data/) of the files made for the run.
	std::vector<std::pair<std::string, std::string>> fixtures;
};

script_setup read_setup(const std::string& text)
{
	script_setup setup;
	std::istringstream in(text);
	std::string line;
	const std::string warning_key = "-- expect-warning: ";
	const std::string run_for_key = "-- run-for: ";
	const std::string fixture_key = "-- fixture: ";
	const std::string log_key = "-- expect-log: ";
	while (std::getline(in, line) && line.rfind("--", 0) == 0) {
		if (line.rfind(warning_key, 0) == 0) {
			setup.expected_warnings.push_back(line.substr(warning_key.size()));
		} else if (line == "-- setting: nil-for-invalid") {
			setup.nil_for_invalid = true;
		} else if (line.rfind(run_for_key, 0) == 0) {
			setup.run_for = std::max(1.5f, std::stof(line.substr(run_for_key.size())));
		} else if (line.rfind(log_key, 0) == 0) {
			setup.expected_log.push_back(line.substr(log_key.size()));
		} else if (line.rfind(fixture_key, 0) == 0) {
			std::istringstream words(line.substr(fixture_key.size()));
			std::string kind, path;
			words >> kind >> path;
			setup.fixtures.emplace_back(kind, path);
		}
	}
	return setup;
}

std::vector<uint8_t> fixture_bytes(const std::string& kind)
{
	if (kind == "movie") {
		movie_test::MovieSpec spec;
		spec.width = 64;
		spec.height = 48;
		spec.fps = 10;
		spec.frames = 10;
		return movie_test::make_movie(spec);
	}
	if (kind == "apng") {
		std::vector<imgtest::apng_frame> frames(3);
		const uint32_t colours[] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu};
		for (size_t i = 0; i < frames.size(); ++i) {
			frames[i].img = imgtest::image::solid(4, 4, colours[i]);
			frames[i].delay_num = static_cast<uint16_t>(i + 1);
		}
		return imgtest::apng(4, 4, frames);
	}
	return {};
}

void write_fixtures(const fs::path& root, const script_setup& setup)
{
	for (const auto& [kind, path] : setup.fixtures) {
		const std::vector<uint8_t> bytes = fixture_bytes(kind);
		ASSERT_FALSE(bytes.empty()) << "no fixture of kind " << kind;
		const fs::path file = root / "data" / path;
		fs::create_directories(file.parent_path());
		std::ofstream out(file, std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
}

std::vector<std::string>* Failures = nullptr;

// "file:line: " of the script line that called the check.
std::string caller_place(lua_State* L)
{
	lua_Debug ar;
	if (lua_getstack(L, 1, &ar) == 0 || lua_getinfo(L, "Sl", &ar) == 0) {
		return "?: ";
	}
	return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
}

std::string text_at(lua_State* L, int index)
{
	lua_getglobal(L, "tostring");
	lua_pushvalue(L, index);
	lua_call(L, 1, 1);
	const char* s = lua_tostring(L, -1);
	std::string out = s != nullptr ? s : "";
	lua_pop(L, 1);
	return out;
}

int lua_check(lua_State* L)
{
	if (!lua_toboolean(L, 1)) {
		Failures->push_back(caller_place(L) + (lua_gettop(L) >= 2 ? text_at(L, 2) : std::string("check failed")));
	}
	return 0;
}

std::vector<std::string>* Lua_errors = nullptr;

int lua_reported(lua_State* L)
{
	const char* text = luaL_checkstring(L, 1);
	lua_pushinteger(L, std::count_if(Lua_errors->begin(), Lua_errors->end(),
	                                 [&](const std::string& e) { return e.find(text) != std::string::npos; }));
	return 1;
}

int lua_ship(lua_State* L)
{
	const ship_registry_entry* entry = ship_registry_get(luaL_checkstring(L, 1));
	if (entry == nullptr || !entry->has_objp() || entry->objp()->type != OBJ_SHIP) {
		lua_pushnil(L);
		return 1;
	}
	scripting::ship_handle_value(L, entry->objp()).pushValue(L);
	return 1;
}

int lua_expect_eq(lua_State* L)
{
	if (!lua_equal(L, 1, 2)) {
		std::string text = caller_place(L) + "expected " + text_at(L, 2) + ", got " + text_at(L, 1);
		if (lua_gettop(L) >= 3) {
			text += " (" + text_at(L, 3) + ")";
		}
		Failures->push_back(text);
	}
	return 0;
}

// Runs the script once, at the first frame a second into the mission, when the wings have arrived;
// a function the script returns runs at the frame after, and so on while each returns another.
struct script_runner {
	executor::CallbackResult flip()
	{
		if (done) {
			return executor::CallbackResult::Done;
		}
		if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION) || Missiontime < (1 << 16)) {
			return executor::CallbackResult::Reschedule;
		}
		if (!ran) {
			run();
			ran = true;
			if (next_frame != LUA_NOREF) {
				return executor::CallbackResult::Reschedule;
			}
		} else {
			run_next_frame();
			if (next_frame != LUA_NOREF) {
				return executor::CallbackResult::Reschedule;
			}
			ran_next_frame = true;
		}
		done = true;
		return executor::CallbackResult::Done;
	}

	// The checks write into this runner while the script runs, and script errors are recorded.
	void begin()
	{
		Failures = &failures;
		Lua_errors = &lua_errors;
		os::dialogs::set_lua_error_recorder(&lua_errors);
		Lua_API_returns_nil_instead_of_invalid_object = setup.nil_for_invalid;
	}
	void end(lua_State* L, int top)
	{
		Lua_API_returns_nil_instead_of_invalid_object = false;
		lua_settop(L, top);
		os::dialogs::set_lua_error_recorder(nullptr);
		Failures = nullptr;
		Lua_errors = nullptr;
	}
	void call(lua_State* L, int results)
	{
		if (lua_pcall(L, 0, results, 0) != 0) {
			const char* message = lua_tostring(L, -1);
			failures.push_back(message != nullptr ? message : "the script raised an error");
		} else if (results > 0 && lua_isfunction(L, -1)) {
			next_frame = luaL_ref(L, LUA_REGISTRYINDEX);
		}
	}

	void run()
	{
		lua_State* L = Script_system.GetLuaSession();
		const int top = lua_gettop(L);
		begin();
		lua_register(L, "check", lua_check);
		lua_register(L, "reported", lua_reported);
		lua_register(L, "expect_eq", lua_expect_eq);
		lua_register(L, "ship", lua_ship);
		lua_newtable(L);
		for (const auto& entry : Ship_registry) {
			if (entry.has_objp() && entry.objp()->type == OBJ_SHIP) {
				scripting::ship_handle_value(L, entry.objp()).pushValue(L);
				lua_setfield(L, -2, entry.name);
			}
		}
		lua_setglobal(L, "ships");
		lua_newtable(L);
		for (int i = 0; i < Num_wings; ++i) {
			scripting::ade_set_args(L, "o", scripting::api::l_Wing.Set(i));
			lua_setfield(L, -2, Wings[i].name);
		}
		lua_setglobal(L, "wings");
		lua_newtable(L);
		for (auto& p : Parse_objects) {
			scripting::ade_set_args(L, "o", scripting::api::l_ParseObject.Set(scripting::api::parse_object_h(&p)));
			lua_setfield(L, -2, p.name);
		}
		lua_setglobal(L, "parsed_ships");
		lua_newtable(L);
		for (size_t i = 0; i < Messages.size(); ++i) {
			scripting::ade_set_args(L, "o", scripting::api::l_Message.Set(static_cast<int>(i)));
			lua_setfield(L, -2, Messages[i].name);
		}
		lua_setglobal(L, "messages");
		const std::string chunk = "@test/lua/" + name + ".lua";
		if (luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != 0) {
			failures.push_back(lua_tostring(L, -1));
		} else {
			call(L, 1);
		}
		end(L, top);
	}

	void run_next_frame()
	{
		lua_State* L = Script_system.GetLuaSession();
		const int top = lua_gettop(L);
		begin();
		lua_rawgeti(L, LUA_REGISTRYINDEX, next_frame);
		luaL_unref(L, LUA_REGISTRYINDEX, next_frame);
		next_frame = LUA_NOREF;
		call(L, 1);
		end(L, top);
	}

	std::string name;
	std::string text;
	script_setup setup;
	std::vector<std::string> failures;
	std::vector<std::string> lua_errors;
	int next_frame = LUA_NOREF;
	bool done = false;
	bool ran = false;
	bool ran_next_frame = false;
};

class LuaScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LuaScriptTest, Passes)
{
	const std::string name = GetParam();
	std::ifstream in(script_folder() / (name + ".lua"));
	ASSERT_TRUE(in) << name;
	std::stringstream text;
	text << in.rdbuf();

	const auto runner = std::make_shared<script_runner>();
	runner->name = name;
	runner->text = text.str();
	runner->setup = read_setup(runner->text);
	executor::OnFrameExecutor->post([runner] { return runner->flip(); });

	demo_test::DemoRun demo([&](const fs::path& root) { write_fixtures(root, runner->setup); });
	demo.quit_at = runner->setup.run_for;
	demo.small_window = true;
	const demo_test::run_result r = demo.play({"-start_mission", "demo-01"});
	runner->done = true;

	ASSERT_TRUE(runner->ran) << "the mission never reached its first second";
	EXPECT_TRUE(runner->next_frame == LUA_NOREF || runner->ran_next_frame) << "the run ended before the next frame";
	for (const auto& failure : runner->failures) {
		ADD_FAILURE() << failure;
	}
	for (const auto& expected : runner->setup.expected_warnings) {
		const bool seen = std::any_of(r.warnings.begin(), r.warnings.end(),
		                              [&](const std::string& w) { return w.find(expected) != std::string::npos; });
		EXPECT_TRUE(seen) << "no warning holds \"" << expected << "\"";
	}
	for (const auto& expected : runner->setup.expected_log) {
		EXPECT_TRUE(demo_test::DemoRun::has(r, expected)) << "no log line holds \"" << expected << "\"";
	}
}

INSTANTIATE_TEST_SUITE_P(Demo, LuaScriptTest, ::testing::ValuesIn(script_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
