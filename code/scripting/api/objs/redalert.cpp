// The "red_alert_stage" script type.

#include "scripting/api/objs/redalert.h"

#include "missionui/missionbrief.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

namespace scripting {
namespace api {

namespace {

// Derived from the array itself, so the range check below follows any change to its size.
constexpr int Num_briefings = static_cast<int>(sizeof(Briefings) / sizeof(Briefings[0]));

// Returns null for an unreadable handle or one outside the arrays. An assignment is reported
// before the range check, so it is reported for an out-of-range handle too, and the read then goes
// on as usual.
const brief_stage* stage_args(lua_State* L)
{
	redalert_stage_h h;
	if (!ade_get_args(L, "o", l_RedAlertStage.Get(&h))) {
		return nullptr;
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	// The handle's own isValid only rules out negative numbers, so the upper bounds have to be
	// tested here before indexing.
	if (h.ra_brief < 0 || h.ra_brief >= Num_briefings || h.ra_stage < 0 || h.ra_stage >= MAX_BRIEF_STAGES) {
		return nullptr;
	}
	return &Briefings[h.ra_brief].stages[h.ra_stage];
}

// A null stage pushes no result, so the script gets nil and can tell it from a stage whose text is
// empty.
int red_alert_Text(lua_State* L)
{
	const brief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->text.c_str()) : 0;
}
const ade_virtvar l_RedAlertStage_Text("Text", red_alert_Text, l_RedAlertStage, nullptr,
                                       "The briefing text of the stage", "string", "The text string");

int red_alert_AudioFilename(lua_State* L)
{
	const brief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->voice) : 0;
}
const ade_virtvar l_RedAlertStage_AudioFilename("AudioFilename", red_alert_AudioFilename, l_RedAlertStage, nullptr,
                                                "The audio file of the stage", "string", "The audio file");

} // namespace

} // namespace api
} // namespace scripting
