// Containers as a mission file declares them, the list modifiers that change them, and the
// "&name&modifier&" references in texts that are replaced by container values.

#include <cctype>
#include <cstdlib>
#include <iterator>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "utils/Random.h"

namespace {

// Fills Sexp_containers from the mission text and later replaces references in strings with the
// values held there. The list and map readers share stuff_one_record, which adds type bits to the
// LIST or MAP bit they set beforehand and tells them whether to keep the record. Replacement finds
// a container by name, then looks up a key in a map or asks apply_list_modifier for an element,
// which may also remove that element from the list. An inserted value is scanned again, so it may
// contain references itself, up to the limit set here.
constexpr int Max_text_replacements = 50;

// Formula-driven removal only makes sense while a mission (or one of its screens) is running;
// texts expanded elsewhere, such as on the main menu, must not eat list elements.
bool containers_may_change_now()
{
	if (Game_mode & GM_IN_MISSION) {
		return true;
	}
	switch (gameseq_get_state()) {
	case GS_STATE_BRIEFING:
	case GS_STATE_DEBRIEF:
	case GS_STATE_CMD_BRIEF:
	case GS_STATE_FICTION_VIEWER:
	case GS_STATE_SCRIPTING:
	case GS_STATE_SCRIPTING_MISSION:
		return true;
	default:
		return false;
	}
}

void warn_and_log(const TQX_string& text)
{
	Warning(LOCATION, "%s", text.c_str());
	// These messages go to the container buffer, separate from the event buffer that the container
	// operators write to.
	if (Log_event && Current_event_log_container_buffer != nullptr) {
		Current_event_log_container_buffer->push_back(text);
	}
}

// One record's keys; false when the record must be dropped. The record is read to its end either way.
bool stuff_one_record(TQX_string& name, ContainerType& type, int& opf_type, TQX_vector<TQX_string>& data)
{
	// The type must arrive with its LIST or MAP bit set. The output arguments are filled in even
	// for a bad record, so the caller has to discard them when the result is false.
	bool valid = true;
	required_string("$Name:");
	stuff_string(name, STRING_TYPE_NAME);
	if (name.empty()) {
		warn_and_log("SEXP Container with empty name found");
		valid = false;
	} else if (name.find_first_of(" &") != TQX_string::npos) {
		// The delimiter inside a name would end the name early when a text refers to the
		// container.
		warn_and_log("SEXP Container name " + name + " contains spaces and/or & characters");
		valid = false;
	} else if (static_cast<int>(name.size()) > sexp_container::NAME_MAX_LENGTH) {
		warn_and_log("SEXP Container name " + name + " is longer than limit " +
		             std::to_string(sexp_container::NAME_MAX_LENGTH));
		valid = false;
	} else if (get_sexp_container(name.c_str()) != nullptr) {
		// Accepted records are stored before the next one is read, so a duplicate within the same
		// section is caught as well.
		warn_and_log("A SEXP Container named " + name + " already exists");
		valid = false;
	}

	char word[NAME_LENGTH];
	required_string("$Data Type:");
	stuff_string(word, STRING_TYPE_NAME, NAME_LENGTH);
	if (!stricmp(word, "Number")) {
		type = type | ContainerType::NUMBER_DATA;
		opf_type = OPF_NUMBER;
	} else if (!stricmp(word, "String")) {
		type = type | ContainerType::STRING_DATA;
		opf_type = OPF_STRING;
	} else {
		warn_and_log(TQX_string("Unknown SEXP Container type ") + word + " found");
		valid = false;
	}

	const bool is_map = any(type & ContainerType::MAP);
	if (optional_string("$Key Type:")) {
		stuff_string(word, STRING_TYPE_NAME, NAME_LENGTH);
		if (!is_map) {
			error_display(0, "$Key Type: found for container which doesn't use keys!");
			valid = false;
		} else if (!stricmp(word, "Number")) {
			type = type | ContainerType::NUMBER_KEYS;
		} else if (!stricmp(word, "String")) {
			type = type | ContainerType::STRING_KEYS;
		} else {
			warn_and_log(TQX_string("Unknown SEXP Container type ") + word + " found");
			valid = false;
		}
	}
	// The optional entries from here on are tried one after another, so a record has to give them
	// in this order.
	if (optional_string("+Strictly Typed Keys")) {
		if (!is_map) {
			error_display(0, "+Strictly Typed Keys found for container which doesn't use keys!");
			valid = false;
		}
		type = type | ContainerType::STRICTLY_TYPED_KEYS;
		Warning(LOCATION, "Container %s is marked for strictly typed keys, which are not yet supported.", name.c_str());
	}
	if (optional_string("+Strictly Typed Data")) {
		type = type | ContainerType::STRICTLY_TYPED_DATA;
		Warning(LOCATION, "Container %s is marked for strictly typed data, which are not yet supported.", name.c_str());
	}
	required_string("$Data:");
	stuff_string_list(data);
	if (optional_string("+Network Container")) {
		type = type | ContainerType::NETWORK;
		Warning(LOCATION, "Container %s is marked as a network container, which is not yet supported.", name.c_str());
	}
	if (optional_string("+Eternal")) {
		type = type | ContainerType::SAVE_TO_PLAYER_FILE;
	}
	const bool on_progress = optional_string("+Save On Mission Progress") != 0;
	const bool on_close = optional_string("+Save On Mission Close") != 0;
	if (on_progress && on_close) {
		// Stored at both moments would make the close overwrite what progress kept.
		error_display(0, "Container %s is marked to be saved both on mission progress and on mission close!", name.c_str());
		valid = false;
	}
	if (on_progress) {
		type = type | ContainerType::SAVE_ON_MISSION_PROGRESS;
	}
	if (on_close) {
		type = type | ContainerType::SAVE_ON_MISSION_CLOSE;
	}
	// Eternal says where the container is kept but not when it is written, so one of the two save
	// moments is required.
	if (any(type & ContainerType::SAVE_TO_PLAYER_FILE) && !on_progress && !on_close) {
		error_display(0, "Eternal container %s is not marked to be saved on mission progress or mission close!", name.c_str());
		valid = false;
	}
	return valid;
}

} // namespace

