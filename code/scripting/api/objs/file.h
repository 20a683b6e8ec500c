#pragma once

// The "file" script value: the owner of one open file of the virtual file system.

struct CFILE;

namespace scripting {
namespace api {

class cfile_h {
  public:
	cfile_h() = default;
	explicit cfile_h(CFILE* cfp) : _cfp(cfp) {}
	cfile_h(cfile_h&& other) noexcept;
	cfile_h& operator=(cfile_h&& other) noexcept;
	cfile_h(const cfile_h&) = delete;
	cfile_h& operator=(const cfile_h&) = delete;
	// A file the script left open is reported and closed.
	~cfile_h();

	bool isValid() const { return _cfp != nullptr; }
	CFILE* get() const { return _cfp; }
	void close();

  private:
	CFILE* _cfp = nullptr;
};

// A name a script gives stays inside its path type's folder: no absolute path, drive, separator
// or "..".
bool script_file_name_is_confined(const char* name);

} // namespace api
} // namespace scripting
