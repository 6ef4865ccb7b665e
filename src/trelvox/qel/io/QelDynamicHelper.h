#pragma once

#include <cstdint>
#include <memory>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelIO.h"
#include "trelvox/qel/io/QelListBase.h"

namespace trelvox::qel::io {

// The codec of 8-byte dynamic values (typecode, then a 4-byte payload).
// Decoded values are base::Values: bool, int, float (as double), text, null,
// or an object: a list cursor (QelBoolList, QelIntList, QelFloatList,
// QelStringList, QelDynamicList, or a QelList over a record type) or a record
// object of the stored type. Use Value::as<T>() to get the cursor or record.
class QelDynamicHelper {
public:
    // A new value, list cursor or record object at every call. A list whose
    // block address is 0 is null. Typecode 5 (dynamic) fails with "Can't
    // create an instance of type dynamic".
    static base::Value readDynamic(const std::shared_ptr<core::QelIO>& data, int32_t address);
    // As readDynamic, but a record reuses (and repositions) the pool's object
    // for its type; lists are always new cursors.
    static base::Value readDynamicUsingPool(const std::shared_ptr<core::QelIO>& data, int32_t address,
                                            QelObjectPool& pool);
    static QelObjectPool createObjectPool() { return {}; }

    // Writer side. Bool, float, int and text are written with their primitive
    // typecode; a record object with its type's typecode and its address; a
    // list cursor with the list typecode and its block address; null as the
    // list typecode with address 0 (which reads back as null). On a reader
    // the first write throws "Can't write on an QEL reader".
    static void writeDynamic(core::QelIO& data, int32_t address, const base::Value& value);
};

}  // namespace trelvox::qel::io
