// The "Multi" library: whether this machine serves a network game, and script remote procedure
// calls with the "rpc" type.

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "network/multi_lua.h"
#include "osapi/dialogs.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/rpc.h"

namespace scripting {
namespace api {

// Lets scripts register remote procedure calls, send them to other machines and wait for the next
// run on this one. Registration checks its arguments and fills an rpc_h_impl with a body, a mode
// and a default recipient; calling the object maps mode and recipient to the network enums and
// sends the value under the RPC's hash. Waiting posts a callback that compares the RPC's
// lastCalled and runs with the values noted at the start. A failed registration gives an rpc
// object with a null pointer inside, which the object's functions test for before use.
const ade_lib l_Multi("Multi", nullptr, "multi", "Functions for scripting for and in multiplayer environments.");

namespace {

// Treats first to last as one unbroken run of values, so the RPC enumerations must stay adjacent
// and in order. A new value placed between them would be accepted here and then fall to the
// default of reciever_of or mode_of.
bool is_enum(const enum_h& e, lua_enum first, lua_enum last)
{
	return e.isValid() && e.index >= first && e.index <= last;
}

// Anything but the two named values becomes BOTH, just as mode_of turns the rest into RELIABLE, so
// rpc_call checks the ranges before it uses either.
lua_net_reciever reciever_of(lua_enum e)
{
	switch (e) {
	case LE_RPC_SERVER:
		return lua_net_reciever::SERVER;
	case LE_RPC_CLIENTS:
		return lua_net_reciever::CLIENTS;
	default:
		return lua_net_reciever::BOTH;
	}
}

lua_net_mode mode_of(lua_enum e)
{
	switch (e) {
	case LE_RPC_ORDERED:
		return lua_net_mode::ORDERED;
	case LE_RPC_UNRELIABLE:
		return lua_net_mode::UNRELIABLE;
	default:
		return lua_net_mode::RELIABLE;
	}
}

// The common failure exit of addRPC. The script still receives an rpc object, but a null one:
// rpc_call answers false for it and rpc_waitRPC returns nothing.
int set_no_rpc(lua_State* L)
{
	return ade_set_error(L, "o", l_RPC.Set(std::shared_ptr<rpc_h_impl>()));
}

int multi_isServer(lua_State* L)
{
	return ade_set_args(L, "b", MULTIPLAYER_MASTER);
}

int multi_addRPC(lua_State* L)
{
	const char* name = nullptr;
	// These defaults stay in force when the optional arguments are left out.
	enum_h mode(LE_RPC_RELIABLE);
	enum_h recipient(LE_RPC_BOTH);
	// A nil body is allowed: this machine then only calls the RPC.
	luacpp::LuaFunction body;
	if (!ade_get_args(L, "s", &name)) {
		return set_no_rpc(L);
	}
	// An explicit nil skips the parse and leaves body invalid. A missing argument has the type
	// LUA_TNONE, not LUA_TNIL, so it goes on to ade_get_args like a value of any other type.
	if (lua_type(L, 2) != LUA_TNIL) {
		if (!ade_get_args(L, "*u", &body)) {
			return set_no_rpc(L);
		}
	}
	// The two stars pass over name and body, which have been read above.
	if (!ade_get_args(L, "**|oo", l_Enum.Get(&mode), l_Enum.Get(&recipient))) {
		return set_no_rpc(L);
	}
	if (!is_enum(recipient, LE_RPC_SERVER, LE_RPC_BOTH)) {
		os::dialogs::LuaError(L, "Tried to create an RPC with an invalid recipient enumeration!");
		return set_no_rpc(L);
	}
	if (!is_enum(mode, LE_RPC_RELIABLE, LE_RPC_UNRELIABLE)) {
		os::dialogs::LuaError(L, "Tried to create an RPC with an invalid mode enumeration!");
		return set_no_rpc(L);
	}
	// Created only after the checks, so a refused mode or recipient leaves no RPC behind.
	auto rpc = rpc_h_impl::create(L, name);
	if (rpc == nullptr) {
		return set_no_rpc(L);
	}
	rpc->func = body;
	rpc->mode = mode.index;
	rpc->recipient = recipient.index;
	return ade_set_args(L, "o", l_RPC.Set(std::move(rpc)));
}

// The key is not read, so the name assigned to makes no difference. With object, key and function
// on the stack, value_at is 3.
int rpc_newindex(lua_State* L)
{
	std::shared_ptr<rpc_h_impl>* rpc = nullptr;
	// Lua passes the object, the key and the value; the body is the last of them.
	const int value_at = lua_gettop(L);
	if (value_at < 2 || !ade_get_args(L, "o", l_RPC.GetPtr(&rpc))) {
		return 0;
	}
	// Stays invalid for nil, which thus removes the body. A value that is neither nil nor a
	// function is reported and leaves the old body in place; that old body, if valid, is what goes
	// back to the script.
	luacpp::LuaFunction body;
	if (lua_type(L, value_at) != LUA_TNIL && !luacpp::convert::popValue(L, body, value_at, false)) {
		os::dialogs::LuaError(L, "An RPC's body must be a function or nil.");
		return *rpc != nullptr && (*rpc)->func.isValid() ? ade_set_error(L, "u", (*rpc)->func) : 0;
	}
	if (*rpc == nullptr) {
		return ade_set_error(L, "b", false);
	}
	(*rpc)->func = body;
	if (!body.isValid()) {
		return 0;
	}
	return ade_set_args(L, "u", body);
}

int rpc_call(lua_State* L)
{
	std::shared_ptr<rpc_h_impl>* rpc = nullptr;
	luacpp::LuaValue value;
	enum_h recipient;
	if (!ade_get_args(L, "o|ao", l_RPC.GetPtr(&rpc), &value, l_Enum.Get(&recipient)) || *rpc == nullptr) {
		return ade_set_error(L, "b", false);
	}
	const rpc_h_impl& r = **rpc;
	// A call without a value still sends one, a Lua nil.
	if (!value.isValid()) {
		value = luacpp::LuaValue::createNil(L);
	}
	// A recipient given with the call wins over the RPC's own if it lies in the recipient range.
	// Without one, or with an enumeration outside that range, the stored default is taken and no
	// error is raised.
	const lua_enum to = is_enum(recipient, LE_RPC_SERVER, LE_RPC_BOTH) ? recipient.index : r.recipient;
	if (to < LE_RPC_SERVER || to > LE_RPC_BOTH) {
		Assertion(false, "RPC recipient enum is bad! Get a programmer!");
		return ade_set_args(L, "b", false);
	}
	// The stored mode is checked as well, since mode_of would quietly turn a bad one into
	// RELIABLE.
	if (r.mode < LE_RPC_RELIABLE || r.mode > LE_RPC_UNRELIABLE) {
		Assertion(false, "RPC mode enum is bad! Get a programmer!");
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", send_lua_packet(value, r.hash, mode_of(r.mode), reciever_of(to)));
}

int Next_rpc_context_id = 0;

// Backs the promise of waitRPC. It notes lastCalled and runs when it is built, so a run between
// construction and setResolver already counts. The pointer passed in must not be null, as the
// constructor reads through it, and the context must be owned by a shared_ptr for shared_from_this
// to work.
class rpc_resolve_context : public resolve_context, public std::enable_shared_from_this<rpc_resolve_context> {
  public:
	explicit rpc_resolve_context(const std::shared_ptr<rpc_h_impl>& rpc)
		: m_rpc(rpc), m_timestamp(rpc->lastCalled), m_runs(rpc->runs), m_unique_id(Next_rpc_context_id++)
	{
		nprintf(("scripting", "waitRPC: Creating asynchronous context %d.\n", m_unique_id));
	}

	void setResolver(Resolver resolver) override
	{
		auto self = shared_from_this();
		executor::OnSimulationExecutor->post(executor::runInContext(
			executor::GameStateExecutionContext::captureContext(),
			[self, resolver = std::move(resolver)](executor::IExecutionContext::State state) {
				if (state == executor::IExecutionContext::State::Invalid) {
					const int current = gameseq_get_state();
					mprintf(("waitRPC: Context is invalid, possibly due to a game state change (current state is %s). "
					         "Aborting asynchronous context %d.\n",
					         current >= 0 ? GS_state_text[current] : "none", self->m_unique_id));
					resolver(true, luacpp::LuaValueList());
					return executor::CallbackResult::Done;
				}
				// Locked afresh on each poll and held to its end, so the RPC cannot vanish between
				// the null test and the reads below.
				const auto rpc = self->m_rpc.lock();
				if (rpc == nullptr) {
					mprintf(("waitRPC: RPC got invalidated. Aborting asynchronous context %d.\n", self->m_unique_id));
					resolver(true, luacpp::LuaValueList());
					return executor::CallbackResult::Done;
				}
				// A change in either value is enough. Two runs that fall on the same timestamp
				// still differ in the counter, for example 4 and 5.
				if (rpc->lastCalled == self->m_timestamp && rpc->runs == self->m_runs) {
					return executor::CallbackResult::Reschedule;
				}
				nprintf(("scripting", "waitRPC: Timestamp has elapsed for asynchronous context %d.\n",
				         self->m_unique_id));
				resolver(false, luacpp::LuaValueList());
				return executor::CallbackResult::Done;
			}));
	}

  private:
	// Weak, so that a pending wait does not keep the RPC alive; once its last owner lets go, the
	// wait is aborted.
	std::weak_ptr<rpc_h_impl> m_rpc;
	UI_TIMESTAMP m_timestamp;
	int m_runs;
	int m_unique_id;
};

// An invalid RPC gives no promise at all, rather than one that is aborted later.
int rpc_waitRPC(lua_State* L)
{
	std::shared_ptr<rpc_h_impl>* rpc = nullptr;
	if (!ade_get_args(L, "o", l_RPC.GetPtr(&rpc)) || *rpc == nullptr) {
		return 0;
	}
	auto context = std::make_shared<rpc_resolve_context>(*rpc);
	return ade_set_args(L, "o", l_Promise.Set(LuaPromise(context)));
}

} // namespace

const ade_func l_Multi_isServer("isServer", multi_isServer, l_Multi, nullptr, "Prints a string", "boolean",
                                "true if server, false if client or in single player");

const ade_func l_Multi_addRPC(
	"addRPC", multi_addRPC, l_Multi,
	"string name, function(any arg) => void rpc_body, [enumeration mode = RPC_RELIABLE, enumeration recipient = "
	"RPC_BOTH]",
	"Adds a remote procedure call. This call must run on every machine where the RPC is to be executable. The name "
	"must be unique (two names of the same 13-bit hash count as one). Machines may register different functions "
	"under the same name; each machine then runs its own. A nil function lets this machine call the RPC without "
	"running it. The mode is RPC_RELIABLE (guaranteed and in order), RPC_ORDERED (calls from one caller arrive in "
	"order, late ones are dropped) or RPC_UNRELIABLE; the recipient (RPC_SERVER, RPC_CLIENTS or RPC_BOTH) is only "
	"the default of each call. The body gets the value and the calling player's id: both come from another "
	"machine, so treat them as untrusted and never pass them to runSEXP, evaluateSEXP or loadstring.",
	"rpc", "An RPC object, or an invalid RPC object on failure");

const ade_func l_RPC_newindex("__newindex", rpc_newindex, l_RPC, "function(any arg) => void rpc_body",
                              "Sets the function run when this RPC is invoked on this machine.",
                              "function(any arg) => void", "The function the RPC now has");

const ade_func l_RPC_call("__call", rpc_call, l_RPC, "[any = nil, enumeration recipient /* RPC_* */]",
                          "Sends the value to the recipients (by default the RPC's own). The local function is not "
                          "run.",
                          "boolean", "true when the call was sent, which does not guarantee arrival");

const ade_func l_RPC_waitRPC("waitRPC", rpc_waitRPC, l_RPC, nullptr,
                             "Waits until this RPC has next run on this machine; calls made from this machine do not "
                             "count.",
                             "promise", "A promise with no value that resolves when the RPC has next run here");

} // namespace api
} // namespace scripting
