#pragma once

// The mission simulator, which flies single missions and replays campaign missions outside the
// campaign's progress, and the campaign room, which chooses or restarts the player's campaign.

#include "globalincs/pstypes.h"
#include "menuui/trainingmenu.h"
#include "scripting/hook_api.h"

namespace scripting {
namespace hooks {
extern const std::shared_ptr<Hook<>> OnCampaignBegin;
}
} // namespace scripting

// ---- Mission simulator ---------------------------------------------------------------------------

#define MAX_SIM_ROOM_LINES 200
#define MAX_SIM_ROOM_LIST_BUTTONS 42
#define SIM_ROOM_LINE_CAMPAIGN 1
#define SIM_ROOM_LINE_CAMPAIGN_MISSION 2
#define SIM_ROOM_LINE_SINGLE_MISSION 3

// The screens' list lines, window and background are shared by the simulator and the campaign
// room; they live with both in one file.

// The missions the script API lists: single missions and those of the current campaign.
extern TQX_vector<sim_mission> Sim_Missions;
extern TQX_vector<sim_mission> Sim_CMissions;

void sim_room_init();
void sim_room_do_frame(float frametime);
void sim_room_close();

// The index of the new line, or 0 when the table is full.
int sim_room_line_add(int type, const char* name, const char* filename, int x, int y, int flags);
bool sim_room_line_query_visible(int line);
void sim_room_scroll_screen_up();
void sim_room_scroll_screen_down();

// Both mission lists at once for the script API, without a screen; the caller empties them first.
void api_sim_room_build_mission_list(bool api_access);

// The single missions of the missions folder that belong to no campaign file, for the list; names
// without extension, in name order.
TQX_vector<TQX_string> sim_room_single_mission_files();

// ---- Campaign room -------------------------------------------------------------------------------

void campaign_room_init();
void campaign_room_do_frame(float frametime);
void campaign_room_close();

// Loads the player's campaign and gathers the campaign list; true when the player's campaign failed.
bool campaign_build_campaign_list();
// Makes a campaign of the missions folder the player's current one; a campaign that does not load
// leaves the previous one current.
void campaign_select_campaign(const char* filename);
// Restarts a campaign: its save is deleted. The result of making its next mission current.
int campaign_reset(const char* filename);

// Starts the next mission of the current campaign, or explains why none can start: 0 or -1.
int readyroom_continue_campaign();
