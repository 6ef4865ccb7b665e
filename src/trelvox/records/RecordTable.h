/*
 * Each record is described in two parts: a row with its typecode, class, static type and parent,
 * and a list of its own fields with their kinds and accessors. Both parts are macros that take
 * another macro as argument, so a header picks what they turn into; QelResources.h, for instance,
 * passes TRELVOX_QEL_DECLARE_RECORD to the resource group. A parent's row comes before the rows of
 * its children, so expanding the rows in order meets a base class before the classes derived from
 * it. The end of the table feeds all the groups to a forward-declaring macro, which lets a field
 * name a class from a later row.
 */
#pragma once

// The engine's record types, typecodes 9 to 54, and their fields: the one
// table from which the record classes, the type set and the tests are made.
// Entries are grouped by namespace; within the whole table they stay in
// typecode order, which is part of the file format. Field lists are in
// declaration order: the compiled offsets follow from it (see RecordMacros.h).

#include "trelvox/qel/core/RecordMacros.h"

// Parent of the records that extend no other record in the table. The leading :: starts name
// lookup at the global namespace, so the same text works inside whichever nested namespace a row
// is expanded in.
#define TRELVOX_QEL_ROOT ::trelvox::qel::core::QelRecord
// Prefix for parents and element classes. It is replaced where a table is expanded, not where the
// table is written, so it has to stay defined for the headers that use the tables.
// TRELVOX_QEL_NS::shape::QelPoint becomes ::trelvox::records::shape::QelPoint, which means the
// same from the game and the shape namespace. TRELVOX_QEL_ALL_RECORDS spells its namespaces out
// instead, because a namespace definition cannot begin with ::.
#define TRELVOX_QEL_NS ::trelvox::records

// ---- records by namespace: R(typecode, class, static type, parent) ---------

// trelvox::records
#define TRELVOX_QEL_RECORDS_RESOURCE(R)                                  \
    R(9, QelResource, QEL_RESOURCE, TRELVOX_QEL_ROOT)                    \
    R(10, QelBackground, QEL_BACKGROUND, TRELVOX_QEL_NS::QelResource)    \
    R(11, QelCustomBlock, QEL_CUSTOM_BLOCK, TRELVOX_QEL_NS::QelResource) \
    R(12, QelBlank, QEL_BLANK, TRELVOX_QEL_ROOT)                         \
    R(13, QelFont, QEL_FONT, TRELVOX_QEL_NS::QelResource)                \
    R(14, QelMusic, QEL_MUSIC, TRELVOX_QEL_NS::QelResource)

// trelvox::records::actortype
#define TRELVOX_QEL_RECORDS_ACTORTYPE(R)                             \
    R(15, QelActorType, QEL_ACTOR_TYPE, TRELVOX_QEL_NS::QelResource) \
    R(16, QelSprite, QEL_SPRITE, TRELVOX_QEL_NS::QelResource)        \
    R(17, QelAnimation, QEL_ANIMATION, TRELVOX_QEL_ROOT)             \
    R(18, QelAnimShape, QEL_ANIM_SHAPE, TRELVOX_QEL_ROOT)

// trelvox::records::game
#define TRELVOX_QEL_RECORDS_GAME(R)                                 \
    R(19, QelGame, QEL_GAME, TRELVOX_QEL_ROOT)                      \
    R(20, QelAtlas, QEL_ATLAS, TRELVOX_QEL_ROOT)                    \
    R(21, QelCollisionShape, QEL_COLLISION_SHAPE, TRELVOX_QEL_ROOT) \
    R(22, QelCollisionGroup, QEL_COLLISION_GROUP, TRELVOX_QEL_ROOT) \
    R(23, QelCollisionPair, QEL_COLLISION_PAIR, TRELVOX_QEL_ROOT)

// trelvox::records::scene
#define TRELVOX_QEL_RECORDS_SCENE(R)                            \
    R(24, QelSceneHeader, QEL_SCENE_HEADER, TRELVOX_QEL_ROOT)   \
    R(25, QelTileset, QEL_TILESET, TRELVOX_QEL_NS::QelResource) \
    R(26, QelTile, QEL_TILE, TRELVOX_QEL_ROOT)                  \
    R(27, QelScene, QEL_SCENE, TRELVOX_QEL_ROOT)                \
    R(28, QelActorInstance, QEL_ACTOR_INSTANCE, TRELVOX_QEL_ROOT)

// trelvox::records::scene::layers
#define TRELVOX_QEL_RECORDS_LAYERS(R)                                                          \
    R(29, QelColorBackground, QEL_COLOR_BACKGROUND, TRELVOX_QEL_ROOT)                          \
    R(30, QelGradientBackground, QEL_GRADIENT_BACKGROUND, TRELVOX_QEL_ROOT)                    \
    R(31, QelLayer, QEL_LAYER, TRELVOX_QEL_ROOT)                                               \
    R(32, QelInteractiveLayer, QEL_INTERACTIVE_LAYER, TRELVOX_QEL_NS::scene::layers::QelLayer) \
    R(33, QelImageBackground, QEL_IMAGE_BACKGROUND, TRELVOX_QEL_NS::scene::layers::QelLayer)

