/*
 * Runs the Add Frame dialog: a combo box of frame groups, a grid of thumbnails for the chosen
 * group's folder, and a preview view. Building the dialog loads the groups from Frames/frames.ini
 * and lists the first group. Picking a thumbnail calls ShowFrame on the preview's layers.
 * ChooseFrame must be called to run the dialog; it builds the first preview around the placeholder
 * picture and then calls exec. On acceptance it flattens the preview and hands it to the editor's
 * current slot through LayerModel::ChangeLayer. "No Frame" clears the frame and accepts in the
 * same way.
 */
#include "editor/frm_add_frame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "editor/bitmap_image.h"
#include "editor/error_report.h"
#include "editor/layer_view.h"
#include "editor/layers/frame_preview.h"
#include "model/picture_io/picture_format.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/ini_file.h"

namespace pictaro {
namespace {

// Thumbnails are scaled to fit a 100-pixel square.
constexpr int kThumbnailSide = 100;
// Each grid cell is 4 pixels larger than the thumbnail in each direction, which leaves room for
// the selection outline.
constexpr int kThumbnailCell = kThumbnailSide + 4;
// The picture in the program folder that stands in for the photo in the first preview.
constexpr char kPlaceholder[] = "VarPhoto.JPG";

// Thumbnails only: the picture centred in its cell, a light frame around the chosen one, no
// caption and no fill behind it.
class ThumbnailDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Paints only the decoration icon, never text, in a thumbnail square centred in the cell. For a
  // 104-pixel cell at (0,0), QRect::center is (51,51), so the picture's square starts at (1,1).
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRect cell = option.rect;
    const QRect picture(cell.center() - QPoint(kThumbnailSide / 2, kThumbnailSide / 2),
                        QSize(kThumbnailSide, kThumbnailSide));
    icon.paint(painter, picture, Qt::AlignCenter);
    if (option.state & QStyle::State_Selected) {
      painter->save();
      painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
      // Inset by 1 on the top left and 2 on the bottom right, so the 2-pixel pen stays inside the
      // cell.
      painter->drawRect(cell.adjusted(1, 1, -2, -2));
      painter->restore();
    }
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {kThumbnailCell, kThumbnailCell};
  }
};

bool IsReadablePicture(const std::string& path) {
  const PictureDecoder decoder = DecoderForPath(path);
  // Names with no decoder, or whose decoder is kMissing, are left out of the grid.
  return decoder != PictureDecoder::kNone && decoder != PictureDecoder::kMissing;
}

// The picture files directly in `folder` (no hidden ones), by name.
std::vector<std::string> FramePictures(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened, or an error while iterating, ends the listing early without
  // any report.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !it->is_regular_file(error)) continue;
    // Only the file name is passed to DecoderForPath, not the full path.
    if (IsReadablePicture(name)) names.push_back(name);
  }
  // The names are sorted by plain string comparison, so upper-case names come before lower-case
  // ones.
  std::sort(names.begin(), names.end());
  return names;
}

QIcon Thumbnail(const std::string& path) {
  try {
    Bitmap bitmap;
    // A picture that fails to load or throws gives an empty icon; its item is still listed.
    if (!LoadPictureByExtension(path, bitmap)) return {};
    const QImage image = ToQImage(bitmap).scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
  } catch (const std::exception& error) {
    DebugLog(std::string("thumbnail: ") + error.what());
    return {};
  }
}

}  // namespace

