// The scene's layer list: pooled node records that never move, linked into one doubly linked
// list that ends at an end sentinel (type 255), drawn back to front.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "scene/dib_object.h"

class UDIBNodeManager;

// Layer states; written into save files as one byte (0, 255, 254).
constexpr int8_t kLayerShown = 0;
constexpr int8_t kLayerHidden = -1;
constexpr int8_t kLayerFailed = -2;

constexpr int32_t kNodeFree = 0;
constexpr int32_t kNodeFilterFirst = 224;
constexpr int32_t kNodeFilterLast = 254;
constexpr int32_t kNodeSentinel = 255;

class UDIBNode {
 public:
  // Unlinks the node and links it again just before the sentinel; a free node stays unlinked.
  void MoveToTop(UDIBNodeManager& manager);
  // Unlinks the node, frees its child list and its object: the node is free again.
  void Release();

  // Draws or updates the whole list that the node belongs to, from its first node.
  static void DrawList(UDIBNode* node, UDIB& destination, int32_t x, int32_t y);
  static void UpdateList(UDIBNode* node, bool* changed);
  // When UpdateList next has work to do, for the same nodes.
  static void AddListFrameDue(UDIBNode* node, platform::FrameDue& due);

  bool IsFilter() const { return type >= kNodeFilterFirst && type <= kNodeFilterLast; }
  // The object when it is of the drawable family the layer commands work on.
  IGVXXObjectBasic* Basic() const { return dynamic_cast<IGVXXObjectBasic*>(object.get()); }

  int8_t state = 0;
  int32_t type = kNodeFree;
  int32_t p1 = 0;
  int32_t p2 = 0;
  std::u16string name;
  std::unique_ptr<IDIBObject> object;
  UDIBNode* prev = nullptr;
  UDIBNode* next = nullptr;
  // No command attaches children, but release, update and drawing honour them.
  UDIBNode* firstChild = nullptr;

 private:
  friend class UDIBNodeManager;
  void Unlink();
  void LinkBefore(UDIBNode* at);
  void Clear();
};

class UDIBNodeManager {
 public:
  UDIBNodeManager();
  UDIBNodeManager(const UDIBNodeManager&) = delete;
  UDIBNodeManager& operator=(const UDIBNodeManager&) = delete;
  virtual ~UDIBNodeManager();

  // The first free pool node, or a new one; not linked. Null when the pool cannot grow.
  UDIBNode* AllocNode();
  // Links the node just before the sentinel; a free node (type 0) is left unlinked.
  void AppendNode(UDIBNode* node);
  // Frees every node (deleting objects) and takes a new sentinel.
  void Reset();
  // The node at a list position from 0; null for a negative index and at or past the sentinel.
  UDIBNode* GetNode(int32_t index) const;
  // The first node whose name is exactly this text; null for a null name.
  UDIBNode* FindNode(const char16_t* name) const;
  // Exchanges two list positions: 0 done, -1 same index, -3 no node at the larger index,
  // -2 no node at the smaller one. A refusal leaves the list as it was.
  int SwapNodes(int32_t a, int32_t b);

  UDIBNode* GetSentinel() const { return anchor; }
  UDIBNode* GetFirstNode() const;
  std::size_t PoolSize() const { return pool.size(); }
  // Hands the whole pool and list to another manager and takes its own (node addresses stay).
  void SwapContents(UDIBNodeManager& other);

 protected:
  // The node at a position, or the sentinel when the list is shorter.
  UDIBNode* NodeAtOrSentinel(int32_t index) const;

  std::list<UDIBNode> pool;
  // The sentinel is no pool node: eight pool nodes hold eight layers.
  std::unique_ptr<UDIBNode> sentinel;
  UDIBNode* anchor = nullptr;
};
