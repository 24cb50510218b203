#pragma once

#include <string>
#include <vector>

// The names of every clip synthesizeGameClips makes, without making them: the clip cache holds a
// file to these before it trusts it. A test keeps the two in step.
std::vector<std::string> gameClipNames();
