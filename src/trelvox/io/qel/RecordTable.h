/*
 * Builds a set of X-macros: a caller passes its own macro as R, N or F, and the list applies it to
 * each entry, so one list can yield declarations, definitions or checks. Record lists give a
 * typecode, class, static type and parent; each class also has a field list whose name ends in
 * that exact class name, so a class name pasted onto the prefix finds its fields. A field list
 * holds only the class's own fields; inherited ones come through the parent column. Parents have
 * lower typecodes than their children, so a pass in table order meets each base first. The header
 * ends by expanding the table once itself.
 */
#pragma once

// The engine's record types, typecodes 9 to 54, and their fields: the one
// table from which the record classes, the type set and the tests are made.
// Entries are grouped by namespace; within the whole table they stay in
// typecode order, which is part of the file format. Field lists are in
// declaration order: offsets follow from it (see RecordMacros.h).

#include "trelvox/qel/core/RecordMacros.h"

// Parent of the records that derive from no other record in the table. The leading :: matters
// because the entries are expanded inside trelvox::io::qel and its nested namespaces, where a bare
// qel::core would be looked up in trelvox::io::qel first and not in trelvox::qel.
#define TRELVOX_QEL_ROOT ::trelvox::qel::core::QelRecord
// Prefix for record classes used as a parent or an element class, fully qualified so that it means
// the same in whichever namespace it is expanded. It can't be used in the namespace column of
// TRELVOX_QEL_ALL_RECORDS, since a namespace definition may not start with ::, which is why the
// names are spelled out there.
#define TRELVOX_QEL_NS ::trelvox::io::qel

// ---- records by namespace: R(typecode, class, static type, parent) ---------

// trelvox::io::qel
#define TRELVOX_QEL_RECORDS_RESOURCE(R)                                  \
    R(9, QelResource, QEL_RESOURCE, TRELVOX_QEL_ROOT)                    \
    R(10, QelBackground, QEL_BACKGROUND, TRELVOX_QEL_NS::QelResource)    \
    R(11, QelCustomBlock, QEL_CUSTOM_BLOCK, TRELVOX_QEL_NS::QelResource) \
    R(12, QelBlank, QEL_BLANK, TRELVOX_QEL_ROOT)                         \
    R(13, QelFont, QEL_FONT, TRELVOX_QEL_NS::QelResource)                \
    R(14, QelMusic, QEL_MUSIC, TRELVOX_QEL_NS::QelResource)

// trelvox::io::qel::actortype
#define TRELVOX_QEL_RECORDS_ACTORTYPE(R)                             \
    R(15, QelActorType, QEL_ACTOR_TYPE, TRELVOX_QEL_NS::QelResource) \
    R(16, QelSprite, QEL_SPRITE, TRELVOX_QEL_NS::QelResource)        \
    R(17, QelAnimation, QEL_ANIMATION, TRELVOX_QEL_ROOT)             \
    R(18, QelAnimShape, QEL_ANIM_SHAPE, TRELVOX_QEL_ROOT)

// trelvox::io::qel::game
#define TRELVOX_QEL_RECORDS_GAME(R)                                 \
    R(19, QelGame, QEL_GAME, TRELVOX_QEL_ROOT)                      \
    R(20, QelAtlas, QEL_ATLAS, TRELVOX_QEL_ROOT)                    \
    R(21, QelCollisionShape, QEL_COLLISION_SHAPE, TRELVOX_QEL_ROOT) \
    R(22, QelCollisionGroup, QEL_COLLISION_GROUP, TRELVOX_QEL_ROOT) \
    R(23, QelCollisionPair, QEL_COLLISION_PAIR, TRELVOX_QEL_ROOT)

// trelvox::io::qel::scene
#define TRELVOX_QEL_RECORDS_SCENE(R)                            \
    R(24, QelSceneHeader, QEL_SCENE_HEADER, TRELVOX_QEL_ROOT)   \
    R(25, QelTileset, QEL_TILESET, TRELVOX_QEL_NS::QelResource) \
    R(26, QelTile, QEL_TILE, TRELVOX_QEL_ROOT)                  \
    R(27, QelScene, QEL_SCENE, TRELVOX_QEL_ROOT)                \
    R(28, QelActorInstance, QEL_ACTOR_INSTANCE, TRELVOX_QEL_ROOT)

