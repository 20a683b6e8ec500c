// Roots, the file index and lookups over temporary game and user folders.

#include <filesystem>
#include <fstream>

#include "cfile/cfile_fixture.h"
#include "cfile/cfilesystem.h"
#include "cfile/mod_bootstrap.h"
#include "cmdline/cmdline.h"
#include "def_files/def_files.h"

namespace fs = std::filesystem;

namespace {

struct RootRow {
	std::string path; // "U/" user folder, "G/" game folder
	uint32_t flags;
};

// A folder root combines USER or GAME with at least one of the type flags; the short names keep
// the tables below readable.
constexpr uint32_t USER = CF_LOCATION_ROOT_USER;
constexpr uint32_t GAME = CF_LOCATION_ROOT_GAME;
constexpr uint32_t BASE = CF_LOCATION_TYPE_ROOT;
constexpr uint32_t PRIMARY = CF_LOCATION_TYPE_PRIMARY_MOD;
constexpr uint32_t SECONDARY = CF_LOCATION_TYPE_SECONDARY_MODS;

struct RootScenario {
	const char* name;
	std::string mods;
	bool override_data;
	bool portable;
	std::vector<RootRow> roots; // the folder roots, memory root last
};

// Walks the index in order and returns the first match, or nullptr. The name must match in letter
// case too, unlike in the lookups, so tests have to pass the spelling the index stores.
const cf_file* find_record(const std::string& name, int type)
{
	for (uint i = 0; i < Num_files; ++i) {
		const cf_file* f = cf_get_file(static_cast<int>(i));
		if (f->name_ext == name && f->pathtype_index == type) {
			return f;
		}
	}
	return nullptr;
}

// Counts over all roots and path types, the memory root included, so 0 means that the name was not
// indexed anywhere.
int count_records(const std::string& name)
{
	int n = 0;
	for (uint i = 0; i < Num_files; ++i) {
		n += cf_get_file(static_cast<int>(i))->name_ext == name;
	}
	return n;
}

} // namespace

TEST_F(CFileTest, RootListOrderAndFlags)
{
	// The first mod in the list is PRIMARY and later ones are SECONDARY. With no mods the base
	// folders take PRIMARY themselves, so there is a primary root in each row. Portable mode drops
	// the user roots, and the override folder stands ahead of the game folder's mods.
	const std::vector<RootScenario> scenarios = {
		{"no mods", "", false, false, {{"U/", USER | BASE | PRIMARY}, {"G/", GAME | BASE | PRIMARY}}},
		{"one mod", "a", false, false,
		 {{"U/a/", USER | PRIMARY}, {"U/", USER | BASE}, {"G/a/", GAME | PRIMARY}, {"G/", GAME | BASE}}},
		{"two mods and override", "a,b", true, false,
		 {{"U/a/", USER | PRIMARY},
		  {"U/b/", USER | SECONDARY},
		  {"U/", USER | BASE},
		  {"G/_override/", GAME | BASE | SECONDARY},
		  {"G/a/", GAME | PRIMARY},
		  {"G/b/", GAME | SECONDARY},
		  {"G/", GAME | BASE}}},
		{"portable", "a", false, true, {{"G/a/", GAME | PRIMARY}, {"G/", GAME | BASE}}},
		{"portable with override", "", true, true,
		 {{"G/_override/", GAME | BASE | SECONDARY}, {"G/", GAME | BASE | PRIMARY}}},
	};

	for (const auto& sc : scenarios) {
		SCOPED_TRACE(sc.name);
		// The settings must be in place before start(), because the root list is built from them
		// there.
		set_mods(sc.mods);
		Cmdline_override_data = sc.override_data;
		Cmdline_portable_mode = sc.portable;
		start();

		// The extra one is the memory root: "one mod" lists four folders and expects five roots. A
		// wrong count ends the test before the loop reads roots by index.
		ASSERT_EQ(Num_roots, static_cast<int>(sc.roots.size()) + 1);
		for (size_t i = 0; i < sc.roots.size(); ++i) {
			const cf_root* root = cf_get_root(static_cast<int>(i));
			std::string expected = sc.roots[i].path;
			// Swaps the two-character marker for the real folder, so "U/a/" becomes user_dir()
			// followed by "a/". The first letter is read before the text is replaced.
			expected.replace(0, 2, expected[0] == 'U' ? user_dir() : game_dir());
			EXPECT_EQ(root->path, expected) << "root " << i;
			EXPECT_EQ(root->location_flags, sc.roots[i].flags) << "root " << i;
			EXPECT_EQ(root->roottype, CF_ROOTTYPE_PATH);
			EXPECT_FALSE(root->read_only);
		}
		const cf_root* memory = cf_get_root(Num_roots - 1);
		EXPECT_EQ(memory->roottype, CF_ROOTTYPE_MEMORY);
		EXPECT_EQ(memory->location_flags, CF_LOCATION_ROOT_MEMORY | CF_LOCATION_TYPE_ROOT);
		// Without this the next start would keep the present roots, as a second cfile_init on a
		// running file system changes nothing.
		stop();
	}
}

