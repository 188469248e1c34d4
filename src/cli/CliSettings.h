#pragma once
// The settings by name, as the command line uses them: the catalogue, its texts and the
// assignments now live in the core (src/settings); this header gathers them.

#include "settings/SettingAssignments.h"
#include "settings/SettingCatalogue.h"
#include "settings/SettingText.h"
