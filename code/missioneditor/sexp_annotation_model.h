#pragma once

// Comments and background colours a designer attaches to nodes of event formulas. While editing,
// an annotation is keyed by an item of the editor's formula tree; in the mission it is stored by
// its path (the event, then the child position at each level below the event's root).

#include "globalincs/pstypes.h"

struct mission_event;

struct event_annotation {
	int node_index = -1; // the key while editing, -1 none
	int item_image = -1; // the editor's icon for the item; not used here
	TQX_vector<int> path;
	TQX_string comment;
	ubyte r = 255, g = 255, b = 255; // 255, 255, 255: no colour
};

// The mission's annotations in stored form; filled by the mission reader only in the editor.
extern TQX_vector<event_annotation> Event_annotations;

// An item of the editor's formula tree: in use when type is not 0; -1 links for none.
struct sexp_tree_item {
	int type = 0;
	int parent = -1;
	int child = -1;
	int next = -1;
};

class SexpAnnotationModel {
  public:
	// sig maps the editor's event positions to the indices the events had when the mission was read.
	void loadFromGlobal(const TQX_vector<sexp_tree_item>& tree_nodes, const TQX_vector<mission_event>& events,
	                    const TQX_vector<int>& sig);
	void saveToGlobal(const TQX_vector<sexp_tree_item>& tree_nodes, const TQX_vector<mission_event>& events,
	                  const TQX_vector<int>& sig);

	// The key a path denotes, -1 when it denotes nothing any more.
	static int resolveFromPath(const TQX_vector<int>& path, const TQX_vector<sexp_tree_item>& tree_nodes,
	                           const TQX_vector<mission_event>& events, const TQX_vector<int>& sig);
	// The path of a key; empty when the key names nothing in an event.
	static TQX_vector<int> buildPath(int key, const TQX_vector<sexp_tree_item>& tree_nodes,
	                                 const TQX_vector<mission_event>& events);

	// -1 for none; a key of -1 is never found.
	int findByKey(int key) const;
	const event_annotation* getByKey(int key) const;
	event_annotation* getByKey(int key);
	// Appends a default annotation with the key when there is none.
	event_annotation& ensureByKey(int key);
	void removeByKey(int key);
	void clear() { m_annotations.clear(); }
	// Drops the default annotations, keeping the order of the others.
	void prune();

	const TQX_vector<event_annotation>& annotations() const { return m_annotations; }

	static bool isDefault(const event_annotation& annotation);
	// A root key stands for the whole formula of one event.
	static bool isRootKey(int key) { return key < -1; }
	static int rootKey(int formula) { return -formula - 2; }
	static int formulaFromRootKey(int key) { return -key - 2; }

  private:
	TQX_vector<event_annotation> m_annotations;
};
