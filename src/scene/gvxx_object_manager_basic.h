// The scene: the ordered layer list plus the running layer actions, driven by the script's
// layer commands, updated once per frame and saved with a save slot.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "scene/action_task.h"
#include "scene/object_manager.h"

class SaveReader;
class SaveWriter;

enum LayerType : int32_t {
  kLayerRemove = 0,
  kLayerBackground = 1,
  kLayerImage = 2,
  kLayerBustup = 3,
  kLayerCutIn = 11,
  kLayerMovie = 13,
  kLayerBottom = 14,
  kLayerBackgroundAlt = 129,
  kLayerPlacedImage = 145,
  kLayerButton = 160,
  kLayerFilter = 224,
  kLayerEnd = 255,
};

class CGVXXObjectManagerBasic : public IGVXXObjectManagerBasic {
 public:
  // The most layers a scene holds: a layer index beyond it is cut to the last one (with a log
  // line), a saved list of more layers is refused, and a save of more reports failure.
  static constexpr int32_t kMaxLayers = 1024;

  CGVXXObjectManagerBasic() = default;
  ~CGVXXObjectManagerBasic() override;

  UDIBNode* CreateLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                        int32_t state) override;
  virtual void Update(bool* changed);
  // When Update next has work to do: every frame while an action runs.
  virtual void AddFrameDue(platform::FrameDue& due);
  virtual bool RefreshBustups();
  virtual UDIBNode* SetLayerImage(int32_t index, const char16_t* name, int32_t type, int32_t x,
                                  int32_t y);
  virtual bool ReplaceLayerImage(int32_t index, const char16_t* name);
  // 1 shows, 0 hides, -1 deletes the layer.
  virtual void SetLayerState(int32_t index, int32_t command);
  virtual void StartAction(int32_t index, int32_t actionType, int32_t tenths, int32_t var1,
                           int32_t var2, int32_t count);
  virtual bool IsActionRunning();
  // A negative index stops every layer's actions.
  virtual void StopAction(int32_t index);
  virtual void StopAllActions();
  // Writes the layer list and its end mark.
  virtual bool Save(SaveWriter& out);
  // Reads a whole saved list before touching the scene: a damaged or unusable list is refused
  // and the scene stays as it was.
  virtual bool Load(SaveReader& in);
  virtual bool FinishActions(UDIBNode* node);
  virtual bool CancelActions(UDIBNode* node);
  virtual void Clear();
  virtual bool SwapLayers(int32_t a, int32_t b);
  virtual void SetLayerFrame(int32_t index, int32_t frame, int32_t frameCount);
  virtual void StartAnimation(int32_t index, const char16_t* name, int32_t baseFrame);
  virtual UDIBNode* RemoveLayerByName(const char16_t* name, int32_t x, int32_t y, int32_t state);
  virtual UDIBNode* CreateBackgroundLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                          int32_t state);
  virtual UDIBNode* CreateImageLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                     int32_t state);
  virtual UDIBNode* CreateBustupLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                      int32_t state);
  virtual UDIBNode* CreateMovieLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                     int32_t state);
  // x is a percentage of half the picture's width, listIndex a list position (0 means 1).
  virtual UDIBNode* CreateBottomLayer(int32_t type, const char16_t* name, int32_t xPercent,
                                      int32_t listIndex, int32_t state);
  virtual UDIBNode* CreateButtonLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                      int32_t state);
  virtual UDIBNode* CreateUnknownLayer(int32_t type, const char16_t* name, int32_t x, int32_t y,
                                       int32_t state);

  int32_t CountLayers() const;
  std::size_t CountActions() const { return actions.size(); }

 protected:
  // The gallery's seen mark for a picture the scene shows (not while a thumbnail is drawn).
  virtual void RecordSeen(const char16_t* name);

 private:
  UDIBNode* NewNode(int32_t type, const char16_t* name, int32_t x, int32_t y, int32_t state);
  void PadWithReserved(int32_t count);
  static int32_t CapLayerIndex(int32_t index);
  void PlaceAtBottom(UDIBNode* node, int32_t xPercent);
  void MarkSeen(const char16_t* name);
  void ReleaseNode(UDIBNode* node);

  std::list<UActionTask> actions;
};

// The object class a layer type is drawn with (standing picture, button, movie, else image);
// null when that class cannot be made.
std::unique_ptr<IDIBObject> MakeLayerObject(int32_t type);

// Makes the object of a movie layer. The movies sit above the scene, so the core installs their
// maker when it is made; without one (nullptr) a movie layer cannot be made.
using MovieObjectMaker = std::unique_ptr<IDIBObject> (*)();
void SetMovieObjectMaker(MovieObjectMaker maker);
