#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/storage/SaveStore.h"
#include "trelvox/base/Value.h"

namespace trelvox::utils {

class SharedObjectStore;

// One named local store: a record of named values, written to its slot when
// flushed.
class SharedObject {
public:
    struct FlushResult {
        bool flushed = false;
        std::string message;  // why, when not flushed
    };

    // Frees what the store held even where a list or map holds itself.
    ~SharedObject();
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    const std::string& name() const { return name_; }
    base::MapRef data = std::make_shared<base::ValueMap>();

    // Hands `data`, encoded, to the save writer, which writes it to the slot
    // (through a temporary file) on its own thread. An empty record is not
    // written when there is no file yet. Never throws: a value that cannot be
    // saved or a write that cannot start comes back as not flushed with its
    // reason; a write that fails later is traced when the writer reports it
    // (SharedObjectStore::reportWriteFailures).
    FlushResult flush();

    // Set when the slot's file existed but could not be read back whole; the
    // file was then kept aside (see keptAside) and the store opened with the
    // entries read before the damage, if any.
    const std::string& loadError() const { return loadError_; }
    const std::filesystem::path& keptAside() const { return keptAside_; }

private:
    friend class SharedObjectStore;
    SharedObject(SharedObjectStore& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}
    SharedObjectStore* owner_;
    std::string name_;
    std::string loadError_;
    std::filesystem::path keptAside_;
    bool blocked_ = false;  // an unreadable file could not be moved aside: never overwrite it
};

// The stores of one save folder. Opening a name again during the run gives the
// same store with its data as last set, flushed or not.
class SharedObjectStore {
public:
    explicit SharedObjectStore(platform::storage::SaveStore files) : files_(std::move(files)) {}
    // Waits for the writes of the slots it opened still in hand: nothing
    // handed over is lost. It reports no failure (see reportWriteFailures).
    ~SharedObjectStore();
    SharedObjectStore(const SharedObjectStore&) = delete;
    SharedObjectStore& operator=(const SharedObjectStore&) = delete;

    // Opens (or creates) the store of that name. Names from outside are
    // encoded by the file layer; an empty or overlong name throws a ScriptText.
    // A file that cannot be read back whole is traced, kept aside, and the
    // store opens with what could be read of it and loadError() set.
    SharedObject& getLocal(const std::string& name);

    // Flushes every store opened during the run (at exit); false if any failed,
    // each failure traced.
    bool flushAll();

    platform::storage::SaveStore& files() { return files_; }

    // Blocks until the writes of its folder are done, then reports those that failed.
    void waitForWrites();
    // Traces "Error: Failed to flush save file: <why>" for each write the
    // writer's thread could not do since the last report (on standard error
    // in release mode too). Called once a frame and wherever saves are waited for.
    static void reportWriteFailures();

private:
    friend class SharedObject;
    platform::storage::SaveStore files_;
    std::map<std::string, std::unique_ptr<SharedObject>> opened_;
};

}  // namespace trelvox::utils
