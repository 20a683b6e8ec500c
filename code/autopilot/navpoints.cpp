// Navigation points as missions and scripts add and change them, the autopilot table, and the
// per-mission reset.

#include "autopilot/autopilot.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "def_files/def_files.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "sound/audiostr.h"

#include <climits>

// The autopilot's own per-mission state, kept beside the autopilot.
void autopilot_nav_level_reset();

TQX_vector<NavPoint> Navs;
int CurrentNav = -1;
NavMessage NavMsgs[NP_NUM_MESSAGES];

// NavSystem_Init sets these same values again for each mission, so a changed default has to be
// changed in both places.
int NavLinkDistance = 1000;
int AutopilotMinEnemyDistance = 5000;
int AutopilotMinAsteroidDistance = 1000;
bool LockWeaponsDuringAutopilot = false;
bool UseCutsceneBars = true;

namespace {

// Table keys of the messages, in id order.
const char* const Nav_message_keys[NP_NUM_MESSAGES] = {
    "$No Nav Selected:", "$Gliding:",  "$Too Close:",         "$Hostiles:",
    "$Linked:",          "$Hazard:",   "$Support Present:",   "$Support Working:",
};

// The kind bits are masked out of the change both ways, so a point stays a ship or a waypoint.
// Setting 0x0006 on a waypoint point with flags 0x0001 adds just 0x0004 and gives 0x0005.
bool change_flag(const char* name, int flag, bool set)
{
	Assertion(!(flag & NP_VALIDTYPE), "The kind of a navigation point cannot be changed (flag %x)", flag);
	const int i = FindNav(name);
	if (i < 0) {
		return false;
	}
	int& flags = Navs[static_cast<size_t>(i)].flags;
	flags = set ? (flags | (flag & ~NP_VALIDTYPE)) : (flags & ~(flag & ~NP_VALIDTYPE));
	return true;
}

// The index must already be in range; it is not checked here.
bool selectable(int i)
{
	const NavPoint& np = Navs[static_cast<size_t>(i)];
	return (np.flags & NP_VALIDTYPE) && !(np.flags & (NP_HIDDEN | NP_NOACCESS));
}

} // namespace

// ---- NavPoint --------------------------------------------------------------------------------

bool NavPoint::HasPosition() const
{
	if (target_index < 0) {
		return false;
	}
	if (flags & NP_WAYPOINT) {
		const waypoint_list* list = find_waypoint_list_at_index(target_index);
		// The path is looked up afresh on each call and its length tested, because AddNav_Waypoint
		// stores the position without comparing it with the path.
		return list != nullptr && waypoint_num >= 1 &&
		       static_cast<size_t>(waypoint_num) <= list->get_waypoints().size();
	}
	if (flags & NP_SHIP) {
		// The object slot may have been freed and reused since the point was made.
		if (target_index >= MAX_OBJECTS) {
			return false;
		}
		const object& objp = Objects[static_cast<size_t>(target_index)];
		return objp.type == OBJ_SHIP && objp.signature == target_signature;
	}
	return false;
}

const vec3d* NavPoint::GetPosition() const
{
	if (!HasPosition()) {
		// A point that really lies at the origin gives the same coordinates, so a caller that must
		// tell the two apart asks HasPosition first, as DistanceTo does.
		return &vmd_zero_vector;
	}
	if (flags & NP_WAYPOINT) {
		const waypoint_list* list = find_waypoint_list_at_index(target_index);
		return list->get_waypoints()[static_cast<size_t>(waypoint_num - 1)].get_pos();
	}
	return &Objects[static_cast<size_t>(target_index)].pos;
}

void NavPoint::clear()
{
	*this = NavPoint();
}

// ---- Adding and changing ------------------------------------------------------------------------

