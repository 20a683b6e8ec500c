/*
 * Runs a menu whose picture, mask and regions come from the menu table. The first frame loads them
 * and keeps the mask locked; each frame then draws the picture, turns the mask into a choice and
 * posts the main menu event when that choice is ESC_PRESSED or 3. Closing gives the bitmaps back
 * and clears the flag, so the next frame sets the menu up anew.
 */
#include "menuui/trainingmenu.h"

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "menuui/snazzyui.h"
#include "osapi/dialogs.h"

namespace {

constexpr int TRAINING_MENU_MAX_CHOICES = 3;
constexpr int TRAINING_MENU_RETURN_MASK = 3;

menu_region region[TRAINING_MENU_MAX_CHOICES];
int num_training = 0;
int trainingMenuBitmap = -1;
int trainingMenuMask = -1;
int Training_mask_w = -1, Training_mask_h = -1;
bitmap* trainingMenuMaskPtr = nullptr;
ubyte* mask_data = nullptr;
bool training_menu_inited = false;
char background_bitmap[32];
char background_mask_bitmap[32];

} // namespace

void training_menu_init()
{
	snazzy_menu_init();
	read_menu_tbl("TRAINING MENU", background_bitmap, background_mask_bitmap, region, &num_training, 1,
	              TRAINING_MENU_MAX_CHOICES);
	trainingMenuBitmap = bm_load(background_bitmap);
	if (trainingMenuBitmap < 0) {
		Error(LOCATION, "Could not load in %s!", background_bitmap);
	}
	trainingMenuMask = bm_load(background_mask_bitmap);
	Training_mask_w = -1;
	Training_mask_h = -1;
	if (trainingMenuMask < 0) {
		Error(LOCATION, "Could not load in %s!", background_mask_bitmap);
		return;
	}
	// The lock is held until the menu closes, because mask_data points into the locked pixels and
	// is read on each frame.
	trainingMenuMaskPtr = bm_lock(trainingMenuMask, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
	mask_data = trainingMenuMaskPtr != nullptr ? reinterpret_cast<ubyte*>(trainingMenuMaskPtr->data) : nullptr;
	bm_get_info(trainingMenuMask, &Training_mask_w, &Training_mask_h);
}

void training_menu_do_frame(float)
{
	if (!training_menu_inited) {
		training_menu_init();
		training_menu_inited = true;
	}
	gr_reset_clip();
	gr_set_color_fast(&Color_black);
	int bw = 0, bh = 0;
	// The screen is cleared only when the picture is absent or differs in size from the screen,
	// since what it leaves uncovered would still show old pixels.
	if (trainingMenuBitmap < 0 || bm_get_info(trainingMenuBitmap, &bw, &bh) < 0 || bw != gr_screen.max_w ||
	    bh != gr_screen.max_h) {
		gr_clear();
	}
	if (trainingMenuBitmap >= 0) {
		gr_set_bitmap(trainingMenuBitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	int choice = -1;
	if (mask_data != nullptr && num_training > 0) {
		int action = -1;
		choice = snazzy_menu_do(mask_data, Training_mask_w, Training_mask_h, num_training, region, &action, 1);
		// Anything but a click counts as no choice, so resting the mouse on a region does nothing.
		if (action != SNAZZY_CLICKED) {
			choice = -1;
		}
	}
	switch (choice) {
	case ESC_PRESSED:
	case TRAINING_MENU_RETURN_MASK:
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		break;
	case -1:
	case 1:
	case 2:
		break;
	default:
		Error(LOCATION, "Unknown option %d in training menu screen", choice);
		break;
	}
	gr_flip();
}

void training_menu_close()
{
	// Closing before the first frame, or twice, stops here, which keeps snazzy_menu_close paired
	// with the snazzy_menu_init of that first frame.
	if (!training_menu_inited) {
		return;
	}
	if (trainingMenuMask >= 0) {
		bm_unlock(trainingMenuMask);
		bm_release(trainingMenuMask);
	}
	if (trainingMenuBitmap >= 0) {
		bm_release(trainingMenuBitmap);
	}
	trainingMenuMask = trainingMenuBitmap = -1;
	trainingMenuMaskPtr = nullptr;
	mask_data = nullptr;
	training_menu_inited = false;
	snazzy_menu_close();
}
