// The build driver: from a loaded compiled script to the setup executable and its volumes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "builder/build.h"
#include "builder/prefetch.h"
#include "builder/build_actions.h"
#include "builder/icon_image.h"
#include "format/password.h"
#include "builder/language.h"
#include "builder/paths.h"
#include "builder/texts.h"
#include "base/text.h"
#include "compress/compressor.h"
#include "base/memory.h"
#include "base/msgbox.h"
#include "core/buffer.h"
#include "core/item_store.h"
#include "kernel/root.h"
#include "script/options_block.h"

namespace {

// Byte 0 of a number item, 0 when it is missing.
uint8_t ItemByte(Build* b, uint32_t id) {
    uint32_t size = 0;
    const uint8_t* p = ScriptItem(b, id, &size);
    return p && size ? p[0] : 0;
}

// Sizes are counted in units of 1000 bytes; a volume holds at most what its size field and the
// no-split limit allow.
uint32_t Thousands(uint32_t units) {
    // The product is 64 bits wide because 32 bits can overflow: 5,000,000 units are 5,000,000,000
    // bytes, which is then cut to the limit. 1440 units give 1,440,000.
    uint64_t bytes = uint64_t(units) * 1000;
    return bytes > kNoSplitLimit ? kNoSplitLimit : uint32_t(bytes);
}

void ReadOptions(Build* b) {
    uint32_t size = 0;
    const uint8_t* o = ScriptItem(b, crp::Options, &size);
    // With a missing or short block every option stays zero, which means one unsplit volume and no
    // sfx.
    OptionsBlock options{};
    if (o && size >= kOptionsBlockSize) options = UnpackOptionsBlock(o);
    b->diskSize = Thousands(options.diskSize);
    b->typeDisks = options.typeDisks;
    b->sfx = options.sfxSetup;
    b->firstReserve = Thousands(options.firstDiskReserv);
    b->clearFloppy = options.clearFloppy;
    b->level = options.compressLevel;   // any byte: the compressor clamps it
    b->volumeLimit = b->typeDisks == 0 ? kNoSplitLimit : b->typeDisks == 1 ? kFloppyLimit : b->diskSize;
    b->solid = ItemByte(b, crp::Solid);
    b->twoBytes = ItemByte(b, crp::TwoBytes);
    // The item counts only for an sfx setup that is not split; in every other case it is ignored.
    b->packOutput = b->sfx && b->typeDisks == 0 ? ItemByte(b, crp::PackOutput) : 0;
}

// p only points into the strings of keep, so keep needs five entries and must stay alive and
// unchanged as long as p is used.
void Places(MacroPlaces& p, std::string* keep) {
    keep[0] = BuildProgramFolder();
    keep[1] = PlatformTempDir();
    keep[2] = PlatformCurrentDir();
    keep[3] = PlatformWindowsDir();
    keep[4] = PlatformSystemDir();
    p = MacroPlaces{keep[0].c_str(), keep[1].c_str(), keep[2].c_str(), keep[3].c_str(), keep[4].c_str()};
}

// Steps 4 and 5: the output folder and the setup path.
void PlaceOutput(Build* b) {
    char exe[kPathRoom];
    CopyText(b->outputFolder, sizeof b->outputFolder, ExpandedItem(b, crp::DirOutput));
    CopyText(exe, sizeof exe, ExpandedItem(b, crp::NameExe));
    // A folder written in NameExe replaces DirOutput: with "out\demo.exe" the name part "demo.exe"
    // differs from the whole, so the output folder becomes "out".
    if (TextCompareNoCase(exe, NamePart(exe)) != 0) FolderPart(exe, b->outputFolder, sizeof b->outputFolder);
    char absolute[kPathRoom];
    AbsolutePath(b->outputFolder, b->startFolder, absolute, sizeof absolute);
    CopyText(b->outputFolder, sizeof b->outputFolder, absolute);
    // Defined only once the folder is absolute, so items expanded later can use the macro, while
    // DirOutput and NameExe themselves cannot.
    DefineMacro(&b->macros, "#outputpath#", b->outputFolder);
    char root[4] = {b->outputFolder[0], b->outputFolder[1], '\\', 0};
    b->removable = b->outputFolder[1] == ':' && PlatformDriveType(root) == drive_type::Removable;
    JoinText(b->setupPath, sizeof b->setupPath, {b->outputFolder, Separator(b->outputFolder), NamePart(exe)});
}

// A file the build reads whole and cannot go without (the stub, the icon, the engine module):
// refused, it stops the build with its path and the system's reason.
FileHandle OpenRequired(Build* b, const char* path) {
    // The error text is fetched right after the failed open, before another system call can change
    // it. A caller that gets kNoFile must return, as the build has already ended.
    FileHandle h = PlatformOpen(path, open_mode::ReadOnly);
    if (h == kNoFile) BuildFailFile(b, TextOf(text::CannotOpen), path, PlatformErrorText());
    return h;
}

void CopyInto(Build* b, FileHandle from, const char* path) {
    // Static to keep the large block off the stack; the function must therefore not run on two
    // threads at once.
    static uint8_t chunk[128000];
    // The loop ends at the end of the file or when BuildFail has changed the state, so a failed
    // write is not followed by more writes.
    while (b->end == BuildEnd::Running) {
        int64_t n = PlatformRead(from, chunk, sizeof chunk);
        if (n < 0) BuildFail(b, TextOf(text::CannotWrite), path);
        if (n <= 0) break;
        if (PlatformWrite(b->exe, chunk, size_t(n)) != n) BuildFail(b, TextOf(text::CannotWrite), b->setupPath);
    }
}

// Step 10: the largest image of the icon file at 6304 (the first one on equal sizes).
void WriteIcon(Build* b, const uint8_t* icon, uint32_t size) {
    uint32_t bestOffset, bestSize;
    if (!LargestIconImage(icon, size, &bestOffset, &bestSize)) return;
    PlatformSeek(b->exe, kStubIcon, seek::Start);
    if (PlatformWrite(b->exe, icon + bestOffset, bestSize) != int64_t(bestSize))
        BuildFail(b, TextOf(text::CannotWrite), b->setupPath);
    // The module is appended next, so the position has to return to the end; otherwise it would
    // overwrite the stub behind the icon.
    PlatformSeek(b->exe, 0, seek::End);
}

// Step 11: the engine module chosen by DllUnpacker.
void ModulePath(Build* b, char* out, size_t room) {
    char choice[kMacroTextSize];
    CopyText(choice, sizeof choice, ExpandedItem(b, crp::DllUnpacker));
    // "1" picks brisk_ns.dll and "0" brisk.dll, while a path such as "my\engine.dll" reads as 0,
    // does not start with '0' and is used itself. A path starting with a digit from 1 to 9 counts
    // as a number.
    long value = std::strtol(choice, nullptr, 10);
    // An empty choice names no file: it takes the default module like "0".
    const char* path = value != 0                     ? "#exepath#\\resource\\brisk_ns.dll"
                       : choice[0] && choice[0] != '0' ? choice
                                                       : "#exepath#\\resource\\brisk.dll";
    ExpandInto(&b->macros, out, room, path);
}

// Steps 8 to 13: stub, icon, packed engine module, the patched fields.
bool WriteSetupExecutable(Build* b) {
    // A part file left from before is deleted because CreateNew expects no file of that name; in
    // place, the existing file is opened instead.
    if (!b->inPlace) PlatformDeleteFile(b->setupPart);
    b->exe = PlatformOpen(b->setupPart, open_mode::Exclusive | (b->inPlace ? open_mode::Create : open_mode::CreateNew));
    if (b->exe == kNoFile) {
        // Taken before the box is shown, since showing it may change the system's last error.
        std::string reason = PlatformErrorText();
        MsgBox(mb::Info, "%s", FileMessage(b, TextOf(text::CannotCreateSetup), b->setupPath, reason).c_str());
        b->setupPart[0] = 0;   // not ours: nothing to delete
        b->end = BuildEnd::Failed;
        return false;
    }
    char stub[kPathRoom];
    CopyText(stub, sizeof stub, ExpandedItem(b, crp::ExeUnpacker));
    char iconPath[kPathRoom];
    CopyText(iconPath, sizeof iconPath, ExpandedItem(b, crp::IconExe));
    uint8_t* icon = nullptr;
    uint32_t iconSize = 0;
    if (iconPath[0]) {
        FileHandle h = OpenRequired(b, iconPath);
        if (h == kNoFile) return false;
        int64_t size = PlatformFileSize(h);
        // An icon file that is empty, unreadable in size or of 1 GiB and more counts as size 0.
        // The buffer still exists then, but it holds no image to write.
        iconSize = size > 0 && size < (int64_t(1) << 30) ? uint32_t(size) : 0;
        icon = static_cast<uint8_t*>(MemAlloc(iconSize + 1));
        if (PlatformRead(h, icon, iconSize) != int64_t(iconSize)) iconSize = 0;
        PlatformClose(h);
        // An icon over the small limit needs the other stub, which is looked up in the folder of
        // the configured one.
        if (iconSize > kSmallIconLimit) {
            char folder[kPathRoom];
            FolderPart(stub, folder, sizeof folder);
            JoinText(stub, sizeof stub, {folder, "\\bigicon.unp"});
        }
    }
    FileHandle from = OpenRequired(b, stub);
    if (from == kNoFile) {
        MemFree(icon);
        return false;
    }
    // The stub must hold the fields written into it: the name pattern and the module fields,
    // and with an icon the image at its offset.
    uint32_t imageOffset = 0, imageSize = 0;
    // The least size is the end of the 12 bytes of module fields or the end of the icon image,
    // whichever lies further. Checking before the copy keeps the later patches inside the stub.
    uint64_t room = kStubModule + 12;
    if (icon && LargestIconImage(icon, iconSize, &imageOffset, &imageSize)) room = std::max<uint64_t>(room, kStubIcon + uint64_t(imageSize));
    if (uint64_t(PlatformFileSize(from)) < room) {
        PlatformClose(from);
        MemFree(icon);
        BuildFail(b, TextOf(text::StubTooSmall), stub);
        return false;
    }
    CopyInto(b, from, stub);
    PlatformClose(from);
    if (icon) {
        WriteIcon(b, icon, iconSize);
        MemFree(icon);
    }

    char module[kPathRoom];
    ModulePath(b, module, sizeof module);
    FileHandle engine = OpenRequired(b, module);
    if (engine == kNoFile) return false;
    // The size before packing is the offset at which the packed module will start.
    uint32_t s = uint32_t(PlatformFileSize(b->exe));
    int64_t u = PlatformFileSize(engine);
    Object* packer = CompressorCreate(b->container);
    Buffer* in = AsBuffer(b->input);
    Buffer* out = AsBuffer(b->output);
    b->reading = engine;
    b->readLeft = uint32_t(u);
    BufferSetSource(in, b->reader);
    BufferSetSink(out, b->exeWriter);
    CompressorCompress(AsCompressor(packer), b->input, b->output, uint32_t(u));
    // Both buffers are used again for the volumes, so they are detached from the module's reader
    // and the executable's writer before the module is closed.
    BufferClearPartner(in);
    BufferClearPartner(out);
    PlatformClose(engine);
    b->reading = kNoFile;
    ObjDestroy(packer);
    // Read and write errors during packing show up only in b->end, so it is tested before the
    // sizes are trusted.
    if (b->end != BuildEnd::Running) return false;

    uint32_t total = uint32_t(PlatformFileSize(b->exe));
    b->packedTotal += total;
    b->exeSize = total;
    uint8_t fields[12];
    // The fields are the module's offset, packed size and unpacked size. If the stub takes 50,000
    // bytes and the file is now 130,000 long, the first two are 50,000 and 80,000.
    StoreLe32(fields, s);
    StoreLe32(fields + 4, total - s);
    StoreLe32(fields + 8, uint32_t(u));
    PlatformSeek(b->exe, kStubModule, seek::Start);
    bool ok = PlatformWrite(b->exe, fields, 12) == 12;
    PlatformSeek(b->exe, kStubNameDisk, seek::Start);
    // The terminating zero is written as well. RunBuild has checked that the name with its zero
    // ends before the module fields.
    ok = ok && PlatformWrite(b->exe, b->nameDisk, std::strlen(b->nameDisk) + 1) == int64_t(std::strlen(b->nameDisk) + 1);
    PlatformClose(b->exe);
    // Cleared before BuildFail can run, so that the clean-up does not meet a handle that is
    // already closed.
    b->exe = kNoFile;
    if (!ok) BuildFail(b, TextOf(text::CannotWrite), b->setupPath);
    return b->end == BuildEnd::Running;
}

// Step 20: the final header in the first volume.
void WriteFinalHeader(Build* b) {
    // The number of volumes is known only now, so the header in the first volume is overwritten at
    // its remembered offset.
    b->header.volumes = b->volumeNumber;
    uint8_t header[16];
    SetupHeaderBytes(b->header, header);
    FileHandle h = PlatformOpen(b->firstVolume, open_mode::ReadWrite);
    bool ok = h != kNoFile && PlatformSeek(h, b->headerOffset, seek::Start) == int64_t(b->headerOffset) &&
              PlatformWrite(h, header, 16) == 16;
    if (h != kNoFile) PlatformClose(h);
    if (!ok) BuildFail(b, TextOf(text::CannotWrite), b->firstVolume);
}

// A text item as stored (not expanded), cut to the area.
void ItemText(Build* b, uint32_t id, char* out, size_t room) {
    uint32_t size = 0;
    const uint8_t* p = ScriptItem(b, id, &size);
    const void* zero = p ? std::memchr(p, 0, size) : nullptr;
    // An item without a zero byte is taken at its full size. The result is cut to room - 1
    // characters and always terminated, so room must be at least 1; a missing item gives an empty
    // text.
    size_t n = !p ? 0 : zero ? size_t(static_cast<const uint8_t*>(zero) - p) : size;
    if (n >= room) n = room - 1;
    if (n) std::memcpy(out, p, n);
    out[n] = 0;
}

// The build-time macros given to the build command ("-D NAME=VALUE"): a bare name gains its
// "#" marks, so "-D version=1.2" sets "#version#".
void DefineGiven(Build* b) {
    if (!b->request.defines) return;
    for (const std::string& d : *b->request.defines) {
        size_t eq = d.find('=');
        // Only the first '=' splits, so "a=b=c" gives the value "b=c"; without one the value is
        // empty. An argument that starts with '=' has no name and is skipped.
        std::string name = d.substr(0, eq), value = eq == std::string::npos ? "" : d.substr(eq + 1);
        if (name.empty()) continue;
        if (name.front() != '#') name = "#" + name + "#";
        DefineMacro(&b->macros, name.c_str(), value.c_str());
    }
}

}  // namespace

