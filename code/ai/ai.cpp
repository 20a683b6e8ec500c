// The AI record pool and the goal target name pool.

#include "ai/ai.h"

#include "globalincs/string_case.h"

#include <memory>

// A slot's index is the AI index, and a shipnum of -1 marks it free, which is how the records
// start out.
ai_info Ai_info[MAX_AI_INFO];
ai_info* Player_ai = nullptr;

namespace {
// Goals keep pointers into this list for the whole run, so entries are never moved or freed.
TQX_vector<std::unique_ptr<TQX_string>> Goal_target_names;
} // namespace

int ai_get_slot(int shipnum)
{
	for (int i = 0; i < MAX_AI_INFO; ++i) {
		if (Ai_info[i].shipnum == -1) {
			// This alone claims the slot. The other fields stay as the previous owner left them,
			// and passing -1 would leave the slot free.
			Ai_info[i].shipnum = shipnum;
			return i;
		}
	}
	Error(LOCATION, "Couldn't get AI slot, please tell a coder!");
	return -1;
}

void ai_free_slot(int ai_index)
{
	Assertion((ai_index >= 0) && (ai_index < MAX_AI_INFO), "(ai_index >= 0) && (ai_index < MAX_AI_INFO)");
	if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
		Ai_info[ai_index].shipnum = -1;
	}
}

const char* ai_get_goal_target_name(const char* name, int* index)
{
	Assertion(name != nullptr && index != nullptr, "Arguments cannot be null!");
	if (name == nullptr || index == nullptr) {
		return nullptr;
	}
	for (size_t i = 0; i < Goal_target_names.size(); ++i) {
		// The first spelling wins: after "Alpha 1", a request for "ALPHA 1" returns the stored
		// "Alpha 1" and its index.
		if (!stricmp(Goal_target_names[i]->c_str(), name)) {
			*index = static_cast<int>(i);
			return Goal_target_names[i]->c_str();
		}
	}
	*index = static_cast<int>(Goal_target_names.size());
	// The index was taken before the push, so it is the new entry's. Growth moves only the
	// unique_ptrs, and text pointers handed out earlier stay valid.
	Goal_target_names.push_back(std::make_unique<TQX_string>(name));
	return Goal_target_names.back()->c_str();
}

// The order must follow the AIM_ numbers: AIM_DOCK is 8, and entry 8 is "DOCK".
const char* Mode_text[] = {"CHASE", "EVADE", "GET_BEHIND", "CHASE_LONG", "SQUIGGLE", "GUARD", "AVOID", "WAYPOINTS",
                           "DOCK", "NONE", "BIGSHIP", "PATH", "BE_REARMED", "SAFETY", "EV_WEAPON", "STRAFE",
                           "PLAY_DEAD", "BAY_EMERGE", "BAY_DEPART", "SENTRYGUN", "WARP_OUT", "FLY_TO_SHIP", "LUA_AI"};
// The extern declaration in ai.h gives this const external linkage; includers see the array
// without a size and need the count.
const int Num_mode_text = static_cast<int>(sizeof(Mode_text) / sizeof(Mode_text[0]));
// Indexed by SM_ number. Those start at 1, so entry 0 is a filler and SM_ATTACK, 2, finds
// "ATTACK".
const char* Submode_text[] = {"undefined", "CONT_TURN", "ATTACK   ", "E_SQUIG  ", "E_BRAKE  ", "EVADE    ",
                              "SUP_ATTAK", "AVOID    ", "BEHIND   ", "GET_AWAY ", "E_WEAPON ", "FLY_AWAY ",
                              "ATK_4EVER", "STLTH_FND", "STLTH_SWP", "BIG_APPR", "BIG_CIRC", "BIG_PARL",
                              "GLIDE_ATK", "CIR_STRAFE"};
const int Num_submode_text = static_cast<int>(sizeof(Submode_text) / sizeof(Submode_text[0]));
// Starts at AIS_STRAFE_ATTACK, so 201 has to be subtracted first: submode 205 gives entry 4,
// "POSITION".
const char* Strafe_submode_text[] = {"ATTACK", "AVOID", "RETREAT1", "RETREAT2", "POSITION"};

const ai_flag_name Ai_flag_names[] = {
    {AI::AI_Flags::No_dynamic, "no-dynamic",
     "Will stop allowing the AI to pursue dynamic goals (eg: chasing ships it was not ordered to)."},
    {AI::AI_Flags::Free_afterburner_use, "free-afterburner-use",
     "Will allow AI to use afterburners when attacking a big ship, flying to a target position, guarding a ship, "
     "and flying in formation."},
    {AI::AI_Flags::Waypoints_no_formation, "waypoints-no-formation",
     "Ship will not form up with its wingmates while running waypoints with them."},
};
const size_t Num_ai_flag_names = sizeof(Ai_flag_names) / sizeof(Ai_flag_names[0]);