// trelvox::records::scene::physics
#define TRELVOX_QEL_RECORDS_PHYSICS(R)                                                  \
    R(34, QelJoint, QEL_JOINT, TRELVOX_QEL_ROOT)                                        \
    R(35, QelStickJoint, QEL_STICK_JOINT, TRELVOX_QEL_NS::scene::physics::QelJoint)     \
    R(36, QelHingeJoint, QEL_HINGE_JOINT, TRELVOX_QEL_NS::scene::physics::QelJoint)     \
    R(37, QelSlidingJoint, QEL_SLIDING_JOINT, TRELVOX_QEL_NS::scene::physics::QelJoint) \
    R(38, QelRegion, QEL_REGION, TRELVOX_QEL_ROOT)                                      \
    R(39, QelTerrainRegion, QEL_TERRAIN_REGION, TRELVOX_QEL_NS::scene::physics::QelRegion)

// trelvox::records::shape
#define TRELVOX_QEL_RECORDS_SHAPE(R)                                         \
    R(40, QelPoint, QEL_POINT, TRELVOX_QEL_ROOT)                             \
    R(41, QelShape, QEL_SHAPE, TRELVOX_QEL_ROOT)                             \
    R(42, QelCircle, QEL_CIRCLE, TRELVOX_QEL_NS::shape::QelShape)            \
    R(43, QelPolygon, QEL_POLYGON, TRELVOX_QEL_NS::shape::QelShape)          \
    R(44, QelPolyRegion, QEL_POLY_REGION, TRELVOX_QEL_NS::shape::QelPolygon) \
    R(45, QelWireframe, QEL_WIREFRAME, TRELVOX_QEL_NS::shape::QelPolygon)

// trelvox::records::snippet
#define TRELVOX_QEL_RECORDS_SNIPPET(R)                          \
    R(46, QelSnippetDef, QEL_SNIPPET_DEF, TRELVOX_QEL_ROOT)     \
    R(47, QelAttributeDef, QEL_ATTRIBUTE_DEF, TRELVOX_QEL_ROOT) \
    R(48, QelBlock, QEL_BLOCK, TRELVOX_QEL_ROOT)                \
    R(49, QelEvent, QEL_EVENT, TRELVOX_QEL_ROOT)                \
    R(50, QelSnippet, QEL_SNIPPET, TRELVOX_QEL_ROOT)            \
    R(51, QelAttribute, QEL_ATTRIBUTE, TRELVOX_QEL_ROOT)        \
    R(52, QelMapElement, QEL_MAP_ELEMENT, TRELVOX_QEL_ROOT)

// trelvox::records::game::autotile
#define TRELVOX_QEL_RECORDS_AUTOTILE(R)                             \
    R(53, QelAutotileFormat, QEL_AUTOTILE_FORMAT, TRELVOX_QEL_ROOT) \
    R(54, QelCorners, QEL_CORNERS, TRELVOX_QEL_ROOT)

// Every record with its namespace, in typecode order: N(namespace, R-entries).
#define TRELVOX_QEL_ALL_RECORDS(N)                                   \
    N(trelvox::records, TRELVOX_QEL_RECORDS_RESOURCE)                \
    N(trelvox::records::actortype, TRELVOX_QEL_RECORDS_ACTORTYPE)    \
    N(trelvox::records::game, TRELVOX_QEL_RECORDS_GAME)              \
    N(trelvox::records::scene, TRELVOX_QEL_RECORDS_SCENE)            \
    N(trelvox::records::scene::layers, TRELVOX_QEL_RECORDS_LAYERS)   \
    N(trelvox::records::scene::physics, TRELVOX_QEL_RECORDS_PHYSICS) \
    N(trelvox::records::shape, TRELVOX_QEL_RECORDS_SHAPE)            \
    N(trelvox::records::snippet, TRELVOX_QEL_RECORDS_SNIPPET)        \
    N(trelvox::records::game::autotile, TRELVOX_QEL_RECORDS_AUTOTILE)

// ---- fields: F(kind, field, accessors..., [element class]) -------------------
// Each entry names the accessors it generates (see RecordMacros.h).

#define TRELVOX_QEL_FIELDS_QelResource(F)                  \
    F(INT, atlasID, getAtlasID, setAtlasID)                \
    F(STRING, description, getDescription, setDescription) \
    F(INT, id, getId, setId)                               \
    F(STRING, name, getName, setName)