std::string ScriptPlace(Build* b) {
    const std::vector<uint32_t>* lines = b->request.recordLines;
    if (!b->request.scriptName || !lines || b->currentRecord < crp::FirstRecord) return "";
    uint32_t index = b->currentRecord - crp::FirstRecord;
    if (index >= lines->size() || !(*lines)[index]) return "";
    return std::string(b->request.scriptName) + ":" + std::to_string((*lines)[index]) + ": ";
}

// The format must take exactly one text. The result is cut to 2047 characters.
std::string FormatText(const char* format, const char* argument) {
    char text[2048];
    std::snprintf(text, sizeof text, format, argument);
    return text;
}

namespace {

void Prepare(Build* b) {
    ReadOptions(b);
    char password[kMacroTextSize];
    ItemText(b, crp::Password, password, sizeof password);
    if (password[0]) {
        b->header.password = 1;
        b->header.passwordCrc = PasswordCheckValue(password);
        // The table is only prepared here; RunBuild decides when scrambling is switched on.
        b->scramble = DeriveScrambleTable(password);
    }
    b->header.twoBytes = b->twoBytes;
    MacroClear(&b->macros);
    ItemText(b, crp::NotCompress, b->notCompress, sizeof b->notCompress);

    MacroPlaces places;
    std::string keep[5];
    Places(places, keep);
    char dateFormat[kMacroTextSize];
    ItemText(b, crp::DateFormat, dateFormat, sizeof dateFormat);
    DefineBuiltins(&b->macros, dateFormat, places);
    // The given macros must be defined before PlaceOutput, so that DirOutput and NameExe can use
    // them.
    DefineGiven(b);
    PlaceOutput(b);
    // Expanded after PlaceOutput, so the name can contain #outputpath#.
    CopyText(b->nameDisk, sizeof b->nameDisk, ExpandedItem(b, crp::NameDisk));
}

}  // namespace