TEST_F(CFileTest, RootsBeforeStartAreAbsent)
{
	EXPECT_EQ(cf_get_root(0), nullptr);
	start();
	EXPECT_NE(cf_get_root(0), nullptr);
	// A second start changes nothing.
	const int roots = Num_roots;
	// Still reports success, and must not append the same roots again.
	EXPECT_EQ(cfile_init(nullptr), 0);
	EXPECT_EQ(Num_roots, roots);
}

TEST_F(CFileTest, FolderNamesFollowTheirCaseOnDisk)
{
	game_file("Data/Tables/ships.tbl");
	// Shares its first four letters with the data folder, so a match on the beginning of the name
	// alone would pick the wrong folder.
	game_file("DATA_not/x.txt");
	user_file("DATA/Missions/m1.vt2");
	start();

	// With no mods set, root 0 is the user folder and root 1 the game folder.
	const cf_root* user_root = cf_get_root(0);
	const cf_root* game_root = cf_get_root(1);
	EXPECT_EQ(cf_get_root_pathtype(user_root, CF_TYPE_DATA), "DATA");
	EXPECT_EQ(cf_get_root_pathtype(user_root, CF_TYPE_MISSIONS), "DATA/Missions");
	EXPECT_EQ(cf_get_root_pathtype(game_root, CF_TYPE_TABLES), "Data/Tables");
	// No such folder on disk: the table's own spelling.
	EXPECT_EQ(cf_get_root_pathtype(game_root, CF_TYPE_SOUNDS), "data/sounds");
	EXPECT_EQ(cf_get_root_pathtype(game_root, CF_TYPE_ROOT), "");

	// The caller gives only the path type. On a disk that tells letter cases apart, the file is
	// reached only if the root's own folder spelling is used.
	EXPECT_TRUE(cf_find_file_location("ships.tbl", CF_TYPE_TABLES).found);
	EXPECT_TRUE(cf_find_file_location("m1.vt2", CF_TYPE_MISSIONS).found);
}

TEST_F(CFileTest, IndexTakesOnlyFilesOfTheirPathType)
{
	game_file("data/tables/ships.tbl.lz41");
	game_file("data/tables/weapons.tbl.LZ41");
	game_file("data/tables/readme.doc");
	game_file("data/tables/noextension");
	game_file("data/sounds/beep.v");
	game_file("data/players/single/pilot.plr");
	game_file("data/tables/old/deep/armor.tbl");
	start();

	const cf_file* ships = find_record("ships.tbl", CF_TYPE_TABLES);
	ASSERT_NE(ships, nullptr);
	// The record is named without the .lz41 ending, so callers ask for "ships.tbl", while
	// real_name keeps the name needed to open the file on disk.
	EXPECT_EQ(ships->real_name, game_dir() + "data/tables/ships.tbl.lz41");
	EXPECT_NE(find_record("weapons.tbl", CF_TYPE_TABLES), nullptr);
	EXPECT_EQ(count_records("readme.doc"), 0);
	EXPECT_EQ(count_records("noextension"), 0);
	// Folder roots accept any piece of a listed extension.
	EXPECT_NE(find_record("beep.v", CF_TYPE_SOUNDS), nullptr);
	// Pilot files stay out of the index even when they lie in their proper folder, so a lookup has
	// to probe the disk for them.
	EXPECT_EQ(count_records("pilot.plr"), 0);

	const cf_file* armor = find_record("armor.tbl", CF_TYPE_TABLES);
	ASSERT_NE(armor, nullptr);
	// Relative to the folder of the path type, not to the root, and kept with its closing slash.
	EXPECT_EQ(armor->sub_path, "old/deep/");
}