// Lists only what a background adds: id, name, description and atlasID come from QelResource. An
// INT_LIST has a creator where a scalar has a setter. The length of durations and the value of
// numFrames are stored independently and nothing here ties them, so code that walks the frames
// must bound its index by the list as well.
#define TRELVOX_QEL_FIELDS_QelBackground(F)                           \
    F(BOOL, readableImages, getReadableImages, setReadableImages)     \
    F(INT_LIST, durations, getDurations, createDurations)             \
    F(INT, height, getHeight, setHeight)                              \
    F(INT, numFrames, getNumFrames, setNumFrames)                     \
    F(BOOL, repeats, getRepeats, setRepeats)                          \
    F(BOOL, resized, getResized, setResized)                          \
    F(INT, width, getWidth, setWidth)                                 \
    F(FLOAT, xParallaxFactor, getXParallaxFactor, setXParallaxFactor) \
    F(FLOAT, xVelocity, getXVelocity, setXVelocity)                   \
    F(FLOAT, yParallaxFactor, getYParallaxFactor, setYParallaxFactor) \
    F(FLOAT, yVelocity, getYVelocity, setYVelocity)

// RECORD_LIST takes one argument more than the scalar kinds, the element class, which decides what
// the list's cursor hands out. snippetID is a bare number; finding what it refers to is left to
// the consumer.
#define TRELVOX_QEL_FIELDS_QelCustomBlock(F)            \
    F(STRING, blocktag, getBlocktag, setBlocktag)       \
    F(STRING, blocktype, getBlocktype, setBlocktype)    \
    F(STRING, code, getCode, setCode)                   \
    F(BOOL, global, getGlobal, setGlobal)               \
    F(STRING, gui, getGui, setGui)                      \
    F(STRING, message, getMessage, setMessage)          \
    F(STRING, returnType, getReturnType, setReturnType) \
    F(INT, snippetID, getSnippetID, setSnippetID)       \
    F(RECORD_LIST, blanks, getBlanks, createBlanks, TRELVOX_QEL_NS::QelBlank)

// Derives from the root and not from QelResource, so a blank has no id of its own and is reached
// through the blanks list of its QelCustomBlock.
#define TRELVOX_QEL_FIELDS_QelBlank(F) \
    F(STRING, name, getName, setName)  \
    F(STRING, type, getType, setType)

// offsets is declared STRING, not INT_LIST: getOffsets gives text, and a consumer that wants
// separate values has to parse it. height and rowHeight are two stored numbers, neither computed
// from the other.
#define TRELVOX_QEL_FIELDS_QelFont(F)                             \
    F(STRING, alphabet, getAlphabet, setAlphabet)                 \
    F(BOOL, readableImages, getReadableImages, setReadableImages) \
    F(INT, height, getHeight, setHeight)                          \
    F(STRING, offsets, getOffsets, setOffsets)                    \
    F(BOOL, prerendered, getPrerendered, setPrerendered)          \
    F(INT, rowHeight, getRowHeight, setRowHeight)

// pan and volume are plain INTs with no range stated or enforced in the table, so a consumer that
// scales them has to handle values outside the range it expects.
#define TRELVOX_QEL_FIELDS_QelMusic(F)    \
    F(BOOL, loop, getLoop, setLoop)       \
    F(INT, pan, getPan, setPan)           \
    F(BOOL, stream, getStream, setStream) \
    F(STRING, type, getType, setType)     \
    F(INT, volume, getVolume, setVolume)

// sprite, groupID and eventSnippetID are numbers, while the snippets are embedded as records.
// bodyType and physicsMode are INTs too, so a switch over them needs a branch for unknown values.
// isStatic is stored apart from bodyType and the two can be combined freely. The element class
// QelSnippet has typecode 50 against 15 here, so this list depends on the forward declarations at
// the end of the table.
#define TRELVOX_QEL_FIELDS_QelActorType(F)                         \
    F(FLOAT, angularDamping, getAngularDamping, setAngularDamping) \
    F(BOOL, autoScale, getAutoScale, setAutoScale)                 \
    F(INT, bodyType, getBodyType, setBodyType)                     \
    F(BOOL, continuous, getContinuous, setContinuous)              \
    F(INT, eventSnippetID, getEventSnippetID, setEventSnippetID)   \
    F(BOOL, fixedRotation, getFixedRotation, setFixedRotation)     \
    F(FLOAT, friction, getFriction, setFriction)                   \
    F(INT, groupID, getGroupID, setGroupID)                        \
    F(BOOL, ignoreGravity, getIgnoreGravity, setIgnoreGravity)     \
    F(FLOAT, inertia, getInertia, setInertia)                      \
    F(FLOAT, linearDamping, getLinearDamping, setLinearDamping)    \
    F(FLOAT, mass, getMass, setMass)                               \
    F(BOOL, pausable, getPausable, setPausable)                    \
    F(INT, physicsMode, getPhysicsMode, setPhysicsMode)            \
    F(FLOAT, restitution, getRestitution, setRestitution)          \
    F(INT, sprite, getSprite, setSprite)                           \
    F(BOOL, isStatic, getIsStatic, setIsStatic)                    \
    F(RECORD_LIST, snippets, getSnippets, createSnippets, TRELVOX_QEL_NS::snippet::QelSnippet)

