// The layer commands, the per-frame update, stopping actions and the saved layer list.
#include "scene/gvxx_object_manager_basic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "diagnostics/log_file.h"
#include "platform/clock/clock.h"
#include "scene/bustup_object.h"
#include "scene/button_object.h"
#include "scene/image_object.h"
#include "script/save_stream.h"
#include "settings/cg_gallery.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// Carries out the layer commands on the node list, steps the running actions, and writes or reads
// the list for a save. CreateLayer picks a method by type; these methods reuse a node found by
// name or position, or build one through NewNode. Actions point at layer objects, so they are
// cancelled before an object is replaced or freed. Load builds a second manager from the stream
// and swaps its list in only at the end, so a failure on the way leaves the scene as it was.
constexpr int32_t kMaxSavedName = 249;

bool StartsWithTwoStars(const char16_t* name) { return name[0] == u'*' && name[1] == u'*'; }

// "bu" and the two-digit character number of a standing-picture name.
std::u16string BustupNodeName(const char16_t* name) {
  std::u16string nodeName = u"bu";
  nodeName += name[2];
  nodeName += name[3];
  return nodeName;
}

// Keeps the low byte, so the signed form -1 and the saved form 255 both give the hidden state.
int8_t ToState(int32_t state) { return static_cast<int8_t>(state); }

uint8_t StateByte(int8_t state) { return static_cast<uint8_t>(state); }

// Turns 255 into -1 and 254 into -2. Another byte is refused and leaves the state argument alone.
bool StateFromByte(uint8_t byte, int8_t& state) {
  if (byte != 0 && byte != 255 && byte != 254) return false;
  state = static_cast<int8_t>(byte);
  return true;
}

bool IsCreatableType(int32_t type) {
  switch (type) {
    case kLayerBackground: case kLayerBackgroundAlt: case kLayerImage: case kLayerBustup:
    case kLayerCutIn: case kLayerMovie: case kLayerBottom: case kLayerPlacedImage:
    case kLayerButton:
      return true;
    default:
      return false;
  }
}

// Subtracting kLayerFilter from such a type gives the filter number. Load uses this test to tell
// which saved layers carry no object record.
bool IsFilterType(int32_t type) { return type >= kLayerFilter && type <= kLayerFilter + static_cast<int32_t>(kFilterBlackout); }

// True when a new action should go straight to its stop: either its kind is switched off in
// animationFlags, or skipping is on and the kind lies below forcedAnimeLevel.
bool ActionStopsAtOnce() {
  const CSystemParameter& sp = GetSystemParameter();
  // The mask keeps the shift inside 32 bits. An action type of 3 tests the flag with value 8.
  const uint32_t bit = static_cast<uint32_t>(sp.layerActionType) & 31u;
  if ((sp.animationFlags & (1u << bit)) == 0) return true;
  return sp.layerActionType < sp.forcedAnimeLevel && (GetPlayFlags().current & kPlaySkip) != 0;
}

// The name a saved layer comes back under: a standing picture under its full picture name or,
// when it never showed one, its layer name ("bu" and the character number). Save reports a
// name this refuses, so that no save that reports success fails to load.
bool SavedNameLoads(int32_t type, const std::u16string& name) {
  if (name.size() > static_cast<std::size_t>(kMaxSavedName)) return false;
  return type != kLayerBustup || name.size() >= CBustupObject::kPictureNameLength ||
         (name.size() == 4 && name.compare(0, 2, u"bu") == 0);
}

MovieObjectMaker movieObjectMaker = nullptr;

}  // namespace

// One maker serves all managers. While it is null no movie layer can be made, and loading a save
// that holds one fails.
void SetMovieObjectMaker(MovieObjectMaker maker) { movieObjectMaker = maker; }

// Accepts whatever type it is given and falls back to a plain image, so callers have to sift out
// unwanted types first. Null comes from a movie without a maker, or from a maker that answers
// null.
std::unique_ptr<IDIBObject> MakeLayerObject(int32_t type) {
  switch (type) {
    case kLayerBustup: return NewBustupObject();
    case kLayerMovie: return movieObjectMaker ? movieObjectMaker() : nullptr;
    case kLayerButton: return std::make_unique<CButtonObject>();
    default: return std::make_unique<CImageObject>();
  }
}

CGVXXObjectManagerBasic::~CGVXXObjectManagerBasic() { actions.clear(); }