bool stuff_one_generic_sexp_container(TQX_string& name, ContainerType& type, int& opf_type, TQX_vector<TQX_string>& data)
{
	return stuff_one_record(name, type, opf_type, data);
}

void stuff_sexp_list_containers()
{
	while (!check_for_string("$End Lists")) {
		sexp_container container;
		container.type = ContainerType::LIST;
		TQX_vector<TQX_string> data;
		if (!stuff_one_record(container.container_name, container.type, container.opf_type, data)) {
			// The dropped record's text has already been consumed, so the loop can go straight on
			// to the next one.
			continue;
		}
		for (auto& d : data) {
			container.list_data.push_back(std::move(d));
		}
		Sexp_containers.push_back(std::move(container));
	}
}

void stuff_sexp_map_containers()
{
	while (!check_for_string("$End Maps")) {
		sexp_container container;
		container.type = ContainerType::MAP;
		TQX_vector<TQX_string> data;
		if (!stuff_one_record(container.container_name, container.type, container.opf_type, data)) {
			continue;
		}
		// Keys and data alternate, so four entries make two pairs and five can't be paired up.
		if (data.size() % 2 != 0) {
			warn_and_log("Data in the SEXP Map container is corrupt. Must be an even number of entries. Instead have " +
			             std::to_string(data.size()));
			continue;
		}
		for (size_t i = 0; i < data.size(); i += 2) {
			// If a key is repeated in the record, emplace keeps the first data given for it.
			container.map_data.emplace(data[i], data[i + 1]);
		}
		Sexp_containers.push_back(std::move(container));
	}
}

