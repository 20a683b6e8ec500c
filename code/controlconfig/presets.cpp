// Control preset files: one JSON document a preset, read at start and after each change, written
// by the controls screen and the pilot file converter.

#include "controlconfig/presets.h"

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "libs/jansson.h"
#include "parse/parselo.h"
#include "popup/popup.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace io {
namespace presets {

namespace {

// Both lookups below scan this table. The strings are the keys used in the files: renaming one
// would leave members of files already written unfound. Unnamed has a null name because array
// elements have no key, and Invalid has no entry.
const struct {
	Section section;
	const char* name;
} SectionMapping[] = {
	{Section::Unnamed, nullptr}, {Section::Actions, "actions"}, {Section::Primary, "primary"},
	{Section::Secondary, "secondary"}, {Section::V1, "v1"},
};

} // namespace

const char* lookupSectionName(Section section)
{
	for (const auto& entry : SectionMapping) {
		if (entry.section == section) {
			return entry.name;
		}
	}
	return nullptr;
}

// Entries with a null name are passed over before strcmp, which needs two real strings. A key that
// matches nothing gives Section::Invalid, never Unnamed.
Section lookupSectionValue(const char* name)
{
	Assertion(name != nullptr, "Key name must be a valid pointer!");
	for (const auto& entry : SectionMapping) {
		if (entry.name != nullptr && strcmp(entry.name, name) == 0) {
			return entry.section;
		}
	}
	return Section::Invalid;
}

PresetFileHandler::PresetFileHandler(CFILE* cfp, bool reading) : _cfp(cfp)
{
	Assertion(cfp != nullptr, "File pointer must be valid!");
	if (reading) {
		json_error_t error;
		_rootObj = json_load_cfile(cfp, 0, &error);
		if (_rootObj == nullptr) {
			// A constructor that throws gets no destructor call, so the file has to be closed here
			// or it would leak.
			cfclose(_cfp);
			_cfp = nullptr;
			throw json_exception(error);
		}
	} else {
		_rootObj = json_object();
	}
	pushElement(_rootObj);
}

// Only the root is released: the elements on the stack are borrowed pointers into its tree and go
// with it. Nothing is written here, so a writer destroyed without flush() loses its document.
PresetFileHandler::~PresetFileHandler()
{
	if (_rootObj != nullptr) {
		json_decref(_rootObj);
	}
	if (_cfp != nullptr) {
		cfclose(_cfp);
	}
}

int PresetFileHandler::readInt(const char* key)
{
	ensureExists(key);
	const json_t* value = json_object_get(_currentEl, key);
	// jansson integers can be wider than int, so the range is checked before the cast: 2147483648
	// is rejected rather than wrapped. A JSON real such as 3.0 fails json_is_integer and is
	// rejected too.
	if (!json_is_integer(value) || json_integer_value(value) < INT_MIN || json_integer_value(value) > INT_MAX) {
		throw PresetFileError(std::string("JSON element ") + key + " must be an integer but it is not valid!");
	}
	return static_cast<int>(json_integer_value(value));
}

TQX_string PresetFileHandler::readString(const char* key)
{
	ensureExists(key);
	const json_t* value = json_object_get(_currentEl, key);
	if (!json_is_string(value)) {
		throw PresetFileError(std::string("JSON element ") + key + " must be a string but it is not valid!");
	}
	return TQX_string(json_string_value(value), json_string_length(value));
}

// A member whose value is JSON null counts as existing, because json_object_get returns a real
// pointer for it; the typed readers then reject it.
bool PresetFileHandler::exists(const char* name) const
{
	return json_is_object(_currentEl) && json_object_get(_currentEl, name) != nullptr;
}

bool PresetFileHandler::sectionExists(Section section) const
{
	const char* name = lookupSectionName(section);
	return name != nullptr && exists(name);
}

void PresetFileHandler::ensureExists(const char* name) const
{
	if (!json_is_object(_currentEl)) {
		throw PresetFileError(std::string("JSON reading requires a value with name '") + name +
		                      "' but the current element is not an object!");
	}
	if (json_object_get(_currentEl, name) == nullptr) {
		throw PresetFileError(std::string("JSON reading requires a value with name '") + name +
		                      "' but there is no such value!");
	}
}

void PresetFileHandler::ensureNotExists(const char* name) const
{
	const bool supports_keys = json_is_object(_currentEl);
	Assertion(supports_keys, "Currently not in an element that supports keys!");
	const bool element_is_unique = json_object_get(_currentEl, name) == nullptr;
	Assertion(element_is_unique, "Entry with name %s already exists!", name);
}

// Lookup and type check come before pushElement, so when one throws the cursor is still on the
// parent. Array elements have no name and cannot be entered this way; nextArrayElement places the
// cursor on them.
bool PresetFileHandler::beginSectionRead(Section section)
{
	const char* name = lookupSectionName(section);
	Assertion(name != nullptr, "Section outside of arrays must be named!");
	ensureExists(name);
	json_t* value = json_object_get(_currentEl, name);
	if (!json_is_object(value)) {
		throw PresetFileError("Section must be a JSON object!");
	}
	pushElement(value);
	return true;
}

void PresetFileHandler::endSectionRead()
{
	Assertion(json_is_object(_currentEl), "Current element for section reading is not an object!");
	popElement();
}

// Leaves the cursor on the first element, or on the array itself when it is empty. In that case
// _arrayIndex stays INVALID_SIZE, so the caller must go straight to endArrayRead. Because there is
// a single _arrayIndex, a second array cannot be opened until the first is ended.
bool PresetFileHandler::beginArrayRead(Section section, size_t& size)
{
	Assertion(_arrayIndex == INVALID_SIZE, "Array nesting is not supported yet!");
	const char* name = lookupSectionName(section);
	Assertion(name != nullptr, "Section outside of arrays must be named!");
	ensureExists(name);
	json_t* value = json_object_get(_currentEl, name);
	if (!json_is_array(value)) {
		throw PresetFileError(std::string("Expected an array for '") + name + "' but it was a different type!");
	}
	pushElement(value);
	size = json_array_size(value);
	if (size > 0) {
		_arrayIndex = 0;
		nextArrayElement();
	}
	return true;
}

json_t* PresetFileHandler::arrayElement() const
{
	if (json_is_array(_currentEl)) {
		return _currentEl;
	}
	return _elementStack.size() >= 2 ? _elementStack[_elementStack.size() - 2] : nullptr;
}

// _arrayIndex holds the element to enter next, not the current one. With two objects,
// beginArrayRead enters element 0 and leaves the index at 1; the first call here enters element 1
// and leaves 2; the second finds 2 == count, stays on the array and leaves 3. A further call would
// then fail the index assertion.
void PresetFileHandler::nextArrayElement()
{
	Assertion(_arrayIndex != INVALID_SIZE, "Array index must be valid for this function!");
	// An element of any type is left here, not only an object: the reader reports the wrong type.
	if (!json_is_array(_currentEl)) {
		popElement();
	}
	Assertion(json_is_array(_currentEl), "The previous element should have been an array!");
	const size_t count = json_array_size(_currentEl);
	Assertion(_arrayIndex <= count, "Invalid array index detected!");
	if (_arrayIndex < count) {
		pushElement(json_array_get(_currentEl, _arrayIndex));
	}
	++_arrayIndex;
}

// The cursor is on the array after a complete pass but on an element if the reader stops early,
// hence the optional first pop. Resetting _arrayIndex is what lets another array be opened
// afterwards.
void PresetFileHandler::endArrayRead()
{
	if (!json_is_array(_currentEl)) {
		popElement();
	}
	Assertion(json_is_array(_currentEl), "Current element must be an array!");
	popElement();
	_arrayIndex = INVALID_SIZE;
}

// Adds an empty object to the document and moves the cursor into it, so later writes fill it in
// place. Elements of an array are appended without a key; elsewhere the key must be new to the
// parent.
void PresetFileHandler::beginSectionWrite(Section section)
{
	json_t* obj = json_object();
	if (json_is_array(_currentEl)) {
		Assertion(section == Section::Unnamed, "Elements of array may not be named sections!");
		json_array_append_new(_currentEl, obj);
	} else {
		const char* name = lookupSectionName(section);
		Assertion(name != nullptr, "Section outside of arrays must be named!");
		ensureNotExists(name);
		// The _new call hands our reference to the parent, so obj stays valid for pushElement but
		// must not be released here.
		json_object_set_new(_currentEl, name, obj);
	}
	pushElement(obj);
}

void PresetFileHandler::beginArrayWrite(Section section)
{
	json_t* array = json_array();
	if (json_is_array(_currentEl)) {
		Assertion(section == Section::Unnamed, "Inside an array there can be no named section!");
		json_array_append_new(_currentEl, array);
	} else {
		const char* name = lookupSectionName(section);
		Assertion(name != nullptr, "Section outside of arrays must be named!");
		ensureNotExists(name);
		json_object_set_new(_currentEl, name, array);
	}
	pushElement(array);
}

void PresetFileHandler::endSectionWrite()
{
	Assertion(json_is_object(_currentEl), "Section ended while not in a section!");
	popElement();
}

void PresetFileHandler::endArrayWrite()
{
	Assertion(json_is_array(_currentEl), "Array ended while not in an array!");
	popElement();
}

void PresetFileHandler::writeInt(const char* key, int value)
{
	ensureNotExists(key);
	json_object_set_new(_currentEl, key, json_integer(value));
}

void PresetFileHandler::writeString(const char* key, const char* value)
{
	ensureNotExists(key);
	TQX_string text;
	// json_stringn returns null for text that is not valid UTF-8, and json_object_set_new then
	// stores nothing, so the member would be missing from the file. Converting first prevents
	// that.
	coerce_to_utf8(text, value);
	json_object_set_new(_currentEl, key, json_stringn(text.c_str(), text.size()));
}

bool PresetFileHandler::flush()
{
	// A stack of one means just the root is left, so the begin and end calls have balanced.
	Assertion(_elementStack.size() == 1, "Not all sections or arrays have been ended!");
	return json_dump_cfile(_rootObj, _cfp, JSON_PRESERVE_ORDER | JSON_INDENT(4)) == 0;
}

// Keeps _currentEl equal to the top of _elementStack, as popElement does; nothing else changes
// either of them. The stack takes no reference.
void PresetFileHandler::pushElement(json_t* el)
{
	Assertion(el != nullptr, "Invalid JSON element pointer passed!");
	_elementStack.push_back(el);
	_currentEl = el;
}

void PresetFileHandler::popElement()
{
	Assertion(_elementStack.size() > 1, "Element stack may not get smaller than one element!");
	_elementStack.pop_back();
	_currentEl = _elementStack.back();
}

} // namespace presets
} // namespace io