// Walks the whole list and counts hidden and failed layers and filters too, so the result is also
// the position the next appended node will get.
int32_t CGVXXObjectManagerBasic::CountLayers() const {
  int32_t n = 0;
  for (UDIBNode* node = GetFirstNode(); node != GetSentinel(); node = node->next) ++n;
  return n;
}

void CGVXXObjectManagerBasic::MarkSeen(const char16_t* name) {
  // Drawing a save thumbnail shows the scene again without the player seeing anything new.
  if ((GetPlayFlags().current & kPlayThumbnail) != 0) return;
  RecordSeen(name);
}

void CGVXXObjectManagerBasic::RecordSeen(const char16_t* name) { GetSystemParameter().gallery.MarkSeen(name); }

void CGVXXObjectManagerBasic::ReleaseNode(UDIBNode* node) {
  // No task may keep pointing at the object that goes with the node.
  CancelActions(node);
  node->Release();
}

// Answers null when the name is null, no object can be made or the pool cannot grow; the list is
// then unchanged. A picture that fails to load still gives a linked node, in the failed state
// whatever state was asked for, so callers must look at the state to notice it.
UDIBNode* CGVXXObjectManagerBasic::NewNode(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                           int32_t state) {
  if (name == nullptr) return nullptr;
  std::unique_ptr<IDIBObject> object = MakeLayerObject(type);
  if (object == nullptr) return nullptr;
  UDIBNode* node = AllocNode();
  if (node == nullptr) return nullptr;
  node->type = type;
  node->state = object->LoadImage(name) ? ToState(state) : kLayerFailed;
  node->name = name;
  object->SetPosition(x, y);
  node->object = std::move(object);
  AppendNode(node);
  return node;
}

// Fills the list so that the next appended node lands on position count. With two layers and a
// count of 5, positions 2, 3 and 4 are filled and the next node gets 5. A placeholder whose
// picture does not load becomes failed instead of hidden, and neither of these is drawn.
void CGVXXObjectManagerBasic::PadWithReserved(int32_t count) {
  for (int32_t have = CountLayers(); have < count; ++have) {
    if (NewNode(kLayerImage, u"reserved", 0, 0, kLayerHidden) == nullptr) return;
  }
}

// Limits the upper end only; a negative index passes through. The cap also bounds the padding, so
// the list stays within the count that Save and Load accept.
int32_t CGVXXObjectManagerBasic::CapLayerIndex(int32_t index) {
  if (index < kMaxLayers) return index;
  GetLog().Print(kLogWarning, u"image %d : layerの番号が大きすぎます (%dにします)\n", index, kMaxLayers - 1);
  return kMaxLayers - 1;
}

// Stands the picture on the bottom edge of the screen and shifts it from the centre by a
// percentage of half its own width. The picture must be loaded first, since its size is needed.
// With a game width of 1280, a picture 400 wide and 50 percent, half is 200, shift is -100 and x
// is 640 + 100 - 200 = 540.
void CGVXXObjectManagerBasic::PlaceAtBottom(UDIBNode* node, int32_t xPercent) {
  const GameGeometry& window = GetGameGeometry();
  IDIBObject* object = node->object.get();
  const int32_t half = object->GetWidth() / 2;
  const double shift = std::trunc((static_cast<double>(half) * xPercent) / -100.0);
  // A percentage far beyond the screen would leave the int range: the layer stays at its edge.
  const double x = std::clamp(window.gameWidth / 2 - shift - half, static_cast<double>(INT32_MIN),
                              static_cast<double>(INT32_MAX));
  // A picture taller than the screen gets a negative y, so its top is cut off: a height of 900 on
  // a screen of 720 gives -180.
  const int64_t y = static_cast<int64_t>(window.gameHeight) - object->GetHeight();
  object->SetPosition(static_cast<int32_t>(x), static_cast<int32_t>(std::max<int64_t>(y, INT32_MIN)));
}

// Null is not always a failure, because a removal answers null after doing its work. Names that
// begin with two stars are ignored. kLayerPlacedImage has no case here and goes to
// CreateUnknownLayer, while SetLayerImage and Load do take it.
UDIBNode* CGVXXObjectManagerBasic::CreateLayer(int32_t type, const char16_t* name, int32_t x,
                                               int32_t y, int32_t state) {
  if (name == nullptr || StartsWithTwoStars(name)) return nullptr;
  switch (type) {
    case kLayerRemove: return RemoveLayerByName(name, x, y, state);
    case kLayerBackground:
    case kLayerBackgroundAlt: return CreateBackgroundLayer(type, name, x, y, state);
    case kLayerImage:
    case kLayerCutIn: return CreateImageLayer(type, name, x, y, state);
    case kLayerBustup: return CreateBustupLayer(type, name, x, y, state);
    case kLayerMovie: return CreateMovieLayer(type, name, x, y, state);
    case kLayerBottom: return CreateBottomLayer(type, name, x, y, state);
    case kLayerButton: return CreateButtonLayer(type, name, x, y, state);
    default: return CreateUnknownLayer(type, name, x, y, state);
  }
}

