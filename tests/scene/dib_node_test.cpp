// The pooled layer list: order, lookups, swaps and their refusals, filters, pool growth.
#include <gtest/gtest.h>

#include "scene/dib_node.h"
#include "scene/object_manager.h"
#include "scene_test_support.h"

namespace {

using scene_testing::RecordingObject;

// A concrete manager whose layers hold recording objects instead of pictures. Each object writes
// its name into drawn or updated, so a test can read from these lists which layers were reached
// and in what order.
class TestManager : public IObjectManager {
 public:
  UDIBNode* CreateLayer(int32_t type, const char16_t* name, int32_t, int32_t, int32_t state) override {
    UDIBNode* node = AllocNode();
    // The type must be set before AppendNode: a node from AllocNode has type 0, which marks it as
    // free, and free nodes are not appended.
    node->type = type;
    node->name = name;
    node->state = static_cast<int8_t>(state);
    node->object = std::make_unique<RecordingObject>(name, &drawn, &updated);
    AppendNode(node);
    return node;
  }
  std::u16string Order() const {
    std::u16string out;
    // Every name is followed by a space, the last one too, so the expected strings end in a blank
    // and an empty list gives an empty string.
    for (UDIBNode* n = GetFirstNode(); n != GetSentinel(); n = n->next) out += n->name + u" ";
    return out;
  }
  // Walks both ways and checks that the links agree and end at the sentinel.
  bool Intact() const {
    UDIBNode* n = GetFirstNode();
    // With no layers the first node is the sentinel itself, so its prev must be null as well.
    if (n->prev != nullptr) return false;
    int count = 0;
    for (; n != GetSentinel(); n = n->next) {
      // Type 0 is a free node and 255 the sentinel; neither may stand among the layers.
      if (n->next == nullptr || n->next->prev != n || n->type == 0 || n->type == 255) return false;
      // The limit ends the walk when damaged links form a circle.
      if (++count > 1000) return false;
    }
    return GetSentinel()->next == nullptr;
  }
  std::vector<std::u16string> drawn;
  std::vector<std::u16string> updated;
};

void Fill(TestManager& m, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names) m.CreateLayer(2, name, 0, 0, 0);
}

TEST(DIBNode, AppendsInOrderAndLooksUpByIndexAndExactName) {
  TestManager m;
  for (const char16_t* name : {u"a", u"b", u"bc"}) m.CreateLayer(2, name, 0, 0, 0);
  EXPECT_EQ(m.Order(), u"a b bc ");
  EXPECT_EQ(m.GetNode(0)->name, u"a");
  EXPECT_EQ(m.GetNode(2)->name, u"bc");
  EXPECT_EQ(m.GetNode(3), nullptr);  // the sentinel is not a layer
  EXPECT_EQ(m.GetNode(-1), nullptr);
  EXPECT_EQ(m.FindNode(u"b")->name, u"b");  // not the longer "bc"
  EXPECT_EQ(m.FindNode(u"bcd"), nullptr);
  EXPECT_EQ(m.FindNode(nullptr), nullptr);
  EXPECT_EQ(m.GetSentinel()->type, 255);
}

TEST(DIBNode, SwapsExchangeTwoPositionsAndRefusalsChangeNothing) {
  // Equal indices give -1, a missing first layer -2 and a missing second layer -3. The second is
  // tested before the first: 9 and 7 are both missing and give -3. Neighbours such as 0 and 1 have
  // rows of their own because the two nodes point at each other.
  struct Case {
    int a, b, result;
    const char16_t* order;
  } cases[] = {
      {0, 3, 0, u"d b c a "},  {3, 0, 0, u"d b c a "}, {1, 2, 0, u"a c b d "},
      {0, 1, 0, u"b a c d "},  {2, 2, -1, u"a b c d "}, {1, 4, -3, u"a b c d "},
      {-1, 2, -2, u"a b c d "}, {-3, -1, -3, u"a b c d "}, {9, 7, -3, u"a b c d "},
  };
  for (const Case& c : cases) {
    TestManager m;
    Fill(m, {u"a", u"b", u"c", u"d"});
    EXPECT_EQ(m.SwapNodes(c.a, c.b), c.result) << c.a << "," << c.b;
    EXPECT_EQ(m.Order(), c.order) << c.a << "," << c.b;
    EXPECT_TRUE(m.Intact());
  }
}

TEST(DIBNode, ListStaysIntactAfterSwapThenMoveAndRelease) {
  TestManager m;
  Fill(m, {u"a", u"b", u"c"});
  ASSERT_EQ(m.SwapNodes(0, 2), 0);
  // The swap gives c b a. The top is the end of the list, which is drawn last, so moving c there
  // gives b a c.
  m.GetNode(0)->MoveToTop(m);
  EXPECT_EQ(m.Order(), u"b a c ");
  m.GetNode(0)->Release();
  EXPECT_EQ(m.Order(), u"a c ");
  m.GetNode(1)->Release();
  m.GetNode(0)->Release();
  EXPECT_EQ(m.Order(), u"");
  EXPECT_TRUE(m.Intact());
  EXPECT_EQ(m.GetFirstNode(), m.GetSentinel());
}

