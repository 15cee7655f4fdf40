// "Layouts Manager" on a real "Albums.ini" and real layout files: the rows, New, Rename, Delete
// and Edit Layout, with the name prompt answered by script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "desktop/frm_layouts.h"
#include "model/settings/albums.h"
#include "scripted_user_prompts.h"

namespace pictaro {
namespace {

using uitest::ReadFile;
using uitest::WriteFile;

// Each test gets a fresh temporary user with Albums.ini listing layouts 3 (current), 7 and 12 (no
// Name), an empty layout file per id, and a form bound to those albums; list_ is the form's tree.
class LayoutsManager : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(user_.albumsFolder());
    // CurrentAlbumId=3 is the layout Delete must refuse, LastId=12 is why New hands out 13, and
    // the bare [12] section gives a row with an empty name.
    WriteFile(user_.albumsFolder() + "Albums.ini",
              "[main]\r\nCurrentAlbumId=3\r\nLastId=12\r\n"
              "[3]\r\nName=Corner\r\n[7]\r\nName=Wall\r\n[12]\r\n");
    // Empty layout files are enough, because New and Delete are checked only by whether the
    // "<id>.ini" file exists.
    for (const char* id : {"3", "7", "12"}) WriteFile(user_.albumsFolder() + id + ".ini", "");
    albums_ = std::make_unique<TAlbums>(user_.albumsFolder() + "Albums.ini");
    form_ = std::make_unique<Tfrm_layouts>(nullptr, user_.program(), prompts_);
    form_->SetAlbums(*albums_);
    list_ = form_->findChild<QTreeWidget*>("lv_layouts");
    // The helpers dereference list_ without checks, so the test stops here if the tree is not
    // found.
    ASSERT_NE(list_, nullptr);
  }

  // One "id:name" string per top-level row in list order, e.g. "3:Corner", or "12:" for a layout
  // with no name.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = list_->topLevelItem(i);
      rows.push_back(row->text(0).toStdString() + ":" + row->text(1).toStdString());
    }
    return rows;
  }
  // This adds to the current selection rather than replacing it, which is why the delete test
  // clears the selection before picking another row.
  void SelectRow(int index) { list_->topLevelItem(index)->setSelected(true); }
  // findChild returns nullptr for an unknown object name, so a misspelt button name crashes the
  // test instead of failing it.
  void Click(const char* button) { form_->findChild<QPushButton*>(button)->click(); }
  bool LayoutFileExists(int id) const {
    return std::filesystem::exists(user_.albumsFolder() + std::to_string(id) + ".ini");
  }

  uitest::TempUser user_;
  uitest::ScriptedPrompts prompts_;
  std::unique_ptr<TAlbums> albums_;
  std::unique_ptr<Tfrm_layouts> form_;
  QTreeWidget* list_ = nullptr;
};

TEST_F(LayoutsManager, ListsEveryLayoutWithItsIdAndName) {
  EXPECT_EQ(form_->windowTitle(), "Layouts Manager");
  EXPECT_EQ(list_->headerItem()->text(0), "ID");
  EXPECT_EQ(list_->headerItem()->text(1), "Name");
  EXPECT_EQ(list_->columnWidth(0), 30);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"3:Corner", "7:Wall", "12:"}));
  const char* captions[][2] = {{"bt_New", "&New"},       {"bt_EditLayout", "Edit Layout"},
                               {"bt_Delete", "&Delete"}, {"bt_Rename", "&Rename"},
                               {"bt_Close", "&Close"}};
  for (const auto& [name, caption] : captions) {
    EXPECT_EQ(form_->findChild<QPushButton*>(name)->text(), caption) << name;
  }
}