UDIBNode* CGVXXObjectManagerBasic::RemoveLayerByName(const char16_t* name, int32_t, int32_t, int32_t) {
  // The match is on the whole node name, so a standing picture is removed by its short name such
  // as "bu01", not by its picture name.
  UDIBNode* node = FindNode(name);
  // Without a layer of that name every action is cancelled (a null node means all).
  CancelActions(node);
  if (node != nullptr) node->Release();
  return nullptr;
}

// Empties the list first, so the background becomes position 0 and the layers of the earlier scene
// are gone.
UDIBNode* CGVXXObjectManagerBasic::CreateBackgroundLayer(int32_t type, const char16_t* name,
                                                         int32_t x, int32_t y, int32_t state) {
  CancelActions(nullptr);
  Clear();
  MarkSeen(name);
  return NewNode(type, name, x, y, state);
}

// A layer that already has this name keeps its picture, type and state; it is only moved to x, y
// and raised to the top. The layers that stood above it each drop one list position.
UDIBNode* CGVXXObjectManagerBasic::CreateImageLayer(int32_t type, const char16_t* name, int32_t x,
                                                    int32_t y, int32_t state) {
  // Placeholders share the name "reserved". Reusing one would pull it out of its place and shift
  // the positions it was holding.
  UDIBNode* node = std::u16string_view(name) == u"reserved" ? nullptr : FindNode(name);
  MarkSeen(name);
  if (type == kLayerCutIn && state == kLayerShown && !GetSystemParameter().cutInEnabled) {
    // The cut-in is still created, so it takes its place in the list although it is not drawn.
    state = kLayerHidden;
  }
  if (node == nullptr) return NewNode(type, name, x, y, state);
  CancelActions(node);
  if (node->object != nullptr) node->object->SetPosition(x, y);
  node->MoveToTop(*this);
  return node;
}

// Keeps one layer for each character: "bu01" followed by another pose finds the node "bu01", loads
// the new picture into the same object and leaves its place in the list alone.
UDIBNode* CGVXXObjectManagerBasic::CreateBustupLayer(int32_t type, const char16_t* name, int32_t x,
                                                     int32_t y, int32_t state) {
  // BustupNodeName reads characters 2 and 3, so a shorter name has to be turned away before it.
  if (std::u16string_view(name).size() < 4) return nullptr;
  const std::u16string nodeName = BustupNodeName(name);
  UDIBNode* node = FindNode(nodeName.c_str());
  if (node != nullptr && node->object != nullptr) {
    CancelActions(node);
    node->state = node->object->LoadImage(name) ? ToState(state) : kLayerFailed;
    node->object->SetPosition(x, y);
  } else {
    node = NewNode(type, name, x, y, state);
    if (node == nullptr) return nullptr;
  }
  // NewNode stored the full picture name. The short one must replace it, or the next command for
  // this character would not find the layer.
  node->name = nodeName;
  return node;
}

// Clears the scene before the movie object is made, so a null answer leaves an empty list.
UDIBNode* CGVXXObjectManagerBasic::CreateMovieLayer(int32_t type, const char16_t* name, int32_t x,
                                                    int32_t y, int32_t state) {
  CancelActions(nullptr);
  Clear();
  MarkSeen(name);
  return NewNode(type, name, x, y, state);
}

