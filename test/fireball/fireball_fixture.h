#pragma once

// A game folder with a fireball table and EFF animations of PNG frames, the bitmap manager over
// the stub renderer, and a fresh object pool.

#include <memory>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "fireball/fireballs.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "iff_defs/shell_table_fixture.h"
#include "object/object.h"
#include "osapi/dialogs.h"

class FireballTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		saved_screen_ = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		obj_init();
		reset();
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		obj_delete_all();
		reset();
		bmpman_.reset();
		gr_screen = saved_screen_;
		ShellTableTest::TearDown();
	}

	static void reset()
	{
		Fireball_info.clear();
		Fireballs.clear();
		fireballs_parsed = false;
		fireballs_inited = false;
	}

	// An EFF animation of frames 4x4 PNG frames below data/maps.
	void anim(const std::string& name, int frames, int fps)
	{
		game_file("data/maps/" + name + ".eff",
		          "$Type: png\n$Frames: " + std::to_string(frames) + "\n$FPS: " + std::to_string(fps) + "\n");
		for (int i = 0; i < frames; ++i) {
			char file[96];
			snprintf(file, sizeof(file), "data/maps/%s_%04d.png", name.c_str(), i);
			const auto png = imgtest::png(imgtest::image::solid(4, 4, 0xFF8000FFu));
			game_file(file, std::string(png.begin(), png.end()));
		}
	}

	// A 4x4 PNG still below data/maps.
	void still(const std::string& name)
	{
		const auto png = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu));
		game_file("data/maps/" + name + ".png", std::string(png.begin(), png.end()));
	}

	// Starts the file system and the bitmap manager over what was written.
	void start_all()
	{
		start();
		bmpman_ = std::make_unique<bmtest::ScopedBmpman>();
	}

	// Reads the table and loads its animations, as the first mission start does.
	void load(const std::string& fireball_tbl)
	{
		table("fireball.tbl", fireball_tbl);
		start_all();
		fireball_init();
	}

	std::vector<std::string> warnings;
	void record_warnings() { os::dialogs::set_warning_recorder(&warnings); }

  private:
	std::unique_ptr<bmtest::ScopedBmpman> bmpman_;
	screen saved_screen_;
};
