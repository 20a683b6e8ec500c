// Start-up of the controls and the controls defaults table: reading override and preset sections
// in both bind syntaxes, and writing the presets back in the current one.

#include "controlconfig/controlsconfig_table.h"

#include "cfile/cfile.h"
#include "controlconfig/presets.h"
#include "debugconsole/console.h"
#include "def_files/def_files.h"
#include "globalincs/memory.h"
#include "io/joy.h"
#include "io/key.h"
#include "localization/localize.h"
#include "parse/parselo.h"
#include "scripting/scripting.h"

#include <algorithm>
#include <cstring>

// Feeds the controls' default bindings and named presets from a text table and writes them back in
// the same form. Start-up fills the built-in bindings, reads the table over them, adds the preset
// files and then translates the axis and mouse texts. A section read goes from the section loop
// through one bind entry at a time into a temporary preset, which joins Control_config_presets
// only once its "#End" is reached. Action properties take the shorter way, straight into
// Control_config. The readers share the parser's one text position, so the order of their calls is
// the order the table must have. Element 0 of the preset list is the default that override
// sections build on, so it must exist before a section is read.
bool Generate_controlconfig_table = false;

namespace {

const char* const Table_name = "controlconfigdefaults.tbl";

// Set to 0 at the start of each table read. While it is 0, a section without "$Name:" is called
// "default"; a later unnamed one becomes "<unnamed preset>".
int Sections_read = 0;

// The translated axis and mouse texts of the display texts, ids as the string table has them.
const struct {
	// Matched to Axis_text by position, so the rows must stay in the order of that array's
	// indices. The English text goes to XSTR along with the id.
	const char* text;
	int id;
} Axis_texts[NUM_AXIS_TEXT] = {
	{"X Axis", 1647}, {"Y Axis", 1648}, {"Z Axis", 1649}, {"rX Axis", 1650},
	{"rY Axis", 1651}, {"rZ Axis", 1652}, {"U Axis", 1860}, {"V Axis", 1861},
};
const struct {
	const char* text;
	int id;
} Mouse_texts[NUM_MOUSE_TEXT] = {
	{"Left Button", 1027}, {"Right Button", 1028}, {"Mid Button", 1029}, {"X1 Button", 1653},
	{"X2 Button", 1654},   {"Wheel Up", 1655},     {"Wheel Down", 1656}, {"Wheel Left", 1657},
	{"Wheel Right", 1658},
};

// Never set back, not even by control_config_common_close, as the listener it stands for is not
// removed there either.
bool Hooks_subscribed = false;

// Has the form OnStateDestroy calls its listeners with; the state passed in is not used.
void clear_hooks_on_state_destroy(lua_State*)
{
	control_clear_hooks();
}

// Removes the first occurrence of word; true when there was one.
bool take_word(TQX_string& text, const char* word)
{
	// Finds the word inside longer words too, so callers must try a longer name before any shorter
	// one it contains. A second occurrence stays in the text, which is how stuff_CCF notices
	// repeated flags.
	const size_t at = text.find(word);
	if (at == TQX_string::npos) {
		return false;
	}
	text.erase(at, strlen(word));
	return true;
}

void trim(TQX_string& text)
{
	const size_t first = text.find_first_not_of(" \t");
	// Text of blanks alone must leave here, since substr raises an exception for a start of npos.
	if (first == TQX_string::npos) {
		text.clear();
		return;
	}
	const size_t last = text.find_last_not_of(" \t");
	// For "  AXIS " first is 2 and last is 5, so 4 characters are kept.
	text = text.substr(first, last - first + 1);
}

// The bindings are one pair an action; a preset from elsewhere may be short only by mistake.
CCB& pair_of(CC_preset& preset, size_t item)
{
	// Callers must have checked item against Control_config.size(); the resize then makes room for
	// it. The reference returned lasts only until the bindings are resized again, so use it within
	// one bind entry.
	if (preset.bindings.size() <= item) {
		preset.bindings.resize(Control_config.size());
	}
	return preset.bindings[item];
}

// One "$Controller:", "$Flags:", "$Input:" group of the current syntax.
CC_bind read_bind_half(size_t item)
{
	CID cid = CID_NONE;
	ubyte flags = 0;
	short code = 0;
	required_string("$Controller:");
	TQX_string text;
	stuff_string(text, STRING_TYPE_NAME);
	cid = CIDToVal(text.c_str());
	// A controller of NONE ends the group here: neither "$Flags:" nor "$Input:" may follow, just
	// as put_bind leaves both out.
	if (cid != CID_NONE) {
		required_string("$Flags:");
		// Flags are read after the controller because their check depends on the device, and
		// before the input because the table has them in that order.
		stuff_CCF(flags, item, cid);
		required_string("$Input:");
		stuff_string(text, STRING_TYPE_NAME);
		code = InputToVal(cid, text.c_str());
		// A negative code also comes back for the literal "NONE", which is a valid way to leave
		// the input empty and so gets no message.
		if (code < 0 && text != "NONE") {
			error_display(0, "Input '%s' is not valid for controller %s; the binding stays empty.\n", text.c_str(),
			              ValToCID(cid).c_str());
		}
	}
	CC_bind bind;
	bind.take(cid, code, flags);
	return bind;
}

void read_optional_flag(const char* long_form, const char* short_form, bool& value)
{
	// The long form carries a boolean, the short form counts by its presence. With neither there
	// the value becomes false, so an override entry that omits both also clears a flag set
	// earlier.
	if (optional_string(long_form)) {
		stuff_boolean(&value);
	} else {
		value = optional_string(short_form) != 0;
	}
}

// The action properties an override section may give after a bind entry.
void read_action_properties(CCI& item)
{
	TQX_string text;
	// optional_string looks only at the current text position, so the properties are recognised in
	// just this order: category, text, XStr id, type, disabled, locked.
	if (optional_string("$Category:")) {
		stuff_string(text, STRING_TYPE_NAME);
		const sbyte tab = CCTabToVal(text.c_str());
		// NO_TAB is the result for an unknown name as well as for "NO_TAB" itself; comparing the
		// text tells the two apart, and an unknown name leaves the tab unchanged.
		if (tab == NO_TAB && text != "NO_TAB") {
			Warning(LOCATION, "Table tried to set '$Category' for a category that doesn't exist: %s", text.c_str());
		} else {
			item.tab = tab;
		}
	}
	if (optional_string("$Text:")) {
		stuff_string(text, STRING_TYPE_NAME);
		item.text = text;
		// The old id belongs to the replaced text. The reset has to come before "$Has XStr:" is
		// read, so that an id given for the new text survives.
		item.indexXSTR = 0;
	}
	if (optional_string("$Has XStr:")) {
		stuff_int(&item.indexXSTR);
	}
	if (optional_string("$Type:")) {
		stuff_string(text, STRING_TYPE_NAME);
		const CC_type type = CCTypeToVal(text.c_str());
		// CC_TYPE_TRIGGER doubles as the result for an unknown name, so the text decides here as
		// it does for the category.
		if (type == CC_TYPE_TRIGGER && text != "CC_TYPE_TRIGGER") {
			Warning(LOCATION, "Table tried to set '$Type' for a type that doesn't exist: %s", text.c_str());
		} else {
			item.type = type;
		}
	}
	read_optional_flag("$Disable:", "+Disable", item.disabled);
	read_optional_flag("$Locked:", "+Locked", item.locked);
}

// Skips the rest of an entry no action has: true when a further bind entry follows in the section.
bool skip_to_next_bind()
{
	// Moves on line by line and stops in front of what it finds without consuming it. "$Bind"
	// matches the start of both "$Bind Name:" and "$Bind:", so entries of either syntax are found;
	// a '#' means that the section has no more of them.
	for (;;) {
		ignore_white_space();
		if (*Mp == '\0' || *Mp == '#') {
			return false;
		}
		if (check_for_string("$Bind")) {
			return true;
		}
		advance_to_eoln(nullptr);
	}
}

// The put function comes as a parameter so that one body serves both CFILE with cfputs and FILE
// with fputs. The lines written must match what read_bind_half expects, in the same order.
template <typename FILE_T>
void put_bind(FILE_T* file, int (*puts)(const char*, FILE_T*), const CC_bind& bind)
{
	const TQX_string cid = ValToCID(bind.get_cid());
	puts(("    $Controller: " + cid + "\n").c_str(), file);
	if (bind.get_cid() != CID_NONE) {
		puts(("    $Flags: " + ValToCCF(bind.get_flags()) + "\n").c_str(), file);
		puts(("    $Input: " + ValToInput(bind) + "\n").c_str(), file);
	}
}

// Writes the current syntax only, whichever one a preset was read from. A new property written
// here has to stand where read_action_properties looks for it.
template <typename FILE_T>
int write_segment(FILE_T* file, const CC_preset& preset, int (*puts)(const char*, FILE_T*))
{
	// Element 0 is the only preset of its type; it also carries the actions' properties.
	const bool is_default = preset.get_type() == Preset_t::hardcode;
	puts(is_default ? "#ControlConfigOverride\n" : "#ControlConfigPreset\n", file);
	puts(("$Name: " + preset.name + "\n").c_str(), file);
	// Bounded by both sizes, since i is used as an index into the preset's bindings and into
	// Control_config.
	for (size_t i = 0; i < preset.bindings.size() && i < Control_config.size(); ++i) {
		const CCB& pair = preset.bindings[i];
		puts(("$Bind: " + ValToAction(static_cast<int>(i)) + "\n").c_str(), file);
		puts("  $Primary:\n", file);
		put_bind(file, puts, pair.first);
		puts("  $Secondary:\n", file);
		put_bind(file, puts, pair.second);
		if (is_default) {
			const CCI& item = Control_config[i];
			puts(("  $Category: " + ValToCCTab(item.tab) + "\n").c_str(), file);
			puts(("  $Text: " + item.text + "\n").c_str(), file);
			puts(("  $Has XStr: " + std::to_string(item.indexXSTR) + "\n").c_str(), file);
			puts(("  $Type: " + ValToCCType(item.type) + "\n").c_str(), file);
		}
	}
	puts("#End\n", file);
	return 0;
}

} // namespace

