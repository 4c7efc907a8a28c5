// assetgen.h - everything a group file needs. The frame's API is summarised
// at the top of canvas.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/fonts.h"
#include "tools/assetgen/sound.h"
#include "tools/assetgen/style.h"
#include "tools/assetgen/writer.h"