// trelvox::io::qel::scene::layers
#define TRELVOX_QEL_RECORDS_LAYERS(R)                                                          \
    R(29, QelColorBackground, QEL_COLOR_BACKGROUND, TRELVOX_QEL_ROOT)                          \
    R(30, QelGradientBackground, QEL_GRADIENT_BACKGROUND, TRELVOX_QEL_ROOT)                    \
    R(31, QelLayer, QEL_LAYER, TRELVOX_QEL_ROOT)                                               \
    R(32, QelInteractiveLayer, QEL_INTERACTIVE_LAYER, TRELVOX_QEL_NS::scene::layers::QelLayer) \
    R(33, QelImageBackground, QEL_IMAGE_BACKGROUND, TRELVOX_QEL_NS::scene::layers::QelLayer)

// trelvox::io::qel::scene::physics
#define TRELVOX_QEL_RECORDS_PHYSICS(R)                                                  \
    R(34, QelJoint, QEL_JOINT, TRELVOX_QEL_ROOT)                                        \
    R(35, QelStickJoint, QEL_STICK_JOINT, TRELVOX_QEL_NS::scene::physics::QelJoint)     \
    R(36, QelHingeJoint, QEL_HINGE_JOINT, TRELVOX_QEL_NS::scene::physics::QelJoint)     \
    R(37, QelSlidingJoint, QEL_SLIDING_JOINT, TRELVOX_QEL_NS::scene::physics::QelJoint) \
    R(38, QelRegion, QEL_REGION, TRELVOX_QEL_ROOT)                                      \
    R(39, QelTerrainRegion, QEL_TERRAIN_REGION, TRELVOX_QEL_NS::scene::physics::QelRegion)

// trelvox::io::qel::shape
#define TRELVOX_QEL_RECORDS_SHAPE(R)                                         \
    R(40, QelPoint, QEL_POINT, TRELVOX_QEL_ROOT)                             \
    R(41, QelShape, QEL_SHAPE, TRELVOX_QEL_ROOT)                             \
    R(42, QelCircle, QEL_CIRCLE, TRELVOX_QEL_NS::shape::QelShape)            \
    R(43, QelPolygon, QEL_POLYGON, TRELVOX_QEL_NS::shape::QelShape)          \
    R(44, QelPolyRegion, QEL_POLY_REGION, TRELVOX_QEL_NS::shape::QelPolygon) \
    R(45, QelWireframe, QEL_WIREFRAME, TRELVOX_QEL_NS::shape::QelPolygon)

// trelvox::io::qel::snippet
#define TRELVOX_QEL_RECORDS_SNIPPET(R)                          \
    R(46, QelSnippetDef, QEL_SNIPPET_DEF, TRELVOX_QEL_ROOT)     \
    R(47, QelAttributeDef, QEL_ATTRIBUTE_DEF, TRELVOX_QEL_ROOT) \
    R(48, QelBlock, QEL_BLOCK, TRELVOX_QEL_ROOT)                \
    R(49, QelEvent, QEL_EVENT, TRELVOX_QEL_ROOT)                \
    R(50, QelSnippet, QEL_SNIPPET, TRELVOX_QEL_ROOT)            \
    R(51, QelAttribute, QEL_ATTRIBUTE, TRELVOX_QEL_ROOT)        \
    R(52, QelMapElement, QEL_MAP_ELEMENT, TRELVOX_QEL_ROOT)

// trelvox::io::qel::game::autotile
#define TRELVOX_QEL_RECORDS_AUTOTILE(R)                             \
    R(53, QelAutotileFormat, QEL_AUTOTILE_FORMAT, TRELVOX_QEL_ROOT) \
    R(54, QelCorners, QEL_CORNERS, TRELVOX_QEL_ROOT)

// Every record with its namespace, in typecode order: N(namespace, R-entries).
#define TRELVOX_QEL_ALL_RECORDS(N)                                   \
    N(trelvox::io::qel, TRELVOX_QEL_RECORDS_RESOURCE)                \
    N(trelvox::io::qel::actortype, TRELVOX_QEL_RECORDS_ACTORTYPE)    \
    N(trelvox::io::qel::game, TRELVOX_QEL_RECORDS_GAME)              \
    N(trelvox::io::qel::scene, TRELVOX_QEL_RECORDS_SCENE)            \
    N(trelvox::io::qel::scene::layers, TRELVOX_QEL_RECORDS_LAYERS)   \
    N(trelvox::io::qel::scene::physics, TRELVOX_QEL_RECORDS_PHYSICS) \
    N(trelvox::io::qel::shape, TRELVOX_QEL_RECORDS_SHAPE)            \
    N(trelvox::io::qel::snippet, TRELVOX_QEL_RECORDS_SNIPPET)        \
    N(trelvox::io::qel::game::autotile, TRELVOX_QEL_RECORDS_AUTOTILE)

