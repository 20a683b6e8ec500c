// The "*-sexp.tbm" tables: script enumerations, operators and AI-goal operators. Tables are mod
// data, so every text read here reaches reporters only as a "%s" argument.

#include <memory>

#include "cfile/cfile.h"
#include "globalincs/string_case.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "parse/parselo.h"
#include "parse/sexp/LuaAISEXP.h"
#include "parse/sexp/sexp_lookup.h"

namespace sexp {
namespace {

constexpr size_t MAX_ENUM_ITEM_LENGTH = 31;

struct type_name {
	const char* name;
	int code;
};
const type_name Parameter_types[] = {
	{"boolean", OPF_BOOL}, {"number", OPF_NUMBER}, {"string", OPF_STRING}, {"ship", OPF_SHIP},
	{"shipname", OPF_SHIP}, {"prop", OPF_PROP}, {"propname", OPF_PROP}, {"team", OPF_IFF},
	{"waypointpath", OPF_WAYPOINT_PATH}, {"waypoint", OPF_POINT}, {"variable", OPF_VARIABLE_NAME},
	{"message", OPF_MESSAGE}, {"wing", OPF_WING}, {"hudgauge", OPF_ANY_HUD_GAUGE}, {"goal", OPF_GOAL_NAME},
	{"custom_string", OPF_MISSION_CUSTOM_STRING}, {"shipclass", OPF_SHIP_CLASS_NAME},
	{"propclass", OPF_PROP_CLASS_NAME}, {"weaponclass", OPF_WEAPON_NAME}, {"soundentry", OPF_GAME_SND},
	{"ship+waypoint", OPF_SHIP_POINT}, {"ship+wing", OPF_SHIP_WING}, {"ship+wing+team", OPF_SHIP_WING_WHOLETEAM},
	{"ship+wing+ship_on_team+waypoint", OPF_SHIP_WING_SHIPONTEAM_POINT}, {"ship+wing+waypoint", OPF_SHIP_WING_POINT},
	{"ship+wing+waypoint+none", OPF_SHIP_WING_POINT_OR_NONE}, {"subsystem", OPF_SUBSYSTEM},
	{"subsystemname", OPF_SUBSYSTEM}, {"dockpoint", OPF_DOCKER_POINT}, {"event", OPF_EVENT_NAME},
	{"child_enum", OPF_CHILD_LUA_ENUM}, {"enum", First_available_opf_id},
};
const char* const Types_needing_parent[] = {"subsystem", "subsystemname", "dockpoint", "child_enum"};

bool needs_parent(const TQX_string& lower_name)
{
	for (const char* t : Types_needing_parent) {
		if (lower_name == t) {
			return true;
		}
	}
	return false;
}

TQX_string read_text()
{
	TQX_string s;
	stuff_string(s, STRING_TYPE_NAME);
	return s;
}

bool valid_keyword(const TQX_string& name)
{
	return name.find_first_of("()\"'\t ") == TQX_string::npos;
}

dynamic_sexp_enum_list* find_enum(const TQX_string& name, int* position = nullptr)
{
	const int p = get_dynamic_enum_position(name);
	if (position != nullptr) {
		*position = p;
	}
	return p >= 0 ? &Dynamic_enums[static_cast<size_t>(p)] : nullptr;
}

// Appends the list; answers its argument-type code. The checker finds a list by its code's offset
// into Dynamic_enums, so the code follows the position.
int append_enum(dynamic_sexp_enum_list list)
{
	const int code = First_available_opf_id + static_cast<int>(Dynamic_enums.size());
	Dynamic_enums.push_back(std::move(list));
	increment_enum_list_id();
	return code;
}

// One "+Enum:" item by the item rules; false when it was refused.
bool add_enum_item(dynamic_sexp_enum_list& list, TQX_string item)
{
	if (item.find_first_of("()\"'\\/") != TQX_string::npos) {
		error_display(0, "ENUM item '%s' cannot include these characters [(,),\",',\\,/]. Skipping!\n", item.c_str());
		return false;
	}
	if (item.size() > MAX_ENUM_ITEM_LENGTH) {
		error_display(0, "Enum item '%s' is longer than %i characters. Truncating!\n", item.c_str(),
		              static_cast<int>(MAX_ENUM_ITEM_LENGTH));
		item.resize(MAX_ENUM_ITEM_LENGTH);
	}
	for (const auto& existing : list.list) {
		if (lcase_equal(existing, item)) {
			error_display(0, "Enum item '%s' already exists in list %s. Skipping!\n", item.c_str(), list.name.c_str());
			return false;
		}
	}
	list.list.push_back(item);
	return true;
}

void parse_enum_items(dynamic_sexp_enum_list& list)
{
	while (optional_string("+Enum:")) {
		add_enum_item(list, read_text());
	}
}

void parse_enums_section()
{
	while (optional_string("$Name:")) {
		dynamic_sexp_enum_list list;
		list.name = read_text();
		if (find_enum(list.name) != nullptr) {
			error_display(0, "Lua Sexp Enum %s already exists! Skipping!\n", list.name.c_str());
			while (optional_string("+Enum:")) {
				read_text();
			}
			continue;
		}
		parse_enum_items(list);
		if (list.list.empty()) {
			error_display(0, "Parsed empty enum list '%s'. Ignoring!\n", list.name.c_str());
			continue;
		}
		append_enum(std::move(list));
	}
}

// The enumeration of an "enum" parameter; answers its code.
int parse_enum_parameter(const TQX_string& keyword)
{
	required_string("+Enum Name:");
	const TQX_string name = read_text();
	int position = -1;
	const dynamic_sexp_enum_list* existing = find_enum(name, &position);
	if (existing != nullptr && !check_for_string("+Enum:")) {
		mprintf(("Found previously existing Lua Enum '%s'. Using that for sexp '%s'!\n", existing->name.c_str(),
		         keyword.c_str()));
		return First_available_opf_id + position;
	}
	dynamic_sexp_enum_list list;
	if (existing != nullptr) {
		list.list = existing->list;
		list.name = name + std::to_string(position);
	} else {
		list.name = name;
	}
	parse_enum_items(list);
	if (list.list.empty()) {
		mprintf(("Parsed empty enum list '%s'. Adding <none>.\n", list.name.c_str()));
		list.list.push_back("<none>");
	}
	return append_enum(std::move(list));
}

void add_parent_pair(const TQX_string& keyword, int param_index, int parent_index)
{
	for (auto& entry : Dynamic_parameters) {
		if (lcase_equal(entry.operator_name, keyword)) {
			entry.parameter_map.emplace_back(param_index, parent_index);
			return;
		}
	}
	Dynamic_parameters.push_back({keyword, {{param_index, parent_index}}});
}

// "Rest: (The following pattern repeats)" lines and parameter lines of a help text.
struct help_lines {
	TQX_string text;
	int fixed_number = 0;
	int pattern_number = 0;
	bool in_pattern = false;

