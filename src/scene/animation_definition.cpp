// The anm reader and the key-frame interpolation. The files are outside input: every number
// that becomes a frame, a position or a size is checked to fit before it is used.
#include "scene/animation_definition.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "diagnostics/log_file.h"
#include "resources/resource_manager.h"
#include "scene/dib_object.h"

namespace {

// Anything larger is not an animation description.
constexpr uint64_t kMaxFileSize = 16u << 20;
// A longer run of letters is not refused: the lexer returns its first 31 characters as one word
// and the rest as the tokens that follow.
constexpr int kMaxWordLength = 31;

// Only the member that belongs to kind carries a value; a default token is the end of the text.
struct Token {
  enum Kind { kEnd, kNumber, kWord, kChar } kind = kEnd;
  double number = 0;
  std::string word;
  char c = 0;
  bool Is(char ch) const { return kind == kChar && c == ch; }
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compares without regard to ASCII case. Both strings must run out together, so a mere prefix does
// not match: "end" is not "ends".
bool SameWord(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

// Splits the text into tokens on demand. It keeps pointers into the caller's text, which must
// outlive it.
class Lexer {
 public:
  // text must be followed by a zero byte (strtod reads up to it).
  Lexer(const char* text, std::size_t size) : p_(text), end_(text + size) {}

  Token Next() {
    Token t;
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) ++p_;
    // A zero byte inside the text ends it too. The position stays put, so every further call gives
    // the end token again.
    if (p_ >= end_ || *p_ == 0) return t;
    const char c = *p_;
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
      char* after = nullptr;
      // strtod knows nothing of end_, hence the check of where it stopped. After a sign it also
      // accepts infinity and not-a-number, so the callers test each value for being finite before
      // they use it.
      const double v = std::strtod(p_, &after);
      if (after != nullptr && after > p_ && after <= end_) {
        p_ = after;
        t.kind = Token::kNumber;
        t.number = v;
        return t;
      }
      // A sign or a dot that starts no number is a character of its own.
    } else if (IsLetter(c)) {
      // The underscore counts as a letter, so x_angle arrives as one word; digits may follow the
      // first letter.
      t.kind = Token::kWord;
      while (p_ < end_ && (IsLetter(*p_) || IsDigit(*p_)) && t.word.size() < kMaxWordLength) t.word += *p_++;
      return t;
    }
    t.kind = Token::kChar;
    t.c = c;
    // Stepping over the character guarantees progress, which lets the parsing loops skip unknown
    // input and still reach the end.
    ++p_;
    return t;
  }

 private:
  const char* p_;
  const char* end_;
};

// floor(v) + add as an int32, false when it does not fit (or v is not a number).
bool FloorToInt(double v, int64_t add, int32_t& out) {
  if (!std::isfinite(v)) return false;
  // The sum is made in double, where base cannot overflow it, and tested before the cast, because
  // converting an out-of-range double is undefined. With add 100, 12.7 gives 112; with add 0, -0.5
  // gives -1.
  const double f = std::floor(v) + static_cast<double>(add);
  if (f < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      f > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return false;
  }
  out = static_cast<int32_t>(f);
  return true;
}

// A value that the surface takes as a float.
bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= 1e30; }

