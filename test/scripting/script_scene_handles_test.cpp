// Script handles of the mission's scenery and of model parts: the volumetric nebula with its wire
// form, background elements, cockpit displays, model animation handles and the ship members that
// drive animations and glow point banks.

#include "bmpman/bitmap_fixture.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "model/animation_fixture.h"
#include "model/model_fixture.h"
#include "nebula/volumetrics.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_instance_fixture.h"
#include "starfield/starfield.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace scripting;

namespace {

// The script state with recorded script errors, and shorthands to run and read Lua.
class ScriptSession {
  public:
	// The old session is cleared before the recorder is set, so errors starts with nothing from
	// earlier scripts, and L is taken from the session that follows.
	ScriptSession()
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
	}
	~ScriptSession()
	{
		// This switch is global and outlives the session, so it is set back to false for whatever
		// runs next.
		Lua_API_returns_nil_instead_of_invalid_object = false;
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
	}
	// Takes the setter by rvalue and moves it to Lua. lua_setglobal pops what was pushed, which
	// keeps the stack level.
	template <typename T>
	void put(const char* name, ade_odata_setter<T>&& value)
	{
		luacpp::convert::pushValue(L, std::move(value));
		lua_setglobal(L, name);
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts the recorded errors that contain the text. An error that holds it twice still counts
	// once.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> errors;
	lua_State* L = nullptr;
};

// Pairs an expression with its expected tostring() text, so numbers are compared as Lua prints
// them.
struct expr_case {
	const char* expr;
	const char* want;
};

// The rows run in order in one session, so a value written by one row is still there for the next.
void expect_all(ScriptSession& s, std::initializer_list<expr_case> cases)
{
	for (const auto& c : cases) {
		EXPECT_EQ(s.str(c.expr), c.want) << c.expr;
	}
}

// ---- Volumetric nebula ---------------------------------------------------------------------------

class VolumetricHandleTest : public ::testing::Test {
  protected:
	// The nebula gets a hull name but is not parsed or built, so it has no noise volume. The
	// session s is a member and already exists when v is put into it.
	void SetUp() override
	{
		The_mission.volumetrics = std::make_shared<volumetric_nebula>();
		The_mission.volumetrics->setHullQmf("cloud.qmf");
		s.put("v", api::get_l_Volumetric()->Set(api::volumetric_h(1)));
	}
	// Runs before s is destroyed, so v outlives the nebula for a moment.
	void TearDown() override { The_mission.volumetrics.reset(); }