	void repeat_starts()
	{
		in_pattern = true;
		text += "Rest: (The following pattern repeats)\r\n";
	}
	void parameter(const TQX_string& description)
	{
		const int number = in_pattern ? ++pattern_number : ++fixed_number;
		text += "\t" + std::to_string(number) + ": " + description + "\r\n";
	}
};

} // namespace

TQX_string LuaSEXP::parseDescription(const TQX_vector<const char*>& end_markers)
{
	required_string("$Description:");
	TQX_string description;
	ignore_gray_space();
	copy_to_eoln(description, nullptr, Mp);
	advance_to_eoln(nullptr);
	TQX_string pending_breaks;
	while (*Mp != '\0') {
		if (*Mp == EOLN) {
			++Mp;
		}
		const char* line = Mp;
		while (*line == ' ' || *line == '\t') {
			++line;
		}
		bool ends = *line == '\0';
		for (const char* marker : end_markers) {
			ends = ends || strnicmp(line, marker, strlen(marker)) == 0;
		}
		if (ends) {
			break;
		}
		TQX_string text;
		copy_to_eoln(text, nullptr, line);
		drop_white_space(text);
		advance_to_eoln(nullptr);
		// Blank lines count only between text, so the help text does not end in empty lines.
		pending_breaks += "\r\n";
		if (!text.empty()) {
			description += pending_breaks + text;
			pending_breaks.clear();
		}
	}
	drop_white_space(description);
	TQX_string localized;
	lcl_ext_localize(description, localized);
	return localized;
}

LuaSEXP::parameter_type LuaSEXP::get_parameter_type(const TQX_string& name)
{
	TQX_string lower = name;
	for (auto& c : lower) {
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	for (const auto& t : Parameter_types) {
		if (lower == t.name) {
			return {lower, t.code};
		}
	}
	return {lower, -1};
}

int LuaSEXP::get_return_type(const TQX_string& name)
{
	if (lcase_equal(name, "number")) {
		return OPR_NUMBER;
	}
	if (lcase_equal(name, "boolean")) {
		return OPR_BOOL;
	}
	if (lcase_equal(name, "nothing")) {
		return OPR_NULL;
	}
	return -1;
}

LuaSEXP::parameter_type LuaSEXP::parseParameterType(TQX_string& description, TQX_string& written) const
{
	required_string("+Description:");
	description = read_text();
	required_string("+Type:");
	written = read_text();
	parameter_type type = get_parameter_type(written);
	if (type.second < 0) {
		error_display(0, "Unknown parameter type '%s'!", written.c_str());
		type = get_parameter_type("string");
	}
	return type;
}

void LuaSEXP::parseTable()
{
	required_string("$Category:");
	const TQX_string category = read_text();
	_category = get_category(category);
	if (_category == OP_CATEGORY_NONE) {
		_category = add_category(category);
	}

	if (optional_string("$Subcategory:")) {
		const TQX_string subcategory = read_text();
		_subcategory = get_subcategory(subcategory, _category);
		if (_subcategory == OP_SUBCATEGORY_NONE) {
			_subcategory = add_subcategory(_category, subcategory);
		}
	}

	required_string("$Minimum Arguments:");
	stuff_int(&_min_args);
	if (_min_args < 0) {
		error_display(0, "Minimum argument number must be at least 0! Got %d.", _min_args);
		_min_args = 0;
	}
	_max_args = INT_MAX;
	if (optional_string("$Maximum Arguments:")) {
		stuff_int(&_max_args);
		if (_max_args < 0) {
			error_display(0, "Maximum argument number must be at least 0! Got %d.", _max_args);
			_max_args = 0;
		}
		if (_max_args < _min_args) {
			error_display(0, "Maximum argument number must be greater or equal to minimum number of arguments!");
			std::swap(_min_args, _max_args);
		}
	}

	_return_type = OPR_NULL;
	if (optional_string("$Return Type:")) {
		const TQX_string written = read_text();
		const int code = get_return_type(written);
		if (code < 0) {
			error_display(0, "Unknown return type '%s'!", written.c_str());
		} else {
			_return_type = code;
		}
	}

	const TQX_string description = parseDescription({"$Operator:", "#End", "$Repeat", "$Parameter:"});

	help_lines help;
	help.text = _name + "\r\n\t" + description + "\r\n\r\nTakes ";
	if (_max_args == INT_MAX) {
		help.text += std::to_string(_min_args) + " or more arguments:";
	} else if (_max_args == 0) {
		help.text += "no arguments.";
	} else if (_min_args == _max_args) {
		help.text += std::to_string(_min_args) + " argument" + (_min_args > 1 ? "s" : "") + ":";
	} else {
		help.text += std::to_string(_min_args) + " to " + std::to_string(_max_args) + " arguments:";
	}
	help.text += "\r\n";

	bool repeat_seen = false;
	auto maybe_repeat = [&] {
		if (!optional_string("$Repeat")) {
			return;
		}
		if (repeat_seen) {
			error_display(0, "A second $Repeat has been encountered! Only one may appear in the parameter list.");
			return;
		}
		repeat_seen = true;
		help.repeat_starts();
	};

	maybe_repeat();
	int param_index = 0;
	while (optional_string("$Parameter:")) {
		TQX_string param_description, written;
		parameter_type type = parseParameterType(param_description, written);
		if (type.first == "enum") {
			type.second = parse_enum_parameter(_name);
		}

		const int position = param_index + 1;
		if (optional_string("+Parent Parameter Index:")) {
			int parent = 0;
			stuff_int(&parent);
			if (parent >= position) {
				error_display(1, "Parent Parameter Index '%i' cannot be greater or equal to %i (the current parameter index)!\n",
				              parent, position);
			} else if (needs_parent(type.first)) {
				add_parent_pair(_name, param_index, parent - 1);
			} else {
				TQX_string message = "Parent Parameter Index field was specified in SEXP '" + _name +
				                     "' for a parameter type '" + type.first +
				                     "' that does not need a parent!  Parameter types requiring parents are:";
				for (const char* t : Types_needing_parent) {
					message += "\n\t";
					message += t;
				}
				error_display(1, "%s", message.c_str());
			}
		} else if (needs_parent(type.first)) {
			add_parent_pair(_name, param_index, -1);
		}

		// Only the type written exactly so names a suffix; other spellings are accepted as the type.
		if (written == "child_enum" && optional_string("+Suffix:")) {
			Dynamic_enum_suffixes.push_back({_name, param_index, read_text()});
		}

		(repeat_seen ? _varargs_type_pattern : _argument_types).push_back(type);
		help.parameter(param_description);
		++param_index;
		maybe_repeat();
	}

	_help_text = help.text;
	lcl_replace_stuff(_help_text, true);
}

void LuaAISEXP::parseTable()
{
	const TQX_string description =
		parseDescription({"$Operator:", "#End", "+HUD String:", "$Target Parameter:", "$Player Order:",
	                      "$Additional Parameter:", "$Minimum Additional Arguments:", "$Maximum Additional Arguments:"});

	if (optional_string("+HUD String:")) {
		setHudText(read_text());
	}

	TQX_string target_description;
	if (optional_string("$Target Parameter:")) {
		TQX_string written;
		parameter_type type = parseParameterType(target_description, written);
		bool allowed = false;
		for (size_t i = 0; i < num_allowed_oswpt_parameters; ++i) {
			allowed = allowed || type.second == allowed_oswpt_parameters[i];
		}
		if (!allowed) {
			error_display(0, "Parameter type '%s' is not a valid target type!", type.first.c_str());
			type = get_parameter_type("ship");
		}
		setTarget(type.second);
	}

	if (optional_string("$Player Order:")) {
		player_order_lua order;
		order.ai_message = MESSAGE_YESSIR;
		if (needsTarget && _arg_type != OPF_SHIP) {
			error_display(1, "Player orders must have either no target or a ship-type target parameter!");
		}
		if (optional_string("+General Order:")) {
			stuff_boolean(&order.generalOrder);
			if (order.generalOrder) {
				order.category = XSTR("General", -1);
				if (optional_string("+Category:")) {
					order.category = read_text();
					if (order.category.empty()) {
						error_display(1, "Order category name must be longer than 0 characters!");
					}
					_return_type = OPR_NONE;
					_category = OP_CATEGORY_NONE;
					_subcategory = OP_SUBCATEGORY_NONE;
				}
			}
		}
		required_string("+Display String:");
		order.displayText = read_text();
		order.parseText = order.displayText;
		if (optional_string("+Parse String:")) {
			order.parseText = read_text();
		}
		if (optional_string("+Target Restrictions:")) {
			static const char* const words[] = {"Allies",   "All",          "Own Team",        "Hostiles",
			                                    "Same Wing", "Player Wing", "Capitals", "Allied Capitals",
			                                    "Enemy Capitals", "Not Self"};
			const TQX_string word = read_text();
			order.targetRestrictions = player_order_lua::target_restrictions::TARGET_ALL;
			bool found = false;
			for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i) {
				if (lcase_equal(word, words[i])) {
					order.targetRestrictions = static_cast<player_order_lua::target_restrictions>(i);
					found = true;
				}
			}
			if (!found) {
				error_display(0, "Unknown target restriction for player order %s. Assuming \"All\".",
				              order.displayText.c_str());
			}
		}
		if (optional_string("+Ship Restrictions:")) {
			static const char* const words[] = {"Any", "Wing", "On Player Wing", "Player Wing"};
			const TQX_string word = read_text();
			order.shipRestrictions = player_order_lua::ship_restrictions::ANY;
			bool found = false;
			for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i) {
				if (lcase_equal(word, words[i])) {
					order.shipRestrictions = static_cast<player_order_lua::ship_restrictions>(i);
					found = true;
				}
			}
			if (!found) {
				error_display(0, "Unknown ship restriction for player order %s. Assuming \"\tAny\".",
				              order.displayText.c_str());
			}
		}
		if (optional_string("+Acknowledge Message:")) {
			const TQX_string name = read_text();
			const int type = get_builtin_message_type(name.c_str());
			if (type < 0) {
				error_display(0, "Unknown acknowledge message for player order %s. Assuming \"Yes\".",
				              order.displayText.c_str());
			} else {
				order.ai_message = type;
			}
		}
		setPlayerOrder(order);
	}

