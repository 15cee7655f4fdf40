// The interval spin edit's range rules and the folder list boxes' add, delete, load and save.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "desktop/dialog_controls.h"
#include "scripted_user_prompts.h"

namespace pictaro {
namespace {

using uitest::ReadFile;

// The line edit inside the spin box, where typed text sits before the spin box reads it.
QLineEdit* Field(QAbstractSpinBox& edit) { return edit.findChild<QLineEdit*>(); }
using uitest::WriteFile;

// The accepted range is 1 to 99999, and a fresh edit starts at 1; setValue clamps, so 0 and -5
// show as 1 and 100000 as 99999.
TEST(IntervalSpinEdit, ValuesGivenOutsideTheRangeShowAsTheNearestBound) {
  uitest::EnsureApplication();
  IntervalSpinEdit edit;
  EXPECT_EQ(edit.value(), 1);
  const struct {
    int given;
    int shown;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {42, 42}, {99999, 99999}, {100000, 99999}};
  for (const auto& c : cases) {
    edit.setValue(c.given);
    EXPECT_EQ(edit.value(), c.shown) << c.given;
  }
}

// ReadValue clamps typed text the same way and writes the result back into the field. An empty
// field reads 1, and a 20-digit number, far past any int, reads 99999. Each case gets a new edit
// preset to 7, so no case sees another's text.
TEST(IntervalSpinEdit, TypedTextIsBroughtIntoRangeWhenRead) {
  uitest::EnsureApplication();
  const struct {
    const char* typed;
    int read;
  } cases[] = {{"100000", 99999}, {"0", 1}, {"", 1}, {"250", 250},
               {"99999999999999999999", 99999}};
  for (const auto& c : cases) {
    IntervalSpinEdit edit;
    edit.setValue(7);
    Field(edit)->setText(c.typed);
    EXPECT_EQ(edit.ReadValue(), c.read) << c.typed;
    EXPECT_EQ(edit.text().toInt(), c.read) << c.typed;
  }
}

// Typing accepts 100000, one above the maximum, so a user can pass through it while typing; only
// reading brings it into range.
TEST(IntervalSpinEdit, AcceptsEveryDigitWhileTypingButNoLetters) {
  uitest::EnsureApplication();
  IntervalSpinEdit edit;
  Field(edit)->selectAll();
  Field(edit)->insert("100000");
  EXPECT_EQ(Field(edit)->text(), "100000");
  Field(edit)->insert("x");
  EXPECT_EQ(Field(edit)->text(), "100000");
}

// The folder is trimmed of blanks, tabs and line ends before comparison, and a match ignores
// letter case. The return value says whether a row was added.
TEST(FolderListBox, AddTrimsAndIgnoresAFolderListedInAnotherCase) {
  uitest::EnsureApplication();
  QListWidget list;
  EXPECT_TRUE(AddFolderUnlessListed(list, " \t/home/ann/Photos\r\n"));
  EXPECT_FALSE(AddFolderUnlessListed(list, "/HOME/ann/photos"));
  EXPECT_TRUE(AddFolderUnlessListed(list, "/home/ann/Photos2"));
  EXPECT_EQ(FolderListItems(list),
            (std::vector<std::string>{"/home/ann/Photos", "/home/ann/Photos2"}));
}

// With no row selected, deletion removes nothing.
TEST(FolderListBox, DeleteRemovesTheSelectedRowOnly) {
  uitest::EnsureApplication();
  QListWidget list;
  for (const char* folder : {"/a", "/b", "/c"}) AddFolderUnlessListed(list, folder);
  DeleteSelectedFolder(list);
  EXPECT_EQ(list.count(), 3);
  list.item(1)->setSelected(true);
  DeleteSelectedFolder(list);
  EXPECT_EQ(FolderListItems(list), (std::vector<std::string>{"/a", "/c"}));
}

// The lines come back byte for byte, and every line, even one loaded with a bare line feed, is
// saved ending in CR LF.
TEST(FolderListBox, SavingWritesBackThePathBytesAsLoaded) {
  uitest::TempUser user;
  const std::string file = user.lists() + "dirs.lis";
  // A Latin-1 folder name is no UTF-8: it must survive a load and a save unchanged.
  WriteFile(file, "/photos/caf\xe9\n/photos/b\r\n");
  QListWidget list;
  LoadFolderList(list, file);
  ASSERT_EQ(list.count(), 2);
  SaveFolderList(list, file);
  EXPECT_EQ(ReadFile(file), "/photos/caf\xe9\r\n/photos/b\r\n");
}

// Only the ends are trimmed; the space inside "/x y" stays.
TEST(FolderListBox, TrimControlsCutsBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(TrimControls(QString("\x01 /x y \x1f\t")), "/x y");
  EXPECT_EQ(TrimControls(" \n"), "");
}

}  // namespace
}  // namespace pictaro
