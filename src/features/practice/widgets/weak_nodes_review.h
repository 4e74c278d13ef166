#pragma once
// The review of the topics behind a test's wrong answers: the server is asked which topics the
// wrongly answered questions test, and a sheet rising from the bottom of the window lists them
// (at most eight); each entry opens its topic's lesson on top of the calling screen.
#include "features/practice/export/weak_nodes_review.h"

// The readers behind the sheet, for tests.
#include "features/practice/providers/weak_nodes.h"
