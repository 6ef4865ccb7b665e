#pragma once

// Every engine record class (typecodes 9 to 54) and the engine's type set.

#include "trelvox/io/qel/QelResources.h"
#include "trelvox/io/qel/Typedefs.h"
#include "trelvox/io/qel/actortype/ActorTypeRecords.h"
#include "trelvox/io/qel/game/GameRecords.h"
#include "trelvox/io/qel/game/autotile/AutotileRecords.h"
#include "trelvox/io/qel/scene/SceneRecords.h"
#include "trelvox/io/qel/scene/layers/LayerRecords.h"
#include "trelvox/io/qel/scene/physics/PhysicsRecords.h"
#include "trelvox/io/qel/shape/ShapeRecords.h"
#include "trelvox/io/qel/snippet/SnippetRecords.h"