TEST_F(CFileTest, MemoryRootHoldsTheBuiltInFilesWithFolders)
{
	start();
	int memory_files = 0;
	// Marks that no time has been taken yet. The first built-in file sets it and the others must
	// carry the same time.
	time_t stamp = -1;
	const int memory_root = Num_roots - 1;
	for (uint i = 0; i < Num_files; ++i) {
		const cf_file* f = cf_get_file(static_cast<int>(i));
		if (f->root_index != memory_root) {
			continue;
		}
		++memory_files;
		// Built-in files are read from memory, so a record without a data pointer would have
		// nothing to serve.
		EXPECT_NE(f->data, nullptr);
		if (stamp == -1) {
			stamp = f->write_time;
		}
		EXPECT_EQ(f->write_time, stamp);
	}
	// One built-in entry gets no record. The checks below show that ai_profiles.tbl is absent from
	// the index and from lookups.
	EXPECT_EQ(memory_files, static_cast<int>(defaults_get_all().size()) - 1);
	EXPECT_EQ(count_records("ai_profiles.tbl"), 0);
	EXPECT_FALSE(cf_find_file_location("ai_profiles.tbl", CF_TYPE_ANY).found);
}

TEST_F(CFileTest, RefusesToRunFromTheFileSystemRoot)
{
	// Without a bootstrap the current folder becomes the game folder, so this would make the whole
	// disk the game root.
	fs::current_path("/");
	EXPECT_THROW(cfile_init(nullptr), os::dialogs::WarningException);
	// The refusal must leave the file system marked as not started.
	EXPECT_EQ(cfile_inited, 0);
}

TEST_F(CFileTest, RootWithNonAsciiPathIsFatal)
{
	// The two escaped bytes form one accented letter in UTF-8, which takes the path outside ASCII.
	const fs::path accented = game() / "caf\xc3\xa9";
	fs::create_directories(accented);
	fs::current_path(accented);
	// An error here, where running from "/" gives only a warning.
	EXPECT_THROW(cfile_init(nullptr), os::dialogs::ErrorException);
}