// The animations list supplies the QelAnimation records that SpriteReader::readAnimation takes
// along with the parent sprite. Its cursor reuses one element object, so an animation must be read
// completely before the cursor moves to the next. defaultAnimation is a number and may match no
// animation in the list, which can also be empty.
#define TRELVOX_QEL_FIELDS_QelSprite(F)                                \
    F(INT, defaultAnimation, getDefaultAnimation, setDefaultAnimation) \
    F(BOOL, readableImages, getReadableImages, setReadableImages)      \
    F(INT, height, getHeight, setHeight)                               \
    F(INT, width, getWidth, setWidth)                                  \
    F(RECORD_LIST, animations, getAnimations, createAnimations, TRELVOX_QEL_NS::actortype::QelAnimation)

// SpriteReader::kMaxFrames sets the bound for a declared frame count at 1 << 16, so 65536 is the
// last value within it and 65537 is too large. readSimpleShapes and readShapes both take this
// record; since getShapes puts its one cursor back at the first element on each call, a second
// pass starts afresh. For the same reason, calling getShapes again inside a loop over the shapes
// would restart that loop.
#define TRELVOX_QEL_FIELDS_QelAnimation(F)                \
    F(INT, across, getAcross, setAcross)                  \
    F(INT, down, getDown, setDown)                        \
    F(INT_LIST, durations, getDurations, createDurations) \
    F(INT, height, getHeight, setHeight)                  \
    F(INT, id, getId, setId)                              \
    F(BOOL, loop, getLoop, setLoop)                       \
    F(STRING, name, getName, setName)                     \
    F(INT, numFrames, getNumFrames, setNumFrames)         \
    F(INT, originX, getOriginX, setOriginX)               \
    F(INT, originY, getOriginY, setOriginY)               \
    F(BOOL, sync, getSync, setSync)                       \
    F(INT, version, getVersion, setVersion)               \
    F(INT, width, getWidth, setWidth)                     \
    F(RECORD_LIST, shapes, getShapes, createShapes, TRELVOX_QEL_NS::actortype::QelAnimShape)

// shape is DYNAMIC: the data, not this table, decides which record class it holds. Convert it with
// as<T>() and test for null before use, as the result is null when the value is of another class.
// The remaining fields can be read whatever the shape turns out to be.
#define TRELVOX_QEL_FIELDS_QelAnimShape(F)                \
    F(DYNAMIC, shape, getShape, setShape)                 \
    F(FLOAT, density, getDensity, setDensity)             \
    F(FLOAT, friction, getFriction, setFriction)          \
    F(INT, groupID, getGroupID, setGroupID)               \
    F(INT, id, getId, setId)                              \
    F(STRING, name, getName, setName)                     \
    F(FLOAT, restitution, getRestitution, setRestitution) \
    F(BOOL, sensor, getSensor, setSensor)

// Holds lists and no scalars. Two of them are easy to mix up: groups has QelCollisionGroup
// elements, whereas cgroups has QelCollisionPair elements. Element classes reach as far as
// typecode 53, well past this record's 19, so they are known here only by forward declaration.
#define TRELVOX_QEL_FIELDS_QelGame(F)                                                          \
    F(RECORD_LIST, shapes, getShapes, createShapes, TRELVOX_QEL_NS::game::QelCollisionShape)   \
    F(RECORD_LIST, atlases, getAtlases, createAtlases, TRELVOX_QEL_NS::game::QelAtlas)         \
    F(RECORD_LIST, autotileFormats, getAutotileFormats, createAutotileFormats,                 \
      TRELVOX_QEL_NS::game::autotile::QelAutotileFormat)                                       \
    F(RECORD_LIST, groups, getGroups, createGroups, TRELVOX_QEL_NS::game::QelCollisionGroup)   \
    F(RECORD_LIST, cgroups, getCgroups, createCgroups, TRELVOX_QEL_NS::game::QelCollisionPair) \
    F(RECORD_LIST, gameAttributes, getGameAttributes, createGameAttributes, TRELVOX_QEL_NS::snippet::QelMapElement)

// members holds bare integers, not records, so a consumer has to look each one up and cope with a
// number that matches nothing. allScenes is stored independently of members: it can be set while
// the list is empty.
#define TRELVOX_QEL_FIELDS_QelAtlas(F)              \
    F(INT, id, getId, setId)                        \
    F(STRING, name, getName, setName)               \
    F(INT_LIST, members, getMembers, createMembers) \
    F(BOOL, allScenes, getAllScenes, setAllScenes)

// points is a list inside an element of the game's shapes list. Copy the coordinates out before
// the outer cursor moves, because both levels reuse their element objects.
#define TRELVOX_QEL_FIELDS_QelCollisionShape(F) \
    F(INT, id, getId, setId)                    \
    F(RECORD_LIST, points, getPoints, createPoints, TRELVOX_QEL_NS::shape::QelPoint)

// Carries no collision rules itself; those numbers sit in the QelCollisionPair records of the
// game's cgroups list.
#define TRELVOX_QEL_FIELDS_QelCollisionGroup(F) \
    F(INT, id, getId, setId)                    \
    F(STRING, name, getName, setName)

// The two sides are stored in order, so (2, 5) and (5, 2) are different records. Code that treats
// a pair as symmetric has to apply it in both directions itself, and must tolerate the same pair
// appearing twice.
#define TRELVOX_QEL_FIELDS_QelCollisionPair(F) \
    F(INT, group1, getGroup1, setGroup1)       \
    F(INT, group2, getGroup2, setGroup2)

