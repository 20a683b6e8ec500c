// Least pilot files: no pilot file is written yet; the campaign save file keeps the campaign's
// progress, stored goals and events, persistent variables and containers and the allowed classes
// in a line-based text form.

#include "pilotfile/pilotfile.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cfile/cfile.h"
#include "globalincs/least_calls.h"
#include "mission/missioncampaign.h"
#include "playerman/player.h"

// plr.cpp defines this same object and the same save_player, so a program can link only one of the
// two files.
pilotfile Pilot;

namespace {

// First line of a save. load_savefile wants an exact match, so a changed layout needs a changed
// string here, or old files would be parsed by the new rules.
constexpr const char* Savefile_magic = "VT2CSG 1";

// Text fields end at a tab or a line end; anything else a name holds is kept.
TQX_string field(const char* text)
{
	// Separators become spaces one for one, since read_line would otherwise see a name such as
	// "Red", tab, "Wing" as two fields and take the wrong one for a value.
	TQX_string out;
	for (const char* p = text; *p != '\0'; ++p) {
		out += (*p == '\t' || *p == '\n' || *p == '\r') ? ' ' : *p;
	}
	return out;
}

// Empty parts are kept, so an empty text at the end of a "var" line still counts as its fourth
// field. Even an empty line gives one part, which lets read_line use f[0] without asking.
TQX_vector<TQX_string> split_tabs(const TQX_string& line)
{
	TQX_vector<TQX_string> parts;
	size_t start = 0;
	for (;;) {
		const size_t tab = line.find('\t', start);
		parts.push_back(line.substr(start, tab == TQX_string::npos ? TQX_string::npos : tab - start));
		if (tab == TQX_string::npos) {
			return parts;
		}
		start = tab + 1;
	}
}

// The whole text must be one decimal number within int: "12" gives 12, while "12x" and "" fail and
// leave *out as it was.
bool to_int(const TQX_string& text, int* out)
{
	if (text.empty()) {
		return false;
	}
	char* end = nullptr;
	const long v = strtol(text.c_str(), &end, 10);
	if (*end != '\0' || v < INT_MIN || v > INT_MAX) {
		return false;
	}
	*out = static_cast<int>(v);
	return true;
}

void copy_name(char* dest, size_t size, const TQX_string& text)
{
	// strncpy writes no terminator when it cuts the text, so the last byte is set by hand; size
	// must be at least 1.
	strncpy(dest, text.c_str(), size - 1);
	dest[size - 1] = '\0';
}

bool valid_mission(int index)
{
	return index >= 0 && index < Campaign.num_missions;
}

// One line of the file into the campaign; false when it does not parse.
bool read_line(const TQX_vector<TQX_string>& f)
{
	// A branch tests the field count before it indexes. A wrong count, a bad number or an unknown
	// key falls through to the final false, and load_savefile then gives up the whole file.
	const TQX_string& key = f[0];
	int a = 0, b = 0, c = 0;
	if ((key == "next" || key == "prev" || key == "completed") && f.size() == 2 && to_int(f[1], &a)) {
		(key == "next" ? Campaign.next_mission : key == "prev" ? Campaign.prev_mission : Campaign.num_missions_completed) = a;
		return true;
	}
	if (key == "mission" && f.size() == 4 && to_int(f[1], &a) && to_int(f[2], &b) && to_int(f[3], &c)) {
		// An index outside the loaded campaign is passed over but still counts as parsed, so a
		// campaign with fewer missions than before keeps the rest of its progress.
		if (valid_mission(a)) {
			Campaign.missions[static_cast<size_t>(a)].completed = b;
			Campaign.missions[static_cast<size_t>(a)].flags = c;
		}
		return true;
	}
	// Entries are appended in file order. The lists have to be empty beforehand, which
	// load_savefile sees to through clear_savefile; otherwise a second load would double them.
	if ((key == "goal" || key == "event") && f.size() == 4 && to_int(f[1], &a) && to_int(f[2], &b)) {
		if (!valid_mission(a)) {
			return true;
		}
		cmission& cm = Campaign.missions[static_cast<size_t>(a)];
		if (key == "goal") {
			mgoal g;
			copy_name(g.name, sizeof(g.name), f[3]);
			g.status = static_cast<signed char>(b);
			cm.goals.push_back(g);
		} else {
			mevent e;
			copy_name(e.name, sizeof(e.name), f[3]);
			e.status = static_cast<EventStatus>(b);
			cm.events.push_back(e);
		}
		return true;
	}
	if ((key == "var" || key == "redvar") && f.size() == 4 && to_int(f[1], &a)) {
		sexp_variable v;
		v.type = a;
		copy_name(v.variable_name, sizeof(v.variable_name), f[2]);
		copy_name(v.text, sizeof(v.text), f[3]);
		(key == "var" ? Campaign.persistent_variables : Campaign.red_alert_variables).push_back(v);
		return true;
	}
	// Three fields are enough here because a container without entries is written as key, type and
	// name alone.
	if ((key == "cont" || key == "redcont") && f.size() >= 3 && to_int(f[1], &a)) {
		sexp_container container;
		container.type = static_cast<ContainerType>(static_cast<uint32_t>(a));
		container.container_name = f[2];
		// The file holds no opf_type; it follows from the number bit in the container type.
		container.opf_type = any(container.type & ContainerType::NUMBER_DATA) ? OPF_NUMBER : OPF_STRING;
		if (container.is_map()) {
			// Map entries follow the three leading fields as key and value in turn: 7 fields make
			// two pairs, while 6 leave a key without its value and the line fails.
			if ((f.size() - 3) % 2 != 0) {
				return false;
			}
			for (size_t i = 3; i + 1 < f.size(); i += 2) {
				container.map_data.emplace(f[i], f[i + 1]);
			}
		} else {
			for (size_t i = 3; i < f.size(); ++i) {
				container.list_data.push_back(f[i]);
			}
		}
		(key == "cont" ? Campaign.persistent_containers : Campaign.red_alert_containers).push_back(std::move(container));
		return true;
	}
	if ((key == "ship" || key == "weapon") && f.size() == 2 && to_int(f[1], &a)) {
		(key == "ship" ? Campaign.ships_allowed : Campaign.weapons_allowed).insert(a);
		return true;
	}
	return false;
}

// The key tells persistent containers from red alert ones. Keys and values go out in the order in
// which read_line pairs them up again.
void write_containers(std::ostringstream& out, const char* key, const TQX_vector<sexp_container>& list)
{
	for (const auto& container : list) {
		out << key << '\t' << static_cast<uint32_t>(container.type) << '\t' << field(container.container_name.c_str());
		if (container.is_map()) {
			for (const auto& kv : container.map_data) {
				out << '\t' << field(kv.first.c_str()) << '\t' << field(kv.second.c_str());
			}
		} else {
			for (const auto& value : container.list_data) {
				out << '\t' << field(value.c_str());
			}
		}
		out << '\n';
	}
}

} // namespace

