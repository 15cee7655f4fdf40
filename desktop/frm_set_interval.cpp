/*
 * Builds the dialog for the automatic photo change settings and the command that runs it. The
 * constructor only creates and lays out a check box, a spin edit, a unit list and Ok/Cancel, which
 * accept or reject; the dialog neither loads nor saves anything. SetPhotoInterval copies the three
 * settings into the public controls, runs the dialog modally and writes them back only when
 * RunModal reports confirmation.
 */
#include "desktop/frm_set_interval.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/dialog_controls.h"
#include "desktop/user_prompts.h"
#include "model/settings/reg_config.h"

namespace pictaro {

TfrmSetInterval::TfrmSetInterval(QWidget* owner) : QDialog(owner) {
  setObjectName("frmSetInterval");
  setWindowTitle("Set interval for photos change");

  cb_autochange = NewCheckBox(this, "cb_autochange",
                              "Automatically Change Photos At Specified Intervals");
  Label1 = NewLabel(this, "Label1", "Per");
  se_per = NewIntervalSpinEdit(this, "se_per");
  cb_unit = NewUnitList(this, "cb_unit", PhotoIntervalUnits());
  bt_Ok = NewButton(this, "bt_Ok", "&Ok");
  bt_Ok->setDefault(true);
  bt_Cancel = NewButton(this, "bt_Cancel", "&Cancel");

  auto* interval = new QHBoxLayout;
  // The spacing indents the interval row under the check box it depends on.
  interval->addSpacing(20);
  interval->addWidget(Label1);
  interval->addWidget(se_per);
  interval->addWidget(cb_unit);
  interval->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(bt_Ok);
  bottom->addWidget(bt_Cancel);
  auto* page = new QVBoxLayout(this);
  page->addWidget(cb_autochange);
  page->addLayout(interval);
  page->addSpacing(8);
  page->addLayout(bottom);

  connect(bt_Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  FixSizeAndCentre(*this);
}

void SetPhotoInterval(QWidget* owner, TRegConfig& config, UserPrompts& prompts) {
  TfrmSetInterval dialog(owner);
  dialog.cb_autochange->setChecked(config.GetAutoChange());
  dialog.se_per->setValue(config.GetChangeInterval());
  // The stored unit is used directly as the combo index, so it follows the order of
  // PhotoIntervalUnits.
  dialog.cb_unit->setCurrentIndex(config.GetIntervalUnit());
  if (!prompts.RunModal(dialog)) return;
  // A dialog that was not confirmed returned above, so only a confirmed one reaches these writes.
  config.SetAutoChange(dialog.cb_autochange->isChecked());
  config.SetChangeInterval(dialog.se_per->ReadValue());
  config.SetIntervalUnit(dialog.cb_unit->currentIndex());
}

}  // namespace pictaro
