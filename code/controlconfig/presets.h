#pragma once
// Control presets stored as JSON files in "data/players/presets", one file a preset.

#include "controlconfig/controlsconfig.h"

#include <jansson.h>

#include <stdexcept>

struct CFILE;

// Reads every preset file and appends each acceptable one to Control_config_presets; a file
// named `clone` is appended even when its bindings duplicate another preset's. A file that cannot
// be read as a preset is skipped with a "PST =>" line on the log.
void load_preset_files(const TQX_string& clone = "");
// True when the preset's file was written. The name must be a safe file name (see
// preset_name_is_safe); nothing is written outside the presets folder.
bool save_preset_file(CC_preset preset, bool overwrite);
// True when the file was deleted (the list is then reloaded).
bool delete_preset_file(CC_preset preset);
// Drops the presets read from files and reads the files again; the built-in default and the
// defaults table's presets stay.
void reload_preset_files();
// The first preset whose bindings equal new_preset's, or the end of the list.
TQX_vector<CC_preset>::iterator preset_find_duplicate(const CC_preset& new_preset);
bool preset_file_exists(TQX_string name);
// 1 to 31 characters, none of them a path separator, a drive colon or a control character, no
// "..", and no leading '.'.
bool preset_name_is_safe(const TQX_string& name);

namespace io {
namespace presets {

constexpr int PRESET_FILE_SIGNATURE = 0x5F545350; // "PST_" in little-endian byte order
constexpr unsigned PRESET_FILE_VERSION = 1;

enum class Section { Invalid = -1, Unnamed = 0, Actions = 1, Primary = 2, Secondary = 3, V1 = 4 };

const char* lookupSectionName(Section section);
Section lookupSectionValue(const char* name);

// A document that parses but does not have the form of a preset file.
class PresetFileError : public std::runtime_error {
  public:
	explicit PresetFileError(const std::string& msg) : std::runtime_error(msg) {}
};

// A cursor over the JSON document of one preset file, for reading or for writing. Reads of a
// missing member or one of the wrong type raise PresetFileError; misuse of the cursor asserts.
class PresetFileHandler {
  public:
	static constexpr size_t INVALID_SIZE = static_cast<size_t>(-1);

	// Takes ownership of cfp. For reading the whole file is parsed (json_exception when it does
	// not parse); for writing the document starts as an empty object.
	PresetFileHandler(CFILE* cfp, bool reading);
	~PresetFileHandler();
	PresetFileHandler(const PresetFileHandler&) = delete;
	PresetFileHandler& operator=(const PresetFileHandler&) = delete;

	int readInt(const char* key);
	TQX_string readString(const char* key);

	bool exists(const char* name) const;
	bool sectionExists(Section section) const;
	void ensureExists(const char* name) const;
	void ensureNotExists(const char* name) const;

	bool beginSectionRead(Section section);
	void endSectionRead();
	bool beginArrayRead(Section section, size_t& size);
	void nextArrayElement();
	void endArrayRead();

	void beginSectionWrite(Section section);
	void beginArrayWrite(Section section);
	void endSectionWrite();
	void endArrayWrite();

	void writeInt(const char* key, int value);
	void writeString(const char* key, const char* value);

	// Writes the document to the file; false when the write failed.
	bool flush();

  private:
	void pushElement(json_t* el);
	void popElement();
	json_t* arrayElement() const;

	CFILE* _cfp = nullptr;
	json_t* _rootObj = nullptr;
	json_t* _currentEl = nullptr;
	TQX_vector<json_t*> _elementStack;
	TQX_vector<json_t*> _parentStack;
	size_t _arrayIndex = INVALID_SIZE;
};

} // namespace presets
} // namespace io