const uint8_t* ScriptItem(Build* b, uint32_t id, uint32_t* size) {
    auto* store = static_cast<ItemStore*>(b->script);
    *size = StoreItemSize(store, id);
    return StoreFind(store, id);
}

const char* ExpandedItem(Build* b, uint32_t id) {
    // The result lies in one buffer of the build that the next call overwrites, so callers copy it
    // before expanding another item.
    ItemText(b, id, b->text, sizeof b->text);
    ExpandMacros(&b->macros, b->text, sizeof b->text);
    return b->text;
}

bool BuildGoOn(Build* b) {
    if (b->end != BuildEnd::Running) return false;
    // A cancel is only noted here, and the gate is not asked again after it. The state stays
    // Running until RunBuild turns the cancel into an abort, so callers just have to stop working.
    if (!b->cancelled && !GatePass(b->gate)) b->cancelled = 1;
    return !b->cancelled;
}

void BuildAbort(Build* b) {
    if (b->end != BuildEnd::Running) return;
    CloseSource(b);
    DeleteOutput(b);
    b->end = BuildEnd::Aborted;
}

// Only the first failure is shown and acted on; once the build has ended, further calls do
// nothing.
void BuildFail(Build* b, const char* format, const char* argument) {
    if (b->end != BuildEnd::Running) return;
    MsgBox(0, "%s%s", ScriptPlace(b).c_str(), FormatText(format, argument).c_str());
    // BuildAbort must run while the state is still Running, or it would return without deleting
    // the output. Its Aborted is then replaced by Failed.
    BuildAbort(b);
    b->end = BuildEnd::Failed;
}

