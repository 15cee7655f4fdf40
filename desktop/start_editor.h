#pragma once
// Starts the layout editor Tessaly as a separate process: the one in the program folder when it
// is there, else the first "Tessaly" on PATH. Nobody waits for it and a failed start is not
// reported (a trace line goes to the debug log).
#include <QStringList>
#include <string>

namespace pictaro {

inline constexpr char kEditorProgramName[] = "Tessaly";

// `programFolder` with its trailing "/". `arguments` is empty (the current layout) or the id of
// the layout to open, in decimal.
void StartEditor(const std::string& programFolder, const QStringList& arguments);

}  // namespace pictaro