	ScriptSession s;
};

TEST_F(VolumetricHandleTest, WritesAreClampedStoredAndReadBack)
{
	// Assignment is a statement in Lua, so each write sits in a function that is called on the
	// spot and returns the value read back. Steps are held to 1..100 and SunSteps to 2..16. The
	// long decimals are floats shown as doubles: 0.01f prints as 0.0099999997764826.
	expect_all(s, {
	                  {"v:isValid()", "true"},
	                  {"v.QMF", "cloud.qmf"},
	                  {"(function() v.Steps = 0 return v.Steps end)()", "1"},
	                  {"(function() v.Steps = 1000 return v.Steps end)()", "100"},
	                  {"(function() v.Steps = 40 return v.Steps end)()", "40"},
	                  {"(function() v.SunSteps = 1 return v.SunSteps end)()", "2"},
	                  {"(function() v.SunSteps = 99 return v.SunSteps end)()", "16"},
	                  {"(function() v.HenyeyGreenstein = 2 return v.HenyeyGreenstein end)()", "1"},
	                  {"(function() v.EmissiveFalloff = 0 return v.EmissiveFalloff end)()", "0.0099999997764826"},
	                  {"(function() v.VisibilityDistance = 0 return v.VisibilityDistance end)()", "0.10000000149012"},
	                  {"(function() v.EmissiveSpread = 9 return v.EmissiveSpread end)()", "5"},
	                  {"(function() v.EmissiveIntensity = -1 return v.EmissiveIntensity end)()", "0"},
	                  {"(function() v.SunFalloffFactor = 500 return v.SunFalloffFactor end)()", "100"},
	                  {"(function() v.VisibilityOpacity = 0.5 return v.VisibilityOpacity end)()", "0.5"},
	                  {"(function() v.Position = ba.createVector(1, 2, 3) return v.Position.y end)()", "2"},
	              });
	// Reads another component in a separate evaluation, which shows that the vector was stored in
	// the nebula and not just in the function's result.
	EXPECT_EQ(s.str("v.Position.z"), "3");
	EXPECT_FLOAT_EQ(The_mission.volumetrics->getEmissiveFalloff(), 0.01f);
	// 40 was the last of the three Steps writes above, so it is what remains.
	EXPECT_EQ(The_mission.volumetrics->getConfiguredSteps(), 40);
}

TEST_F(VolumetricHandleTest, ColoursTravelAsFractionsAndNoiseWaitsForItsVolume)
{
	// Red 128 is stored as 128 / 255, about 0.502, and must return as 128, so the way back may not
	// round down to 127. The colour is made from three components and reads back with alpha 255.
	ASSERT_TRUE(s.run("c = gr.createColor(128, 300, 0); v.MainColor = c; m = v.MainColor"));
	EXPECT_FLOAT_EQ(The_mission.volumetrics->getNebulaColor()[0], 128.0f / 255.0f);
	expect_all(s, {{"m.Red", "128"}, {"m.Alpha", "255"}});

	// Without a noise volume the noise is off, and its values are dropped.
	expect_all(s, {
	                  {"(function() v.NoiseScaleBase = 50 return v.NoiseScaleBase end)()", "1"},
	                  {"(function() v.NoiseScaleSub = 50 return v.NoiseScaleSub end)()", "1"},
	                  {"(function() v.NoiseIntensity = 50 return v.NoiseIntensity end)()", "1"},
	                  {"(function() v.NoiseColor = gr.createColor(255, 0, 0) return v.NoiseColor.Red end)()", "0"},
	              });

	// The script itself runs to its end: the refused write is reported once as an error, and the
	// old name stays.
	ASSERT_TRUE(s.run("v.QMF = 'other.qmf'"));
	EXPECT_EQ(s.reported("Setting the volumetric QMF is not allowed!"), 1);
	EXPECT_EQ(s.str("v.QMF"), "cloud.qmf");
}

TEST_F(VolumetricHandleTest, HandlesOfAMissionWithoutANebulaAnswerNothing)
{
	s.put("zero", api::get_l_Volumetric()->Set(api::volumetric_h(0)));
	EXPECT_EQ(s.str("zero:isValid()"), "false") << "only index 1 names the nebula";
	// v was made while the nebula existed. Dropping the nebula afterwards shows that a handle is
	// checked at use, not when it is created.
	The_mission.volumetrics.reset();
	// The hull name falls back to an empty string, the other members to nil. The write in the last
	// row is dropped without stopping the script.
	expect_all(s, {{"v:isValid()", "false"},
	               {"v.QMF", ""},
	               {"v.Steps", "nil"},
	               {"v.MainColor", "nil"},
	               {"v.Position", "nil"},
	               {"(function() v.Steps = 5 return v.Steps end)()", "nil"}});
}

// A nebula read from mission text and built, so that its noise volume exists and noise is on.
class NoisyVolumetricTest : public ModelFileTest {
  protected:
	// The hull file must exist before the nebula text that names it is parsed, and the volume is
	// built from the parsed values. The session comes last, when there is a finished nebula to
	// hand to it.
	void SetUp() override
	{
		ModelFileTest::SetUp();
		put("hull.qmf", qmf::write(qmf::single(qmf::box(10.0f))));
		auto neb = std::make_shared<volumetric_nebula>();
		load_table_text("hull.qmf\n+Position: 0, 0, 0\n+Color: ( 255 128 0 )\n+Visibility Opacity: 0.01\n"
		                "+Visibility Distance: 40\n+Noise:\n+Scale: ( 2 3 )\n+Color: ( 10 20 30 )\n"
		                "+Resolution: 4\n",
		                "m.vt2");
		neb->parse_volumetric_nebula();
		stop_parse();
		neb->renderVolumeBitmap();
		The_mission.volumetrics = neb;
		s = std::make_unique<ScriptSession>();
		s->put("v", api::get_l_Volumetric()->Set(api::volumetric_h(1)));
	}
	void TearDown() override
	{
		// The session ends first, so no Lua handle is left when the nebula and the model files go.
		s.reset();
		The_mission.volumetrics.reset();
		ModelFileTest::TearDown();
	}