bool pilotfile::save_player(player*)
{
	return false;
}

// Builds the whole text in memory before it opens the file, so the early returns leave an existing
// save untouched.
bool pilotfile::save_savefile()
{
	if (Player == nullptr || Campaign.filename[0] == '\0') {
		return false;
	}
	const TQX_string name = mission_campaign_savefile_name(Player->callsign, Campaign.filename);
	if (name.empty()) {
		return false;
	}
	std::ostringstream out;
	out << Savefile_magic << '\n';
	out << "next\t" << Campaign.next_mission << "\nprev\t" << Campaign.prev_mission << "\ncompleted\t"
	    << Campaign.num_missions_completed << '\n';
	for (int i = 0; i < Campaign.num_missions; ++i) {
		const cmission& cm = Campaign.missions[static_cast<size_t>(i)];
		out << "mission\t" << i << '\t' << cm.completed << '\t' << cm.flags << '\n';
		for (const auto& g : cm.goals) {
			out << "goal\t" << i << '\t' << static_cast<int>(g.status) << '\t' << field(g.name) << '\n';
		}
		for (const auto& e : cm.events) {
			out << "event\t" << i << '\t' << static_cast<int>(e.status) << '\t' << field(e.name) << '\n';
		}
	}
	for (const auto& v : Campaign.persistent_variables) {
		out << "var\t" << v.type << '\t' << field(v.variable_name) << '\t' << field(v.text) << '\n';
	}
	for (const auto& v : Campaign.red_alert_variables) {
		out << "redvar\t" << v.type << '\t' << field(v.variable_name) << '\t' << field(v.text) << '\n';
	}
	write_containers(out, "cont", Campaign.persistent_containers);
	write_containers(out, "redcont", Campaign.red_alert_containers);
	for (const int s : Campaign.ships_allowed) {
		out << "ship\t" << s << '\n';
	}
	for (const int w : Campaign.weapons_allowed) {
		out << "weapon\t" << w << '\n';
	}
	// Marks the save as complete. A file cut off at a line end would otherwise parse well and pass
	// for a full one.
	out << "end\n";

	CFILE* fp = cfopen(name.c_str(), "wb", CF_TYPE_PLAYERS);
	if (fp == nullptr) {
		mprintf(("Unable to write campaign save file '%s'\n", name.c_str()));
		return false;
	}
	const TQX_string text = out.str();
	// With an element size of 1 the result counts bytes, so a short write shows up as false.
	const bool ok = cfwrite(text.data(), 1, static_cast<int>(text.size()), fp) == static_cast<int>(text.size());
	cfclose(fp);
	return ok;
}

