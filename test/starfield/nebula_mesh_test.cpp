// The old nebula mesh file: which files load, where their points land, and what a failed load
// leaves behind.

#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "nebula/neb.h"
#include "starfield/nebula.h"
#include "test_util.h"

namespace {

// Builds mesh files in memory, loads them through nebula_init and checks the nebula globals that
// result. neb_file lays out the bytes from a list of points, and the fixture's load writes them to
// one fixed path, rescans and reports Nebula_loaded. Because the declared counts are passed apart
// from the data, a test can make a header promise more than the file holds. The last test damages
// a good file at random and checks the limits of whatever still loads.
struct neb_point {
	float x, y;
	int light;
};

// A ".neb" file as the mesh tools write it; counts may lie about what follows.
imgtest::bytes neb_file(const char* magic, int version, int declared_pts, int declared_tris,
                        const std::vector<neb_point>& pts, int tris)
{
	imgtest::bytes out;
	const auto put = [&out](const void* p, size_t n) {
		const auto* b = static_cast<const uint8_t*>(p);
		out.insert(out.end(), b, b + n);
	};
	// The header is 16 bytes, then come 12 bytes for each point and 12 for each triangle: three
	// points and one triangle make 16 + 36 + 12 = 64 bytes.
	put(magic, 4);
	put(&version, 4);
	put(&declared_pts, 4);
	put(&declared_tris, 4);
	for (const auto& p : pts) {
		put(&p.x, 4);
		put(&p.y, 4);
		put(&p.light, 4);
	}
	for (int i = 0; i < tris; ++i) {
		// Every corner names point 0, which is a valid index as soon as one point is loaded.
		const int idx[3] = {0, 0, 0};
		put(idx, sizeof(idx));
	}
	return out;
}

class NebulaMeshTest : public ::testing::Test {
  protected:
	void TearDown() override { nebula_close(); }
	bool load(const imgtest::bytes& data)
	{
		// Each call overwrites the same file, so the console command "nebula mesh" later reads
		// whatever was written last.
		files.write("data/effects/mesh.neb", data);
		files.rescan();
		nebula_init("mesh");
		return Nebula_loaded != 0;
	}
	bmtest::ImageFolder files;
};

TEST_F(NebulaMeshTest, HeaderAndCountsDecideWhatLoads)
{
	// Versions 100 to 199 load and the neighbours on both sides, 99 and 200, do not.
	const std::vector<neb_point> three = {{0.5f, 0.5f, 31}, {0.0f, 0.0f, 0}, {1.0f, 1.0f, 16}};
	struct {
		const char* what;
		imgtest::bytes data;
		bool loads;
	} cases[] = {
	    {"version 100", neb_file("NEBU", 100, 3, 1, three, 1), true},
	    {"version 199", neb_file("NEBU", 199, 3, 1, three, 1), true},
	    {"version 99", neb_file("NEBU", 99, 3, 1, three, 1), false},
	    {"version 200", neb_file("NEBU", 200, 3, 1, three, 1), false},
	    {"bad magic", neb_file("NEBX", 100, 3, 1, three, 1), false},
	    {"300 points", neb_file("NEBU", 100, 300, 1, {}, 0), false},
	    {"no triangles", neb_file("NEBU", 100, 3, 0, three, 0), false},
	    {"200 triangles", neb_file("NEBU", 100, 3, 200, three, 0), false},
	    {"points cut short", neb_file("NEBU", 100, 3, 1, {three[0]}, 0), false},
	    {"triangles cut short", neb_file("NEBU", 100, 3, 2, three, 1), false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(load(c.data), c.loads) << c.what;
	}
}

TEST_F(NebulaMeshTest, PointsLandOnTheSphereWithTheirLight)
{
	ASSERT_TRUE(load(neb_file("NEBU", 100, 3, 1, {{0.5f, 0.5f, 31}, {0.0f, 1.0f, 16}, {1.0f, 0.0f, 0}}, 1)));
	EXPECT_EQ(num_pts, 3);
	EXPECT_EQ(num_tris, 1);
	EXPECT_NEAR(nebula_vecs[0].xyz.x, 10.0f, 1e-4f);
	EXPECT_NEAR(nebula_vecs[0].xyz.y, 0.0f, 1e-4f);
	EXPECT_NEAR(nebula_vecs[0].xyz.z, 0.0f, 1e-4f);
	EXPECT_NEAR(nebula_vecs[1].xyz.z, 10.0f, 1e-4f) << "v 1 is the pole";
	EXPECT_EQ(nebula_verts[0].b, 255);
	// Light runs from 0 to 31 and is stretched to 0 to 255: 16 * 255 / 31 is 131.6, cut to 131.
	EXPECT_EQ(nebula_verts[1].b, 131);
	EXPECT_EQ(nebula_verts[2].b, 0);
	EXPECT_FLOAT_EQ(Nebula_orient.vec.fvec.xyz.z, 1.0f) << "no angles: identity";
}

TEST_F(NebulaMeshTest, AFailedLoadOrTheConsoleDropsTheMesh)
{
	const imgtest::bytes good = neb_file("NEBU", 100, 3, 1, {{0.5f, 0.5f, 31}, {0, 0, 0}, {1, 1, 1}}, 1);
	ASSERT_TRUE(load(good));
	// A good mesh is loaded first, so a zero here means the failed load dropped it, not that none
	// was there.
	EXPECT_FALSE(load(neb_file("NEBU", 99, 3, 1, {}, 0)));
	ASSERT_TRUE(load(good));
	test::run_console_command("nebula");
	EXPECT_EQ(Nebula_loaded, 0);
	test::run_console_command("nebula mesh");
	EXPECT_EQ(Nebula_loaded, 1);

	// The mission form takes whole degrees; a negative index is no mesh.
	nebula_init(-1, 0, 0, 0);
	EXPECT_EQ(Nebula_loaded, 0);
	nebula_init(0, 90, 0, 0);
	EXPECT_EQ(Nebula_loaded, 0) << "no Nebula01 in the data";
	// The angles are stored even though the mesh was not found; 90 degrees is half of pi.
	EXPECT_NEAR(Nebula_pbh.p, PI_2, 1e-5f);
}

// Mutated and truncated files never read out of bounds; whatever loads stays inside its arrays
// with triangles naming loaded points only.
TEST_F(NebulaMeshTest, MutatedFilesLoadWithinBoundsOrNotAtAll)
{
	const imgtest::bytes good = neb_file("NEBU", 100, 3, 1, {{0.5f, 0.5f, 31}, {0, 0, 0}, {1, 1, 1}}, 1);
	// A fixed seed gives the same 300 files on each run, so a failure can be repeated.
	std::mt19937 rng(11);
	for (int round = 0; round < 300; ++round) {
		imgtest::bytes data = good;
		const int edits = 1 + static_cast<int>(rng() % 6);
		for (int e = 0; e < edits && !data.empty(); ++e) {
			data[rng() % data.size()] = static_cast<uint8_t>(rng());
		}
		if (rng() % 4 == 0) {
			// About one round in four is cut to a length from zero up to the full size, both
			// included.
			data.resize(rng() % (data.size() + 1));
		}
		if (!load(data)) {
			continue;
		}
		ASSERT_GE(num_pts, 1);
		ASSERT_LT(num_pts, MAX_POINTS);
		ASSERT_GE(num_tris, 1);
		ASSERT_LT(num_tris, MAX_TRIS);
		for (int t = 0; t < num_tris; ++t) {
			for (const int v : tri[t]) {
				ASSERT_GE(v, 0);
				ASSERT_LT(v, num_pts);
			}
		}
	}
}

} // namespace