TEST_F(CFileTest, LookupFollowsRootOrder)
{
	set_mods("mod");
	game_file("mod/data/tables/ships.tbl", "mod");
	game_file("data/tables/ships.tbl", "game");
	game_file("data/tables/old/ships.tbl", "old");
	game_file("data/tables/Weapons.TBL", "w");
	user_file("data/players/single/pilot.plr", "p");
	start();

	// Both the mod and the base folder hold this name; the mod root comes earlier in the list and
	// wins.
	const CFileLocation ships = cf_find_file_location("ships.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(ships.found);
	EXPECT_EQ(ships.full_name, game_dir() + "mod/data/tables/ships.tbl");

	// A folder in the name is part of the match, so the mod's ships.tbl, which lies directly in
	// data/tables, does not answer although its root comes first.
	const CFileLocation old = cf_find_file_location("old/ships.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(old.found);
	EXPECT_EQ(old.full_name, game_dir() + "data/tables/old/ships.tbl");
	// Backslashes in a name count as slashes.
	EXPECT_EQ(cf_find_file_location("old\\ships.tbl", CF_TYPE_TABLES).full_name, old.full_name);

	const CFileLocation weapons = cf_find_file_location("weapons.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(weapons.found);
	// The answer carries the spelling on disk, not the one asked for.
	EXPECT_EQ(weapons.name_ext, "Weapons.TBL");

	// Pilot files are never indexed; the direct probe finds them, also for any type.
	EXPECT_TRUE(cf_find_file_location("pilot.plr", CF_TYPE_PLAYERS_SINGLE).found);
	EXPECT_TRUE(cf_find_file_location("pilot.plr", CF_TYPE_ANY).found);

	// Written after start-up: only the direct probe of a single-type lookup sees it.
	user_file("mod/data/tables/late.tbl", "late");
	EXPECT_TRUE(cf_find_file_location("late.tbl", CF_TYPE_TABLES).found);

	// A location filter skips roots.
	const CFileLocation base_only =
		cf_find_file_location("ships.tbl", CF_TYPE_TABLES, CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
	// The mod root has GAME and PRIMARY but not BASE, so its copy is passed over.
	ASSERT_TRUE(base_only.found);
	EXPECT_EQ(base_only.full_name, game_dir() + "data/tables/ships.tbl");

	CFileUniquePtr file(cfopen("ships.tbl", "rb", CF_TYPE_TABLES));
	ASSERT_TRUE(file);
	// Three bytes are read into four zeroed ones, which leaves a terminator for the string
	// comparison.
	char buf[4] = {};
	EXPECT_EQ(cfread(buf, 1, 3, file.get()), 3);
	EXPECT_STREQ(buf, "mod");
}

TEST_F(CFileTest, LookupByExtensionListPrefersRootOverExtension)
{
	set_mods("mod");
	game_file("mod/data/maps/ship.png");
	game_file("data/maps/ship.dds");
	game_file("mod/data/maps/both.png");
	game_file("mod/data/maps/both.dds");
	start();

	const char* exts[] = {".dds", ".png"};
	// The mod holds only the .png and the base folder only the .dds. Roots are the outer choice,
	// so the mod's .png wins at index 1 although .dds is listed first.
	const CFileLocationExt ship = cf_find_file_location_ext("ship", 2, exts, CF_TYPE_MAPS);
	ASSERT_TRUE(ship.found);
	EXPECT_EQ(ship.extension_index, 1);
	EXPECT_EQ(ship.full_name, game_dir() + "mod/data/maps/ship.png");

	// The .pcx ending is dropped before the listed ones are tried. Both files lie in the same
	// root, so here the list order decides and .dds wins at index 0.
	const CFileLocationExt both = cf_find_file_location_ext("both.pcx", 2, exts, CF_TYPE_MAPS);
	ASSERT_TRUE(both.found);
	EXPECT_EQ(both.extension_index, 0);
	EXPECT_EQ(both.name_ext, "both.dds");

	EXPECT_FALSE(cf_find_file_location_ext("none", 2, exts, CF_TYPE_MAPS).found);
	EXPECT_EQ(cf_exists_full_ext("ship", CF_TYPE_MAPS, 2, exts), 1);
}

TEST_F(CFileTest, BuiltInFileIsServedUnlessARealFileExists)
{
	start();
	const default_file builtin = defaults_get_file("fonts.tbl");
	{
		// The inner scope closes this handle before stop() shuts the file system down.
		CFileUniquePtr fonts(cfopen("fonts.tbl", "rb", CF_TYPE_TABLES));
		ASSERT_TRUE(fonts);
		// The same address, not just equal bytes: the built-in data is served in place without a
		// copy.
		EXPECT_EQ(cf_returndata(fonts.get()), builtin.data);
		EXPECT_EQ(cfilelength(fonts.get()), static_cast<int>(builtin.size));
		EXPECT_THROW(cfwrite("x", 1, 1, fonts.get()), os::dialogs::WarningException);
	}
	stop();

	// Written while the file system is stopped, so the next start indexes it. Its root comes
	// before the memory root.
	game_file("data/tables/fonts.tbl", "mine");
	start();
	CFileUniquePtr fonts(cfopen("fonts.tbl", "rb", CF_TYPE_TABLES));
	ASSERT_TRUE(fonts);
	// No data pointer means that the file is read from disk, and the length of 4 is that of
	// "mine".
	EXPECT_EQ(fonts->data, nullptr);
	EXPECT_EQ(cfilelength(fonts.get()), 4);
}

TEST_F(CFileTest, DefaultPaths)
{
	set_mods("mod");
	start();

	std::string path;
	// With no location given, the path goes to the primary mod under the user folder.
	ASSERT_TRUE(cf_create_default_path_string(path, CF_TYPE_TABLES, "a.tbl"));
	EXPECT_EQ(path, user_dir() + "mod/data/tables/a.tbl");
	// CF_TYPE_ROOT adds no folder of its own, so the name follows the mod folder directly.
	ASSERT_TRUE(cf_create_default_path_string(path, CF_TYPE_ROOT, "a.ogg"));
	EXPECT_EQ(path, user_dir() + "mod/a.ogg");
	// Without a name the result is the folder, closed with a slash so that a name can be appended.
	ASSERT_TRUE(cf_create_default_path_string(path, CF_TYPE_TABLES));
	EXPECT_EQ(path, user_dir() + "mod/data/tables/");
	ASSERT_TRUE(cf_create_default_path_string(path, CF_TYPE_TABLES, "a.tbl", CF_LOCATION_ROOT_GAME));
	EXPECT_EQ(path, game_dir() + "mod/data/tables/a.tbl");
	// Pilot files live only in a base folder.
	for (const int type : {CF_TYPE_PLAYERS, CF_TYPE_PLAYERS_SINGLE, CF_TYPE_PLAYERS_MULTI, CF_TYPE_PLAYERS_PRESETS}) {
		ASSERT_TRUE(cf_create_default_path_string(path, type, "p.json"));
		// Searching backwards from position 0 can match only at the start, so this tests the
		// prefix. The prefix has no "mod/" in it, although a mod is set.
		EXPECT_EQ(path.rfind(user_dir() + "data/players", 0), 0u) << path;
	}
	// An absolute name is returned unchanged, with neither root nor type folder put in front.
	ASSERT_TRUE(cf_create_default_path_string(path, CF_TYPE_TABLES, "/abs/x.tbl"));
	EXPECT_EQ(path, "/abs/x.tbl");

	const std::string expected = user_dir() + "mod/data/tables/a.tbl";
	// One more than the length, for the terminator: the smallest buffer that works.
	std::vector<char> fits(expected.size() + 1);
	EXPECT_EQ(cf_create_default_path_string(fits.data(), static_cast<uint>(fits.size()), CF_TYPE_TABLES, "a.tbl"), 1);
	EXPECT_EQ(std::string(fits.data()), expected);
	// Room for the letters but not for the terminator. The call must return 0 and leave an empty
	// string instead of a cut-off path; the 'z' filling shows that the first byte was really
	// cleared.
	std::vector<char> short_buf(expected.size(), 'z');
	EXPECT_EQ(cf_create_default_path_string(short_buf.data(), static_cast<uint>(short_buf.size()), CF_TYPE_TABLES,
	                                        "a.tbl"),
	          0);
	EXPECT_EQ(short_buf[0], '\0');
}

TEST_F(CFileTest, LocationFilter)
{
	struct Case {
		uint32_t root;
		uint32_t wanted;
		bool accepted;
	};
	// The root bits and the type bits are judged as two separate groups. A group left empty in the
	// wanted flags accepts anything, so GAME alone takes any type and 0 takes every root. One
	// shared bit is enough within a group, but each group that is given must match: GAME | PRIMARY
	// fails against BASE.
	const Case cases[] = {
		{GAME | BASE, CF_LOCATION_ALL, true},
		{GAME | BASE, GAME, true},
		{GAME | BASE, USER, false},
		{GAME | PRIMARY, BASE, false},
		{GAME | PRIMARY, PRIMARY | SECONDARY, true},
		{USER | BASE, GAME | USER | BASE, true},
		{USER | BASE, 0, true},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(cf_check_location_flags(c.root, c.wanted), c.accepted) << std::hex << c.root << " " << c.wanted;
	}
	// A root must carry a bit from both groups. BASE alone does not say which folder it belongs
	// to, and GAME alone has no type.
	EXPECT_THROW(cf_check_location_flags(BASE, GAME), os::dialogs::AssertException);
	EXPECT_THROW(cf_check_location_flags(GAME, GAME), os::dialogs::AssertException);
}

TEST_F(CFileTest, DataNamesCannotLeaveTheirFolder)
{
	game_file("data/tables/ok.tbl");
	game_file("outside.tbl");
	start();

	// These cover both slash directions, a name that enters a folder before climbing out, and a
	// drive prefix.
	const char* refused[] = {"../../outside.tbl", "..\\outside.tbl", "old/../../x.tbl", "c:x.tbl"};
	for (const char* name : refused) {
		SCOPED_TRACE(name);
		EXPECT_THROW(cf_find_file_location(name, CF_TYPE_TABLES), os::dialogs::WarningException);
		EXPECT_THROW(cfopen(name, "wb", CF_TYPE_TABLES), os::dialogs::WarningException);
		EXPECT_THROW(cf_delete(name, CF_TYPE_TABLES), os::dialogs::WarningException);
		// The source is a valid name, so the refusal can come only from the target.
		EXPECT_THROW(cf_rename("ok.tbl", name, CF_TYPE_TABLES), os::dialogs::WarningException);
	}
	// An absolute name given with a path type is a data name too.
	const std::string abs = game_dir() + "outside.tbl";
	EXPECT_THROW(cf_find_file_location(abs.c_str(), CF_TYPE_TABLES), os::dialogs::WarningException);
	EXPECT_THROW(cfopen(abs.c_str(), "wb", CF_TYPE_TABLES), os::dialogs::WarningException);
	// Engine code may still open a free path without a type.
	EXPECT_TRUE(cf_find_file_location(abs.c_str(), CF_TYPE_ANY).found);
	// The refused calls must have had no effect: the outside file was not deleted, and ok.tbl is
	// still under its old name.
	EXPECT_TRUE(fs::exists(game() / "outside.tbl"));
	EXPECT_TRUE(cf_find_file_location("ok.tbl", CF_TYPE_TABLES).found);
}

namespace {
std::string with_slash(std::string path)
{
	// The empty case is tested first because back() needs at least one character. An empty path
	// becomes "/".
	if (path.empty() || path.back() != '/') {
		path += '/';
	}
	return path;
}
} // namespace

class CFileBootstrapTest : public CFileTest {
  protected:
	// The bootstrap outlives a single test, so it is reset here; otherwise a later test would
	// build its roots from it.
	void TearDown() override
	{
		CFileTest::TearDown();
		mod_bootstrap_init(nullptr, nullptr);
	}

	// roots_json is pasted between the brackets, so callers pass quoted paths separated by commas,
	// or nothing for an empty list. Call it before the file system starts, as the roots are built
	// from the bootstrap then.
	void use_bootstrap(const std::string& roots_json)
	{
		const std::string path = game_file("boot.json", "{\"version\": 1, \"mod_id\": \"main\", \"workfolder\": \"" +
		                                                     game().string() + "\", \"roots\": [" + roots_json + "]}");
		mod_bootstrap_init(path.c_str(), nullptr);
		ASSERT_NE(mod_bootstrap_get(), nullptr);
	}
};

TEST_F(CFileBootstrapTest, BootstrapRootsReplaceTheModList)
{
	fs::create_directories(game() / "mods/a");
	fs::create_directories(game() / "mods/b");
	use_bootstrap("\"" + game_dir() + "mods/a\", \"" + game_dir() + "mods/b\"");
	set_mods("ignored");
	// The bootstrap names the game folder: the current folder plays no part.
	fs::create_directories(game() / "elsewhere/deeper");
	fs::current_path(game() / "elsewhere/deeper");
	ASSERT_EQ(cfile_init(nullptr), 0);
	// current_path() gives a path with links resolved, so the expected one is made canonical as
	// well; the temporary folder may be reached through a link.
	EXPECT_EQ(fs::current_path(), fs::canonical(game() / "elsewhere/deeper"));
	EXPECT_EQ(with_slash(Cfile_root_dir), with_slash(mod_bootstrap_get()->workfolder));

	// The user folder, the two bootstrap mods, the work folder and the memory root. The list
	// passed to set_mods adds none.
	ASSERT_EQ(Num_roots, 5);
	EXPECT_EQ(cf_get_root(0)->path, user_dir());
	EXPECT_EQ(cf_get_root(0)->location_flags, USER | BASE);
	EXPECT_EQ(cf_get_root(1)->location_flags, GAME | PRIMARY);
	EXPECT_TRUE(cf_get_root(1)->read_only);
	EXPECT_EQ(cf_get_root(2)->location_flags, GAME | SECONDARY);
	EXPECT_TRUE(cf_get_root(2)->read_only);
	EXPECT_EQ(cf_get_root(3)->path, with_slash(mod_bootstrap_get()->workfolder));
	EXPECT_EQ(cf_get_root(3)->location_flags, GAME | BASE);
	EXPECT_FALSE(cf_get_root(3)->read_only);

	// Read-only mod roots never take new files.
	std::string path;
	// The last argument decides whether read-only roots are left out. With true no PRIMARY root
	// remains and the call fails; with false the first mod's path is given.
	EXPECT_FALSE(cf_create_default_path_string(path, CF_TYPE_TABLES, "a.tbl", PRIMARY, true));
	EXPECT_TRUE(cf_create_default_path_string(path, CF_TYPE_TABLES, "a.tbl", PRIMARY, false));
	EXPECT_EQ(path, with_slash(mod_bootstrap_get()->roots[0]) + "data/tables/a.tbl");
}

TEST_F(CFileBootstrapTest, EmptyBootstrapLeavesBaseRootsPrimary)
{
	use_bootstrap("");
	start();
	// User folder, game folder and memory. With no mods listed, the base folders become PRIMARY,
	// as they do without a bootstrap.
	ASSERT_EQ(Num_roots, 3);
	EXPECT_EQ(cf_get_root(0)->location_flags, USER | BASE | PRIMARY);
	EXPECT_EQ(cf_get_root(1)->location_flags, GAME | BASE | PRIMARY);
}

TEST_F(CFileTest, PackagesFollowTheirFolderRoot)
{
	using data_fixtures::QpEntry;
	// The entries are read in order: each folder goes one level down and each ".." one level up,
	// so the two at the end close tables and data. Both files get the same text, which tells later
	// which package was read.
	const auto pack = [](const std::string& text) {
		return data_fixtures::make_qp({QpEntry::folder("data"), QpEntry::folder("tables"),
		                               QpEntry::file("ships.tbl", text), QpEntry::file("packed.tbl", text),
		                               QpEntry::folder(".."), QpEntry::folder("..")});
	};
	const fs::path user_pack = user() / "user.qp";
	fs::create_directories(user_pack.parent_path());
	{
		const auto bytes = pack("user pack");
		// The stream is a temporary, so it is flushed and closed at the end of this statement,
		// before start() looks for packages.
		std::ofstream(user_pack, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
		                                                  static_cast<std::streamsize>(bytes.size()));
	}
	{
		const auto bytes = pack("game pack");
		// Built from a range, because a package may contain zero bytes and a plain C string would
		// end at the first one.
		game_file("game.qp", std::string(bytes.begin(), bytes.end()));
	}
	game_file("data/tables/ships.tbl", "game loose");
	game_file("data/tables/weapons.tbl", "game loose");
	start();

	// Root order: user/, its package, game/, its package, memory.
	ASSERT_EQ(Num_roots, 5);
	EXPECT_EQ(cf_get_root(1)->roottype, CF_ROOTTYPE_PACK);
	EXPECT_EQ(cf_get_root(1)->location_flags, cf_get_root(0)->location_flags);
	EXPECT_EQ(cf_get_root(3)->roottype, CF_ROOTTYPE_PACK);

	// A package of an earlier root beats a loose file of a later one.
	const CFileLocation ships = cf_find_file_location("ships.tbl", CF_TYPE_TABLES);
	ASSERT_TRUE(ships.found);
	// For a packed file full_name is the package itself, and the offset says where the file's
	// bytes begin inside it.
	EXPECT_EQ(ships.full_name, user_pack.string());
	EXPECT_GT(ships.offset, 0u);
	CFileUniquePtr cf(cfopen("ships.tbl", "rb", CF_TYPE_TABLES));
	ASSERT_TRUE(cf);
	char buf[16] = {};
	// Fifteen bytes are asked for but "user pack" has nine: the read must stop at the end of the
	// packed file, not run on into the package.
	EXPECT_EQ(cfread(buf, 1, 15, cf.get()), 9);
	EXPECT_STREQ(buf, "user pack");

	// Within one root the loose file comes before the root's packages.
	const CFileLocation game_ships = cf_find_file_location("ships.tbl", CF_TYPE_TABLES, CF_LOCATION_ROOT_GAME);
	ASSERT_TRUE(game_ships.found);
	EXPECT_EQ(game_ships.full_name, game_dir() + "data/tables/ships.tbl");
	EXPECT_EQ(game_ships.offset, 0u);

	// cf_exists does not count files in packages, while cf_exists_full does; packed.tbl exists
	// only in packages.
	EXPECT_EQ(cf_exists("packed.tbl", CF_TYPE_TABLES), 0);
	EXPECT_EQ(cf_exists_full("packed.tbl", CF_TYPE_TABLES), 1);
	EXPECT_EQ(cf_exists("weapons.tbl", CF_TYPE_TABLES), 1);
}

// The name index behind the lookups: rebuilt with the file index, folded for letter case like the
// name comparison, and a name held under several path types answers each type with its own file.
TEST_F(CFileTest, NameIndexFollowsTheFileIndex)
{
	game_file("data/maps/Hull.PNG", "maps");
	game_file("data/hud/hull.png", "hud");
	start();
	const char* exts[] = {".dds", ".png"};
	const CFileLocationExt maps = cf_find_file_location_ext("HULL", 2, exts, CF_TYPE_MAPS);
	ASSERT_TRUE(maps.found);
	EXPECT_EQ(maps.name_ext, "Hull.PNG");
	const CFileLocationExt hud = cf_find_file_location_ext("hull", 2, exts, CF_TYPE_HUD);
	ASSERT_TRUE(hud.found);
	EXPECT_EQ(hud.full_name, game_dir() + "data/hud/hull.png");
	// The name is in the index under two other path types, which must not answer for this one.
	EXPECT_FALSE(cf_find_file_location_ext("hull", 2, exts, CF_TYPE_TABLES).found);

	// A dotted base name takes the full walk and finds the same record.
	game_file("data/maps/a.b.dds", "dotted");
	cf_build_secondary_filelist(nullptr);
	const CFileLocationExt dotted = cf_find_file_location_ext("a.b", 2, exts, CF_TYPE_MAPS);
	ASSERT_TRUE(dotted.found);
	EXPECT_EQ(dotted.name_ext, "a.b.dds");

	std::filesystem::remove(game() / "data/maps/Hull.PNG");
	game_file("data/maps/fresh.dds", "fresh");
	cf_build_secondary_filelist(nullptr);
	// hull.png is still indexed for the hud folder, so this miss shows that the removed maps
	// record is gone and that the other type does not stand in for it.
	EXPECT_EQ(cf_find_file_location_ext("hull", 2, exts, CF_TYPE_MAPS).found, false);
	const CFileLocationExt fresh = cf_find_file_location_ext("FRESH", 2, exts, CF_TYPE_MAPS);
	ASSERT_TRUE(fresh.found);
	EXPECT_EQ(fresh.name_ext, "fresh.dds");
}
