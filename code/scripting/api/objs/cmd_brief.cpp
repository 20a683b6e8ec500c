// The "cmd_briefing" and "cmd_briefing_stage" script types.

#include "scripting/api/objs/cmd_brief.h"

#include "missionui/missioncmdbrief.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

namespace scripting {
namespace api {

namespace {

// A list handle is valid whatever team it names: its members check the index themselves.
bool list_valid(const void*)
{
	return true;
}
const ade_validator l_CmdBrief_validator(l_CmdBrief, &list_valid);

// Taken from the array itself, so the bounds tests below follow its declaration.
constexpr int Num_cmd_briefs = static_cast<int>(sizeof(Cmd_briefs) / sizeof(Cmd_briefs[0]));

// Bounds the stage by the fixed array size, not by num_stages. A handle kept while the briefing
// gets shorter therefore still yields a record inside the array, though perhaps one past the
// stages now in use.
cmd_brief_stage* stage_of(const cmd_brief_stage_h& h)
{
	if (h.cmd_brief < 0 || h.cmd_brief >= Num_cmd_briefs || h.cmd_stage < 0 || h.cmd_stage >= CMD_BRIEF_STAGES_MAX) {
		return nullptr;
	}
	return &Cmd_briefs[h.cmd_brief].stage[h.cmd_stage];
}

// Scripts count stages from 1 and handles from 0. With 3 stages, 3 gives a handle on stage 2,
// while 0 and 4 raise a script error. A list handle with a bad briefing index returns nothing
// without an error, because the list validator lets it through.
int cmd_briefing_index(lua_State* L)
{
	int brief = -1;
	int n = 0;
	if (!ade_get_args(L, "oi", l_CmdBrief.Get(&brief), &n)) {
		return 0;
	}
	if (brief < 0 || brief >= Num_cmd_briefs) {
		return 0;
	}
	const int count = Cmd_briefs[brief].num_stages;
	if (n - 1 < 0 || n - 1 >= count) {
		os::dialogs::LuaError(L, "Invalid index %d, only have %d entries.", n, count);
		return 0;
	}
	return ade_set_args(L, "o", l_CmdBriefStage.Set(cmd_brief_stage_h(brief, n - 1)));
}
const ade_indexer l_CmdBrief_index(cmd_briefing_index, l_CmdBrief, {"number index"},
                                   "The list of stages in the command briefing.", "cmd_briefing_stage",
                                   "The stage at the specified location.");

int cmd_briefing_len(lua_State* L)
{
	int brief = -1;
	// The handle must be read before brief is tested, and the test must pass before Cmd_briefs is
	// indexed; short-circuiting keeps that order.
	if (!ade_get_args(L, "o", l_CmdBrief.Get(&brief)) || brief < 0 || brief >= Num_cmd_briefs) {
		return 0;
	}
	return ade_set_args(L, "i", Cmd_briefs[brief].num_stages);
}
const ade_func l_CmdBrief_len("__len", cmd_briefing_len, l_CmdBrief, nullptr,
                              "The number of stages in the command briefing", "number", "The number of stages.");

// Shared entry of the stage properties. Null covers both an unreadable handle and one outside the
// arrays, and the properties turn it into no return value, which a script sees as nil.
cmd_brief_stage* stage_args(lua_State* L)
{
	cmd_brief_stage_h h;
	if (!ade_get_args(L, "o", l_CmdBriefStage.Get(&h))) {
		return nullptr;
	}
	// Tested before the stage is looked up, so an assignment is reported even when the handle is
	// out of bounds.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return stage_of(h);
}

int stage_Text(lua_State* L)
{
	const cmd_brief_stage* s = stage_args(L);
	// Text is a string object and needs c_str(), unlike the two file names below, which are passed
	// directly.
	return s != nullptr ? ade_set_args(L, "s", s->text.c_str()) : 0;
}
const ade_virtvar l_CmdBriefStage_Text("Text", stage_Text, l_CmdBriefStage, nullptr, "The text of the stage",
                                       "string", "The text");

int stage_AniFilename(lua_State* L)
{
	const cmd_brief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->ani_filename) : 0;
}
const ade_virtvar l_CmdBriefStage_AniFilename("AniFilename", stage_AniFilename, l_CmdBriefStage, nullptr,
                                              "The filename of the animation to play", "string", "The file name");

int stage_AudioFilename(lua_State* L)
{
	const cmd_brief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->wave_filename) : 0;
}
const ade_virtvar l_CmdBriefStage_AudioFilename("AudioFilename", stage_AudioFilename, l_CmdBriefStage, nullptr,
                                                "The filename of the audio file to play", "string",
                                                "The file name");

} // namespace

} // namespace api
} // namespace scripting