// The x and y of CreateLayer arrive here as a percentage and a list position. A layer already at
// that position is taken over whatever its type, and a missing position is reached by padding.
UDIBNode* CGVXXObjectManagerBasic::CreateBottomLayer(int32_t type, const char16_t* name,
                                                     int32_t xPercent, int32_t listIndex,
                                                     int32_t state) {
  // Position 0 is read as 1, which leaves the lowest layer alone. A negative position finds no
  // node and needs no padding, so the layer is added on top.
  const int32_t index = CapLayerIndex(listIndex == 0 ? 1 : listIndex);
  UDIBNode* node = GetNode(index);
  if (node != nullptr) {
    CancelActions(node);
    node->type = kLayerBottom;
    node->p1 = node->p2 = 0;
    node->name = name;
    // A picture of another class (a standing picture, a button) would be handed an image name
    // it does not understand: the layer becomes a plain image.
    const IDIBObject* kept = node->object.get();
    // The exact class is compared because a standing picture derives from CImageObject and would
    // pass a dynamic_cast.
    if (kept == nullptr || typeid(*kept) != typeid(CImageObject)) {
      node->object = std::make_unique<CImageObject>();
    }
    node->state = node->object->LoadImage(name) ? ToState(state) : kLayerFailed;
  } else {
    PadWithReserved(index);
    node = NewNode(type, name, 0, 0, state);
    if (node == nullptr) return nullptr;
  }
  PlaceAtBottom(node, xPercent);
  return node;
}

// A button found by name is not loaded again, so its hover state and frame timing carry on after
// the move.
UDIBNode* CGVXXObjectManagerBasic::CreateButtonLayer(int32_t type, const char16_t* name, int32_t x,
                                                     int32_t y, int32_t state) {
  UDIBNode* node = FindNode(name);
  if (node == nullptr) return NewNode(type, name, x, y, state);
  CancelActions(node);
  if (node->object != nullptr) node->object->SetPosition(x, y);
  node->MoveToTop(*this);
  return node;
}

UDIBNode* CGVXXObjectManagerBasic::CreateUnknownLayer(int32_t, const char16_t*, int32_t, int32_t,
                                                      int32_t) {
  return nullptr;
}

// Puts a picture at an exact list position, taking over the node there or padding up to it. The
// order is fixed: cancel the actions, settle the object, load the picture, then place it. Bad
// arguments are logged and answered with null before the list is touched.
UDIBNode* CGVXXObjectManagerBasic::SetLayerImage(int32_t index, const char16_t* name, int32_t type,
                                                 int32_t x, int32_t y) {
  CLogFile& log = GetLog();
  if (name == nullptr) {
    log.Print(kLogWarning, u"image %d, NULL : ファイル名が指定されていない、または存在しません\n", index);
    return nullptr;
  }
  if (type != kLayerImage && type != kLayerBustup && type != kLayerCutIn && type != kLayerBottom &&
      type != kLayerPlacedImage && type != kLayerButton) {
    log.Print(kLogWarning, u"image %d, \"%s\", %d : 指定できない種類です\n", index, name, type);
    return nullptr;
  }
  // A standing picture is named after characters 3 and 4 of its picture: a shorter name would
  // leave a layer that no save could bring back, so it changes nothing.
  if (type == kLayerBustup && std::u16string_view(name).size() < 4) {
    log.Print(kLogWarning, u"image %d, \"%s\", %d : 立ち絵の名前が短すぎます\n", index, name, type);
    return nullptr;
  }
  index = CapLayerIndex(index < 0 ? 0 : index);
  UDIBNode* node = GetNode(index);
  if (node != nullptr) {
    CancelActions(node);
    node->state = kLayerHidden;
    // The new object is made before the old one goes: a layer whose class cannot be made keeps
    // its type, name and object, so that it is still saved and loaded as what it is.
    std::unique_ptr<IDIBObject> replacement;
    // The same type keeps its object and loads into it. Another type gets a new object, even where
    // both types use CImageObject.
    if (node->type != type || node->object == nullptr) {
      replacement = MakeLayerObject(type);
      if (replacement == nullptr) node = nullptr;
    }
    if (node != nullptr) {
      // These hold a filter's parameters when the node was a filter, and must not stay behind on a
      // picture.
      node->p1 = node->p2 = 0;
      node->name = name;
      node->type = type;
      if (replacement != nullptr) node->object = std::move(replacement);
    }
  } else {
    PadWithReserved(index);
    std::unique_ptr<IDIBObject> object = MakeLayerObject(type);
    node = object != nullptr ? AllocNode() : nullptr;
    if (node != nullptr) {
      node->type = type;
      node->state = kLayerHidden;
      node->name = name;
      node->object = std::move(object);
      AppendNode(node);
    }
  }
  if (node == nullptr || node->object == nullptr) {
    log.Print(kLogWarning, u"image %d, \"%s\" : 存在しない、または置き換え不可能なlayerです\n", index, name);
    return nullptr;
  }

  node->state = node->object->LoadImage(name) ? kLayerShown : kLayerFailed;
  node->name = name;
  switch (type) {
    case kLayerCutIn:
      MarkSeen(name);
      node->state = GetSystemParameter().cutInEnabled ? kLayerShown : kLayerHidden;
      break;
    case kLayerImage:
    case kLayerPlacedImage:
      MarkSeen(name);
      break;
    case kLayerBustup:
      // Puts back the short name that CreateBustupLayer looks for.
      node->name = BustupNodeName(name);
      break;
    case kLayerBottom:
      PlaceAtBottom(node, x);
      // Returns early because x is a percentage for this type; the SetPosition below would take it
      // as a coordinate.
      return node;
    default:
      break;
  }
  node->object->SetPosition(x, y);
  return node;
}

