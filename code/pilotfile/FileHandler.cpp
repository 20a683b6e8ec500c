/*
 * Reads and writes pilot data through one interface with two formats. The binary handler ignores
 * value names and depends on order, so reads must mirror writes exactly; each named section
 * carries its id and byte length, which lets a reader skip to the next one. The JSON handler looks
 * values up by name and keeps a stack of open elements whose top is the one being read or written.
 * In both, start and end calls must pair up, and nextSection moves on from the previous section by
 * itself. Each handler owns its file and closes it on destruction.
 */
#include "pilotfile/FileHandler.h"

#include <cstring>

#include "libs/jansson.h"
#include "parse/parselo.h"

namespace {

// Joins section ids to their JSON keys. A changed string makes existing JSON files yield
// Section::Invalid for that section. Unnamed has no key because it stands for array elements.
const std::pair<Section, const char*> SectionMapping[] = {
	{Section::Unnamed, nullptr},          {Section::Flags, "flags"},
	{Section::Info, "info"},              {Section::Loadout, "loadout"},
	{Section::Controls, "controls"},      {Section::Multiplayer, "multiplayer"},
	{Section::Scoring, "scoring"},        {Section::ScoringMulti, "scoring_multi"},
	{Section::Techroom, "techroom"},      {Section::HUD, "hud"},
	{Section::Settings, "settings"},      {Section::RedAlert, "red_alert"},
	{Section::Variables, "variables"},    {Section::Missions, "missions"},
	{Section::Cutscenes, "cutscenes"},    {Section::LastMissions, "last_mission"},
	{Section::Containers, "containers"},
};

// Text beyond the buffer is cut off, so a long name shortens the message and does no more.
TQX_string format_text(const char* format, const char* a)
{
	char buf[512];
	snprintf(buf, sizeof(buf), format, a);
	return buf;
}

} // namespace

// Returns null both for Unnamed and for an id that is not in the table, so callers must check
// before using the name.
const char* lookupSectionName(Section section)
{
	for (const auto& entry : SectionMapping) {
		if (entry.first == section) {
			return entry.second;
		}
	}
	return nullptr;
}

Section lookupSectionValue(const char* name)
{
	if (name == nullptr) {
		return Section::Invalid;
	}
	for (const auto& entry : SectionMapping) {
		// The null test comes first because the Unnamed entry has no string to compare.
		if (entry.second != nullptr && strcmp(entry.second, name) == 0) {
			return entry.first;
		}
	}
	return Section::Invalid;
}