namespace {

using io::presets::PresetFileHandler;
using io::presets::Section;

// The game and user roots only: presets are the player's, never a mod's.
constexpr uint32_t Preset_locations = CF_LOCATION_ROOT_GAME | CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT;
constexpr size_t Max_preset_name = 31;

// Reads from the "v1" member when there is one, since write_bind puts the real binding there and
// an empty one in the outer fields. The strings are copied out before the section is ended because
// readString works on the cursor's element.
CC_bind read_bind(PresetFileHandler& handler)
{
	const bool nested = handler.sectionExists(Section::V1);
	if (nested) {
		handler.beginSectionRead(Section::V1);
	}
	const TQX_string cid_text = handler.readString("cid");
	const TQX_string flags_text = handler.readString("flags");
	const TQX_string input_text = handler.readString("input");
	if (nested) {
		handler.endSectionRead();
	}
	const CID cid = CIDToVal(cid_text.c_str());
	CC_bind bind;
	bind.take(cid, InputToVal(cid, input_text.c_str()), CCFToVal(flags_text.c_str()));
	return bind;
}

// Readers that predate the "v1" member cannot hold half an axis on a button action, nor a key or
// a button on an axis action; they get an empty binding in the outer fields instead.
bool misread_by_older_builds(const CC_bind& bind, bool axis_control)
{
	if (bind.empty()) {
		return false;
	}
	if (!axis_control) {
		return (bind.get_flags() & CCF_AXIS_BTN) != 0;
	}
	return bind.get_cid() == CID_KEYBOARD || (bind.get_flags() & CCF_BUTTON) != 0;
}

void write_bind_fields(PresetFileHandler& handler, const CC_bind& bind)
{
	handler.writeString("cid", ValToCID(bind.get_cid()).c_str());
	handler.writeString("flags", ValToCCF(bind.get_flags()).c_str());
	handler.writeString("input", ValToInput(bind).c_str());
}

// The binding goes into the outer fields when older readers can take it. Otherwise those get a
// default CC_bind and the real one goes under "v1", which read_bind prefers: a key on an axis
// action is empty outside and real inside.
void write_bind(PresetFileHandler& handler, const CC_bind& bind, bool axis_control)
{
	if (misread_by_older_builds(bind, axis_control)) {
		write_bind_fields(handler, CC_bind());
		handler.beginSectionWrite(Section::V1);
		write_bind_fields(handler, bind);
		handler.endSectionWrite();
	} else {
		write_bind_fields(handler, bind);
	}
}

// False for a file of another signature or a newer version, with the reason on the log; a member
// missing or of the wrong type raises PresetFileError.
bool read_preset(PresetFileHandler& handler, CC_preset& preset)
{
	if (handler.readInt("signature") != io::presets::PRESET_FILE_SIGNATURE) {
		mprintf(("PST => Invalid header id for `%s`, skipping...\n", preset.name.c_str()));
		return false;
	}
	const int version = handler.readInt("version");
	// Version 2 against a PRESET_FILE_VERSION of 1 is turned away, 1 and lower go on. The cast
	// keeps the comparison signed: against an unsigned constant, a negative version would convert
	// to a huge value and look newer.
	if (version > static_cast<int>(io::presets::PRESET_FILE_VERSION)) {
		mprintf(("PST => `%s` has version %i, newer than this build's %u, skipping...\n", preset.name.c_str(), version,
		         io::presets::PRESET_FILE_VERSION));
		return false;
	}
	mprintf(("PST => Loading `%s` with version %i\n", preset.name.c_str(), version));

	size_t count = 0;
	handler.beginArrayRead(Section::Actions, count);
	for (size_t i = 0; i < count; ++i) {
		const int action = ActionToVal(handler.readString("bind").c_str());
		// An action name that yields no index within bindings is skipped, and the cursor still
		// moves on below, so the other entries are read. Actions the file leaves out keep the
		// bindings the caller gave them.
		if (action >= 0 && action < static_cast<int>(preset.bindings.size())) {
			CCB& pair = preset.bindings[static_cast<size_t>(action)];
			handler.beginSectionRead(Section::Primary);
			pair.first = read_bind(handler);
			handler.endSectionRead();
			handler.beginSectionRead(Section::Secondary);
			pair.second = read_bind(handler);
			handler.endSectionRead();
		}
		handler.nextArrayElement();
	}
	handler.endArrayRead();
	return true;
}

void report_duplicate(const TQX_string& name)
{
	if (gameseq_get_state() == GS_STATE_CONTROL_CONFIG) {
		popup(POPUP_FLAG_POSITIVE_ICON, 1, "&Ok", "Preset '%s' is a duplicate of an existing preset, ignoring",
		      name.c_str());
	} else {
		Warning(LOCATION, "PST => Preset '%s' is a duplicate of an existing preset, ignoring", name.c_str());
	}
}

// The preset whose bindings are those in force, inversion included.
const CC_preset* preset_in_force()
{
	for (const auto& preset : Control_config_presets) {
		bool same = preset.bindings.size() == Control_config.size();
		for (size_t i = 0; same && i < Control_config.size(); ++i) {
			same = preset.bindings[i] == static_cast<const CCB&>(Control_config[i]);
		}
		if (same) {
			return &preset;
		}
	}
	return nullptr;
}

} // namespace

