/*
 * Loads ship tables and checks the entries that decide how a ship looks: trails, thrusters, glow
 * points, particles, lightning arcs, colours and radar icons. Cases write table text and, where a
 * texture must load, small image files, then run the loader and compare the class fields with the
 * captured warnings. The fixture brings up a bitmap manager between the shell and the tables,
 * because entries load their images while they are being read. A case can hook in at that same
 * point to prepare data that the entries start from.
 */
#include "class_tables_fixture.h"

#include <memory>

#include <map>
#include <string>

#include "math/curve.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"

namespace {

class ShipEntryLooksTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		table("weapons.tbl", Minimal_weapons);
		// The override list is a global that some cases fill by hand, so it is emptied both before
		// and after each case.
		glowpoint_bank_overrides.clear();
	}
	void TearDown() override
	{
		glowpoint_bank_overrides.clear();
		// The classes hold bitmap handles, so they are reset while the bitmap manager still
		// exists, and the base fixture is torn down last.
		reset_tables();
		bmpman.reset();
		ClassTablesTest::TearDown();
	}
	// Loads the class tables with warnings recorded; set_up runs between the shell and the tables.
	template <typename F>
	std::string load_reporting(F set_up)
	{
		Cmdline_noparseerrors = 1;
		test::ReportCapture capture;
		start_shell();
		bmpman = std::make_unique<bmtest::ScopedBmpman>();
		set_up();
		armor_init();
		weapon_init();
		ship_init();
		return capture.reports();
	}
	std::string load_reporting()
	{
		return load_reporting([] {});
	}
	// Kept as a member so that the handles stored during the load stay valid while the case
	// inspects the classes, until teardown releases it.
	std::unique_ptr<bmtest::ScopedBmpman> bmpman;
	// A two-frame animation of 4x4 PNG frames below data/maps.
	void anim(const std::string& name)
	{
		game_file("data/maps/" + name + ".eff", "$Type: png\n$Frames: 2\n$FPS: 10\n");
		// The frame files carry the animation's name plus a four-digit number starting at zero.
		for (const char* frame : {"_0000", "_0001"}) {
			still(name + frame);
		}
	}
	// A 4x4 PNG below data/maps.
	void still(const std::string& name)
	{
		const auto png = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu));
		// The string is built from a pair of iterators because PNG data contains zero bytes, which
		// would cut a C string short.
		game_file("data/maps/" + name + ".png", std::string(png.begin(), png.end()));
	}
	static bool has(const std::string& reports, const char* text)
	{
		return reports.find(text) != std::string::npos;
	}
	// The offset's x is n, so a case can tell which trail ended up in which record. The bitmap is
	// never written to disk, so loading it raises the missing-bitmap warning.
	static std::string trail(int n)
	{
		return "$Trail:\n+Offset: " + std::to_string(n) +
		       ", 0, 0\n+Start Width: 1\n+End Width: 0.5\n+Start Alpha: 1\n+End Alpha: 0\n"
		       "+Max Life: 2\n+Spew Time: 50\n+Bitmap: nofile\n";
	}
};

} // namespace