bool pilotfile::load_savefile(player* plr, const char* campaign)
{
	// Cleared before the first return, so that false with m_invalid unset means there was nothing
	// to read, and false with it set means a file was there but could not be used.
	m_invalid = false;
	if (plr == nullptr || campaign == nullptr) {
		return false;
	}
	const TQX_string name = mission_campaign_savefile_name(plr->callsign, campaign);
	if (name.empty()) {
		// A callsign that could widen the path never has a save file.
		return false;
	}
	CFILE* fp = cfopen(name.c_str(), "rb", CF_TYPE_PLAYERS);
	if (fp == nullptr) {
		return false;
	}
	const int size = cfilelength(fp);
	// A zero or negative length gives an empty text and leaves read_all false, so an empty file
	// ends up as invalid.
	TQX_string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
	const bool read_all = size > 0 && cfread(text.data(), 1, size, fp) == size;
	cfclose(fp);

	// The old progress goes only once the file has opened; a missing save leaves Campaign as it
	// was.
	clear_savefile(false);
	std::istringstream in(text);
	TQX_string line;
	bool ok = read_all && std::getline(in, line) && line == Savefile_magic;
	bool ended = false;
	while (ok && !ended && std::getline(in, line)) {
		if (line == "end") {
			ended = true;
		} else {
			ok = read_line(split_tabs(line));
		}
	}
	if (!ok || !ended) {
		mprintf(("Campaign save file '%s' cannot be read; it is left as it is\n", name.c_str()));
		// Lines before the bad one have already reached Campaign, so they are wiped again rather
		// than left as half a save.
		clear_savefile(false);
		m_invalid = true;
		return false;
	}
	return true;
}

void pilotfile::clear_savefile(bool reset_ships_and_weapons)
{
	Campaign.next_mission = 0;
	Campaign.prev_mission = -1;
	Campaign.num_missions_completed = 0;
	for (auto& cm : Campaign.missions) {
		cm.completed = 0;
		cm.flags &= ~(CMISSION_FLAG_SKIPPED);
		cm.goals.clear();
		cm.events.clear();
		cm.variables.clear();
	}
	Campaign.persistent_variables.clear();
	Campaign.red_alert_variables.clear();
	Campaign.persistent_containers.clear();
	Campaign.red_alert_containers.clear();
	// load_savefile passes false, so the allowed classes already in Campaign stay and the "ship"
	// and "weapon" lines add to them.
	if (reset_ships_and_weapons) {
		Campaign.ships_allowed.clear();
		Campaign.weapons_allowed.clear();
	}
}

void convert_pilot_files() {}
