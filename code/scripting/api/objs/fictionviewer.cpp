// The "fiction_viewer_stage" script type.

#include "scripting/api/objs/fictionviewer.h"

#include "missionui/fictionviewer.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

namespace scripting {
namespace api {

namespace {

// A handle kept past the mission that made it may point beyond today's list.
const fiction_viewer_stage* stage_args(lua_State* L)
{
	// Starts with f_stage at -1, which the range test below rejects.
	fiction_viewer_stage_h h;
	if (!ade_get_args(L, "o", l_FictionViewerStage.Get(&h))) {
		return nullptr;
	}
	// The error is only a report: the access carries on as a read, and no stage is changed. It
	// comes before the range test, so outdated handles are reported as well.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	// The handle's own isValid checks only for a negative index, so the upper bound has to be
	// tested here. With two stages, 0 and 1 pass and 2 does not.
	if (h.f_stage < 0 || h.f_stage >= static_cast<int>(Fiction_viewer_stages.size())) {
		return nullptr;
	}
	return &Fiction_viewer_stages[static_cast<size_t>(h.f_stage)];
}

int fiction_TextFile(lua_State* L)
{
	const fiction_viewer_stage* s = stage_args(L);
	// Returning 0 hands the script no value, both for an unreadable handle and for an index out of
	// range.
	if (s == nullptr) {
		return 0;
	}
	// The stored name passes through the localization lookup first, unlike the font and voice
	// names below, which are returned as stored.
	return ade_set_args(L, "s", get_localized_fiction_filename(s->story_filename).c_str());
}
const ade_virtvar l_FictionViewerStage_TextFile("TextFile", fiction_TextFile, l_FictionViewerStage, nullptr,
                                                "The text file of the stage", "string", "The text filename");

int fiction_FontFile(lua_State* L)
{
	const fiction_viewer_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->font_filename) : 0;
}
const ade_virtvar l_FictionViewerStage_FontFile("FontFile", fiction_FontFile, l_FictionViewerStage, nullptr,
                                                "The font file of the stage", "string", "The font filename");

int fiction_VoiceFile(lua_State* L)
{
	const fiction_viewer_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->voice_filename) : 0;
}
const ade_virtvar l_FictionViewerStage_VoiceFile("VoiceFile", fiction_VoiceFile, l_FictionViewerStage, nullptr,
                                                 "The voice file of the stage", "string", "The voice filename");

} // namespace

} // namespace api
} // namespace scripting