// ---- Start-up and shutdown ---------------------------------------------------------------------

void control_config_common_init()
{
	// Has to come first: the loops below index Control_config, and the table read needs the
	// default preset in element 0.
	control_config_common_init_bindings();
	for (auto& item : Control_config) {
		item.continuous_ongoing = false;
	}
	// The axis action ids serve directly as indices into Control_config, so the ids from
	// JOY_HEADING_AXIS to JOY_REL_THROTTLE_AXIS must stay contiguous.
	for (int id = JOY_HEADING_AXIS; id <= JOY_REL_THROTTLE_AXIS; ++id) {
		Control_config[static_cast<size_t>(id)].analog_value = JOY_AXIS_CENTER;
		Control_config[static_cast<size_t>(id)].digital_used = TIMESTAMP::invalid();
	}

	control_config_common_load_overrides();
	// Comes after the table, because a preset section whose name is already listed raises a parse
	// error and ends the table read.
	load_preset_files("");

	for (int i = 0; i < NUM_AXIS_TEXT; ++i) {
		// Frees the text of an earlier start-up, if there is one, so that a repeated init replaces
		// the copies and does not leak them.
		vm_free(Axis_text[i]);
		Axis_text[i] = vm_strdup(XSTR(Axis_texts[i].text, Axis_texts[i].id));
	}
	for (int i = 0; i < NUM_MOUSE_TEXT; ++i) {
		vm_free(Mouse_button_text[i]);
		Mouse_button_text[i] = vm_strdup(XSTR(Mouse_texts[i].text, Mouse_texts[i].id));
	}

	// Once a run: each start-up would otherwise add the same listener again.
	if (!Hooks_subscribed) {
		Hooks_subscribed = true;
		Script_system.OnStateDestroy.add(clear_hooks_on_state_destroy);
	}
}