// A scale (a factor) or an angle the object takes, and a saved state record gives back.
bool FitsLimit(double v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

// Reads '=' '"' n numbers '"'. Commas between the numbers are allowed.
bool ReadNumbers(Lexer& lex, double* values, int n) {
  // On false some of the values may already be written, so the callers give up the whole parse.
  if (!lex.Next().Is('=') || !lex.Next().Is('"')) return false;
  for (int i = 0; i < n; ++i) {
    Token t = lex.Next();
    // "10,20" and "10 20" read alike, but a comma before the first number or two in a row fail.
    if (i > 0 && t.Is(',')) t = lex.Next();
    if (t.kind != Token::kNumber) return false;
    values[i] = t.number;
  }
  return lex.Next().Is('"');
}

bool ReadWord(Lexer& lex, std::string& word) {
  if (!lex.Next().Is('=') || !lex.Next().Is('"')) return false;
  Token t = lex.Next();
  if (t.kind != Token::kWord) return false;
  word = t.word;
  return lex.Next().Is('"');
}

// Finds the keys around the frame. The map must not be empty, since the step back from its end
// would be undefined. Before the first key or from the last one on, that key's value is held: next
// stays null and t is left alone. With keys 10 and 20, frame 15 returns key 10, next key 20 and t
// 0.5. The pointers lead into the map.
template <typename T>
const T* Interpolate(const std::map<int32_t, T>& keys, int32_t frame, const T** next, double& t) {
  *next = nullptr;
  auto it = keys.upper_bound(frame);
  if (it == keys.end()) return &std::prev(it)->second;
  if (it == keys.begin()) return &it->second;
  auto prev = std::prev(it);
  // The differences are 64-bit because two int32 frames can lie further apart than an int32 holds.
  // The divisor is at least 1, as the next key is strictly greater than the previous one.
  t = static_cast<double>(static_cast<int64_t>(frame) - prev->first) /
      static_cast<double>(static_cast<int64_t>(it->first) - prev->first);
  *next = &it->second;
  return &prev->second;
}

// A null b means there is no next key, so a is held.
double Mix(double a, const double* b, double t) { return b == nullptr ? a : a + (*b - a) * t; }

// The floor applies to the change, so rounding goes toward the smaller value in both directions:
// at t 0.25, 0 to 10 gives 2 and 10 to 0 gives 7. With t from 0 up to 1 the result stays between a
// and b and fits the cast.
int32_t MixInt(int32_t a, int32_t b, double t) {
  return static_cast<int32_t>(static_cast<double>(a) + std::floor((static_cast<double>(b) - a) * t));
}

}  // namespace

// A layer without begin and end covers just the frame base. The valid flag of the cache is not
// touched here; Parse and Load clear it themselves.
void AnimationDefinition::ResetFields(int32_t base) {
  fps = 29.97;
  begin = end = base;
  cachedFrame = -1;
  baseFrame = base;
  anchorX = anchorY = 0.5;
  continueFlag = 0;
  frontFrame = backFrame = 0;
  cachedKey = KeyFrame{};
  position.clear();
  opacity.clear();
  scale.clear();
  xAngle.clear();
  yAngle.clear();
  zAngle.clear();
  view.clear();
}

// Splits the key frame over separate maps. A channel without its flag gets no key, so it runs on
// between its own neighbours across this frame.
void AnimationDefinition::Store(const KeyFrame& key) {
  const int32_t f = key.frame;
  if (key.flags & KeyFrame::kPosition) position[f] = Point{key.x, key.y};
  if (key.flags & KeyFrame::kOpacity) opacity[f] = key.opacity;
  if (key.flags & KeyFrame::kScale) scale[f] = key.scale;
  if (key.flags & KeyFrame::kView) view[f] = View{key.viewLeft, key.viewTop, key.viewRight, key.viewBottom};
  if (key.flags & KeyFrame::kAngleX) xAngle[f] = key.angleX;
  if (key.flags & KeyFrame::kAngleY) yAngle[f] = key.angleY;
  if (key.flags & KeyFrame::kAngleZ) zAngle[f] = key.angleZ;
}