TEST_F(ShipEntryLooksTest, ContrailsStopAtTheCapAndClearAllStartsOver)
{
	std::string many = "$Name: Many\n";
	// One trail more than the cap of 24. The extra one is dropped with a warning, so the last
	// record kept is number 23, with x = 23.
	for (int i = 0; i < MAX_SHIP_CONTRAILS + 1; ++i) {
		many += trail(i);
	}
	std::string cleared = "$Name: Cleared\n" + trail(1) + trail(2) + trail(3) +
	                      "$Trail:\n+ClearAll\n+Offset: 9, 0, 0\n+Start Width: 4\n+End Width: 1\n+Start Alpha: 1\n"
	                      "+End Alpha: 0\n+Alpha Decay Exponent: -3\n+Max Life: 2\n+Spew Time: 50\n+Bitmap: smoke\n"
	                      "+Bitmap Stretch: 0\n+Faded Out Sections: 2\n";
	table("ships.tbl", "#Ship Classes\n" + cleared + many + "#End\n");
	still("smoke");
	const std::string reports = load_reporting();

	const ship_info& m = cls("Many");
	// The trails count towards the cap although their bitmap could not be loaded.
	EXPECT_EQ(m.ct_count, MAX_SHIP_CONTRAILS);
	EXPECT_FLOAT_EQ(m.ct_info[MAX_SHIP_CONTRAILS - 1].pt.xyz.x, static_cast<float>(MAX_SHIP_CONTRAILS - 1));
	EXPECT_TRUE(has(reports, "Ship Class 'Many' has more contrails than the max of 24")) << reports;
	EXPECT_TRUE(has(reports, "Trail bitmap nofile could not be loaded. Trail will not be rendered."));

	const ship_info& c = cls("Cleared");
	// Three trails were read before +ClearAll, so a count of 1 shows that the fourth became the
	// first record again.
	ASSERT_EQ(c.ct_count, 1);
	const trail_info& t = c.ct_info[0];
	EXPECT_FLOAT_EQ(t.pt.xyz.x, 9.0f);
	EXPECT_FLOAT_EQ(t.w_start, 4.0f);
	EXPECT_EQ(t.spew_duration, 50);
	EXPECT_EQ(t.n_fade_out_sections, 2);
	// The class gave -3 here and 0 for the stretch below. Both are replaced by the neutral value 1
	// and reported.
	EXPECT_FLOAT_EQ(t.a_decay_exponent, 1.0f);
	EXPECT_FLOAT_EQ(t.texture_stretch, 1.0f);
	EXPECT_GE(t.texture.bitmap_id, 0);
	EXPECT_TRUE(has(reports, "Trail Alpha Decay Exponent of ship Cleared cannot be negative. Resetting to 1."));
	EXPECT_TRUE(has(reports, "Trail bitmap stretch of ship Cleared cannot be 0.  Setting to 1."));
	EXPECT_FLOAT_EQ(c.ct_info[1].w_start, 0.0f) << "the cleared records are zeroed";
}

TEST_F(ShipEntryLooksTest, ManeuveringThrustersAppendEditAndNormalise)
{
	// The first two blocks append thrusters, the third edits number 0 through its index, and the
	// fourth names an index that does not exist.
	table("ships.tbl", "#Ship Classes\n$Name: R\n"
	                   "$Thruster:\n+Used for: (\"Roll right\" \"Pitch up\" \"Sideways\")\n+Position: (1 2 3)\n"
	                   "+Normal: (0 0 2)\n+Texture: jet\n+Radius: 1.5\n+Length: 3\n"
	                   "$Thruster:\n+Normal: (0 0 0)\n+Texture: nothing\n+Length: 2\n"
	                   "$Thruster:\n+index: 0\n+Used for: (\"Reverse\")\n+Normal: (0 3 0)\n"
	                   "$Thruster:\n+index: 5\n+Used for: (\"Forward\")\n+Length: 9\n"
	                   "#End\n");
	still("jet");
	const std::string reports = load_reporting();

	const ship_info& r = cls("R");
	ASSERT_EQ(r.rcs_thrusters.size(), 2u) << "an index past the end is read into a dropped record";
	const rcs_thruster_info& first = r.rcs_thrusters[0];
	// Of the three names in the first block, "Sideways" is unknown. It is reported and skipped,
	// and the other two still take effect.
	EXPECT_TRUE(first.use_flags[Ship::Thruster_Flags::Yaw_right]) << "roll right is the yaw flag";
	EXPECT_TRUE(first.use_flags[Ship::Thruster_Flags::Pitch_up]);
	EXPECT_TRUE(first.use_flags[Ship::Thruster_Flags::Reverse]) << "an edit adds to the flags";
	EXPECT_FALSE(first.use_flags[Ship::Thruster_Flags::Forward]);
	EXPECT_FLOAT_EQ(first.pos.xyz.z, 3.0f);
	EXPECT_FLOAT_EQ(first.radius, 1.5f);
	// An animation is tried first, but "jet" exists only as a single PNG, so it counts as one
	// frame.
	EXPECT_GE(first.tex_id, 0) << "a still image serves when no animation loads";
	EXPECT_EQ(first.tex_nframes, 1);
	// The edit renormalises and scales the length again by the edited normal's size.
	EXPECT_FLOAT_EQ(first.norm.xyz.y, 1.0f);
	// The first block turns length 3 into 3 * 2 = 6 because its normal has size 2, and the edit
	// with a normal of size 3 turns that into 18.
	EXPECT_FLOAT_EQ(first.length, 18.0f);

	const rcs_thruster_info& second = r.rcs_thrusters[1];
	EXPECT_FLOAT_EQ(second.norm.xyz.x, 1.0f) << "a zero normal points along x";
	// The length is not scaled by the zero size of the given normal, which would have wiped it
	// out.
	EXPECT_FLOAT_EQ(second.length, 2.0f);
	EXPECT_EQ(second.tex_id, -1) << "a texture that loads neither way changes nothing";

	EXPECT_TRUE(has(reports, "Unrecognized string in R $Thruster +Used for: Sideways")) << reports;
	EXPECT_TRUE(has(reports, "Invalid index (5) specified for maneuvering thruster on Ship Class 'R'"));
}

