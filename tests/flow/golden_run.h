#pragma once
// What a golden run compares: the final state of a play scene as text, and its hash
// (content/RunState.h, which a replay's check reports the same way).
#include "content/RunState.h"

namespace flow_test {

using content::DescribeRunState;
using content::HashText;

}  // namespace flow_test
