// The scripting API's saving and loading: the game attributes whole, or one
// value under a tag, in a slot of the save store.
#include "trelvox/behavior/Script.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::behavior {

using utils::Utils;

// With an engine the completion is handed on to it; without one, the completion hears false before
// this returns.
void Script::saveGame(const std::string& fileName, const Completion& onComplete) {
    if (engine)
        engine->saveGame(fileName, onComplete);
    else if (onComplete)
        onComplete(false);
}

void Script::loadGame(const std::string& fileName, const Completion& onComplete) {
    if (engine)
        engine->loadGame(fileName, onComplete);
    else if (onComplete)
        onComplete(false);
}

// The completion goes to the flush, so it is not called merely because the value was set in the
// slot. A slot that does not open reports false and writes nothing.
void Script::saveData(const std::string& fileName, const std::string& tag, const base::Value& value,
                      const Completion& onComplete) {
    utils::SharedObject* so = Utils::openSharedObject(fileName);
    if (!so) {
        if (onComplete) onComplete(false);
        return;
    }
    Utils::saveToSharedObject(*so, tag, value);
    Utils::flushSharedObject(*so, onComplete);
}

// The completion runs before the caller receives the value. Its true means that the slot opened,
// not that the tag was found in it.
base::Value Script::loadData(const std::string& fileName, const std::string& tag, const Completion& onComplete) {
    utils::SharedObject* so = Utils::openSharedObject(fileName);
    base::Value result = so ? Utils::loadFromSharedObject(*so, tag) : base::Value();
    if (onComplete) onComplete(so != nullptr);
    return result;
}

// A tag that holds null counts as absent, just like one that was never saved.
bool Script::checkData(const std::string& fileName, const std::string& tag) {
    utils::SharedObject* so = Utils::openSharedObject(fileName);
    if (!so) return false;
    const base::Value* v = so->data->find(tag);
    return v && !v->isNull();
}

}  // namespace trelvox::behavior