// QelScene has these four fields as well, but it does not derive from this class and places them
// in another order. One record therefore cannot be read as the other, and a change to a field they
// share has to be made in both lists.
#define TRELVOX_QEL_FIELDS_QelSceneHeader(F)               \
    F(INT, id, getId, setId)                               \
    F(STRING, name, getName, setName)                      \
    F(STRING, description, getDescription, setDescription) \
    F(STRING, format, getFormat, setFormat)

// A resource, so its id and name come from QelResource. QelScene stores a tileWidth and tileHeight
// of its own; nothing in the table keeps the two sizes equal.
#define TRELVOX_QEL_FIELDS_QelTileset(F)                          \
    F(INT, across, getAcross, setAcross)                          \
    F(INT, down, getDown, setDown)                                \
    F(BOOL, readableImages, getReadableImages, setReadableImages) \
    F(INT, tileWidth, getTileWidth, setTileWidth)                 \
    F(INT, tileHeight, getTileHeight, setTileHeight)              \
    F(RECORD_LIST, tiles, getTiles, createTiles, TRELVOX_QEL_NS::scene::QelTile)

// durations and autotileMerge are separate lists with separate cursors, and either can be empty.
// frames is a stored number, not the length of durations, so check both before indexing. order is
// likewise explicit and need not agree with the tile's position in its list.
#define TRELVOX_QEL_FIELDS_QelTile(F)                     \
    F(INT, collision, getCollision, setCollision)         \
    F(STRING, metadata, getMetadata, setMetadata)         \
    F(INT_LIST, durations, getDurations, createDurations) \
    F(INT, frames, getFrames, setFrames)                  \
    F(INT, id, getId, setId)                              \
    F(INT, order, getOrder, setOrder)                     \
    F(INT, autotile, getAutotile, setAutotile)            \
    F(INT_LIST, autotileMerge, getAutotileMerge, createAutotileMerge)

// layers and joints are DYNAMIC_LISTs because their entries can be of different classes; each
// entry has to be converted with as<T>() and tested for null. A RECORD_LIST names one element
// class instead, which is why regions and terrainRegions are two lists although QelTerrainRegion
// derives from QelRegion. terrain is a third thing again, a list of QelWireframe. Gravity is
// FLOAT, while the sizes and the extended bounds are INT. As this is the longest field list, a
// field inserted near its top shifts the most offsets.
#define TRELVOX_QEL_FIELDS_QelScene(F)                                                                               \
    F(BOOL, retainAtlases, getRetainAtlases, setRetainAtlases)                                                       \
    F(INT, depth, getDepth, setDepth)                                                                                \
    F(STRING, description, getDescription, setDescription)                                                           \
    F(INT, eventSnippetID, getEventSnippetID, setEventSnippetID)                                                     \
    F(INT, extendedHeight, getExtendedHeight, setExtendedHeight)                                                     \
    F(INT, extendedWidth, getExtendedWidth, setExtendedWidth)                                                        \
    F(INT, extendedX, getExtendedX, setExtendedX)                                                                    \
    F(INT, extendedY, getExtendedY, setExtendedY)                                                                    \
    F(STRING, format, getFormat, setFormat)                                                                          \
    F(FLOAT, gravityX, getGravityX, setGravityX)                                                                     \
    F(FLOAT, gravityY, getGravityY, setGravityY)                                                                     \
    F(INT, height, getHeight, setHeight)                                                                             \
    F(INT, id, getId, setId)                                                                                         \
    F(STRING, name, getName, setName)                                                                                \
    F(STRING, revision, getRevision, setRevision)                                                                    \
    F(INT, savecount, getSavecount, setSavecount)                                                                    \
    F(INT, tileDepth, getTileDepth, setTileDepth)                                                                    \
    F(INT, tileHeight, getTileHeight, setTileHeight)                                                                 \
    F(INT, tileWidth, getTileWidth, setTileWidth)                                                                    \
    F(STRING, type, getType, setType)                                                                                \
    F(INT, width, getWidth, setWidth)                                                                                \
    F(RECORD_LIST, actorInstances, getActorInstances, createActorInstances, TRELVOX_QEL_NS::scene::QelActorInstance) \
    F(INT_LIST, atlasMembers, getAtlasMembers, createAtlasMembers)                                                   \
    F(DYNAMIC_LIST, layers, getLayers, createLayers)                                                                 \
    F(DYNAMIC_LIST, joints, getJoints, createJoints)                                                                 \
    F(RECORD_LIST, regions, getRegions, createRegions, TRELVOX_QEL_NS::scene::physics::QelRegion)                    \
    F(RECORD_LIST, snippets, getSnippets, createSnippets, TRELVOX_QEL_NS::snippet::QelSnippet)                       \
    F(RECORD_LIST, terrain, getTerrain, createTerrain, TRELVOX_QEL_NS::shape::QelWireframe)                          \
    F(RECORD_LIST, terrainRegions, getTerrainRegions, createTerrainRegions,                                          \
      TRELVOX_QEL_NS::scene::physics::QelTerrainRegion)