// ---- fields: F(kind, field, Field, element class) ---------------------------

#define TRELVOX_QEL_FIELDS_QelResource(F)  \
    F(INT, atlasID, AtlasID, _)            \
    F(STRING, description, Description, _) \
    F(INT, id, Id, _)                      \
    F(STRING, name, Name, _)

// These eleven fields follow the four inherited from QelResource, so a background has fifteen in
// all; id and name must not be added again here. The third column repeats the field name with a
// capital first letter because the preprocessor can't change case, so both spellings have to be
// kept in step by hand. The underscore fills the element class column for kinds that name no
// class.
#define TRELVOX_QEL_FIELDS_QelBackground(F)       \
    F(BOOL, readableImages, ReadableImages, _)    \
    F(INT_LIST, durations, Durations, _)          \
    F(INT, height, Height, _)                     \
    F(INT, numFrames, NumFrames, _)               \
    F(BOOL, repeats, Repeats, _)                  \
    F(BOOL, resized, Resized, _)                  \
    F(INT, width, Width, _)                       \
    F(FLOAT, xParallaxFactor, XParallaxFactor, _) \
    F(FLOAT, xVelocity, XVelocity, _)             \
    F(FLOAT, yParallaxFactor, YParallaxFactor, _) \
    F(FLOAT, yVelocity, YVelocity, _)

// A RECORD_LIST entry names its element class in the last column, here QelBlank. That class has
// typecode 12, after this one's 11, so its name has to be declared before this list is expanded
// into code that mentions it.
#define TRELVOX_QEL_FIELDS_QelCustomBlock(F) \
    F(STRING, blocktag, Blocktag, _)         \
    F(STRING, blocktype, Blocktype, _)       \
    F(STRING, code, Code, _)                 \
    F(BOOL, global, Global, _)               \
    F(STRING, gui, Gui, _)                   \
    F(STRING, message, Message, _)           \
    F(STRING, returnType, ReturnType, _)     \
    F(INT, snippetID, SnippetID, _)          \
    F(RECORD_LIST, blanks, Blanks, TRELVOX_QEL_NS::QelBlank)

// Derives from the root and not from QelResource, so its name is a field of its own, and it has no
// id, description or atlasID.
#define TRELVOX_QEL_FIELDS_QelBlank(F) \
    F(STRING, name, Name, _)           \
    F(STRING, type, Type, _)

// The offsets field is a STRING, unlike the INT_LIST used for durations in other records, so code
// that wants numbers from it has to parse the text. Both height and rowHeight are kept, as
// separate values.
#define TRELVOX_QEL_FIELDS_QelFont(F)          \
    F(STRING, alphabet, Alphabet, _)           \
    F(BOOL, readableImages, ReadableImages, _) \
    F(INT, height, Height, _)                  \
    F(STRING, offsets, Offsets, _)             \
    F(BOOL, prerendered, Prerendered, _)       \
    F(INT, rowHeight, RowHeight, _)

// Volume and pan are whole numbers here, not FLOAT fractions, so code that computes with fractions
// must convert before storing them.
#define TRELVOX_QEL_FIELDS_QelMusic(F) \
    F(BOOL, loop, Loop, _)             \
    F(INT, pan, Pan, _)                \
    F(BOOL, stream, Stream, _)         \
    F(STRING, type, Type, _)           \
    F(INT, volume, Volume, _)

