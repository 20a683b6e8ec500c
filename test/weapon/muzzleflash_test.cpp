/*
 * Loads muzzle flash tables from text and checks the particle effects they turn into. The fixture
 * writes test images, starts the bitmap and particle managers and runs the table conversion while
 * it collects warnings; the tests then look effects up by flash name. Effects use bitmaps, so the
 * particle side has to be shut down before the bitmap manager goes.
 */
#include "ship/class_tables_fixture.h"

#include "math/curve.h"
#include "mod_table/mod_table.h"
#include "particle/ParticleManager.h"
#include "bmpman/bitmap_fixture.h"
#include "particle/particle.h"
#include "particle/particle_fixture.h"
#include "test_util.h"
#include "weapon/muzzleflash.h"

namespace {

class MuzzleFlashTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		// The images must be on disk before a table that names them is converted.
		particletest::write_particle_images(game_dir());
		bitmaps = std::make_unique<bmtest::ScopedBmpman>();
		Mflash_info.clear();
	}
	void TearDown() override
	{
		Mflash_info.clear();
		Min_pizel_size_muzzleflash = 0.0f;
		// Guarded because a test may tear down without having loaded a table, in which case there
		// is no particle manager to shut down.
		if (particle::ParticleManager::initialized()) {
			particle::ParticleManager::shutdown();
			particle::close();
		}
		// These ids refer to the bitmap manager that is reset next, so they go back to -1 rather
		// than point into one that is gone.
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
		bitmaps.reset();
		ClassTablesTest::TearDown();
	}
	std::vector<std::string> load(const std::string& base, const std::string& modular = "")
	{
		table("mflash.tbl", base);
		if (!modular.empty()) {
			table("z-mfl.tbm", modular);
		}
		Cmdline_noparseerrors = 1;
		start_shell();
		restart_particle_manager();
		std::vector<std::string> warnings;
		// The recorder points at a local vector and must be detached again before this method
		// returns.
		os::dialogs::set_warning_recorder(&warnings);
		mflash_game_init();
		os::dialogs::set_warning_recorder(nullptr);
		return warnings;
	}
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps;

	// The reference belongs to the particle manager and ends with TearDown. Lookup ignores case,
	// so "gun" finds "Gun".
	static const TQX_vector<particle::ParticleEffect>& effect_of(const char* name)
	{
		const ParticleEffectHandle h = mflash_lookup(name);
		EXPECT_TRUE(h.isValid()) << name;
		return particle::ParticleManager::get()->getEffect(h);
	}
};

const char* const Base = "#Muzzle flash types\n"
                         "$Mflash:\n+name: Gun\n+blob_name: puff\n+blob_offset: 0.5\n+blob_radius: 2\n"
                         "+blob_name: animpuff\n+blob_offset: 1.5\n+blob_radius: 3\n"
                         "+blob_name: animspark\n+blob_offset: 2.5\n+blob_radius: 4\n"
                         "$Mflash:\n+name: Small\n+blob_name: puff\n+blob_offset: 0\n+blob_radius: 1\n"
                         "#end\n";

} // namespace

TEST_F(MuzzleFlashTest, EachFlashBecomesOneEffectOfItsBlobs)
{
	EXPECT_TRUE(load(Base).empty());
	EXPECT_TRUE(Mflash_info.empty()) << "the table is dropped once converted";
	const auto& gun = effect_of("gun");
	ASSERT_EQ(gun.size(), 3u);
	const float offsets[] = {0.5f, 1.5f, 2.5f};
	for (size_t i = 0; i < 3; ++i) {
		EXPECT_EQ(gun[i].getName(), ";MflashParticle;Gun");
		ASSERT_TRUE(gun[i].m_manual_offset.has_value());
		EXPECT_FLOAT_EQ(gun[i].m_manual_offset->xyz.z, offsets[i]);
		// Blob i of Gun has radius i + 2 in the table, so the three come out as 2, 3 and 4. The
		// blob offset becomes a shift along z, in the frame of the parent.
		EXPECT_FLOAT_EQ(gun[i].m_radius.max(), static_cast<float>(i) + 2.0f);
		EXPECT_TRUE(gun[i].m_parent_local);
	}
	EXPECT_EQ(effect_of("Small").size(), 1u);
	EXPECT_FALSE(mflash_lookup("Never defined").isValid());
	EXPECT_FALSE(gun[0].m_modular_curves.has_curve(particle::ParticleEffect::ParticleCurvesOutput::RADIUS_MULT))
	    << "no size curve without a minimum pixel size";
}

TEST_F(MuzzleFlashTest, DuplicatesWarnUnlessTheyOverride)
{
	struct Case {
		const char* modular;
		size_t gun_blobs;
		size_t warnings;
	};
	// A repeated name without +override is ignored with a warning, and Gun keeps its three blobs.
	// With +override the single new blob replaces them quietly, and "GUN" still matches "Gun". An
	// override of an unknown name leaves Gun alone.
	const Case cases[] = {
	    {"#Muzzle flash types\n$Mflash:\n+name: GUN\n+blob_name: puff\n+blob_offset: 0\n+blob_radius: 1\n#end\n", 3, 1},
	    {"#Muzzle flash types\n$Mflash:\n+name: GUN\n+override\n+blob_name: puff\n+blob_offset: 0\n+blob_radius: 1\n"
	     "#end\n",
	     1, 0},
	    {"#Muzzle flash types\n$Mflash:\n+name: Fresh\n+override\n+blob_name: puff\n+blob_offset: 0\n"
	     "+blob_radius: 1\n#end\n", 3, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.modular);
		// Each case needs its own tables and managers, so the fixture is cycled by hand inside the
		// test.
		TearDown();
		SetUp();
		EXPECT_EQ(load(Base, c.modular).size(), c.warnings);
		EXPECT_EQ(effect_of("Gun").size(), c.gun_blobs);
	}
	EXPECT_TRUE(mflash_lookup("Fresh").isValid()) << "a new name with +override is appended";
}

TEST_F(MuzzleFlashTest, MinimumPixelSizeBindsTheSizeCurveAndBadFilesKeepTheirEntries)
{
	// Has to be set before load(), because the size curve is bound while the table is converted.
	Min_pizel_size_muzzleflash = 2.0f;
	const std::string broken = "#Muzzle flash types\n$Mflash:\n+name: Half\n+blob_name: puff\n+blob_offset: 1\n"
	                           "$Mflash:\n+name: Lost\n";
	// Half lacks its radius, so reading stops there and Lost is not reached. Gun comes from the
	// base table and remains.
	table("z-mfl.tbm", broken);
	load(Base);
	for (const auto& e : effect_of("Gun")) {
		EXPECT_TRUE(e.m_modular_curves.has_curve(particle::ParticleEffect::ParticleCurvesOutput::RADIUS_MULT));
	}
	const int curve = curve_get_by_name(";MuzzleFlashMinSizeScalingCurve");
	ASSERT_GE(curve, 0);
	EXPECT_FLOAT_EQ(Curves[static_cast<size_t>(curve)].keyframes[1].pos.x, 2.0f);
	EXPECT_FALSE(mflash_lookup("Lost").isValid()) << "a parse error ends the file";
}
