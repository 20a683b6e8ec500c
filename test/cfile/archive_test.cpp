/*
 * Tests mounting and reading package archives, from the raw directory walk up to opening entries
 * by folder type. The fixture cases write packages built by make_qp into a temporary folder, mount
 * it as the current directory and read entries back through the cfile calls, while the walk cases
 * pass in-memory bytes straight to cf_read_pack_walk. Mounting changes process-wide state, the
 * index and the working directory, so a case that mounts again must first close and go back. The
 * mutation cases use fixed seeds and so repeat the same damage in each run.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "cfile/cfilearchive.h"
#include "cfile/data_fixtures.h"
#include "cmdline/cmdline.h"
#include "test_util.h"

using namespace data_fixtures;

namespace {

// A game folder of the test's own, made current and mounted without a user folder.
class ArchiveTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		char buf[4096];
		ASSERT_NE(getcwd(buf, sizeof(buf)), nullptr);
		m_old_cwd = buf;
		Cmdline_portable_mode = true;
	}

	void TearDown() override
	{
		// A case may have stopped before mounting, so the index is closed only if it is up.
		if (cfile_inited) {
			cfile_close();
		}
		Cmdline_portable_mode = false;
		EXPECT_EQ(chdir(m_old_cwd.c_str()), 0);
	}

	// Packages have to be in the folder before this call, since cfile_init indexes them. A failed
	// ASSERT only leaves this helper and the caller runs on, so a case that must stop then checks
	// cfile_inited itself.
	void mount()
	{
		ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
		ASSERT_EQ(cfile_init(nullptr), 0);
	}

	// Reads the file whole and closes it. "<missing>" keeps a name that cannot be opened apart
	// from an empty file, which gives "". The count is raised to at least 0 before the resize, as
	// a negative one would turn into a huge size_t.
	std::string read_all(const char* name, int type)
	{
		CFILE* cf = cfopen(name, "rb", type);
		if (cf == nullptr) {
			return "<missing>";
		}
		std::string out(static_cast<size_t>(cfilelength(cf)), '\0');
		const int got = out.empty() ? 0 : cfread(out.data(), 1, static_cast<int>(out.size()), cf);
		cfclose(cf);
		out.resize(static_cast<size_t>(std::max(got, 0)));
		return out;
	}

	TempFolder m_dir;
	std::string m_old_cwd;
};

// Linux reports ru_maxrss in kilobytes. It is a high-water mark that does not fall, so the
// difference of two calls shows growth beyond the earlier peak.
long peak_rss_kb()
{
	rusage usage{};
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_maxrss;
}

} // namespace

TEST_F(ArchiveTest, IndexesWalkAndReadsEntries)
{
	const std::string ships = "#Ship Classes\n$Name: Alpha\n#End\n";
	const auto compressed_plain = sample_bytes(900, 21);
	// The walk goes data, data/tables, data/tables/ships, then two ".." lead back to data, which
	// puts settings.cfg there and packed.qmf in data/models. Two more reach the top, where Data
	// differs from data by case.
	m_dir.write("core.qp", make_qp({
		QpEntry::file("early.tbl", "before any folder"),
		QpEntry::folder("data"),
		QpEntry::folder("tables"),
		QpEntry::file("ships.tbl", ships),
		QpEntry::file("notes.txt", "not a table"),
		QpEntry::file("README", "no extension"),
		QpEntry::folder("ships"),
		QpEntry::file("sub.tbl", "in a sub-folder"),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::file("settings.cfg", "data file"),
		QpEntry::folder("models"),
		QpEntry::file("packed.qmf", make_lz41(compressed_plain, 128)),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder("Data"),
		QpEntry::file("upper.txt", "wrong case"),
	}));
	mount();

	EXPECT_EQ(read_all("ships.tbl", CF_TYPE_TABLES), ships);
	EXPECT_EQ(read_all("settings.cfg", CF_TYPE_DATA), "data file");
	// The misses are looked up under CF_TYPE_ANY, so an entry filed under an unexpected type would
	// show up as well.
	EXPECT_EQ(read_all("early.tbl", CF_TYPE_ANY), "<missing>");
	EXPECT_EQ(read_all("notes.txt", CF_TYPE_ANY), "<missing>");
	EXPECT_EQ(read_all("README", CF_TYPE_ANY), "<missing>");
	EXPECT_EQ(read_all("upper.txt", CF_TYPE_ANY), "<missing>");

	// The entry lies in data/tables/ships, yet is found under the type of the parent folder.
	const CFileLocation sub = cf_find_file_location("sub.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(sub.found);
	EXPECT_GT(sub.offset, 0u);
	const CFileLocation top = cf_find_file_location("ships.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(top.found);
	EXPECT_EQ(top.size, ships.size());

	// A compressed entry reads as its plain bytes.
	const std::string unpacked = read_all("packed.qmf", CF_TYPE_MODELS);
	EXPECT_EQ(std::vector<uint8_t>(unpacked.begin(), unpacked.end()), compressed_plain);

	// Seeks and reads stay inside the entry, never in a neighbour's bytes.
	CFILE* cf = cfopen("ships.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(cf, nullptr);
	EXPECT_EQ(cftell(cf), 0);
	cfseek(cf, 0, CF_SEEK_END);
	EXPECT_EQ(cftell(cf), static_cast<int>(ships.size()));
	char buf[64];
	EXPECT_EQ(cfread(buf, 1, 10, cf), 0);
	cfseek(cf, -5, CF_SEEK_END);
	// Ten bytes are asked for with five left in the entry. The package goes on after it, at least
	// with the directory, so a read without the entry's bound would return more.
	EXPECT_EQ(cfread(buf, 1, 10, cf), 5);
	EXPECT_EQ(std::string(buf, 5), ships.substr(ships.size() - 5));
	// Position 0 is the start of the entry, not of the package, and a seek before it stops there.
	cfseek(cf, -100, CF_SEEK_CUR);
	EXPECT_EQ(cftell(cf), 0);
	cfclose(cf);
}

TEST_F(ArchiveTest, PackagesOrderByPathTypeThenName)
{
	// The same entry name in each package lets the last lookup show which package wins.
	const auto pack = [](const std::string& text) {
		return make_qp({QpEntry::folder("data"), QpEntry::folder("tables"), QpEntry::file("which.tbl", text)});
	};
	// Written in exactly the reverse of the expected order, so creation order cannot pass for
	// sorting.
	m_dir.write("data/tables/zz.qp", pack("tables folder"));
	m_dir.write("data/c.qpc", pack("data c"));
	m_dir.write("data/b.qp", pack("data b"));
	m_dir.write("data/a.QPC", pack("data a"));
	m_dir.write("x.qp", pack("root folder"));
	mount();

	std::vector<std::string> order;
	for (int i = 0; i < Num_roots; ++i) {
		const cf_root* root = cf_get_root(i);
		if (root->roottype == CF_ROOTTYPE_PACK) {
			order.push_back(root->path.substr(m_dir.path().string().size() + 1));
		}
	}
	// The path type comes before the name, so x.qp in the root precedes data/a.QPC. The first
	// package in this order answers the lookup.
	EXPECT_EQ(order, (std::vector<std::string>{"x.qp", "data/a.QPC", "data/b.qp", "data/c.qpc", "data/tables/zz.qp"}));
	EXPECT_EQ(read_all("which.tbl", CF_TYPE_TABLES), "root folder");
}

TEST_F(ArchiveTest, DamagedPackagesKeepTheirSoundEntries)
{
	const std::string good = "kept";
	auto bad = make_qp({
		QpEntry::folder("data"),
		QpEntry::folder("tables"),
		QpEntry::file("good.tbl", good),
		QpEntry::file("escape.tbl", "x"),
		QpEntry::file("outside.tbl", "y"),
		QpEntry::file("negative.tbl", "z"),
	});
	// Directory entries 3 to 5: rename one to a path, send one past the end, one negative.
	const size_t dir = bad.size() - 6 * 44;
	// A directory entry takes 44 bytes, with the offset at 0, the size at 4 and the name at 8.
	// Counting from 0, good.tbl is entry 2 and escape.tbl entry 3. The 17 bytes are the path's 16
	// characters and its terminator.
	memcpy(&bad[dir + 3 * 44 + 8], "../../etc/passwd", 17);
	// An offset equal to the package size puts even a single byte of data past the end.
	put_le32(bad, dir + 4 * 44, static_cast<uint32_t>(bad.size()));
	put_le32(bad, dir + 5 * 44 + 4, 0xFFFFFFFF);
	m_dir.write("bad.qp", bad);

	m_dir.write("tiny.qp", std::vector<uint8_t>(27, 0));

	// The warning comes after the sound entries are indexed; the player's Continue goes on
	// with them, which the index left behind by the throwing test runner shows.
	ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
	try {
		cfile_init(nullptr);
		FAIL() << "damaged packages were accepted silently";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("bad.qp"), std::string::npos) << e.what();
	}
	ASSERT_TRUE(cfile_inited);
	EXPECT_EQ(read_all("good.tbl", CF_TYPE_TABLES), good);
	EXPECT_EQ(read_all("outside.tbl", CF_TYPE_ANY), "<missing>");
	EXPECT_EQ(read_all("negative.tbl", CF_TYPE_ANY), "<missing>");
	// The renamed entry must not be indexed under its last path component either.
	EXPECT_EQ(read_all("passwd", CF_TYPE_ANY), "<missing>");
}

TEST_F(ArchiveTest, DeepFolderTreesIndexInLinearMemory)
{
	constexpr int depth = 20000;
	std::vector<QpEntry> walk = {QpEntry::folder("data"), QpEntry::folder("tables")};
	// Each level adds the five bytes of "/nest", so a full path per step on the way down alone
	// would take 5 * 20,000 * 20,000 / 2, about a billion bytes.
	for (int i = 0; i < depth; ++i) {
		walk.push_back(QpEntry::folder("nest"));
	}
	walk.push_back(QpEntry::file("deep.tbl", "deep"));
	for (int i = 0; i < depth; ++i) {
		walk.push_back(QpEntry::folder(".."));
	}
	walk.push_back(QpEntry::file("ships.tbl", "top"));
	// The package is built before the baseline is read, so that building it does not count as
	// memory used by mounting.
	m_dir.write("deep.qp", make_qp(walk));

	// A walk that copied the current path into every step would hold about a gigabyte here.
	const long before_kb = peak_rss_kb();
	mount();
	ASSERT_TRUE(cfile_inited);
	EXPECT_LT(peak_rss_kb() - before_kb, 64 * 1024);
	// Coming back up 20,000 levels lands in the tables folder again.
	EXPECT_EQ(read_all("ships.tbl", CF_TYPE_TABLES), "top");
}

TEST_F(ArchiveTest, MutatedPackagesMountAndReadWithinTheirBytes)
{
	// The whole road: walk, indexing by folder type, opening entries and LZ41 set-up inside them.
	const auto valid = make_qp({
		QpEntry::folder("data"),
		QpEntry::folder("tables"),
		QpEntry::file("ships.tbl", std::string(60, 's')),
		QpEntry::folder("deep"),
		QpEntry::folder("deeper"),
		QpEntry::file("sub.tbl", std::string(30, 'd')),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder("models"),
		QpEntry::file("packed.qmf", make_lz41(sample_bytes(600, 31), 64)),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
	});
	test::ReportCapture reports;
	std::mt19937 rng(4242);
	for (int round = 0; round < 150; ++round) {
		auto bytes = valid;
		const int mutations = 1 + static_cast<int>(rng() % 4);
		for (int m = 0; m < mutations; ++m) {
			bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
		}
		m_dir.write("fuzz.qp", bytes);
		mount();
		for (const char* name : {"ships.tbl", "sub.tbl", "packed.qmf"}) {
			// The content is not compared, since damage may change it or hide the entry; the case
			// asks that lookup, opening and reading get through.
			read_all(name, CF_TYPE_ANY);
		}
		// The next round mounts afresh, so the index and the working directory are undone here
		// instead of waiting for TearDown.
		cfile_close();
		ASSERT_EQ(chdir(m_old_cwd.c_str()), 0);
	}
}

TEST(ArchiveWalkTest, ShortDirectoryKeepsWhatWasRead)
{
	auto cut = make_qp({QpEntry::folder("data"), QpEntry::folder("missions"), QpEntry::file("tail.txt", "t")});
	// Drops the last 44-byte directory entry, that of tail.txt, and leaves the bytes before it as
	// they were built for three entries.
	cut.resize(cut.size() - 44);
	FILE* fp = fmemopen(cut.data(), cut.size(), "rb");
	TQX_vector<qp_walk_step> steps;
	TQX_string problem;
	// The result and the problem text are separate: a cut directory still returns true with the
	// two entries read and describes the damage in problem, while the 27-byte package below
	// returns false with no steps.
	EXPECT_TRUE(cf_read_pack_walk(fp, "cut.qp", steps, problem));
	fclose(fp);
	ASSERT_EQ(steps.size(), 2u);
	EXPECT_EQ(steps[1].name, "missions");
	EXPECT_FALSE(problem.empty());

	std::vector<uint8_t> tiny(27, 0);
	fp = fmemopen(tiny.data(), tiny.size(), "rb");
	steps.clear();
	EXPECT_FALSE(cf_read_pack_walk(fp, "tiny.qp", steps, problem));
	fclose(fp);
	EXPECT_TRUE(steps.empty());
}

TEST(ArchiveWalkTest, MutatedPackagesNeverLeaveTheFile)
{
	const auto valid = make_qp({
		QpEntry::folder("data"),
		QpEntry::folder("tables"),
		QpEntry::file("a.tbl", std::string(100, 'a')),
		QpEntry::folder("sub"),
		QpEntry::file("b.tbl", std::string(40, 'b')),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder("maps"),
		QpEntry::file("c.png", std::string(70, 'c')),
		// Nested folders and more leaves than entries, so mutations reach the folder stack.
		QpEntry::folder("x"),
		QpEntry::folder("y"),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
		QpEntry::folder(".."),
	});
	std::mt19937 rng(77);
	for (int round = 0; round < 4000; ++round) {
		auto bytes = valid;
		const int mutations = 1 + static_cast<int>(rng() % 6);
		for (int m = 0; m < mutations; ++m) {
			bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
		}
		// About one round in eight also cuts the package, to anything from 0 to one byte less than
		// its size.
		if (rng() % 8 == 0) {
			bytes.resize(rng() % bytes.size());
		}
		if (bytes.empty()) {
			// fmemopen may refuse a size of zero.
			continue;
		}
		FILE* fp = fmemopen(bytes.data(), bytes.size(), "rb");
		ASSERT_NE(fp, nullptr);
		TQX_vector<qp_walk_step> steps;
		TQX_string problem;
		// The result is ignored because a mutated package may be accepted or refused; what counts
		// is that the steps handed out keep the rules below.
		cf_read_pack_walk(fp, "fuzz.qp", steps, problem);
		fclose(fp);
		for (const auto& step : steps) {
			ASSERT_FALSE(step.name.empty());
			ASSERT_EQ(step.name.find_first_of("/\\:"), std::string::npos) << step.name;
			ASSERT_NE(step.name, ".");
			if (step.is_file) {
				// Both values are checked for their lower bound before the casts below, as a
				// negative one would become huge in size_t. Adding in size_t also keeps the sum
				// from overflowing an int.
				ASSERT_GE(step.offset, 16);
				ASSERT_GE(step.size, 0);
				ASSERT_LE(static_cast<size_t>(step.offset) + static_cast<size_t>(step.size), bytes.size());
				ASSERT_EQ(step.name.find('/'), std::string::npos);
			}
		}
	}
}
