// Debug-console commands that look into the bitmap manager while the game runs.

#include <string>

#include "bmpman/bm_internal.h"
#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "graphics/2d.h"
#include "io/key.h"

// Counted in bytes, although the bmpman command takes megabytes; 0 means no limit.
int Bm_max_ram = 0;

namespace {

// Each command asks this first and returns after its help text, so asking for help carries out
// nothing else.
bool help_asked()
{
	return dc_optional_string_either("help", "--help");
}

} // namespace

DCF(bm_frag, "Shows BmpMan fragmentation")
{
	if (help_asked()) {
		dc_printf("Displays a graphic showing the BmpMan fragmentation. Color key:\n");
		dc_printf("\tGray  : NONE\n");
		dc_printf("\tRed   : PCXs\n");
		dc_printf("\tGreen : USER, TGA, PNG, DDS, other\n");
		dc_printf("\tBlue  : ANI, EFF\n\n");
		dc_printf("Once done reviewing the graphic, press any key to return to the console\n");
		return;
	}
	// Draws straight over the screen, then waits in key_getch so the picture stays until a key is
	// pressed; the game does not go on meanwhile.
	gr_clear();
	int x = 0;
	int y = 0;
	bm_internal::for_each_slot([&](bitmap_slot& slot) {
		// Each slot gets one square, free slots included, so gaps between used blocks show up as
		// gray runs.
		switch (slot.entry.type) {
		case BM_TYPE_NONE:
			gr_set_color(128, 128, 128);
			break;
		case BM_TYPE_PCX:
			gr_set_color(255, 0, 0);
			break;
		case BM_TYPE_ANI:
		case BM_TYPE_EFF:
			gr_set_color(0, 0, 255);
			break;
		default:
			gr_set_color(0, 255, 0);
			break;
		}
		gr_rect(x + 2, y + 2, 4, 4, GR_RESIZE_FULL, 0.0f);
		x += 8;
		// Each square of 4 pixels sits in a cell of 8. The wrap comes when x reaches 632, so the
		// last square of a row starts at 626 and a row holds 79 slots; slot 79, counted from 0,
		// starts the second row.
		if (x + 8 >= 640) {
			x = 0;
			y += 8;
		}
	});
	gr_flip();
	key_getch();
}

DCF(bm_used, "Shows BmpMan Slot Usage")
{
	if (help_asked()) {
		dc_printf("Displays used bmpman slots usage with a breakdown per filetype\n\n");
		return;
	}
	// These values index both counts and labels, so a new counter needs its label at the same
	// place in the list, and COUNTERS must stay last because it sizes both arrays.
	enum { NONE, PCX, USER, TGA, PNG, JPG, DDS, ANI, EFF, EFF_DDS, EFF_TGA, EFF_PNG, EFF_JPG, EFF_PCX, RT_STATIC,
	       RT_DYNAMIC, COUNTERS };
	int counts[COUNTERS] = {};
	bm_internal::for_each_slot([&](bitmap_slot& slot) {
		const bitmap_entry& be = slot.entry;
		switch (be.type) {
		case BM_TYPE_NONE: ++counts[NONE]; break;
		case BM_TYPE_USER: ++counts[USER]; break;
		case BM_TYPE_PCX: ++counts[PCX]; break;
		case BM_TYPE_TGA: ++counts[TGA]; break;
		case BM_TYPE_DDS: ++counts[DDS]; break;
		case BM_TYPE_PNG: ++counts[PNG]; break;
		case BM_TYPE_JPG: ++counts[JPG]; break;
		case BM_TYPE_ANI: ++counts[ANI]; break;
		case BM_TYPE_RENDER_TARGET_STATIC: ++counts[RT_STATIC]; break;
		case BM_TYPE_RENDER_TARGET_DYNAMIC: ++counts[RT_DYNAMIC]; break;
		// Such a slot is counted twice, once as EFF and once by the type of its frames: one with
		// DDS frames adds 1 to EFF and 1 to EFF/DDS. Adding up all the lines therefore gives more
		// than the number of slots in use.
		case BM_TYPE_EFF:
			++counts[EFF];
			switch (be.info.ani.eff.type) {
			case BM_TYPE_PCX: ++counts[EFF_PCX]; break;
			case BM_TYPE_TGA: ++counts[EFF_TGA]; break;
			case BM_TYPE_DDS: ++counts[EFF_DDS]; break;
			case BM_TYPE_PNG: ++counts[EFF_PNG]; break;
			case BM_TYPE_JPG: ++counts[EFF_JPG]; break;
			default:
				Warning(LOCATION, "Unhandled EFF image type (%i), get a coder!",
				        static_cast<int>(be.info.ani.eff.type));
				break;
			}
			break;
		default:
			Warning(LOCATION, "Unhandled image type (%i), get a coder!", static_cast<int>(be.type));
			break;
		}
	});
	static const char* const labels[COUNTERS] = {
	    ", NONE\n",    ", PCX\n",     ", User\n",    ", TGA\n",     ", PNG\n",          ", JPG\n",
	    ", DDS\n",     ", ANI\n",     ", EFF\n",     ", EFF/DDS\n", ", EFF/TGA\n",      ", EFF/PNG\n",
	    ", EFF/JPG\n", ", EFF/PCX\n", ", Render/Static\n", ", Render/Dynamic\n"};
	std::string text = "BmpMan Used Slots\n";
	char line[64];
	for (int i = 0; i < COUNTERS; ++i) {
		// The label brings its own comma and line end, so a count of 12 for PCX prints as "0012,
		// PCX".
		snprintf(line, sizeof(line), "  %04d%s", counts[i], labels[i]);
		text += line;
	}
	snprintf(line, sizeof(line), "  %04d/%d, Total\n", bmpman_count_bitmaps(), bmpman_count_available_slots());
	text += line;
	text += "\n";
	// The same text goes to the log and to the console, which is why it is built up in full first.
	mprintf(("%s", text.c_str()));
	dc_printf("%s", text.c_str());
}

