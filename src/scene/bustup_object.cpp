// Standing pictures: picking the body for the zoom view and the costume level, the face overlay
// and its blink, the free-sight scroll and the save thumbnail at the plain level.
#include "scene/bustup_object.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "platform/random/random.h"
#include "resources/resource_manager.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// Positions in a picture name, counted from 0. The two characters before the view letter are the
// character number; the costume number also takes two places, 6 and 7.
constexpr std::size_t kViewAt = 4;
constexpr std::size_t kLevelAt = 5;
constexpr std::size_t kWearAt = 6;
constexpr std::size_t kVariantAt = 8;
constexpr std::size_t kPoseAt = 9;
// LoadBody cuts longer names to this length.
constexpr std::size_t kMaxNameLength = 259;
// The eyes are the second layer of the face composition.
constexpr uint32_t kEyesLayer = 1;
constexpr int kCoreModeMuseum = 8;
// A quarter of the int32 range above zero, which leaves room to add the object's own position to
// the clamped scroll.
constexpr double kMaxScroll = 1 << 29;

// A two-digit number at the position, or -1 when the characters are not two digits.
int TwoDigits(const std::u16string& name, std::size_t at) {
  if (name.size() < at + 2) return -1;
  const char16_t a = name[at], b = name[at + 1];
  if (a < u'0' || a > u'9' || b < u'0' || b > u'9') return -1;
  return (a - u'0') * 10 + (b - u'0');
}

// Past the end it gives 0, so comparing with a letter simply fails and short names need no check
// of their own.
char16_t At(const std::u16string& name, std::size_t at) { return at < name.size() ? name[at] : 0; }

// Both indices count from 0. Negative ones, such as those from a failed TwoDigits, give null. The
// entry belongs to the table, so the pointer holds only while the table is unchanged.
WearEntry* FindWear(CSystemParameter& sp, int character, int wear) {
  if (character < 0 || wear < 0 || static_cast<std::size_t>(character) >= sp.wearTable.size()) return nullptr;
  auto& wears = sp.wearTable[static_cast<std::size_t>(character)];
  if (static_cast<std::size_t>(wear) >= wears.size()) return nullptr;
  return &wears[static_cast<std::size_t>(wear)];
}

// Null when the face has fewer than two layers, which is how the callers recognise a face that
// cannot blink.
UDIB* EyesLayer(UDIB& face) { return face.childCount > kEyesLayer ? &face.children[kEyesLayer] : nullptr; }

// Moves the surface's bounds to the place where it is drawn before marking them.
void AddDirty(const UDIB& surface, int32_t x, int32_t y) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  surface.GetBounds(left, top, right, bottom);
  GetSystemParameter().AddDirtyRect(left + x, top + y, right + x, bottom + y);
}

// Draws the face with open eyes and puts the eyes' frame back afterwards.
void DrawFaceOpenEyed(UDIB& destination, int32_t x, int32_t y, UDIB& face) {
  UDIB* eyes = EyesLayer(face);
  // Update counts on from this frame, so putting it back keeps the blink where it was.
  const uint32_t kept = eyes != nullptr ? eyes->frame : 0;
  if (eyes != nullptr && eyes->frameCount > 0 && kept != 0) eyes->SelectFrame(0);
  destination.Blt(-1, x, y, face, nullptr, 0);
  if (eyes != nullptr && eyes->frame != kept) eyes->SelectFrame(kept);
}

}  // namespace

// Only asks whether the name is registered. The image may still fail to load, so LoadBody and Draw
// test the load as well.
bool HasGraphic(const std::u16string& name) {
  if (GetResourceManager().Search(kResourceGraphics, name.c_str()) != nullptr) return true;
  GetLog().Print(kLogDebug, u"CResourceManager::Search : 指定された素材は登録されていません : %s\n", name.c_str());
  return false;
}

std::unique_ptr<CBustupObject> NewBustupObject() { return std::make_unique<CBustupObject>(); }

// A list for this character and pose replaces the common one entirely; a view missing from it
// gives -1 instead of falling back. The callers here pass the character number as it stands in the
// name, not the index from 0 that FindWear takes.
int GetFixedZoomPosition(const CSystemParameter& sp, int character, char16_t pose) {
  const std::vector<int>* list = &sp.fixedPositions;
  auto it = sp.fixedPositionTable.find({character, pose});
  if (it != sp.fixedPositionTable.end()) list = &it->second;
  const int view = sp.freeSightView;
  if (view < 0 || static_cast<std::size_t>(view) >= list->size()) return -1;
  return (*list)[static_cast<std::size_t>(view)];
}

