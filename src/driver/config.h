// The required configuration file "tavorin.ini", run as one command list at start-up.
#pragma once

// False when the file is missing or its commands asked to stop: the program then ends.
[[nodiscard]] bool read_config_file();
