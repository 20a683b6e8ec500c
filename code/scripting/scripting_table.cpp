// The scripting table ("scripting.tbl", "*-sct.tbm"), the pure Lua scripts ("*-sct.lua"), the
// global conditions, and the running of the actions bound to hooks.

#include "scripting/scripting.h"
#include "scripting/scripting_doc.h"

#include "cfile/cfile.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/version.h"
#include "io/key.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "tracing/tracing.h"

#include <lua.hpp>

// Serves the table parser, which builds a "$Name:" token from each entry, and
// scripting_string_to_condition, which compares the bare names without regard to case.
const script_condition_name Script_conditions[] = {
	{"State", CHC_STATE},           {"Campaign", CHC_CAMPAIGN},     {"Mission", CHC_MISSION},
	{"KeyPress", CHC_KEYPRESS},     {"Version", CHC_VERSION},       {"Application", CHC_APPLICATION},
	{"Multi type", CHC_MULTI_SERVER}, {"VR device", CHC_VR_MODE},
};
const int Num_script_conditions = static_cast<int>(sizeof(Script_conditions) / sizeof(Script_conditions[0]));

namespace {

struct global_key {
	const char* key;
	ConditionalActions hook_id;
	const char* chunk_name;
};

// The global section's keys, in the one order a file may give them.
const global_key Global_keys[] = {
	{"$Global:", CHA_ONFRAME, "Global"},         {"$Splash:", CHA_SPLASHSCREEN, "Splash"},
	{"$GameInit:", CHA_GAMEINIT, "GameInit"},    {"$Simulation:", CHA_SIMULATION, "Simulation"},
	{"$HUD:", CHA_HUDDRAW, "HUD"},
};

// Null if no hook with that id is registered; deprecation_checks accepts that and does nothing.
const scripting::HookBase* hook_by_id(int id)
{
	for (const scripting::HookBase* hook : scripting::getHooks()) {
		if (hook->getHookId() == id) {
			return hook;
		}
	}
	return nullptr;
}

// Judges the hook function and the override function separately, since each has its own level.
// LEVEL_ERROR is reported as an error for every mod, other levels as an error when the mod targets
// the deprecating version, and otherwise as a warning. The warned flag keeps an action with both
// functions from being warned about twice.
void deprecation_checks(const script_action& action, const scripting::HookBase* hook)
{
	if (hook == nullptr || !hook->getDeprecation().has_value()) {
		return;
	}
	const scripting::HookDeprecationOptions& dep = *hook->getDeprecation();
	const TQX_string version = gameversion::format_version(dep.deprecatedSince);
	const char* name = hook->getHookName().c_str();
	bool warned = false;
	if (action.hook.hook_function.function.isValid()) {
		if (dep.level_hook == scripting::DeprecationLevel::LEVEL_ERROR) {
			error_display(1, "Hook '%s' is removed since version %s and cannot be used!", name, version.c_str());
		} else if (mod_supports_version(dep.deprecatedSince)) {
			error_display(1, "Hook '%s' is deprecated since version %s and cannot be used if the mod targets that "
			                 "version or higher!",
			              name, version.c_str());
		} else {
			error_display(0, "Hook '%s' is deprecated from version %s and should be replaced!", name, version.c_str());
			warned = true;
		}
	}
	if (action.hook.override_function.function.isValid()) {
		if (dep.level_override == scripting::DeprecationLevel::LEVEL_ERROR) {
			error_display(1, "Overriding Hook '%s' is removed since version %s and cannot be used!", name,
			              version.c_str());
		} else if (mod_supports_version(dep.deprecatedSince)) {
			error_display(1, "Overriding Hook '%s' is deprecated since version %s and cannot be used if the mod "
			                 "targets that version or higher!",
			              name, version.c_str());
		} else if (!warned) {
			error_display(0, "Overriding Hook '%s' is deprecated from version %s and should be replaced!", name,
			              version.c_str());
		}
	}
}

// The length of a mission or campaign file name without its extension.
TQX_string without_extension(const TQX_string& name, const char* ext)
{
	const size_t n = strlen(ext);
	// The name must be longer than the extension: "m1.VT2" becomes "m1", while a bare ".vt2" stays
	// as it is.
	if (name.size() > n && stricmp(name.c_str() + name.size() - n, ext) == 0) {
		return name.substr(0, name.size() - n);
	}
	return name;
}

// Whole names, letter case ignored, the extension optional on either side: "m10" must not hold
// while "m1" runs.
bool names_match(const TQX_string& value, const char* current, const char* ext)
{
	const TQX_string cur = without_extension(current, ext);
	// With no mission or campaign named there is nothing to match, so the condition does not hold,
	// even for an empty value.
	if (cur.empty()) {
		return false;
	}
	return stricmp(without_extension(value, ext).c_str(), cur.c_str()) == 0;
}

// Counts a firing in progress for as long as it runs, however it ends.
class firing_scope {
  public:
	explicit firing_scope(int& depth) : m_depth(depth) { ++m_depth; }
	~firing_scope() { --m_depth; }
	firing_scope(const firing_scope&) = delete;
	firing_scope& operator=(const firing_scope&) = delete;