	_min_args = 0;
	if (optional_string("$Minimum Additional Arguments:")) {
		stuff_int(&_min_args);
		if (_min_args < 0) {
			error_display(0, "Minimum argument number must be at least 0! Got %d.", _min_args);
			_min_args = 0;
		}
	}
	_max_args = INT_MAX;
	bool max_given = false;
	if (optional_string("$Maximum Additional Arguments:")) {
		max_given = true;
		stuff_int(&_max_args);
		if (_max_args < _min_args) {
			error_display(0, "Maximum argument number must be at least %d, the number of minimum arguments! Got %d.",
			              _min_args, _max_args);
			_max_args = _min_args;
		}
	}

	help_lines help;
	help.text = _name + "\r\n\t" + description + "\r\n\r\n";
	if (needsTarget) {
		help.text += "\t1: " + target_description + "\r\n";
	}
	help.text += "\t" + std::to_string(needsTarget ? 2 : 1) +
	             ": Goal priority (number between 0 and 200. Player orders have a priority of 90-100).\r\n";
	help.fixed_number = needsTarget ? 2 : 1;

	bool repeat_seen = false;
	int count = 0;
	while (optional_string("$Additional Parameter:")) {
		TQX_string param_description, written;
		const parameter_type type = parseParameterType(param_description, written);
		(repeat_seen ? _varargs_type_pattern : _argument_types).push_back(type);
		help.parameter(param_description);
		++count;
		if (optional_string("$Repeat")) {
			if (repeat_seen) {
				error_display(0, "A second $Repeat has been encountered! Only one may appear in the parameter list.");
			} else {
				repeat_seen = true;
				help.repeat_starts();
			}
		}
	}
	if (!repeat_seen) {
		if (max_given && _max_args != count) {
			error_display(1, "Maximum Additional Argument count does not match number of specified arguments!");
		}
		_max_args = count;
	}