	// Being a member, it is in place before SetUp builds the nebula and lasts until after
	// TearDown.
	bmtest::ScopedBmpman bitmaps;
	std::unique_ptr<ScriptSession> s;
};

TEST_F(NoisyVolumetricTest, NoiseValuesAreClampedAndStoredWhileNoiseIsOn)
{
	ASSERT_TRUE(The_mission.volumetrics->getNoiseActive());
	// The first row reads the parsed scales 2 and 3, so it has to come before the rows that
	// overwrite them. Unlike in the fixture without noise, writes now take effect, clamped at both
	// ends: 5000 becomes 1000 and 0 becomes 0.01.
	expect_all(*s, {
	                   {"v.NoiseScaleBase .. ' ' .. v.NoiseScaleSub", "2 3"},
	                   {"(function() v.NoiseScaleBase = 5000 return v.NoiseScaleBase end)()", "1000"},
	                   {"(function() v.NoiseScaleSub = 0 return v.NoiseScaleSub end)()", "0.0099999997764826"},
	                   {"(function() v.NoiseIntensity = 0 return v.NoiseIntensity end)()", "0.10000000149012"},
	                   {"(function() v.NoiseColor = gr.createColor(255, 51, 0) return v.NoiseColor.Green end)()",
	                    "51"},
	                   {"v.QMF", "hull.qmf"},
	               });
	// Red 255 is stored as the fraction 1.0, just as the main colour is.
	EXPECT_FLOAT_EQ(The_mission.volumetrics->getNoiseColor()[0], 1.0f);
}

// Takes a nebula handle through its network form and back. write() calls the type's own
// serializer, record() puts the header in front of those bytes, and read() passes the result to
// the general userdata reader and leaves the object in the Lua global got.
class VolumetricWireTest : public VolumetricHandleTest {
  protected:
	// Serializes v at offset at and returns just the bytes added. The buffer is 8 bytes longer
	// than a packet and filled with 0xee, so the byte after the form can be checked even when the
	// form ends at the packet's edge.
	std::vector<ubyte> write(int at = 0)
	{
		const ade_table_entry& entry = internal::getTableEntry(api::get_l_Volumetric()->GetIdx());
		s.run("wire = v");
		// The serializer takes a LuaValue, so v goes through a global and the stack; the pop
		// removes that copy again.
		lua_getglobal(s.L, "wire");
		const luacpp::LuaValue value = luacpp::LuaValue::fromStack(s.L, -1);
		lua_pop(s.L, 1);
		std::vector<ubyte> buf(MAX_PACKET_SIZE + 8, 0xee);
		int size = at;
		entry.Serializer(s.L, entry, value, buf.data(), size);
		EXPECT_EQ(buf[static_cast<size_t>(size)], 0xee) << "nothing past the form";
		return {buf.begin() + at, buf.begin() + size};
	}
	// The header is the type index in two bytes, low byte first, then the size of the handle. An
	// index of 300 would give 0x2c, 0x01. The size byte does not follow the length of wire, so a
	// shortened body still announces a full handle.
	static std::vector<ubyte> record(const std::vector<ubyte>& wire)
	{
		const int idx = static_cast<int>(api::get_l_Volumetric()->GetIdx());
		std::vector<ubyte> out = {static_cast<ubyte>(idx & 0xff), static_cast<ubyte>(idx >> 8),
		                          static_cast<ubyte>(sizeof(api::volumetric_h))};
		out.insert(out.end(), wire.begin(), wire.end());
		return out;
	}
	// Returns false when the reader refuses the bytes, and then got keeps its earlier value. Other
	// exceptions are not caught and fail the test. On success lua_setglobal takes the new object
	// off the stack.
	bool read(std::vector<ubyte> bytes)
	{
		int offset = 0;
		try {
			ade_net_read_userdata(s.L, bytes.data(), static_cast<int>(bytes.size()), offset);
		} catch (const lua_net_exception&) {
			return false;
		}
		lua_setglobal(s.L, "got");
		return true;
	}
};

TEST_F(VolumetricWireTest, TheIndexTravelsAsFourBytesCheckedBothWays)
{
	EXPECT_EQ(write(), (std::vector<ubyte>{1, 0, 0, 0}));
	// Starting at MAX_PACKET_SIZE - 5, four bytes end one short of the limit and are written. One
	// byte later they would end exactly at the limit, which already counts as full.
	EXPECT_EQ(write(MAX_PACKET_SIZE - 5).size(), 4u);
	EXPECT_THROW(write(MAX_PACKET_SIZE - 4), lua_net_exception) << "a full packet is refused, not overrun";

	// Each record is complete and so is read, but only index 1 gives a valid handle. The bytes are
	// little-endian: the fourth row is the largest int, the fifth is -1, and the last is 1 with
	// the sign bit set, which a check of the low byte alone would accept.
	const struct {
		std::vector<ubyte> wire;
		const char* valid;
	} cases[] = {
	    {{1, 0, 0, 0}, "true"},
	    {{0, 0, 0, 0}, "false"},
	    {{2, 0, 0, 0}, "false"},
	    {{0xff, 0xff, 0xff, 0x7f}, "false"},
	    {{0xff, 0xff, 0xff, 0xff}, "false"},
	    {{1, 0, 0, 0x80}, "false"},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(read(record(c.wire)));
		EXPECT_EQ(s.str("got:isValid()"), c.valid) << static_cast<int>(c.wire[0]) << " " << static_cast<int>(c.wire[3]);
	}
	ASSERT_TRUE(read(record({1, 0, 0, 0})));
	EXPECT_EQ(s.str("got.QMF"), "cloud.qmf");
	// Bodies of 1, 3 and 0 bytes follow a header that still promises the full size, so the reader
	// has to notice the end of the data.
	for (const std::vector<ubyte>& shortened : {std::vector<ubyte>{1}, std::vector<ubyte>{1, 0, 0}, std::vector<ubyte>{}}) {
		EXPECT_FALSE(read(record(shortened))) << shortened.size() << " bytes";
	}
}

TEST_F(VolumetricWireTest, FuzzMutatedRecordsReadOrFailCleanly)
{
	const std::vector<ubyte> valid = record({1, 0, 0, 0});
	// The seed is fixed and the numbers are used directly, without a library distribution, so a
	// failing input comes back on the next run.
	std::mt19937 rng(126);
	int read_ok = 0;
	for (int i = 0; i < 2000; ++i) {
		std::vector<ubyte> in = valid;
		const int edits = 1 + static_cast<int>(rng() % 3);
		// The check for an empty vector keeps rng() % in.size() from dividing by zero. The valid
		// record has 7 bytes, so even three deletions leave 4.
		for (int e = 0; e < edits && !in.empty(); ++e) {
			const size_t at = rng() % in.size();
			switch (rng() % 3) {
			case 0:
				in.erase(in.begin() + static_cast<long>(at));
				break;
			case 1:
				in.insert(in.begin() + static_cast<long>(at), static_cast<ubyte>(rng() % 256));
				break;
			default:
				in[at] = static_cast<ubyte>(rng() % 256);
				break;
			}
		}
		if (read(in)) {
			++read_ok;
			// A changed record may still be readable yet give a handle that rejects these members,
			// so pcall keeps such Lua errors inside the script.
			s.run("local ok = pcall(function() return got.Steps, got.QMF end)");
		}
		// Checked after accepted and refused records alike: a value left behind by either path
		// would pile up over 2000 rounds.
		ASSERT_EQ(lua_gettop(s.L), 0);
	}
	// Guards the test itself: if each record were refused, the loop would never touch an object
	// that was read.
	EXPECT_GT(read_ok, 0);
}

// ---- Background elements -------------------------------------------------------------------------

class BackgroundElementTest : public ::testing::Test {
  protected:
	// The images and the table are written before the rescan, and the rescan comes before
	// stars_init(), so the starfield code finds them. Instances are added after the level reset,
	// so each list starts from empty.
	void SetUp() override
	{
		images.write("data/effects/sun1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
		images.write("data/effects/glow1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
		images.write("data/effects/planet.png", imgtest::png(imgtest::image::solid(8, 8, 0x808080ff)));
		images.write_text("data/tables/stars.tbl", "#Background Bitmaps\n$Bitmap: planet\n#end\n"
		                                           "#Stars\n$Sun: sun1\n$Sunglow: glow1\n$SunRGBI: 1 1 1 1\n#end\n"
		                                           "#Motion Debris\n$Motion Debris Name: Default\n+Bitmap: a\n"
		                                           "+Bitmap: b\n+Bitmap: c\n+Bitmap: d\n$Motion Debris Name: Nebula\n"
		                                           "+Bitmap: a\n+Bitmap: b\n+Bitmap: c\n+Bitmap: d\n#end\n");
		images.rescan();
		stars_init();
		stars_pre_level_init(true);
		starfield_list_entry e;
		strcpy_s(e.filename, "planet");
		// Bitmaps and suns are numbered separately, so the first of each gets index 0. The handles
		// b and sun below rely on that.
		ASSERT_EQ(stars_add_bitmap_entry(&e), 0);
		strcpy_s(e.filename, "sun1");
		ASSERT_EQ(stars_add_sun_entry(&e), 0);
		s = std::make_unique<ScriptSession>();
		s->put("b", api::get_l_BackgroundElement()->Set(api::background_el_h(api::BackgroundType::Bitmap, 0)));
		s->put("sun", api::get_l_BackgroundElement()->Set(api::background_el_h(api::BackgroundType::Sun, 0)));
		s->put("none", api::get_l_BackgroundElement()->Set(api::background_el_h()));
		// Names sun 1 when only sun 0 exists: a proper type with an index just past the end,
		// unlike none, which is default-constructed.
		s->put("past", api::get_l_BackgroundElement()->Set(api::background_el_h(api::BackgroundType::Sun, 1)));
	}
	void TearDown() override
	{
		s.reset();
		stars_pre_level_init(true);
		stars_close();
	}

	bmtest::ImageFolder images;
	std::unique_ptr<ScriptSession> s;
};

TEST_F(BackgroundElementTest, ValuesAreFetchedChangedAndStoredWhole)
{
	// The rows build on each other. setScaleAndDiv stores all four values, then setDiv and
	// setScale each replace one pair; reading 1.5 and 2 together shows that neither call disturbed
	// the other's pair.
	expect_all(*s, {
	                   {"b:isValid()", "true"},
	                   {"sun:isValid()", "true"},
	                   {"b:setScaleAndDiv(2, 3, 4, 5)", "true"},
	                   {"b.ScaleX", "2"},
	                   {"b.ScaleY", "3"},
	                   {"b.DivX", "4"},
	                   {"b.DivY", "5"},
	                   {"b:setDiv(2, 1)", "true"},
	                   {"b:setScale(1.5, 0.5)", "true"},
	                   {"b.ScaleX .. ' ' .. b.DivX", "1.5 2"},
	                   {"(function() sun.ScaleX = 7 return sun.ScaleX end)()", "7"},
	               });
	EXPECT_FLOAT_EQ(Suns[0].scale_x, 7.0f);
	EXPECT_EQ(Starfield_bitmap_instances[0].div_x, 2);
	EXPECT_EQ(Starfield_bitmap_instances[0].n_verts, 6 * 1) << "the bitmap's triangles were rebuilt for one row";
	EXPECT_EQ(Suns[0].n_verts, 0) << "a sun has no geometry to rebuild";

	ASSERT_TRUE(s->run("o = ba.createOrientation(0.3, 0.2, 0.1); b.Orientation = o; back = b.Orientation"));
	EXPECT_FLOAT_EQ(Starfield_bitmap_instances[0].ang.p, 0.3f);
	// Compared with a tolerance because the angles are stored as floats, while 0.3 and 0.1 in Lua
	// are doubles.
	EXPECT_EQ(s->str("math.abs(back.p - 0.3) < 1e-5 and math.abs(back.h - 0.1) < 1e-5"), "true");
}

TEST_F(BackgroundElementTest, InvalidAndVanishedElementsAnswerTheirErrorValues)
{
	// Reads answer 0 and setters answer false. A write to past is dropped, so it reads back as 0
	// and not as 4.
	expect_all(*s, {
	                   {"none:isValid()", "false"},
	                   {"none.DivX", "0"},
	                   {"none:setScale(1, 1)", "false"},
	                   {"past:isValid()", "false"},
	                   {"past.ScaleY", "0"},
	                   {"(function() past.ScaleY = 4 return past.ScaleY end)()", "0"},
	                   {"past:setScaleAndDiv(1, 1, 1, 1)", "false"},
	                   {"none.Orientation.p == 0 and none.Orientation.h == 0", "true"},
	               });
	// b still holds index 0 from SetUp, so the handle has to be checked against the current list
	// at each use.
	stars_clear_instances();
	EXPECT_EQ(s->str("b:isValid()"), "false") << "after the last bitmap went, index 0 names nothing";
	EXPECT_EQ(s->str("b:setDiv(1, 1)"), "false");
}

// ---- Cockpit displays ----------------------------------------------------------------------------

class CockpitDisplayTest : public ShipInstanceTest {
  protected:
	// Each display is entered twice with the same name, offset and size: in the ship class, read
	// through infos, and in Player_displays, read through live. Both are filled before the ship is
	// created and made the player's.
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		ship_info& si = Ship_info[0];
		si.hud_enabled = true;
		si.cockpit_model_num = Model_slot;
		const struct {
			const char* name;
			const char* fg;
		} defs[] = {{"Left", "left-fg"}, {"Right", ""}};
		for (const auto& d : defs) {
			cockpit_display_info info;
			strcpy_s(info.name, d.name);
			strcpy_s(info.filename, "panel");
			strcpy_s(info.fg_filename, d.fg);
			info.offset[0] = 4;
			info.offset[1] = 8;
			info.size[0] = 64;
			info.size[1] = 32;
			si.displays.push_back(info);
			cockpit_display live;
			strcpy_s(live.name, d.name);
			live.offset[0] = 4;
			live.offset[1] = 8;
			live.size[0] = 64;
			live.size[1] = 32;
			Player_displays.push_back(live);
		}
		Player_cockpit_textures = std::make_shared<model_texture_replace>();
		objp = create();
		Player_obj = objp;
		Player_ship = &Ships[objp->instance];
		s = std::make_unique<ScriptSession>();
		// infos is bound to ship class 0, while live is bound to the object number of the player's
		// ship. The tests below change these two independently.
		s->put("infos", api::get_l_CockpitDisplayInfos()->Set(api::cockpit_displays_info_h(0)));
		s->put("live", api::get_l_CockpitDisplays()->Set(api::cockpit_displays_h(OBJ_INDEX(objp))));
	}
	void TearDown() override
	{
		s.reset();
		// The displays and textures are globals and would otherwise remain for the next test.
		Player_displays.clear();
		Player_cockpit_textures.reset();
		ShipInstanceTest::TearDown();
	}

	object* objp = nullptr;
	std::unique_ptr<ScriptSession> s;
};

TEST_F(CockpitDisplayTest, ListsFindDisplaysByNumberAndByTheirExactName)
{
	// Numbers start at 1, so with two displays 0, 3 and -1 give invalid handles. An empty file
	// name reads as nil. getSize and getOffset return two values, and select(2, ...) picks the
	// second: 32 and 8.
	expect_all(*s, {
	                   {"#infos", "2"},
	                   {"#live", "2"},
	                   {"infos[1]:getName()", "Left"},
	                   {"infos['Right']:getName()", "Right"},
	                   {"infos[2]:getFileName()", "panel"},
	                   {"infos[1]:getForegroundFileName()", "left-fg"},
	                   {"infos[2]:getForegroundFileName()", "nil"},
	                   {"infos[1]:getBackgroundFileName()", "nil"},
	                   {"select(2, infos[1]:getSize())", "32"},
	                   {"select(2, infos[1]:getOffset())", "8"},
	                   {"infos[0]:isValid()", "false"},
	                   {"infos[3]:isValid()", "false"},
	                   {"infos[0]:getName()", ""},
	                   {"infos[-1]:isValid()", "false"},
	                   {"live['Right']:isValid()", "true"},
	                   {"select(1, live[2]:getSize())", "64"},
	                   {"live[0]:isValid()", "false"},
	                   {"live[1]:getBackgroundTexture():isValid()", "false"},
	                   {"live[1]:stopRendering()", "true"},
	               });
	// The numeric misses above were silent; a name that is not found is reported.
	EXPECT_EQ(s->reported("Couldn't find cockpit display"), 0);
	EXPECT_EQ(s->str("infos['left']:isValid()"), "false");
	EXPECT_EQ(s->reported("Couldn't find cockpit display info with name \"left\""), 1) << "names keep their case";
	EXPECT_EQ(s->str("live['RIGHT']:isValid()"), "false");
	// Both lists use the same message text, so the name inside it tells this report from the one
	// before.
	EXPECT_EQ(s->reported("Couldn't find cockpit display info with name \"RIGHT\""), 1);

	// No render target exists for the display here: nothing to draw into and no clip set.
	gr_screen.clip_left = 0;
	EXPECT_EQ(s->str("live[1]:startRendering():isValid()"), "false");
}

TEST_F(CockpitDisplayTest, HandlesOfAnotherShipOrClassWithoutCockpitAreInvalid)
{
	// The handles are kept in Lua globals so that they outlast the change of player ship below.
	ASSERT_TRUE(s->run("d = live[1]; i = infos[1]"));
	object* other = create();
	Player_obj = other;
	Player_ship = &Ships[other->instance];
	// d fails because its ship is no longer the player's, though the displays themselves are
	// unchanged. i depends on the ship class and stays valid.
	expect_all(*s, {{"d:isValid()", "false"},
	                {"select(1, d:getSize())", "-1"},
	                {"d:stopRendering()", "false"},
	                {"d:startRendering():isValid()", "false"},
	                {"#live", "-1"},
	                {"i:isValid()", "true"}});
	Ship_info[0].cockpit_model_num = -1;
	// The first ship is the player's again, so the missing cockpit model is the one reason left
	// for -1.
	Player_obj = objp;
	EXPECT_EQ(s->str("#live"), "-1") << "a class without a cockpit model has no live displays";
	Ship_info[0].hud_enabled = false;
	// Switching off hud_enabled also ends the class's own display list, and the kept i turns
	// invalid with it.
	expect_all(*s, {{"#infos", "-1"}, {"i:getName()", ""}, {"select(2, i:getOffset())", "-1"}});
}

// ---- Model animation handles ---------------------------------------------------------------------

class AnimationHandleTest : public anim_test::AnimationTest {
  protected:
	void SetUp() override
	{
		AnimationTest::SetUp();
		s = std::make_unique<ScriptSession>();
	}
	void TearDown() override
	{
		// The session may hold animation lists, so it is released before the base fixture takes
		// the animations down.
		s.reset();
		AnimationTest::TearDown();
	}
	// Binds the animations to one model instance id and hands the list to Lua as a global. The
	// test keeps its own shared pointers and can look at the same animations afterwards.
	void put(const char* name, std::vector<std::shared_ptr<animation::ModelAnimation>> anims, int pmi_id)
	{
		animation::ModelAnimationSet::AnimationList list(pmi_id);
		list.animations = std::move(anims);
		s->put(name, api::get_l_AnimationHandle()->Set(std::move(list)));
	}

