#pragma once
// Corvana's general error report: the shared one (platform/ui) with Corvana's title as caption.
#include "platform/ui/error_report.h"

namespace pictaro {

// The caption of the error report.
inline constexpr char kApplicationTitle[] = "Pictaro View";

// Corvana's reports: its title, and "pictaro: " before the lines it writes to stderr.
inline constexpr ErrorReportIdentity kCorvanaErrorReport{kApplicationTitle, "pictaro"};

}  // namespace pictaro