// The pointers are set to null after the free because a later init frees them again before it
// stores new texts.
void control_config_common_close()
{
	for (auto& text : Axis_text) {
		vm_free(text);
		text = nullptr;
	}
	for (auto& text : Mouse_button_text) {
		vm_free(text);
		text = nullptr;
	}
	control_clear_hooks();
}

// A parse error stops here and is only logged, so start-up goes on with the sections read before
// it.
void control_config_common_load_overrides()
{
	// The name maps fill themselves on first use.
	if (Generate_controlconfig_table) {
		load_preset_files("");
		control_config_common_write_tbl_root(true);
	}
	try {
		control_config_common_read_tbl();
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = '%s'.\n", Table_name, e.what()));
	}
}

// ---- Reading -------------------------------------------------------------------------------------

void control_config_common_read_tbl()
{
	// Without a table file the copy built into the program is read, so there is text to parse in
	// both cases.
	if (cf_exists_full(Table_name, CF_TYPE_TABLES)) {
		read_file_text(Table_name, CF_TYPE_TABLES);
	} else {
		read_file_text_from_default(defaults_get_file(Table_name));
	}
	// Puts the parse position at the start of the text just loaded; the section loop reads on from
	// there.
	reset_parse();

	Sections_read = 0;
	// Ends at the first text that opens neither kind of section, which includes the end of the
	// table.
	for (;;) {
		int s;
		if (optional_string("#ControlConfigOverride")) {
			s = 0;
		} else if (optional_string("#ControlConfigPreset")) {
			s = 1;
		} else {
			break;
		}
		control_config_common_read_section(s, Sections_read == 0);
		++Sections_read;
	}
	mprintf(("[controlconfigdefaults.tbl] found %i sections\n", Sections_read));
}

