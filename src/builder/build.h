// The build of one setup from a loaded compiled script: the build state shared by the driver,
// the volume writer, the packing of files and the scenario pass.
//
// A build runs on one thread. Everything it creates belongs to its container object and goes
// with it; nothing carries over from one build to the next.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/build_host.h"
#include "builder/macros.h"
#include "format/password.h"
#include "builder/progress.h"
#include "builder/records.h"
#include "builder/report.h"
#include "core/buffer.h"
#include "kernel/object.h"
#include "platform/files.h"
#include "script/script_compiler.h"

// Offsets of the fields the builder writes into the unpacker stub.
constexpr uint32_t kStubNameDisk = 928;
constexpr uint32_t kStubModule = 1008;
constexpr uint32_t kStubIcon = 6304;
constexpr uint32_t kSmallIconLimit = 766;
constexpr uint32_t kFloppyLimit = 1456000;
constexpr uint32_t kNoSplitLimit = 2147483647;
constexpr uint32_t kProgressMask = 16383;
constexpr uint32_t kBufferSize = 100000;
constexpr size_t kPathRoom = 1024;

struct SetupHeader {
    uint32_t processTotal;    // files packed inside a DlgProcess stretch
    uint32_t unpackedTotal;
    uint16_t volumes;
    uint8_t password;
    uint8_t twoBytes;
    uint32_t passwordCrc;
};
void SetupHeaderBytes(const SetupHeader& h, uint8_t out[16]);

// The source paths packed in this build, compared without letter case.
struct PathSet {
    char* texts;        // lower-cased paths, each with its zero byte
    uint32_t used, capacity;
    uint32_t* slots;    // open addressing: offset + 1 into texts, 0 free
    uint32_t slotCount, count;
};

// How a build ended: Aborted by a cancel, Declined by the answer No to a question of the build.
enum class BuildEnd : uint8_t { Running, Done, Failed, Aborted, Declined };

// What the build command knows beyond the compiled script.
struct BuildRequest {
    const char* scriptName;                     // how an error names the script; none: no line
    const std::vector<uint32_t>* recordLines;   // script line of record crp::FirstRecord + i
    const std::vector<std::string>* defines;    // "NAME=VALUE": build-time macros set first
};

struct Build {
    Object* container;
    Object* script;                 // the compiled script (ItemStore)
    BuildView view;
    BuildGate* gate;
    PackingLog* log;
    uint32_t dpi;                   // for the DlgProcess font sizes

    uint32_t diskSize, firstReserve, volumeLimit;
    uint8_t typeDisks, sfx, clearFloppy, level, solid, packOutput, twoBytes;
    ScrambleTable scramble;
    uint8_t scrambleOn, scrambleIndex;

    MacroTable macros;
    char text[kMacroTextSize];      // the shared expansion area
    char notCompress[kMacroTextSize];
    char startFolder[kPathRoom];
    char outputFolder[kPathRoom];
    char setupPath[kPathRoom];
    char nameDisk[kPathRoom];
    char volumePath[kPathRoom];
    char firstVolume[kPathRoom];
    char setupPart[kPathRoom];      // where the setup executable is written until it is renamed
    uint8_t removable;
    uint8_t inPlace;                // outputs under their final names (a removable drive)
    uint8_t guardSetup;             // an author's file lies under the setup's name
    FileId setupId;

    FileHandle exe;                 // the setup executable while it is written
    uint32_t exeSize;
    FileHandle volume;
    uint32_t volumeBytes, sizeFieldOffset;
    // The volume's next bytes, written when it is full or the volume closes: a small file's
    // record and stream would be two writes of a few hundred bytes each.
    uint32_t pendingBytes;
    uint8_t pending[kBufferSize];
    uint16_t volumeNumber;
    SetupHeader header;
    uint32_t headerOffset;
    uint32_t packedTotal, unpackedTotal, fileCount;

    Object* volumeWriter;
    Object* exeWriter;              // sink of the engine module into the setup executable
    Object* reader;                 // source of the input Buffer: the file being read
    Object* recordCompressor;
    Object* fileCompressor;
    Object* input;
    Object* output;

    PathSet packed;
    char sourceFolder[kPathRoom];
    uint32_t foundFiles;
    FileHandle reading;
    uint32_t readLeft;              // bytes of the file being read still to deliver
    uint8_t readFailed;
    uint8_t dlgProcess, controlFile;
    IfStack ifs;
    uint8_t cancelled;              // asked at a gate; the abort path follows
    BuildEnd end;
    BuildRequest request;
    uint32_t currentRecord;         // of the scenario pass, for the script line of an error
    BuildProgress progress;         // of the whole build, for the view
    uint64_t doneBefore;            // bytes of the files packed before the current one
};