// Changes the picture and the name but keeps the type, the position and the object. Since the
// object stays, actions pointing at it are not cancelled. A hidden layer is shown again when the
// load succeeds, apart from cut-ins, which follow their setting.
bool CGVXXObjectManagerBasic::ReplaceLayerImage(int32_t index, const char16_t* name) {
  CLogFile& log = GetLog();
  if (name == nullptr) {
    log.Print(kLogWarning, u"image %d, NULL : ファイル名が指定されていない、または存在しません\n", index);
    return false;
  }
  UDIBNode* node = GetNode(index);
  if (node == nullptr || node->object == nullptr) {
    log.Print(kLogWarning, u"image %d, \"%s\" : 存在しない、または置き換え不可能なlayerです\n", index, name);
    return false;
  }
  MarkSeen(name);
  node->state = node->object->LoadImage(name) ? kLayerShown : kLayerFailed;
  if (node->type == kLayerBustup) {
    // Only the character number is exchanged, so "bu01" given a "bu02" picture becomes "bu02". The
    // length tests guard the four accesses by index.
    if (node->name.size() >= 4 && std::u16string_view(name).size() >= 4) {
      node->name[2] = name[2];
      node->name[3] = name[3];
    }
  } else {
    node->name = name;
    if (node->type == kLayerCutIn) {
      node->state = GetSystemParameter().cutInEnabled ? kLayerShown : kLayerHidden;
    }
  }
  // Hidden counts as success, so a cut-in that the setting keeps off the screen still answers
  // true.
  return node->state != kLayerFailed;
}

// Command 1 shows, 0 hides and -1 deletes; other values change nothing on an existing layer.
// Deleting moves the layers above down by one position, so indexes held by a caller must be worked
// out again.
void CGVXXObjectManagerBasic::SetLayerState(int32_t index, int32_t command) {
  UDIBNode* node = GetNode(index);
  if (node == nullptr || node->object == nullptr) {
    const char16_t* word = command == -1  ? u"DEL"
                           : command == 0 ? u"OFF"
                           : command == 1 ? u"ON"
                                          : u"*unknown state*";
    GetLog().Print(kLogWarning, u"image %d, %s : 存在しないlayerです\n", index, word);
    return;
  }
  switch (command) {
    case 1: node->state = kLayerShown; break;
    case 0: node->state = kLayerHidden; break;
    case -1: ReleaseNode(node); break;
    default: break;
  }
}

// The nodes keep their objects and only change places, so running actions stay with their
// pictures.
bool CGVXXObjectManagerBasic::SwapLayers(int32_t a, int32_t b) {
  const int result = SwapNodes(a, b);
  CLogFile& log = GetLog();
  switch (result) {
    case -3: log.Print(kLogWarning, u"image %d, %d : layer2は存在しません\n", a, b); break;
    case -2: log.Print(kLogWarning, u"image %d, %d : layer1は存在しません\n", a, b); break;
    case -1: log.Print(kLogWarning, u"image %d, %d : 同じlayerです\n", a, b); break;
    default: break;
  }
  return result == 0;
}

void CGVXXObjectManagerBasic::SetLayerFrame(int32_t index, int32_t frame, int32_t frameCount) {
  UDIBNode* node = GetNode(index);
  if (node == nullptr) {
    GetLog().Print(kLogWarning, u"image %d, %d : 存在しないlayerです\n", index, frame);
    return;
  }
  IGVXXObjectBasic* object = node->Basic();
  if (object == nullptr) {
    GetLog().Print(kLogWarning, u"image %d, %d : 変更できないlayerです\n", index, frame);
    return;
  }
  UDIB* image = object->GetImage();
  // The strip is divided before a frame is picked from it. A count of 0 or less keeps the present
  // division.
  if (frameCount > 0) image->SetFrameCount(static_cast<uint32_t>(frameCount));
  image->SelectFrame(static_cast<uint32_t>(frame));
}

