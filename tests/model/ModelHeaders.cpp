// Compiled with the model's own include paths and definitions by the build tests: the
// model's headers and the Qt-free headers of ui/ compile there, a Qt header does not.
#include "FstShape.h"
#include "ProgDlg.h"
#include "WindowServices.h"

#ifdef VANTIRO_STRAY_QT_INCLUDE
#include <QString>
#endif