  private:
	int& m_depth;
};

// Compares without regard to case and returns the first scancode whose name fits, or -1.
int find_key(const TQX_string& name)
{
	for (int i = 0; i < 256; ++i) {
		if (stricmp(textify_scancode_universal(i), name.c_str()) == 0) {
			return i;
		}
	}
	return -1;
}

} // namespace

// ---- Parsing ------------------------------------------------------------------------------------

ConditionalType script_parse_condition()
{
	char buf[NAME_LENGTH + 4];
	for (int i = 0; i < Num_script_conditions; ++i) {
		snprintf(buf, sizeof(buf), "$%s:", Script_conditions[i].name);
		// A match also moves the parser past the token, so the condition's value is the next thing
		// to read.
		if (optional_string(buf)) {
			return Script_conditions[i].type;
		}
	}
	return CHC_NONE;
}

const scripting::HookBase* script_parse_action()
{
	for (const scripting::HookBase* hook : scripting::getHooks()) {
		// The colon belongs to the token, so a hook whose name begins another hook's name does not
		// match the longer one.
		const TQX_string token = "$" + hook->getHookName() + ":";
		if (optional_string(token.c_str())) {
			return hook;
		}
	}
	return nullptr;
}

// Letter case counts here, unlike in scripting_string_to_condition. Null or an unknown name gives
// null.
const scripting::HookBase* scripting_string_to_action(const char* action)
{
	if (action == nullptr) {
		return nullptr;
	}
	for (const scripting::HookBase* hook : scripting::getHooks()) {
		if (hook->getHookName() == action) {
			return hook;
		}
	}
	return nullptr;
}

ConditionalType scripting_string_to_condition(const char* condition)
{
	if (condition == nullptr) {
		return CHC_NONE;
	}
	for (int i = 0; i < Num_script_conditions; ++i) {
		if (stricmp(Script_conditions[i].name, condition) == 0) {
			return Script_conditions[i].type;
		}
	}
	return CHC_NONE;
}

// Turns the condition's text into a number once, at parse time, so that global_condition_valid can
// compare integers whenever a hook fires. Mission and campaign names take the default case, as
// they are compared as text at that later point.
int cache_condition(ConditionalType type, const TQX_string& value)
{
	switch (type) {
	case CHC_STATE:
		for (int i = 0; i < GS_NUM_STATES; ++i) {
			if (GS_state_text[i] != nullptr && stricmp(GS_state_text[i], value.c_str()) == 0) {
				return i;
			}
		}
		return -1;
	case CHC_KEYPRESS: {
		int bits = 0;
		if (value.find("Cheat") != TQX_string::npos) {
			bits |= 0x800;
		}
		if (value.find("Alt") != TQX_string::npos) {
			bits |= KEY_ALTED;
		}
		if (value.find("Shift") != TQX_string::npos) {
			bits |= KEY_SHIFTED;
		}
		TQX_string key = value;
		// Prefixes are stripped from the front in this one order. "Alt-Shift-F1" loses "Alt-",
		// then "Shift-", and leaves "F1"; "Shift-Alt-F1" would leave "Alt-F1", which is looked up
		// as a key name.
		for (const char* prefix : {"Cheat-", "Alt-", "Shift-"}) {
			if (key.compare(0, strlen(prefix), prefix) == 0) {
				key.erase(0, strlen(prefix));
			}
		}
		const int index = find_key(key);
		if (index < 0) {
			Warning(LOCATION, "No key %s found for %s in conditional hook! The hook will not trigger!", key.c_str(),
			        value.c_str());
			return -1;
		}
		// The scancode and the modifier bits share one number, laid out the way
		// global_condition_valid rebuilds it from the pressed key.
		return bits | index;
	}
	case CHC_VERSION:
		return gameversion::version(value) == gameversion::get_executable_version() ? 1 : 0;
	case CHC_APPLICATION:
		for (const char* name : {"VT2_Open", "VT2Open", "Vantor 2", "Vantor"}) {
			if (stricmp(value.c_str(), name) == 0) {
				return 1;
			}
		}
		return 0;
	case CHC_MULTI_SERVER:
		// Text other than these two gives 0, which holds where MULTIPLAYER_MASTER is not set.
		return stricmp(value.c_str(), "Server") == 0 || stricmp(value.c_str(), "Master") == 0 ? 1 : 0;
	case CHC_VR_MODE:
		for (const char* name : {"VR", "HMD", "enabled"}) {
			if (stricmp(value.c_str(), name) == 0) {
				return 1;
			}
		}
		return 0;
	default:
		return -1;
	}
}