// x, y and z are INT but angle and the two scales are FLOAT, so keep the types apart when
// combining them. customized does not govern whether snippets has entries as far as the table
// goes: read the flag and the list separately. The record usually comes from the scene's shared
// cursor element, so references to it do not outlast the next getNextObject().
#define TRELVOX_QEL_FIELDS_QelActorInstance(F)             \
    F(FLOAT, angle, getAngle, setAngle)                    \
    F(INT, aid, getAid, setAid)                            \
    F(BOOL, customized, getCustomized, setCustomized)      \
    F(INT, groupID, getGroupID, setGroupID)                \
    F(INT, id, getId, setId)                               \
    F(STRING, name, getName, setName)                      \
    F(FLOAT, scaleX, getScaleX, setScaleX)                 \
    F(FLOAT, scaleY, getScaleY, setScaleY)                 \
    F(INT, x, getX, setX)                                  \
    F(INT, y, getY, setY)                                  \
    F(INT, z, getZ, setZ)                                  \
    F(INT, orderInLayer, getOrderInLayer, setOrderInLayer) \
    F(RECORD_LIST, snippets, getSnippets, createSnippets, TRELVOX_QEL_NS::snippet::QelSnippet)

// Derives from the root, not from QelLayer: it has no id, order or opacity, and converting it to
// QelLayer gives null. The colour is one INT, so splitting it into channels is up to the consumer.
#define TRELVOX_QEL_FIELDS_QelColorBackground(F) F(INT, color, getColor, setColor)

// Stores just the two colours, in order. There is no field for a direction, so the consumer has to
// choose which end color1 belongs to.
#define TRELVOX_QEL_FIELDS_QelGradientBackground(F) \
    F(INT, color1, getColor1, setColor1)            \
    F(INT, color2, getColor2, setColor2)

// These nine fields are shared by QelInteractiveLayer and QelImageBackground, so a change here
// alters the layout of both as well. opacity is an INT whose scale is not stated here, and
// blendmode is text that has to be matched by value, with a fallback for a name that is not
// recognised.
#define TRELVOX_QEL_FIELDS_QelLayer(F)                          \
    F(INT, id, getId, setId)                                    \
    F(STRING, name, getName, setName)                           \
    F(INT, order, getOrder, setOrder)                           \
    F(INT, opacity, getOpacity, setOpacity)                     \
    F(STRING, blendmode, getBlendmode, setBlendmode)            \
    F(FLOAT, scrollFactorX, getScrollFactorX, setScrollFactorX) \
    F(FLOAT, scrollFactorY, getScrollFactorY, setScrollFactorY) \
    F(BOOL, visible, getVisible, setVisible)                    \
    F(BOOL, locked, getLocked, setLocked)

// Adds one field to the nine of QelLayer, ten in all. Here color belongs to a real layer, unlike
// the field of the same name in QelColorBackground.
#define TRELVOX_QEL_FIELDS_QelInteractiveLayer(F) F(INT, color, getColor, setColor)

// resourceID is a number to be looked up, not an embedded record. customScroll is stored beside
// the inherited scrollFactorX and scrollFactorY, whose getters return their stored values whether
// it is set or not.
#define TRELVOX_QEL_FIELDS_QelImageBackground(F)     \
    F(INT, resourceID, getResourceID, setResourceID) \
    F(BOOL, customScroll, getCustomScroll, setCustomScroll)

// No field tells what kind of joint this is; the record's class does, which is why the scene keeps
// its joints in a list of dynamic values. actor1 and actor2 are numbers, and nothing here prevents
// them from being equal or from matching no actor.
#define TRELVOX_QEL_FIELDS_QelJoint(F)   \
    F(INT, id, getId, setId)             \
    F(STRING, name, getName, setName)    \
    F(INT, actor1, getActor1, setActor1) \
    F(INT, actor2, getActor2, setActor2) \
    F(BOOL, collide, getCollide, setCollide)

// With the five fields of QelJoint this makes seven. Neither number is range-checked by the table,
// so a zero or negative frequency reaches the consumer as it is.
#define TRELVOX_QEL_FIELDS_QelStickJoint(F)   \
    F(FLOAT, damping, getDamping, setDamping) \
    F(FLOAT, frequency, getFrequency, setFrequency)

// limit and motor are flags stored apart from the numbers: lower, upper, torque and speed can be
// read even when the flags are false, so test the flags first. Nothing orders lower and upper, and
// a record may hold them reversed.
#define TRELVOX_QEL_FIELDS_QelHingeJoint(F) \
    F(BOOL, limit, getLimit, setLimit)      \
    F(BOOL, motor, getMotor, setMotor)      \
    F(FLOAT, lower, getLower, setLower)     \
    F(FLOAT, upper, getUpper, setUpper)     \
    F(FLOAT, torque, getTorque, setTorque)  \
    F(FLOAT, speed, getSpeed, setSpeed)

