/*
 * Opens named records from their save files, keeps them in memory for the run and hands their
 * encoded bytes to a writer thread. getLocal decodes a slot's file once and later gives out the
 * same object, so changes in memory win over the disk. When a damaged file cannot be kept aside
 * the record is blocked, and flush checks that mark before anything else. A successful flush means
 * only that the bytes were accepted; a write that fails afterwards surfaces through
 * reportWriteFailures.
 */
#include "trelvox/utils/SharedObject.h"

#include "platform/storage/SaveWriter.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/utils/SaveFormat.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::utils {

using platform::storage::ReadStatus;

SharedObject::~SharedObject() {
    // Shared pointers in a loop would never reach a zero count, so the loops are cut before `data`
    // is released. The field is public and may have been set to null.
    if (data) Utils::breakCycles(base::Value(data));
}

SharedObject::FlushResult SharedObject::flush() {
    FlushResult r;
    auto& files = owner_->files_;
    if (blocked_) {
        r.message = "the unreadable save file " + files.slotPath(name_).string() + " is kept and not overwritten";
        return r;
    }
    // An empty record is skipped only when the slot has no file. Over an existing file it is still
    // written, so that removed entries do not come back at the next start.
    if ((!data || data->empty()) && !files.exists(name_)) {
        r.flushed = true;
        return r;
    }
    std::string bytes;
    try {
        // Never a save the reader would refuse: the last good one stays.
        bytes = SaveFormat::encode(data ? *data : base::ValueMap(), platform::storage::SaveStore::kMaxFileSize);
    } catch (const SaveTooLargeError& e) {
        // The size error is caught ahead of its base class, which would otherwise take it and
        // leave out the file name and the note about the last save.
        r.message =
            "Cannot write save file " + files.slotPath(name_).string() + ": " + e.what() + "; the last save is kept";
        return r;
    } catch (const SaveFormatError& e) {
        r.message = e.what();
        return r;
    }
    auto w = files.submit(name_, std::move(bytes));
    r.flushed = w.ok;
    r.message = w.message;
    return r;
}

namespace {

// "3 entries (LevelNumber, MedalsPerLevel, Langage)", the names cut after a dozen.
std::string keptEntries(const base::ValueMap& data) {
    constexpr std::size_t kNamed = 12;
    std::string names;
    std::size_t n = 0;
    for (const auto& [key, value] : data) {
        // The thirteenth key adds the dots and ends the loop; the count put before the names still
        // covers all entries.
        if (n++ == kNamed) {
            names += ", ...";
            break;
        }
        names += (names.empty() ? "" : ", ") + key;
    }
    return std::to_string(data.size()) + (data.size() == 1 ? " entry (" : " entries (") + names + ")";
}

}  // namespace

SharedObject& SharedObjectStore::getLocal(const std::string& name) {
    if (auto it = opened_.find(name); it != opened_.end()) return *it->second;
    std::string fileName;
    try {
        fileName = files_.slotPath(name).string();
    } catch (const platform::storage::StorageError& e) {
        throw base::ScriptText(e.what());
    }
    std::unique_ptr<SharedObject> so(new SharedObject(*this, name));
    auto read = files_.read(name);
    std::string error;
    if (read.status == ReadStatus::Ok) {
        auto reading = SaveFormat::read(read.bytes, fileName);
        so->data = std::move(reading.data);
        error = std::move(reading.damage);
    } else if (read.status == ReadStatus::Unreadable) {
        error = read.message;
    }
    if (!error.empty()) {
        so->loadError_ = error;
        std::string why;
        // Done before the object is handed out, so that no flush of it can replace the damaged
        // file first.
        so->keptAside_ = files_.keepAside(name, &why);
        const std::string kept = so->keptAside_.empty() ? " (" + why + "; it will not be overwritten)"
                                                        : " (kept as " + so->keptAside_.string() + ")";
        if (so->data->empty())
            TRACE_ERROR("Error: Failed to read save file: " + error + kept);
        else
            TRACE_ERROR("Error: Save file " + fileName + " is damaged, " + keptEntries(*so->data) +
                        " read from it: " + error + kept);
        so->blocked_ = so->keptAside_.empty();
    }
    // Taken before the move, which empties `so`; the object itself stays at the same address.
    SharedObject& ref = *so;
    opened_.emplace(name, std::move(so));
    return ref;
}

// Only waits: it may go as the program ends, when tracing has gone. A failure
// is reported by the next frame, by waitForSaves, or at exit by the writer.
SharedObjectStore::~SharedObjectStore() {
    for (const auto& [name, so] : opened_) {
        try {
            // The try sits inside the loop so that one refused name does not end the waiting for
            // the others.
            platform::storage::SaveWriter::get().wait(files_.slotPath(name));
        } catch (const platform::storage::StorageError&) {
            // A name that has no file had nothing handed over.
        }
    }
}

void SharedObjectStore::waitForWrites() {
    // Waiting first lets the failures of writes still under way into this report.
    files_.waitForWrites();
    reportWriteFailures();
}

void SharedObjectStore::reportWriteFailures() {
    auto& writer = platform::storage::SaveWriter::get();
    if (!writer.hasFailures()) return;
    for (const auto& f : writer.takeFailures()) TRACE_ERROR("Error: Failed to flush save file: " + f.message);
}

bool SharedObjectStore::flushAll() {
    bool ok = true;
    for (auto& [name, so] : opened_) {
        auto r = so->flush();
        if (!r.flushed) {
            ok = false;
            TRACE_ERROR("Error: Failed to flush save file: " + r.message);
        }
    }
    return ok;
}

}  // namespace trelvox::utils