bool global_condition_valid(const script_condition& condition)
{
	switch (condition.condition_type) {
	case CHC_MISSION:
		return names_match(condition.condition_string, Mission_filename, ".vt2");
	case CHC_CAMPAIGN:
		return names_match(condition.condition_string, Campaign.filename, ".vc2");
	case CHC_STATE:
		// With a negative depth there is no current state to ask for.
		if (gameseq_get_depth() < 0) {
			return false;
		}
		return gameseq_get_state() == condition.condition_cached_value;
	case CHC_KEYPRESS: {
		if (gameseq_get_depth() < 0 || Current_key_down == 0) {
			return false;
		}
		// Ctrl is dropped, so a condition holds whether or not it is down. KEY_DEBUGGED is
		// exchanged for 0x800, the bit that cache_condition sets for "Cheat".
		int bits = Current_key_down & ~(KEY_MASK | KEY_CTRLED);
		if (bits & KEY_DEBUGGED) {
			bits = (bits & ~KEY_DEBUGGED) | 0x800;
		}
		int key = Current_key_down & KEY_MASK;
		// The right Shift and Alt keys are taken as the left ones, so a condition on the left key
		// holds for both.
		if (key == KEY_RSHIFT) {
			key = KEY_LSHIFT;
		} else if (key == KEY_RALT) {
			key = KEY_LALT;
		}
		return condition.condition_cached_value == (key | bits);
	}
	case CHC_VERSION:
	case CHC_APPLICATION:
		return condition.condition_cached_value != 0;
	case CHC_MULTI_SERVER:
		// Works both ways: a cached 1 needs MULTIPLAYER_MASTER to be set, a cached 0 needs it not
		// to be.
		return (condition.condition_cached_value == 1) == (MULTIPLAYER_MASTER != 0);
	case CHC_VR_MODE:
		// No headset output in this build.
		return (condition.condition_cached_value == 1) == false;
	default:
		return true;
	}
}

// Every condition must hold, and an action without conditions is valid at each firing. The
// firing's own data goes to the local conditions; the global ones read the game's state.
bool script_action::ConditionsValid(const void* local_condition_data) const
{
	for (const auto& cond : global_conditions) {
		if (!global_condition_valid(cond)) {
			return false;
		}
	}
	for (const auto& cond : local_conditions) {
		if (!cond->evaluate(local_condition_data)) {
			return false;
		}
	}
	return true;
}

// Adds an action without conditions straight to the live list, past AddedHooks. It must not run
// during a firing, because growing the list would move the actions being walked.
void script_state::ParseGlobalChunk(ConditionalActions hookType, const char* debug_str,
                                    const scripting::HookBase* hook)
{
	script_action action;
	ParseChunk(&action.hook, debug_str);
	deprecation_checks(action, hook);
	ConditionalHooks[hookType].push_back(std::move(action));
	AssayActions();
}

