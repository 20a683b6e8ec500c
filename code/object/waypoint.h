/*
 * Models a path as a waypoint_list that holds its points by value, and lets a point take its
 * position from a world object once m_objnum names one. The calc_ functions pack and unpack an
 * object's instance, and the find_ functions turn instances, names, indexes and object numbers
 * into pointers or indexes. Indexes count from 0, while the number in a point's name counts from
 * 1.
 */
#pragma once

// Waypoints: named paths of points that are also world objects, whose instance encodes the list
// index (upper 16 bits) and the point index (lower 16 bits).

#include <string>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

constexpr int INVALID_WAYPOINT_POSITION = 2147483647;

class waypoint_list;

class waypoint {
  public:
	waypoint();
	explicit waypoint(const vec3d* position);

	const vec3d* get_pos() const;
	int get_objnum() const;
	int get_parent_list_index() const;
	int get_index() const;
	waypoint_list* get_parent_list() const;
	void set_pos(const vec3d* pos);

	// Position given at construction; get_pos falls back to it while there is no object.
	vec3d m_parsed_position;
	// Index into Objects, or -1 before an object has been created.
	int m_objnum;
};

class waypoint_list {
  public:
	waypoint_list();
	explicit waypoint_list(const char* name);

	const char* get_name() const { return m_name; }
	TQX_vector<waypoint>& get_waypoints() { return m_waypoints; }
	const TQX_vector<waypoint>& get_waypoints() const { return m_waypoints; }
	void set_name(const char* name);

	bool get_no_draw_lines() const { return m_no_draw_lines; }
	void set_no_draw_lines(bool no_draw_lines) { m_no_draw_lines = no_draw_lines; }
	bool get_has_custom_color() const { return m_has_custom_color; }
	int get_color_r() const { return m_color_r; }
	int get_color_g() const { return m_color_g; }
	int get_color_b() const { return m_color_b; }
	void set_color(int r, int g, int b);
	// The three components keep their values, so check get_has_custom_color before using them.
	void clear_color() { m_has_custom_color = false; }
	const std::string& get_quim_layer() const { return m_quim_layer; }
	void set_quim_layer(const std::string& layer) { m_quim_layer = layer; }

  private:
	char m_name[NAME_LENGTH];
	// A point's place here must match the low 16 bits of its object's instance. get_waypoints
	// hands out this vector itself, so an edit made through it has to renumber the objects, as
	// waypoint_add does.
	TQX_vector<waypoint> m_waypoints;
	bool m_no_draw_lines;
	bool m_has_custom_color;
	int m_color_r;
	int m_color_g;
	int m_color_b;
	std::string m_quim_layer;
};

extern TQX_vector<waypoint_list> Waypoint_lists;

// ---- Instance numbers --------------------------------------------------------------------------

int calc_waypoint_instance(int waypoint_list_index, int waypoint_index);
int calc_waypoint_list_index(int waypoint_instance);
int calc_waypoint_index(int waypoint_instance);
void calc_waypoint_indexes(int waypoint_instance, int& waypoint_list_index, int& waypoint_index);

// ---- Lookups -----------------------------------------------------------------------------------

waypoint_list* find_matching_waypoint_list(const char* name);
int find_matching_waypoint_list_index(const char* name);
waypoint_list* find_waypoint_list_at_index(int index);
waypoint* find_waypoint_at_index(waypoint_list* list, int index);
waypoint* find_waypoint_at_indexes(int list_index, int index);
waypoint* find_waypoint_with_instance(int waypoint_instance);
waypoint* find_waypoint_with_objnum(int objnum);
// waypoint_index may be left null when only the list is wanted.
waypoint_list* find_waypoint_list_with_instance(int waypoint_instance, int* waypoint_index = nullptr);
int find_index_of_waypoint_list(const waypoint_list* wp_list);
int find_index_of_waypoint(const waypoint_list* wp_list, const waypoint* wpt);
waypoint* find_matching_waypoint(const char* name);

// ---- Building and naming -----------------------------------------------------------------------

void waypoint_find_unique_name(char* dest_name, int start_index);
void waypoint_stuff_name(char* dest, const char* list_name, int number);
void waypoint_stuff_name(std::string& dest, const char* list_name, int number);
void waypoint_add_list(const char* name, const TQX_vector<vec3d>& vec_list);
void waypoint_create_game_objects();
void waypoint_create_game_object(waypoint* wpt, int list_index, int waypoint_index);
int waypoint_add(const vec3d* pos, int waypoint_instance, bool first_waypoint_in_list);
// The waypoint must already have an object, since its list and index are read from there.
void waypoint_remove(const waypoint* wpt);
void waypoint_level_close();
