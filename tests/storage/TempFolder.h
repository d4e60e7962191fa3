// Kept for tests written against the old location; the helper lives in tests/support.
#pragma once
#include "support/TempFolder.h"
