// The two per-frame hooks of the catalogue at scale: "On Object Render" asked and run for every
// drawn object, and "On Weapon Equipped" run for every ship with a "Weapon class" condition, each
// with 1, 5 and 20 bound Lua actions.

#include <benchmark/benchmark.h>

#include "object/object.h"
#include "scripting/global_hooks.h"
#include "scripting/render_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <cstring>

namespace {

// place_objects and the loops below index Objects and Ships straight up to these counts, so
// neither may exceed the size of its table.
constexpr int Render_objects = 5000;
constexpr int Equipped_ships = 500;

// Compiles the Lua text in the given session. Without override_body the action's override_function
// keeps its default state, as in the weapon benchmark; language is set only beside a function that
// has been compiled.
script_action lua_action(lua_State* L, const char* body, const char* override_body = nullptr)
{
	script_action action;
	action.hook.hook_function.language = 1;
	action.hook.hook_function.function = luacpp::LuaFunction::createFromCode(L, body, "bench");
	if (override_body != nullptr) {
		action.hook.override_function.language = 1;
		action.hook.override_function.function = luacpp::LuaFunction::createFromCode(L, override_body, "bench");
	}
	return action;
}

// Objects of the given type in the first slots of the object table, each its own instance.
void place_objects(int count, int type)
{
	// The table is reset first, then slots are written directly rather than through object
	// creation. Signatures start at 1, so each placed object has a distinct, nonzero one.
	obj_init();
	for (int i = 0; i < count; ++i) {
		Objects[i].type = type;
		Objects[i].instance = i;
		Objects[i].signature = i + 1;
	}
}

// Takes the same count as place_objects. Only type and instance are reset; the signatures stay as
// they were.
void clear_objects(int count)
{
	for (int i = 0; i < count; ++i) {
		Objects[i].type = OBJ_NONE;
		Objects[i].instance = -1;
	}
}

// The firing of the render queue for one object, as obj_queue_render has it.
bool queue_render_site(object* objp)
{
	const auto& hook = scripting::hooks::OnObjectRender;
	// Leaving here skips building the conditions and the parameter list, so a hook that is not
	// active costs just this question.
	if (!hook->isActive()) {
		return false;
	}
	scripting::api::Current_scene = nullptr;
	const scripting::hooks::ObjectDrawConditions conditions{objp};
	const auto variables = scripting::hook_param_list(scripting::hook_param("Self", 'o', objp));
	// The override answer is taken before the actions run and does not stop them: run is called
	// either way, and the answer is only handed back to the caller.
	const bool replaced = hook->isOverride(conditions, variables);
	hook->run(conditions, variables);
	return replaced;
}

// One iteration passes over all 5000 objects, so with 20 bound actions it covers 100,000 pairs of
// object and action.
void BM_ObjectRenderHook(benchmark::State& state)
{
	Script_system.Clear();
	lua_State* L = Script_system.GetLuaSession();
	for (int i = 0; i < state.range(0); ++i) {
		// The Lua global is unset at the first call, hence "or 0". The override body returns
		// false, so the override path is exercised without claiming the object.
		Script_system.AddConditionedHook(scripting::hooks::OnObjectRender->getHookId(),
		                                 lua_action(L, "drawn = (drawn or 0) + 1", "return false"));
	}
	place_objects(Render_objects, OBJ_DEBRIS);
	// The flag is shared by the whole process, so its old value is kept and put back after the
	// loop.
	const bool saved = Scripting_game_init_run;
	Scripting_game_init_run = true;
	int replaced = 0;
	for (auto _ : state) {
		for (int i = 0; i < Render_objects; ++i) {
			replaced += queue_render_site(&Objects[i]);
		}
	}
	benchmark::DoNotOptimize(replaced);
	// An item is one object, however many actions are bound, so the rates of the three arguments
	// compare directly.
	state.SetItemsProcessed(state.iterations() * Render_objects);
	Scripting_game_init_run = saved;
	clear_objects(Render_objects);
	Script_system.Clear();
}
BENCHMARK(BM_ObjectRenderHook)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// Every tenth ship carries the class the condition names, the others a different one.
void BM_WeaponEquippedHook(benchmark::State& state)
{
	Script_system.Clear();
	// A full copy, because the assign below replaces the whole table with two entries; it is put
	// back at the end.
	const auto saved_info = Weapon_info;
	Weapon_info.assign(2, weapon_info());
	std::strcpy(Weapon_info[0].name, "Bench Laser");
	std::strcpy(Weapon_info[1].name, "Bench Missile");
	lua_State* L = Script_system.GetLuaSession();
	const auto& key = scripting::hooks::WeaponEquippedConditions::conditions.at("Weapon class");
	for (int i = 0; i < state.range(0); ++i) {
		script_action action = lua_action(L, "armed = (armed or 0) + 1");
		// "Bench Missile" is entry 1, which the loop below gives to ships 0, 10, 20 and so on up
		// to 490: 50 of the 500 match, and 450 firings are there to be turned down by the
		// condition.
		action.local_conditions.push_back(key->parse("Bench Missile"));
		Script_system.AddConditionedHook(scripting::hooks::OnWeaponEquipped->getHookId(), std::move(action));
	}
	place_objects(Equipped_ships, OBJ_SHIP);
	for (int i = 0; i < Equipped_ships; ++i) {
		Ships[i] = ship();
		// Matches Objects[i].instance from place_objects, so object and ship refer to each other
		// by the same index.
		Ships[i].objnum = i;
		Ships[i].weapons.primary_bank_weapons[0] = 0;
		Ships[i].weapons.secondary_bank_weapons[1] = i % 10 == 0 ? 1 : 0;
	}
	const bool saved = Scripting_game_init_run;
	Scripting_game_init_run = true;
	for (auto _ : state) {
		for (int i = 0; i < Equipped_ships; ++i) {
			if (scripting::hooks::OnWeaponEquipped->isActive()) {
				// Each ship targets the next one; ship 499 has no successor and passes a null
				// target.
				object* target = i + 1 < Equipped_ships ? &Objects[i + 1] : nullptr;
				scripting::hooks::OnWeaponEquipped->run(
					scripting::hooks::WeaponEquippedConditions{&Ships[i], target},
					scripting::hook_param_list(scripting::hook_param("User", 'o', &Objects[i]),
				                               scripting::hook_param("Target", 'o', target)));
			}
		}
	}
	state.SetItemsProcessed(state.iterations() * Equipped_ships);
	Scripting_game_init_run = saved;
	// The ships go back to defaults before the saved weapon table returns, so none keeps an index
	// that was meant for the two bench entries.
	for (int i = 0; i < Equipped_ships; ++i) {
		Ships[i] = ship();
	}
	clear_objects(Equipped_ships);
	Weapon_info = saved_info;
	Script_system.Clear();
}
BENCHMARK(BM_WeaponEquippedHook)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
