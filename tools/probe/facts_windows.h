// Reads, and only reads, the facts behind the seven answers on the running
// Windows, for --explain.
#pragma once

#include <vector>

#include "explain.h"

namespace probe {

ProbeFacts gatherFacts(std::vector<Answer> answers);

}  // namespace probe