// The sprite field is an INT, not a nested record, so reaching the QelSprite takes a lookup, while
// snippets holds QelSnippet records directly. The name isStatic can't be shortened to static,
// which is a C++ keyword and would break any member generated from it.
#define TRELVOX_QEL_FIELDS_QelActorType(F)      \
    F(FLOAT, angularDamping, AngularDamping, _) \
    F(BOOL, autoScale, AutoScale, _)            \
    F(INT, bodyType, BodyType, _)               \
    F(BOOL, continuous, Continuous, _)          \
    F(INT, eventSnippetID, EventSnippetID, _)   \
    F(BOOL, fixedRotation, FixedRotation, _)    \
    F(FLOAT, friction, Friction, _)             \
    F(INT, groupID, GroupID, _)                 \
    F(BOOL, ignoreGravity, IgnoreGravity, _)    \
    F(FLOAT, inertia, Inertia, _)               \
    F(FLOAT, linearDamping, LinearDamping, _)   \
    F(FLOAT, mass, Mass, _)                     \
    F(BOOL, pausable, Pausable, _)              \
    F(INT, physicsMode, PhysicsMode, _)         \
    F(FLOAT, restitution, Restitution, _)       \
    F(INT, sprite, Sprite, _)                   \
    F(BOOL, isStatic, IsStatic, _)              \
    F(RECORD_LIST, snippets, Snippets, TRELVOX_QEL_NS::snippet::QelSnippet)

// The defaultAnimation field is a number, while the animations themselves are in the record list.
// Width and height also occur in QelAnimation, so a sprite and each of its animations carry their
// own sizes.
#define TRELVOX_QEL_FIELDS_QelSprite(F)           \
    F(INT, defaultAnimation, DefaultAnimation, _) \
    F(BOOL, readableImages, ReadableImages, _)    \
    F(INT, height, Height, _)                     \
    F(INT, width, Width, _)                       \
    F(RECORD_LIST, animations, Animations, TRELVOX_QEL_NS::actortype::QelAnimation)

// Not a QelResource, so id and name are declared here and atlasID and description are absent.
// Since its parent is the root, these fourteen fields are the whole record. Originally equal kinds
// give no protection against a swap: originX and originY are both INT, so exchanging them would
// still compile and only move the values.
#define TRELVOX_QEL_FIELDS_QelAnimation(F) \
    F(INT, across, Across, _)              \
    F(INT, down, Down, _)                  \
    F(INT_LIST, durations, Durations, _)   \
    F(INT, height, Height, _)              \
    F(INT, id, Id, _)                      \
    F(BOOL, loop, Loop, _)                 \
    F(STRING, name, Name, _)               \
    F(INT, numFrames, NumFrames, _)        \
    F(INT, originX, OriginX, _)            \
    F(INT, originY, OriginY, _)            \
    F(BOOL, sync, Sync, _)                 \
    F(INT, version, Version, _)            \
    F(INT, width, Width, _)                \
    F(RECORD_LIST, shapes, Shapes, TRELVOX_QEL_NS::actortype::QelAnimShape)

// The shape is DYNAMIC, with no element class, so its type has to be found at run time before a
// cast to QelCircle, QelPolygon or another class. Friction, restitution and groupID also occur in
// QelActorType, but as separate fields, so a change to one record does not reach the other.
#define TRELVOX_QEL_FIELDS_QelAnimShape(F) \
    F(DYNAMIC, shape, Shape, _)            \
    F(FLOAT, density, Density, _)          \
    F(FLOAT, friction, Friction, _)        \
    F(INT, groupID, GroupID, _)            \
    F(INT, id, Id, _)                      \
    F(STRING, name, Name, _)               \
    F(FLOAT, restitution, Restitution, _)  \
    F(BOOL, sensor, Sensor, _)

// The list names can mislead: shapes holds QelCollisionShape records, which do not derive from
// QelShape, and cgroups holds QelCollisionPair records, while the QelCollisionGroup records are in
// groups. Element classes come from three namespaces, one of them game::autotile, whose typecodes
// 53 and 54 lie far after this record's 19.
#define TRELVOX_QEL_FIELDS_QelGame(F)                                                                   \
    F(RECORD_LIST, shapes, Shapes, TRELVOX_QEL_NS::game::QelCollisionShape)                             \
    F(RECORD_LIST, atlases, Atlases, TRELVOX_QEL_NS::game::QelAtlas)                                    \
    F(RECORD_LIST, autotileFormats, AutotileFormats, TRELVOX_QEL_NS::game::autotile::QelAutotileFormat) \
    F(RECORD_LIST, groups, Groups, TRELVOX_QEL_NS::game::QelCollisionGroup)                             \
    F(RECORD_LIST, cgroups, Cgroups, TRELVOX_QEL_NS::game::QelCollisionPair)                            \
    F(RECORD_LIST, gameAttributes, GameAttributes, TRELVOX_QEL_NS::snippet::QelMapElement)