	_help_text = help.text;
	lcl_replace_stuff(_help_text, true);
}

void parse_sexp_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();

		if (optional_string("#Lua Enums")) {
			parse_enums_section();
			required_string("#End");
		}

		if (optional_string("#Lua SEXPs")) {
			while (optional_string("$Operator:")) {
				const TQX_string keyword = read_text();
				if (!valid_keyword(keyword)) {
					error_display(0, "Found invalid SEXP name '%s'!", keyword.c_str());
					skip_to_start_of_string_either("$Operator:", "#End");
					continue;
				}
				if (get_operator_index(keyword.c_str()) >= 0) {
					error_display(0, "The SEXP '%s' is already defined!", keyword.c_str());
					skip_to_start_of_string_either("$Operator:", "#End");
					continue;
				}
				auto op = std::make_unique<LuaSEXP>(keyword);
				op->parseTable();
				add_dynamic_sexp(std::move(op), sexp_oper_type::ACTION);
			}
			required_string("#End");
		}

		if (optional_string("#Lua AI")) {
			while (optional_string("$Operator:")) {
				const TQX_string keyword = read_text();
				if (!valid_keyword(keyword)) {
					error_display(0, "Found invalid AI-SEXP name '%s'!", keyword.c_str());
					skip_to_start_of_string_either("$Operator:", "#End");
					continue;
				}
				if (get_operator_index(keyword.c_str()) >= 0) {
					error_display(0, "The AI-SEXP '%s' is already defined!", keyword.c_str());
					skip_to_start_of_string_either("$Operator:", "#End");
					continue;
				}
				auto op = std::make_unique<LuaAISEXP>(keyword);
				op->parseTable();
				const LuaAISEXP* registered = op.get();
				const int code = add_dynamic_sexp(std::move(op), sexp_oper_type::GOAL);
				if (code >= 0) {
					registered->registerAIMode(code);
					registered->maybeRegisterPlayerOrder(code);
				}
			}
			required_string("#End");
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

} // namespace sexp
