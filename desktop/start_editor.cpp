/*
 * Launches the editor detached, using an executable file of that name in the program folder when
 * there is one, else passing the bare name for QProcess to find on PATH.
 */
#include "desktop/start_editor.h"

#include <QFileInfo>
#include <QProcess>

#include "desktop/error_report.h"

namespace pictaro {

void StartEditor(const std::string& programFolder, const QStringList& arguments) {
  const QFileInfo besideUs(QString::fromStdString(programFolder) + kEditorProgramName);
  const QString program = besideUs.isFile() && besideUs.isExecutable()
                              ? besideUs.absoluteFilePath()
                              : QString(kEditorProgramName);
  // The outcome is only logged; the caller gets no result.
  const bool started = QProcess::startDetached(program, arguments);
  DebugLog((started ? "started " : "could not start ") + program.toStdString() + " " +
           arguments.join(' ').toStdString());
}

}  // namespace pictaro
