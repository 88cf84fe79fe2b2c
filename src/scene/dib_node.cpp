// The pooled layer list: allocation, linking, lookups, swaps, drawing and updating.
#include "scene/dib_node.h"

#include <new>

#include "graphics/screen_filter.h"

namespace {

// Keeps layers as pool records linked into a list that ends at the sentinel, and walks that list
// to draw or update it. AllocNode only finds a free record; the caller sets its type and
// AppendNode links it, until Release unlinks and frees it. The type alone marks a record as used,
// so it must be set before the next AllocNode.
constexpr std::size_t kInitialPool = 8;

// A list walk runs from the first node and stops at the sentinel; a child list may also just
// end (its last node has no next).
bool IsLayer(const UDIBNode* node) { return node != nullptr && node->type != kNodeSentinel; }

// Lets a walk start from whichever node it is given: the sentinel leads back to the first layer,
// or to itself when the list is empty.
UDIBNode* FirstOf(UDIBNode* node) {
  if (node == nullptr) return nullptr;
  while (node->prev != nullptr) node = node->prev;
  return node;
}

}  // namespace

void UDIBNode::Unlink() {
  if (prev != nullptr) prev->next = next;
  if (next != nullptr) next->prev = prev;
  prev = next = nullptr;
}

// The node must be unlinked before this, because its old neighbours are not touched.
void UDIBNode::LinkBefore(UDIBNode* at) {
  prev = at->prev;
  next = at;
  if (at->prev != nullptr) at->prev->next = this;
  at->prev = this;
}

void UDIBNode::Clear() {
  object.reset();
  state = 0;
  type = kNodeFree;
  p1 = p2 = 0;
  name.clear();
  prev = next = firstChild = nullptr;
}

void UDIBNode::MoveToTop(UDIBNodeManager& manager) {
  if (type == kNodeFree || this == manager.GetSentinel()) return;
  Unlink();
  LinkBefore(manager.GetSentinel());
}

void UDIBNode::Release() {
  Unlink();
  UDIBNode* child = firstChild;
  firstChild = nullptr;
  while (child != nullptr) {
    // Read before the release, which clears the child's links.
    UDIBNode* following = child->next;
    child->Release();
    child = following;
  }
  Clear();
}

void UDIBNode::DrawList(UDIBNode* node, UDIB& destination, int32_t x, int32_t y) {
  for (UDIBNode* n = FirstOf(node); IsLayer(n); n = n->next) {
    // Drawing skips negative states only, while the two update walks need state 0 exactly.
    if (n->state < 0) continue;
    if (n->IsFilter()) {
      // A filter changes what is already in the destination, so it affects the layers before it in
      // the list and not those after it. Type 226 gives filter number 2.
      ApplyScreenFilter(destination, n->type - kNodeFilterFirst, x, y, n->p1, n->p2);
    } else if (n->object != nullptr) {
      n->object->Draw(destination, x, y);
      if (n->firstChild != nullptr) {
        // Children are placed from the parent's draw position: a list drawn at x 20 with a parent
        // at 100 draws its children from 120.
        DrawList(n->firstChild, destination, x + n->object->GetDrawX(),
                 y + n->object->GetDrawY());
      }
    }
  }
}

void UDIBNode::UpdateList(UDIBNode* node, bool* changed) {
  for (UDIBNode* n = FirstOf(node); IsLayer(n); n = n->next) {
    if (n->state != 0 || n->object == nullptr) continue;
    n->object->Update(changed);
    if (n->firstChild != nullptr) UpdateList(n->firstChild, changed);
  }
}

void UDIBNode::AddListFrameDue(UDIBNode* node, platform::FrameDue& due) {
  for (UDIBNode* n = FirstOf(node); IsLayer(n); n = n->next) {
    if (n->state != 0 || n->object == nullptr) continue;
    n->object->AddFrameDue(due);
    if (n->firstChild != nullptr) AddListFrameDue(n->firstChild, due);
  }
}

UDIBNodeManager::UDIBNodeManager() {
  pool.resize(kInitialPool);
  Reset();
}

UDIBNodeManager::~UDIBNodeManager() {
  for (UDIBNode& node : pool) node.Clear();
}

UDIBNode* UDIBNodeManager::AllocNode() {
  for (UDIBNode& node : pool) {
    if (node.type == kNodeFree) return &node;
  }
  try {
    // Growing a std::list leaves the other nodes in place, so links and pointers held by callers
    // stay valid.
    pool.emplace_back();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &pool.back();
}

void UDIBNodeManager::AppendNode(UDIBNode* node) {
  if (node == nullptr || node->type == kNodeFree || node == anchor) return;
  node->LinkBefore(anchor);
}

void UDIBNodeManager::Reset() {
  for (UDIBNode& node : pool) node.Clear();
  sentinel = std::make_unique<UDIBNode>();
  sentinel->type = kNodeSentinel;
  anchor = sentinel.get();
}

UDIBNode* UDIBNodeManager::GetFirstNode() const { return FirstOf(anchor); }

UDIBNode* UDIBNodeManager::GetNode(int32_t index) const {
  if (index < 0) return nullptr;
  UDIBNode* node = NodeAtOrSentinel(index);
  return node == anchor ? nullptr : node;
}

UDIBNode* UDIBNodeManager::NodeAtOrSentinel(int32_t index) const {
  UDIBNode* node = GetFirstNode();
  for (int32_t i = 0; i < index && node != anchor; ++i) node = node->next;
  return node;
}

UDIBNode* UDIBNodeManager::FindNode(const char16_t* name) const {
  if (name == nullptr) return nullptr;
  const std::u16string_view wanted(name);
  for (UDIBNode* node = GetFirstNode(); node != anchor; node = node->next) {
    if (node->name == wanted) return node;
  }
  return nullptr;
}

int UDIBNodeManager::SwapNodes(int32_t a, int32_t b) {
  if (a == b) return -1;
  const int32_t lo = a < b ? a : b;
  const int32_t hi = a < b ? b : a;
  // Both nodes are found before anything is unlinked, so that no refusal loses a layer.
  UDIBNode* hiNode = GetNode(hi);
  if (hiNode == nullptr) return -3;
  UDIBNode* loNode = GetNode(lo);
  if (loNode == nullptr) return -2;
  hiNode->Unlink();
  loNode->Unlink();
  // The smaller position must be filled first. Swapping 1 and 3 in A B C D E leaves A C E; D goes
  // in at 1 to give A D C E, and only then is position 3 the place before E, giving A D C B E.
  hiNode->LinkBefore(NodeAtOrSentinel(lo));
  loNode->LinkBefore(NodeAtOrSentinel(hi));
  return 0;
}

void UDIBNodeManager::SwapContents(UDIBNodeManager& other) {
  pool.swap(other.pool);
  sentinel.swap(other.sentinel);
  std::swap(anchor, other.anchor);
}
