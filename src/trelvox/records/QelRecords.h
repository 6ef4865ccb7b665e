#pragma once

// Every engine record class (typecodes 9 to 54) and the engine's type set.
//
// Reading a file:
//   auto reader = std::make_shared<trelvox::qel::io::QelReader>(Typedefs::get(), false, true);
//   reader->readData(bytes, "assets/data/scene-3.qel");      // throws ScriptText on a bad file
//   auto scene = reader->getRoot().as<scene::QelScene>();    // null if the root is something else
//   auto& actors = scene->getActorInstances();               // the record's own cached cursor
//   for (int i = 0; i < actors.length(); ++i) {
//       auto& a = actors.getNextObject();                    // one shared element, moved along
//       int x = a.getX();                                    // copy values out before moving on
//   }
//   auto& layers = scene->getLayers();                       // a list of dynamic values
//   for (int i = 0; i < layers.length(); ++i)
//       if (auto layer = layers.readObject().as<scene::layers::QelLayer>()) ...
//
// Every getter reads the bytes when it is called; list getters return the
// same cursor each time, positioned again at the first element; inline record
// getters return the same cached record object, moved to the field. Record
// objects keep their reader alive. Addresses, counts, typecodes and string
// indexes taken from the data are checked (a ScriptText naming the file and
// the offset); a consumer that recurses into nested lists of dynamic values
// opens one trelvox::qel::core::QelNestingGuard per level to reject cycles
// and runaway nesting.
//
// Writing a file (tests, the data compiler): see trelvox/qel/io/QelWriter.h;
// the same classes' setters and creators write through a QelWriter.

#include "trelvox/records/QelResources.h"
#include "trelvox/records/Typedefs.h"
#include "trelvox/records/actortype/ActorTypeRecords.h"
#include "trelvox/records/game/GameRecords.h"
#include "trelvox/records/game/autotile/AutotileRecords.h"
#include "trelvox/records/scene/SceneRecords.h"
#include "trelvox/records/scene/layers/LayerRecords.h"
#include "trelvox/records/scene/physics/PhysicsRecords.h"
#include "trelvox/records/shape/ShapeRecords.h"
#include "trelvox/records/snippet/SnippetRecords.h"