bool preset_name_is_safe(const TQX_string& name)
{
	if (name.empty() || name.size() > Max_preset_name || name[0] == '.' || name.find("..") != TQX_string::npos) {
		return false;
	}
	for (const char c : name) {
		// Going through unsigned char keeps bytes from 0x80 up out of the control range: where
		// char is signed, 0xC3 would be negative and compare below 0x20, so UTF-8 names would be
		// refused.
		const auto u = static_cast<unsigned char>(c);
		if (u < 0x20 || u == 0x7F || strchr("/\\:*?\"<>|", c) != nullptr) {
			return false;
		}
	}
	return true;
}

void load_preset_files(const TQX_string& clone)
{
	TQX_vector<TQX_string> names;
	cf_get_file_list(names, CF_TYPE_PLAYERS_PRESETS, "*.json", CF_SORT_NAME, nullptr, Preset_locations);

	for (const auto& name : names) {
		const TQX_string filename = name + ".json";
		CFILE* cfp = cfopen(filename.c_str(), "rb", CF_TYPE_PLAYERS_PRESETS, false, Preset_locations);
		if (cfp == nullptr) {
			mprintf(("PST => Unable to open '%s' for loading!\n", name.c_str()));
			continue;
		}

		CC_preset preset(name, Preset_t::pst);
		preset.bindings.resize(Control_config.size());
		try {
			PresetFileHandler handler(cfp, true);
			if (!read_preset(handler, preset)) {
				continue;
			}
		} catch (const json_exception& e) {
			mprintf(("PST => Failed to open JSON: `%s`\n", e.what()));
			continue;
		} catch (const io::presets::PresetFileError& e) {
			// A player's file: a broken one must not keep the game from starting.
			mprintf(("PST => `%s` is not a valid preset file (%s), skipping...\n", name.c_str(), e.what()));
			continue;
		}

		const auto duplicate = preset_find_duplicate(preset);
		// The comparison covers files appended earlier in this loop, so of two files with equal
		// bindings the one listed first is kept. The clone name is exempt, which lets a copy of a
		// preset stay. A match with a file preset of the same name is dropped without a report.
		if (preset.name == clone || duplicate == Control_config_presets.end()) {
			Control_config_presets.push_back(std::move(preset));
		} else if (duplicate->name != preset.name || duplicate->get_type() != Preset_t::pst) {
			report_duplicate(preset.name);
		}
	}
}