void control_config_common_read_section(int s, bool first_override)
{
	Assertion((s == 0) || (s == 1), "Expected value of s to be either 0 or 1, found %i instead.", s);
	const bool is_override = s == 0;

	CC_preset new_preset("", Preset_t::tbl);
	// An override starts as a copy of the default, so actions it does not mention keep their
	// bindings. A preset section starts with empty pairs, so actions it does not mention are
	// unbound.
	if (is_override) {
		new_preset.bindings = Control_config_presets[0].bindings;
	} else {
		new_preset.bindings.resize(Control_config_presets[0].bindings.size());
	}

	if (optional_string("$Name:")) {
		stuff_string(new_preset.name, STRING_TYPE_NAME);
		// Overrides may reuse a listed name; "default" is the usual case, since that name is what
		// makes one replace element 0.
		if (!is_override) {
			for (const auto& preset : Control_config_presets) {
				if (preset.name == new_preset.name) {
					throw parse::ParseException("Preset group found with same name as existing group: " +
					                            std::string(new_preset.name.c_str()));
				}
			}
		}
	} else {
		new_preset.name = first_override ? "default" : "<unnamed preset>";
	}

	for (;;) {
		// Only looks ahead: "#End" gives 0 and stays in the text for the required_string after the
		// loop. The bind tokens are consumed by the optional_string calls below.
		const int found = required_string_one_of(3, "#End", "$Bind Name:", "$Bind");
		if (found <= 0) {
			break;
		}
		size_t item;
		if (optional_string("$Bind Name:")) {
			item = read_bind_0(new_preset);
		} else if (optional_string("$Bind:")) {
			item = read_bind_1(new_preset);
		} else {
			Error(LOCATION, "[controlconfigdefaults.tbl] required_string_either passed something other than 0 or 1!");
			return;
		}

		// The bind readers return the size of Control_config for an action they do not know. The
		// rest of that entry must be skipped, or its lines would be taken for the start of the
		// next one.
		if (item >= Control_config.size()) {
			if (!skip_to_next_bind()) {
				Warning(LOCATION, "Could not find next binding in section `%s`, canceling read of section.",
				        new_preset.name.c_str());
				return;
			}
			continue;
		}
		// Properties change the action itself, whatever the override's name is, while its bindings
		// replace the default only under the name "default".
		if (is_override) {
			read_action_properties(Control_config[item]);
		}
	}
	required_string("#End");

	if (is_override && new_preset.name == "default") {
		Control_config_presets[0] = new_preset;
		mprintf(("[controlconfigdefaults.tbl] Overrode default preset.\n"));
	}

	// The search runs after element 0 may have been replaced, so it compares with the default now
	// in force. A preset with no duplicate is added. One that duplicates a preset of another name
	// is dropped with a warning, except that an override passes its own name on to the listed
	// preset. Under the same name it is only logged.
	const auto duplicate = preset_find_duplicate(new_preset);
	if (duplicate == Control_config_presets.end()) {
		mprintf(("[controlconfigdefaults.tbl] Added Preset '%s'\n", new_preset.name.c_str()));
		Control_config_presets.push_back(new_preset);
	} else if (duplicate->name != new_preset.name) {
		if (!is_override) {
			Warning(LOCATION, "Ignoring Preset '%s'. (Duplicate of '%s' and is not an Override)",
			        new_preset.name.c_str(), duplicate->name.c_str());
			mprintf(("[controlconfigdefaults.tbl] Ignoring Preset '%s'. (Duplicate of '%s' and is not an Override)\n",
			         new_preset.name.c_str(), duplicate->name.c_str()));
		} else {
			mprintf(("[controlconfigdefaults.tbl] Renamed duplicate '%s' preset to '%s'\n", duplicate->name.c_str(),
			         new_preset.name.c_str()));
			duplicate->name = new_preset.name;
		}
	} else {
		mprintf(("[controlconfigdefaults.tbl] Ignoring duplicate Preset '%s'\n", new_preset.name.c_str()));
	}
}