TEST_F(ShipEntryLooksTest, NormalisedThrusterKeepsItsLengthPerUnitNormal)
{
	table("ships.tbl", "#Ship Classes\n$Name: N\n$Thruster:\n+Normal: (0 0 2)\n+Length: 3\n#End\n");
	load_reporting();
	// With a single block there is just one scaling step to see: 3 * 2 = 6.
	const rcs_thruster_info& t = cls("N").rcs_thrusters.at(0);
	EXPECT_FLOAT_EQ(t.norm.xyz.z, 1.0f);
	EXPECT_FLOAT_EQ(t.length, 6.0f);
}

TEST_F(ShipEntryLooksTest, GlowPointOverridesMapBanksAndRefuseBadSpecifications)
{
	glow_point_bank_override other;
	strcpy_s(other.name, "Other");
	glow_point_bank_override blink;
	strcpy_s(blink.name, "Blink");
	// The position in this list is what the class map stores, so "Other" is 0 and "Blink" is 1.
	glowpoint_bank_overrides.push_back(other);
	glowpoint_bank_overrides.push_back(blink);

	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: G\n$Glowpoint overrides: (\"Blink:2-4\" \"Other:7,9\" \"Blink:9\" \"Blink:x\" "
	                   "\"Blink:1-1000000000\" \"NoColon\" \"Missing:1\")\n"
	                   "$Name: All\n$Glowpoint overrides: (\"Other:*\")\n"
	                   "#End\n");
	const std::string reports = load_reporting();

	const auto& g = cls("G").glowpoint_bank_override_map;
	using bank_map = std::map<int, size_t>;
	// Banks are counted from 1 in the table and from 0 in the map. "Blink:2-4" fills keys 1 to 3,
	// "Other:7,9" fills 6 and 8, and "Blink:9" then takes key 8 over. The huge range is refused
	// whole, so key 0 does not appear.
	const bank_map expected{{1, 1}, {2, 1}, {3, 1}, {6, 0}, {8, 1}};
	EXPECT_EQ(bank_map(g.begin(), g.end()), expected) << "a later entry for a bank replaces";
	EXPECT_TRUE(has(reports, "Invalid glow point bank 'x' in Glowpoint override for ship G")) << reports;
	EXPECT_TRUE(has(reports, "Invalid glow point bank '1-1000000000'"));
	EXPECT_TRUE(has(reports, "Couldn't find ':' separator in Glowpoint override for ship G ignoring token"));
	EXPECT_TRUE(has(reports, "Couldn't find preset Missing in glowpoints.tbl when parsing ship: G"));

	const auto& all = cls("All").glowpoint_bank_override_map;
	ASSERT_EQ(all.size(), 1u);
	// The star is stored as a single entry under bank -1 rather than one entry per bank.
	EXPECT_EQ(all.begin()->first, -1);
}

TEST_F(ShipEntryLooksTest, ThrusterGraphicsStartFromTheSpecies)
{
	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: Plain\n"
	                   "$Name: Styled\n$Thruster Normal Flame: myflame\n$Thruster Bitmap 2: none\n"
	                   "$Thruster01 Length factor: 2.5\n$Thruster Distortion: NO\n"
	                   "$Stealth\n$max decals: 4\n"
	                   "#End\n");
	// The species graphics must be in place before the ship table is read, since a class copies
	// them as its starting values. The hook runs after the shell has started, when the species
	// list exists.
	const std::string reports = load_reporting([] {
		ASSERT_FALSE(Species_info.empty());
		species_info& s = Species_info[0];
		strcpy_s(s.thruster_info.flames.normal.filename, "speciesflame");
		strcpy_s(s.thruster_info.glow.afterburn.filename, "speciesglow");
		strcpy_s(s.thruster_secondary_glow_info.normal.filename, "speciesglow2");
		strcpy_s(s.thruster_distortion_info.afterburn.filename, "speciesdist");
	});

	// This class names no graphics of its own, so it shows the species values unchanged.
	const ship_info& plain = cls("Plain");
	EXPECT_STREQ(plain.thruster_flame_info.normal.filename, "speciesflame");
	EXPECT_STREQ(plain.thruster_glow_info.afterburn.filename, "speciesglow");
	EXPECT_STREQ(plain.thruster_secondary_glow_info.normal.filename, "speciesglow2");
	EXPECT_STREQ(plain.thruster_distortion_info.afterburn.filename, "speciesdist");
	EXPECT_FALSE(plain.flags[Ship::Info_Flags::Stealth]);

	const ship_info& styled = cls("Styled");
	EXPECT_STREQ(styled.thruster_flame_info.normal.filename, "myflame");
	EXPECT_STREQ(styled.thruster_secondary_glow_info.normal.filename, "speciesglow2") << "none keeps the glow";
	// The key says Thruster01, yet the value lands in the factor for the second glow. The old
	// spelling still works but is reported.
	EXPECT_FLOAT_EQ(styled.thruster02_glow_len_factor, 2.5f);
	EXPECT_FALSE(styled.draw_distortion);
	// The key was written without its colon; it is accepted all the same, with a warning.
	EXPECT_TRUE(styled.flags[Ship::Info_Flags::Stealth]);
	EXPECT_TRUE(has(reports, "Deprecated spelling: \"$Thruster01 Length factor:\"")) << reports;
	EXPECT_TRUE(has(reports, "is missing the colon after \"$Stealth\""));
}

