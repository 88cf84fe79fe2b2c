// The sample story saved and loaded through the save and load screens on the headless display:
// a slot saved at the first message, the question before it is overwritten at the second (its
// cancel keeps the file byte for byte, its ok writes the new page), and the load later that puts
// the second message back and reads on from it.
#include <gtest/gtest.h>

#include "core/gvxx_core_basic.h"
#include "sample_story_fixture.h"
#include "ui/screens/data_manager.h"
#include "ui/windows/message_window.h"

namespace {

using e2e::kModeClickWait;

class SaveLoadRun : public e2e::SampleStoryTest {
 protected:
  static bool Asking() {
    CGVXXCoreBasic* core = Core();
    auto* screen = core ? dynamic_cast<UDataManager*>(core->GetScreens().Find(kScreenSave)) : nullptr;
    return screen && screen->Viewer().IsOpen();
  }
  std::vector<uint8_t> SlotFile() const { return dir.Exists("save/no001") ? dir.ReadFile("save/no001") : std::vector<uint8_t>{}; }
  // The preview text of a slot file, read back as the screen reads it.
  static std::u16string PreviewText(const std::vector<uint8_t>& file) {
    if (file.size() < 36) return u"";
    const std::size_t length = file[32] | (file[33] << 8) | (file[34] << 16) | (file[35] << 24);
    if (length < kSlotPreviewSize || 36 + length > file.size()) return u"";
    return ParseSlotPreview(file.data() + 36 + length - kSlotPreviewSize).text;
  }
};

TEST_F(SaveLoadRun, SaveOverwriteThroughTheQuestionAndLoadReadsOnFromTheSavedMessage) {
  // The second message as the window shows it, its markup applied.
  const std::u16string second = u"文字は大きく、小さく、色を付けて表示できます。";
  const SamplePoint slot1 = SampleSlotPlaces()[1];
  constexpr int kF3 = platform::vk::kF1 + 2;
  std::map<int, std::function<void()>> at;
  std::vector<uint8_t> first, afterCancel, overwritten;
  bool askedOnce = false, askedAgain = false, screenAfterCancel = false, closedByLoad = false;
  int modeAfterLoad = -1;
  std::u16string atFirst, shownAfterLoad, readOn;

  at[5] = [&] { MoveTo(400, 300); };
  at[50] = [&] { Click(); };  // completes the first message
  at[70] = [&] {
    atFirst = Shown();
    Key(kF3);
  };
  at[80] = [&] { MoveTo(slot1); };
  at[85] = [&] { Click(); };  // an empty slot: saved at once
  at[95] = [&] { first = SlotFile(); };
  RightClick(at, 100);  // back to the game
  at[110] = [&] { MoveTo(400, 300); };
  at[115] = [&] { Click(); };  // the second message types
  at[135] = [&] { Click(); };  // and is complete
  at[150] = [&] { Key(kF3); };
  at[160] = [&] { MoveTo(slot1); };
  at[165] = [&] { Click(); };  // used: the question
  at[172] = [&] { askedOnce = Asking(); };
  RightClick(at, 175);  // its cancel
  at[185] = [&] {
    afterCancel = SlotFile();
    screenAfterCancel = OpenScreenId(Flags()) == static_cast<uint32_t>(kScreenSave) && !Asking();
  };
  at[190] = [&] { Click(); };  // asked again
  at[194] = [&] { askedAgain = Asking(); };
  at[195] = [&] { MoveTo(SampleConfirmButton(true)); };
  at[200] = [&] { Click(); };  // ok: overwritten
  at[210] = [&] { overwritten = SlotFile(); };
  RightClick(at, 215);
  at[230] = [&] { MoveTo(400, 300); };
  for (int p : {235, 255, 275, 295}) at[p] = [&] { Click(); };  // on past the third message
  at[310] = [&] { Key(platform::vk::kF4); };
  at[320] = [&] { MoveTo(slot1); };
  at[325] = [&] { Click(); };  // loaded
  at[335] = [&] {
    shownAfterLoad = Shown();
    modeAfterLoad = Mode();
    closedByLoad = Core() && Core()->GetScreens().GetCurrent() == nullptr && OpenScreenId(Flags()) == 0;
  };
  at[340] = [&] { MoveTo(400, 300); };
  at[345] = [&] { Click(); };
  at[369] = [&] { readOn = Shown(); };
  Run(370, at);

  EXPECT_EQ(atFirst, u"ここはサンプルゲームの部屋です。");
  ASSERT_FALSE(first.empty()) << "the first save";
  EXPECT_EQ(PreviewText(first), u"【案内人】ここはサンプルゲームの部屋です。");
  EXPECT_TRUE(askedOnce);
  EXPECT_EQ(afterCancel, first) << "the cancel keeps the file byte for byte";
  EXPECT_TRUE(screenAfterCancel) << "and closes only the question";
  EXPECT_TRUE(askedAgain);
  EXPECT_NE(overwritten, first);
  EXPECT_EQ(PreviewText(overwritten), u"【案内人】文字は大きく、小さく、色を付けて表示できます。");
  EXPECT_EQ(shownAfterLoad, second);
  EXPECT_EQ(modeAfterLoad, kModeClickWait);
  EXPECT_TRUE(closedByLoad);
  EXPECT_EQ(readOn.rfind(u"長いメッセージ", 0), 0u) << platform::text::ToUtf8(readOn);
}

}  // namespace