// Reads the legacy form, which finds the action by its display text, while read_bind_1 goes by the
// action name.
size_t read_bind_0(CC_preset& preset)
{
	TQX_string text;
	stuff_string(text, STRING_TYPE_NAME);
	const int found = find_control_by_text(text);
	if (found < 0 || found >= static_cast<int>(Control_config.size())) {
		error_display(0, "Unknown Bind Name: %s\n", text.c_str());
		return Control_config.size();
	}
	const auto item = static_cast<size_t>(found);
	CCB& pair = pair_of(preset, item);

	// Starts from the key already bound, so an entry with modifier lines but no "$Key Default:"
	// adds them to that key.
	int code = pair.get_btn(CID_KEYBOARD);
	if (optional_string("$Key Default:")) {
		stuff_string(text, STRING_TYPE_NAME);
		if (text == "NONE") {
			code = -1;
		} else {
			// The floor of 0 keeps an unknown key name apart from -1, which stands for an explicit
			// "NONE".
			code = std::max<int>(KeyboardToVal(text.c_str()), 0);
		}
	}
	const struct {
		const char* token;
		int bit;
	} modifiers[] = {{"$Key Mod Shift:", KEY_SHIFTED}, {"$Key Mod Alt:", KEY_ALTED}, {"$Key Mod Ctrl:", KEY_CTRLED}};
	for (const auto& mod : modifiers) {
		if (optional_string(mod.token)) {
			int value = 0;
			stuff_int(&value);
			// Only 1 has an effect; a 0 does not take a modifier off the key. On a code of -1 the
			// bits change nothing, since all of them are set already, so "NONE" stays negative.
			if (value == 1) {
				code |= mod.bit;
			}
		}
	}
	if (code > 0) {
		pair.take(CC_bind(CID_KEYBOARD, static_cast<short>(code)), 0, false);
	}

	if (optional_string("$Joy Default:")) {
		int button = -1;
		stuff_int(&button);
		// -1 means no button and passes the check; anything else outside 0 to JOY_TOTAL_BUTTONS -
		// 1 is turned into it. This is done before the cast to short, which could otherwise make a
		// large number look valid.
		if (button < -1 || button >= JOY_TOTAL_BUTTONS) {
			error_display(0, "Joystick button %d is out of range (0 to %d); the binding stays empty.\n", button,
			              JOY_TOTAL_BUTTONS - 1);
			button = -1;
		}
		// The legacy form names no joystick, so its buttons go to CID_JOY0.
		pair.take(CC_bind(CID_JOY0, static_cast<short>(button)), 1, false);
	}
	return item;
}

size_t read_bind_1(CC_preset& preset)
{
	TQX_string text;
	stuff_string(text, STRING_TYPE_NAME);
	const int found = ActionToVal(text.c_str());
	if (found < 0 || found >= static_cast<int>(Control_config.size())) {
		error_display(0, "Unknown Bind: %s\n", text.c_str());
		return Control_config.size();
	}
	const auto item = static_cast<size_t>(found);
	CCB& pair = pair_of(preset, item);
	// A half that is left out keeps what the preset holds: the default's binding in an override,
	// nothing in a preset section. "$Primary:" must come before "$Secondary:".
	if (optional_string("$Primary:")) {
		pair.first = read_bind_half(item);
	}
	if (optional_string("$Secondary:")) {
		pair.second = read_bind_half(item);
	}
	return item;
}

