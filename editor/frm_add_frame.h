#pragma once
// TFrmAddFrame: the Add Frame dialog. It lists the frame groups of "Frames/frames.ini", shows the
// frames of one group as thumbnails and previews the chosen one around the placeholder; on "Ok" the
// editor's current slot gets the flattened preview and the frame's path.
#include <QDialog>
#include <string>

#include "model/imaging/photo_frame.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace pictaro {

class LayerView;

class TFrmAddFrame : public QDialog {
  Q_OBJECT

 public:
  TFrmAddFrame(QWidget* owner, std::string programFolder);

  // Builds the first preview, runs the dialog and, on the OK result, changes the editor's
  // current slot (which must be a slot, not the background).
  void ChooseFrame(LayerView& editorView);

  // The steps behind the controls.
  void cb_frameChange();
  void frameselectImageSelect(int index);
  void bt_noframeClick();

  const TPhotoFrame& CurrentFrame() const { return Frame; }
  LayerView& Preview() { return *iev; }

 private:
  void LoadFrameGroups();
  void ShowFrameGroup(const std::string& folder);
  std::string GroupFolder() const;

  std::string programFolder_;
  TPhotoFrame Frame;
  QComboBox* cb_frame = nullptr;
  QListWidget* frameselect = nullptr;
  LayerView* iev = nullptr;
  QPushButton* bt_noframe = nullptr;
  QPushButton* bt_ok = nullptr;
  QPushButton* bt_cancel = nullptr;
};

}  // namespace pictaro
