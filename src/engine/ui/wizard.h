// The setup's window: one wizard window that shows the dialog records as the install reaches
// them, with Back, Next and Cancel in the setup's chosen language, and the progress of the files.
#pragma once
#include "engine/core/installer.h"

// The window's calls for the installer; the window itself opens at the first record it shows.
const InstallerFace* WizardFace();
