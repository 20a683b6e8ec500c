// The ship registry: one permanent entry per ship name of the mission, and the lookups by name.

#include "ship/ship.h"

#include "mission/missionparse.h"
#include "object/object.h"

#include <cctype>

// Keeps registry entries in a vector and finds them through a map from name to vector index.
// Entries are only appended or renamed in place here, so an index stays good while a pointer to an
// entry can be invalidated by the next ship_registry_add. Name lookups ignore case and, when the
// exact name is not found, several retry with an older spelling rewritten by
// wing_bash_legacy_hashed_ship_name. The remaining functions search the live ship and wing tables
// directly and build the numbered names of ships in a wing.
TQX_vector<ship_registry_entry> Ship_registry;
TQX_unordered_map<TQX_string, int, ship_name_hash, ship_name_equal> Ship_registry_map;

// Folds each character to lower case before mixing it in, so "Alpha 1" and "ALPHA 1" get the same
// hash. That has to match ship_name_equal: names that compare equal but hash differently would be
// missed by the map.
size_t ship_name_hash::operator()(const TQX_string& s) const
{
	size_t h = 1469598103934665603ull;
	for (const char c : s) {
		// The cast to unsigned char is needed because tolower is undefined for negative values,
		// which a plain char can hold for non-ASCII letters.
		h = (h ^ static_cast<size_t>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
	}
	return h;
}

bool ship_name_equal::operator()(const TQX_string& a, const TQX_string& b) const
{
	return a.size() == b.size() && stricmp(a.c_str(), b.c_str()) == 0;
}

ship_registry_entry::ship_registry_entry(const char* in_name)
{
	strncpy(name, in_name, NAME_LENGTH - 1);
}

// For callers that know the object exists; objp_or_null is the choice when it may not. shipp and
// shipp_or_null pair up in the same way.
object* ship_registry_entry::objp() const
{
	Assertion(has_objp(), "ship_registry_entry::objp() was called on a ship entry that does not have an object");
	return objp_or_null();
}

ship* ship_registry_entry::shipp() const
{
	Assertion(has_shipp(), "ship_registry_entry::shipp() was called on a ship entry that does not have a ship");
	return shipp_or_null();
}

// Checks the index range only, not what the object slot currently holds.
object* ship_registry_entry::objp_or_null() const
{
	return objnum >= 0 && objnum < MAX_OBJECTS ? &Objects[objnum] : nullptr;
}

ship* ship_registry_entry::shipp_or_null() const
{
	return shipnum >= 0 && shipnum < MAX_SHIPS ? &Ships[shipnum] : nullptr;
}

// The live ship is asked first, so its current class wins over the one in the parse record. The
// parse object serves entries without a ship.
int ship_registry_entry::ship_class_index() const
{
	if (has_shipp()) {
		return Ships[shipnum].ship_info_index;
	}
	if (has_p_objp() && pobj_num < static_cast<int>(Parse_objects.size())) {
		return Parse_objects[static_cast<size_t>(pobj_num)].ship_class;
	}
	Assertion(false, "A ship registry entry must have either a parse object or a ship!");
	return -1;
}

const ship_info* ship_registry_entry::sip() const
{
	const int si = ship_class_index();
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

// Moves the number of a wing ship behind the hash part. For "Alpha 1#Red" the digits start at
// offset 6, the first 5 characters are kept, and the result is "Alpha#Red 1". Returns false and
// leaves dest untouched when the pattern does not match or the result does not fit.
bool wing_bash_legacy_hashed_ship_name(char* dest, size_t dest_size, const char* src)
{
	const char* hash = strchr(src, '#');
	if (hash == nullptr || hash[1] == '\0') {
		return false;
	}
	// Walks back from the hash over the digits, so a number of several digits is taken whole;
	// digits equal to hash means there was none.
	const char* digits = hash;
	while (digits > src && std::isdigit(static_cast<unsigned char>(digits[-1]))) {
		--digits;
	}
	// At least one digit, at least two characters before them, and a space right before them.
	if (digits == hash || digits - src < 2 || digits[-1] != ' ') {
		return false;
	}
	TQX_string out(src, static_cast<size_t>(digits - 1 - src));
	out += hash;
	out += ' ';
	out.append(digits, static_cast<size_t>(hash - digits));
	// The extra one is the terminator. This test has to stay before strcpy, which does no check of
	// its own.
	if (out.size() + 1 > dest_size) {
		return false;
	}
	strcpy(dest, out.c_str());
	return true;
}

// The exact name is tried first, so an entry really called "Alpha 1#Red" wins over "Alpha#Red 1".
// Returns -1 if neither is found; name must not be null.
int ship_registry_get_index(const char* name)
{
	const auto it = Ship_registry_map.find(name);
	if (it != Ship_registry_map.end()) {
		return it->second;
	}
	char legacy[NAME_LENGTH * 2];
	if (wing_bash_legacy_hashed_ship_name(legacy, sizeof(legacy), name)) {
		const auto alt = Ship_registry_map.find(legacy);
		if (alt != Ship_registry_map.end()) {
			return alt->second;
		}
	}
	return -1;
}

int ship_registry_get_index(const TQX_string& name)
{
	return ship_registry_get_index(name.c_str());
}

// Exact names only, without the rewritten spelling, so this can be false for a name that
// ship_registry_get_index still resolves.
bool ship_registry_exists(const char* name)
{
	return Ship_registry_map.find(name) != Ship_registry_map.end();
}

bool ship_registry_exists(const TQX_string& name)
{
	return ship_registry_exists(name.c_str());
}

bool ship_registry_exists(int index)
{
	return index >= 0 && index < static_cast<int>(Ship_registry.size());
}

// The pointer goes into the vector, so keep the index rather than the pointer across an add. An
// index of -1 from a failed name lookup ends up as null here.
const ship_registry_entry* ship_registry_get(int index)
{
	return ship_registry_exists(index) ? &Ship_registry[static_cast<size_t>(index)] : nullptr;
}

const ship_registry_entry* ship_registry_get(const char* name)
{
	return ship_registry_get(ship_registry_get_index(name));
}

const ship_registry_entry* ship_registry_get(const TQX_string& name)
{
	return ship_registry_get(name.c_str());
}

// The anchor's value is used as a registry index, so values outside the registry give null.
const ship_registry_entry* ship_registry_get(anchor_t anchor)
{
	return ship_registry_get(anchor.value());
}

void ship_registry_rename(int entry_index, const char* new_name, bool erase_old_key)
{
	Assertion(ship_registry_exists(entry_index), "Invalid ship registry index %d passed to ship_registry_rename!",
	          entry_index);
	if (!ship_registry_exists(entry_index)) {
		return;
	}
	ship_registry_entry& entry = Ship_registry[static_cast<size_t>(entry_index)];
	// Has to come before the copy below, which overwrites the old key. The index is compared
	// because another entry may have taken over that name, and its mapping must survive.
	if (erase_old_key) {
		const auto it = Ship_registry_map.find(entry.name);
		if (it != Ship_registry_map.end() && it->second == entry_index) {
			Ship_registry_map.erase(it);
		}
	}
	strcpy_s(entry.name, new_name);
	// If the new name already belongs to another entry, the map now leads here and the other one
	// can be reached only by index.
	Ship_registry_map[entry.name] = entry_index;
}

int ship_registry_add(const char* name, ShipStatus status)
{
	ship_registry_entry entry(name);
	entry.status = status;
	const int index = static_cast<int>(Ship_registry.size());
	Ship_registry.push_back(entry);
	// The key is read back from the stored entry, so a name shortened to fit is registered in its
	// short form. Adding a name twice makes a second entry and points the map at it.
	Ship_registry_map[Ship_registry.back().name] = index;
	return index;
}

// Scans the live ships and returns an index into Ships, not into the registry. Slots with a
// negative objnum are skipped before Objects is indexed, and player start objects count only if
// inc_players is set.
int ship_name_lookup_sub(const char* name, int inc_players)
{
	Assertion(name != nullptr, "NULL name passed to ship_name_lookup");
	if (name == nullptr) {
		return -1;
	}
	for (int i = 0; i < MAX_SHIPS; ++i) {
		const int objnum = Ships[i].objnum;
		if (objnum < 0) {
			continue;
		}
		const int type = Objects[objnum].type;
		if ((type == OBJ_SHIP || (inc_players && type == OBJ_START)) && !stricmp(name, Ships[i].ship_name)) {
			return i;
		}
	}
	return -1;
}

int ship_name_lookup(const char* name, int inc_players)
{
	const int found = ship_name_lookup_sub(name, inc_players);
	// The null test keeps a null name from reaching the rewrite, which would search it for a hash.
	if (found >= 0 || name == nullptr) {
		return found;
	}
	char legacy[NAME_LENGTH * 2];
	return wing_bash_legacy_hashed_ship_name(legacy, sizeof(legacy), name) ? ship_name_lookup_sub(legacy, inc_players)
	                                                                       : -1;
}

int wing_lookup(const char* name)
{
	Assertion(name != nullptr, "NULL name passed to wing_lookup");
	for (int i = 0; name != nullptr && i < Num_wings; ++i) {
		if (!stricmp(Wings[i].name, name)) {
			return i;
		}
	}
	return -1;
}

// Unlike wing_lookup, this skips wings whose counter is zero: wave_count if ignore_count is set,
// current_count otherwise.
int wing_name_lookup(const char* name, int ignore_count)
{
	Assertion(name != nullptr, "NULL name passed to wing_name_lookup");
	for (int i = 0; name != nullptr && i < Num_wings; ++i) {
		const bool counted = ignore_count ? Wings[i].wave_count != 0 : Wings[i].current_count != 0;
		if (counted && !stricmp(Wings[i].name, name)) {
			return i;
		}
	}
	return -1;
}

// Shortens the wing name rather than the number, so ships of one wing stay distinct. For ordinal
// 12 the name may use 30 - 2 = 28 characters; with the space and two digits that makes 31 before
// the terminator.
void wing_bash_ship_name(char* ship_name, const char* wing_name, int ordinal)
{
	char digits[16];
	snprintf(digits, sizeof(digits), "%d", ordinal);
	const size_t room = static_cast<size_t>(std::max(0, 30 - static_cast<int>(strlen(digits))));
	TQX_string base(wing_name);
	if (base.size() > room) {
		Warning(LOCATION, "Wing name %s is too long; truncating name for ship", wing_name);
		base.resize(room);
	}
	snprintf(ship_name, NAME_LENGTH, "%s %s", base.c_str(), digits);
}

// Has no length limit, which suits display names held in a string.
void wing_bash_ship_name(TQX_string& ship_name, const char* wing_name, int ordinal)
{
	ship_name = wing_name;
	ship_name += ' ';
	ship_name += std::to_string(ordinal);
}

// Names the ship and keeps its display name and flag in step, since get_display_name trusts the
// flag alone. If the wing has no display name and the reset is not asked for, the ship keeps its
// earlier one. The registry is not renamed here.
void wing_bash_ship_name(ship* shipp, const wing* wingp, int ordinal, bool reset_display_name_if_normal)
{
	wing_bash_ship_name(shipp->ship_name, wingp->name, ordinal);
	if (wingp->has_display_name()) {
		wing_bash_ship_name(shipp->display_name, wingp->display_name.c_str(), ordinal);
		shipp->flags.set(Ship::Ship_Flags::Has_display_name);
	} else if (reset_display_name_if_normal) {
		shipp->display_name.clear();
		shipp->flags.remove(Ship::Ship_Flags::Has_display_name);
	}
}