// Builds the document in memory and writes it at the end through flush. The name checks and the
// trial open for reading come first, since opening with "w" empties an existing file.
bool save_preset_file(CC_preset preset, bool overwrite)
{
	if (preset.name.empty()) {
		mprintf(("PST => Unable to save preset, missing name!\n"));
		return false;
	}
	if (!preset_name_is_safe(preset.name)) {
		mprintf(("PST => Unable to save preset, '%s' is not a valid file name!\n", preset.name.c_str()));
		return false;
	}
	const TQX_string filename = preset.name + ".json";
	if (!overwrite) {
		CFILE* existing = cfopen(filename.c_str(), "rb", CF_TYPE_PLAYERS_PRESETS, false, Preset_locations);
		if (existing != nullptr) {
			cfclose(existing);
			mprintf(("PST => Unable to save '%s', file already exists!\n", filename.c_str()));
			return false;
		}
	}
	CFILE* cfp = cfopen(filename.c_str(), "w", CF_TYPE_PLAYERS_PRESETS, false, Preset_locations);
	if (cfp == nullptr) {
		mprintf(("PST => Unable to save '%s', unknown error!\n", filename.c_str()));
		return false;
	}

	PresetFileHandler handler(cfp, false);
	handler.writeInt("signature", io::presets::PRESET_FILE_SIGNATURE);
	handler.writeInt("version", static_cast<int>(io::presets::PRESET_FILE_VERSION));
	mprintf(("PST => Saving %s with version %d...\n", filename.c_str(), static_cast<int>(io::presets::PRESET_FILE_VERSION)));

	handler.beginArrayWrite(Section::Actions);
	for (size_t i = 0; i < preset.bindings.size(); ++i) {
		// The axis property belongs to the action, not to the binding, so it is looked up in
		// Control_config at the same index; an index beyond it counts as a button action.
		const bool axis_control = i < Control_config.size() && Control_config[i].is_axis();
		handler.beginSectionWrite(Section::Unnamed);
		// The action's name is stored rather than its position, and read_preset turns it back into
		// an index, so entries do not depend on their order in the file.
		handler.writeString("bind", ValToAction(static_cast<int>(i)).c_str());
		handler.beginSectionWrite(Section::Primary);
		write_bind(handler, preset.bindings[i].first, axis_control);
		handler.endSectionWrite();
		handler.beginSectionWrite(Section::Secondary);
		write_bind(handler, preset.bindings[i].second, axis_control);
		handler.endSectionWrite();
		handler.endSectionWrite();
	}
	handler.endArrayWrite();
	if (!handler.flush()) {
		mprintf(("PST => Unable to save '%s', the file could not be written!\n", filename.c_str()));
		return false;
	}
	return true;
}