	std::unique_ptr<ScriptSession> s;
};

TEST_F(AnimationHandleTest, StartTimesAndStopsItsAnimationsOnItsInstance)
{
	// The durations differ, 1.5 s and 0.25 s, so getTime() shows whether it answers the longest,
	// the last or the sum.
	auto door = add(slide("door", 1.0f, 1.5f));
	auto arm = add(slide("arm", 1.0f, 0.25f));
	put("both", {door, arm}, pmi()->id);
	put("empty", {}, pmi()->id);
	put("nowhere", {door}, -1);

	// Before a start the time is 0, and starting an empty list is a failure, not a success with
	// nothing to do.
	expect_all(*s, {{"both:getTime()", "0"}, {"empty:start()", "false"}});
	EXPECT_EQ(s->str("both:start()"), "true");
	EXPECT_EQ(door->instanceData(pmi()->id).state, animation::ModelAnimationState::RUNNING);
	EXPECT_EQ(arm->instanceData(pmi()->id).state, animation::ModelAnimationState::RUNNING);
	EXPECT_EQ(s->str("math.abs(both:getTime() - 1.5) < 1e-6"), "true") << "the longest of the list";
	ASSERT_TRUE(s->run("both:setSpeed(2)"));
	EXPECT_FLOAT_EQ(door->instanceData(pmi()->id).speed, 2.0f);
	// At double speed the answer stays 1.5 and does not drop to 0.75.
	EXPECT_EQ(s->str("math.abs(both:getTime() - 1.5) < 1e-6"), "true") << "the speed leaves the duration";
	ASSERT_TRUE(s->run("both:stopNextLoop()"));
	EXPECT_TRUE(arm->instanceData(pmi()->id).instance_flags[animation::Animation_Instance_Flags::Stop_after_next_loop]);
	// Instance id -1 names no instance, so the same door that runs through both cannot be started
	// here.
	expect_all(*s, {{"nowhere:start()", "false"}, {"nowhere:getTime()", "0"}});
}

TEST_F(AnimationHandleTest, CompletingAtOnceIsForcedAndAGoneInstanceIsLeftAlone)
{
	auto door = add(slide("door", 2.0f, 1.0f));
	put("h", {door}, pmi()->id);
	// The third argument asks for completion at once. It works although the second is false, so
	// the caller need not ask for force as well.
	EXPECT_EQ(s->str("h:start(true, false, true)"), "true");
	EXPECT_FLOAT_EQ(door->getTime(pmi()->id), 1.0f) << "at its end at once";
	// The start has already put the animation's time at its end, but the submodel's offset is
	// checked after a step has applied it.
	animation::ModelAnimation::stepAnimations(0.1f, pmi());
	EXPECT_NEAR(smi(0).canonical_offset.xyz.z, 2.0f, 1e-5f);

	put("stale", {door}, pmi()->id + 50);
	EXPECT_EQ(s->str("stale:start()"), "false") << "an instance past the table starts nothing";
	// The id is copied because the instance it is read from is deleted next.
	const int id = pmi()->id;
	model_delete_instance(id);
	put("gone", {door}, id);
	EXPECT_EQ(s->str("gone:start()"), "false") << "a deleted instance is not looked up";
}

// ---- Ship animation members and glow point banks -------------------------------------------------

class ShipAnimationMembersTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		objp = create();
		ship& sh = Ships[objp->instance];
		// Four banks, all off, give the glow point test a fixed size to index into.
		sh.glow_point_bank_active.assign(4, false);
		s = std::make_unique<ScriptSession>();
		luacpp::LuaValue v = ship_handle_value(s->L, objp);
		v.pushValue(s->L);
		lua_setglobal(s->L, "s");
	}
	void TearDown() override
	{
		s.reset();
		animation::ModelAnimationSet::stopAnimations();
		// The table of animations by id is static, so entries such as 901 would outlast the ship
		// class that made them.
		animation::ModelAnimationSet::s_animationById.clear();
		ShipInstanceTest::TearDown();
	}
	// Writes one digit per bank, bank 0 first: "1010" means that banks 0 and 2 are on.
	std::string banks() const
	{
		std::string out;
		for (const bool b : Ships[objp->instance].glow_point_bank_active) {
			out += b ? '1' : '0';
		}
		return out;
	}

