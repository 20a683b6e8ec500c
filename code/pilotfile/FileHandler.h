#pragma once

// Record handlers: named, typed values in numbered sections and arrays, in the JSON encoding of
// pilot files or the sectioned little-endian binary one. A handler owns the file it is given.

#include <stdexcept>

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"

struct json_t;

enum class Section : int32_t {
	Invalid = -1,
	Unnamed = 0,
	Flags = 1,
	Info = 2,
	Loadout = 3,
	Controls = 4,
	Multiplayer = 5,
	Scoring = 6,
	ScoringMulti = 7,
	Techroom = 8,
	HUD = 9,
	Settings = 16,
	RedAlert = 17,
	Variables = 18,
	Missions = 19,
	Cutscenes = 20,
	LastMissions = 21,
	Containers = 22,
};

// The key of a section in the JSON encoding; null for Unnamed and unknown ids.
const char* lookupSectionName(Section section);
// Exact, case-sensitive; Invalid for a key no section has.
Section lookupSectionValue(const char* name);

namespace pilot {

// Data that does not fit what the reader expects. Thrown instead of ending the program, so that
// one damaged pilot file fails its own load and nothing else.
class data_error : public std::runtime_error {
  public:
	using std::runtime_error::runtime_error;
};

class FileHandler {
  public:
	virtual ~FileHandler() = default;

	virtual void writeByte(const char* name, int8_t value) = 0;
	virtual void writeUByte(const char* name, uint8_t value) = 0;
	virtual void writeShort(const char* name, int16_t value) = 0;
	virtual void writeInt(const char* name, int32_t value) = 0;
	virtual void writeUInt(const char* name, uint32_t value) = 0;
	virtual void writeFloat(const char* name, float value) = 0;
	virtual void writeString(const char* name, const char* str) = 0;

	virtual void beginWritingSections() = 0;
	virtual void startSectionWrite(Section id) = 0;
	virtual void endSectionWrite() = 0;
	virtual void endWritingSections() = 0;

	virtual void startArrayWrite(const char* name, size_t size, bool short_index = false) = 0;
	virtual void endArrayWrite() = 0;

	virtual void flush() = 0;

	virtual int8_t readByte(const char* name) = 0;
	virtual uint8_t readUByte(const char* name) = 0;
	virtual int16_t readShort(const char* name) = 0;
	virtual int32_t readInt(const char* name) = 0;
	virtual uint32_t readUInt(const char* name) = 0;
	virtual float readFloat(const char* name) = 0;
	virtual TQX_string readString(const char* name) = 0;
	// The string must be shorter than max_size; copied with its terminator.
	virtual void readString(const char* name, char* dest, size_t max_size);

	virtual void beginSectionRead() = 0;
	virtual bool hasMoreSections() = 0;
	virtual Section nextSection() = 0;
	virtual void endSectionRead() = 0;

	// The element count; read each element's values, then nextArraySection.
	virtual size_t startArrayRead(const char* name, bool short_index = false) = 0;
	virtual void nextArraySection() = 0;
	virtual void endArrayRead() = 0;
};

class BinaryFileHandler : public FileHandler {
	struct SectionOffset {
		Section id;
		size_t offset;
	};

	CFILE* _cfp = nullptr;
	TQX_vector<SectionOffset> _sectionOffsets;
	bool _writingSections = false;
	size_t _section_start_pos = INVALID_SIZE;
	size_t _section_end_pos = INVALID_SIZE;
	bool _in_array = false;

  public:
	static constexpr size_t INVALID_SIZE = static_cast<size_t>(-1);

	explicit BinaryFileHandler(CFILE* cfp);
	~BinaryFileHandler() override;

	void writeByte(const char* name, int8_t value) override;
	void writeUByte(const char* name, uint8_t value) override;
	void writeShort(const char* name, int16_t value) override;
	void writeInt(const char* name, int32_t value) override;
	void writeUInt(const char* name, uint32_t value) override;
	void writeFloat(const char* name, float value) override;
	void writeString(const char* name, const char* str) override;
	void beginWritingSections() override;
	void startSectionWrite(Section id) override;
	void endSectionWrite() override;
	void endWritingSections() override;
	void startArrayWrite(const char* name, size_t size, bool short_index) override;
	void endArrayWrite() override;
	void flush() override;

	int8_t readByte(const char* name) override;
	uint8_t readUByte(const char* name) override;
	int16_t readShort(const char* name) override;
	int32_t readInt(const char* name) override;
	uint32_t readUInt(const char* name) override;
	float readFloat(const char* name) override;
	TQX_string readString(const char* name) override;
	void readString(const char* name, char* dest, size_t max_size) override;
	void beginSectionRead() override;
	bool hasMoreSections() override;
	Section nextSection() override;
	void endSectionRead() override;
	size_t startArrayRead(const char* name, bool short_index) override;
	void nextArraySection() override;
	void endArrayRead() override;
};

class JSONFileHandler : public FileHandler {
	CFILE* _cfp = nullptr;
	json_t* _rootObj = nullptr;
	json_t* _currentEl = nullptr;
	TQX_vector<json_t*> _elementStack;
	void* _sectionIterator = nullptr;
	bool _startingSectionIteration = false;
	size_t _arrayIndex = INVALID_SIZE;

	void pushElement(json_t* el);
	void popElement();
	void addMember(const char* name, json_t* value);
	json_t* requireMember(const char* name);

  public:
	static constexpr size_t INVALID_SIZE = static_cast<size_t>(-1);

	// Reading parses the whole file and throws std::runtime_error when it does not parse.
	JSONFileHandler(CFILE* cfp, bool reading);
	~JSONFileHandler() override;

	void writeByte(const char* name, int8_t value) override;
	void writeUByte(const char* name, uint8_t value) override;
	void writeShort(const char* name, int16_t value) override;
	void writeInt(const char* name, int32_t value) override;
	void writeUInt(const char* name, uint32_t value) override;
	void writeFloat(const char* name, float value) override;
	void writeString(const char* name, const char* str) override;
	void beginWritingSections() override;
	void startSectionWrite(Section id) override;
	void endSectionWrite() override;
	void endWritingSections() override;
	void startArrayWrite(const char* name, size_t size, bool short_index) override;
	void endArrayWrite() override;
	// Writes the document; flushed_ok() tells whether every byte reached the file.
	void flush() override;
	bool flushed_ok() const { return _flush_ok; }
	// Hands the file back to the caller, who closes it.
	CFILE* releaseFile()
	{
		CFILE* fp = _cfp;
		_cfp = nullptr;
		return fp;
	}

	int8_t readByte(const char* name) override;
	uint8_t readUByte(const char* name) override;
	int16_t readShort(const char* name) override;
	int32_t readInt(const char* name) override;
	uint32_t readUInt(const char* name) override;
	float readFloat(const char* name) override;
	TQX_string readString(const char* name) override;
	using FileHandler::readString;
	void beginSectionRead() override;
	bool hasMoreSections() override;
	Section nextSection() override;
	void endSectionRead() override;
	size_t startArrayRead(const char* name, bool short_index) override;
	void nextArraySection() override;
	void endArrayRead() override;

  private:
	bool _flush_ok = false;
	int64_t readInteger(const char* name);
};

} // namespace pilot
