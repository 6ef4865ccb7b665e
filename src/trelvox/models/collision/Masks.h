#pragma once

// Every kind of simple-mode mask.
#include "trelvox/models/collision/CollisionInfo.h"
#include "trelvox/models/collision/Grid.h"
#include "trelvox/models/collision/Mask.h"
#include "trelvox/models/collision/Masklist.h"
#include "trelvox/models/collision/Pixelmask.h"