// Works by removal: each known name is cut out of the text and sets its bit, and whatever is left
// over is reported. The flags are then fitted to the action's type, so bad input is corrected with
// a message and does not stop the read.
void stuff_CCF(ubyte& flags, size_t item_id, CID cid)
{
	Assertion(item_id < Control_config.size(), "item_id < Control_config.size()");
	flags = 0;
	TQX_string text;
	stuff_string(text, STRING_TYPE_NAME);
	// Kept for the messages, as the search below eats up text.
	const TQX_string original = text;
	const int item = static_cast<int>(item_id);

	// AXIS_BTN must stand before AXIS: taking AXIS first would cut it out of "AXIS_BTN", set the
	// wrong bit and leave "_BTN" behind as unknown.
	static const struct {
		const char* name;
		ubyte bit;
	} names[] = {
		{"AXIS_BTN", CCF_AXIS_BTN}, {"RELATIVE", CCF_RELATIVE}, {"INVERTED", CCF_INVERTED}, {"AXIS", CCF_AXIS},
		{"HAT", CCF_HAT},           {"BALL", CCF_BALL},         {"BUTTON", CCF_BUTTON},
	};
	for (const auto& entry : names) {
		if (take_word(text, entry.name)) {
			flags |= entry.bit;
		}
	}
	// "CCF_NONE" is tried first for the same reason; taking "NONE" out of it would leave "CCF_" to
	// be reported.
	for (const char* none : {"CCF_NONE", "NONE"}) {
		if (text.find(none) != TQX_string::npos) {
			if (flags != 0) {
				error_display(0, "Flag 'NONE' passed to config item %i along with other flags, ignoring: \n'%s'", item,
				              original.c_str());
			}
			take_word(text, none);
		}
	}
	// From "AXIS, INVERTED" only the comma and the blank remain, which trim turns into empty text.
	// From "INVERTED, AXIS, FOO" the text "FOO" remains and is reported.
	std::replace(text.begin(), text.end(), ',', ' ');
	trim(text);
	if (!text.empty()) {
		error_display(0, "Unknown (or excessive) flags passed to config item %i, ignoring: \n'%s'", item, text.c_str());
	}

	const auto missing_analog = [&]() {
		if (!(flags & (CCF_AXIS | CCF_BALL))) {
			error_display(0, "Missing analog flag 'AXIS' or 'BALL'! Assuming it is an axis...");
			flags |= CCF_AXIS;
		}
	};
	const auto illegal_digital = [&]() {
		const ubyte bad = flags & (CCF_HAT | CCF_AXIS_BTN);
		if (bad != 0) {
			error_display(0, "Illegal digital flags passed to analog config item %i, ignoring:\n'%s'", item,
			              ValToCCF(bad).c_str());
			flags &= static_cast<ubyte>(~bad);
		}
	};
	// A key or a button may drive an analog action without an axis or ball flag, so the checks for
	// missing flags are skipped for them.
	const bool device_is_analog = cid != CID_KEYBOARD && !(flags & CCF_BUTTON);
	switch (Control_config[item_id].type) {
	case CC_TYPE_TRIGGER:
	case CC_TYPE_CONTINUOUS: {
		const ubyte bad = flags & (CCF_BALL | CCF_AXIS);
		if (bad != 0) {
			error_display(0, "Illegal analog flags passed to digital config item %i, ignoring:\n'%s'", item,
			              ValToCCF(bad).c_str());
			flags &= static_cast<ubyte>(~bad);
		}
		break;
	}
	case CC_TYPE_AXIS_ABS:
		// Digital flags go first, so that an axis is assumed afterwards where needed: HAT alone on
		// a joystick is dropped and then becomes AXIS.
		illegal_digital();
		if (flags & CCF_RELATIVE) {
			error_display(0, "Illegal RELATIVE flag passed to absolute analog config item %i, ignoring:\n'%s'", item,
			              original.c_str());
			flags &= static_cast<ubyte>(~CCF_RELATIVE);
		}
		if (device_is_analog) {
			missing_analog();
		}
		break;
	// A relative action on an analog input ends up with AXIS or BALL and with RELATIVE: "NONE" for
	// a joystick gains both AXIS and RELATIVE, each with a message.
	case CC_TYPE_AXIS_REL:
		illegal_digital();
		if (device_is_analog) {
			missing_analog();
			if (!(flags & CCF_RELATIVE)) {
				error_display(0, "Missing RELATIVE flag for relative analog config item %i, adding...", item);
				flags |= CCF_RELATIVE;
			}
		}
		break;
	// These types take the flags as they were read.
	case CC_TYPE_AXIS_BTN_NEG:
	case CC_TYPE_AXIS_BTN_POS:
		break;
	}
}

