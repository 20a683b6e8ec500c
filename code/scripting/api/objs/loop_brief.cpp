// The "loop_brief_stage" script type.

#include "scripting/api/objs/loop_brief.h"

#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

namespace scripting {
namespace api {

namespace {

// Only the campaign's own missions: a handle kept past a campaign change may point beyond them.
const cmission* mission_args(lua_State* L)
{
	// A handle that fails to read leaves at the next test, so its starting stage of -1 never
	// reaches the list.
	cmission_h h;
	if (!ade_get_args(L, "o", l_LoopBriefStage.Get(&h))) {
		return nullptr;
	}
	// The assignment test comes before the range check, so a write through a stale handle is
	// reported too.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	// The subscript below does no checking, so the stage must lie under both the campaign's
	// mission count and the size of the list. With a count of 3 and a list of 10, stage 5 is
	// refused although the list has such an entry.
	if (h.l_stage < 0 || h.l_stage >= Campaign.num_missions ||
	    h.l_stage >= static_cast<int>(Campaign.missions.size())) {
		return nullptr;
	}
	return &Campaign.missions[static_cast<size_t>(h.l_stage)];
}

// A campaign mission without that loop text has none to give.
int text_or_nil(lua_State* L, const TQX_string* text)
{
	// Returning 0 pushes no value, which the script sees as nil. A null pointer (no mission) and
	// an empty text therefore look the same to it.
	return text != nullptr && !text->empty() ? ade_set_args(L, "s", text->c_str()) : 0;
}

// The address of the field is taken only when there is a mission; otherwise null goes on to
// text_or_nil and ends as nil.
int loop_Text(lua_State* L)
{
	const cmission* m = mission_args(L);
	return text_or_nil(L, m != nullptr ? &m->mission_branch_desc : nullptr);
}
const ade_virtvar l_LoopBriefStage_Text("Text", loop_Text, l_LoopBriefStage, nullptr, "The text of the stage",
                                        "string", "The text");

// Works as loop_Text does, on the animation name.
int loop_AniFilename(lua_State* L)
{
	const cmission* m = mission_args(L);
	return text_or_nil(L, m != nullptr ? &m->mission_branch_brief_anim : nullptr);
}
const ade_virtvar l_LoopBriefStage_AniFilename("AniFilename", loop_AniFilename, l_LoopBriefStage, nullptr,
                                               "The ani filename of the stage", "string", "The ani filename");

int loop_AudioFilename(lua_State* L)
{
	const cmission* m = mission_args(L);
	return text_or_nil(L, m != nullptr ? &m->mission_branch_brief_sound : nullptr);
}
const ade_virtvar l_LoopBriefStage_AudioFilename("AudioFilename", loop_AudioFilename, l_LoopBriefStage, nullptr,
                                                 "The audio file of the stage", "string", "The audio filename");

} // namespace

} // namespace api
} // namespace scripting
