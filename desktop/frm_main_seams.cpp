// The steps of TFrmMain that belong to features still to come. Each does nothing yet; the feature
// that fills one in moves it to its own file (frm_main_<feature>.cpp) and deletes it here.
#include "desktop/frm_main.h"

namespace pictaro {


}  // namespace pictaro
