#include "control/search_control.h"

SearchControl search_control{};
