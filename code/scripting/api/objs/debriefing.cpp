// The "debriefing" and "debriefing_stage" script types.

#include "scripting/api/objs/debriefing.h"

#include "missionui/missiondebrief.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"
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
const ade_validator l_Debrief_validator(l_Debrief, &list_valid);

// Counts the elements of the Debriefings array at compile time, so the range checks below follow
// the array if its size changes. This works only while Debriefings is visible here as a true
// array, because the size of a pointer would give a wrong count.
constexpr int Num_debriefings = static_cast<int>(sizeof(Debriefings) / sizeof(Debriefings[0]));

// Turns a list handle and a script index into a stage handle. The team index is checked here
// because the validator accepts every list handle; one that is out of range gives no result and no
// message, whereas a bad stage number is reported.
int debriefing_index(lua_State* L)
{
	// Starts at -1, which the range test below rejects, so a handle that was never filled in
	// cannot select a team.
	int debrief = -1;
	int n = 0;
	if (!ade_get_args(L, "oi", l_Debrief.Get(&debrief), &n)) {
		return 0;
	}
	if (debrief < 0 || debrief >= Num_debriefings) {
		return 0;
	}
	const int count = Debriefings[debrief].num_stages;
	// Scripts count stages from 1 and the array from 0. With num_stages at 3, n = 1 reads
	// stages[0] and n = 3 reads stages[2], while n = 0 and n = 4 both end in the error. An empty
	// debriefing rejects every index.
	if (n - 1 < 0 || n - 1 >= count) {
		os::dialogs::LuaError(L, "Invalid index %d, only have %d entries.", n, count);
		return 0;
	}
	// The handle keeps a pointer to the stage inside Debriefings, not a copy of it, so a script
	// that keeps the handle sees whatever that slot holds when it reads a member later.
	return ade_set_args(L, "o", l_DebriefStage.Set(debrief_stage_h(&Debriefings[debrief].stages[n - 1])));
}
const ade_indexer l_Debrief_index(debriefing_index, l_Debrief, {"number index"},
                                  "The list of stages in the debriefing.", "debriefing_stage",
                                  "The stage at the specified location.");

int debriefing_len(lua_State* L)
{
	int debrief = -1;
	// The test for a negative or too large index must stay to the right of the argument read,
	// which is what fills in debrief. On failure nothing is pushed, so the script gets no number,
	// not a length of 0.
	if (!ade_get_args(L, "o", l_Debrief.Get(&debrief)) || debrief < 0 || debrief >= Num_debriefings) {
		return 0;
	}
	return ade_set_args(L, "i", Debriefings[debrief].num_stages);
}
const ade_func l_Debrief_len("__len", debriefing_len, l_Debrief, nullptr, "The number of stages in the debriefing",
                             "number", "The number of stages.");

// Shared first step of the Text, AudioFilename and Recommendation members: it reads the handle,
// reports an attempt to assign, and hands back the stage. The result is null both when the
// argument cannot be read and when the handle holds no stage, so each caller tests it before use.
const debrief_stage* stage_args(lua_State* L)
{
	debrief_stage_h h;
	if (!ade_get_args(L, "o", l_DebriefStage.Get(&h))) {
		return nullptr;
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return h.stage;
}

int stage_Text(lua_State* L)
{
	const debrief_stage* s = stage_args(L);
	// A null stage pushes nothing, which differs from a stage with empty text: that one still
	// gives the script a string.
	return s != nullptr ? ade_set_args(L, "s", s->text.c_str()) : 0;
}
const ade_virtvar l_DebriefStage_Text("Text", stage_Text, l_DebriefStage, nullptr, "The text of the stage",
                                      "string", "The text");

int stage_AudioFilename(lua_State* L)
{
	const debrief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->voice) : 0;
}
const ade_virtvar l_DebriefStage_AudioFilename("AudioFilename", stage_AudioFilename, l_DebriefStage, nullptr,
                                               "The filename of the audio file to play", "string", "The file name");

int stage_Recommendation(lua_State* L)
{
	const debrief_stage* s = stage_args(L);
	return s != nullptr ? ade_set_args(L, "s", s->recommendation_text.c_str()) : 0;
}
const ade_virtvar l_DebriefStage_Recommendation("Recommendation", stage_Recommendation, l_DebriefStage, nullptr,
                                                "The recommendation text of the stage", "string",
                                                "The recommendation text");

// Reads the handle itself instead of going through stage_args, and answers false where the text
// members would give no result, so a script can use the answer directly in a condition.
int stage_checkVisible(lua_State* L)
{
	debrief_stage_h h;
	// The order matters: the stage pointer must be known to be non-null before its formula is
	// read. A negative formula is never evaluated and counts as not visible.
	if (!ade_get_args(L, "o", l_DebriefStage.Get(&h)) || h.stage == nullptr || h.stage->formula < 0) {
		return ade_set_args(L, "b", false);
	}
	// Nothing is cached, so calling this twice evaluates the formula twice and repeats any side
	// effects it has. Any non-zero result counts as true.
	return ade_set_args(L, "b", eval_sexp(h.stage->formula, -1) != 0);
}
const ade_func l_DebriefStage_checkVisible(
    "checkVisible", stage_checkVisible, l_DebriefStage, nullptr,
    "Evaluates the stage formula and returns the result. Could potentially have side effects if the stage formula "
    "has a 'perform-actions' or similar operator. Note that the standard UI evaluates the formula exactly once per "
    "stage on debriefing initialization.",
    "boolean", "true if the stage should be displayed, false otherwise");

} // namespace

} // namespace api
} // namespace scripting
