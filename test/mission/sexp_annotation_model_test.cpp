// Editor annotations of event formulas: keys and paths both ways, loading and saving through the
// mission's stored list, and annotations whose item went away.

#include <gtest/gtest.h>

#include "mission/missiongoals.h"
#include "missioneditor/sexp_annotation_model.h"

namespace {

using Model = SexpAnnotationModel;

// Three events over one tree: event 0 is item 0 with arguments 1, 2, 3; event 1 is item 4 with
// argument 5; event 2 is item 6 alone.
class SexpAnnotationTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		tree.resize(8);
		// The arguments are parent, first argument and next sibling, with -1 for none. An operator
		// reaches only its first argument directly; the others follow through the sibling links.
		link(0, -1, 1, -1);
		link(1, 0, -1, 2);
		link(2, 0, -1, 3);
		link(3, 0, -1, -1);
		link(4, -1, 5, -1);
		link(5, 4, -1, -1);
		link(6, -1, -1, -1);
		tree[7] = {}; // free
		events.resize(3);
		events[0].formula = 0;
		events[1].formula = 4;
		events[2].formula = 6;
		Event_annotations.clear();
	}
	void TearDown() override { Event_annotations.clear(); }
	void link(int i, int parent, int child, int next) { tree[static_cast<size_t>(i)] = {1, parent, child, next}; }
	static event_annotation annotated(TQX_vector<int> path, const char* comment)
	{
		event_annotation a;
		a.path = std::move(path);
		a.comment = comment;
		return a;
	}

	TQX_vector<sexp_tree_item> tree;
	TQX_vector<mission_event> events;
	// Entry i is the event index that stored paths use for the event now at place i. Here both are
	// equal.
	TQX_vector<int> sig{0, 1, 2};
};

// A path is the event index, then 0 for the formula's top item, then an argument position for each
// level down. The event index alone means the whole event and gets a root key instead of an item
// index.
TEST_F(SexpAnnotationTest, PathsAndKeys)
{
	const struct {
		TQX_vector<int> path;
		int key;
	} cases[] = {
	    {{2}, Model::rootKey(6)}, {{0, 0, 1}, 2}, {{0, 0}, 0}, {{1, 0, 0}, 5},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(Model::resolveFromPath(c.path, tree, events, sig), c.key);
		EXPECT_EQ(Model::buildPath(c.key, tree, events), c.path);
	}
	// In order: no event at all, an event that does not exist, a second top item, a fourth
	// argument where there are three, and a step below item 5, which has no arguments.
	for (const TQX_vector<int>& bad : {TQX_vector<int>{}, {5}, {0, 1}, {0, 0, 3}, {1, 0, 0, 0}}) {
		EXPECT_EQ(Model::resolveFromPath(bad, tree, events, sig), -1);
	}
	// 7 stands at place 1 of the list, so the path leads into event 1 and its first argument, item
	// 5.
	EXPECT_EQ(Model::resolveFromPath({7, 0, 0}, tree, events, {4, 7, 9}), 5) << "sig maps read indices";
	EXPECT_TRUE(Model::buildPath(7, tree, events).empty()) << "an item of no event";
	EXPECT_TRUE(Model::buildPath(99, tree, events).empty());

	tree[3].parent = 3; // a broken tree must not hang the climb
	EXPECT_TRUE(Model::buildPath(3, tree, events).empty());
}

TEST_F(SexpAnnotationTest, SavingFallsBackToTheOldPathAndDropsWhatIsLost)
{
	Event_annotations = {annotated({0, 0, 1}, "second"), annotated({2}, "whole"), annotated({0, 0, 2}, "third"),
	                     annotated({1, 0, 4}, "gone")};
	Model model;
	// Loading turns the paths into keys: item 2, the root key of item 6, item 3, and -1 for the
	// path that leads nowhere.
	model.loadFromGlobal(tree, events, sig);
	ASSERT_EQ(model.annotations().size(), 4u);
	EXPECT_EQ(model.findByKey(2), 0);
	EXPECT_EQ(model.findByKey(Model::rootKey(6)), 1);
	EXPECT_TRUE(model.annotations()[3].comment.empty()) << "a path that resolves to nothing loses its comment";
	EXPECT_EQ(model.findByKey(-1), -1) << "even though one annotation has no key";

	model.ensureByKey(5).comment = "new";
	model.ensureByKey(1); // stays default and is dropped
	// Item 2 is deleted: its old path now reaches item 3, which moved up into its place.
	tree[2].type = 0;
	tree[1].next = 3;
	model.saveToGlobal(tree, events, sig);

	// Six annotations go in and four come out: the lost one and the untouched one for item 1 are
	// both default. "second" and "third" now share a path, the first through its old path and the
	// other through its key.
	ASSERT_EQ(Event_annotations.size(), 4u);
	EXPECT_EQ(Event_annotations[0].comment, "second");
	EXPECT_EQ(Event_annotations[0].path, (TQX_vector<int>{0, 0, 1}));
	EXPECT_EQ(Event_annotations[1].path, (TQX_vector<int>{2}));
	EXPECT_EQ(Event_annotations[2].comment, "third");
	EXPECT_EQ(Event_annotations[2].path, (TQX_vector<int>{0, 0, 1})) << "its key still names item 3";
	EXPECT_EQ(Event_annotations[3].comment, "new");
	EXPECT_EQ(Event_annotations[3].path, (TQX_vector<int>{1, 0, 0}));
	for (const auto& a : Event_annotations) {
		// Item indices hold only for the tree in memory, so the stored list keeps the path alone.
		EXPECT_EQ(a.node_index, -1);
	}
}

TEST_F(SexpAnnotationTest, AnAnnotationWhoseItemAndPathAreGoneIsDropped)
{
	Event_annotations = {annotated({0, 0, 2}, "last")};
	Model model;
	model.loadFromGlobal(tree, events, sig);
	// Item 3 was the last argument, so nothing moves up into its place and the old path {0, 0, 2}
	// leads past the end. With neither key nor path left, even a filled comment is dropped.
	tree[3].type = 0;
	tree[2].next = -1;
	model.saveToGlobal(tree, events, sig);
	EXPECT_TRUE(Event_annotations.empty());
}

TEST_F(SexpAnnotationTest, KeyedEditing)
{
	Model model;
	event_annotation& a = model.ensureByKey(3);
	// One changed field is enough to make the annotation worth keeping.
	a.r = 10;
	EXPECT_FALSE(Model::isDefault(a));
	EXPECT_EQ(&model.ensureByKey(3), model.getByKey(3));
	// The reference a is not to be used after this, as its annotation is gone.
	model.removeByKey(3);
	EXPECT_EQ(model.getByKey(3), nullptr);
	EXPECT_EQ(Model::formulaFromRootKey(Model::rootKey(4)), 4);
	// Root keys are negative but leave -1 free, which means no key.
	EXPECT_TRUE(Model::isRootKey(-2));
	EXPECT_FALSE(Model::isRootKey(-1));
}

} // namespace
