#include "ui/ui_fixture.h"

namespace uitest {

namespace {

uint64 Fake_us = 0;

uint64 fake_counter()
{
	return Fake_us;
}

} // namespace

ScopedUiInput::ScopedUiInput()
	: saved_w_(gr_screen.max_w), saved_h_(gr_screen.max_h), saved_wu_(gr_screen.max_w_unscaled),
	  saved_hu_(gr_screen.max_h_unscaled), saved_res_(gr_screen.res)
{
	gr_screen.max_w = gr_screen.max_w_unscaled = 640;
	gr_screen.max_h = gr_screen.max_h_unscaled = 480;
	gr_screen.res = GR_640;
	// Menu coordinates are screen pixels: no custom scale from an earlier test.
	saved_custom_ = gr_screen.custom_size;
	saved_rtt_ = gr_screen.rendering_to_texture;
	gr_screen.custom_size = false;
	gr_screen.rendering_to_texture = -1;
	Fake_us = 1000000;
	timer_set_counter_source(fake_counter, 1000000);
	timer_close();
	timer_init();
	key_init();
	key_flush();
	mouse_init();
	release();
	mouse_down_count(MOUSE_LEFT_BUTTON);
	mouse_up_count(MOUSE_LEFT_BUTTON);
	move(0, 0);
	ui_set_sound_recorder([this](interface_snd_id s) { sounds.push_back(s); });
	// The mouse state of earlier tests must not make a double-click here.
	at(10000);
	ui_mouse_process();
}

ScopedUiInput::~ScopedUiInput()
{
	release();
	ui_set_sound_recorder(nullptr);
	ui_set_clipboard_source(nullptr);
	key_close();
	timer_set_counter_source(nullptr, 0);
	timer_close();
	timer_init();
	gr_screen.max_w = saved_w_;
	gr_screen.max_h = saved_h_;
	gr_screen.max_w_unscaled = saved_wu_;
	gr_screen.max_h_unscaled = saved_hu_;
	gr_screen.res = saved_res_;
	gr_screen.custom_size = saved_custom_;
	gr_screen.rendering_to_texture = saved_rtt_;
}

void ScopedUiInput::at(int ms)
{
	now_ = ms;
	Fake_us = 1000000 + static_cast<uint64>(ms) * 1000;
	timer_start_frame();
}

void ScopedUiInput::type(int key)
{
	if (key & KEY_SHIFTED) {
		key_mark(KEY_LSHIFT, 1, 0);
	}
	if (key & KEY_CTRLED) {
		key_mark(KEY_LCTRL, 1, 0);
	}
	key_mark(static_cast<unsigned int>(key & KEY_MASK), 1, 0);
	key_mark(static_cast<unsigned int>(key & KEY_MASK), 0, 0);
	if (key & KEY_CTRLED) {
		key_mark(KEY_LCTRL, 0, 0);
	}
	if (key & KEY_SHIFTED) {
		key_mark(KEY_LSHIFT, 0, 0);
	}
}

int ScopedUiInput::count(interface_snd_id snd) const
{
	int n = 0;
	for (const auto& s : sounds) {
		n += s.value == snd.value ? 1 : 0;
	}
	return n;
}

} // namespace uitest