namespace {

// One frame element; false when it is not one (the closing tag of the layer ends up here).
bool ParseFrame(Lexer& lex, AnimationDefinition& def, int32_t base) {
  if (!lex.Next().Is('<')) return false;
  Token name = lex.Next();
  // For the closing tag the token read here is the slash, which leaves the word layer as the next
  // token for Parse to check.
  if (name.kind != Token::kWord || !SameWord(name.word, "frame")) return false;
  KeyFrame key;
  for (;;) {
    Token t = lex.Next();
    if (t.kind == Token::kEnd) return false;
    if (t.Is('/')) {
      if (!lex.Next().Is('>')) return false;
      // Stored only once the element is complete, so a bad attribute leaves no half-read frame in
      // the maps.
      def.Store(key);
      return true;
    }
    if (t.kind != Token::kWord) continue;
    double v[4] = {};
    const std::string& w = t.word;
    if (SameWord(w, "no")) {
      // Frame numbers move by base: number 10 with base 100 is kept under 110.
      if (!ReadNumbers(lex, v, 1) || !FloorToInt(v[0], base, key.frame)) return false;
    } else if (SameWord(w, "pos")) {
      if (!ReadNumbers(lex, v, 2) || !FloorToInt(v[0], 0, key.x) || !FloorToInt(v[1], 0, key.y)) return false;
      key.flags |= KeyFrame::kPosition;
    } else if (SameWord(w, "opacity")) {
      if (!ReadNumbers(lex, v, 1) || !FitsFloat(v[0])) return false;
      key.opacity = v[0] / 100;
      key.flags |= KeyFrame::kOpacity;
    } else if (SameWord(w, "scale")) {
      // The limit applies to the factor, not the percentage: 150 is tested and stored as 1.5.
      if (!ReadNumbers(lex, v, 1) || !FitsLimit(v[0] / 100, IGVXXObjectBasic::kMaxScale)) return false;
      key.scale = v[0] / 100;
      key.flags |= KeyFrame::kScale;
    } else if (SameWord(w, "x_angle") || SameWord(w, "y_angle") || SameWord(w, "z_angle")) {
      if (!ReadNumbers(lex, v, 1) || !FitsLimit(v[0], IGVXXObjectBasic::kMaxAngle)) return false;
      // Setting bit 0x20 lowers an ASCII capital, needed because SameWord also lets X_ANGLE
      // through.
      const char axis = static_cast<char>(w[0] | 0x20);
      if (axis == 'x') key.angleX = v[0], key.flags |= KeyFrame::kAngleX;
      if (axis == 'y') key.angleY = v[0], key.flags |= KeyFrame::kAngleY;
      if (axis == 'z') key.angleZ = v[0], key.flags |= KeyFrame::kAngleZ;
    } else if (SameWord(w, "view")) {
      if (!ReadNumbers(lex, v, 4) || !FloorToInt(v[0], 0, key.viewLeft) || !FloorToInt(v[1], 0, key.viewTop) ||
          !FloorToInt(v[2], 0, key.viewRight) || !FloorToInt(v[3], 0, key.viewBottom)) {
        return false;
      }
      key.flags |= KeyFrame::kView;
    }
    // Any other attribute is ignored; its tokens are skipped one by one.
  }
}

}  // namespace

// Reads the attributes of the layer tag, then its frames, then the closing tag, and ignores what
// follows. On false the fields hold whatever was read so far, so the definition may be used only
// after true.
bool AnimationDefinition::Parse(std::string_view text, int32_t base) {
  ResetFields(base);
  // The new text may use the same frame numbers, and the cached values of the old one would then
  // be returned for them.
  cacheValid_ = false;
  const std::string owned(text);  // zero-terminated for strtod
  Lexer lex(owned.c_str(), owned.size());
  if (!lex.Next().Is('<')) return false;
  Token name = lex.Next();
  if (name.kind != Token::kWord || !SameWord(name.word, "layer")) return false;
  for (;;) {
    Token t = lex.Next();
    // A bare number between attributes is an error here, while ParseFrame skips it.
    if (t.kind == Token::kEnd || t.kind == Token::kNumber) return false;
    if (t.Is('>')) break;
    if (t.kind != Token::kWord) continue;
    double v[2] = {};
    const std::string& w = t.word;
    if (SameWord(w, "fps")) {
      // The frame counter divides by the frame time: a rate that is not positive is no rate.
      if (!ReadNumbers(lex, v, 1) || !std::isfinite(v[0]) || v[0] <= 0) return false;
      fps = v[0];
    } else if (SameWord(w, "begin")) {
      // begin and end shift with the frame numbers: 0 and 30 with base 100 cover 100 to 130, both
      // included.
      if (!ReadNumbers(lex, v, 1) || !FloorToInt(v[0], base, begin)) return false;
    } else if (SameWord(w, "end")) {
      if (!ReadNumbers(lex, v, 1) || !FloorToInt(v[0], base, end)) return false;
    } else if (SameWord(w, "anchor")) {
      if (!ReadNumbers(lex, v, 2) || !FitsFloat(v[0]) || !FitsFloat(v[1])) return false;
      anchorX = v[0];
      anchorY = v[1];
    } else if (SameWord(w, "continue")) {
      std::string word;
      if (!ReadWord(lex, word)) return false;
      // Every word other than true counts as false and is no error.
      continueFlag = SameWord(word, "true") ? 1 : 0;
    } else if (SameWord(w, "surface")) {
      // These two numbers are not moved by base.
      if (!ReadNumbers(lex, v, 2) || !FloorToInt(v[0], 0, frontFrame) || !FloorToInt(v[1], 0, backFrame)) {
        return false;
      }
    } else if (!lex.Next().Is('"')) {
      // Unknown attributes are tolerated only without a value of their own.
      return false;
    }
  }
  // A broken frame ends this loop just as the closing tag does. The check below decides: unless
  // layer and a bracket come next, the parse fails.
  while (ParseFrame(lex, *this, base)) {
  }
  Token closing = lex.Next();
  if (closing.kind != Token::kWord || !SameWord(closing.word, "layer")) return false;
  return lex.Next().Is('>');
}