// Returns the chosen element and, for the removing modifiers, takes it out if that is allowed now.
// When it isn't, the modifier acts as its reading counterpart: the value is still returned and the
// list stays whole. Callers must make sure that this is a list with at least one element.
TQX_string sexp_container::apply_list_modifier(ListModifier modifier, int data_index)
{
	if (!is_list()) {
		UNREACHABLE("Attempt to call list modifier (%d) on non-list container %s (type %d). Please report!",
		            static_cast<int>(modifier), container_name.c_str(), static_cast<int>(type));
		return {};
	}
	if (list_data.empty()) {
		UNREACHABLE("Attempt to call list modifier (%d) on empty list container %s. Please report!",
		            static_cast<int>(modifier), container_name.c_str());
		return {};
	}
	const bool removes = modifier == ListModifier::REMOVE_FIRST || modifier == ListModifier::REMOVE_LAST ||
	                     modifier == ListModifier::REMOVE_RANDOM;
	bool may_remove = removes && containers_may_change_now();
	if (may_remove && used_in_special_arg) {
		const char* which = modifier == ListModifier::REMOVE_FIRST  ? "First"
		                    : modifier == ListModifier::REMOVE_LAST ? "Last"
		                                                            : "Random";
		warn_and_log(TQX_string("Remove_") + which + " called on container " + container_name +
		             " while it is being used in a special argument SEXP");
		may_remove = false;
	}
	auto it = list_data.begin();
	switch (modifier) {
	case ListModifier::GET_FIRST:
	case ListModifier::REMOVE_FIRST:
		break;
	case ListModifier::GET_LAST:
	case ListModifier::REMOVE_LAST:
		// Stepping back from the end is valid because an empty list was turned away above.
		it = std::prev(list_data.end());
		break;
	case ListModifier::GET_RANDOM:
	case ListModifier::REMOVE_RANDOM:
		it = std::next(list_data.begin(), util::Random::next(static_cast<int>(list_data.size())));
		break;
	case ListModifier::AT_INDEX:
		// An index out of range gives an empty text without a report; the reference scanner tests
		// the range itself and warns there.
		if (data_index < 0 || data_index >= static_cast<int>(list_data.size())) {
			return {};
		}
		it = std::next(list_data.begin(), data_index);
		break;
	default:
		Error(LOCATION, "Unhandled list modifier %d. Please report!", static_cast<int>(modifier));
		return {};
	}
	// The value is copied before the erase, which invalidates the iterator.
	TQX_string value = *it;
	if (may_remove) {
		list_data.erase(it);
	}
	return value;
}