std::string FileMessage(Build* b, const char* format, const char* path, const std::string& reason) {
    std::string text = FormatText(format, path);
    // "The file X cannot be opened." becomes "The file X cannot be opened: REASON."
    bool stop = !text.empty() && text.back() == '.';
    if (stop) text.pop_back();
    return ScriptPlace(b) + text + ": " + reason + (stop ? "." : "");
}

void BuildFailFile(Build* b, const char* format, const char* path, const std::string& reason) {
    if (b->end != BuildEnd::Running) return;
    MsgBox(0, "%s", FileMessage(b, format, path, reason).c_str());
    BuildAbort(b);
    b->end = BuildEnd::Failed;
}

void ShowStatus(Build* b, const char* text) {
    if (b->view.text) b->view.text(b->view.context, build_ctl::Status, text);
}
void ShowNumber(Build* b, uint16_t control, uint32_t value) {
    if (b->view.number) b->view.number(b->view.context, control, value);
}
void ShowBar(Build* b, uint16_t operation, uint32_t value) {
    if (b->view.bar) b->view.bar(b->view.context, operation, value);
    // The bar's position is the count of the file being packed.
    if (operation == bar_op::Position && b->progress.file) {
        // The bar counts within the current file: with 3,000,000 bytes done before it and a
        // position of 500,000, the progress shows 3,500,000.
        b->progress.bytesDone = b->doneBefore + value;
        ShowProgress(b);
    }
}
void ShowProgress(Build* b) {
    b->progress.packedTotal = b->packedTotal;
    if (b->view.progress) b->view.progress(b->view.context, b->progress);
}