// Queues a timed action of type 0 to 3 on a layer. The task works on the layer's object by
// pointer, which is why commands that take a layer over call CancelActions first.
void CGVXXObjectManagerBasic::StartAction(int32_t index, int32_t actionType, int32_t tenths,
                                          int32_t var1, int32_t var2, int32_t count) {
  CLogFile& log = GetLog();
  UDIBNode* node = GetNode(index);
  if (node == nullptr || node->object == nullptr) {
    log.Print(kLogWarning, u"image action : 存在しない、または変更できないlayerです(layer%d)\n", index);
    return;
  }
  log.Print(kLogDebug, u"image action : type:%d, name:%s, time:%d, var1:%d, var2:%d, count:%d\n",
            actionType, node->name.c_str(), tenths, var1, var2, count);
  IGVXXObjectBasic* object = node->Basic();
  if (actionType < 0 || actionType > 3 || object == nullptr) return;
  // A move that takes no time needs no task: the object goes straight to var1, var2.
  if (actionType == 0 && tenths == 0) {
    object->SetPosition(var1, var2);
    return;
  }
  UActionTask task;
  if (!task.Start(actionType, tenths, var1, var2, count, object)) return;
  // The stopped task is still queued and not dropped, so Update steps it and then erases it when
  // it is done.
  if (ActionStopsAtOnce()) task.RequestStop();
  actions.push_back(task);
}

// Works like StartAction, with the motion taken from a named script. A script that does not start
// adds no task.
void CGVXXObjectManagerBasic::StartAnimation(int32_t index, const char16_t* name, int32_t baseFrame) {
  CLogFile& log = GetLog();
  UDIBNode* node = GetNode(index);
  if (node == nullptr || node->object == nullptr) {
    log.Print(kLogWarning, u"image action : 存在しない、または変更できないlayerです(layer%d)\n", index);
    return;
  }
  if (name == nullptr) {
    log.Print(kLogWarning, u"image action : scriptが指定されていません\n");
    return;
  }
  log.Print(kLogDebug, u"image action : no:%d, name:%s, script:%s\n", index, node->name.c_str(), name);
  IGVXXObjectBasic* object = node->Basic();
  if (object == nullptr) return;
  UActionTask task;
  if (!task.StartAnimation(name, object, baseFrame)) return;
  if (ActionStopsAtOnce()) task.RequestStop();
  actions.push_back(task);
}

// Layers update themselves first, then the actions act on them, so an action has the last word on
// what both change in a frame.
void CGVXXObjectManagerBasic::Update(bool* changed) {
  UDIBNode::UpdateList(GetSentinel(), changed);
  if (actions.empty()) return;
  // One time is read for all tasks, so that actions started together stay in step.
  const uint32_t now = platform::TimeMs();
  for (auto it = actions.begin(); it != actions.end();) {
    // Has to come before Step, which may move the object: the area it leaves must be redrawn as
    // well.
    it->MarkDirty();
    if (it->Step(now)) {
      ++it;
    } else {
      it = actions.erase(it);
    }
  }
  // Set even when the last task has just been erased, because its final step may still have
  // altered the picture.
  if (changed != nullptr) *changed = true;
}

// A running action needs work on the next frame, which makes the layers' own times irrelevant.
// Without actions the layers say when they are due.
void CGVXXObjectManagerBasic::AddFrameDue(platform::FrameDue& due) {
  if (!actions.empty()) {
    due.NextFrame();
    return;
  }
  UDIBNode::AddListFrameDue(GetSentinel(), due);
}

// A finished or cancelled task counts as running until Update has erased it. A busy object, such
// as a playing movie, counts without having a task.
bool CGVXXObjectManagerBasic::IsActionRunning() {
  for (UDIBNode* node = GetFirstNode(); node != GetSentinel(); node = node->next) {
    IGVXXObjectBasic* object = node->Basic();
    if (object != nullptr && object->IsBusy()) return true;
  }
  return !actions.empty();
}