TEST(DIBNode, FreeNodesAreNeitherAppendedNorMoved) {
  TestManager m;
  Fill(m, {u"a"});
  // AllocNode hands out a node without linking it. While its type is 0, both calls below must
  // leave the list and the node's links alone.
  UDIBNode* spare = m.AllocNode();
  ASSERT_EQ(spare->type, 0);
  m.AppendNode(spare);
  spare->MoveToTop(m);
  EXPECT_EQ(m.Order(), u"a ");
  EXPECT_EQ(spare->prev, nullptr);
  EXPECT_EQ(spare->next, nullptr);
}

TEST(DIBNode, PoolHoldsEightLayersGrowsByOneAndIsReusedAfterReset) {
  TestManager m;
  EXPECT_EQ(m.PoolSize(), 8u);
  std::vector<UDIBNode*> nodes;
  for (int i = 0; i < 8; ++i) nodes.push_back(m.CreateLayer(2, u"x", 0, 0, 0));
  EXPECT_EQ(m.PoolSize(), 8u);
  // All eight nodes are in use, so this call adds one. Pointers to the earlier nodes must stay
  // valid, since layers link to each other by address.
  UDIBNode* ninth = m.CreateLayer(2, u"ninth", 0, 0, 0);
  EXPECT_EQ(m.PoolSize(), 9u);
  EXPECT_EQ(m.GetNode(0), nodes[0]);  // nodes never move while the pool grows
  EXPECT_EQ(m.GetNode(8), ninth);
  // Reset frees the layers but keeps the grown pool, and the next layer takes the first node
  // again.
  m.Reset();
  EXPECT_EQ(m.Order(), u"");
  EXPECT_EQ(m.PoolSize(), 9u);
  EXPECT_EQ(m.CreateLayer(2, u"again", 0, 0, 0), nodes[0]);
  EXPECT_TRUE(m.Intact());
}

TEST(DIBNode, DrawAndUpdateSkipHiddenAndFailedLayersAndFiltersKeepTheirPlace) {
  TestManager m;
  m.CreateLayer(1, u"bg", 0, 0, 0);
  m.CreateLayer(2, u"hidden", 0, 0, -1);
  m.CreateLayer(2, u"failed", 0, 0, -2);
  // A filter is a node in the same list, so its place decides which layers lie before it and which
  // after it.
  UDIBNode* blur = m.AddFilter(kFilterBlur, 3, 4, 0);
  m.CreateLayer(3, u"front", 0, 0, 0);
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->type, 226);
  EXPECT_EQ(blur->name, u"blur");
  EXPECT_EQ(blur->p1, 3);
  EXPECT_EQ(blur->p2, 4);
  EXPECT_EQ(m.Order(), u"bg hidden failed blur front ");
  // Filter kinds outside the known range are refused with null and add no node.
  EXPECT_EQ(m.AddFilter(4, 0, 0, 0), nullptr);
  EXPECT_EQ(m.AddFilter(-1, 0, 0, 0), nullptr);

  UDIB frame;
  UDIBNode::DrawList(m.GetNode(2), frame, 0, 0);  // any node of the list draws the whole list
  EXPECT_EQ(m.drawn, (std::vector<std::u16string>{u"bg", u"front"}));
  bool changed = false;
  // Starting from the sentinel, the update still reaches the whole list, and it passes over states
  // -1 and -2 just as drawing does.
  UDIBNode::UpdateList(m.GetSentinel(), &changed);
  EXPECT_EQ(m.updated, (std::vector<std::u16string>{u"bg", u"front"}));
  EXPECT_TRUE(changed);
}

TEST(DIBNode, ShowLayersOfTypeLeavesFailedLayersAlone) {
  TestManager m;
  m.CreateLayer(11, u"a", 0, 0, -1);
  m.CreateLayer(11, u"b", 0, 0, -2);
  m.CreateLayer(2, u"c", 0, 0, -1);
  EXPECT_TRUE(m.ShowLayersOfType(11, true));
  EXPECT_EQ(m.GetNode(0)->state, 0);
  EXPECT_EQ(m.GetNode(1)->state, -2);
  EXPECT_EQ(m.GetNode(2)->state, -1);
  // False means that no layer has this type.
  EXPECT_FALSE(m.ShowLayersOfType(160, true));
  EXPECT_TRUE(m.ShowLayersOfType(11, false));
  EXPECT_EQ(m.GetNode(0)->state, -1);
}

TEST(DIBNode, ReleaseFreesTheChildListAndChildrenDrawAfterTheirParent) {
  TestManager m;
  Fill(m, {u"parent", u"after"});
  UDIBNode* parent = m.GetNode(0);
  UDIBNode* child = m.AllocNode();
  child->type = 2;
  child->name = u"child";
  child->object = std::make_unique<RecordingObject>(u"child", &m.drawn);
  // The child hangs on its parent alone and is not appended, so it is missing from the list's
  // order but is still drawn, right after the parent.
  parent->firstChild = child;
  UDIB frame;
  UDIBNode::DrawList(m.GetSentinel(), frame, 0, 0);
  EXPECT_EQ(m.drawn, (std::vector<std::u16string>{u"parent", u"child", u"after"}));
  parent->Release();
  // Released nodes go back to the pool rather than being deleted, so the pointer can still be
  // read: type 0 and no object.
  EXPECT_EQ(child->type, 0);
  EXPECT_EQ(child->object, nullptr);
  EXPECT_EQ(m.Order(), u"after ");
}

}  // namespace