namespace pilot {

// Goes through the string-returning overload and throws on text that is too long instead of
// cutting it. max_size includes the terminator, so 32 allows 31 characters.
void FileHandler::readString(const char* name, char* dest, size_t max_size)
{
	const TQX_string text = readString(name);
	if (text.size() >= max_size) {
		char buf[256];
		snprintf(buf, sizeof(buf),
		         "String in file is too long! Maximum is %zu but the file contained a string with length %zu!",
		         max_size - 1, text.size());
		throw data_error(buf);
	}
	// The extra byte copies the terminator.
	memcpy(dest, text.c_str(), text.size() + 1);
}

// ---- Binary ---------------------------------------------------------------------------------

BinaryFileHandler::BinaryFileHandler(CFILE* cfp) : _cfp(cfp)
{
	Assertion(cfp != nullptr, "File pointer must be valid!");
}

BinaryFileHandler::~BinaryFileHandler()
{
	cfclose(_cfp);
}

// The name is dropped in the binary format, so adding, removing or moving a write changes the
// layout for the matching reads.
void BinaryFileHandler::writeByte(const char*, int8_t value)
{
	cfwrite_char(static_cast<char>(value), _cfp);
}
void BinaryFileHandler::writeUByte(const char*, uint8_t value)
{
	cfwrite_ubyte(value, _cfp);
}
void BinaryFileHandler::writeShort(const char*, int16_t value)
{
	cfwrite_short(value, _cfp);
}
void BinaryFileHandler::writeInt(const char*, int32_t value)
{
	cfwrite_int(value, _cfp);
}
void BinaryFileHandler::writeUInt(const char*, uint32_t value)
{
	cfwrite_uint(value, _cfp);
}
void BinaryFileHandler::writeFloat(const char*, float value)
{
	cfwrite_float(value, _cfp);
}
void BinaryFileHandler::writeString(const char*, const char* str)
{
	// A null string is stored as an empty one, so the value still takes its place in the sequence.
	cfwrite_string_len(str != nullptr ? str : "", _cfp);
}

void BinaryFileHandler::beginWritingSections()
{
	Assertion(!_writingSections, "Section writing nesting is not supported!");
	_writingSections = true;
}

// Writes the id in two bytes and a four-byte length that is still unknown, then remembers where
// the content starts. endSectionWrite fills the length in.
void BinaryFileHandler::startSectionWrite(Section id)
{
	// Array elements get no header, but an entry is still pushed so that the matching end call has
	// something to pop.
	if (id == Section::Unnamed) {
		_sectionOffsets.push_back({id, 0});
		return;
	}
	cfwrite_ushort(static_cast<ushort>(id), _cfp);
	cfwrite_int(0, _cfp);
	_sectionOffsets.push_back({id, static_cast<size_t>(cftell(_cfp))});
}

void BinaryFileHandler::endSectionWrite()
{
	Assertion(!_sectionOffsets.empty(), "No active section!");
	// The innermost open section ends first, which is what allows sections inside sections.
	const SectionOffset top = _sectionOffsets.back();
	_sectionOffsets.pop_back();
	if (top.id == Section::Unnamed) {
		return;
	}
	const size_t pos = static_cast<size_t>(cftell(_cfp));
	const size_t length = pos - top.offset;
	// The zero written at the start is already right. On reading, such a section comes back as
	// Section::Invalid.
	if (length == 0) {
		return;
	}
	// Steps back over the length field. If the header begins at 100, the length is at 102 and the
	// content at 106; content ending at 126 puts 20 at offset 102.
	cfseek(_cfp, static_cast<int>(top.offset) - 4, CF_SEEK_SET);
	cfwrite_int(static_cast<int>(length), _cfp);
	// Returns to the end of the content; otherwise the next write would overwrite this section.
	cfseek(_cfp, static_cast<int>(pos), CF_SEEK_SET);
}

void BinaryFileHandler::endWritingSections()
{
	Assertion(_writingSections, "Section writing ended while not writing sections!");
	_writingSections = false;
}

// The count goes before the elements. The reader must pass the same short_index, or it takes the
// wrong number of bytes.
void BinaryFileHandler::startArrayWrite(const char*, size_t size, bool short_index)
{
	if (short_index) {
		cfwrite_ushort(static_cast<ushort>(size), _cfp);
	} else {
		cfwrite_int(static_cast<int>(size), _cfp);
	}
}
// Nothing to close, since the count was written at the start.
void BinaryFileHandler::endArrayWrite() {}
void BinaryFileHandler::flush()
{
	cflush(_cfp);
}

int8_t BinaryFileHandler::readByte(const char*)
{
	return static_cast<int8_t>(cfread_char(_cfp));
}
uint8_t BinaryFileHandler::readUByte(const char*)
{
	return cfread_ubyte(_cfp);
}
int16_t BinaryFileHandler::readShort(const char*)
{
	return cfread_short(_cfp);
}
int32_t BinaryFileHandler::readInt(const char*)
{
	return cfread_int(_cfp);
}
uint32_t BinaryFileHandler::readUInt(const char*)
{
	return cfread_uint(_cfp);
}
float BinaryFileHandler::readFloat(const char*)
{
	return cfread_float(_cfp);
}
TQX_string BinaryFileHandler::readString(const char*)
{
	return cfread_string_len(_cfp);
}
void BinaryFileHandler::readString(const char*, char* dest, size_t max_size)
{
	cfread_string_len(dest, static_cast<int>(max_size), _cfp);
}

void BinaryFileHandler::beginSectionRead() {}

// Sections run to the end of the file, so any bytes left count as another section.
bool BinaryFileHandler::hasMoreSections()
{
	return cftell(_cfp) < cfilelength(_cfp);
}

// Closes the section being read, if there is one, and opens the next from its header.
Section BinaryFileHandler::nextSection()
{
	Assertion(!_in_array, "nextSection() may not be called in an array!");
	if (_section_start_pos != INVALID_SIZE) {
		// The old section's read limit has to go first, because the next header lies outside it.
		cf_set_max_read_len(_cfp, 0);
		const size_t pos = static_cast<size_t>(cftell(_cfp));
		// Skips what the reader left unread, so that a section with extra data does not shift the
		// ones after it. Stopping at 120 in a section that ends at 126 skips 6 bytes.
		if (pos != _section_end_pos) {
			mprintf(("PLR => WARNING: Advancing to the next section. %zu bytes were skipped!\n", _section_end_pos - pos));
			cfseek(_cfp, static_cast<int>(_section_end_pos), CF_SEEK_SET);
		}
		_section_start_pos = INVALID_SIZE;
		_section_end_pos = INVALID_SIZE;
	}
	const ushort id = cfread_ushort(_cfp);
	const uint length = cfread_uint(_cfp);
	// No bounds are recorded for an empty section, so the next call goes straight on to the
	// following header.
	if (length == 0) {
		return Section::Invalid;
	}
	_section_start_pos = static_cast<size_t>(cftell(_cfp));
	_section_end_pos = _section_start_pos + length;
	// Keeps reads inside this section, so that a reader expecting more data does not run into the
	// next header.
	cf_set_max_read_len(_cfp, length);
	// The stored number is converted without a table lookup, so ids that the caller does not know
	// reach it unchanged.
	return static_cast<Section>(id);
}

void BinaryFileHandler::endSectionRead()
{
	_section_start_pos = INVALID_SIZE;
	_section_end_pos = INVALID_SIZE;
}

// Returns the element count; the elements follow directly. One array can be open at a time, and
// endArrayRead must run before the next array or section.
size_t BinaryFileHandler::startArrayRead(const char*, bool short_index)
{
	Assertion(!_in_array, "Array nesting is not supported!");
	_in_array = true;
	if (short_index) {
		return static_cast<size_t>(static_cast<ssize_t>(cfread_short(_cfp)));
	}
	return static_cast<size_t>(static_cast<ssize_t>(cfread_int(_cfp)));
}

// Elements lie one after another, so there is nothing to move; the call exists to match the JSON
// handler.
void BinaryFileHandler::nextArraySection()
{
	Assertion(_in_array, "nextArraySection() may only be called in an array!");
}

void BinaryFileHandler::endArrayRead()
{
	Assertion(_in_array, "Array ended while not reading array!");
	_in_array = false;
}

// ---- JSON -----------------------------------------------------------------------------------

JSONFileHandler::JSONFileHandler(CFILE* cfp, bool reading) : _cfp(cfp)
{
	Assertion(cfp != nullptr, "File pointer must be valid!");
	// Reading parses the whole document up front, so syntax errors surface here and not in the
	// later reads. Writing builds the tree in memory, and flush puts it in the file.
	if (reading) {
		json_error_t error;
		_rootObj = json_load_cfile(cfp, 0, &error);
		if (_rootObj == nullptr) {
			char buf[512];
			snprintf(buf, sizeof(buf), "Error while reading pilot file! %d: %s", error.line, error.text);
			// The destructor does not run when a constructor throws, so the file must be closed
			// here.
			cfclose(_cfp);
			_cfp = nullptr;
			throw std::runtime_error(buf);
		}
		if (!json_is_object(_rootObj)) {
			// The parsed tree has to be released here for the same reason.
			json_decref(_rootObj);
			cfclose(_cfp);
			_cfp = nullptr;
			throw std::runtime_error("Error while reading pilot file! 1: the document is not an object");
		}
	} else {
		_rootObj = json_object();
	}
	// The root is the bottom of the stack, and popElement asserts that it stays there.
	pushElement(_rootObj);
}

JSONFileHandler::~JSONFileHandler()
{
	// Releasing the root frees the elements inside it. The stack holds plain pointers into that
	// tree and owns nothing.
	json_decref(_rootObj);
	if (_cfp != nullptr) {
		cfclose(_cfp);
	}
}

// _currentEl mirrors the top of the stack, so changes go through this pair of methods to keep the
// two in step.
void JSONFileHandler::pushElement(json_t* el)
{
	Assertion(el != nullptr, "Invalid JSON element pointer passed!");
	_elementStack.push_back(el);
	_currentEl = el;
}

void JSONFileHandler::popElement()
{
	Assertion(_elementStack.size() > 1, "Element stack may not get smaller than one element!");
	_elementStack.pop_back();
	_currentEl = _elementStack.back();
}

// Takes over the caller's reference to the value, so the caller must not release it. Names must be
// unique within an object.
void JSONFileHandler::addMember(const char* name, json_t* value)
{
	Assertion(json_is_object(_currentEl), "Currently not in an element that supports keys!");
	Assertion(json_object_get(_currentEl, name) == nullptr, "Entry with name %s already exists!", name);
	json_object_set_new(_currentEl, name, value);
}

void JSONFileHandler::writeByte(const char* name, int8_t value)
{
	addMember(name, json_integer(value));
}
void JSONFileHandler::writeUByte(const char* name, uint8_t value)
{
	addMember(name, json_integer(value));
}
void JSONFileHandler::writeShort(const char* name, int16_t value)
{
	addMember(name, json_integer(value));
}
void JSONFileHandler::writeInt(const char* name, int32_t value)
{
	addMember(name, json_integer(value));
}
void JSONFileHandler::writeUInt(const char* name, uint32_t value)
{
	addMember(name, json_integer(value));
}
void JSONFileHandler::writeFloat(const char* name, float value)
{
	addMember(name, json_real(value));
}
void JSONFileHandler::writeString(const char* name, const char* str)
{
	// A null string leaves no member at all, so readString would later throw for that name. The
	// binary handler stores an empty string instead.
	if (str == nullptr) {
		return;
	}
	TQX_string text;
	// jansson accepts only valid UTF-8 and would return null for other text.
	coerce_to_utf8(text, str);
	addMember(name, json_string(text.c_str()));
}

// Sections are gathered in one object under the key "sections", beside the values written directly
// to the root.
void JSONFileHandler::beginWritingSections()
{
	Assertion(json_is_object(_currentEl), "Sections can only be written into a JSON object!");
	Assertion(json_object_get(_currentEl, "sections") == nullptr, "Entry with name %s already exists!", "sections");
	json_t* sections = json_object();
	json_object_set_new(_currentEl, "sections", sections);
	pushElement(sections);
}

void JSONFileHandler::startSectionWrite(Section id)
{
	json_t* obj = json_object();
	// An array element has no key, so it must be Unnamed; anywhere else the table has to supply a
	// name.
	if (json_is_array(_currentEl)) {
		Assertion(id == Section::Unnamed, "Inside an array there can be no named section!");
		json_array_append_new(_currentEl, obj);
	} else {
		const char* name = lookupSectionName(id);
		Assertion(name != nullptr, "Section outside of arrays must be named!");
		addMember(name, obj);
	}
	// The parent already holds the new object, so this pointer stays valid while the tree lives.
	pushElement(obj);
}

void JSONFileHandler::endSectionWrite()
{
	Assertion(json_is_object(_currentEl), "Section ended while not in a section!");
	popElement();
}

void JSONFileHandler::endWritingSections()
{
	Assertion(json_is_object(_currentEl), "Section writing ended while not in object!");
	popElement();
}

// Size and index width are not used, because a JSON array knows its own length.
void JSONFileHandler::startArrayWrite(const char* name, size_t, bool)
{
	json_t* array = json_array();
	if (json_is_array(_currentEl)) {
		Assertion(name == nullptr, "Inside an array there can be no named section!");
		json_array_append_new(_currentEl, array);
	} else {
		addMember(name, array);
	}
	pushElement(array);
}

void JSONFileHandler::endArrayWrite()
{
	Assertion(json_is_array(_currentEl), "Array ended while not in an array!");
	popElement();
}

// Call after all sections and arrays are closed, when just the root is left. _flush_ok becomes
// true if both the dump and the file flush succeed; a failed dump skips the flush.
void JSONFileHandler::flush()
{
	Assertion(_elementStack.size() == 1, "Not all sections or arrays have been ended!");
	_flush_ok = json_dump_cfile(_rootObj, _cfp, JSON_INDENT(4)) == 0 && cflush(_cfp) == 0;
}

// Returns a pointer still owned by its parent, so callers must not release it.
json_t* JSONFileHandler::requireMember(const char* name)
{
	if (!json_is_object(_currentEl)) {
		throw data_error(format_text("JSON reading requires a value with name '%s' but the current element is not an object!", name));
	}
	json_t* el = json_object_get(_currentEl, name);
	if (el == nullptr) {
		throw data_error(format_text("JSON reading requires a value with name '%s' but there is no such value!", name));
	}
	return el;
}

int64_t JSONFileHandler::readInteger(const char* name)
{
	// A current element that is not an object is treated like a missing member, so both end in the
	// same error.
	json_t* el = json_is_object(_currentEl) ? json_object_get(_currentEl, name) : nullptr;
	if (el == nullptr || !json_is_integer(el)) {
		throw data_error(format_text("JSON element %s must be an integer but it is not valid!", name));
	}
	return static_cast<int64_t>(json_integer_value(el));
}

int8_t JSONFileHandler::readByte(const char* name)
{
	return static_cast<int8_t>(readInteger(name));
}
uint8_t JSONFileHandler::readUByte(const char* name)
{
	return static_cast<uint8_t>(readInteger(name));
}
int16_t JSONFileHandler::readShort(const char* name)
{
	return static_cast<int16_t>(readInteger(name));
}
int32_t JSONFileHandler::readInt(const char* name)
{
	return static_cast<int32_t>(readInteger(name));
}
uint32_t JSONFileHandler::readUInt(const char* name)
{
	return static_cast<uint32_t>(readInteger(name));
}

float JSONFileHandler::readFloat(const char* name)
{
	json_t* el = json_is_object(_currentEl) ? json_object_get(_currentEl, name) : nullptr;
	// jansson tells integers from reals: 5.0 is accepted here, while a plain 5 is rejected.
	if (el == nullptr || !json_is_real(el)) {
		throw data_error(format_text("JSON element %s must be a float but it is not valid!", name));
	}
	return static_cast<float>(json_real_value(el));
}

TQX_string JSONFileHandler::readString(const char* name)
{
	json_t* el = json_is_object(_currentEl) ? json_object_get(_currentEl, name) : nullptr;
	if (el == nullptr || !json_is_string(el)) {
		throw data_error(format_text("JSON element %s must be a string but it is not valid!", name));
	}
	return TQX_string(json_string_value(el), json_string_length(el));
}

// Enters the "sections" object and points the iterator at its first member. For an empty object
// the iterator is null, so hasMoreSections is false at once.
void JSONFileHandler::beginSectionRead()
{
	json_t* sections = requireMember("sections");
	if (!json_is_object(sections)) {
		throw data_error("Sections must be a JSON object!");
	}
	Assertion(_sectionIterator == nullptr, "Section nesting is not yet supported!");
	pushElement(sections);
	_sectionIterator = json_object_iter(sections);
	// Tells nextSection that no section is open yet, so it must not pop anything on its first
	// call.
	_startingSectionIteration = true;
}

bool JSONFileHandler::hasMoreSections()
{
	return _sectionIterator != nullptr;
}

Section JSONFileHandler::nextSection()
{
	Assertion(_sectionIterator != nullptr, "Section iterator must be valid for this function!");
	if (!_startingSectionIteration) {
		popElement();
		Assertion(json_is_object(_currentEl), "The previous element should have been an object!");
	}
	_startingSectionIteration = false;
	const char* key = json_object_iter_key(_sectionIterator);
	json_t* value = json_object_iter_value(_sectionIterator);
	if (!json_is_object(value)) {
		throw data_error(format_text("The section element of '%s' must be an object but it's a different type!", key));
	}
	// Advance before pushing, while _currentEl is still the object being iterated. hasMoreSections
	// then already answers for the section after this one.
	_sectionIterator = json_object_iter_next(_currentEl, _sectionIterator);
	pushElement(value);
	// An unknown key gives Section::Invalid, but its element is on the stack, so the next call can
	// pop it and carry on.
	return lookupSectionValue(key);
}

void JSONFileHandler::endSectionRead()
{
	// With a section open the stack holds root, sections and that section, so two pops lead back
	// to the root. If no section was entered, the second pop is enough.
	if (!_startingSectionIteration && _elementStack.size() > 2) {
		popElement();
	}
	Assertion(json_is_object(_currentEl), "Current element for section reading is not an object!");
	if (_elementStack.size() > 1) {
		popElement();
	}
	_sectionIterator = nullptr;
	_startingSectionIteration = false;
}

// Enters the first element straight away, so a reading loop calls nextArraySection after each
// element and not before the first.
size_t JSONFileHandler::startArrayRead(const char* name, bool)
{
	Assertion(_arrayIndex == INVALID_SIZE, "Array nesting is not supported yet!");
	json_t* array = requireMember(name);
	if (!json_is_array(array)) {
		throw data_error(format_text("Expected an array for '%s' but it was a different type!", name));
	}
	pushElement(array);
	_arrayIndex = 0;
	if (json_array_size(array) > 0) {
		pushElement(json_array_get(array, 0));
		// Index of the next element to enter, not of the current one.
		_arrayIndex = 1;
	}
	return json_array_size(array);
}

// Leaves the current element and enters the next. With two elements, the first call enters the
// second one; the call after that enters nothing and leaves the array on top. An empty array has
// no element to leave, so this must not be called for it.
void JSONFileHandler::nextArraySection()
{
	Assertion(_arrayIndex != INVALID_SIZE, "Array index must be valid for this function!");
	popElement();
	Assertion(json_is_array(_currentEl), "The previous element should have been an array!");
	const size_t count = json_array_size(_currentEl);
	Assertion(_arrayIndex <= count, "Invalid array index detected!");
	if (_arrayIndex < count) {
		pushElement(json_array_get(_currentEl, _arrayIndex));
	}
	++_arrayIndex;
}

void JSONFileHandler::endArrayRead()
{
	// When reading stops early, an element is still on top of the array and has to go first.
	if (!json_is_array(_currentEl)) {
		popElement();
	}
	Assertion(json_is_array(_currentEl), "Current element must be an array!");
	popElement();
	// Marks that no array is open, which startArrayRead checks for.
	_arrayIndex = INVALID_SIZE;
}

} // namespace pilot