	object* objp = nullptr;
	std::unique_ptr<ScriptSession> s;
};

TEST_F(ShipAnimationMembersTest, GlowPointBanksCountFromZeroAndANegativeNumberMeansAll)
{
	// With no numbers given, all banks are set. A -1 anywhere in the list also means all, even
	// beside 1 and 3. Banks 4 and 9 do not exist and are skipped, while valid numbers in the same
	// call still count: 3 and 9 turn 1111 into 1110.
	const struct {
		const char* call;
		const char* before;
		const char* after;
	} cases[] = {
	    {"s:setGlowPointBankActive(true)", "0000", "1111"},
	    {"s:setGlowPointBankActive(false)", "1111", "0000"},
	    {"s:setGlowPointBankActive(true, 0, 2)", "0000", "1010"},
	    {"s:setGlowPointBankActive(true, 1, -1, 3)", "0000", "1111"},
	    {"s:setGlowPointBankActive(true, 4)", "0000", "0000"},
	    {"s:setGlowPointBankActive(false, 3, 9)", "1111", "1110"},
	};
	for (const auto& c : cases) {
		// The starting state is written directly into the ship, so no row depends on the call
		// tested before it.
		for (size_t i = 0; i < 4; ++i) {
			Ships[objp->instance].glow_point_bank_active[i] = c.before[i] == '1';
		}
		ASSERT_TRUE(s->run(c.call)) << c.call;
		EXPECT_EQ(banks(), c.after) << c.call;
	}
}

