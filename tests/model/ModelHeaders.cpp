// Compiled with the model's own include paths and definitions by the build tests: the
// model's headers and the headers of common/ that speak to the user compile there, a Qt
// header does not.
#include "FstShape.h"
#include "Progress.h"
#include "Voice.h"

#ifdef VANTIRO_STRAY_QT_INCLUDE
#include <QString>
#endif
