#pragma once

// Teams: who attacks whom and in which colour each team is shown to each other team. Read from
// "iff_defs.tbl" and "*-iff.tbm" at start-up; everything else uses teams by index.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "mission/missionparse.h"

class object;

#define IFFF_SUPPORT_ALLOWED (1 << 0)
#define IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR (1 << 1)
#define IFFF_ORDERS_HIDDEN (1 << 2)
#define IFFF_ORDERS_SHOWN (1 << 3)
#define IFFF_WING_NAME_HIDDEN (1 << 4)

#define RADAR_MISSILE 0
#define RADAR_NAVBUOY 1
#define RADAR_WARPING 2
#define RADAR_NODE 3
#define RADAR_TAGGED 4
#define RADAR_IFF_COLOR_KINDS 5

#define RTIF_CROSSHAIRS (1 << 0)
#define RTIF_BLINK (1 << 1)
#define RTIF_PULSATE (1 << 2)
#define RTIF_ENLARGE (1 << 3)

enum class IFF_hotkey_team { Default = -1, None = 0, Friendly = 1, Hostile = 2 };

struct observed_color_t {
	char iff_name[NAME_LENGTH];
	int color_index;
};

struct iff_info {
	char iff_name[NAME_LENGTH] = "";
	int color_index = -1;
	int accessibility_color_index = -1;
	int attackee_bitmask = 0;
	int attackee_bitmask_all_teams_at_war = 0;
	TQX_map<int, int> observed_color_map;
	TQX_map<int, int> accessibility_observed_color_map;
	IFF_hotkey_team hotkey_team = IFF_hotkey_team::Default;
	int flags = 0;
	flagset<Mission::Parse_Object_Flags> default_parse_flags;
	TIMESTAMP ai_good_rearm_timestamp;
	TIMESTAMP ai_bad_rearm_timestamp;
};

extern TQX_vector<iff_info> Iff_info;
extern TQX_vector<const char*> Iff_info_names;
extern TQX_vector<std::pair<color, color>> Iff_colors;

extern int Iff_traitor;
extern char traitor_name[NAME_LENGTH];

extern int IFF_COLOR_SELECTION;
extern int IFF_COLOR_MESSAGE;
extern int IFF_COLOR_TAGGED;

// [kind][0 dim, 1 bright][r, g, b, a]; -1 as dim red means the kind has no override.
extern int radar_iff_color[RADAR_IFF_COLOR_KINDS][2][4];
extern int iff_bright_delta;
extern int* iff_color_brightness;
extern int radar_target_id_flags;

extern bool AccessiblitySupported;
extern bool AccessibilityEnabled;

void iff_init();
void iff_close();

int iff_lookup(const char* name);
int iff_get_mask(int team);
bool iff_matches_mask(int team, int mask);
int iff_get_attackee_mask(int attacker_team);
bool iff_x_attacks_y(int team_x, int team_y);
int iff_get_attacker_mask(int attackee_team);

int iff_get_alpha_value(bool is_bright);
int iff_init_color(int r, int g, int b);
const color* iff_get_color(int color_index, int is_bright);
const color* iff_get_color_by_team(int team, int seen_from_team, int is_bright);
const color* iff_get_color_by_team_and_object(int team, int seen_from_team, int is_bright, const object* objp);

// Teams ("iff_defs.tbl"): the least the start-up sequence calls until the team table lands.

