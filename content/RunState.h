#pragma once
// Where a play scene's run stands, written out as text (scene, outcome, progress, ball,
// level, walls and the mode controller's own values), and its hash: what the golden runs
// compare and a replay's check reports. A position or speed is written to a tenth of a
// millimetre, so a real change of behaviour shows while the text stays readable.
#include <cstdint>
#include <string>

namespace content {

std::string DescribeRunState();
// FNV-1a, 64 bits: small, and the same on every platform.
uint64_t HashText(const std::string& text);
// The hash of DescribeRunState and of the exact bits of the ball's and the walls' positions
// and speeds, as "0x" and 16 hex digits: equal only where the runs are equal to the bit.
std::string RunStateHash();

}  // namespace content