// The members are plain numbers in an INT_LIST, so an atlas does not contain the records it lists.
#define TRELVOX_QEL_FIELDS_QelAtlas(F) \
    F(INT, id, Id, _)                  \
    F(STRING, name, Name, _)           \
    F(INT_LIST, members, Members, _)   \
    F(BOOL, allScenes, AllScenes, _)

// Has its own id and points but no link to QelPolygon, although both use a list of QelPoint; a
// cast between the two would be wrong.
#define TRELVOX_QEL_FIELDS_QelCollisionShape(F) \
    F(INT, id, Id, _)                           \
    F(RECORD_LIST, points, Points, TRELVOX_QEL_NS::shape::QelPoint)

#define TRELVOX_QEL_FIELDS_QelCollisionGroup(F) \
    F(INT, id, Id, _)                           \
    F(STRING, name, Name, _)

// Both groups are INT values, not QelCollisionGroup records, so a pair can be read without the
// group list but does not give a group's name.
#define TRELVOX_QEL_FIELDS_QelCollisionPair(F) \
    F(INT, group1, Group1, _)                  \
    F(INT, group2, Group2, _)

// QelScene has these same four fields with the same kinds, but in another order and among many
// others, and neither class derives from the other. One can't be read through the layout of the
// other; fields must be copied by name.
#define TRELVOX_QEL_FIELDS_QelSceneHeader(F) \
    F(INT, id, Id, _)                        \
    F(STRING, name, Name, _)                 \
    F(STRING, description, Description, _)   \
    F(STRING, format, Format, _)

// Tile width comes before tile height here, whereas QelScene lists the height first. As both are
// INT, code that copies them by position would swap them without a compile error.
#define TRELVOX_QEL_FIELDS_QelTileset(F)       \
    F(INT, across, Across, _)                  \
    F(INT, down, Down, _)                      \
    F(BOOL, readableImages, ReadableImages, _) \
    F(INT, tileWidth, TileWidth, _)            \
    F(INT, tileHeight, TileHeight, _)          \
    F(RECORD_LIST, tiles, Tiles, TRELVOX_QEL_NS::scene::QelTile)

// There are two INT_LIST fields with different roles in the layout, durations and autotileMerge,
// and the frames count is stored apart from durations.
#define TRELVOX_QEL_FIELDS_QelTile(F)    \
    F(INT, collision, Collision, _)      \
    F(STRING, metadata, Metadata, _)     \
    F(INT_LIST, durations, Durations, _) \
    F(INT, frames, Frames, _)            \
    F(INT, id, Id, _)                    \
    F(INT, order, Order, _)              \
    F(INT, autotile, Autotile, _)        \
    F(INT_LIST, autotileMerge, AutotileMerge, _)

// The layers and joints are DYNAMIC_LIST, which fixes no element class. For layers this matters
// because QelColorBackground and QelGradientBackground do not derive from QelLayer, so an
// element's type must be checked before it is treated as one. Terrain regions have a list of their
// own although QelTerrainRegion derives from QelRegion. Several element classes have higher
// typecodes than this record's 27, such as QelWireframe with 45, so they are named before their
// definitions are reached in table order.
#define TRELVOX_QEL_FIELDS_QelScene(F)                                                      \
    F(BOOL, retainAtlases, RetainAtlases, _)                                                \
    F(INT, depth, Depth, _)                                                                 \
    F(STRING, description, Description, _)                                                  \
    F(INT, eventSnippetID, EventSnippetID, _)                                               \
    F(INT, extendedHeight, ExtendedHeight, _)                                               \
    F(INT, extendedWidth, ExtendedWidth, _)                                                 \
    F(INT, extendedX, ExtendedX, _)                                                         \
    F(INT, extendedY, ExtendedY, _)                                                         \
    F(STRING, format, Format, _)                                                            \
    F(FLOAT, gravityX, GravityX, _)                                                         \
    F(FLOAT, gravityY, GravityY, _)                                                         \
    F(INT, height, Height, _)                                                               \
    F(INT, id, Id, _)                                                                       \
    F(STRING, name, Name, _)                                                                \
    F(STRING, revision, Revision, _)                                                        \
    F(INT, savecount, Savecount, _)                                                         \
    F(INT, tileDepth, TileDepth, _)                                                         \
    F(INT, tileHeight, TileHeight, _)                                                       \
    F(INT, tileWidth, TileWidth, _)                                                         \
    F(STRING, type, Type, _)                                                                \
    F(INT, width, Width, _)                                                                 \
    F(RECORD_LIST, actorInstances, ActorInstances, TRELVOX_QEL_NS::scene::QelActorInstance) \
    F(INT_LIST, atlasMembers, AtlasMembers, _)                                              \
    F(DYNAMIC_LIST, layers, Layers, _)                                                      \
    F(DYNAMIC_LIST, joints, Joints, _)                                                      \
    F(RECORD_LIST, regions, Regions, TRELVOX_QEL_NS::scene::physics::QelRegion)             \
    F(RECORD_LIST, snippets, Snippets, TRELVOX_QEL_NS::snippet::QelSnippet)                 \
    F(RECORD_LIST, terrain, Terrain, TRELVOX_QEL_NS::shape::QelWireframe)                   \
    F(RECORD_LIST, terrainRegions, TerrainRegions, TRELVOX_QEL_NS::scene::physics::QelTerrainRegion)

