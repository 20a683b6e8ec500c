// The medals screen's sub-library of "UserInterface": the medal and rank tables, counted from 1.

#include "scripting/api/libs/ui.h"

#include "scripting/api/objs/declared_types.h"
#include "stats/medals.h"
#include "stats/scoring.h"

#include <lua.hpp>

namespace scripting {
namespace api {

const ade_lib* get_l_UserInterface_Medals()
{
	// Building the library inside a function-local static makes it exist from the first call on,
	// so static objects in other source files can ask for it during start-up, whatever order those
	// files are initialised in.
	static const ade_lib* lib = new ade_lib("Medals", get_l_UserInterface(), nullptr, "Data of the medals screen");
	return lib;
}
const ade_lib* get_l_Medals()
{
	static const ade_lib* lib = new ade_lib("Medals_List", get_l_UserInterface_Medals(), nullptr, nullptr);
	return lib;
}
const ade_lib* get_l_Ranks()
{
	static const ade_lib* lib = new ade_lib("Ranks_List", get_l_UserInterface_Medals(), nullptr, nullptr);
	return lib;
}

namespace {

// These references must stay above the indexers and functions below, which take them as
// constructor arguments: statics within one file are initialised from top to bottom.
const ade_lib& l_UserInterface_Medals = *get_l_UserInterface_Medals();
const ade_lib& l_Medals = *get_l_Medals();
const ade_lib& l_Ranks = *get_l_Ranks();

// The 0-based position of a 1-based index argument inside a table of n entries; -1 otherwise.
int table_position(lua_State* L, size_t n)
{
	int index = 0;
	// With n = 3 the arguments 1, 2 and 3 give 0, 1 and 2, while 0 and 4 give -1. An empty table
	// turns every index away. The test for less than 1 comes before the cast, so no negative
	// number is converted to size_t.
	if (!ade_get_args(L, "*i", &index) || index < 1 || static_cast<size_t>(index) > n) {
		return -1;
	}
	return index - 1;
}

int l_Medals___indexer_f(lua_State* L)
{
	const int i = table_position(L, Medals.size());
	// Both branches push a medal handle, so a script gets an object even for a bad index; the
	// default-constructed one stands for no medal.
	return i < 0 ? ade_set_error(L, "o", l_Medal.Set(medal_h())) : ade_set_args(L, "o", l_Medal.Set(medal_h(i)));
}
const ade_indexer l_Medals___indexer(l_Medals___indexer_f, l_Medals, "number Index", "Array of Medals", "medal",
                                     "medal handle, or invalid handle if index is invalid");

int l_Medals___len_f(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Medals.size()));
}
const ade_func l_Medals___len("__len", l_Medals___len_f, l_Medals, nullptr, "The number of medals", "number",
                              "The number of medals");

int l_Ranks___indexer_f(lua_State* L)
{
	const int i = table_position(L, Ranks.size());
	return i < 0 ? ade_set_error(L, "o", l_Rank.Set(rank_h())) : ade_set_args(L, "o", l_Rank.Set(rank_h(i)));
}
const ade_indexer l_Ranks___indexer(l_Ranks___indexer_f, l_Ranks, "number Index", "Array of Ranks", "rank",
                                    "rank handle, or invalid handle if index is invalid");

int l_Ranks___len_f(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Ranks.size()));
}
const ade_func l_Ranks___len("__len", l_Ranks___len_f, l_Ranks, nullptr, "The number of ranks", "number",
                             "The number of ranks");

} // namespace

} // namespace api
} // namespace scripting