TEST_F(ShipEntryLooksTest, OlderThrusterParticleBlocksBecomeEffectsOnTheIdentityCurve)
{
	table("ships.tbl", "#Ship Classes\n$Name: P\n"
	                   "$Thruster Particles:\n$Afterburner Particle Bitmap: spark\n$Min Radius: 0.5\n"
	                   "$Max Radius: 1.5\n$Min created: 2\n$Max created: 6\n$Variance: 0.25\n"
	                   "#End\n");
	anim("spark");
	load_reporting();
	const ship_info& p = cls("P");
	// The bitmap key decides the kind of the block. This one uses the afterburner key, so the
	// normal list stays empty.
	EXPECT_TRUE(p.normal_thruster_particles.empty());
	ASSERT_EQ(p.afterburner_thruster_particles.size(), 1u);
	const thruster_particles& tp = p.afterburner_thruster_particles[0];
	EXPECT_STREQ(tp.thruster_bitmap.filename, "spark");
	const auto& effects = particle::ParticleManager::get()->getEffect(tp.particle_handle);
	ASSERT_EQ(effects.size(), 1u);
	const particle::ParticleEffect& e = effects[0];
	EXPECT_FLOAT_EQ(e.m_particleNum.min(), 2.0f);
	EXPECT_FLOAT_EQ(e.m_particleNum.max(), 6.0f);
	EXPECT_FLOAT_EQ(e.m_radius.max(), 1.5f);
	// The variance is turned into a range of velocity scaling below full speed: 1 - 0.25 = 0.75.
	EXPECT_FLOAT_EQ(e.m_velocity_scaling.min(), 0.75f);
	EXPECT_TRUE(e.m_vel_inherit_absolute);
	// The converted effects rely on a curve that the loader registers itself under this name; its
	// two keyframes are the ends of a straight line.
	const int curve = curve_get_by_name(";ShipParticleThruster");
	ASSERT_GE(curve, 0);
	EXPECT_EQ(Curves[static_cast<size_t>(curve)].keyframes.size(), 2u);
}

TEST_F(ShipEntryLooksTest, AThrusterParticleBlockWithoutItsKindIsFatal)
{
	table("ships.tbl", "#Ship Classes\n$Name: Bad\n$Thruster Particles:\n$Min Radius: 1\n#End\n");
	// The block never says whether it is for normal or afterburner thrust, so there is no list to
	// put it in, and loading stops with an exception instead of a warning.
	EXPECT_THROW(load_all(), os::dialogs::ErrorException);
}