// Repeats most of QelHingeJoint, with force in place of torque and an added x and y. The two
// classes share no base below QelJoint, so code written for one does not accept the other. x and y
// are FLOAT here but INT in QelRegion. Eight fields of its own and five from QelJoint give
// thirteen.
#define TRELVOX_QEL_FIELDS_QelSlidingJoint(F) \
    F(BOOL, limit, getLimit, setLimit)        \
    F(BOOL, motor, getMotor, setMotor)        \
    F(FLOAT, lower, getLower, setLower)       \
    F(FLOAT, upper, getUpper, setUpper)       \
    F(FLOAT, force, getForce, setForce)       \
    F(FLOAT, speed, getSpeed, setSpeed)       \
    F(FLOAT, x, getX, setX)                   \
    F(FLOAT, y, getY, setY)

// shape is DYNAMIC, so its class must be tested before its coordinates are read. The region's x
// and y are INT, whereas the coordinates inside the shape records are FLOAT; convert before
// combining them, or fractions are lost.
#define TRELVOX_QEL_FIELDS_QelRegion(F)   \
    F(INT, color, getColor, setColor)     \
    F(INT, id, getId, setId)              \
    F(STRING, name, getName, setName)     \
    F(DYNAMIC, shape, getShape, setShape) \
    F(INT, x, getX, setX)                 \
    F(INT, y, getY, setY)

// Adds a group number to the six fields of QelRegion, for seven in all. A list declared with
// QelRegion elements gives no access to it.
#define TRELVOX_QEL_FIELDS_QelTerrainRegion(F) F(INT, groupID, getGroupID, setGroupID)

// Used in two ways: as a list element by QelPolygon and QelCollisionShape, and inline by
// QelCircle, QelWireframe and QelCorners. An inline point takes up room inside its owner, so a
// field added here would also move what follows it there, such as the radius of a circle.
#define TRELVOX_QEL_FIELDS_QelPoint(F) \
    F(FLOAT, x, getX, setX)            \
    F(FLOAT, y, getY, setY)

// Empty on purpose of the table's pattern: each class has a field list named after it, even one
// that adds no fields. QelShape serves as the common base of circles and polygons.
#define TRELVOX_QEL_FIELDS_QelShape(F)

// INLINE has a getter but no setter or creator: position is part of the circle itself, and its x
// and y are reached through the record that getPosition returns. That record is cached and reused,
// so copy the values out before moving on to another circle.
#define TRELVOX_QEL_FIELDS_QelCircle(F)                               \
    F(INLINE, position, getPosition, TRELVOX_QEL_NS::shape::QelPoint) \
    F(FLOAT, radius, getRadius, setRadius)

// No minimum number of points is stated, so an empty list is possible and a consumer has to check
// the length before taking a first point. Nor is there a flag that says whether the last point
// joins the first.
#define TRELVOX_QEL_FIELDS_QelPolygon(F) \
    F(RECORD_LIST, points, getPoints, createPoints, TRELVOX_QEL_NS::shape::QelPoint)

// Inherits points from QelPolygon (typecode 44 to 43 to 41). width and height are stored INTs, not
// computed from the FLOAT points, so editing the points does not update them.
#define TRELVOX_QEL_FIELDS_QelPolyRegion(F) \
    F(INT, width, getWidth, setWidth)       \
    F(INT, height, getHeight, setHeight)

// Has both an inline position and the points inherited from QelPolygon. They are reached in
// different ways: position by one cached record, the points by a cursor that steps through a list.
#define TRELVOX_QEL_FIELDS_QelWireframe(F) F(INLINE, position, getPosition, TRELVOX_QEL_NS::shape::QelPoint)

// Not a QelResource, so it declares its own id, name and description. The definition is a
// different class from QelSnippet, which actors and scenes hold: attributes here has
// QelAttributeDef elements, while a QelSnippet lists QelAttribute values. The three lists have
// separate cursors and can be walked independently of each other.
#define TRELVOX_QEL_FIELDS_QelSnippetDef(F)                                                               \
    F(BOOL, attachedEvent, getAttachedEvent, setAttachedEvent)                                            \
    F(INT, actorID, getActorID, setActorID)                                                               \
    F(STRING, classname, getClassname, setClassname)                                                      \
    F(STRING, description, getDescription, setDescription)                                                \
    F(BOOL, design, getDesign, setDesign)                                                                 \
    F(INT, drawOrder, getDrawOrder, setDrawOrder)                                                         \
    F(INT, id, getId, setId)                                                                              \
    F(STRING, name, getName, setName)                                                                     \
    F(STRING, packageName, getPackageName, setPackageName)                                                \
    F(INT, sceneID, getSceneID, setSceneID)                                                               \
    F(STRING, type, getType, setType)                                                                     \
    F(RECORD_LIST, attributes, getAttributes, createAttributes, TRELVOX_QEL_NS::snippet::QelAttributeDef) \
    F(RECORD_LIST, blocks, getBlocks, createBlocks, TRELVOX_QEL_NS::snippet::QelBlock)                    \
    F(RECORD_LIST, events, getEvents, createEvents, TRELVOX_QEL_NS::snippet::QelEvent)

