#pragma once
// "Set interval for photos change" (TfrmSetInterval): whether the photos change by themselves and
// how often. The dialog has no behaviour of its own; the opening command (SetPhotoInterval) fills
// it from the settings and writes them back on confirmation.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace pictaro {

class IntervalSpinEdit;
class TRegConfig;
class UserPrompts;

class TfrmSetInterval : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSetInterval(QWidget* owner);

  QCheckBox* cb_autochange;
  IntervalSpinEdit* se_per;
  QComboBox* cb_unit;

 private:
  QLabel* Label1;
  QPushButton* bt_Ok;
  QPushButton* bt_Cancel;
};

// The tray command. Confirmed, it writes "AutoChange", "ChangeInterval", "IntervalUnit" in this
// order; nothing is recomposed and the timer goes on as it was.
void SetPhotoInterval(QWidget* owner, TRegConfig& config, UserPrompts& prompts);

}  // namespace pictaro
