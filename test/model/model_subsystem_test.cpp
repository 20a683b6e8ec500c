/*
 * Builds small model files in memory, loads them against a ship class and checks how each named
 * submodel is tied to the class's subsystem of that name. Subsystem text goes from
 * subsystem_model() into the file, through load_for_class() into model_load(), and the results
 * land in sip, which the tests read back with sub(). Since loading looks names up in sip, listed()
 * has to run before it. A last test drives console commands, which change global state and so have
 * to put it back.
 */
#include "model_fixture.h"

#include <cmath>

#include "ship/ship.h"

namespace {

// A hull with one small child submodel per subsystem, each carrying its property text.
qmf::bytes subsystem_model(const std::vector<std::pair<std::string, std::string>>& parts)
{
	qmf::model m = qmf::single(qmf::box(20.0f));
	for (const auto& [name, props] : parts) {
		// The copy keeps the hull's radius and bounds; name, parent, text and geometry are
		// replaced. Part i of the list ends up as submodel i + 1, behind the hull at 0.
		qmf::submodel s = m.submodels[0];
		s.name = name;
		s.parent = 0;
		s.props = "$special=subsystem\n" + props;
		s.bsp = qmf::bsp_new(qmf::box(1.0f));
		m.submodels.push_back(s);
	}
	return qmf::write(m);
}

class ModelSubsystemTest : public ModelFileTest {
  protected:
	// Ship-class subsystems listed by name, as the ship table would give them.
	void listed(const std::vector<std::string>& names)
	{
		// The vector and n_subsystems have to agree. Calling this again replaces the list, and a
		// name has to fit subobj_name, as strcpy checks no length.
		sip.subsystems.resize(names.size());
		for (size_t i = 0; i < names.size(); ++i) {
			std::strcpy(sip.subsystems[i].subobj_name, names[i].c_str());
		}
		sip.n_subsystems = static_cast<int>(names.size());
	}
	model_subsystem& sub(size_t i) { return sip.subsystems[i]; }
	// Loads the model for the class, warnings recorded rather than thrown.
	int load_for_class(const std::string& name, const qmf::bytes& data, std::string* reports)
	{
		put(name, data);
		// Has to exist before the load so that the warnings land in it. The text is copied out
		// before the capture ends with this function.
		test::ReportCapture capture;
		const int id = model_load(name.c_str(), &sip, ErrorType::WARNING);
		*reports = capture.reports();
		return id;
	}
	ship_info sip;
};

} // namespace

TEST_F(ModelSubsystemTest, NamesMatchLooselyAndTypesComeFromTheName)
{
	// The first name differs from the model's by a trailing s, the third only by case. Both still
	// have to match.
	listed({"turret02as", "engine_turret", "Radar"});
	std::string reports;
	const int id = load_for_class("ship.qmf",
	                             subsystem_model({{"turret02a", "$fov=400\n$crewspot=gunner\n"},
	                                              {"engine_turret", "$fov=90\n"},
	                                              {"radar", "$rotate=10\n$rotate_accel=instant\n"}}),
	                             &reports);
	ASSERT_GE(id, 0);
	EXPECT_EQ(reports.find("Not all subsystems"), std::string::npos) << reports;
	const polymodel* pm = model_get(id);

	EXPECT_STREQ(sub(0).subobj_name, "turret02a") << "the model's spelling is kept after the match";
	EXPECT_EQ(sub(0).type, SUBSYSTEM_TURRET);
	EXPECT_FLOAT_EQ(sub(0).turret_fov, -1.0f) << "$fov 400 is clamped to a full circle";
	EXPECT_FLOAT_EQ(sub(0).turret_base_fov, -1.0f);
	EXPECT_TRUE(sub(0).flags[Model::Subsystem_Flags::Crewpoint]);
	EXPECT_STREQ(sub(0).crewspot, "gunner");
	// The link holds both ways: subobj_num leads from the subsystem to the submodel, and
	// subsys_num leads back.
	EXPECT_EQ(pm->submodel[static_cast<size_t>(sub(0).subobj_num)].subsys_num, 0);

	EXPECT_EQ(sub(1).type, SUBSYSTEM_ENGINE) << "engine is tested before turret";
	EXPECT_FLOAT_EQ(sub(1).turret_fov, -1.0f) << "no turret arcs are read for an engine";

	EXPECT_EQ(sub(2).type, 3);
	EXPECT_TRUE(sub(2).flags[Model::Subsystem_Flags::Rotates]);
	const bsp_info& dish = pm->submodel[static_cast<size_t>(sub(2).subobj_num)];
	// $rotate is the time of one full turn: 2 pi / 10 gives about 0.628 radians a second.
	EXPECT_NEAR(dish.default_turn_rate, 2.0f * 3.14159265f / 10.0f, 1e-5f);
	EXPECT_TRUE(dish.flags[Model::Submodel_flags::Instant_rotate_accel]);
	// The instant case is carried by the flag, and the acceleration itself stays 0.
	EXPECT_FLOAT_EQ(dish.default_turn_accel, 0.0f);
}