// A negative index stops everything. StopMotion gets true here and false in StopAllActions, which
// is how an object tells a script's stop from other stops.
void CGVXXObjectManagerBasic::StopAction(int32_t index) {
  if (index < 0) {
    for (UDIBNode* node = GetFirstNode(); node != GetSentinel(); node = node->next) {
      if (IGVXXObjectBasic* object = node->Basic()) object->StopMotion(true);
    }
    FinishActions(nullptr);
    return;
  }
  UDIBNode* node = GetNode(index);
  if (node == nullptr) {
    GetLog().Print(kLogWarning, u"action STOP, %d: 存在しないlayerです\n", index);
    return;
  }
  if (IGVXXObjectBasic* object = node->Basic()) object->StopMotion(true);
  FinishActions(node);
}

void CGVXXObjectManagerBasic::StopAllActions() {
  for (UDIBNode* node = GetFirstNode(); node != GetSentinel(); node = node->next) {
    if (IGVXXObjectBasic* object = node->Basic()) object->StopMotion(false);
  }
  FinishActions(nullptr);
}

// Null means all tasks, while a node without an object matches none. The tasks stay in the list
// and Update removes them, so the list is not changed during this walk.
bool CGVXXObjectManagerBasic::FinishActions(UDIBNode* node) {
  for (UActionTask& task : actions) {
    if (node == nullptr || (node->object != nullptr && task.IsTarget(node->object.get()))) task.Finish();
  }
  return true;
}

// Selects tasks as FinishActions does, but ends them with Cancel. It is used where a command takes
// a layer over, moves it or deletes it.
bool CGVXXObjectManagerBasic::CancelActions(UDIBNode* node) {
  for (UActionTask& task : actions) {
    if (node == nullptr || (node->object != nullptr && task.IsTarget(node->object.get()))) task.Cancel();
  }
  return true;
}

void CGVXXObjectManagerBasic::Clear() {
  // The tasks go first because Reset deletes the objects they point at.
  actions.clear();
  Reset();
}

// Rebuilds hidden standing pictures too, and goes on after the first change so that none keeps an
// outdated picture.
bool CGVXXObjectManagerBasic::RefreshBustups() {
  bool changed = false;
  for (UDIBNode* node = GetFirstNode(); node != GetSentinel(); node = node->next) {
    if (node->type != kLayerBustup) continue;
    if (auto* bustup = dynamic_cast<CBustupObject*>(node->object.get())) {
      if (bustup->RebuildPicture()) changed = true;
    }
  }
  return changed;
}

// Writes each layer as type, state byte, p1, p2, name length, name units and object record, then
// the end mark; ReadSavedList must read in the same order. A six-character name gives 17 + 12 + 80
// = 109 bytes. A problem only clears the result and writing goes on, so the caller must check the
// answer before keeping the save.
bool CGVXXObjectManagerBasic::Save(SaveWriter& out) {
  bool ok = CountLayers() <= kMaxLayers;
  for (UDIBNode* node = GetFirstNode(); node != GetSentinel(); node = node->next) {
    const std::u16string* name = &node->name;
    if (node->type == kLayerBustup) {
      // A standing picture that never showed a picture keeps its layer name, so that the save
      // still loads (the layer comes back as one that failed to load).
      auto* bustup = dynamic_cast<CBustupObject*>(node->object.get());
      if (bustup != nullptr && !bustup->GetPictureName().empty()) name = &bustup->GetPictureName();
    }
    // A name the loader would refuse makes the whole save unreadable: report it instead.
    if (!SavedNameLoads(node->type, *name)) ok = false;
    out.PutI32(node->type);
    out.PutU8(StateByte(node->state));
    out.PutI32(node->p1);
    out.PutI32(node->p2);
    out.PutI32(static_cast<int32_t>(name->size()));
    for (char16_t c : *name) out.PutU16(c);
    // The reader decides from the type alone whether a record follows: filters have none, the
    // other types must have one.
    if (IGVXXObjectBasic* object = node->Basic()) {
      if (!object->SaveState(out)) ok = false;
    }
  }
  out.PutI32(kLayerEnd);
  return ok;
}