// Position is in whole numbers while angle and scale are FLOAT. Copying a QelPoint with x 2.5 into
// such an INT drops the fraction and leaves 2.
#define TRELVOX_QEL_FIELDS_QelActorInstance(F) \
    F(FLOAT, angle, Angle, _)                  \
    F(INT, aid, Aid, _)                        \
    F(BOOL, customized, Customized, _)         \
    F(INT, groupID, GroupID, _)                \
    F(INT, id, Id, _)                          \
    F(STRING, name, Name, _)                   \
    F(FLOAT, scaleX, ScaleX, _)                \
    F(FLOAT, scaleY, ScaleY, _)                \
    F(INT, x, X, _)                            \
    F(INT, y, Y, _)                            \
    F(INT, z, Z, _)                            \
    F(INT, orderInLayer, OrderInLayer, _)      \
    F(RECORD_LIST, snippets, Snippets, TRELVOX_QEL_NS::snippet::QelSnippet)

// Derives from the root, not from QelLayer, so it has no id, order or opacity; its colour is its
// only field.
#define TRELVOX_QEL_FIELDS_QelColorBackground(F) F(INT, color, Color, _)

#define TRELVOX_QEL_FIELDS_QelGradientBackground(F) \
    F(INT, color1, Color1, _)                       \
    F(INT, color2, Color2, _)

// Base of QelInteractiveLayer and QelImageBackground. A field added here also moves the fields of
// both, because theirs come after the nine listed here.
#define TRELVOX_QEL_FIELDS_QelLayer(F)        \
    F(INT, id, Id, _)                         \
    F(STRING, name, Name, _)                  \
    F(INT, order, Order, _)                   \
    F(INT, opacity, Opacity, _)               \
    F(STRING, blendmode, Blendmode, _)        \
    F(FLOAT, scrollFactorX, ScrollFactorX, _) \
    F(FLOAT, scrollFactorY, ScrollFactorY, _) \
    F(BOOL, visible, Visible, _)              \
    F(BOOL, locked, Locked, _)

// With the nine fields of QelLayer this makes ten. QelColorBackground has a color field too, but
// the two classes share only the root.
#define TRELVOX_QEL_FIELDS_QelInteractiveLayer(F) F(INT, color, Color, _)

// Not related to QelBackground, which is a resource with typecode 10; this is a layer that holds a
// resource number in resourceID.
#define TRELVOX_QEL_FIELDS_QelImageBackground(F) \
    F(INT, resourceID, ResourceID, _)            \
    F(BOOL, customScroll, CustomScroll, _)

// Base of the three joint classes, so its five fields come first in each of them. The two actors
// are INT values, not QelActorInstance records.
#define TRELVOX_QEL_FIELDS_QelJoint(F) \
    F(INT, id, Id, _)                  \
    F(STRING, name, Name, _)           \
    F(INT, actor1, Actor1, _)          \
    F(INT, actor2, Actor2, _)          \
    F(BOOL, collide, Collide, _)

#define TRELVOX_QEL_FIELDS_QelStickJoint(F) \
    F(FLOAT, damping, Damping, _)           \
    F(FLOAT, frequency, Frequency, _)

