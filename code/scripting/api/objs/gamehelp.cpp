// The "help_section" script type: a section of the key help, its title and header and its key
// and description lines.

#include "scripting/api/objs/gamehelp.h"

#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

namespace scripting {
namespace api {

// Lets scripts read the entries of Help_text without changing them. A property callback names a
// member of the section and passes it to text_property or lines_property, so one reader serves
// both strings and another both string lists. Both readers get their section from help_args, which
// takes the handle off the Lua stack and checks its index against the list as it stands at that
// moment. A handle therefore shows whatever section now holds its position.
TQX_vector<gameplay_help_section> Help_text;

bool help_section_h::isValid() const
{
	return section >= 0 && static_cast<size_t>(section) < Help_text.size();
}

namespace {

const gameplay_help_section* help_args(lua_State* L)
{
	help_section_h h;
	if (!ade_get_args(L, "o", l_Help_Section.Get(&h)) || !h.isValid()) {
		return nullptr;
	}
	// The pointer goes straight into the vector, so it is good only until Help_text is resized or
	// rebuilt; the callers use it within the same call and don't keep it.
	return &Help_text[static_cast<size_t>(h.section)];
}

int text_property(lua_State* L, TQX_string gameplay_help_section::*field)
{
	const gameplay_help_section* s = help_args(L);
	if (s == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return ade_set_args(L, "s", (s->*field).c_str());
}

int lines_property(lua_State* L, TQX_vector<TQX_string> gameplay_help_section::*field)
{
	const gameplay_help_section* s = help_args(L);
	if (s == nullptr) {
		return ade_set_error(L, "t", luacpp::LuaTable::create(L));
	}
	lua_newtable(L);
	int key = 0;
	for (const auto& line : s->*field) {
		lua_pushstring(L, line.c_str());
		// lua_rawseti pops the line just pushed, so the table is on top again for the next round.
		// Keys start at 1 as Lua expects: three lines get keys 1, 2 and 3, and an empty list gives
		// an empty table.
		lua_rawseti(L, -2, ++key);
	}
	return 1;
}

int help_Title(lua_State* L)
{
	return text_property(L, &gameplay_help_section::title);
}
const ade_virtvar l_Help_Section_Title("Title", help_Title, l_Help_Section, nullptr, "The title of the help section",
                                       "string", "The title");

int help_Header(lua_State* L)
{
	return text_property(L, &gameplay_help_section::header);
}
const ade_virtvar l_Help_Section_Header("Header", help_Header, l_Help_Section, nullptr,
                                        "The header of the help section", "string", "The header");

int help_Keys(lua_State* L)
{
	return lines_property(L, &gameplay_help_section::key);
}
const ade_virtvar l_Help_Section_Keys("Keys", help_Keys, l_Help_Section, nullptr,
                                      "Gets a table of keys in the help section", "{ number => string ... }",
                                      "The keys table");

int help_Texts(lua_State* L)
{
	return lines_property(L, &gameplay_help_section::text);
}
const ade_virtvar l_Help_Section_Texts("Texts", help_Texts, l_Help_Section, nullptr,
                                       "Gets a table of texts in the help section", "{ number => string ... }",
                                       "The texts table");

} // namespace

} // namespace api
} // namespace scripting