// Reads one group: its conditions, then one or more actions that share them. True means a group
// was read and another may follow; false means the section's end or the end of the file, which
// stops the loop in script_parse_table.
bool script_state::ParseCondition(const char* filename)
{
	TQX_vector<script_condition> conditions;
	TQX_vector<TQX_string> condition_lines;
	const scripting::HookBase* hook = nullptr;
	while ((hook = script_parse_action()) == nullptr) {
		const ConditionalType type = script_parse_condition();
		if (type != CHC_NONE) {
			script_condition cond;
			cond.condition_type = type;
			stuff_string(cond.condition_string, STRING_TYPE_NAME);
			cond.condition_cached_value = cache_condition(type, cond.condition_string);
			conditions.push_back(std::move(cond));
			continue;
		}
		if (check_for_string("#End") || check_for_eof()) {
			if (!conditions.empty() || !condition_lines.empty()) {
				error_display(1, "No actions specified for conditional hook in file '%s'", filename);
			}
			return false;
		}
		// Not a global condition, so it may be one that belongs to a hook. The hook is not known
		// until its token turns up, so the raw line is kept until then.
		TQX_string line;
		const char* before = Mp;
		stuff_string(line, STRING_TYPE_RAW);
		if (Mp == before) {
			// Nothing readable here: step on, or the group would never end.
			++Mp;
			continue;
		}
		condition_lines.push_back(std::move(line));
	}

	// Each action gets its own copy of the global conditions and reads the kept lines against its
	// own hook. A line that one hook accepts may therefore be unknown to the next hook of the same
	// group.
	for (; hook != nullptr; hook = script_parse_action()) {
		script_action action;
		const TQX_string chunk_name = TQX_string(filename) + " - " + hook->getHookName();
		ParseChunk(&action.hook, chunk_name.c_str());
		action.global_conditions = conditions;
		for (const auto& line : condition_lines) {
			// The table's parser state is set aside, because reset_parse points the same parser at
			// the kept line.
			pause_parse();
			// The parser is given a writable copy, so the original line stays unchanged for the
			// next action and for the message below.
			TQX_string copy = line;
			bool found = false;
			try {
				reset_parse(copy.data());
				for (const auto& entry : hook->_conditions) {
					const TQX_string token = "$" + entry.first + ":";
					if (optional_string(token.c_str())) {
						TQX_string value;
						stuff_string(value, STRING_TYPE_NAME);
						action.local_conditions.push_back(entry.second->parse(value));
						found = true;
						break;
					}
				}
			} catch (...) {
				// The table's own parse must go on where it stood, whatever ended the line's.
				unpause_parse();
				throw;
			}
			unpause_parse();
			if (!found) {
				error_display(0, "Condition '%s' is not valid for hook '%s'. The hook will not evaluate!",
				              line.c_str(), hook->getHookName().c_str());
				// The unknown line still becomes a condition. Dropping it would leave the action
				// with fewer conditions than the table gave it, and so let it run more often.
				action.local_conditions.push_back(scripting::ParseableCondition().parse(line));
			}
		}
		deprecation_checks(action, hook);
		AddConditionedHook(hook->getHookId(), std::move(action));
	}
	return true;
}

// Both sections are optional, but the global one must come first. A parse error is logged and ends
// this file alone; actions added before it stay, and later files are still read.
void script_parse_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();

		if (optional_string("#Global Hooks")) {
			for (const auto& key : Global_keys) {
				if (optional_string(key.key)) {
					Script_system.ParseGlobalChunk(key.hook_id, key.chunk_name, hook_by_id(key.hook_id));
				}
			}
			required_string("#End");
		}

		if (optional_string("#Conditional Hooks")) {
			// The call does all the work; the loop ends when no further group is found.
			while (Script_system.ParseCondition(filename)) {
			}
			required_string("#End");
		}

		Script_system.ProcessAddedHooks();
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// Compiles the whole file without running it and hands the function over to run at game init. A
// file that cannot be opened or compiled is reported and skipped, so the others still load.
void script_parse_lua_script(const char* filename)
{
	CFILE* cfp = cfopen(filename, "rb", CF_TYPE_TABLES);
	if (cfp == nullptr) {
		Warning(LOCATION, "Could not open lua script file '%s'", filename);
		return;
	}
	const int len = cfilelength(cfp);
	// A length of zero or less gives an empty text, and the read is skipped.
	TQX_string text(len > 0 ? static_cast<size_t>(len) : 0, '\0');
	if (len > 0) {
		cfread(text.data(), 1, len, cfp);
	}
	cfclose(cfp);

	lua_State* L = Script_system.GetLuaSession();
	if (L == nullptr) {
		return;
	}
	script_function func;
	func.language = 1;
	try {
		func.function = luacpp::LuaFunction::createFromCode(L, text, filename);
	} catch (const luacpp::LuaException& e) {
		os::dialogs::LuaError(L, "Failed to parse %s: %s", filename, e.what());
		return;
	}
	// Set once compiling has succeeded, so that errors raised when the function later runs go to
	// this handler.
	func.function.setErrorFunction(luacpp::LuaFunction::createFromCFunction(L, scripting::ade_friendly_error));
	Script_system.AddGameInitFunction(std::move(func));
}