TEST_F(ShipAnimationMembersTest, ScriptedAnimationsAndMoveablesOfTheClassRunOnTheShip)
{
	using namespace animation;
	ModelAnimationSet& set = Ship_info[0].animations;
	auto proto = std::make_shared<ModelAnimation>(false);
	proto->setAnimation(std::make_shared<ModelAnimationSegmentTranslation>(
	    set.getSubmodel("hull"), vec3d{{{0.0f, 0.0f, 2.0f}}}, std::nullopt, 2.0f, std::nullopt));
	// emplace returns the animation as the class holds it; the state checks below go through open
	// and not through proto.
	auto open = set.emplace(proto, "test", "open", ModelAnimationTriggerType::Scripted,
	                        ModelAnimationSet::SUBTYPE_DEFAULT, 901);
	set.addMoveable("Crane", std::make_shared<ModelAnimationMoveableTranslation>(
	                             set.getSubmodel("hull"), vec3d{{{0, 0, 0}}}, vec3d{{{1, 1, 1}}}, std::nullopt));
	polymodel_instance* pmi = model_get_instance(Ships[objp->instance].model_instance_num);
	// The ship was created in SetUp, before its class had this moveable, so its instance has to be
	// initialized by hand.
	set.initializeMoveables(pmi);

	// Names match whatever their case, so OPEN and Open both find open. The time is 0 until the
	// trigger and 2 after it, the duration given to the segment.
	expect_all(*s, {
	                   {"s:getSubmodelAnimationTime('scripted', 'OPEN')", "0"},
	                   {"s:triggerSubmodelAnimation('scripted', 'Open')", "true"},
	                   {"s:getSubmodelAnimationTime('scripted', 'open')", "2"},
	                   {"s:getAnimationDoneTime('scripted')", "2"},
	                   {"s:getSubmodelAnimation('scripted', 'open'):getTime()", "2"},
	                   {"s:stopLoopingSubmodelAnimation('scripted', 'open')", "true"},
	               });
	const auto& data = open->instanceData(pmi->id);
	EXPECT_EQ(data.state, ModelAnimationState::RUNNING);
	EXPECT_TRUE(data.instance_flags[Animation_Instance_Flags::Stop_after_next_loop]);
	ASSERT_TRUE(s->run("s:setAnimationSpeed('scripted', 'open', 3)"));
	EXPECT_FLOAT_EQ(open->instanceData(pmi->id).speed, 3.0f);
	// Without a speed argument the call sets 1, which undoes the 3 set before.
	ASSERT_TRUE(s->run("s:setAnimationSpeed('scripted', 'open')"));
	EXPECT_FLOAT_EQ(open->instanceData(pmi->id).speed, 1.0f);

	// Completing at once counts as forced even without a reset.
	EXPECT_EQ(s->str("s:triggerSubmodelAnimation('scripted', 'open', false, false, true)"), "true");
	EXPECT_FLOAT_EQ(open->getTime(pmi->id), 0.0f) << "backwards, at its start at once";
	// The same completion forwards, this time through a handle, ends at the full 2 s.
	EXPECT_EQ(s->str("s:getSubmodelAnimation('scripted', 'open'):start(true, false, true)"), "true");
	EXPECT_FLOAT_EQ(open->getTime(pmi->id), 2.0f);

	// Values are whole hundredths of a metre: 150.7 moves 1.5 m.
	EXPECT_EQ(s->str("s:updateSubmodelMoveable('crane', {150.7, 0, 0})"), "true");
	// At a speed of 1 per second the move of 1.5 needs 1.5 s, so a step of 3 s is enough to finish
	// it.
	ModelAnimation::stepAnimations(3.0f, pmi);
	EXPECT_NEAR(pmi->submodel[0].canonical_offset.xyz.x, 1.5f, 1e-4f);
	EXPECT_EQ(s->str("s:advanceSubmodelMoveableToFinal('Crane')"), "true");

	// A kept handle does not pass to the next ship that takes the freed instance id.
	ASSERT_TRUE(s->run("kept = s:getSubmodelAnimation('scripted', 'open')"));
	const int id = pmi->id;
	obj_delete(OBJ_INDEX(objp));
	object* next = create();
	ASSERT_EQ(Ships[next->instance].model_instance_num, id) << "the freed id is taken at once";
	expect_all(*s, {{"kept:start()", "false"}, {"kept:getTime()", "0"}});
	// Both calls must run without a Lua error and still change nothing. The next two checks
	// confirm that the new ship's instance keeps its untouched state and speed.
	ASSERT_TRUE(s->run("kept:setSpeed(5) kept:stopNextLoop()"));
	EXPECT_EQ(open->instanceData(id).state, ModelAnimationState::UNTRIGGERED);
	EXPECT_FLOAT_EQ(open->instanceData(id).speed, 1.0f);
}

