// Least form of subtitles until the subtitle display lands: records are kept, nothing is drawn.

#include "camera/camera.h"
#include "graphics/2d.h"

// Collects subtitle records without drawing them. The constructor below copies its arguments into
// a record's fields and leaves adding the record to this list to the caller.
TQX_vector<subtitle> Subtitles;

// Null text or image names become empty strings, so both fields can be read without a null test.
subtitle::subtitle(int in_x_pos, int in_y_pos, const char* in_text, const char* in_imageanim, float in_display_time,
                   float in_fade_time, const color* in_text_color, int in_text_fontnum, bool in_center_x,
                   bool in_center_y, int in_width, int in_height, bool in_post_shaded, int in_line_height_modifier,
                   bool in_adjust_wh)
    : x(in_x_pos), y(in_y_pos), text(in_text != nullptr ? in_text : ""), image(in_imageanim != nullptr ? in_imageanim : ""),
      display_time(in_display_time), fade_time(in_fade_time), font(in_text_fontnum), center_x(in_center_x),
      center_y(in_center_y), width(in_width), height(in_height), post_shaded(in_post_shaded),
      line_height_modifier(in_line_height_modifier), adjust_wh(in_adjust_wh)
{
	// A null colour is allowed and leaves rgb at whatever the class gives it.
	if (in_text_color != nullptr) {
		rgb[0] = in_text_color->red;
		rgb[1] = in_text_color->green;
		rgb[2] = in_text_color->blue;
	}
}
