#include "support/null_backend.h"