bool AnimationDefinition::Load(const char16_t* name, int32_t base) {
  if (name == nullptr) return false;
  // Resetting before the file is opened means that a failed load does not leave the previous
  // animation in place.
  ResetFields(base);
  cacheValid_ = false;
  ResourceHandle handle = GetResourceManager().GetHandle(kResourceAnm, name);
  if (!handle) {
    GetLog().Print(kLogWarning, u"AnimationDefinition::Load : アニメーションファイルを開けません : %s\n", name);
    return false;
  }
  // Counts the bytes from the current position on. The minimum keeps the unsigned difference from
  // wrapping: size 100 at position 40 gives 60, at position 120 it gives 0.
  const uint64_t size = handle.Size() - std::min(handle.Size(), handle.Tell());
  if (size > kMaxFileSize) {
    GetLog().Print(kLogWarning, u"AnimationDefinition::Load : アニメーションファイルが大きすぎます : %s\n", name);
    return false;
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  const int64_t got = size == 0 ? 0 : handle.Read(text.data(), text.size());
  handle.Close();
  if (got < 0) {
    GetLog().Print(kLogWarning, u"AnimationDefinition::Load : アニメーションファイルを読み込めません : %s\n", name);
    return false;
  }
  // A short read is no error in itself: the text is cut to what arrived and Parse judges it. An
  // empty file fails there for want of its first bracket.
  text.resize(static_cast<std::size_t>(got));
  if (!Parse(text, base)) {
    GetLog().Print(kLogWarning, u"AnimationDefinition::Load : アニメーションファイルの書式が正しくありません : %s\n", name);
    return false;
  }
  return true;
}

// Each channel is interpolated between its own neighbouring keys, and only channels that have keys
// get their flag. A layer without keys still gives true, with no flags set.
bool AnimationDefinition::GetKeyFrame(int32_t frame, KeyFrame& out) {
  if (frame < begin || frame > end) return false;
  if (cacheValid_ && frame == cachedFrame) {
    out = cachedKey;
    return true;
  }
  KeyFrame key;
  key.frame = frame;
  // Shared by all channels. Interpolate leaves it unset when there is no next key, and then it is
  // not used.
  double t = 0;
  if (!position.empty()) {
    const Point* next = nullptr;
    const Point* p = Interpolate(position, frame, &next, t);
    key.flags |= KeyFrame::kPosition;
    key.x = next ? MixInt(p->x, next->x, t) : p->x;
    key.y = next ? MixInt(p->y, next->y, t) : p->y;
  }
  if (!view.empty()) {
    const View* next = nullptr;
    const View* v = Interpolate(view, frame, &next, t);
    key.flags |= KeyFrame::kView;
    key.viewLeft = next ? MixInt(v->left, next->left, t) : v->left;
    key.viewTop = next ? MixInt(v->top, next->top, t) : v->top;
    key.viewRight = next ? MixInt(v->right, next->right, t) : v->right;
    key.viewBottom = next ? MixInt(v->bottom, next->bottom, t) : v->bottom;
  }
  auto channel = [&](const std::map<int32_t, double>& keys, uint32_t flag, double& value) {
    if (keys.empty()) return;
    const double* next = nullptr;
    const double* v = Interpolate(keys, frame, &next, t);
    key.flags |= flag;
    value = Mix(*v, next, t);
  };
  channel(opacity, KeyFrame::kOpacity, key.opacity);
  channel(scale, KeyFrame::kScale, key.scale);
  channel(xAngle, KeyFrame::kAngleX, key.angleX);
  channel(yAngle, KeyFrame::kAngleY, key.angleY);
  channel(zAngle, KeyFrame::kAngleZ, key.angleZ);
  // Store does not clear this cache, so all keys must be in place before the first query. The
  // separate valid flag is needed because -1 can be a real frame number.
  cachedFrame = frame;
  cachedKey = key;
  cacheValid_ = true;
  out = key;
  return true;
}
