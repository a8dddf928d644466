// The drawing state is a plain record; this file gives the unit an object file of its own, so
// that the window-free part of the user interface is a library in every build.
#include "drawstate.h"
