// Extraction: destination paths made safe, folders made, files written through the reader.
#include "reader/extract.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tree.h"
#include "script/command_table.h"

namespace {

bool IsMacro(const std::string& part) {
    return part.size() > 2 && part.front() == '#' && part.back() == '#';
}

bool IsDrive(const std::string& part) {
    char c = part.size() == 2 ? part[0] : 0;
    return part.size() == 2 && part[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

// The file system's work (folders, create, write, times, rename) runs on a writer thread while
// the reader decodes the next files: the reader hands over each step in order through a queue
// bounded in bytes. The writer stops at its first failure; the reader learns of it at its next
// step and ends with the writer's error, so the files before the failure are complete, the one
// that failed is gone, and nothing after it is written, as when the reader wrote them itself.
struct Step {
    enum Kind : uint8_t { Folder, Open, Data, Close } kind;
    explicit Step(Kind k) : kind(k) {}
    bool complete = false;
    uint64_t time = 0;
    std::string text;              // the relative path (Folder, Open)
    std::string destination;       // Open: the destination as the setup names it
    std::vector<uint8_t> bytes;    // Data
};

constexpr size_t kQueuedBytes = 8u << 20;
// The writer is woken for a batch, not for every step: a wake-up per small file costs more than
// writing it.
constexpr size_t kWakeSteps = 64;
constexpr size_t kWakeBytes = 256u << 10;
constexpr FileHandle kQueuedFile = 1;   // the reader's token for the file being handed over

struct Extraction {
    TreeHandle tree = kNoTree;     // the extraction folder: nothing is written outside it
    std::mutex lock;
    std::condition_variable work;  // a step came, or the reader is done
    std::condition_variable room;  // the queue shrank
    std::deque<Step> steps;
    size_t queued = 0;             // bytes of the steps in the queue
    bool done = false;
    bool writerWaits = false;
    bool failed = false;
    std::string error;             // the writer's first failure
    std::thread writer;
};

void Fail(Extraction* x, const std::string& why) {
    std::lock_guard<std::mutex> hold(x->lock);
    if (!x->failed) x->error = why;
    x->failed = true;
}

// h and destination: the file open on the writer.
void Carry(Extraction* x, const Step& step, FileHandle& h, std::string& destination) {
    std::string why;
    switch (step.kind) {
    case Step::Folder:
        if (!PlatformTreeMakeDirs(x->tree, step.text.c_str(), why)) Fail(x, why);
        break;
    case Step::Open:
        h = PlatformTreeCreate(x->tree, step.text.c_str(), why);
        destination = step.destination;
        if (h == kNoFile) Fail(x, why);
        break;
    case Step::Data:
        if (h != kNoFile && PlatformWrite(h, step.bytes.data(), step.bytes.size()) != int64_t(step.bytes.size())) {
            Fail(x, "cannot write the contents of " + destination);
            PlatformTreeFinish(x->tree, h, false, 0, why);
            h = kNoFile;
        }
        break;
    case Step::Close:
        // A complete file is renamed over its final name; one that failed half-way goes.
        if (h != kNoFile && !PlatformTreeFinish(x->tree, h, step.complete, step.time, why)) Fail(x, why);
        h = kNoFile;
        break;
    }
}

void Write(Extraction* x) {
    FileHandle h = kNoFile;
    std::string destination;
    std::unique_lock<std::mutex> hold(x->lock);
    while (true) {
        if (x->steps.empty() && !x->done) {
            x->writerWaits = true;
            x->work.wait(hold, [x] { return x->done || !x->writerWaits; });
        }
        if (x->steps.empty()) break;
        Step step = std::move(x->steps.front());
        x->steps.pop_front();
        x->queued -= step.bytes.size() + step.text.size();
        if (x->queued + step.bytes.size() + step.text.size() >= kQueuedBytes) x->room.notify_one();
        if (x->failed) continue;   // nothing after a failure is written
        hold.unlock();
        Carry(x, step, h, destination);
        hold.lock();
    }
    hold.unlock();
    std::string why;
    if (h != kNoFile) PlatformTreeFinish(x->tree, h, false, 0, why);
}

// Hands a step to the writer; false (with its error) once the writer has failed.
bool Hand(Extraction* x, Step&& step, std::string& error) {
    std::unique_lock<std::mutex> hold(x->lock);
    if (x->queued >= kQueuedBytes) {
        x->writerWaits = false;
        x->work.notify_one();
        x->room.wait(hold, [x] { return x->queued < kQueuedBytes || x->failed; });
    }
    if (x->failed) {
        error = x->error;
        return false;
    }
    x->queued += step.bytes.size() + step.text.size();
    x->steps.push_back(std::move(step));
    if (x->writerWaits && (x->steps.size() >= kWakeSteps || x->queued >= kWakeBytes)) {
        x->writerWaits = false;
        x->work.notify_one();
    }
    return true;
}

bool OnRecord(void* context, const DecodedRecord& record, std::string& error) {
    if (record.opcode != opcode::DirCreate) return true;
    auto* x = static_cast<Extraction*>(context);
    std::string why;
    std::string relative = ExtractPath(record.fields.at(0).text, why);
    if (relative.empty()) {
        error = "refused folder \"" + record.fields.at(0).text + "\": " + why;
        return false;
    }
    Step step(Step::Folder);
    step.text = std::move(relative);
    return Hand(x, std::move(step), error);
}

bool OnOpenFile(void* context, const FileEntry& file, FileHandle& out, std::string& error) {
    auto* x = static_cast<Extraction*>(context);
    std::string why;
    std::string relative = ExtractPath(file.destination, why);
    if (relative.empty()) {
        error = "refused destination \"" + file.destination + "\": " + why;
        return false;
    }
    Step step(Step::Open);
    step.text = std::move(relative);
    step.destination = file.destination;
    out = kQueuedFile;
    return Hand(x, std::move(step), error);
}

bool OnWrite(void* context, const uint8_t* bytes, size_t n) {
    auto* x = static_cast<Extraction*>(context);
    Step step(Step::Data);
    step.bytes.assign(bytes, bytes + n);
    std::string error;
    // A failure of the writer is told by the next step with its own error.
    Hand(x, std::move(step), error);
    return true;
}

bool OnCloseFile(void* context, const FileEntry& file, FileHandle, bool complete, std::string& error) {
    auto* x = static_cast<Extraction*>(context);
    Step step(Step::Close);
    step.complete = complete;
    step.time = file.time;
    return Hand(x, std::move(step), error);
}

// Waits for the writer to finish what was handed over; false with its error when it failed.
bool FinishWriting(Extraction* x, std::string& error) {
    {
        std::lock_guard<std::mutex> hold(x->lock);
        x->done = true;
    }
    x->work.notify_one();
    x->writer.join();
    if (!x->failed) return true;
    error = x->error;
    return false;
}

}  // namespace

std::string ExtractPath(const std::string& destination, std::string& error) {
    if (destination.empty()) {
        error = "it is empty";
        return {};
    }
    if (destination[0] == '\\' || destination[0] == '/') {
        error = "it is an absolute path";
        return {};
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= destination.size(); ++i) {
        if (i < destination.size() && destination[i] != '\\' && destination[i] != '/') continue;
        std::string part = destination.substr(start, i - start);
        start = i + 1;
        if (IsMacro(part)) part = part.substr(1, part.size() - 2);
        else if (parts.empty() && IsDrive(part)) part = part.substr(0, 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            error = "it leaves the extraction folder (\"..\")";
            return {};
        }
        if (part.find(':') != std::string::npos) {
            error = "it names a drive";
            return {};
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        error = "it names no file";
        return {};
    }
    std::string relative;
    for (const std::string& p : parts) relative += (relative.empty() ? "" : "\\") + p;
    return relative;
}

bool ExtractSetup(const std::string& setupPath, const char* password, const std::string& folder,
                  SetupListing& listing, std::string& error,
                  void (*progress)(void* context, const SetupListing& sofar), void* progressContext,
                  bool keep) {
    Extraction x;
    std::string root = folder;
    if (root.empty() || (root.back() != '\\' && root.back() != '/')) root += '\\';
    // The extraction folder itself, with every missing parent: the author's own path.
    for (size_t at = root.find_first_of("\\/", 3); at != std::string::npos;
         at = root.find_first_of("\\/", at + 1)) {
        std::string part = root.substr(0, at);
        if (PlatformGetAttributes(part.c_str()) < 0 && !PlatformMakeDir(part.c_str())) {
            error = "cannot create the folder " + part;
            return false;
        }
    }
    x.tree = PlatformTreeOpen(folder.c_str());
    if (x.tree == kNoTree) {
        error = "cannot open the folder " + folder;
        return false;
    }
    ReadActions actions;
    actions.context = &x;
    actions.record = OnRecord;
    actions.openFile = OnOpenFile;
    actions.write = OnWrite;
    actions.closeFile = OnCloseFile;
    actions.progress = progress;
    actions.progressContext = progressContext;
    actions.keep = keep;
    x.writer = std::thread(Write, &x);
    bool ok = ReadSetup(setupPath, password, actions, listing, error);
    std::string why;
    if (!FinishWriting(&x, why) && ok) {
        error = why;
        ok = false;
    }
    PlatformTreeClose(x.tree);
    return ok;
}
