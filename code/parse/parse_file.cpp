// Reading a table file into the raw parse buffer through the file system, then processing it.

#include <cstdlib>

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "parse/encrypt.h"
#include "parse/parselo.h"

namespace {
// The legacy 7-bit scrambling packs 8 characters into 7 bytes.
size_t unscrambled_capacity(size_t scrambled_len)
{
	return scrambled_len + scrambled_len / 7 + 8;
}
} // namespace

void read_raw_file_text(const char* filename, int mode, char* raw_text)
{
	if (filename == nullptr) {
		throw parse::FileOpenException("Filename must not be null!");
	}

	CFILE* mf = _cfopen(LOCATION, filename, "rb", mode, false, CF_LOCATION_ALL);
	if (mf == nullptr) {
		nprintf(("Error", "Wokka!  Error opening file (%s)!\n", filename));
		throw parse::FileOpenException("Failed to open file");
	}

	const int file_len = cfilelength(mf);
	if (file_len <= 0) {
		nprintf(("Error", "Oh noes!!  File is empty! (%s)!\n", filename));
		cfclose(mf);
		throw parse::ParseException("File is empty");
	}

	const size_t len = static_cast<size_t>(file_len);
	if (raw_text == nullptr) {
		allocate_parse_text(len + 1);
		raw_text = Parse_text_raw;
	}

	const int probe = std::min(file_len, 10);
	cfread(raw_text, 1, probe, mf);
	const bool scrambled = is_encrypted(raw_text) != 0;
	cfseek(mf, 0, CF_SEEK_SET);

	if (scrambled) {
		TQX_vector<char> scrambled_text(len);
		cfread(scrambled_text.data(), 1, file_len, mf);
		// The shared buffers grow to the unscrambled size before anything is written into them.
		if (raw_text == Parse_text_raw) {
			allocate_parse_text(unscrambled_capacity(len));
			raw_text = Parse_text_raw;
		}
		int unscrambled_len = 0;
		unencrypt(scrambled_text.data(), file_len, raw_text, &unscrambled_len);
		raw_text[unscrambled_len] = '\0';
	} else {
		const int got = cfread(raw_text, 1, file_len, mf);
		raw_text[got > 0 ? got : 0] = '\0';
	}

	cfclose(mf);
}

void read_file_text(const char* filename, int mode, char* processed_text, char* raw_text)
{
	if (filename == nullptr) {
		throw parse::FileOpenException("Filename must not be null!");
	}
	strcpy_s(Current_filename, filename);

	if (!Bookmarks.empty() && (processed_text == nullptr || raw_text == nullptr)) {
		Error(LOCATION, "ERROR: Neither processed_text nor raw_text may be NULL when parsing is paused!!\n");
		return;
	}

	read_raw_file_text(filename, mode, raw_text);
	process_raw_file_text(processed_text, raw_text);
}

void read_file_text_from_default(const default_file& file, char* processed_text, char* raw_text)
{
	TQX_string name = "internal default file ";
	name += file.filename;
	strcpy_s(Current_filename, name.c_str());

	if (!Bookmarks.empty() && (processed_text == nullptr || raw_text == nullptr)) {
		Error(LOCATION, "ERROR: Neither \"processed_text\" nor \"raw_text\" may be NULL when parsing is paused!!\n");
		return;
	}

	if (raw_text == nullptr) {
		allocate_parse_text(file.size + 1);
		raw_text = Parse_text_raw;
	}
	if (raw_text != file.data) {
		memcpy(raw_text, file.data, file.size);
	}
	raw_text[file.size] = '\0';
	process_raw_file_text(processed_text, raw_text);
}

void read_file_bytes(const char* filename, int mode, char* raw_bytes)
{
	if (filename == nullptr) {
		throw parse::FileOpenException("Filename must not be null!");
	}
	if (!Bookmarks.empty() && raw_bytes == nullptr) {
		Error(LOCATION, "ERROR: raw_bytes may not be NULL when parsing is paused!!\n");
		return;
	}

	CFILE* mf = _cfopen(LOCATION, filename, "rb", mode, false, CF_LOCATION_ALL);
	if (mf == nullptr) {
		nprintf(("Error", "Wokka!  Error opening file (%s)!\n", filename));
		throw parse::FileOpenException("Failed to open file");
	}
	const int file_len = cfilelength(mf);
	if (file_len <= 0) {
		nprintf(("Error", "Oh noes!!  File is empty! (%s)!\n", filename));
		cfclose(mf);
		throw parse::ParseException("File is empty");
	}
	if (raw_bytes == nullptr) {
		allocate_parse_text(static_cast<size_t>(file_len) + 1);
		raw_bytes = Parse_text_raw;
	}
	const int got = cfread(raw_bytes, 1, file_len, mf);
	raw_bytes[got > 0 ? got : 0] = static_cast<char>(0xFF);
	cfclose(mf);
}
