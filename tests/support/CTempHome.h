#pragma once

#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

// A temporary folder that stands for the user's home while it lives: the data
// folder (XDG_DATA_HOME), the home itself (HOME, and with it the desktop, the
// default output folder) and the configuration folder (XDG_CONFIG_HOME) are
// its "data", "home" and "config" subfolders.
class CTempHome : public CTempFolder {
private:
    CScopedEnv m_data{"XDG_DATA_HOME", File("data")};
    CScopedEnv m_home{"HOME", File("home")};
    CScopedEnv m_config{"XDG_CONFIG_HOME", File("config")};
};
