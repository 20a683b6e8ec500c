// The "CFile" script library ("cf") and the "file" type. Every name a script gives is kept inside
// the folder of the path type it names.

#include "cfile/cfile.h"
#include "cfile/cfilesystem.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace scripting {
namespace api {

// Lets scripts find, list, open, rename and delete files, and read or write them through a file
// object. Library functions turn the folder text into a path type and check the name before they
// reach the cfile layer. An opened CFILE is then owned by one cfile_h, which can be moved and
// closes the file when it is destroyed. Methods of the file type first obtain a valid handle,
// mostly through valid_file, and then work at the file's current position, which successive calls
// share.
cfile_h::cfile_h(cfile_h&& other) noexcept : _cfp(std::exchange(other._cfp, nullptr)) {}

// Swapping hands the file previously held here to the other object, whose destructor or next
// close() deals with it. Neither file is lost, and assigning an object to itself changes nothing.
cfile_h& cfile_h::operator=(cfile_h&& other) noexcept
{
	std::swap(_cfp, other._cfp);
	return *this;
}

// Warns only when the script left the file open: after an explicit close(), or after being moved
// from, the pointer is null and destruction is silent. The name has to be read before close(),
// while the CFILE still exists.
cfile_h::~cfile_h()
{
	if (_cfp != nullptr && cf_is_valid(_cfp)) {
		const char* name = cf_get_filename(_cfp);
		Warning(LOCATION,
		        "Lua cfile handle of file %s has been left open!\nYou should close the file with the object's close() "
		        "method explicitly.\n",
		        name != nullptr ? name : "");
	}
	close();
}

// May be called repeatedly. The cf_is_valid test skips a CFILE that the file layer no longer
// regards as open, and clearing the pointer afterwards keeps a later call or the destructor from
// closing it again.
void cfile_h::close()
{
	if (_cfp != nullptr && cf_is_valid(_cfp)) {
		cfclose(_cfp);
	}
	_cfp = nullptr;
}

// Accepts a bare file name only. Separators and the drive colon are refused, as are "." and "..",
// which contain no separator but name folders. The null test comes first because the string
// functions after it need a real string.
bool script_file_name_is_confined(const char* name)
{
	if (name == nullptr || name[0] == '\0' || strpbrk(name, "/\\:") != nullptr) {
		return false;
	}
	return strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && cf_is_confined_name(name);
}

const ade_lib l_CFile("CFile", nullptr, "cf", "CFile VT2 filesystem access");

namespace {

// The path type a script's folder text names; an empty text gives empty_type.
int path_type_of(const char* path, int empty_type)
{
	// What an empty folder text means depends on the caller: any folder for fileExists and
	// openFile, the root for listFiles, and an invalid type for deleteFile and renameFile, which
	// thereby insist on a named folder.
	if (path == nullptr || path[0] == '\0') {
		return empty_type;
	}
	return cfile_get_path_type(path);
}

// Used where searching every folder is acceptable. Functions that need one definite folder test
// CF_TYPE_SPECIFIED directly instead.
bool path_is_usable(int type)
{
	return type == CF_TYPE_ANY || CF_TYPE_SPECIFIED(type);
}

int cf_deleteFile(lua_State* L)
{
	const char* name = nullptr;
	const char* path = nullptr;
	if (!ade_get_args(L, "ss", &name, &path)) {
		return ade_set_error(L, "b", false);
	}
	const int type = path_type_of(path, CF_TYPE_INVALID);
	// Both checks precede the call, so a refused folder or name never reaches cf_delete.
	if (!CF_TYPE_SPECIFIED(type) || !script_file_name_is_confined(name)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", cf_delete(name, type, CF_LOCATION_ALL) != 0);
}
const ade_func l_CFile_deleteFile("deleteFile", cf_deleteFile, l_CFile, "string Filename, string Path",
                                  "Deletes given file. Path must be specified. Use a slash for the root directory.",
                                  "boolean", "True if deleted, false");

int cf_fileExists(lua_State* L)
{
	const char* name = nullptr;
	// Optional arguments that the script leaves out keep these initial values, so
	// fileExists("a.txt") looks in any folder with check_packages off.
	const char* path = "";
	bool check_packages = false;
	if (!ade_get_args(L, "s|sb", &name, &path, &check_packages)) {
		return 0;
	}
	const int type = path_type_of(path, CF_TYPE_ANY);
	if (!path_is_usable(type) || !script_file_name_is_confined(name)) {
		return ade_set_error(L, "b", false);
	}
	const int found = check_packages ? cf_exists_full(name, type) : cf_exists(name, type);
	return ade_set_args(L, "b", found != 0);
}
const ade_func l_CFile_fileExists("fileExists", cf_fileExists, l_CFile,
                                  "string Filename, [string Path = \"\", boolean CheckQPs = false]",
                                  "Checks if a file exists. Use a blank string for path for any directory, or a "
                                  "slash for the root directory.",
                                  "boolean", "True if file exists, false or nil otherwise");

int cf_listFiles(lua_State* L)
{
	const char* dir = nullptr;
	const char* filter = nullptr;
	if (!ade_get_args(L, "ss", &dir, &filter)) {
		return 0;
	}
	// Must precede the search below, which starts at filter + 1 and would begin past the
	// terminator of an empty string.
	if (filter[0] == '\0') {
		os::dialogs::LuaError(L, "The filter \"%s\" is not valid! It may not be empty.", filter);
		return 0;
	}
	const char* sub = strstr(filter + 1, "/*");
	if (filter[0] != '*' && sub == nullptr) {
		os::dialogs::LuaError(L, "The filter \"%s\" is not valid! The first character must be a '*', or it must "
		                         "follow a path.",
		                      filter);
		return 0;
	}
	// A sub-folder in the filter would reach outside the directory's folder.
	if (strpbrk(filter, "/\\:") != nullptr || strstr(filter, "..") != nullptr) {
		os::dialogs::LuaError(L, "The filter \"%s\" is not valid! It must not name another folder.", filter);
		return 0;
	}
	const int type = path_type_of(dir, CF_TYPE_ROOT);
	if (!CF_TYPE_SPECIFIED(type)) {
		os::dialogs::LuaError(L, "The directory \"%s\" is not valid!", dir);
		return 0;
	}
	// The listed names come without their extension, so it is taken from the filter and put back:
	// with "*.txt", a listed name "notes" becomes "notes.txt". A filter without a dot, such as
	// "*", adds nothing.
	const char* dot = strchr(filter, '.');
	const TQX_string extension = dot != nullptr ? dot : "";
	TQX_vector<TQX_string> names;
	cf_get_file_list(names, type, filter, CF_SORT_NAME, nullptr, CF_LOCATION_ALL);
	// The table stays on the stack while it is filled. Each name is pushed above it, which puts
	// the table at index -2, and lua_rawseti pops the name again. Keys start at 1, as Lua lists
	// expect.
	lua_createtable(L, static_cast<int>(names.size()), 0);
	int i = 1;
	for (const auto& n : names) {
		const TQX_string full = n + extension;
		lua_pushlstring(L, full.data(), full.size());
		lua_rawseti(L, -2, i++);
	}
	return 1;
}
const ade_func l_CFile_listFiles("listFiles", cf_listFiles, l_CFile, "string directory, string filter",
                                 "Lists all the files in the specified directory matching a filter. The filter must "
                                 "have the format \"*<rest>\" (the wildcard has to appear at the start).",
                                 "table", "A table with all files in the directory or nil on error");

int cf_openFile(lua_State* L)
{
	const char* name = nullptr;
	// The defaults open a file for reading from any folder when only a name is given.
	const char* mode = "r";
	const char* path = "";
	if (!ade_get_args(L, "s|ss", &name, &mode, &path)) {
		return ade_set_error(L, "o", get_l_File()->Set(cfile_h()));
	}
	const int type = path_type_of(path, CF_TYPE_ANY);
	if (!path_is_usable(type) || !script_file_name_is_confined(name)) {
		return ade_set_error(L, "o", get_l_File()->Set(cfile_h()));
	}
	// One of these characters anywhere in the mode counts as writing, so "r+" does while "r" and
	// "rb" do not. Writing needs a definite folder, since "any" would not say where the file
	// belongs.
	const bool writes = strpbrk(mode, "w+a") != nullptr;
	if (type == CF_TYPE_ANY && writes) {
		return ade_set_error(L, "o", get_l_File()->Set(cfile_h()));
	}
	CFILE* cfp = cfopen(name, mode, type, false, CF_LOCATION_ALL);
	if (cfp == nullptr || !cf_is_valid(cfp)) {
		return ade_set_error(L, "o", get_l_File()->Set(cfile_h()));
	}
	// From here the cfile_h owns the CFILE. The failure paths above return an empty cfile_h
	// instead, so scripts get a file object either way and can test whether it is valid.
	return ade_set_args(L, "o", get_l_File()->Set(cfile_h(cfp)));
}
const ade_func l_CFile_openFile("openFile", cf_openFile, l_CFile,
                                "string Filename, [string Mode=\"r\", string Path = \"\"]",
                                "Opens a file. 'Mode' uses standard C fopen arguments. In read mode use a blank "
                                "string for path for any directory, or a slash for the root directory. When using "
                                "write mode a valid path must be specified.",
                                "file", "File handle, or invalid file handle if the specified file couldn't be "
                                        "opened");

int cf_openTempFile(lua_State* L)
{
	// The temporary file gets the same owning handle as any other, so leaving it open also
	// triggers the destructor's warning.
	return ade_set_args(L, "o", get_l_File()->Set(cfile_h(ctmpfile())));
}
const ade_func l_CFile_openTempFile("openTempFile", cf_openTempFile, l_CFile, nullptr,
                                    "Opens a temp file that is automatically deleted when closed", "file",
                                    "File handle, or invalid file handle if tempfile couldn't be created");

int cf_renameFile(lua_State* L)
{
	const char* old_name = nullptr;
	const char* new_name = nullptr;
	const char* path = "";
	if (!ade_get_args(L, "ss|s", &old_name, &new_name, &path)) {
		return ade_set_error(L, "b", false);
	}
	// Although the format lets the path be omitted, the empty default maps to CF_TYPE_INVALID and
	// the call answers false. Both names are checked, since the new one could otherwise lead out
	// of the folder just as the old one could.
	const int type = path_type_of(path, CF_TYPE_INVALID);
	if (!CF_TYPE_SPECIFIED(type) || !script_file_name_is_confined(old_name) ||
	    !script_file_name_is_confined(new_name)) {
		return ade_set_error(L, "b", false);
	}
	// cf_rename reports success as 0, the reverse of cf_delete above, hence the different
	// comparison.
	return ade_set_args(L, "b", cf_rename(old_name, new_name, type, CF_LOCATION_ALL) == 0);
}
const ade_func l_CFile_renameFile("renameFile", cf_renameFile, l_CFile,
                                  "string CurrentFilename, string NewFilename, string Path",
                                  "Renames given file. Path must be specified. Use a slash for the root directory.",
                                  "boolean", "True if file was renamed, otherwise false");

// ---- The file type --------------------------------------------------------------------------------

cfile_h* valid_file(lua_State* L)
{
	// Shared entry check of the methods that take the file first: gives null both when the
	// argument is not a file object and when its file is no longer valid. The pointer refers to
	// the script's own object, so close() through it affects that object and not a copy.
	cfile_h* f = nullptr;
	if (!ade_get_args(L, "o", get_l_File()->GetPtr(&f)) || !f->isValid()) {
		return nullptr;
	}
	return f;
}

int file_close(lua_State* L)
{
	cfile_h* f = valid_file(L);
	if (f == nullptr) {
		return ade_set_args(L, "b", false);
	}
	f->close();
	return ade_set_args(L, "b", true);
}
const ade_func l_File_close("close", file_close, *get_l_File(), nullptr,
                            "Instantly closes file and invalidates all file handles", nullptr, nullptr);

// A file held in memory has no stream to flush: it answers false instead of stopping the game.
int file_flush(lua_State* L)
{
	cfile_h* f = valid_file(L);
	if (f == nullptr || f->get()->fp == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// cflush returns 0 on success, which becomes true for the script.
	return ade_set_args(L, "b", cflush(f->get()) == 0);
}
const ade_func l_File_flush("flush", file_flush, *get_l_File(), nullptr, "Flushes file buffer to disk.", "boolean",
                            "True for success, false on failure");

int file_getName(lua_State* L)
{
	cfile_h* f = valid_file(L);
	if (f == nullptr) {
		return ade_set_error(L, "s", "");
	}
	const char* name = cf_get_filename(f->get());
	return ade_set_args(L, "s", name != nullptr ? name : "");
}
const ade_func l_File_getName("getName", file_getName, *get_l_File(), nullptr,
                              "Returns the name of the given file", "string",
                              "Name of the file handle, or an empty string if it doesn't have one, or the handle is "
                              "invalid");

int file_getPath(lua_State* L)
{
	cfile_h* f = valid_file(L);
	if (f == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// The type must be tested before it is used as an index into Pathtypes, and "any" is answered
	// first with a text of its own because it is not a single folder.
	const int type = cf_get_dir_type(f->get());
	if (type == CF_TYPE_ANY) {
		return ade_set_args(L, "s", "<any path>");
	}
	const char* path = CF_TYPE_SPECIFIED(type) ? Pathtypes[type].path : nullptr;
	return ade_set_args(L, "s", path != nullptr ? path : "");
}
const ade_func l_File_getPath("getPath", file_getPath, *get_l_File(), nullptr,
                              "Determines path of the given file", "string",
                              "Path string of the file handle, or an empty string if it doesn't have one, or the "
                              "handle is invalid");

// Text up to its first zero byte, as the reads hand it to scripts.
void push_text(lua_State* L, const char* data, size_t size)
{
	// For the five bytes "ab", zero, "cd" this pushes "ab". Without a zero byte the given size is
	// used, so the data need not be terminated.
	const void* zero = memchr(data, '\0', size);
	lua_pushlstring(L, data, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - data) : size);
}

// Tells a count written as text from an unknown format. The cast matters because isdigit is
// undefined for negative char values, which bytes above 127 can become.
bool has_digit(const char* s)
{
	for (; *s != '\0'; ++s) {
		if (isdigit(static_cast<unsigned char>(*s))) {
			return true;
		}
	}
	return false;
}

int file_read(lua_State* L)
{
	cfile_h* f = valid_file(L);
	if (f == nullptr) {
		return 0;
	}
	CFILE* cfp = f->get();
	// The argument count is fixed before any result is pushed, because results go on the same
	// stack and would otherwise be taken for further arguments. Argument 1 is the file itself, so
	// formats start at 2. Results pile up in argument order and the returned count tells Lua how
	// many to take.
	const int base = lua_gettop(L);
	int pushed = 0;
	for (int arg = 2; arg <= base; ++arg) {
		long count = -1;
		// The actual type is compared because lua_isstring also accepts numbers, which would then
		// miss their own branch below.
		if (lua_type(L, arg) == LUA_TSTRING) {
			const char* fmt = lua_tostring(L, arg);
			if (stricmp(fmt, "*n") == 0) {
				double d = 0.0;
				if (cfread_lua_number(&d, cfp) == -1) {
					// A number that cannot be read discards the results already pushed, so the
					// whole call returns nothing.
					lua_settop(L, base);
					return 0;
				}
				lua_pushnumber(L, d);
				++pushed;
				continue;
			}
			if (stricmp(fmt, "*a") == 0) {
				const int pos = cftell(cfp);
				if (pos < 0) {
					Error(LOCATION, "Critical error reading Lua file; could not cftell.");
					return 0;
				}
				const int len = cfilelength(cfp);
				// Sized to what remains: at position 40 of a 100-byte file the buffer is 60 bytes.
				// At the end of the file it is empty, nothing is read, and the script gets an
				// empty string rather than nil.
				TQX_string buf(len > pos ? static_cast<size_t>(len - pos) : 0, '\0');
				const int got = buf.empty() ? 0 : cfread(buf.data(), 1, static_cast<int>(buf.size()), cfp);
				push_text(L, buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
				++pushed;
				continue;
			}
			if (stricmp(fmt, "*l") == 0) {
				// The buffer leaves room for 10239 characters and the terminator, so a longer line
				// arrives in pieces over several reads.
				char buf[10240];
				if (cfgets(buf, sizeof(buf), cfp) == nullptr) {
					lua_pushnil(L);
				} else {
					// Cuts at the first carriage return or line feed, which covers both
					// line-ending styles. If there is neither, strcspn stops at the terminator and
					// the line is unchanged.
					buf[strcspn(buf, "\r\n")] = '\0';
					lua_pushstring(L, buf);
				}
				++pushed;
				continue;
			}
			// A format without digits that matched none of the above is skipped and adds no
			// result, so later results move up one place.
			if (!has_digit(fmt)) {
				continue;
			}
			count = strtol(fmt, nullptr, 10);
		} else if (lua_type(L, arg) == LUA_TNUMBER) {
			const double d = lua_tonumber(L, arg);
			// Limited before the cast, because converting a double that does not fit into long is
			// undefined. Fractions are cut off: 2.9 asks for 2 bytes.
			count = d >= 2147483647.0 ? 2147483647L : d <= -2147483648.0 ? -2147483647L : static_cast<long>(d);
		} else {
			os::dialogs::LuaError(L, "Invalid argument passed to file:read");
			continue;
		}
		if (count < 1) {
			if (cfeof(cfp)) {
				lua_pushstring(L, "");
			} else {
				lua_pushnil(L);
			}
			++pushed;
			continue;
		}
		// Never more than the file still holds, however large the count a script asks for.
		const int pos = cftell(cfp);
		// With 10 bytes left, a request for 50 reads 10, which also keeps the buffer from being
		// sized by the script's number. A failed cftell counts as nothing left and leads to nil.
		const long left = pos >= 0 ? cfilelength(cfp) - pos : 0;
		const long want = count < left ? count : left;
		TQX_string buf(want > 0 ? static_cast<size_t>(want) : 0, '\0');
		const int got = want > 0 ? cfread(buf.data(), 1, static_cast<int>(want), cfp) : 0;
		if (got <= 0) {
			lua_pushnil(L);
		} else {
			// The file position moves on by all bytes read, even if the pushed text ends earlier
			// at a zero byte. readBytes keeps such data whole.
			push_text(L, buf.data(), static_cast<size_t>(got));
		}
		++pushed;
	}
	return pushed;
}
const ade_func l_File_read("read", file_read, *get_l_File(), "number|string, any...",
                           "Reads part of or all of a file, depending on arguments passed. Based on basic Lua file:read "
                           "function. Returns nil when the end of the file is reached.<br><ul><li>\"*n\" - Reads a "
                           "number.</li><li>\"*a\" - Reads the rest of the file and returns it as a string.</li><li>"
                           "\"*l\" - Reads a line. Skips the end of line markers.</li><li>(number) - Reads given "
                           "number of characters, then returns them as a string.</li></ul>",
                           "string", "Requested data, or nil if the function fails");

int file_seek(lua_State* L)
{
	cfile_h* f = nullptr;
	const char* whence = nullptr;
	int offset = 0;
	if (!ade_get_args(L, "o|si", get_l_File()->GetPtr(&f), &whence, &offset) || !f->isValid()) {
		return 0;
	}
	CFILE* cfp = f->get();
	// Without arguments, or with "cur" and offset 0, nothing moves and the method only reports the
	// position.
	if (whence != nullptr && !(stricmp(whence, "cur") == 0 && offset == 0)) {
		int mode = CF_SEEK_CUR;
		if (stricmp(whence, "set") == 0) {
			mode = CF_SEEK_SET;
		} else if (stricmp(whence, "end") == 0) {
			mode = CF_SEEK_END;
		} else if (stricmp(whence, "cur") != 0) {
			os::dialogs::LuaError(L, "Invalid where argument passed to seek() - '%s'", whence);
		}
		if (cfseek(cfp, offset, mode) != 0) {
			return ade_set_args(L, "b", false);
		}
	}
	// Asked after the move, so seek("end") returns the offset of the file's end, and the same call
	// serves as the plain position query.
	const int pos = cftell(cfp);
	if (pos < 0) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "i", pos);
}
const ade_func l_File_seek("seek", file_seek, *get_l_File(), "[string Whence=\"cur\", number Offset=0]",
                           "Changes position of file, or gets location. Whence can be:<li>\"set\" - File start.</li>"
                           "<li>\"cur\" - Current position in file.</li><li>\"end\" - File end.</li></ul>",
                           "number", "new offset, or false or nil on failure");

int file_write(lua_State* L)
{
	cfile_h* f = valid_file(L);
	if (f == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	int written = 0;
	// Counts the items written, not bytes: write("abc", 5) gives 2 when both succeed. Arguments of
	// other types are passed over without being counted.
	for (int arg = 2; arg <= lua_gettop(L) && lua_type(L, arg) != LUA_TNONE; ++arg) {
		if (lua_type(L, arg) == LUA_TSTRING) {
			const char* s = lua_tostring(L, arg);
			written += cfwrite(s, 1, static_cast<int>(strlen(s)), f->get()) != 0 ? 1 : 0;
		} else if (lua_type(L, arg) == LUA_TNUMBER) {
			char buf[64];
			// Fourteen significant digits with trailing zeros dropped: 3 is written as "3" and 0.1
			// as "0.1".
			snprintf(buf, sizeof(buf), "%.14g", lua_tonumber(L, arg));
			written += cfwrite(buf, 1, static_cast<int>(strlen(buf)), f->get()) != 0 ? 1 : 0;
		}
	}
	return ade_set_args(L, "i", written);
}
const ade_func l_File_write("write", file_write, *get_l_File(), "string|number, any...",
                            "Writes a series of Lua strings or numbers to the current file.", "number",
                            "Number of items successfully written.");

int file_writeBytes(lua_State* L)
{
	cfile_h* f = nullptr;
	bytearray_h* bytes = nullptr;
	// Fetches both objects in one call instead of using valid_file, so the file's validity has to
	// be checked here.
	if (!ade_get_args(L, "oo", get_l_File()->GetPtr(&f), get_l_Bytearray()->GetPtr(&bytes)) || !f->isValid()) {
		return ade_set_error(L, "i", 0);
	}
	const auto& data = bytes->data();
	// An element size of 1 makes the result of cfwrite a count of bytes.
	return ade_set_args(L, "i", cfwrite(data.data(), 1, static_cast<int>(data.size()), f->get()));
}
const ade_func l_File_writeBytes("writeBytes", file_writeBytes, *get_l_File(), "bytearray bytes",
                                 "Writes the specified data to the file", "number", "Number of bytes successfully "
                                                                                     "written.");

int file_readBytes(lua_State* L)
{
	cfile_h* f = valid_file(L);
	if (f == nullptr) {
		return ade_set_error(L, "o", get_l_Bytearray()->Set(bytearray_h()));
	}
	// Rewinds first so that the whole file is read whatever was consumed before. The old position
	// is not restored, so a script that wants to continue from it must save it with seek() and
	// return there.
	cfseek(f->get(), 0, CF_SEEK_SET);
	const int len = cfilelength(f->get());
	TQX_vector<unsigned char> data(len > 0 ? static_cast<size_t>(len) : 0);
	if (!data.empty()) {
		const int got = cfread(data.data(), 1, len, f->get());
		// A short read trims the array to the bytes received, so no zero filler reaches the
		// script; a failed read leaves it empty.
		data.resize(got > 0 ? static_cast<size_t>(got) : 0);
	}
	return ade_set_args(L, "o", get_l_Bytearray()->Set(bytearray_h(std::move(data))));
}
const ade_func l_File_readBytes("readBytes", file_readBytes, *get_l_File(), nullptr,
                                "Reads the entire contents of the file as a byte array.<br><b>Warning:</b> This may "
                                "change the position inside the file.",
                                "bytearray", "The bytes read");

} // namespace

} // namespace api
} // namespace scripting
