// The "briefing" and "briefing_stage" script types.

#include "scripting/api/objs/briefing.h"

#include "missionui/missionbrief.h"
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
const ade_validator l_Brief_validator(l_Brief, &list_valid);

// Element count of the Briefings array, as an int so that it compares directly with the signed
// indexes in handles. This works because Briefings is a true array here; on a pointer the division
// would give a meaningless number.
constexpr int Num_briefings = static_cast<int>(sizeof(Briefings) / sizeof(Briefings[0]));

// A handle kept past a reload may name a stage the briefing no longer has; it still reads inside
// the record, never past it.
brief_stage* stage_of(const brief_stage_h& h)
{
	// The indexes are checked against the fixed array sizes, not against num_stages. The -1 values
	// of a default handle are turned away here as well.
	if (h.br_brief < 0 || h.br_brief >= Num_briefings || h.br_stage < 0 || h.br_stage >= MAX_BRIEF_STAGES) {
		return nullptr;
	}
	return &Briefings[h.br_brief].stages[h.br_stage];
}

// Scripts count stages from 1 while the handle stores them from 0. In a briefing of three stages,
// 1 becomes stage 0 and 3 becomes stage 2; 0 and 4 raise a Lua error message and return nothing.
int briefing_index(lua_State* L)
{
	int brief = -1;
	int n = 0;
	if (!ade_get_args(L, "oi", l_Brief.Get(&brief), &n)) {
		return 0;
	}
	// Must come before Briefings is read for the count. Unlike a bad stage number, a bad briefing
	// index returns nil without a message.
	if (brief < 0 || brief >= Num_briefings) {
		return 0;
	}
	const int count = Briefings[brief].num_stages;
	if (n - 1 < 0 || n - 1 >= count) {
		os::dialogs::LuaError(L, "Invalid index %d, only have %d entries.", n, count);
		return 0;
	}
	return ade_set_args(L, "o", l_BriefStage.Set(brief_stage_h(brief, n - 1)));
}
const ade_indexer l_Brief_index(briefing_index, l_Brief, {"number index"}, "The list of stages in the briefing.",
                                "briefing_stage", "The stage at the specified location.");

// Backs the # operator. The range tests stand after the argument read in the same condition,
// because brief holds -1 until then. A bad handle gives no value instead of 0, which would look
// like an empty briefing.
int briefing_len(lua_State* L)
{
	int brief = -1;
	if (!ade_get_args(L, "o", l_Brief.Get(&brief)) || brief < 0 || brief >= Num_briefings) {
		return 0;
	}
	return ade_set_args(L, "i", Briefings[brief].num_stages);
}
const ade_func l_Brief_len("__len", briefing_len, l_Brief, nullptr, "The number of stages in the briefing",
                           "number", "The number of stages.");

// The stage of the handle being read; an assignment is reported and read like a read.
brief_stage* stage_args(lua_State* L)
{
	brief_stage_h h;
	// The format takes just the handle, so the value of an attempted assignment is not even read.
	// After the message the call goes on and returns the current value.
	if (!ade_get_args(L, "o", l_BriefStage.Get(&h))) {
		return nullptr;
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return stage_of(h);
}

// A null stage returns zero results, so the script sees nil. The other stage members follow the
// same pattern.
int stage_Text(lua_State* L)
{
	const brief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->text.c_str()) : 0;
}
const ade_virtvar l_BriefStage_Text("Text", stage_Text, l_BriefStage, nullptr, "The text of the stage", "string",
                                    "The text");

int stage_AudioFilename(lua_State* L)
{
	const brief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->voice) : 0;
}
const ade_virtvar l_BriefStage_AudioFilename("AudioFilename", stage_AudioFilename, l_BriefStage, nullptr,
                                             "The filename of the audio file to play", "string", "The file name");

int stage_hasForwardCut(lua_State* L)
{
	const brief_stage* s = stage_args(L);
	// The flag is isolated with a mask and compared with zero, so the script receives a real
	// boolean whatever bit BS_FORWARD_CUT occupies.
	return s != nullptr ? ade_set_args(L, "b", (s->flags & BS_FORWARD_CUT) != 0) : 0;
}
const ade_virtvar l_BriefStage_hasForwardCut("hasForwardCut", stage_hasForwardCut, l_BriefStage, nullptr,
                                             "If the stage has a forward cut flag", "boolean",
                                             "true if the stage is set to cut to the next stage, false otherwise");

int stage_hasBackwardCut(lua_State* L)
{
	const brief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "b", (s->flags & BS_BACKWARD_CUT) != 0) : 0;
}
const ade_virtvar l_BriefStage_hasBackwardCut("hasBackwardCut", stage_hasBackwardCut, l_BriefStage, nullptr,
                                              "If the stage has a backward cut flag", "boolean",
                                              "true if the stage is set to cut to the previous stage, false "
                                              "otherwise");

} // namespace

} // namespace api
} // namespace scripting
