#pragma once
// Counts the paint events of the widgets it is installed on as an event filter, for the editor's
// benchmarks.
#include <QEvent>
#include <QObject>

namespace pictaro {

class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace pictaro
