// The "rank" script type: one entry of the rank table.

#include "scripting/api/objs/rank.h"

#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "stats/scoring.h"

namespace scripting {
namespace api {

bool rank_h::isValid() const
{
	return rank >= 0 && static_cast<size_t>(rank) < Ranks.size();
}

namespace {

// The rank of the first argument, after the read-only report of an assignment to a valid handle;
// null when the handle cannot be read (read is false then) or lies outside the table.
const rank_stuff* rank_args(lua_State* L, bool* read, int* index = nullptr)
{
	rank_h h;
	*read = ade_get_args(L, "o", l_Rank.Get(&h)) > 0;
	if (!*read || !h.isValid()) {
		return nullptr;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	if (index != nullptr) {
		*index = h.rank;
	}
	return &Ranks[static_cast<size_t>(h.rank)];
}

template <const char* (*Text)(const rank_stuff&)>
int rank_text(lua_State* L)
{
	bool read = false;
	const rank_stuff* r = rank_args(L, &read);
	if (!read) {
		return 0;
	}
	return r == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", Text(*r));
}

const char* name_of(const rank_stuff& r)
{
	return r.name;
}
// As stored: a rank without an alternate name has none, rather than its table name.
const char* alt_name_of(const rank_stuff& r)
{
	return r.alt_name.c_str();
}
const char* title_of(const rank_stuff& r)
{
	return r.title.c_str();
}
const char* bitmap_of(const rank_stuff& r)
{
	return r.bitmap;
}

const ade_virtvar l_Rank_Name("Name", rank_text<&name_of>, l_Rank, nullptr, "The name of the rank", "string",
                              "The name");
const ade_virtvar l_Rank_AltName("AltName", rank_text<&alt_name_of>, l_Rank, nullptr, "The alt name of the rank",
                                 "string", "The alt name");
const ade_virtvar l_Rank_Title("Title", rank_text<&title_of>, l_Rank, nullptr, "The title of the rank", "string",
                               "The title");
const ade_virtvar l_Rank_Bitmap("Bitmap", rank_text<&bitmap_of>, l_Rank, nullptr, "The bitmap of the rank", "string",
                                "The bitmap");

int rank_Index(lua_State* L)
{
	bool read = false;
	int index = -1;
	const rank_stuff* r = rank_args(L, &read, &index);
	if (!read) {
		return 0;
	}
	return r == nullptr ? ade_set_error(L, "i", 0) : ade_set_args(L, "i", index + 1);
}
const ade_virtvar l_Rank_Index("Index", rank_Index, l_Rank, nullptr, "The index of the rank within the Ranks list",
                               "number", "The rank index");

} // namespace

} // namespace api
} // namespace scripting
