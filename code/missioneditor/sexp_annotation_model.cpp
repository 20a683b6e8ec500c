// Annotation keys and paths. Paths survive edits of other events and of the tree; keys do not,
// so saving turns every key back into a path, falling back to the old path when the item is gone.

#include "missioneditor/sexp_annotation_model.h"

#include <algorithm>

#include "mission/missiongoals.h"

TQX_vector<event_annotation> Event_annotations;

namespace {

bool in_tree(int key, const TQX_vector<sexp_tree_item>& tree_nodes)
{
	return key >= 0 && key < static_cast<int>(tree_nodes.size());
}

// Returns the position of the first event with this root item, or -1 when no event uses it.
int event_with_formula(int formula, const TQX_vector<mission_event>& events)
{
	for (size_t i = 0; i < events.size(); ++i) {
		if (events[i].formula == formula) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Makes the annotation a default one, which the next prune removes; its key and path stay as they
// are.
void strip(event_annotation& a)
{
	a.comment.clear();
	a.r = a.g = a.b = 255;
}

} // namespace

bool SexpAnnotationModel::isDefault(const event_annotation& annotation)
{
	return annotation.comment.empty() && annotation.r == 255 && annotation.g == 255 && annotation.b == 255;
}

int SexpAnnotationModel::resolveFromPath(const TQX_vector<int>& path, const TQX_vector<sexp_tree_item>& tree_nodes,
                                         const TQX_vector<mission_event>& events, const TQX_vector<int>& sig)
{
	if (path.empty()) {
		return -1;
	}
	// The first path entry is the event's index at reading time, and its place in sig is the
	// event's position now. With sig {2, 0, 1}, path {0} leads to events[1]; if that event's
	// formula is 7, the root key is -9.
	const auto it = std::find(sig.begin(), sig.end(), path[0]);
	const size_t position = static_cast<size_t>(it - sig.begin());
	if (it == sig.end() || position >= events.size() || events[position].formula < 0) {
		return -1;
	}
	const int formula = events[position].formula;
	if (path.size() == 1) {
		return rootKey(formula);
	}
	// The second entry stands for the event's single root item and is 0 in every path of two or
	// more entries that buildPath makes.
	if (path[1] != 0) {
		return -1;
	}
	int item = formula;
	for (size_t level = 2; level < path.size(); ++level) {
		if (!in_tree(item, tree_nodes)) {
			return -1;
		}
		// Goes down to the first child, then along as many siblings as the path says: {3, 0, 2}
		// ends at the third child of the event's root item.
		item = tree_nodes[static_cast<size_t>(item)].child;
		for (int n = 0; n < path[level]; ++n) {
			if (!in_tree(item, tree_nodes)) {
				return -1;
			}
			item = tree_nodes[static_cast<size_t>(item)].next;
		}
		if (item < 0) {
			return -1;
		}
	}
	return item;
}

// The first entry written is the event's position in events now, while resolveFromPath looks that
// entry up in sig. A new path therefore resolves to the same event only with a sig that matches
// the present order.
TQX_vector<int> SexpAnnotationModel::buildPath(int key, const TQX_vector<sexp_tree_item>& tree_nodes,
                                               const TQX_vector<mission_event>& events)
{
	if (isRootKey(key)) {
		const int event = event_with_formula(formulaFromRootKey(key), events);
		return event >= 0 ? TQX_vector<int>{event} : TQX_vector<int>{};
	}
	if (!in_tree(key, tree_nodes)) {
		return {};
	}
	// Items from the annotated one up to the root; a climb longer than the tree is a loop.
	TQX_vector<int> chain{key};
	while (tree_nodes[static_cast<size_t>(chain.back())].parent >= 0) {
		const int parent = tree_nodes[static_cast<size_t>(chain.back())].parent;
		if (!in_tree(parent, tree_nodes) || chain.size() > tree_nodes.size()) {
			return {};
		}
		chain.push_back(parent);
	}
	const int event = event_with_formula(chain.back(), events);
	if (event < 0) {
		return {};
	}
	TQX_vector<int> path{event, 0};
	// The chain runs from the item up to the root, so it is walked backwards. For {9, 5, 2} the
	// first step finds 5 among the children of 2, the second finds 9 among the children of 5.
	for (size_t i = chain.size() - 1; i-- > 0;) {
		const int parent = chain[i + 1];
		int position = 0;
		int sibling = tree_nodes[static_cast<size_t>(parent)].child;
		while (sibling != chain[i]) {
			// The count ends the search when sibling links form a loop that misses the wanted
			// item.
			if (!in_tree(sibling, tree_nodes) || position > static_cast<int>(tree_nodes.size())) {
				return {};
			}
			sibling = tree_nodes[static_cast<size_t>(sibling)].next;
			++position;
		}
		path.push_back(position);
	}
	return path;
}

void SexpAnnotationModel::loadFromGlobal(const TQX_vector<sexp_tree_item>& tree_nodes,
                                         const TQX_vector<mission_event>& events, const TQX_vector<int>& sig)
{
	m_annotations = Event_annotations;
	for (auto& a : m_annotations) {
		a.node_index = -1;
		if (a.path.empty()) {
			continue;
		}
		const int key = resolveFromPath(a.path, tree_nodes, events, sig);
		if (key != -1) {
			a.node_index = key;
		} else {
			// The annotation remains in the list, so the order is kept until saving prunes it.
			strip(a);
		}
	}
}

void SexpAnnotationModel::saveToGlobal(const TQX_vector<sexp_tree_item>& tree_nodes,
                                       const TQX_vector<mission_event>& events, const TQX_vector<int>& sig)
{
	for (auto& a : m_annotations) {
		// The old path is kept for the fallback below; the clear gives the moved-from vector a
		// definite empty state.
		const TQX_vector<int> old_path = std::move(a.path);
		a.path.clear();
		// An index inside the tree is not enough: a type of 0 means the item is no longer in use.
		const bool key_usable = isRootKey(a.node_index) ||
		                        (in_tree(a.node_index, tree_nodes) && tree_nodes[static_cast<size_t>(a.node_index)].type != 0);
		if (key_usable) {
			a.path = buildPath(a.node_index, tree_nodes, events);
		} else {
			const int key = resolveFromPath(old_path, tree_nodes, events, sig);
			// A result of -1 is neither an item nor a root key, so the path stays empty and the
			// annotation is stripped.
			if (in_tree(key, tree_nodes) || isRootKey(key)) {
				a.path = buildPath(key, tree_nodes, events);
			}
		}
		if (a.path.empty()) {
			strip(a);
		}
		// Keys end with the save: lookups by key find nothing afterwards until loadFromGlobal or
		// ensureByKey sets keys again.
		a.node_index = -1;
	}
	prune();
	Event_annotations = m_annotations;
}

int SexpAnnotationModel::findByKey(int key) const
{
	// Annotations without a key hold -1 too, so searching for it would return an unrelated one.
	if (key == -1) {
		return -1;
	}
	for (size_t i = 0; i < m_annotations.size(); ++i) {
		if (m_annotations[i].node_index == key) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

const event_annotation* SexpAnnotationModel::getByKey(int key) const
{
	const int i = findByKey(key);
	return i >= 0 ? &m_annotations[static_cast<size_t>(i)] : nullptr;
}

event_annotation* SexpAnnotationModel::getByKey(int key)
{
	const int i = findByKey(key);
	return i >= 0 ? &m_annotations[static_cast<size_t>(i)] : nullptr;
}

// The reference points into the vector, so a later append, removal or prune can invalidate it. An
// annotation left at its defaults is dropped by the next prune.
event_annotation& SexpAnnotationModel::ensureByKey(int key)
{
	if (event_annotation* a = getByKey(key)) {
		return *a;
	}
	event_annotation a;
	a.node_index = key;
	m_annotations.push_back(a);
	return m_annotations.back();
}

void SexpAnnotationModel::removeByKey(int key)
{
	const int i = findByKey(key);
	if (i >= 0) {
		m_annotations.erase(m_annotations.begin() + i);
	}
}

void SexpAnnotationModel::prune()
{
	m_annotations.erase(std::remove_if(m_annotations.begin(), m_annotations.end(),
	                                   [](const event_annotation& a) { return isDefault(a); }),
	                    m_annotations.end());
}