// The cast is only there to share FindWear, and nothing is written through it. An unknown costume
// counts as not seen.
uint8_t GetWearSeen(const CSystemParameter& sp, int character, int wear) {
  const WearEntry* entry = FindWear(const_cast<CSystemParameter&>(sp), character, wear);
  return entry != nullptr ? entry->seen : 0;
}

// The result -1 means an unknown costume and stays distinct from the plain level 0.
int GetWearDefaultLevel(const CSystemParameter& sp, int character, int wear) {
  const WearEntry* entry = FindWear(const_cast<CSystemParameter&>(sp), character, wear);
  return entry != nullptr ? entry->level : -1;
}

bool CBustupObject::LoadImage(const char16_t* name) {
  if (name == nullptr) return false;
  const std::u16string full(name);
  if (full.size() < kPictureNameLength) return false;
  const std::u16string body = full.substr(0, kBodyNameLength);
  // The body comes first because LoadFace takes its level digit from bodyName. A result of 0, the
  // same body as before, is accepted too; on failure the face and pictureName stay as they are.
  if (LoadBody(body.c_str()) < 0) return false;
  bool recompose = false;
  if (full != pictureName) {
    LoadFace(full.c_str());
    recompose = true;
  }
  blinkEnabled = faceImage.childCount >= 2 && IsFaceShown() ? 1 : 0;
  if (recompose) Compose();
  return true;
}

// Rebuilds the picture that Draw puts on the screen. The body is copied before the face, which
// lies on top of it. The size was set by LoadBody.
void CBustupObject::Compose() {
  image.Clear();
  image.Blt(kBlendCopy, 0, 0, bodyImage, nullptr, 0);
  if (IsFaceShown()) image.Blt(-1, 0, 0, faceImage, nullptr, 0);
}

// Returns 1 for a newly loaded body, 0 when the name comes out unchanged and -1 on failure. A null
// name works out the current body again under the present settings.
int CBustupObject::LoadBody(const char16_t* given) {
  CSystemParameter& sp = GetSystemParameter();
  // An override of 0 gives -1, which means no override; 3 forces level 2.
  int level = sp.wearOverride - 1;
  std::u16string name = given != nullptr ? std::u16string(given) : bodyName;
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  // The view and level characters are written by index below, so they must exist.
  if (name.size() < 7) return -1;

  // Without free sight the view setting chooses the body: 0, 1 and 2 become u, m and d. An f
  // picture keeps its letter.
  if (sp.freeSightEnabled == 0 && name[kViewAt] != u'f' && sp.freeSightView >= 0 && sp.freeSightView <= 2) {
    name[kViewAt] = u"umd"[sp.freeSightView];
  }

  // Names count characters from 1 and the table from 0. Without two digits this becomes -2, which
  // FindWear rejects.
  const int character = TwoDigits(name, 2) - 1;
  const int wear = TwoDigits(name, kWearAt);
  if (WearEntry* entry = FindWear(sp, character, wear)) {
    entry->seen = 1;  // showing a costume unlocks it
    if (level < 0) {
      // The first entry of the character's row holds a level for all costumes, stored one higher
      // so that 0 can mean none: 3 gives level 2. It yields to the override and to the nude flag,
      // but goes before the costume's own level.
      const uint8_t common = sp.wearTable[static_cast<std::size_t>(character)][0].level;
      if (entry->nude) {
        level = 0;
      } else if (common != 0) {
        level = common - 1;
      } else {
        level = entry->level;
      }
    }
  } else {
    // A costume missing from the table starts at the plain level, even with an override set.
    level = 0;
  }

  if (level <= 5) {
    // Looks upward for the first level that has a picture: level 2 tries 2, 3, 4 and 5. If none is
    // registered the name keeps the 5 and goes to the load below. A level above 5 skips the search
    // and leaves the digit of the name.
    for (char16_t digit = static_cast<char16_t>(u'0' + level); digit <= u'5'; ++digit) {
      name[kLevelAt] = digit;
      if (HasGraphic(name)) break;
    }
  }
  // Compared only after all replacements, so a changed setting that leads to the same picture
  // loads nothing.
  if (name == bodyName) return 0;

  std::u16string plain = name;
  plain[kLevelAt] = u'0';
  // The mask is named after the plain level where that exists, otherwise after the level chosen.
  // Releasing the old mask makes Draw load the new one when a thumbnail first needs it.
  maskName = (HasGraphic(plain) ? plain : name) + u"m";
  thumbnailMask.Release();

  if (!LoadImageByName(name.c_str(), bodyImage)) {
    IGameWindow& window = GetGameWindow();
    GetLog().ErrorBox(window.NativeHandle(), window.Title().c_str(), u"立ち絵の読み込みに失敗しました : %s\n", name.c_str());
    bodyImage.Release();
    return -1;
  }
  // The buffer is kept while the size stays the same. Its old contents remain until Compose or
  // RebuildPicture clears it.
  if (image.Width() != bodyImage.Width() || image.Height() != bodyImage.Height() || image.pixels == nullptr) {
    image.Create(bodyImage.Width(), bodyImage.Height(), 0);
  }
  bodyName = name;
  return 1;
}