struct BuildResult {
    BuildEnd end;
    uint32_t unpackedTotal;   // sizes of the packed files
    uint32_t packedTotal;     // bytes of the setup executable and the volumes
    uint32_t files;           // packed files
    std::string setupPath;
    std::vector<std::string> volumePaths;   // volume files beside the setup executable
};

// --- driver ---
// Runs the whole build on the calling thread; the compiled script is loaded. `inputs` (null
// terminated, optional) are the files the build is made from (the script, the compiled script):
// a setup that would replace one is refused.
BuildResult RunBuild(Object* script, const BuildView& view, BuildGate* gate, PackingLog* log, uint32_t dpi,
                     const char* const* inputs = nullptr, const BuildRequest* request = nullptr);
// The compiled-script text item, expanded into the shared text area.
const char* ExpandedItem(Build* b, uint32_t id);
// Raw data of an item and its size; null when missing.
const uint8_t* ScriptItem(Build* b, uint32_t id, uint32_t* size);
// Whether the build may go on (the gate); a cancellation takes the abort path.
bool BuildGoOn(Build* b);
// Ends the build on the abort path: the current volume and the setup executable are deleted,
// earlier volumes stay.
void BuildAbort(Build* b);
// Reports an error that stops the build, then takes the abort path. The message begins with
// the script line of the command under way ("setup.ini:12: ") when it is known.
void BuildFail(Build* b, const char* format, const char* argument);
// The same for a file the system refused: its reason follows the message (take it right after
// the failure: `reason` is PlatformErrorText()).
void BuildFailFile(Build* b, const char* format, const char* path, const std::string& reason);
// "setup.ini:12: " for the command under way, when the build command knows its line; else "".
std::string ScriptPlace(Build* b);
// A UI text with its one "%s" filled in.
std::string FormatText(const char* format, const char* argument);
// The message of a refused file: the format with the path, then ": " and the system's reason.
std::string FileMessage(Build* b, const char* format, const char* path, const std::string& reason);
void ShowStatus(Build* b, const char* text);
void ShowNumber(Build* b, uint16_t control, uint32_t value);
void ShowBar(Build* b, uint16_t operation, uint32_t value);
// The whole build's progress to the view.
void ShowProgress(Build* b);

// --- volumes (volumes.cpp) ---
// Creates the volume writer and the file reader objects under the build's container.
void CreateStreamObjects(Build* b);
// The volume writer's StreamFlush: n bytes of the data stream.
void WriteStream(Build* b, const uint8_t* bytes, uint32_t n);
void CloseVolume(Build* b);
void DiskPrompt(Build* b, bool first, bool mayClear);

// --- outputs (outputs.cpp) ---
// Where volume `number` is written: a temporary name beside its final one, or the final one on a
// removable drive.
void VolumeFileName(Build* b, uint32_t number, char* out, size_t room);
// The final path of volume `number` (from 1) in the output folder.
std::string FinalVolumePath(Build* b, uint32_t number);
// Before the first byte: refuses a setup that would replace an input, makes the output folder,
// removes what killed builds left there; on a removable drive the first disk prompt and the old
// volumes. False when the build ends.
bool PrepareOutputs(Build* b, const char* const* inputs);
// A source file that is the author's file under the setup's name stops the build.
void CheckNotSetup(Build* b, const char* path, const FileInfo& info);
// After a successful build: the temporaries renamed over the final names, then the old volumes
// the new setup does not count removed.
void CommitOutputs(Build* b);
// The abort path's files: the current volume and the setup executable, and every temporary
// volume of this build.
void DeleteOutput(Build* b);
// Packs n bytes with the record Compressor into the data stream.
void WriteRecord(Build* b, const uint8_t* bytes, size_t n);
void WriteRecordFrom(Build* b, const RecordWriter* w);
// The stream fill of a Buffer whose source is a file read in the Buffer's chunks: up to *left
// bytes (nothing with stop), end of input with the last; false when the file gave fewer.
bool FillFromFile(Buffer* in, FileHandle file, uint32_t* left, bool stop);
// Opens the file to read through the input Buffer; false when it cannot be opened.
bool OpenSource(Build* b, const char* path, uint32_t size);
void CloseSource(Build* b);

// --- packing (packing.cpp) ---
void PathSetFree(PathSet* s);
// Adds the path; false when it was there already.
bool PathSetAdd(PathSet* s, const char* path);
void PackFiles(Build* b, RecordView record);

// --- scenario pass (scenario.cpp) ---
void WriteOpeningRecords(Build* b);
void ScenarioPass(Build* b);
// A build-time message (type 1: a question) whose answer goes into the macro.
void BuildTimeMessage(Build* b, uint8_t type, const char* macro, const char* message);

// --- imports and build-time actions (build_host.cpp) ---
// The build as the imports and the [PreSetup]/[PostSetup] actions use it.
BuildHost HostOf(Build* b);