TEST_F(ModelSubsystemTest, SteppedValuesThatWouldDivideByZeroFallBackWithAWarning)
{
	// Each part has another zero in its text: dish in its step settings, door in its rate and step
	// distance, arm in its turn time.
	listed({"dish", "door", "arm"});
	std::string reports;
	const int id = load_for_class(
	    "stepper.qmf",
	    subsystem_model({{"dish", "$rotate=4\n$stepped\n$steps=0\n$t_transit=0\n$fraction_accel=0\n"},
	                     {"door", "$translate_rate=0\n$stepped\n$step_distance=0\n$reverse_after_step=False\n"},
	                     {"arm", "$rotate=0\n"}}),
	    &reports);
	ASSERT_GE(id, 0);
	const auto& rot = sub(0).stepped_rotation;
	ASSERT_TRUE(rot);
	// The zero step count is replaced by 8 and the zero transit time by 2, so neither can end up
	// as a divisor.
	EXPECT_EQ(rot->num_steps, 8);
	EXPECT_FLOAT_EQ(rot->t_transit, 2.0f);
	EXPECT_FLOAT_EQ(rot->max_turn_accel, 0.0f) << "no acceleration phase";
	// With no acceleration phase the rate must still come out as a number, not as infinity or NaN.
	EXPECT_TRUE(std::isfinite(rot->max_turn_rate));
	EXPECT_NE(reports.find("$steps must be greater than 0"), std::string::npos);

	const auto& slide = sub(1).stepped_translation;
	ASSERT_TRUE(slide);
	EXPECT_FALSE(slide->reverse_after_step);
	EXPECT_FLOAT_EQ(slide->step_distance, 25.0f);
	// The door's rate and step distance are both 0 in the file, so the transit time is checked for
	// being usable, not for an exact value.
	EXPECT_TRUE(std::isfinite(slide->t_transit) && slide->t_transit > 0.0f);
	EXPECT_TRUE(std::isfinite(slide->max_shift_rate));

	EXPECT_NE(reports.find("turn time of 0"), std::string::npos);
	// A turn time of 0 would make the rate infinite. The arm gets a rate of 1 along with the
	// warning.
	EXPECT_FLOAT_EQ(model_get(id)->submodel[static_cast<size_t>(sub(2).subobj_num)].default_turn_rate, 1.0f);
}

TEST_F(ModelSubsystemTest, UnlistedSubsystemsWarnOnceAndAreDumpedUnderTheBareName)
{
	// Only sensors is listed, which leaves gizmo1 and gizmo2 without an entry in the class.
	listed({"sensors"});
	std::string reports;
	const int id = load_for_class("Cruiser.qmf", subsystem_model({{"sensors", ""}, {"gizmo1", ""}, {"gizmo2", ""}}),
	                             &reports);
	ASSERT_GE(id, 0);
	size_t warnings = 0;
	// Counts each occurrence by searching on from one character past the last hit. Two unlisted
	// subsystems must still give a count of 1.
	for (size_t at = reports.find("Not all subsystems"); at != std::string::npos;
	     at = reports.find("Not all subsystems", at + 1)) {
		++warnings;
	}
	EXPECT_EQ(warnings, 1u);

	std::string dump;
	// Searches the whole temporary folder, so only the file's name and its direct parent are
	// fixed. If no such file exists, dump stays empty and the checks below fail.
	for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.file(""))) {
		if (entry.path().filename() == "Cruiser.subsystems") {
			EXPECT_EQ(entry.path().parent_path().filename(), "tables");
			dump = test::TempConfigFolder::read(entry.path().string());
		}
	}
	EXPECT_NE(dump.find("$Subsystem:\t\t\tgizmo1,1,0.0\n"), std::string::npos) << dump;
	EXPECT_NE(dump.find("$Subsystem:\t\t\tgizmo2,1,0.0\n"), std::string::npos);
}

TEST(ModelConsole, SwitchesAnswerWithTheirState)
{
	// The command flips the switch at each call. The first answer has to be FALSE, so this expects
	// the switch to be on at the start, and the second call brings it back.
	const int arcs = Interp_lightning;
	EXPECT_NE(test::run_console_command("Arcs").find("Interp_lightning set to FALSE"), std::string::npos);
	EXPECT_NE(test::run_console_command("Arcs").find("Interp_lightning set to TRUE"), std::string::npos);
	EXPECT_EQ(Interp_lightning, arcs);
	EXPECT_NE(test::run_console_command("tiling status").find("Tiled textures are ON"), std::string::npos);
	EXPECT_NE(test::run_console_command("model_darkening 800").find("model_darkening set to 800.0"),
	          std::string::npos);
	EXPECT_FLOAT_EQ(Interp_depth_scale, 800.0f);
	// The command wrote to a global, so 800 would stay in force for later tests in the same
	// process.
	Interp_depth_scale = 1500.0f;
	EXPECT_NE(test::run_console_command("model_texturing false").find("Model_texturing set to FALSE"),
	          std::string::npos);
	test::run_console_command("model_texturing true");
	EXPECT_NE(test::run_console_command("model_polys help").find("Usage: model_polys [bool]"), std::string::npos);
}
