/*
 * Builds the Layouts Manager dialog, a two-column list of layout ids and names beside a column of
 * buttons, and runs New, Edit Layout, Delete and Rename against the TAlbums set by SetAlbums. Each
 * command changes the albums first and then patches only the affected row, so the list stays in
 * step without reloading. SetAlbums must run before any button is pressed, because every handler
 * dereferences albums_. ManageLayouts does this for a dialog on its stack and then runs it modally
 * through the prompts object.
 */
#include "desktop/frm_layouts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/dialog_controls.h"
#include "desktop/error_report.h"
#include "desktop/layout_id_text.h"
#include "desktop/start_editor.h"
#include "desktop/user_prompts.h"
#include "model/settings/albums.h"

namespace pictaro {
namespace {

// Each command parses the id column's text back with LayoutIdFromText, so that column must hold
// only the id's text.
constexpr int kIdColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kMaxNameLength = 255;

}  // namespace

Tfrm_layouts::Tfrm_layouts(QWidget* owner, std::string programFolder, UserPrompts& prompts)
    : QDialog(owner), programFolder_(std::move(programFolder)), prompts_(prompts) {
  setObjectName("frm_layouts");
  setWindowTitle("Layouts Manager");

  // Qt deletes this child along with the dialog, so the raw member pointer is never deleted here.
  lv_layouts = new QTreeWidget(this);
  lv_layouts->setObjectName("lv_layouts");
  lv_layouts->setColumnCount(2);
  lv_layouts->setHeaderLabels({"ID", "Name"});
  lv_layouts->setColumnWidth(kIdColumn, 30);
  lv_layouts->setColumnWidth(kNameColumn, 200);
  lv_layouts->setRootIsDecorated(false);
  lv_layouts->setItemsExpandable(false);
  // With single selection of whole rows, SelectedRow's first selected item is the one row the user
  // picked.
  lv_layouts->setSelectionMode(QAbstractItemView::SingleSelection);
  lv_layouts->setSelectionBehavior(QAbstractItemView::SelectRows);
  lv_layouts->setAllColumnsShowFocus(true);
  lv_layouts->header()->setSectionsMovable(false);
  lv_layouts->header()->setStretchLastSection(true);
  lv_layouts->setFixedSize(260, 240);
  bt_New = NewButton(this, "bt_New", "&New");
  bt_EditLayout = NewButton(this, "bt_EditLayout", "Edit Layout");
  bt_Delete = NewButton(this, "bt_Delete", "&Delete");
  bt_Rename = NewButton(this, "bt_Rename", "&Rename");
  bt_Close = NewButton(this, "bt_Close", "&Close");

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {bt_New, bt_EditLayout, bt_Delete, bt_Rename, bt_Close}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  // Constructing the layout with this as parent installs it as the dialog's layout.
  auto* row = new QHBoxLayout(this);
  row->addWidget(lv_layouts);
  row->addLayout(buttons);

  connect(bt_New, &QPushButton::clicked, this, Guarded([this] { bt_NewClick(); }));
  connect(bt_EditLayout, &QPushButton::clicked, this, Guarded([this] { bt_EditLayoutClick(); }));
  connect(bt_Delete, &QPushButton::clicked, this, Guarded([this] { bt_DeleteClick(); }));
  connect(bt_Rename, &QPushButton::clicked, this, Guarded([this] { bt_RenameClick(); }));
  // Close only rejects the dialog; there is nothing to roll back, since each command has already
  // written to albums.
  connect(bt_Close, &QPushButton::clicked, this, &QDialog::reject);
  FixSizeAndCentre(*this);
}

void Tfrm_layouts::SetAlbums(TAlbums& albums) {
  albums_ = &albums;
  LoadLayouts();
}

void Tfrm_layouts::LoadLayouts() {
  // The list is cleared first so that a second call does not add every row twice.
  lv_layouts->clear();
  for (const std::string& id : albums_->GetAlbumIds()) {
    // The id's text is shown as it came; only the name lookup needs the parsed number.
    AppendRow(id, albums_->GetAlbumName(LayoutIdFromText(id)));
  }
}

void Tfrm_layouts::AppendRow(const std::string& id, const std::string& name) {
  // An item made with the tree as parent becomes a new top-level row that the tree owns.
  auto* row = new QTreeWidgetItem(lv_layouts);
  row->setText(kIdColumn, QString::fromStdString(id));
  row->setText(kNameColumn, QString::fromStdString(name));
}

QTreeWidgetItem* Tfrm_layouts::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = lv_layouts->selectedItems();
  // Returns null when nothing is selected, and every handler checks for that before going on.
  return selected.isEmpty() ? nullptr : selected.front();
}

std::optional<std::string> Tfrm_layouts::AskLayoutName(const std::string& initial) {
  const QString start = QString::fromStdString(initial);
  // An empty OK reopens the prompt with the first text, not the cleared field: renaming "Beach",
  // clearing it and pressing OK asks again with "Beach".
  for (;;) {
    const auto name = prompts_.AskText(this, "Input Box", "Layout Name", start, kMaxNameLength);
    if (!name) return std::nullopt;
    if (!name->isEmpty()) return name->toStdString();
  }
}

void Tfrm_layouts::bt_NewClick() {
  const auto name = AskLayoutName("");
  if (!name) return;
  const int id = albums_->AddAlbum(*name);
  // The row shows the decimal text of AddAlbum's id, which LayoutIdFromText can later read back.
  AppendRow(std::to_string(id), *name);
}

void Tfrm_layouts::bt_EditLayoutClick() {
  const QTreeWidgetItem* row = SelectedRow();
  if (row == nullptr) return;
  const int id = LayoutIdFromText(row->text(kIdColumn).toStdString());
  StartEditor(programFolder_, {QString::number(id)});
}

void Tfrm_layouts::bt_DeleteClick() {
  QTreeWidgetItem* row = SelectedRow();
  if (row == nullptr) return;
  const int id = LayoutIdFromText(row->text(kIdColumn).toStdString());
  // Deleting the current layout is refused with a message, and neither albums nor the list change.
  if (id == albums_->GetCurrentAlbumId()) {
    prompts_.ShowMessage(this, "Pictaro", "Cannt delete current layout!", QMessageBox::NoIcon);
    return;
  }
  albums_->DeleteAlbum(id);
  // Deleting a QTreeWidgetItem removes it from the tree. This comes after DeleteAlbum, so if that
  // throws, the row stays and still matches the albums.
  delete row;
}

void Tfrm_layouts::bt_RenameClick() {
  QTreeWidgetItem* row = SelectedRow();
  if (row == nullptr) return;
  const int id = LayoutIdFromText(row->text(kIdColumn).toStdString());
  const auto name = AskLayoutName(row->text(kNameColumn).toStdString());
  if (!name) return;
  // The albums are renamed before the row, so a throw leaves the old name showing.
  albums_->SetAlbumName(id, *name);
  row->setText(kNameColumn, QString::fromStdString(*name));
}

void ManageLayouts(QWidget* owner, const std::string& programFolder, TAlbums& albums,
                   UserPrompts& prompts) {
  // The dialog lives only as long as this call, so its albums_ pointer cannot outlive `albums`.
  Tfrm_layouts dialog(owner, programFolder, prompts);
  dialog.SetAlbums(albums);
  prompts.RunModal(dialog);
}

}  // namespace pictaro
