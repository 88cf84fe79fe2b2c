// UInterpreter: the status screen's small integer expressions (numbers, script variables,
// arithmetic, bitwise, comparison, assignment, increment) evaluated over two stacks.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class CScript;

class UInterpreter {
 public:
  struct Token {
    int32_t code = 0;
    int32_t value = 0;   // a number's value, or the index of the first character in the text
    int32_t length = 0;  // characters of a string, name or variable (sigil included)
  };

  enum : int32_t {
    kEnd = 0,
    kNumber = 256,
    kString = 257,
    kName = 258,
    kBytePair = 259,
    kVariable = 260,
    kEqual = 261,
    kNotEqual = 262,
    kIncrement = 263,
    kDecrement = 264,
    // Digits whose value does not fit in 32 signed bits; no operator or operand accepts it.
    kOversizedNumber = 265,
  };

  UInterpreter() = default;
  virtual ~UInterpreter();

  void SetScript(CScript* script) { script_ = script; }
  void SetText(std::u16string text) { text_ = std::move(text); position_ = 0; }
  void SetPosition(int32_t position) { position_ = position; }
  void Clear() { operators_.clear(); operands_.clear(); }

  // The result is the top of the operand stack; false on an error (the stacks are kept).
  bool Evaluate(Token& scratch);
  int32_t ScanToken(Token& token);
  bool ApplyOperator(int32_t code);
  int32_t OperandValue(const Token& token);

  const std::deque<Token>& Operands() const { return operands_; }
  const std::deque<int32_t>& Operators() const { return operators_; }

 private:
  char16_t At(int32_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < text_.size() ? text_[static_cast<std::size_t>(i)] : u'\0';
  }
  // The variable a token names, or null (a number, or a name the script does not know).
  int32_t* VariableOf(const Token& token);

  CScript* script_ = nullptr;
  std::u16string text_;
  int32_t position_ = 0;
  std::deque<int32_t> operators_;
  std::deque<Token> operands_;
  std::u16string name_;  // the name of the variable being read or written
};