// The text in type and the class of the value in defaultValue are stored separately, and nothing
// here makes them agree. Check the value itself before converting it instead of relying on the
// text.
#define TRELVOX_QEL_FIELDS_QelAttributeDef(F)                  \
    F(STRING, type, getType, setType)                          \
    F(DYNAMIC, defaultValue, getDefaultValue, setDefaultValue) \
    F(STRING, description, getDescription, setDescription)     \
    F(STRING, dropdown, getDropdown, setDropdown)              \
    F(STRING, fullname, getFullname, setFullname)              \
    F(BOOL, hidden, getHidden, setHidden)                      \
    F(INT, id, getId, setId)                                   \
    F(STRING, name, getName, setName)                          \
    F(INT, order, getOrder, setOrder)

// id and blockID are both INT, so the compiler will not notice when one is passed for the other.
#define TRELVOX_QEL_FIELDS_QelBlock(F) \
    F(STRING, type, getType, setType)  \
    F(INT, id, getId, setId)           \
    F(INT, blockID, getBlockID, setBlockID)

// order is stored explicitly and may differ from the position in the events list. To sort by it,
// first copy the events' values out: the cursor hands out one shared element, so saved references
// would all show the same event.
#define TRELVOX_QEL_FIELDS_QelEvent(F)                     \
    F(STRING, displayName, getDisplayName, setDisplayName) \
    F(BOOL, enabled, getEnabled, setEnabled)               \
    F(INT, id, getId, setId)                               \
    F(STRING, name, getName, setName)                      \
    F(INT, order, getOrder, setOrder)                      \
    F(BOOL, repeats, getRepeats, setRepeats)

// properties is a list within an element of an outer snippets list. Finish it before advancing the
// outer cursor, which moves this same record object to the next snippet.
#define TRELVOX_QEL_FIELDS_QelSnippet(F)     \
    F(BOOL, enabled, getEnabled, setEnabled) \
    F(INT, id, getId, setId)                 \
    F(RECORD_LIST, properties, getProperties, createProperties, TRELVOX_QEL_NS::snippet::QelAttribute)

// value is DYNAMIC and can hold a list of further dynamic values. Code that descends into it needs
// one QelNestingGuard per level, or cyclic data would recurse without end.
#define TRELVOX_QEL_FIELDS_QelAttribute(F) \
    F(INT, id, getId, setId)               \
    F(STRING, type, getType, setType)      \
    F(DYNAMIC, value, getValue, setValue)

// Key and value pairs are stored as ordinary list elements, so nothing rules out a repeated key; a
// consumer that fills a map decides whether the first or the last one wins. value needs the same
// type test and nesting guard as the value of a QelAttribute.
#define TRELVOX_QEL_FIELDS_QelMapElement(F) \
    F(STRING, key, getKey, setKey)          \
    F(DYNAMIC, value, getValue, setValue)

// corners and flags are separate lists, and neither length is tied to the other or to across and
// down. Take each bound from the list being read.
#define TRELVOX_QEL_FIELDS_QelAutotileFormat(F)                                                    \
    F(INT, id, getId, setId)                                                                       \
    F(STRING, name, getName, setName)                                                              \
    F(INT, across, getAcross, setAcross)                                                           \
    F(INT, down, getDown, setDown)                                                                 \
    F(RECORD_LIST, corners, getCorners, createCorners, TRELVOX_QEL_NS::game::autotile::QelCorners) \
    F(INT_LIST, flags, getFlags, createFlags)

// Four points stored within the record, running left to right along the top and then the bottom:
// eight FLOAT values in all, two for each point. Swapping two entries would still compile, but
// would exchange those corners when existing data is read.
#define TRELVOX_QEL_FIELDS_QelCorners(F)                                  \
    F(INLINE, topLeft, getTopLeft, TRELVOX_QEL_NS::shape::QelPoint)       \
    F(INLINE, topRight, getTopRight, TRELVOX_QEL_NS::shape::QelPoint)     \
    F(INLINE, bottomLeft, getBottomLeft, TRELVOX_QEL_NS::shape::QelPoint) \
    F(INLINE, bottomRight, getBottomRight, TRELVOX_QEL_NS::shape::QelPoint)

// ---- forward declarations of every record class -----------------------------

#define TRELVOX_QEL_FORWARD_NAMESPACE(NS, RECORDS) \
    namespace NS {                                 \
    RECORDS(TRELVOX_QEL_FORWARD_RECORD)            \
    }

// Expands to one namespace block for each group, such as namespace trelvox::records::shape { ...
// }, with a forward declaration for each row in it. This has to come before any class definition
// made from the table, since fields refer to classes across namespaces and to higher typecodes:
// QelGame (19) names QelPoint's neighbours up to QelAutotileFormat (53). A forward declaration is
// not enough for a base class, which is where the order of the rows counts.
TRELVOX_QEL_ALL_RECORDS(TRELVOX_QEL_FORWARD_NAMESPACE)