TEST_F(ShipAnimationMembersTest, UnknownTriggerTypesAndBadMoveableValues)
{
	// An unknown trigger type stops no script: actions answer false and times 0, except that
	// getAnimationDoneTime also answers false. getSubmodelAnimation still returns a handle, one
	// that cannot be started, so a script can chain calls on it.
	expect_all(*s, {
	                   {"s:getAnimationDoneTime('no-such-type', 1)", "false"},
	                   {"s:triggerAnimation('no-such-type')", "false"},
	                   {"s:triggerSubmodelAnimation('no-such-type', 'x')", "false"},
	                   {"s:stopLoopingSubmodelAnimation('no-such-type', 'x')", "false"},
	                   {"s:getSubmodelAnimationTime('no-such-type', 'x')", "0"},
	                   {"type(s:getSubmodelAnimation('no-such-type', 'x'))", "userdata"},
	                   {"s:getSubmodelAnimation('no-such-type', 'x'):start()", "false"},
	                   {"s:setAnimationSpeed('no-such-type', 'x', 3)", "nil"},
	                   {"s:triggerSubmodelAnimation('scripted', 'nothing')", "false"},
	                   {"s:getSubmodelAnimationTime('scripted', 'nothing')", "0"},
	                   {"s:advanceSubmodelMoveableToFinal('arm')", "false"},
	                   {"s:updateSubmodelMoveable('arm', {10.7, 20, 30})", "false"},
	               });
	EXPECT_EQ(s->str("s:updateSubmodelMoveable('arm', {1, 'two', 3})"), "false");
	// The count is 1, so the all-number table in the last row above was not reported; it failed
	// because the class has no moveable called arm.
	EXPECT_EQ(s->reported("Value table contained non-numbers! Aborting..."), 1);

	// Once the ship is gone the answers change: calls that gave false or a handle now give nil,
	// while the time stays 0.
	obj_delete(OBJ_INDEX(objp));
	expect_all(*s, {{"s:getSubmodelAnimation('scripted', 'x')", "nil"},
	                {"s:getSubmodelAnimationTime('scripted', 'x')", "0"},
	                {"s:triggerSubmodelAnimation('scripted', 'x')", "nil"},
	                {"s:updateSubmodelMoveable('arm', {})", "nil"}});
}

} // namespace