bool CBustupObject::LoadFaceSurface(const std::u16string& given, char16_t levelDigit) {
  std::u16string name = given;
  // A level digit of 0, as At gives when there is no body name, leaves the name as it is.
  if (name.size() > kLevelAt && levelDigit != 0) name[kLevelAt] = levelDigit;
  bool loaded = LoadImageByName(name.c_str(), faceImage);
  // The length check covers the highest position written below.
  if (!loaded && name.size() > kVariantAt) {
    // Every face has its plain form: level 0, wear 00, variant 1.
    name[kLevelAt] = u'0';
    name[kWearAt] = u'0';
    name[kWearAt + 1] = u'0';
    name[kVariantAt] = u'1';
    loaded = LoadImageByName(name.c_str(), faceImage);
  }
  if (!loaded) {
    faceImage.Release();
    return false;
  }
  if (UDIB* eyes = EyesLayer(faceImage)) {
    // Eyes drawn as one picture are a strip of four frames stacked in it.
    if (eyes->frameCount <= 1) eyes->SetFrameCount(4);
  }
  return true;
}

bool CBustupObject::LoadFace(const char16_t* name) {
  const std::u16string given = name != nullptr ? std::u16string(name) : std::u16string();
  // Failure is not passed on: the face surface is then released, the name is still recorded and
  // the result is true.
  LoadFaceSurface(given, At(bodyName, kLevelAt));
  if (EyesLayer(faceImage) != nullptr) blinkInterval = 0;  // a new face blinks once at once
  pictureName = given;
  return true;
}

// Applies changed settings to the picture on display. It returns false both when the body stayed
// the same and when it failed to load, and then nothing is redrawn.
bool CBustupObject::RebuildPicture() {
  if (LoadBody(nullptr) <= 0) return false;
  std::u16string face = pictureName;
  // Copies view, level, costume and variant, positions 4 to 8, from the body so that the face
  // matches it; the characters after them stay as they were.
  for (std::size_t i = kViewAt; i <= kVariantAt && i < face.size() && i < bodyName.size(); ++i) face[i] = bodyName[i];
  LoadFace(face.c_str());
  blinkEnabled = faceImage.childCount >= 2 && IsFaceShown() ? 1 : 0;
  image.Clear();
  image.Blt(kBlendCopy, 0, 0, bodyImage, nullptr, 0);
  // Compose draws the eyes in their current frame, whereas a rebuilt picture starts with them
  // open.
  if (IsFaceShown()) DrawFaceOpenEyed(image, 0, 0, faceImage);
  return true;
}

// With free sight off, views 1 and 2 show no face unless the picture itself is an f one. Draw
// relies on view 0 giving true here.
bool CBustupObject::IsFaceShown() const {
  const CSystemParameter& sp = GetSystemParameter();
  return sp.freeSightEnabled != 0 || At(pictureName, kViewAt) == u'f' || sp.freeSightView == 0;
}

// LoadBody does not exchange the view letter of an f picture, so the zoom has no effect on it.
bool CBustupObject::IsZoomable() const { return bodyName.size() > kViewAt && bodyName[kViewAt] != u'f'; }