DCF(bmpman, "Shows/changes bitmap caching parameters and usage")
{
	if (help_asked()) {
		dc_printf("Usage: BmpMan [arg]\nWhere arg can be any of the following:\n");
		dc_printf("\tflush    Unloads all bitmaps.\n");
		dc_printf("\tram [x]  Sets max mem usage to x MB. (Set to 0 to have no limit.)\n");
		dc_printf("\t?        Displays status of Bitmap manager.\n");
		return;
	}
	// The arguments form one chain, so a single call carries out at most one of them.
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Total RAM usage: %zu bytes\n", bm_texture_ram);
		// The comparisons are strict, so a limit of exactly 1 MB, as "ram 1" sets it, is shown as
		// 1024.0 KB.
		if (Bm_max_ram > 1048576) {
			dc_printf("\tMax RAM allowed: %.1f MB\n", static_cast<float>(Bm_max_ram) / 1048576.0f);
		} else if (Bm_max_ram > 1024) {
			dc_printf("\tMax RAM allowed: %.1f KB\n", static_cast<float>(Bm_max_ram) / 1024.0f);
		} else if (Bm_max_ram > 0) {
			dc_printf("\tMax RAM allowed: %d bytes\n", Bm_max_ram);
		} else {
			dc_printf("\tNo RAM limit\n");
		}
	} else if (dc_optional_string("flush")) {
		dc_printf("Total RAM usage before flush: %zu bytes\n", bm_texture_ram);
		int kept = 0;
		bm_internal::for_each_slot([&](bitmap_slot& slot) {
			// Free slots are left out before the lock test, so they neither reach bm_free_data nor
			// count as kept.
			if (slot.entry.type == BM_TYPE_NONE) {
				return;
			}
			// Pixels someone holds a lock on stay; freeing them would pull them from under the holder.
			if (slot.entry.ref_count > 0) {
				++kept;
				return;
			}
			bm_free_data(&slot, false);
		});
		if (kept > 0) {
			dc_printf("%d locked bitmaps kept their data\n", kept);
		}
		dc_printf("Total RAM after flush: %zu bytes\n", bm_texture_ram);
	} else if (dc_optional_string("ram")) {
		dc_stuff_int(&Bm_max_ram);
		if (Bm_max_ram > 0) {
			dc_printf("BmpMan limited to %i, MB's\n", Bm_max_ram);
			// Converted after the message, which shows the megabytes as typed: 32 is stored as
			// 33554432.
			Bm_max_ram *= 1048576;
		} else if (Bm_max_ram == 0) {
			dc_printf("!!BmpMan memory is unlimited!!\n");
		} else {
			dc_printf("Illegal value. Must be non-negative.");
		}
	} else {
		dc_printf("<BmpMan> No argument given\n");
	}
}

DCF(bmpslots, "Writes bitmap slot info to vt2_open.log")
{
	if (help_asked()) {
		dc_printf("Usage: bmpslots\n");
		dc_printf("\tWrites bitmap slot info to vt2_open.log\n");
		return;
	}
	bm_print_bitmaps();
}
