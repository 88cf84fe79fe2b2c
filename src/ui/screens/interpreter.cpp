// The status screen's expression evaluator: a tokenizer and an operator-precedence loop over
// an operator stack and an operand stack; all arithmetic is 32-bit and wraps.
#include "ui/screens/interpreter.h"

#include <climits>

#include "script/script.h"

namespace {

// Evaluates one expression by pulling tokens from ScanToken, which moves position_ forward, and
// stacking operands and operators until precedence, a closing parenthesis or the end lets
// ApplyOperator combine them. Operands stay tokens on the stack, so a script variable is looked up
// by name only when it is read or written. Evaluate neither rewinds position_ nor clears the
// stacks, so both must be ready beforehand, and on success the result is left on the operand
// stack. A false return can leave both stacks half used, with earlier assignments already made.
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsWordChar(char16_t c) { return IsLetter(c) || IsDigit(c); }
bool IsLeadByte(char16_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Wrapping arithmetic: the expressions come from a settings file and may overflow freely.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

// A higher number binds tighter. Everything at 0, such as '(' and '=', stops reduce and waits for
// a closing parenthesis, a comparison or the end.
int Level(int32_t code) {
  switch (code) {
    case '*': case '/': case '%': return 3;
    case '+': case '-': return 2;
    case '&': case '|': return 1;
    default: return 0;
  }
}

}  // namespace

UInterpreter::~UInterpreter() = default;

// For a number, value is the number itself; for text tokens it is the start index in the source,
// with length counting the characters.
int32_t UInterpreter::ScanToken(Token& token) {
  token = Token{};
  for (;;) {
    const char16_t c = At(position_);
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ') {
      ++position_;
      continue;
    }
    if (c == u'/' && At(position_ + 1) == u'/') {
      position_ += 2;
      while (At(position_) != u'\0' && At(position_) != u'\r' && At(position_) != u'\n') ++position_;
      continue;
    }
    if (c == u'/' && At(position_ + 1) == u'*') {
      position_ += 2;
      while (At(position_) != u'\0' && !(At(position_) == u'*' && At(position_ + 1) == u'/')) ++position_;
      // An unclosed comment leaves position_ on the NUL, so the scan then reports the end.
      if (At(position_) != u'\0') position_ += 2;
      continue;
    }
    break;
  }
  // A NUL inside the text ends it, as it would a C string.
  const char16_t c = At(position_);
  if (c == u'\0') return token.code = kEnd;
  const int32_t start = position_;
  if (IsDigit(c)) {
    // A number that does not fit in 32 signed bits is no number: its token is refused.
    int64_t v = 0;
    bool fits = true;
    while (IsDigit(At(position_))) {
      v = v * 10 + (At(position_++) - u'0');
      if (v > INT32_MAX) {
        fits = false;
        // Resetting v keeps a long run of digits from overflowing 64 bits, while fits stays false.
        // 2147483647 is accepted and 2147483648 is not.
        v = 0;
      }
    }
    token.code = fits ? kNumber : kOversizedNumber;
    token.value = static_cast<int32_t>(v);
    return token.code;
  }
  if (c == u'"') {
    ++position_;
    while (At(position_) != u'\0' && At(position_) != u'"') ++position_;
    token.code = kString;
    token.value = start + 1;
    // The quotes are left out: for "ab" starting at index 0, value is 1, position_ stops at 3 and
    // length is 3 - 0 - 1 = 2.
    token.length = position_ - start - 1;
    if (At(position_) == u'"') ++position_;
    return token.code;
  }
  if (c == u'@' || c == u'#' || IsLetter(c)) {
    ++position_;
    while (IsWordChar(At(position_))) ++position_;
    token.code = IsLetter(c) ? kName : kVariable;
    token.value = start;
    token.length = position_ - start;
    return token.code;
  }
  if (IsLeadByte(c)) {
    while (IsLeadByte(At(position_))) position_ += 2;
    token.code = kBytePair;
    token.value = start;
    token.length = position_ - start;
    return token.code;
  }
  // A single character serves as its own code, which is why the switches compare with character
  // literals; the second step forward is taken only for a pair.
  const char16_t next = At(position_ + 1);
  ++position_;
  if (c == u'=' && next == u'=') token.code = kEqual;
  else if (c == u'!' && next == u'=') token.code = kNotEqual;
  else if (c == u'+' && next == u'+') token.code = kIncrement;
  else if (c == u'-' && next == u'-') token.code = kDecrement;
  else return token.code = c;
  ++position_;
  return token.code;
}

// Callers take a null result as 0 when reading and drop the write when storing. The leading '@' or
// '#' is part of the name looked up.
int32_t* UInterpreter::VariableOf(const Token& token) {
  if (token.code != kVariable || !script_) return nullptr;
  // The whole name, however long: a name cut short could be another variable's.
  name_.clear();
  for (int32_t i = 0; i < token.length; ++i) name_ += At(token.value + i);
  return script_->ReferVariable(name_.c_str());
}