TEST_F(ShipEntryLooksTest, PassiveArcsTakeTheGameSettingsColoursWhenTheyGiveNone)
{
	// The first arc leaves out the width and the colours. The second gives two of its three
	// colours, so the fallback has to work for each colour separately.
	table("ships.tbl", "#Ship Classes\n$Name: A\n"
	                   "$Passive Lightning Arcs:\n+Submodel 1: dish\n+Position 1: 1, 0, 0\n+Submodel 2: mast\n"
	                   "+Position 2: 0, 2, 0\n+Duration: 0.5\n+Frequency: 3\n"
	                   "$Passive Lightning Arcs:\n+Submodel 1: a\n+Position 1: 0, 0, 0\n+Submodel 2: b\n"
	                   "+Position 2: 0, 0, 1\n+Duration: 1\n+Frequency: 1\n+Width: 2\n"
	                   "+Primary colour 1: (300 10 20)\n+Secondary color: (1 2 3)\n"
	                   "#End\n");
	load_reporting();
	const ship_info& a = cls("A");
	ASSERT_EQ(a.ship_passive_arcs.size(), 2u);
	const ship_passive_arc_info& plain = a.ship_passive_arcs[0];
	EXPECT_EQ(plain.submodel_strings.first, "dish");
	// The table load keeps the submodel names as text and leaves the indices at -1.
	EXPECT_EQ(plain.submodels, std::make_pair(-1, -1));
	EXPECT_FLOAT_EQ(plain.pos.second.xyz.y, 2.0f);
	EXPECT_FLOAT_EQ(plain.width, 0.0f);
	EXPECT_EQ(plain.primary_color_1.red, Arc_color_damage_p1.r);
	EXPECT_EQ(plain.primary_color_2.green, Arc_color_damage_p2.g);
	EXPECT_EQ(plain.secondary_color.blue, Arc_color_damage_s1.b);

	const ship_passive_arc_info& coloured = a.ship_passive_arcs[1];
	EXPECT_FLOAT_EQ(coloured.width, 2.0f);
	EXPECT_EQ(coloured.primary_color_1.red, 255) << "components clamp to a byte";
	EXPECT_EQ(coloured.secondary_color.green, 2);
	// This colour was not given, so it comes from the game settings although its neighbours were
	// set.
	EXPECT_EQ(coloured.primary_color_2.red, Arc_color_damage_p2.r);
}

TEST_F(ShipEntryLooksTest, IffColoursClampAndTargetGroupsTakeTheClass)
{
	// The groups must exist before the ship table is read, because ship entries refer to them by
	// name.
	table("objecttypes.tbl", "#Target Priorities\n$Name: Small\n+Object Type: ship\n$Name: Large\n+Object Type: ship\n"
	                         "#End\n");
	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: First\n$Target Priority Groups: ( \"Small\" )\n"
	                   "$Name: I\n$Radar Image 2D: noimage\n$Radar Image Size: 32\n"
	                   "$Ship IFF Colors:\n+Seen By: Friendly\n+When IFF Is: Hostile\n+As Color: ( 10 20 30 )\n"
	                   "$Ship IFF Colours:\n+Seen By: Friendly\n+When IFF Is: Hostile\n+As Colour: ( 400 -3 7 )\n"
	                   "$Ship IFF Colors:\n+Seen By: Nobody\n+When IFF Is: Hostile\n+As Color: ( 1 2 3 )\n"
	                   "$Target Priority Groups: ( \"Small\" \"Large\" \"Missing\" )\n+Override\n"
	                   "$EMP Resistance Modifier: 0.5\n$Piercing Damage Draw Limit: 25\n"
	                   "#End\n");
	const std::string reports = load_reporting();

	const ship_info& i = cls("I");
	EXPECT_EQ(i.radar_image_2d_idx, -1);
	EXPECT_EQ(i.radar_image_size, 32);
	// Three colour blocks leave one entry: the second has the same pair as the first and replaces
	// it, and the third names an IFF that does not exist.
	ASSERT_EQ(i.ship_iff_info.size(), 1u) << "a pair of IFFs has one colour and unknown IFFs none";
	const auto& entry = *i.ship_iff_info.begin();
	EXPECT_EQ(entry.first, std::make_pair(iff_lookup("Friendly"), iff_lookup("Hostile")));
	// The map holds an index into the shared colour list, not the colour itself.
	const color& c = Iff_colors[static_cast<size_t>(entry.second)].first;
	EXPECT_EQ(c.red, 255) << "the later colour, clamped";
	EXPECT_EQ(c.green, 0);
	EXPECT_EQ(c.blue, 7);
	EXPECT_FLOAT_EQ(i.emp_resistance_mod, 0.5f);
	// The limit is written as a percentage and stored as a fraction, 25 becoming 0.25.
	EXPECT_FLOAT_EQ(i.piercing_damage_draw_limit, 0.25f);

	const int first = ship_info_lookup("First");
	const int me = ship_info_lookup("I");
	const auto group = [](const char* name) -> const ai_target_priority& {
		for (const ai_target_priority& tp : Ai_tp_list) {
			if (!stricmp(tp.name, name)) {
				return tp;
			}
		}
		// The lambda returns a reference, so a missing group needs an object that outlives the
		// call. The failure is recorded and the case goes on with an empty group.
		static const ai_target_priority none;
		ADD_FAILURE() << name;
		return none;
	};
	EXPECT_EQ(group("Small").ship_class, std::vector<int>{me}) << "+Override empties the first group named";
	EXPECT_EQ(group("Large").ship_class, std::vector<int>{me});
	EXPECT_NE(first, me);
	EXPECT_TRUE(has(reports, "Unidentified priority group 'Missing' set for Ship Class 'I'")) << reports;
}