// Refuses "default" and the name of the preset in force before touching the disk. The reload
// follows a successful delete because the list may still hold the removed preset.
bool delete_preset_file(CC_preset preset)
{
	if (preset.name == "default") {
		return false;
	}
	const CC_preset* in_force = preset_in_force();
	if (in_force != nullptr && in_force->name == preset.name) {
		return false;
	}
	if (!preset_name_is_safe(preset.name)) {
		mprintf(("PST => Unable to delete preset, '%s' is not a valid file name!\n", preset.name.c_str()));
		return false;
	}
	const TQX_string filename = preset.name + ".json";
	if (cf_delete(filename.c_str(), CF_TYPE_PLAYERS_PRESETS, Preset_locations) == 0) {
		mprintf(("PST => Unable to delete '%s'!\n", filename.c_str()));
		return false;
	}
	reload_preset_files();
	return true;
}

void reload_preset_files()
{
	// Copies, not assignment: a preset's assignment keeps the target's type.
	TQX_vector<CC_preset> kept;
	// Entry 0 is kept whatever its type; the rest stay unless they came from files. Pointers and
	// iterators into the list taken before the call do not survive it.
	for (size_t i = 0; i < Control_config_presets.size(); ++i) {
		if (i == 0 || Control_config_presets[i].get_type() != Preset_t::pst) {
			kept.push_back(Control_config_presets[i]);
		}
	}
	Control_config_presets.swap(kept);
	load_preset_files("");
}

TQX_vector<CC_preset>::iterator preset_find_duplicate(const CC_preset& new_preset)
{
	return std::find_if(Control_config_presets.begin(), Control_config_presets.end(),
	                    [&](const CC_preset& p) { return new_preset.is_duplicate_of(p); });
}

bool preset_file_exists(TQX_string name)
{
	if (name.find(".json") == TQX_string::npos) {
		name += ".json";
	}
	// The name is checked without its extension, so "pilot" and "pilot.json" give the same stem
	// and the 31-character limit does not count the five of ".json".
	const TQX_string stem = name.substr(0, name.find(".json"));
	if (!preset_name_is_safe(stem)) {
		return false;
	}
	return cf_exists(name.c_str(), CF_TYPE_PLAYERS_PRESETS) != 0;
}
