// A script-defined operator's sound argument arrives as a sound table entry handle.

#include "lua_sexp_fixture.h"

#include "gamesnd/gamesnd.h"
#include "parse/sexp/LuaSEXP.h"

namespace {

// Swaps the global sound table for three entries whose file names follow their own names, so the
// file name a script sees tells which entry arrived. The old table is put back before the base
// class tears down.
class LuaSexpSoundTest : public LuaSexpTest {
  protected:
	void SetUp() override
	{
		LuaSexpTest::SetUp();
		saved_ = Snds;
		Snds.clear();
		for (const char* name : {"0", "1", "Zap"}) {
			game_snd gs;
			gs.name = name;
			game_snd_entry entry;
			strcpy_s(entry.filename, (std::string(name) + ".wav").c_str());
			gs.sound_entries.push_back(entry);
			Snds.push_back(gs);
		}
		load("#Lua SEXPs\n" + lua_operator("sound", "$Minimum Arguments: 1\n", parameter("soundentry")) + "#End\n");
	}
	void TearDown() override
	{
		Snds = saved_;
		LuaSexpTest::TearDown();
	}
	TQX_vector<game_snd> saved_;
};

} // namespace

TEST_F(LuaSexpSoundTest, TheArgumentNamesAnEntryByNameOrTableNumber)
{
	lua("file = nil; mn.LuaSEXPs['sound'].Action = function(s) "
	    "file = s:isValid() and s:getFilename() or 'invalid' end");
	struct Case {
		const char* formula;
		const char* want;
	};
	for (const Case& c : {Case{"( sound \"Zap\" )", "Zap.wav"}, Case{"( sound 1 )", "1.wav"},
	                      Case{"( sound \"<none>\" )", "invalid"}, Case{"( sound \"Nope\" )", "invalid"},
	                      Case{"( sound 7 )", "invalid"}}) {
		eval(c.formula);
		EXPECT_EQ(global("file"), c.want) << c.formula;
	}
}
