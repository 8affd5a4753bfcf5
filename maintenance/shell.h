#pragma once
// What maintenance uses of the application shell: the window registry, the
// frame and main window, and the tri-state check tree. Kept in this one
// header so that the shell's shared parts can move below the window folders
// without touching the rest of maintenance.
#include "app/mainfrm.h"
#include "app/mdifrm.h"
#include "app/tristate_tree.h"
#include "app/window_registry.h"
