// The "Mission" library's object-list iterators and its timed wait.

#include "scripting/api/libs/mission.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "executor/executor.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "prop/prop.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaFunction.h"
#include "ship/ship.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

namespace scripting {
namespace api {

namespace {

// Gives scripts iterators over the mission's objects and a promise that resolves after a span of
// mission time. Linked lists and slot arrays are walked by two templates whose closures hold the
// position; both pass over an object number that is out of range, of type OBJ_NONE or marked
// Should_be_dead. The arrival list needs no closure: a plain function takes the previous element
// back from Lua. The timed wait posts a callback to the simulation executor, which runs it again
// until the time has elapsed or the captured game state context has become invalid.
bool object_is_live(int objnum)
{
	return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE &&
	       !Objects[objnum].flags[Object::Object_Flags::Should_be_dead];
}

// Turns what ade_set_args left on top of the Lua stack into the list that a LuaFunction callback
// returns. With pushed at 0 a nil is pushed first, so there is a value at -1 in either case, and
// the pop leaves the stack balanced.
luacpp::LuaValueList one_value(lua_State* L, int pushed)
{
	luacpp::LuaValueList out;
	if (pushed < 1) {
		lua_pushnil(L);
	}
	out.push_back(luacpp::LuaValue::fromStack(L, -1));
	lua_pop(L, 1);
	return out;
}

// Ends a for .. in loop, since Lua stops at the first nil; passing 0 makes one_value push that nil
// itself.
luacpp::LuaValueList nil_value(lua_State* L)
{
	return one_value(L, 0);
}

// A list iterator remembers the node it stands on together with the object it held then. The
// nodes are slots of fixed arrays, so the pointer is never freed memory; a node that was unlinked
// or reused since the last call no longer matches and ends the walk instead of leading it astray.
template <typename Node>
int linked_list_iterator(lua_State* L, Node* head, int used_flag, const ade_obj<object_h>& type)
{
	// Standing on the head means that no element is held. That is so before the first call and
	// again after the end, so a call made after the closing nil starts a new walk.
	Node* cursor = head;
	object_h held;
	// Captured by copy and mutable, so cursor and held live on in the closure between calls. Each
	// getter call builds a closure of its own, which keeps nested loops over the same list apart.
	auto next = [=](lua_State* L, const luacpp::LuaValueList&) mutable {
		if (cursor != head) {
			// The flag shows that the node is in use and the number that it names the same object
			// slot; held.isValid() then asks the handle itself, since a number alone could have
			// been given to a new object.
			const bool still_there = (cursor->flags & used_flag) != 0 && cursor->objnum == held.objnum &&
			                         held.isValid();
			if (!still_there) {
				cursor = head;
				held = object_h();
				return nil_value(L);
			}
		}
		// Steps at least once, so the element returned last is left behind, then goes on past dead
		// objects. With nodes A, B and C and B marked Should_be_dead, the call after A returns C.
		do {
			cursor = cursor->next;
		} while (cursor != nullptr && cursor != head && !object_is_live(cursor->objnum));
		if (cursor == nullptr || cursor == head) {
			cursor = head;
			held = object_h();
			return nil_value(L);
		}
		// Kept for the next call, which compares the node with it before stepping on.
		held = object_h(cursor->objnum);
		return one_value(L, ade_set_args(L, "o", type.Set(held)));
	};
	return ade_set_args(L, "u", luacpp::LuaFunction::createFromStdFunction(L, next));
}

// Slot arrays walk forward once; past the end every call gives nil.
template <typename ObjnumOf>
int slot_iterator(lua_State* L, ObjnumOf objnum_of, size_t (*size)(), const ade_obj<object_h>& type)
{
	size_t slot = 0;
	auto next = [=](lua_State* L, const luacpp::LuaValueList&) mutable {
		// The size is asked for on each pass instead of being stored, so a container that grows or
		// shrinks between calls is still indexed within its bounds.
		while (slot < size()) {
			// The slot moves on before the test, so it is looked at once whether or not it holds a
			// live object. If slot 0 gives -1 and slot 1 a live object, the first call returns the
			// object of slot 1 and leaves slot at 2.
			const int objnum = objnum_of(slot++);
			if (object_is_live(objnum)) {
				return one_value(L, ade_set_args(L, "o", type.Set(object_h(objnum))));
			}
		}
		return nil_value(L);
	};
	return ade_set_args(L, "u", luacpp::LuaFunction::createFromStdFunction(L, next));
}

#define MISSION_LIST_RETURNS "Can be used in a for .. in loop. Is not valid for more than one frame."

// Lua calls this with the loop's state and control values. The star passes over the nil state; the
// control is the element returned last, or the list's head on the first call. Returning no value
// reads as nil and ends the loop.
int arrival_list_iter(lua_State* L)
{
	parse_object_h* h = nullptr;
	if (!ade_get_args(L, "*o", l_ParseObject.GetPtr(&h)) || h == nullptr) {
		return 0;
	}
	// The list's head is no record of the mission, so only the walk's own start may name it.
	p_object* at = h->_obj == &Ship_arrival_list ? &Ship_arrival_list : h->getObject();
	if (at == nullptr) {
		return 0;
	}
	// The list closes on its head, so meeting the head again is the end; an empty list gets there
	// on the first step.
	p_object* next = GET_NEXT(at);
	if (next == nullptr || next == &Ship_arrival_list) {
		return 0;
	}
	return ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(next)));
}

// Hands Lua the three values of a generic for: the iterator function, an unused nil state and the
// head as the first control value. The position thus travels in the loop's control variable.
int mission_getArrivalList(lua_State* L)
{
	lua_pushcfunction(L, arrival_list_iter);
	lua_pushnil(L);
	ade_set_args(L, "o", l_ParseObject.Set(parse_object_h(&Ship_arrival_list)));
	return 3;
}
const ade_func l_Mission_getArrivalList("getArrivalList", mission_getArrivalList, l_Mission, nullptr,
                                        "Get an iterator to the list of ships in this mission that have not yet "
                                        "arrived",
                                        "iterator<parse_object>",
                                        "An iterator across all parse objects in the arrival list. " MISSION_LIST_RETURNS);

// List and flag must belong together: linked_list_iterator tests SHIP_OBJ_USED on nodes of
// Ship_obj_list to see whether the one it stopped on is still in use.
int mission_getShipList(lua_State* L)
{
	return linked_list_iterator(L, &Ship_obj_list, SHIP_OBJ_USED, l_Ship);
}
const ade_func l_Mission_getShipList("getShipList", mission_getShipList, l_Mission, nullptr,
                                     "Get an iterator to the list of ships in this mission", "iterator<ship>",
                                     "An iterator across all ships in the mission. " MISSION_LIST_RETURNS);

int mission_getMissileList(lua_State* L)
{
	return linked_list_iterator(L, &Missile_obj_list, MISSILE_OBJ_USED, l_Weapon);
}
const ade_func l_Mission_getMissileList("getMissileList", mission_getMissileList, l_Mission, nullptr,
                                        "Get an iterator to the list of missiles in this mission", "iterator<weapon>",
                                        "An iterator across all missiles in the mission. " MISSION_LIST_RETURNS);

int mission_getWeaponList(lua_State* L)
{
	// The written size_t return type matters: a lambda converts only to a function pointer with
	// exactly its own return type, and slot_iterator takes one that returns size_t.
	return slot_iterator(
		L, [](size_t i) { return Weapons[i].objnum; }, []() -> size_t { return MAX_WEAPONS; }, l_Weapon);
}
const ade_func l_Mission_getWeaponList("getWeaponList", mission_getWeaponList, l_Mission, nullptr,
                                       "Get an iterator to the list of weapons (lasers, missiles, etc.) in this "
                                       "mission",
                                       "iterator<weapon>",
                                       "An iterator across all weapons in the mission, including lasers, missiles, "
                                       "and flak. " MISSION_LIST_RETURNS);

int mission_getBeamList(lua_State* L)
{
	return slot_iterator(
		L, [](size_t i) { return Beams[i].objnum; }, []() -> size_t { return MAX_BEAMS; }, l_Beam);
}
const ade_func l_Mission_getBeamList("getBeamList", mission_getBeamList, l_Mission, nullptr,
                                     "Get an iterator to the list of beams in this mission", "iterator<beam>",
                                     "An iterator across all beams in the mission. " MISSION_LIST_RETURNS);

int mission_getAsteroidList(lua_State* L)
{
	return linked_list_iterator(L, &Asteroid_obj_list, ASTEROID_OBJ_USED, l_Asteroid);
}
const ade_func l_Mission_getAsteroidList("getAsteroidList", mission_getAsteroidList, l_Mission, nullptr,
                                         "Get an iterator to the list of asteroids in this mission",
                                         "iterator<asteroid>",
                                         "An iterator across all asteroids in the mission. " MISSION_LIST_RETURNS);

int mission_getDebrisList(lua_State* L)
{
	return slot_iterator(
		L,
		[](size_t i) {
			// The number of a slot not marked Used is not consulted; -1 takes its place and fails
			// the range test of object_is_live.
			const debris& d = Debris[i];
			return d.flags[Debris_Flags::Debris_Flags::Used] ? d.objnum : -1;
		},
		[]() { return Debris.size(); }, l_Debris);
}
const ade_func l_Mission_getDebrisList("getDebrisList", mission_getDebrisList, l_Mission, nullptr,
                                       "Get an iterator to the list of debris in this mission", "iterator<debris>",
                                       "An iterator across all debris in the mission. " MISSION_LIST_RETURNS);

int mission_getFireballList(lua_State* L)
{
	return slot_iterator(
		L, [](size_t i) { return Fireballs[i].objnum; }, []() { return Fireballs.size(); }, l_Fireball);
}
const ade_func l_Mission_getFireballList("getFireballList", mission_getFireballList, l_Mission, nullptr,
                                         "Get an iterator to the list of fireballs in this mission",
                                         "iterator<fireball>",
                                         "An iterator across all fireballs in the mission. " MISSION_LIST_RETURNS);

int mission_getPropList(lua_State* L)
{
	// A prop slot can be empty and must not be read through then, so has_value() is asked first
	// and an empty slot counts as -1.
	return slot_iterator(
		L, [](size_t i) { return Props[i].has_value() ? Props[i]->objnum : -1; }, []() { return Props.size(); },
		l_Prop);
}
const ade_func l_Mission_getPropList("getPropList", mission_getPropList, l_Mission, nullptr,
                                     "Get an iterator to the list of props in this mission", "iterator<prop>",
                                     "An iterator across all props in the mission. " MISSION_LIST_RETURNS);

// ---- Timed waits ----------------------------------------------------------------------------------

int Next_time_context_id = 0;

// Backs the promise of waitAsync: it holds the end time and, once given a resolver, calls it with
// true when the wait is aborted or false when the time has passed. It must be owned by a
// shared_ptr, because setResolver calls shared_from_this.
class time_resolve_context : public resolve_context, public std::enable_shared_from_this<time_resolve_context> {
  public:
	explicit time_resolve_context(TIMESTAMP until) : m_timestamp(until), m_id(Next_time_context_id++)
	{
		nprintf(("scripting", "waitAsync: Creating asynchronous context %d.\n", m_id));
	}

