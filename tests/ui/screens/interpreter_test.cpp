// UInterpreter over a small script with "#a", "#b" and "@g": results, failures, writes.
#include "ui/screens/interpreter.h"

#include <gtest/gtest.h>

#include "script/script.h"
#include "support/script_builder.h"

namespace {

// Drives one interpreter over a script image built in memory, whose variables start afresh for
// each test. Run puts a text through the interpreter and returns the success flag with the last
// operand's value, while Var reaches into the script's own storage. A test can therefore set a
// variable, evaluate a text and then see what the evaluation wrote.
class Interpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ScriptBuilder b;
    b.AddLocal(u"#a");
    b.AddLocal(u"#b");
    b.AddGlobal(u"@g");
    b.Label(u"boot");
    b.Command(42);
    image_ = b.Build();
    ASSERT_TRUE(script_.InitFromImage(image_.data(), image_.size()));
    ui_.SetScript(&script_);
  }
  // The evaluation's success and the value its owner would take (0 without an operand).
  std::pair<bool, int32_t> Run(const std::u16string& text) {
    // The same interpreter serves several calls in a test, so what the last text left is dropped
    // before the new text goes in.
    ui_.Clear();
    ui_.SetText(text);
    UInterpreter::Token t;
    const bool ok = ui_.Evaluate(t);
    // The last operand is the result. The check for an empty list must come first, because back()
    // on an empty vector is undefined.
    const int32_t v = ui_.Operands().empty() ? 0 : ui_.OperandValue(ui_.Operands().back());
    return {ok, v};
  }
  // Pass a name that the script holds: the pointer found is dereferenced at once.
  int32_t& Var(const char16_t* name) { return *script_.ReferVariable(name); }

  // Declared before script_, so the bytes are destroyed after the script that was set up from
  // them.
  std::vector<uint8_t> image_;
  CScript script_;
  UInterpreter ui_;
};

TEST_F(Interpreter, ComputesPrecedenceAndAssociativity) {
  struct Case { const char16_t* text; int32_t value; };
  // 6 & 3 gives 2 and 2 | 8 gives 10. Left-to-right subtraction gives 3, where right-to-left would
  // give 9. 65536 * 65536 is 2^32, whose low 32 bits are 0.
  const Case cases[] = {
      {u"2 + 3 * 4", 14},  {u"(2 + 3) * 4", 20},      {u"10 - 4 - 3", 3},
      {u"6 & 3 | 8", 10},  {u"1 + 1 == 2", 1},        {u"1 != 1", 0},
      {u"1 /* note */ + 2", 3}, {u"1 // + 5\n+ 2", 3}, {u"7", 7},
      {u"2147483647 + 1", INT32_MIN}, {u"2147483647", INT32_MAX}, {u"65536 * 65536", 0},
  };
  for (const Case& c : cases) {
    const auto [ok, v] = Run(c.text);
    EXPECT_TRUE(ok) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(v, c.value);
  }
}

TEST_F(Interpreter, FailsOnWhatItCannotCarryOut) {
  // 4294967297 is 2^32 + 1, so a reader that wrapped would take it as 1 and succeed.
  for (const char16_t* text : {u"8 / 2", u"7 % 3", u"-1", u"(1 == 1)", u"1 2", u"\"s\"", u"name",
                               u"1 + !", u"\x82\xA0", u"++5", u"5 =",
                               // Digits beyond 32 signed bits are refused, not wrapped.
                               u"2147483648", u"4294967297", u"1 + 99999999999999999999"}) {
    EXPECT_FALSE(Run(text).first);
  }
  EXPECT_EQ(Run(u"").second, 0);  // no operand: the owner counts 0
}

TEST_F(Interpreter, AssignsAndIncrementsVariables) {
  EXPECT_EQ(Run(u"#a = 5"), std::make_pair(true, 5));
  EXPECT_EQ(Var(u"#a"), 5);
  // Assignment runs from the right: #b takes 2, and that result goes on into #a.
  EXPECT_EQ(Run(u"#a = #b = 2"), std::make_pair(true, 2));
  EXPECT_EQ(Var(u"#a"), 2);
  EXPECT_EQ(Var(u"#b"), 2);
  Var(u"#a") = 4;
  // Unlike in C, the postfix step yields the new value: 4 becomes 5, and 5 + 1 is 6.
  EXPECT_EQ(Run(u"#a++ + 1"), std::make_pair(true, 6));
  EXPECT_EQ(Var(u"#a"), 5);
  EXPECT_FALSE(Run(u"++#a").first);  // a prefix needs an operand below it
  Var(u"#b") = 0;
  // #a is still 5 here, so the sum of 6 also shows that the failed ++#a wrote nothing.
  EXPECT_EQ(Run(u"#b + ++#a"), std::make_pair(true, 6));
  EXPECT_EQ(Var(u"#a"), 6);
  Var(u"@g") = INT32_MAX;
  EXPECT_EQ(Run(u"@g++"), std::make_pair(true, INT32_MIN));
  EXPECT_EQ(Run(u"#zz = 3"), std::make_pair(true, 3));  // unknown name: logged, nothing written
  EXPECT_EQ(Run(u"#zz"), std::make_pair(true, 0));
  EXPECT_FALSE(Run(u"3 = 4").first);
}

TEST_F(Interpreter, AnOperandMayFollowAPostfixStep) {
  const struct {
    const char16_t* text;
    int32_t value, a;
  } cases[] = {{u"#a++ #b", 9, 5}, {u"#a-- 2", 2, 3}, {u"#a++ (#b + 1)", 10, 5}, {u"#a++ ++#b", 10, 5}};
  // Both variables are set again in each round because the cases change them. The last operand is
  // the result, so "#a++ #b" gives 9 while #a still goes from 4 to 5.
  for (const auto& c : cases) {
    Var(u"#a") = 4;
    Var(u"#b") = 9;
    EXPECT_EQ(Run(c.text), std::make_pair(true, c.value));
    EXPECT_EQ(Var(u"#a"), c.a);
  }
}

TEST_F(Interpreter, ReadsAndWritesVariablesByTheirWholeName) {
  // Two names that agree in their first 255 characters.
  const std::u16string longName = u"#" + std::u16string(299, u'x');
  // This is the first 255 characters of the 300-character name, so a lookup that cut names there
  // would read 3 instead of 7.
  const std::u16string cutName = u"#" + std::u16string(254, u'x');
  testing_support::ScriptBuilder b;
  b.AddLocal(longName);
  b.AddLocal(cutName);
  b.Label(u"boot");
  b.Command(42);
  const std::vector<uint8_t> image = b.Build();
  CScript script;
  ASSERT_TRUE(script.InitFromImage(image.data(), image.size()));
  ui_.SetScript(&script);
  *script.ReferVariable(longName.c_str()) = 7;
  *script.ReferVariable(cutName.c_str()) = 3;
  EXPECT_EQ(Run(longName), std::make_pair(true, 7));
  EXPECT_EQ(Run(longName + u" = 11"), std::make_pair(true, 11));
  EXPECT_EQ(*script.ReferVariable(longName.c_str()), 11);
  EXPECT_EQ(*script.ReferVariable(cutName.c_str()), 3);
  // The local script dies with this function, so the interpreter goes back to the fixture's script
  // first.
  ui_.SetScript(&script_);
}

}  // namespace