TEST_F(ShipEntryLooksTest, CustomDataAndStringsAddUpAcrossEntries)
{
	table("ships.tbl", "#Ship Classes\n$Name: C\n$Custom data:\n+Val: role scout\n+Val: tier 2\n$end_custom_data\n"
	                   "$Custom Strings\n$Name: motto\n+Value: short\n+String: Fly fast.\n$end_multi_text\n"
	                   "$end_custom_strings\n#End\n");
	// A modular table reopens the same class. Its data must join what the first table gave rather
	// than replace it.
	table("c-shp.tbm", "#Ship Classes\n$Name: C\n$Custom data:\n+Val: era old\n$end_custom_data\n"
	                   "$Custom Strings\n$Name: lore\n+Value: long\n+String: Built in a hurry.\n$end_multi_text\n"
	                   "$end_custom_strings\n#End\n");
	load_reporting();
	const ship_info& c = cls("C");
	// The first word of the value is the key and the rest is what it maps to.
	EXPECT_EQ(c.custom_data.at("role"), "scout");
	EXPECT_EQ(c.custom_data.at("tier"), "2");
	EXPECT_EQ(c.custom_data.at("era"), "old") << "a later entry adds its keys";
	ASSERT_EQ(c.custom_strings.size(), 2u);
	// Strings are appended, so the first table's entry keeps its place at the front.
	EXPECT_EQ(c.custom_strings[0].name, "motto");
	EXPECT_EQ(c.custom_strings[1].value, "long");
	EXPECT_NE(c.custom_strings[1].text.find("Built in a hurry."), std::string::npos);
}

TEST_F(ShipEntryLooksTest, RadarIconSizesOfZeroOrLessUseTheImagesOwn)
{
	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: Sized\n$Radar Image 2D: icon\n$Radar Image Size: 24\n"
	                   "$Name: Own\n$Radar Image 2D: icon\n$Radar Image Size: -1\n"
	                   "$Name: Zero\n$Radar Image 2D: icon\n$Radar Image Size: 0\n"
	                   "$3D Radar Blip Size Multiplier: 0\n"
	                   "$Name: Negative\n$Radar Image 2D: icon\n$Radar Image Size: -8\n"
	                   "$3D Radar Blip Size Multiplier: 1.5\n"
	                   "#End\n");
	// With a real image the icon index is valid, so the size is what each row tests.
	still("icon");
	const std::string reports = load_reporting();

	struct size_case {
		const char* name;
		int size;
		float mult;
	};
	// -1 is the accepted way to ask for the image's own size, and it passes without a report.
	// Sizes 0 and -8 end up as -1 too, but with a warning. The multiplier is 1 both where it is
	// left out and where 0 was refused.
	for (const size_case& c : {size_case{"Sized", 24, 1.0f}, size_case{"Own", -1, 1.0f}, size_case{"Zero", -1, 1.0f},
	                           size_case{"Negative", -1, 1.5f}}) {
		const ship_info& si = cls(c.name);
		EXPECT_GE(si.radar_image_2d_idx, 0) << c.name;
		EXPECT_EQ(si.radar_image_size, c.size) << c.name;
		EXPECT_FLOAT_EQ(si.radar_projection_size_mult, c.mult) << c.name;
	}
	EXPECT_TRUE(has(reports, "Radar image size 0 of ship Zero must be above 0; using the image's own size."))
	    << reports;
	EXPECT_TRUE(has(reports, "Radar image size -8 of ship Negative must be above 0"));
	EXPECT_TRUE(has(reports, "3D radar blip size multiplier 0.000000 of ship Zero must be above 0; using 1.0."));
	// The report points at the offending key itself: the size of ship Zero is on the tenth line of
	// the table text above.
	EXPECT_TRUE(has(reports, "ships.tbl(line 10):\nRadar image size 0")) << "file and line";
	EXPECT_FALSE(has(reports, "of ship Own"));
}