	void setResolver(Resolver resolver) override
	{
		// The posted callback holds this reference, so the context lives until the callback is
		// done, even if the promise has been dropped.
		auto self = shared_from_this();
		executor::OnSimulationExecutor->post(executor::runInContext(
			executor::GameStateExecutionContext::captureContext(),
			[self, resolver = std::move(resolver)](executor::IExecutionContext::State state) {
				// Tested before the time, so a wait whose context went invalid is aborted even
				// when its time has also run out.
				if (state == executor::IExecutionContext::State::Invalid) {
					const int current = gameseq_get_state();
					mprintf(("waitAsync: Context is invalid, possibly due to a game state change (current state is "
					         "%s).  Aborting asynchronous context %d.\n",
					         current >= 0 ? GS_state_text[current] : "none", self->m_id));
					resolver(true, luacpp::LuaValueList());
					return executor::CallbackResult::Done;
				}
				// Reschedule keeps the callback with the executor to be asked again later, so the
				// game is not blocked meanwhile.
				if (!timestamp_elapsed(self->m_timestamp)) {
					return executor::CallbackResult::Reschedule;
				}
				nprintf(("scripting", "waitAsync: Timestamp has elapsed for asynchronous context %d.\n", self->m_id));
				resolver(false, luacpp::LuaValueList());
				return executor::CallbackResult::Done;
			}));
	}

  private:
	TIMESTAMP m_timestamp;
	int m_id;
};

int mission_waitAsync(lua_State* L)
{
	float seconds = -1.0f;
	if (!ade_get_args(L, "f", &seconds)) {
		return 0;
	}
	// Written as a negated comparison so that NaN is refused too: NaN > 0 is false, whereas a test
	// for seconds <= 0 would let it through.
	if (!(seconds > 0.0f)) {
		os::dialogs::LuaError(L, "Invalid wait time %f specified. Must be greater than zero.", seconds);
		return 0;
	}
	// Seconds become whole milliseconds with the fraction cut off: 2.5 gives 2500. The end time is
	// fixed here, not when the promise gets its resolver.
	auto context = std::make_shared<time_resolve_context>(_timestamp(static_cast<int>(seconds * 1000.0f)));
	return ade_set_args(L, "o", l_Promise.Set(LuaPromise(context)));
}
const ade_func l_Mission_waitAsync("waitAsync", mission_waitAsync, l_Mission, "number seconds",
                                   "Performs an asynchronous wait until the specified amount of mission time has "
                                   "passed.",
                                   "promise", "A promise with no return value that resolves when the specified time "
                                              "has passed");

} // namespace

} // namespace api
} // namespace scripting