TEST_F(LayoutsManager, NewAsksAgainOnAnEmptyNameAndAppendsTheNextId) {
  // The empty answer makes the form ask again, and the second answer of two blanks is accepted.
  // The third answer cancels the second New.
  prompts_.textAnswers = {QString(), QString("  "), std::nullopt};
  Click("bt_New");
  EXPECT_EQ(prompts_.asked, (std::vector<std::string>{"text Input Box|Layout Name||255",
                                                      "text Input Box|Layout Name||255"}));
  // LastId=12 plus one gives id 13, and its name is kept exactly as two spaces.
  EXPECT_EQ(Rows().back(), "13:  ");  // blanks are a name
  EXPECT_TRUE(LayoutFileExists(13));
  EXPECT_EQ(albums_->GetAlbumIds().back(), "13");

  Click("bt_New");  // cancelled: nothing
  EXPECT_EQ(Rows().size(), 4u);
  EXPECT_FALSE(LayoutFileExists(14));
}

TEST_F(LayoutsManager, RenameStartsFromTheNameAndCancelKeepsIt) {
  SelectRow(1);
  prompts_.textAnswers = {std::nullopt, QString("Hall")};
  Click("bt_Rename");
  EXPECT_EQ(albums_->GetAlbumName(7), "Wall");
  Click("bt_Rename");
  EXPECT_EQ(prompts_.asked.back(), "text Input Box|Layout Name|Wall|255");
  EXPECT_EQ(albums_->GetAlbumName(7), "Hall");
  EXPECT_EQ(Rows()[1], "7:Hall");
}

TEST_F(LayoutsManager, DeleteRemovesTheLayoutButNeverTheCurrentOne) {
  SelectRow(0);
  Click("bt_Delete");
  // Refusing to delete the current layout raises only this message, with no confirmation question.
  EXPECT_EQ(prompts_.asked,
            std::vector<std::string>{"message Pictaro|Cannt delete current layout!"});
  EXPECT_TRUE(LayoutFileExists(3));
  EXPECT_EQ(Rows().size(), 3u);

  // With 12.ini removed beforehand, the layout must still be deleted even though its file is
  // missing.
  std::filesystem::remove(user_.albumsFolder() + "12.ini");  // a file already gone
  list_->clearSelection();
  // Row 2 is id 12. After it is deleted, row 1 is still id 7.
  SelectRow(2);
  Click("bt_Delete");
  SelectRow(1);
  Click("bt_Delete");
  EXPECT_EQ(Rows(), std::vector<std::string>{"3:Corner"});
  EXPECT_FALSE(LayoutFileExists(7));
  EXPECT_EQ(albums_->GetAlbumIds(), std::vector<std::string>{"3"});
  EXPECT_EQ(albums_->GetCurrentAlbumId(), 3);
}

TEST_F(LayoutsManager, ButtonsDoNothingWithoutASelection) {
  const std::string before = ReadFile(albums_->path());
  // With no row selected, none of these buttons may ask anything or rewrite a single byte of
  // Albums.ini.
  for (const char* button : {"bt_Delete", "bt_Rename", "bt_EditLayout"}) Click(button);
  EXPECT_TRUE(prompts_.asked.empty());
  EXPECT_EQ(ReadFile(albums_->path()), before);
}

TEST_F(LayoutsManager, EditLayoutStartsTheEditorWithTheId) {
  const std::string record = user_.root() + "/editor-args";
  const std::string editor = user_.program() + "Tessaly";
  WriteFile(editor, "#!/bin/sh\necho \"$#:$*\" > '" + record + "'\n");
  chmod(editor.c_str(), 0755);
  SelectRow(2);
  Click("bt_EditLayout");
  // The editor runs as a separate process, so this polls in 20 ms slices for up to about two
  // seconds.
  for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i) uitest::RunEventsFor(20);
  EXPECT_EQ(ReadFile(record), "1:12\n");
}

TEST_F(LayoutsManager, AnIdThatIsNoNumberFailsBeforeTheDialogShows) {
  // Section [abc] is no number, and SetAlbums must throw on it.
  WriteFile(albums_->path(), "[main]\r\n[3]\r\n[abc]\r\n");
  Tfrm_layouts form(nullptr, user_.program(), prompts_);
  EXPECT_THROW(form.SetAlbums(*albums_), std::exception);
}

}  // namespace
}  // namespace pictaro