// A layered body is measured by its first layer, a flat one by itself.
void CBustupObject::ScrollMetrics(int32_t& height, int32_t& offsetY) const {
  const UDIB& scrolled = bodyImage.childCount > 0 ? bodyImage.children[0] : bodyImage;
  height = scrolled.Height();
  offsetY = scrolled.offsetY;
}

// The shift of the draw position, not 0 only for a u body with free sight on. A screen height of
// 1080 and a fixed position of 1500 give -420, which moves the picture up.
int32_t CBustupObject::GetFreeSightOffset() const {
  const CSystemParameter& sp = GetSystemParameter();
  if (bodyName.empty() || At(bodyName, kViewAt) != u'u' || sp.freeSightEnabled == 0) return 0;
  const int gameHeight = GetGameGeometry().gameHeight;
  double v = 0;
  if (sp.freeSightView >= 0 && sp.freeSightView <= 2) {
    v = static_cast<double>(gameHeight) - GetFixedZoomPosition(sp, TwoDigits(bodyName, 2), At(bodyName, kPoseAt));
  } else {
    int32_t height = 0, offsetY = 0;
    ScrollMetrics(height, offsetY);
    // Position 0 shows the top and 1 the bottom: a height of 1920 on a screen of 1080 at 0.5 gives
    // -420, less the layer's offset.
    v = -std::floor((static_cast<double>(height) - gameHeight) * sp.freeSightPosition) - offsetY;
  }
  // The positions come from the settings: an absurd one must not overflow the draw position.
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -kMaxScroll, kMaxScroll));
}

// The inverse of the free scroll: gives the position at which it would match the fixed view.
// Position 1500 with height 1920, screen 1080 and no offset gives 420 / 840 = 0.5, and both ways
// then shift by -420.
float CBustupObject::GetFreeSightRatio() const {
  const CSystemParameter& sp = GetSystemParameter();
  if (bodyName.empty() || At(bodyName, kViewAt) != u'u' || sp.freeSightEnabled == 0) return 0;
  if (sp.freeSightView < 0 || sp.freeSightView > 2) return 0;
  int32_t height = 0, offsetY = 0;
  ScrollMetrics(height, offsetY);
  const int gameHeight = GetGameGeometry().gameHeight;
  // A body exactly as high as the screen has nothing to scroll.
  if (height == gameHeight) return 0;
  const int fixed = GetFixedZoomPosition(sp, TwoDigits(bodyName, 2), At(bodyName, kPoseAt));
  return static_cast<float>((static_cast<double>(fixed) - offsetY - gameHeight) / (static_cast<double>(height) - gameHeight));
}

// Draw, Update and MarkDirty all take their position from here, so the marked areas follow the
// scroll.
int32_t CBustupObject::GetDrawY() const { return IDIBObject::GetDrawY() + GetFreeSightOffset(); }

// Marks the place under the present scroll; once the scroll has changed, this call no longer
// covers the old place.
void CBustupObject::MarkDirty() {
  AddDirty(bodyImage, GetDrawX(), GetDrawY());
  AddDirty(faceImage, GetDrawX(), GetDrawY());
}

// The one condition for blinking, shared by AddFrameDue and Update so that a frame is asked for
// only when a step can follow. A result that is not null has at least one frame, and blinking must
// be enabled for the picture.
UDIB* CBustupObject::BlinkingEyes() {
  const CSystemParameter& sp = GetSystemParameter();
  const bool waiting = sp.coreMode >= 1 && sp.coreMode <= 4;
  const bool viewer = sp.coreMode == kCoreModeMuseum && (GetPlayFlags().current & kPlayReplay) != 0;
  if (!(waiting || viewer) || !blinkEnabled) return nullptr;
  UDIB* eyes = EyesLayer(faceImage);
  return eyes != nullptr && eyes->frameCount != 0 ? eyes : nullptr;
}

void CBustupObject::AddFrameDue(platform::FrameDue& due) {
  if (BlinkingEyes() == nullptr) return;
  // The step comes once the float of the time passed reaches the interval.
  const float interval = std::clamp(std::ceil(blinkInterval), 0.0f, 4.0e9f);
  // Rounding up matches the test in Update: an interval of 200.5 is reached at 201 ms. The upper
  // bound lies below the uint32 limit, so the cast is defined; a NaN passes through the clamp and
  // becomes 0.
  due.Elapsed(lastBlinkTime, std::isnan(interval) ? 0u : static_cast<uint32_t>(interval));
}