// The first four fields match those of QelSlidingJoint, but the classes are siblings and share
// only QelJoint. Code for limits and motors therefore can't use one type for both, and a change
// here has to be repeated there if they are to stay alike.
#define TRELVOX_QEL_FIELDS_QelHingeJoint(F) \
    F(BOOL, limit, Limit, _)                \
    F(BOOL, motor, Motor, _)                \
    F(FLOAT, lower, Lower, _)               \
    F(FLOAT, upper, Upper, _)               \
    F(FLOAT, torque, Torque, _)             \
    F(FLOAT, speed, Speed, _)

// Has force where QelHingeJoint has torque, and adds x and y as FLOAT, unlike the INT x and y of a
// region or an actor instance. With the five inherited fields it has thirteen.
#define TRELVOX_QEL_FIELDS_QelSlidingJoint(F) \
    F(BOOL, limit, Limit, _)                  \
    F(BOOL, motor, Motor, _)                  \
    F(FLOAT, lower, Lower, _)                 \
    F(FLOAT, upper, Upper, _)                 \
    F(FLOAT, force, Force, _)                 \
    F(FLOAT, speed, Speed, _)                 \
    F(FLOAT, x, X, _)                         \
    F(FLOAT, y, Y, _)

// Its shape is DYNAMIC, as in QelAnimShape, so its class is known only at run time.
// QelTerrainRegion inherits all six fields and adds a group number.
#define TRELVOX_QEL_FIELDS_QelRegion(F) \
    F(INT, color, Color, _)             \
    F(INT, id, Id, _)                   \
    F(STRING, name, Name, _)            \
    F(DYNAMIC, shape, Shape, _)         \
    F(INT, x, X, _)                     \
    F(INT, y, Y, _)

#define TRELVOX_QEL_FIELDS_QelTerrainRegion(F) F(INT, groupID, GroupID, _)

#define TRELVOX_QEL_FIELDS_QelPoint(F) \
    F(FLOAT, x, X, _)                  \
    F(FLOAT, y, Y, _)

// Expands to nothing, since the class has no fields of its own. The empty list must still exist:
// code that expands the field list of each class in the table would otherwise be left with an
// unknown name at typecode 41.
#define TRELVOX_QEL_FIELDS_QelShape(F)

// INLINE names an element class like RECORD_LIST does, but for a single QelPoint and not a list of
// them.
#define TRELVOX_QEL_FIELDS_QelCircle(F)                            \
    F(INLINE, position, Position, TRELVOX_QEL_NS::shape::QelPoint) \
    F(FLOAT, radius, Radius, _)

#define TRELVOX_QEL_FIELDS_QelPolygon(F) F(RECORD_LIST, points, Points, TRELVOX_QEL_NS::shape::QelPoint)

// The inherited points come before width and height, because the parent is QelPolygon, itself a
// QelShape. A search for the points in this list alone would miss them.
#define TRELVOX_QEL_FIELDS_QelPolyRegion(F) \
    F(INT, width, Width, _)                 \
    F(INT, height, Height, _)

// Adds a position to the inherited points, so a wireframe holds one single QelPoint as well as a
// list of them.
#define TRELVOX_QEL_FIELDS_QelWireframe(F) F(INLINE, position, Position, TRELVOX_QEL_NS::shape::QelPoint)

// The definition side of a snippet: its attributes are QelAttributeDef records with default
// values, while QelSnippet, typecode 50, holds QelAttribute records with actual values. The two
// classes are easily confused but share only the root.
#define TRELVOX_QEL_FIELDS_QelSnippetDef(F)                                          \
    F(BOOL, attachedEvent, AttachedEvent, _)                                         \
    F(INT, actorID, ActorID, _)                                                      \
    F(STRING, classname, Classname, _)                                               \
    F(STRING, description, Description, _)                                           \
    F(BOOL, design, Design, _)                                                       \
    F(INT, drawOrder, DrawOrder, _)                                                  \
    F(INT, id, Id, _)                                                                \
    F(STRING, name, Name, _)                                                         \
    F(STRING, packageName, PackageName, _)                                           \
    F(INT, sceneID, SceneID, _)                                                      \
    F(STRING, type, Type, _)                                                         \
    F(RECORD_LIST, attributes, Attributes, TRELVOX_QEL_NS::snippet::QelAttributeDef) \
    F(RECORD_LIST, blocks, Blocks, TRELVOX_QEL_NS::snippet::QelBlock)                \
    F(RECORD_LIST, events, Events, TRELVOX_QEL_NS::snippet::QelEvent)

