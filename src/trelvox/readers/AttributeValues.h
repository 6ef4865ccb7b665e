#pragma once

#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/models/BehaviorDefs.h"

namespace trelvox::readers {

namespace rec = ::trelvox::records;
namespace qio = ::trelvox::qel::io;

// The stored form of behaviour attachments and attribute values turned into
// run-time values. Only the type names "list" and "map" change a value here;
// every other value stays as the reader decoded it.
class AttributeValues {
public:
    using SnippetList = qio::QelTypedList<rec::snippet::QelSnippet>;
    using AttributeList = qio::QelTypedList<rec::snippet::QelAttribute>;
    using MapElementList = qio::QelTypedList<rec::snippet::QelMapElement>;

    // Enabled snippets by their id in decimal; a later snippet of the same id wins.
    static models::BehaviorMapRef readBehaviors(SnippetList& list);
    static base::MapRef readBehaviorProperties(AttributeList& list);
    static base::Value readAttribute(const std::string& type, rec::snippet::QelAttribute& attribute);
    static base::Value readAttributeDef(const std::string& type, rec::snippet::QelAttributeDef& def);
    // A list of the decoded values; null for a null list.
    static base::Value readList(const std::shared_ptr<qio::QelDynamicList>& list);
    // A map of the decoded values, lists of map elements nested as maps; null
    // for a null list, or for a list of records that are not map elements.
    static base::Value readMap(const std::shared_ptr<qio::QelList>& list);
    // The same over a record's own list cursor.
    static base::Value readMap(qio::QelList& list);

private:
    static base::Value convert(const std::string& type, const base::Value& stored);
};

}  // namespace trelvox::readers