int32_t UInterpreter::OperandValue(const Token& token) {
  if (token.code == kNumber) return token.value;
  if (token.code != kVariable) return 0;
  const int32_t* v = VariableOf(token);
  return v ? *v : 0;
}

bool UInterpreter::ApplyOperator(int32_t code) {
  if (code == kIncrement || code == kDecrement) {
    if (operands_.empty() || operands_.back().code != kVariable) return false;
    if (int32_t* v = VariableOf(operands_.back()))
      *v = Wrap(static_cast<uint32_t>(*v) + (code == kIncrement ? 1u : 0xFFFFFFFFu));
    return true;
  }
  if (operands_.empty()) return false;
  // The right operand is on top because it was pushed last; swapping the two pops would turn 7 - 2
  // into 2 - 7.
  const Token right = operands_.back();
  const int32_t r = OperandValue(right);
  operands_.pop_back();
  if (operands_.empty()) return false;
  const Token left = operands_.back();
  operands_.pop_back();
  Token result;
  result.code = kNumber;
  if (code == '=') {
    if (left.code != kVariable) return false;
    if (int32_t* v = VariableOf(left)) *v = r;
    // The stored value goes back as a number, so an enclosing assignment can use it.
    result.value = r;
    operands_.push_back(result);
    return true;
  }
  const uint32_t l = static_cast<uint32_t>(OperandValue(left));
  const uint32_t ur = static_cast<uint32_t>(r);
  switch (code) {
    case '&': result.value = Wrap(l & ur); break;
    case '|': result.value = Wrap(l | ur); break;
    case '*': result.value = Wrap(l * ur); break;
    case '+': result.value = Wrap(l + ur); break;
    case '-': result.value = Wrap(l - ur); break;
    case kEqual: result.value = l == ur ? 1 : 0; break;
    case kNotEqual: result.value = l != ur ? 1 : 0; break;
    default: return false;  // "/" and "%" are parsed but never carried out; "(" cannot be applied
  }
  operands_.push_back(result);
  return true;
}

bool UInterpreter::Evaluate(Token& scratch) {
  bool afterOperand = false;
  // Applies and pops operators while they bind at least as tightly as `level`.
  auto reduce = [this](int level) {
    while (!operators_.empty() && Level(operators_.back()) >= level && Level(operators_.back()) > 0) {
      if (!ApplyOperator(operators_.back())) return false;
      operators_.pop_back();
    }
    return true;
  };
  auto reduceAll = [this] {
    while (!operators_.empty()) {
      if (!ApplyOperator(operators_.back())) return false;
      operators_.pop_back();
    }
    return true;
  };
  for (;;) {
    const int32_t code = ScanToken(scratch);
    switch (code) {
      case kNumber:
      case kVariable:
        // Refuses two operands in a row, such as "1 2". The continue below skips the reset at the
        // loop's end, which the operator cases reach through break.
        if (afterOperand) return false;
        operands_.push_back(scratch);
        afterOperand = true;
        continue;
      case '*': case '/': case '%': case '+': case '-': case '&': case '|':
        // Reducing equal levels too makes operators group from the left: in 7 - 2 - 1 the second
        // '-' first turns 7 - 2 into 5, and the end gives 4.
        if (!reduce(Level(code))) return false;
        operators_.push_back(code);
        break;
      case kEqual:
      case kNotEqual:
        // Pending arithmetic goes first, so 1 + 2 == 3 compares 3 with 3 and gives 1.
        if (!reduceAll()) return false;
        operators_.push_back(code);
        break;
      case '(':
      case '=':
        // Pushed without reducing, so assignments run from the right: @a = @b = 3 sets @b, then
        // @a.
        operators_.push_back(code);
        break;
      case ')':
        while (!operators_.empty() && operators_.back() != '(') {
          if (!ApplyOperator(operators_.back())) return false;
          operators_.pop_back();
        }
        // Drops the '(' itself. In 2 * (3 + 4) the sum 7 is ready here, while '*' still waits
        // below and later gives 14.
        if (!operators_.empty()) operators_.pop_back();
        break;
      case kIncrement:
      case kDecrement:
        // Takes effect at once and pushes no operator; on a number VariableOf gives null and
        // nothing changes.
        if (afterOperand) {
          // Postfix: the operand stays, and another operand may follow it.
          if (int32_t* v = VariableOf(operands_.back()))
            *v = Wrap(static_cast<uint32_t>(*v) + (code == kIncrement ? 1u : 0xFFFFFFFFu));
          break;
        }
        if (operands_.empty() || operands_.back().code == kNumber) return false;
        operators_.push_back(code);
        break;
      case kEnd:
        return reduceAll();
      default:
        // Strings, plain names, byte pairs, oversized numbers and unknown characters all end the
        // evaluation here.
        return false;
    }
    afterOperand = false;
  }
}