// The default value is DYNAMIC and the type is a separate STRING, so the table itself does not
// make the two agree; code that changes one must consider the other.
#define TRELVOX_QEL_FIELDS_QelAttributeDef(F) \
    F(STRING, type, Type, _)                  \
    F(DYNAMIC, defaultValue, DefaultValue, _) \
    F(STRING, description, Description, _)    \
    F(STRING, dropdown, Dropdown, _)          \
    F(STRING, fullname, Fullname, _)          \
    F(BOOL, hidden, Hidden, _)                \
    F(INT, id, Id, _)                         \
    F(STRING, name, Name, _)                  \
    F(INT, order, Order, _)

// Has both an id and a blockID, which are separate INT fields, so a swap of the two would compile
// unnoticed.
#define TRELVOX_QEL_FIELDS_QelBlock(F) \
    F(STRING, type, Type, _)           \
    F(INT, id, Id, _)                  \
    F(INT, blockID, BlockID, _)

#define TRELVOX_QEL_FIELDS_QelEvent(F)     \
    F(STRING, displayName, DisplayName, _) \
    F(BOOL, enabled, Enabled, _)           \
    F(INT, id, Id, _)                      \
    F(STRING, name, Name, _)               \
    F(INT, order, Order, _)                \
    F(BOOL, repeats, Repeats, _)

// Used in the snippets lists of actor types, scenes and actor instances alike, so a change to its
// fields affects all three. Its attribute list is called properties, not attributes as in
// QelSnippetDef.
#define TRELVOX_QEL_FIELDS_QelSnippet(F) \
    F(BOOL, enabled, Enabled, _)         \
    F(INT, id, Id, _)                    \
    F(RECORD_LIST, properties, Properties, TRELVOX_QEL_NS::snippet::QelAttribute)

#define TRELVOX_QEL_FIELDS_QelAttribute(F) \
    F(INT, id, Id, _)                      \
    F(STRING, type, Type, _)               \
    F(DYNAMIC, value, Value, _)

// A key with a DYNAMIC value; unlike QelAttribute it has no type string, so the value's own
// run-time type is all this record offers to tell what it holds.
#define TRELVOX_QEL_FIELDS_QelMapElement(F) \
    F(STRING, key, Key, _)                  \
    F(DYNAMIC, value, Value, _)

// The corners list uses QelCorners, the next and last typecode, 54, so this class mentions a name
// that table order defines only after it.
#define TRELVOX_QEL_FIELDS_QelAutotileFormat(F)                                  \
    F(INT, id, Id, _)                                                            \
    F(STRING, name, Name, _)                                                     \
    F(INT, across, Across, _)                                                    \
    F(INT, down, Down, _)                                                        \
    F(RECORD_LIST, corners, Corners, TRELVOX_QEL_NS::game::autotile::QelCorners) \
    F(INT_LIST, flags, Flags, _)

// The order goes row by row, top left, top right, bottom left, bottom right, and not around the
// rectangle. All four are QelPoint, so a changed order would still compile but would put the
// corners in the wrong places.
#define TRELVOX_QEL_FIELDS_QelCorners(F)                               \
    F(INLINE, topLeft, TopLeft, TRELVOX_QEL_NS::shape::QelPoint)       \
    F(INLINE, topRight, TopRight, TRELVOX_QEL_NS::shape::QelPoint)     \
    F(INLINE, bottomLeft, BottomLeft, TRELVOX_QEL_NS::shape::QelPoint) \
    F(INLINE, bottomRight, BottomRight, TRELVOX_QEL_NS::shape::QelPoint)

// ---- forward declarations of every record class -----------------------------

#define TRELVOX_QEL_FORWARD_NAMESPACE(NS, RECORDS) \
    namespace NS {                                 \
    RECORDS(TRELVOX_QEL_FORWARD_RECORD)            \
    }

// Expands each namespace entry to a namespace block with one declaration per record; the last one
// opens trelvox::io::qel::game::autotile and declares QelAutotileFormat and QelCorners. A record
// list passed by name stays unexpanded until the helper puts parentheses after it. The names can
// then be used for pointers and references in any order, but a base class, a member held by value
// or a sizeof still needs the full definition. The joined namespace names need C++17.
TRELVOX_QEL_ALL_RECORDS(TRELVOX_QEL_FORWARD_NAMESPACE)