// Returns whether at least one reference was replaced. A reference that can't be resolved stays in
// the text as written, and the scan continues behind its container name.
bool sexp_container_replace_refs_with_values(TQX_string& text)
{
	bool replaced = false;
	int replacements = 0;
	size_t scan = 0;
	while (scan < text.size()) {
		const size_t amp = text.find(sexp_container::DELIM, scan);
		// A delimiter in the last position can't open a reference, since no name follows it.
		if (amp == TQX_string::npos || amp + 1 >= text.size()) {
			break;
		}
		sexp_container* found = nullptr;
		for (auto& c : Sexp_containers) {
			const size_t n = c.container_name.size();
			// The length test guarantees a character after the name, and that character must be
			// the delimiter. This keeps a container called "ab" from matching "&abc&". Letter case
			// in the name is ignored.
			if (amp + 1 + n < text.size() && !strnicmp(text.c_str() + amp + 1, c.container_name.c_str(), n) &&
			    text[amp + 1 + n] == sexp_container::DELIM) {
				found = &c;
				break;
			}
		}
		if (found == nullptr) {
			// Moves on by a single character, so the next delimiter can open a reference of its
			// own: in "A&B&list&", where B is no container, the second one still starts "&list&".
			scan = amp + 1;
			continue;
		}
		const char* cname = found->container_name.c_str();
		// Skips the opening delimiter, the name and the delimiter after it: for "&ships&" at
		// position 0 this is 0 + 1 + 5 + 1 = 7.
		const size_t after_name = amp + 1 + found->container_name.size() + 1;
		TQX_string value;
		// Stays npos unless a value is found, which is how the failing branches below signal that
		// nothing is to be replaced.
		size_t ref_end = TQX_string::npos;
		if (found->is_map()) {
			const size_t close = text.find(sexp_container::DELIM, after_name);
			if (found->map_data.empty()) {
				Warning(LOCATION, "Attempt to replace text using empty map container %s", cname);
			} else if (close == TQX_string::npos) {
				Warning(LOCATION, "Attempt to replace text from map container %s but the key is missing a final '&'", cname);
			} else {
				const TQX_string key = text.substr(after_name, close - after_name);
				const auto it = found->map_data.find(key);
				if (it == found->map_data.end()) {
					Warning(LOCATION, "Attempt to replace text from map container %s with nonexistent key %s", cname, key.c_str());
				} else {
					value = it->second;
					ref_end = close + 1;
				}
			}
		} else if (found->list_data.empty()) {
			Warning(LOCATION, "Attempt to replace text using empty list container %s", cname);
		} else {
			const char* rest = text.c_str() + after_name;
			const ListModifier modifier = get_list_modifier(rest, true);
			if (modifier == ListModifier::INVALID) {
				Warning(LOCATION, "Attempt to replace text from list container %s using unrecognized list modifier", cname);
			} else {
				size_t pos = after_name + strlen(get_list_modifier_name(modifier, rest));
				int index = -1;
				bool ok = true;
				if (modifier == ListModifier::AT_INDEX) {
					const TQX_string tail = text.substr(pos);
					if (tail.empty()) {
						Warning(LOCATION, "Container text replacement found empty index into list container %s", cname);
						ok = false;
					} else {
						// Conversion stops at the first character that isn't part of the number,
						// so the closing delimiter does no harm. The loop below measures how much
						// text the index takes up, spaces included: for " 2 &" the index is 2 and
						// three characters are skipped.
						index = atoi(tail.c_str());
						size_t digits = 0;
						while (digits < tail.size() && (isspace(static_cast<unsigned char>(tail[digits])) ||
						                                isdigit(static_cast<unsigned char>(tail[digits])))) {
							++digits;
						}
						if (index < 0 || index >= found->size()) {
							Warning(LOCATION, "Container text replacement found invalid index '%s' into list container %s",
							        tail.c_str(), cname);
							ok = false;
						}
						pos += digits;
					}
				}
				if (ok) {
					value = found->apply_list_modifier(modifier, index);
					// The character after the modifier stands for the closing "&"; a text that ends
					// right after the modifier has none, and the reference ends with the text.
					ref_end = std::min(pos + 1, text.size());
				}
			}
		}
		if (ref_end == TQX_string::npos) {
			scan = after_name;
			continue;
		}
		// Both outer delimiters are replaced too. In "x&m&k&y", with data 7 under key k of map m,
		// amp is 1 and ref_end is 6, so five characters give way to "7" and the text becomes
		// "x7y".
		text.replace(amp, ref_end - amp, value);
		replaced = true;
		// A value containing a reference to itself would otherwise be expanded forever. The text
		// is kept as it stands at this point, and the function still returns true.
		if (++replacements >= Max_text_replacements) {
			Warning(LOCATION, "Container text replacement found potential infinite loop in multidimensionality in '%s' at position %d.",
			        text.c_str(), static_cast<int>(scan));
			break;
		}
		// Resumes at the start of the inserted value, not behind it, so that references inside it
		// are expanded as well.
		scan = amp;
	}
	return replaced;
}

// The length excludes the terminator, so the buffer needs max_len + 1 bytes: 31 calls for 32. A
// longer result is cut off, and the buffer isn't written to if nothing was replaced.
bool sexp_container_replace_refs_with_values(char* text, size_t max_len)
{
	Assertion(max_len > 0, "max_len > 0");
	TQX_string copy = text;
	if (!sexp_container_replace_refs_with_values(copy)) {
		return false;
	}
	strncpy(text, copy.c_str(), max_len);
	// Needed because strncpy adds no terminator when the result fills all max_len characters.
	text[max_len] = '\0';
	return true;
}
