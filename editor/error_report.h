#pragma once
// Tessaly's general error report: the shared one (platform/ui) with "Pictaro Editor" as caption.
#include "platform/ui/error_report.h"

namespace pictaro {

inline constexpr char kEditorTitle[] = "Pictaro Editor";

// Tessaly's reports: its title, and "tessaly: " before the lines it writes to stderr.
inline constexpr ErrorReportIdentity kEditorErrorReport{kEditorTitle, "tessaly"};

}  // namespace pictaro
