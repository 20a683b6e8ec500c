#pragma once

// A temporary game folder for image files written by the test writers, with the file system and
// the bitmap manager started over it for the life of the object (the manager only when it was not
// running yet, as under an already started renderer).

#include <map>
#include <string>
#include <vector>

#include "bmpman/bmpman.h"
#include "bmpman/image_writers.h"
#include "cfile/cfile.h"
#include "test_util.h"

namespace bmtest {

// Starts the bitmap manager unless it runs already (as under a started renderer).
class ScopedBmpman {
  public:
	ScopedBmpman()
	{
		if (!bm_inited) {
			bm_init();
			own_ = true;
		}
	}
	~ScopedBmpman()
	{
		if (own_) {
			bm_close();
		}
	}
	ScopedBmpman(const ScopedBmpman&) = delete;
	ScopedBmpman& operator=(const ScopedBmpman&) = delete;

  private:
	bool own_ = false;
};

// Writes the image as a file of the game folder below root.
void write_file(const std::string& path, const imgtest::bytes& data);

class ImageFolder {
  public:
	ImageFolder();
	~ImageFolder();
	ImageFolder(const ImageFolder&) = delete;
	ImageFolder& operator=(const ImageFolder&) = delete;

	// Writes a file below the game folder ("data/x.png"); rescan() makes the file system see it.
	void write(const std::string& relative, const imgtest::bytes& data);
	void write_text(const std::string& relative, const std::string& text);
	void remove(const std::string& relative);
	void rescan();
	// write + rescan.
	void put(const std::string& relative, const imgtest::bytes& data);
	std::string path(const std::string& relative) const { return folder_.file(relative); }

  private:
	test::TempConfigFolder folder_;
	ScopedBmpman* bmpman_ = nullptr;
};

// Solid-colour PNGs by name (0xRRGGBBAA): an opaque colour is written without an alpha channel.
class SolidBitmaps {
  public:
	explicit SolidBitmaps(const std::map<std::string, std::pair<std::pair<int, int>, uint32_t>>& images);

	ImageFolder folder;
};

} // namespace bmtest

namespace bmtest {

// Runs calls as a player's run does, with the bitmap manager's log categories enabled, and keeps
// what they logged and warned. Made after the folder whose configuration folder it writes to.
class LogCapture {
  public:
	LogCapture();
	~LogCapture();
	LogCapture(const LogCapture&) = delete;
	LogCapture& operator=(const LogCapture&) = delete;

	template <typename F>
	auto run(F&& call)
	{
		struct restore {
			bool saved;
			~restore() { running_unittests = saved; }
		} guard{running_unittests};
		running_unittests = false;
		return call();
	}
	// Log lines containing the text.
	int count(const std::string& text) const;
	bool logged(const std::string& text) const { return count(text) > 0; }
	std::string all() const;

	std::vector<std::string> warnings;
};

} // namespace bmtest