BuildResult RunBuild(Object* script, const BuildView& view, BuildGate* gate, PackingLog* log, uint32_t dpi,
                     const char* const* inputs, const BuildRequest* request) {
    auto* b = MemNew<Build>();
    if (request) b->request = *request;
    // Buffers and compressors are created under this object, so destroying it at the end frees
    // them on every path.
    b->container = ObjCreate(nullptr, &kRootClass, 0);
    b->script = script;
    b->view = view;
    b->gate = gate;
    b->log = log;
    b->dpi = dpi ? dpi : 96;
    b->controlFile = 1;
    b->end = BuildEnd::Running;
    CopyText(b->startFolder, sizeof b->startFolder, PlatformCurrentDir().c_str());
    ShowStatus(b, TextOf(text::Starting));

    Prepare(b);
    // Only a size given by the script can be too small, a diskSize of 0 for one; the other two
    // disk types use fixed limits.
    if (b->typeDisks >= 2 && b->volumeLimit <= 20) {
        char size[16];
        std::snprintf(size, sizeof size, "%u", b->volumeLimit);
        BuildFail(b, TextOf(text::BadVolumeSize), size);
    }
    if (b->end == BuildEnd::Running && std::strlen(b->nameDisk) >= kStubModule - kStubNameDisk)
        BuildFail(b, TextOf(text::NameDiskTooLong), b->nameDisk);
    if (b->end == BuildEnd::Running && PrepareOutputs(b, inputs)) {
        b->input = BufferCreate(b->container, kBufferSize);
        b->output = BufferCreate(b->container, kBufferSize);
        CreateStreamObjects(b);
        // The returned value is not needed, since a failure has also changed b->end, which the
        // following steps test.
        WriteSetupExecutable(b);
    }
    if (b->end == BuildEnd::Running) {
        b->recordCompressor = CompressorCreate(b->container);
        b->fileCompressor = FileCompressorCreate(b->container, b->level);
        CompressorSetProgress(AsCompressor(b->fileCompressor), b->volumeWriter, kProgressMask);
        // A solid sequence, and a file too large to be packed ahead, pack on the build thread:
        // with more threads allowed the parse runs on the others, of a solid sequence's every
        // stream (the next files are read ahead) and of a larger file's.
        if (BuildThreads() > 1)
            CompressorSetParseAhead(AsCompressor(b->fileCompressor), b->solid ? 1 : kParseAheadFrom,
                                    std::min(BuildThreads() - 1, kMaxParseWorkers));
        // The output buffer was detached after the module was packed; from here on it feeds the
        // volumes.
        BufferSetSink(AsBuffer(b->output), b->volumeWriter);
        BufferSetProgress(AsBuffer(b->output), b->volumeWriter, kProgressMask);
        WriteOpeningRecords(b);
        RunBuildActions(HostOf(b), BuildActions::Pre);
        // Scrambling is on for the scenario pass alone: the opening records are already written,
        // and the final header comes after it is switched off.
        if (b->header.password) b->scrambleOn = 1;
        ScenarioPass(b);
        b->scrambleOn = 0;
    }
    // A cancel noted by any earlier step becomes an abort here, before the volume is closed and
    // the outputs are committed.
    if (b->end == BuildEnd::Running && b->cancelled) BuildAbort(b);
    if (b->end == BuildEnd::Running) {
        CloseVolume(b);
        // The final header goes into the first volume, so with several removable disks the prompt
        // has to come before it is written.
        if (b->removable && b->volumeNumber >= 2) DiskPrompt(b, true, false);
        WriteFinalHeader(b);
        CommitOutputs(b);
    }
    if (b->end == BuildEnd::Running) {
        // The outputs are committed by now. A cancel during these actions skips the remaining
        // ones, and the build still ends as Done.
        RunBuildActions(HostOf(b), BuildActions::Post);
    }
    if (b->end == BuildEnd::Running) b->end = BuildEnd::Done;
    BuildResult result{b->end, b->unpackedTotal, b->packedTotal, b->fileCount, b->setupPath, {}};
    // With sfx the list starts at volume 2: three volumes give the paths of 2 and 3, without sfx
    // those of 1, 2 and 3. It stays empty unless the build is done.
    for (uint32_t n = b->sfx ? 2 : 1; n <= b->volumeNumber && b->end == BuildEnd::Done; ++n)
        result.volumePaths.push_back(FinalVolumePath(b, n));
    CloseSource(b);
    if (b->volume != kNoFile) PlatformClose(b->volume);
    PathSetFree(&b->packed);
    // The script is not a child of the container and remains the caller's to destroy. The result
    // was filled in above because b is freed next.
    ObjDestroy(b->container);
    MemFree(b);
    return result;
}
