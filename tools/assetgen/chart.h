// A bar chart drawn in the house style, from a small data file (see chart.cpp).
#pragma once

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Throws std::runtime_error on a missing or malformed file.
Canvas drawChart(const std::string& dataFile);

}  // namespace assetgen
