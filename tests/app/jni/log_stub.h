// The JNI test runs without the engine library (that one is built with the sanitizers, which a
// JVM does not survive); this stands in for the engine's debug log and keeps what it is given.
#pragma once

#include <string>
#include <vector>

namespace testlog {
std::vector<std::string>& lines();
}
