/*
 * Builds a modal dialog that edits the photo folder list kept in the dirs list file of
 * `listsFolder_`, plus the command that runs it. The constructor lays out the list box and
 * buttons, wires Add and Delete through Guarded and fills the list at once through FormCreate. Ok
 * and Cancel only accept or reject, so nothing is written while the dialog is open.
 * ConfigPhotosFolder calls SaveFolders and then ReloadDirs only when RunModal reports the dialog
 * confirmed, so a cancelled dialog leaves both the file and the library untouched.
 */
#include "desktop/frm_photos_folder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/dialog_controls.h"
#include "desktop/error_report.h"
#include "desktop/library/list_file.h"
#include "desktop/library/photos_lib.h"
#include "desktop/user_prompts.h"

namespace pictaro {

TFrmPhotosFolder::TFrmPhotosFolder(QWidget* owner, std::string listsFolder,
                                   UserPrompts& prompts)
    : QDialog(owner), listsFolder_(std::move(listsFolder)), prompts_(prompts) {
  setObjectName("FrmPhotosFolder");
  setWindowTitle("Config Photos Folder");

  Label1 = NewLabel(this, "Label1", "Config your photos folder:");
  lb_folder = NewFolderListBox(this, "lb_folder");
  lb_folder->setMinimumSize(340, 180);
  bt_Add = NewButton(this, "bt_Add", "&Add");
  bt_Delete = NewButton(this, "bt_Delete", "&Delete");
  bt_Ok = NewButton(this, "bt_Ok", "&Ok");
  bt_Ok->setDefault(true);
  bt_Close = NewButton(this, "bt_Close", "&Cancel");

  auto* side = new QVBoxLayout;
  side->addWidget(bt_Add);
  side->addWidget(bt_Delete);
  side->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(bt_Ok);
  bottom->addWidget(bt_Close);
  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(lb_folder, 1, 0);
  grid->addLayout(side, 1, 1);
  grid->addLayout(bottom, 2, 0, 1, 2);

  // Add and Delete go through Guarded, while Ok and Cancel connect straight to accept and reject,
  // so closing the dialog never touches the file by itself.
  connect(bt_Add, &QPushButton::clicked, this, Guarded([this] { bt_AddClick(); }));
  connect(bt_Delete, &QPushButton::clicked, this, Guarded([this] { bt_DeleteClick(); }));
  connect(bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(bt_Close, &QPushButton::clicked, this, &QDialog::reject);
  FixSizeAndCentre(*this);
  // Runs last because it fills lb_folder, which must already exist.
  FormCreate();
}

void TFrmPhotosFolder::FormCreate() {
  LoadFolderListReporting(*lb_folder, JoinPath(listsFolder_, kDirsListFile), prompts_, this);
}

void TFrmPhotosFolder::bt_AddClick() {
  if (const auto folder = prompts_.ChooseFolder(this, "Select Your Photos Folder:")) {
    // ChooseFolder yields nothing when the user cancels the picker, and then no entry is added. A
    // folder already in the list is not added twice.
    AddFolderUnlessListed(*lb_folder, *folder);
  }
}

void TFrmPhotosFolder::bt_DeleteClick() { DeleteSelectedFolder(*lb_folder); }

void TFrmPhotosFolder::SaveFolders() {
  SaveFolderList(*lb_folder, JoinPath(listsFolder_, kDirsListFile));
}

void ConfigPhotosFolder(QWidget* owner, const std::string& listsFolder, TPhotosLib& photosLib,
                        UserPrompts& prompts) {
  // The dialog lives on the stack for this call only. SaveFolders reads its list box after
  // RunModal returns and before the dialog is destroyed.
  TFrmPhotosFolder dialog(owner, listsFolder, prompts);
  if (!prompts.RunModal(dialog)) return;
  // The file is written before ReloadDirs so that the library rereads the new list. If SaveFolders
  // throws FileError, ReloadDirs is skipped and the exception leaves this function.
  dialog.SaveFolders();
  photosLib.ReloadDirs();
}

}  // namespace pictaro