// ---- Writing -------------------------------------------------------------------------------------

int control_config_common_write_tbl_segment(CFILE* file, const CC_preset& preset, int (*puts)(const char*, CFILE*))
{
	return write_segment(file, preset, puts);
}

int control_config_common_write_tbl_segment(FILE* file, const CC_preset& preset, int (*puts)(const char*, FILE*))
{
	return write_segment(file, preset, puts);
}

int control_config_common_write_tbl(bool overwrite, bool all)
{
	if (cf_exists(Table_name, CF_TYPE_TABLES) && !overwrite) {
		return 1;
	}
	// Opened before the preset files are read, so a failed open returns with the preset list
	// untouched.
	CFILE* file = cfopen(Table_name, "w", CF_TYPE_TABLES);
	if (file == nullptr) {
		return 1;
	}
	if (all) {
		load_preset_files("");
	}
	// Element 0 is written whether or not all is set; the loop below therefore starts at 1.
	control_config_common_write_tbl_segment(file, Control_config_presets[0], cfputs);
	if (all) {
		for (size_t i = 1; i < Control_config_presets.size(); ++i) {
			control_config_common_write_tbl_segment(file, Control_config_presets[i], cfputs);
		}
	}
	cfclose(file);
	return 0;
}

int control_config_common_write_tbl_root(bool overwrite)
{
	if (cf_exists(Table_name, CF_TYPE_ROOT) && !overwrite) {
		return 1;
	}
	// Uses the C library and not cfopen, so the bare name refers to the process's current folder.
	// Preset files are not read here; a caller that wants them included loads them first.
	FILE* file = fopen(Table_name, "w");
	if (file == nullptr) {
		return 1;
	}
	for (const auto& preset : Control_config_presets) {
		control_config_common_write_tbl_segment(file, preset, fputs);
	}
	fclose(file);
	return 0;
}

// Element 0 stays in the list, so overrides read now build on the default in force and not on the
// built-in bindings. Iterators and references to the other presets become invalid.
bool control_config_common_reload_tbl()
{
	// Every preset section would otherwise meet its own name again and stop the read there.
	Control_config_presets.resize(1);
	bool parsed = true;
	try {
		control_config_common_read_tbl();
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = '%s'.\n", Table_name, e.what()));
		parsed = false;
	}
	// Runs after a failed parse too, since the resize above also dropped the presets that came
	// from files.
	load_preset_files("");
	return parsed;
}

// ---- Console commands ------------------------------------------------------------------------------

DCF(save_ccd, "Save the current Control Configuration Defaults to .tbl")
{
	// Tested before anything else, so that asking for help writes no file.
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Will write (and overwrite) a controlconfigdefault.tbl in root/tables with the current profile. "
		          "Use --all to export all profiles.\n");
		return;
	}
	const bool all = dc_optional_string_either("all", "--all") != 0;
	if (control_config_common_write_tbl(true, all) != 0) {
		dc_printf("Error: Unable to save Control Configuration Defaults.\n");
	} else {
		dc_printf("Default bindings saved to controlconfigdefaults.tbl\n");
	}
}

// A failure does not bring back the earlier state: the sections read before the error stay in
// force, and the preset files are loaded again.
DCF(load_ccd, "Reloads Control Configuration Defaults and Presets from .tbl")
{
	if (control_config_common_reload_tbl()) {
		dc_printf("Default bindings and presets loaded.\n");
	} else {
		dc_printf("Error: Unable to parse controlconfigdefaults.tbl; see the log.\n");
	}
}