int FindNav(const char* nav)
{
	// Null is turned into "not found" here, which lets the functions taking a name pass it on
	// unchecked.
	if (nav == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Navs.size(); ++i) {
		if (!stricmp(Navs[i].m_NavName, nav)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

bool AddNav_Ship(const char* nav, const char* ship_name, int flags)
{
	Assertion(!(flags & NP_WAYPOINT), "A ship navigation point cannot be a waypoint too");
	if (Navs.size() >= MAX_NAVPOINTS || nav == nullptr || ship_name == nullptr) {
		return false;
	}
	int objnum = -1;
	// The search runs on after a match, so if two ships in the mission shared a name, the one in
	// the later slot would be used.
	for (const ship& sp : Ships) {
		if (sp.objnum >= 0 && !stricmp(sp.ship_name, ship_name)) {
			objnum = sp.objnum;
		}
	}
	// A point for a ship not in the mission would stand nowhere; it is not made.
	if (objnum < 0) {
		Warning(LOCATION, "Navigation point '%s' names ship '%s', which is not in the mission; it is not added",
		        nav, ship_name);
		return false;
	}
	NavPoint np;
	// At most 31 characters are copied into the zeroed 32-byte name, so the last byte stays the
	// terminator. A longer name is cut, and FindNav then matches the cut form, not the full one.
	strncpy(np.m_NavName, nav, sizeof(np.m_NavName) - 1);
	np.flags = (flags & ~NP_WAYPOINT) | NP_SHIP;
	np.target_index = objnum;
	// Object numbers are reused, so the signature is taken together with the number; HasPosition
	// compares both before the point is trusted to have a place.
	np.target_signature = Objects[static_cast<size_t>(objnum)].signature;
	np.waypoint_num = 0;
	Navs.push_back(np);
	return true;
}

bool AddNav_Waypoint(const char* nav, const char* way_name, int position, int flags)
{
	Assertion(!(flags & NP_SHIP), "A waypoint navigation point cannot be a ship too");
	if (Navs.size() >= MAX_NAVPOINTS || nav == nullptr) {
		return false;
	}
	NavPoint np;
	strncpy(np.m_NavName, nav, sizeof(np.m_NavName) - 1);
	np.flags = (flags & ~NP_SHIP) | NP_WAYPOINT;
	// A null path name gives -1, and the point is still added. It takes up a slot but stands
	// nowhere, since HasPosition refuses a negative index.
	np.target_index = way_name != nullptr ? find_matching_waypoint_list_index(way_name) : -1;
	np.waypoint_num = position == 0 ? 1 : position;
	Navs.push_back(np);
	return true;
}

bool DelNavPoint(int index)
{
	if (index < 0 || index >= static_cast<int>(Navs.size())) {
		return false;
	}
	// The selection is settled before the erase, so a running autopilot ends while its point is
	// still in Navs. Points after the erased one move down a slot: with 5 selected, deleting 2
	// leaves 4 selected.
	if (index == CurrentNav) {
		nav_set_selection(-1);
	} else if (index < CurrentNav) {
		--CurrentNav;
	}
	Navs.erase(Navs.begin() + index);
	return true;
}

bool DelNavPoint(const char* nav)
{
	// An unknown name becomes -1, which the index form refuses.
	return DelNavPoint(FindNav(nav));
}

int Nav_Get_Flags(const char* nav)
{
	const int i = FindNav(nav);
	// Zero means no such point; points added by the functions above carry a kind bit and so are
	// never zero when made.
	return i < 0 ? 0 : Navs[static_cast<size_t>(i)].flags;
}

bool Nav_Set_Flag(const char* nav, int flag) { return change_flag(nav, flag, true); }
bool Nav_UnSet_Flag(const char* nav, int flag) { return change_flag(nav, flag, false); }
bool Nav_Set_Hidden(const char* nav) { return Nav_Set_Flag(nav, NP_HIDDEN); }
bool Nav_UnSet_Hidden(const char* nav) { return Nav_UnSet_Flag(nav, NP_HIDDEN); }
bool Nav_Set_NoAccess(const char* nav) { return Nav_Set_Flag(nav, NP_NOACCESS); }
bool Nav_UnSet_NoAccess(const char* nav) { return Nav_UnSet_Flag(nav, NP_NOACCESS); }
bool Nav_Set_Visited(const char* nav) { return Nav_Set_Flag(nav, NP_VISITED); }
bool Nav_UnSet_Visited(const char* nav) { return Nav_UnSet_Flag(nav, NP_VISITED); }

void Nav_SetColor(const char* nav, bool visited, ubyte r, ubyte g, ubyte b)
{
	const int i = FindNav(nav);
	if (i < 0) {
		return;
	}
	ubyte* c = visited ? Navs[static_cast<size_t>(i)].visited_color : Navs[static_cast<size_t>(i)].normal_color;
	c[0] = r;
	c[1] = g;
	c[2] = b;
}

bool IsVisited(int index)
{
	if (index < 0 || index >= static_cast<int>(Navs.size())) {
		return false;
	}
	return (Navs[static_cast<size_t>(index)].flags & NP_VISITED) != 0;
}

bool IsVisited(const char* nav)
{
	return IsVisited(FindNav(nav));
}

unsigned int DistanceTo(int index)
{
	if (index < 0 || index >= static_cast<int>(Navs.size()) || Player_obj == nullptr) {
		// The largest value reads as farther than any real distance, so a test for "near enough"
		// fails for a point that cannot be measured.
		return UINT_MAX;
	}
	const NavPoint& np = Navs[static_cast<size_t>(index)];
	if (!np.HasPosition()) {
		return UINT_MAX;
	}
	return static_cast<unsigned int>(vm_vec_dist(&Player_obj->pos, np.GetPosition()));
}

unsigned int DistanceTo(const char* nav)
{
	return DistanceTo(FindNav(nav));
}

// ---- Selection ----------------------------------------------------------------------------------

void nav_set_selection(int index)
{
	// Leaving early keeps the autopilot flying when the current point is chosen again.
	if (index == CurrentNav) {
		return;
	}
	// EndAutoPilot runs while CurrentNav still holds the old point. The new index is not
	// range-checked, so callers pass -1 or a slot in use.
	if (AutoPilotEngaged) {
		EndAutoPilot();
	}
	CurrentNav = index;
}

void SelectNav(const char* nav)
{
	// The first point of the name decides whether any of that name may be selected.
	if (FindNav(nav) < 0 || (Nav_Get_Flags(nav) & (NP_HIDDEN | NP_NOACCESS))) {
		return;
	}
	int found = -1;
	for (size_t i = 0; i < Navs.size(); ++i) {
		if (!stricmp(Navs[i].m_NavName, nav)) {
			found = static_cast<int>(i);
		}
	}
	nav_set_selection(found);
}

void DeselectNav()
{
	nav_set_selection(-1);
}

bool Sel_NextNav()
{
	if (AutoPilotEngaged) {
		return false;
	}
	const int used = static_cast<int>(Navs.size());
	if (CurrentNav < 0) {
		for (int i = 0; i < used; ++i) {
			if (selectable(i)) {
				CurrentNav = i;
				return true;
			}
		}
		return false;
	}
	// Walks the slots as a ring of MAX_NAVPOINTS and skips the unused ones. With three points and
	// slot 2 selected, steps 1 to 5 meet the empty slots 3 to 7, and step 6 reaches slot 0. Step 8
	// would be the current point itself, so when no other point qualifies the result is false and
	// the selection stays.
	for (int step = 1; step < MAX_NAVPOINTS; ++step) {
		const int i = (CurrentNav + step) % MAX_NAVPOINTS;
		if (i < used && selectable(i)) {
			CurrentNav = i;
			return true;
		}
	}
	return false;
}

// ---- Table --------------------------------------------------------------------------------------

void parse_autopilot_table(const char* filename)
{
	const char* shown = filename != nullptr ? filename : "<default autopilot.tbl>";
	// Settings and messages are read in separate blocks. An error among the settings skips the
	// messages, yet the settings read before the error keep their new values.
	try {
		if (filename == nullptr) {
			read_file_text_from_default(defaults_get_file("autopilot.tbl"));
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		reset_parse();

		required_string("#Autopilot");
		// An absent key leaves its setting as it was, so a modular table read after the main one
		// changes just what it names.
		if (optional_string("$Link Distance:")) {
			stuff_int(&NavLinkDistance);
		}
		if (optional_string("$Interrupt autopilot if enemy within distance:")) {
			stuff_int(&AutopilotMinEnemyDistance);
		}
		if (optional_string("$Interrupt autopilot if asteroid within distance:")) {
			stuff_int(&AutopilotMinAsteroidDistance);
		}
		if (optional_string("$Lock Weapons During Autopilot:")) {
			stuff_boolean(&LockWeaponsDuringAutopilot);
		}
		if (optional_string("+No_Cutscene_Bars")) {
			// The key can only switch the bars off; NavSystem_Init switches them on again before
			// the tables are read.
			UseCutsceneBars = false;
		}
		if (optional_string("+No_Autopilot_Interrupt")) {
			Cmdline_autopilot_interruptable = 0;
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what()));
		return;
	}

	try {
		for (int i = 0; i < NP_NUM_MESSAGES; ++i) {
			// Each message is optional, but once its key is present both the text and the sound
			// line must follow. An error keeps the messages already read.
			if (optional_string(Nav_message_keys[i])) {
				required_string("+Msg:");
				stuff_string(NavMsgs[i].message, STRING_TYPE_MESSAGE, sizeof(NavMsgs[i].message));
				required_string("+Snd File:");
				stuff_string(NavMsgs[i].filename, STRING_TYPE_NAME, sizeof(NavMsgs[i].filename));
			}
		}
		required_string("#END");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what()));
	}
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void NavSystem_Init()
{
	// Everything is reset before any table is read, because the tables only overwrite what they
	// mention; reset afterwards, their values would be lost.
	Navs.clear();
	for (NavMessage& msg : NavMsgs) {
		msg.message[0] = '\0';
	}
	NavLinkDistance = 1000;
	AutopilotMinEnemyDistance = 5000;
	AutopilotMinAsteroidDistance = 1000;
	LockWeaponsDuringAutopilot = false;
	// The state is written directly rather than through nav_set_selection, so EndAutoPilot is not
	// run for the mission that is over.
	AutoPilotEngaged = false;
	Autopilot_flight_leader = nullptr;
	CurrentNav = -1;
	UseCutsceneBars = true;
	autopilot_nav_level_reset();

	// A table file found on disk replaces the built-in default entirely; the two are not merged.
	if (cf_exists_full("autopilot.tbl", CF_TYPE_TABLES)) {
		parse_autopilot_table("autopilot.tbl");
	} else {
		parse_autopilot_table(nullptr);
	}
	// Modular tables come last, so they override whichever base table was read.
	parse_modular_table("*-aplt.tbm", parse_autopilot_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
}