// Only a title and a close button are requested on the window frame; the size is fixed at 745 by
// 490.
TFrmAddFrame::TFrmAddFrame(QWidget* owner, std::string programFolder)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      programFolder_(std::move(programFolder)) {
  setObjectName("TFrmAddFrame");
  setWindowTitle("Add Frame");
  setFixedSize(745, 490);

  cb_frame = new QComboBox(this);
  cb_frame->setObjectName("cb_frame");
  cb_frame->setEditable(false);

  frameselect = new QListWidget(this);
  frameselect->setObjectName("frameselect");
  frameselect->setViewMode(QListView::IconMode);
  frameselect->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
  frameselect->setGridSize(QSize(kThumbnailCell, kThumbnailCell));
  frameselect->setMovement(QListView::Static);
  frameselect->setResizeMode(QListView::Adjust);
  frameselect->setWrapping(true);
  frameselect->setFlow(QListView::LeftToRight);
  frameselect->setUniformItemSizes(true);
  frameselect->setFrameShape(QFrame::NoFrame);
  frameselect->setSelectionMode(QAbstractItemView::SingleSelection);
  // The list owns the delegate, so the delegate is destroyed together with the list.
  frameselect->setItemDelegate(new ThumbnailDelegate(frameselect));

  iev = new LayerView(this);
  iev->setObjectName("iev");
  iev->SetMouseEditing(false);
  const QColor highlight = palette().color(QPalette::Highlight);
  // The view's backdrop and the layer stack's background colour both take the palette's highlight
  // colour, so the preview shows one colour behind the frame.
  iev->setBackgroundBrush(highlight);
  iev->Layers().SetBackgroundColour(ColourOf(highlight));
  iev->SetFitToWindow(true);
  iev->setFixedWidth(375);

  bt_noframe = new QPushButton("No Frame", this);
  bt_noframe->setObjectName("bt_noframe");
  bt_ok = new QPushButton("Ok", this);
  bt_ok->setObjectName("bt_ok");
  bt_ok->setDefault(true);
  bt_cancel = new QPushButton("Cancel", this);
  bt_cancel->setObjectName("bt_cancel");

  auto* left = new QVBoxLayout;
  left->addWidget(cb_frame);
  left->addWidget(frameselect, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(iev, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bt_noframe);
  buttons->addStretch(1);
  buttons->addWidget(bt_ok);
  buttons->addWidget(bt_cancel);
  right->addLayout(buttons);
  auto* columns = new QHBoxLayout(this);
  columns->addLayout(left, 1);
  columns->addLayout(right);

  connect(bt_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The click handlers run through Guarded.
  connect(bt_noframe, &QPushButton::clicked, this, Guarded([this] { bt_noframeClick(); }));
  connect(frameselect, &QListWidget::currentRowChanged, this,
          Guarded([this](int row) { frameselectImageSelect(row); }));

  // FormCreate
  LoadFrameGroups();
  // With no groups the current text is empty, so the folder listed is "Frames/" itself.
  ShowFrameGroup(GroupFolder());
  // Connected only after LoadFrameGroups, so its setCurrentIndex(0) does not call cb_frameChange
  // before the first group is shown.
  connect(cb_frame, &QComboBox::currentIndexChanged, this, Guarded([this] { cb_frameChange(); }));
  // The preview starts empty; ChooseFrame builds the first real preview.
  iev->Layers().Clear();
  iev->Refresh();
}

std::string TFrmAddFrame::GroupFolder() const {
  // For example, programFolder_ "/opt/p/" and group "Wood" give "/opt/p/Frames/Wood".
  return programFolder_ + "Frames/" + cb_frame->currentText().toStdString();
}

void TFrmAddFrame::LoadFrameGroups() {
  // A missing or unreadable list leaves no groups.
  try {
    const IniFile list(programFolder_ + "Frames/frames.ini");
    // Each key of the [frames] section becomes one group, in the order keys returns them.
    for (const std::string& group : list.keys("frames")) cb_frame->addItem(QString::fromStdString(group));
  } catch (const std::exception& error) {
    DebugLog(std::string("frame groups: ") + error.what());
  }
  if (cb_frame->count() > 0) cb_frame->setCurrentIndex(0);
}

void TFrmAddFrame::ShowFrameGroup(const std::string& folder) {
  // The blocker keeps clear() and the new items from firing currentRowChanged, so the preview
  // changes only when the user picks a thumbnail.
  const QSignalBlocker quiet(frameselect);
  frameselect->clear();
  // "/opt/p/Frames/Wood" becomes "/opt/p/Frames/Wood/"; an empty folder or one that already ends
  // in "/" stays as it is.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const std::string& name : FramePictures(folder)) {
    const std::string path = prefix + name;
    auto* item = new QListWidgetItem(Thumbnail(path), QString(), frameselect);
    // The full path is kept in UserRole for frameselectImageSelect; the tooltip shows the bare
    // name.
    item->setData(Qt::UserRole, QString::fromStdString(path));
    item->setToolTip(QString::fromStdString(name));
    item->setSizeHint(QSize(kThumbnailCell, kThumbnailCell));
  }
}

void TFrmAddFrame::cb_frameChange() { ShowFrameGroup(GroupFolder()); }

void TFrmAddFrame::frameselectImageSelect(int index) {
  const QListWidgetItem* item = frameselect->item(index);
  // Row -1, after the list has been cleared, has no item and leaves the preview as it is.
  if (item == nullptr) return;
  const std::string path = item->data(Qt::UserRole).toString().toStdString();
  // The destructor refreshes the view even when ShowFrame throws, because it also runs while the
  // exception unwinds.
  struct RefreshAfter {
    LayerView* view;
    ~RefreshAfter() { view->Refresh(); }
  } refresh{iev};
  ShowFrame(iev->Layers(), Frame, path);
}

void TFrmAddFrame::bt_noframeClick() {
  ClearFramePreview(iev->Layers());
  // An empty FrameImage is what ChooseFrame then passes on to FrameNameForSlot as "no frame".
  Frame.FrameImage.clear();
  iev->Refresh();
  // accept() lets ChooseFrame continue as if OK had been pressed, but with the frame cleared.
  accept();
}

void TFrmAddFrame::ChooseFrame(LayerView& editorView) {
  BuildInitialPreview(iev->Layers(), programFolder_ + kPlaceholder);
  iev->Refresh();
  // Cancel or closing the window leaves the editor's slot untouched.
  if (exec() != QDialog::Accepted) return;
  // The preview is flattened by the chosen frame type before its layers are copied into the slot.
  FlattenPreview(iev->Layers(), Frame.FType);
  const std::string name = FrameNameForSlot(Frame.FrameImage, programFolder_);
  LayerModel& editor = editorView.Model();
  // The change goes through the editor's LayerModel as a kFrame change of the current index,
  // rather than by editing the layers directly.
  editor.ChangeLayer(editor.Layers().CurrentIndex(), LayerModel::Kind::kFrame,
                     [&](LayerStack& editorLayers) { ApplyPreviewToSlot(editorLayers, iev->Layers(), name); });
}

}  // namespace pictaro