namespace {

// One layer as plain data, so the whole list can be read and checked before an object is made or a
// picture loaded.
struct SavedLayer {
  int32_t type = 0;
  int8_t state = 0;
  int32_t p1 = 0;
  int32_t p2 = 0;
  std::u16string name;
  std::vector<uint8_t> record;  // the object state record; empty for filters
};

// False at the first value that does not fit. The vector may then hold the layers read so far,
// which Load throws away.
bool ReadSavedList(SaveReader& in, std::vector<SavedLayer>& layers) {
  for (;;) {
    SavedLayer layer;
    if (!in.GetI32(layer.type)) return false;
    if (layer.type == kLayerEnd) return true;
    // Tested after the end mark, so a list of exactly kMaxLayers layers is accepted.
    if (layers.size() >= static_cast<std::size_t>(CGVXXObjectManagerBasic::kMaxLayers)) return false;
    uint8_t stateByte = 0;
    int32_t length = 0;
    if (!in.GetU8(stateByte) || !in.GetI32(layer.p1) || !in.GetI32(layer.p2) || !in.GetI32(length)) {
      return false;
    }
    // The length is checked before the resize, so a damaged value cannot ask for a huge string.
    if (!StateFromByte(stateByte, layer.state) || length < 0 || length > kMaxSavedName) return false;
    // Needed because MakeLayerObject would turn an unknown type into a plain image instead of
    // refusing it.
    if (!IsFilterType(layer.type) && !IsCreatableType(layer.type)) return false;
    layer.name.resize(static_cast<std::size_t>(length));
    for (char16_t& c : layer.name) {
      uint16_t unit = 0;
      if (!in.GetU16(unit)) return false;
      c = static_cast<char16_t>(unit);
    }
    if (!SavedNameLoads(layer.type, layer.name)) return false;
    if (!IsFilterType(layer.type)) {
      layer.record.resize(IGVXXObjectBasic::kStateRecordSize);
      if (!in.GetBytes(layer.record.data(), layer.record.size())) return false;
    }
    layers.push_back(std::move(layer));
  }
}

}  // namespace

bool CGVXXObjectManagerBasic::Load(SaveReader& in) {
  std::vector<SavedLayer> layers;
  if (!ReadSavedList(in, layers)) {
    GetLog().Print(kLogWarning, u"CGVXXObjectManagerBasic::Load : layerの情報が壊れています\n");
    in.Fail();
    return false;
  }

  // The list is rebuilt beside the scene, in saved order and without the merging and clearing
  // of the script's commands, and replaces the scene only once every layer is back.
  CGVXXObjectManagerBasic restored;
  // Points into the names held by layers, so that vector must not change until the names have been
  // marked.
  std::vector<const std::u16string*> seen;
  for (const SavedLayer& layer : layers) {
    if (IsFilterType(layer.type)) {
      if (restored.AddFilter(layer.type - kLayerFilter, layer.p1, layer.p2, layer.state) == nullptr) return false;
      continue;
    }
    int32_t state = layer.state;
    // The setting at load time counts, not the one in force when the save was written.
    if (layer.type == kLayerCutIn && state == kLayerShown && !GetSystemParameter().cutInEnabled) {
      state = kLayerHidden;
    }
    // Position 0, 0 is only a start: LoadState sets the real one. The picture has to be loaded
    // before that, because the record's frame count divides the strip now in the object. A picture
    // that fails to load gives a failed layer and does not stop the load.
    UDIBNode* node = restored.NewNode(layer.type, layer.name.c_str(), 0, 0, state);
    IGVXXObjectBasic* object = node != nullptr ? node->Basic() : nullptr;
    if (object == nullptr) {
      GetLog().Print(kLogWarning, u"CGVXXObjectManagerBasic::Load : layerを復元できません : %s\n",
                     layer.name.c_str());
      return false;
    }
    node->p1 = layer.p1;
    node->p2 = layer.p2;
    // The save holds the full picture name, which the object has now loaded. The node goes back to
    // its short name so that later commands find it.
    if (layer.type == kLayerBustup) node->name = BustupNodeName(layer.name.c_str());
    SaveReader record(layer.record);
    if (!object->LoadState(record)) {
      GetLog().Print(kLogWarning, u"CGVXXObjectManagerBasic::Load : layerの情報が壊れています\n");
      return false;
    }
    switch (layer.type) {
      case kLayerBackground: case kLayerBackgroundAlt: case kLayerImage: case kLayerCutIn:
      case kLayerMovie: case kLayerPlacedImage:
        // Bottom layers, standing pictures and buttons are left out, just as their create methods
        // do not mark them.
        seen.push_back(&layer.name);
        break;
      default:
        break;
    }
  }

  // From here on nothing can fail. The old actions and layers go first, then the lists change
  // places; actions are not part of the swap, so the loaded scene starts with none.
  CancelActions(nullptr);
  Clear();
  SwapContents(restored);
  // Marked last, so that a load that fails records nothing as seen.
  for (const std::u16string* name : seen) MarkSeen(name->c_str());
  return true;
}