// The Lua state comes first, because the script files are compiled into it. The main table is read
// before the modular ones, and the pure Lua scripts come last.
void script_init()
{
	mprintf(("SCRIPTING: Beginning initialization sequence...\n"));
	mprintf(("SCRIPTING: Beginning Lua initialization...\n"));
	Script_system.CreateLuaState();
	scripting::script_output_documentation(Script_system);

	mprintf(("SCRIPTING: Beginning main hook parse sequence....\n"));
	if (cf_exists_full("scripting.tbl", CF_TYPE_TABLES)) {
		script_parse_table("scripting.tbl");
	}
	parse_modular_table("*-sct.tbm", script_parse_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	mprintf(("SCRIPTING: Parsing pure Lua scripts\n"));
	parse_modular_table("*-sct.lua", script_parse_lua_script, CF_TYPE_TABLES, CF_SORT_REVERSE);
	mprintf(("SCRIPTING: Initialization complete.\n"));
}

// ---- Actions ------------------------------------------------------------------------------------

void script_state::AddConditionedHook(int hook_id, script_action action)
{
	// Set aside first, since a running action may add another one to the very hook that is being
	// walked.
	AddedHooks[hook_id].push_back(std::move(action));
	// Outside a firing nothing can be walking a list: merge now, so that actions scripts add from
	// the game-init functions are live although no table action exists.
	if (m_firingDepth == 0) {
		ProcessAddedHooks();
	}
}

// Does nothing while a firing is in progress. With one firing inside another, the inner one ends
// at depth 1 and returns early here; the outer one ends at depth 0 and merges what both added.
void script_state::ProcessAddedHooks()
{
	if (m_firingDepth > 0 || AddedHooks.empty()) {
		return;
	}
	for (auto& entry : AddedHooks) {
		auto& list = ConditionalHooks[entry.first];
		for (auto& action : entry.second) {
			list.push_back(std::move(action));
		}
	}
	AddedHooks.clear();
	AssayActions();
}

// Rebuilds the active flags from the live lists, so it has to follow each change to them.
// Script_system alone passes its flags on to the engine's hooks; another script_state keeps them
// to itself.
void script_state::AssayActions()
{
	ActiveActions.clear();
	const bool engine_state = this == &Script_system;
	if (engine_state) {
		scripting::internal::clear_lua_hook_active();
	}
	for (const auto& entry : ConditionalHooks) {
		ActiveActions[entry.first] = !entry.second.empty();
		if (engine_state) {
			scripting::internal::set_lua_hook_active(entry.first, !entry.second.empty());
		}
	}
}

// Looks up with find, as indexing the map would add an entry for each hook asked about.
bool script_state::IsActiveAction(int hook_id) const
{
	const auto it = ActiveActions.find(hook_id);
	return it != ActiveActions.end() && it->second;
}

// Null if the hook has no list. A later merge may move the actions, so do not keep pointers to
// them across a call that can add hooks.
const TQX_vector<script_action>* script_state::GetConditionalHooks(int hook_id) const
{
	const auto it = ConditionalHooks.find(hook_id);
	return it != ConditionalHooks.end() ? &it->second : nullptr;
}

// Runs the hook's actions in list order and returns how many had valid conditions. Conditions are
// tested just before each action, so an earlier action can change whether a later one runs.
int script_state::RunCondition(int hook_id, const void* local_condition_data)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::LuaHooks);
	if (LuaState == nullptr) {
		return 0;
	}
	const auto it = ConditionalHooks.find(hook_id);
	if (it == ConditionalHooks.end()) {
		return 0;
	}
	int count = 0;
	{
		// Merges wait while any firing runs, so this list neither grows nor moves under the walk.
		firing_scope firing(m_firingDepth);
		const auto& list = it->second;
		const size_t n = list.size();
		for (size_t i = 0; i < n; ++i) {
			if (list[i].ConditionsValid(local_condition_data)) {
				RunBytecode(list[i].hook.hook_function);
				++count;
			}
		}
	}
	// Stands after the inner block because the scope must have lowered the depth first; inside it
	// the merge would return at once.
	ProcessAddedHooks();
	return count;
}

// Stops at the first action that overrides, so override functions further down the list are not
// run. These are scripts too and may add hooks, hence the same guard as in RunCondition.
bool script_state::IsConditionOverride(int hook_id, const void* local_condition_data)
{
	const auto it = ConditionalHooks.find(hook_id);
	if (it == ConditionalHooks.end()) {
		return false;
	}
	bool result = false;
	{
		firing_scope firing(m_firingDepth);
		const auto& list = it->second;
		const size_t n = list.size();
		for (size_t i = 0; i < n && !result; ++i) {
			if (list[i].ConditionsValid(local_condition_data) && IsOverride(list[i].hook)) {
				result = true;
			}
		}
	}
	ProcessAddedHooks();
	return result;
}

// Runs the override function for a boolean. The result starts as false, so the hook is not
// overridden unless a value is written. An action without a hook function does not override, and
// its override function is not run.
bool script_state::IsOverride(const script_hook& hd)
{
	if (!hd.hook_function.function.isValid()) {
		return false;
	}
	bool result = false;
	RunBytecode(hd.override_function, 'b', &result);
	return result;
}