void CBustupObject::Update(bool* changed) {
  UDIB* eyes = BlinkingEyes();
  if (eyes == nullptr) return;
  const uint32_t now = platform::TimeMs();
  // The unsigned difference stays right when the millisecond counter wraps around.
  if (static_cast<float>(now - lastBlinkTime) < blinkInterval) return;

  blinkInterval = 50;
  uint32_t next = eyes->frame + 1;
  if (next >= eyes->frameCount) {
    // Four-frame eyes step every 50 ms and then rest on frame 0; with q at 0.5 the pause is 5000
    // or 600 ms. Any other count gets no pause and runs on at 50 ms.
    if (eyes->frameCount == 4) {
      // Four pauses in five are long (4 to 6 s), the others short (0.2 to 1 s).
      const float p = static_cast<float>(platform::Rand()) / 32767.0f;
      const float q = static_cast<float>(platform::Rand()) / 32767.0f;
      blinkInterval = p <= 0.8f ? 4000.0f + 2000.0f * q : 200.0f + 800.0f * q;
    }
    next = 0;
  }
  // Eyes with a single frame end up on the same frame, so nothing is drawn or marked.
  if (next < eyes->frameCount && next != eyes->frame) {
    eyes->SelectFrame(next);
    // Only the eyes go into the composed picture and only their area is marked; the body and the
    // rest of the face stay from the last composition.
    image.Blt(-1, 0, 0, *eyes, nullptr, 0);
    AddDirty(*eyes, GetDrawX(), GetDrawY());
    if (changed != nullptr) *changed = true;
  }
  // Counted from the actual step and not from when it was due, so a late frame delays the next one
  // instead of causing a burst.
  lastBlinkTime = now;
}

// Normally copies the composed picture. For a thumbnail it borrows the body and face surfaces for
// the plain level, draws from them directly and loads the current ones again, leaving the composed
// picture untouched.
void CBustupObject::Draw(UDIB& destination, int32_t atX, int32_t atY) {
  if ((GetPlayFlags().current & kPlayThumbnail) == 0) {
    destination.Blt(-1, atX + GetDrawX(), atY + GetDrawY(), image, nullptr, 0);
    return;
  }

  // A save thumbnail shows the costume at its plain level, with open eyes, in the face view.
  bool swapped = false;
  if (bodyName.size() > kLevelAt && bodyName[kLevelAt] != u'0') {
    std::u16string plain = bodyName;
    plain[kLevelAt] = u'0';
    if (HasGraphic(plain)) {
      if (LoadImageByName(plain.c_str(), bodyImage)) {
        // The face view always shows the face: it goes to the plain level with the body.
        LoadFaceSurface(pictureName, u'0');
        swapped = true;
      } else {
        // The failed load may have disturbed the surface, so the current body is loaded again.
        LoadImageByName(bodyName.c_str(), bodyImage);
      }
    }
  }
  CSystemParameter& sp = GetSystemParameter();
  const int keptView = sp.freeSightView;
  // GetDrawY and IsFaceShown both read this global setting, so it must change before the position
  // is worked out and be put back at the end. A return in between would leave the whole game in
  // view 0.
  sp.freeSightView = 0;
  const int32_t px = atX + GetDrawX();
  const int32_t py = atY + GetDrawY();
  if (swapped) {
    destination.Blt(-1, px, py, bodyImage, nullptr, 0);
    if (IsFaceShown()) DrawFaceOpenEyed(destination, px, py, faceImage);
    LoadImageByName(bodyName.c_str(), bodyImage);
    // LoadFaceSurface is used instead of LoadFace because it leaves pictureName and the blink
    // interval alone.
    LoadFaceSurface(pictureName, At(bodyName, kLevelAt));
  } else {
    destination.Blt(-1, px, py, image, nullptr, 0);
  }
  // Loaded at the first thumbnail of a body and kept until LoadBody releases it. If it cannot be
  // loaded, the thumbnail is drawn without a mask.
  if (thumbnailMask.pixels == nullptr) LoadImageByName(maskName.c_str(), thumbnailMask);
  if (thumbnailMask.pixels != nullptr) ApplyThumbnailMask(destination, px, py);
  sp.freeSightView = keptView;
}
