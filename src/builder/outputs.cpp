// The files a build leaves: the setup executable and the volumes are written under temporary
// names beside their final places and renamed over the old ones only when the build succeeded,
// so a failed, cancelled or killed build never loses the previous setup. On a removable drive
// the disk prompts need each volume in place: there they are written under their final names.
#include <cstdio>
#include <cstring>
#include <string>

#include "builder/build.h"
#include "builder/paths.h"
#include "builder/texts.h"
#include "base/text.h"

namespace {

uint32_t U32At(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The first bytes of a file, when it is a regular file that holds that many.
bool ReadHead(const char* path, uint8_t* out, uint32_t n, uint64_t* size) {
    FileHandle h = PlatformOpen(path, open_mode::ReadOnly);
    if (h == kNoFile) return false;
    int64_t total = PlatformFileSize(h);
    bool ok = total >= int64_t(n) && PlatformRead(h, out, n) == int64_t(n);
    PlatformClose(h);
    *size = uint64_t(total);
    return ok;
}

// A volume of a build: its size field holds the file's size.
bool CarriesSizeField(const char* path) {
    uint8_t field[4];
    uint64_t size = 0;
    return ReadHead(path, field, 4, &size) && U32At(field) == size;
}

// A setup executable of a build: the module fields behind the stub describe the file.
bool LooksLikeSetup(const char* path) {
    uint8_t head[kStubModule + 12];
    uint64_t size = 0;
    if (!ReadHead(path, head, sizeof head, &size)) return false;
    uint64_t stub = U32At(head + kStubModule), packed = U32At(head + kStubModule + 4);
    return stub >= sizeof head && stub + packed <= size;
}

// The number that stands for "%i" when the name is the pattern with a number in its place
// (letter case aside, no leading zero); 0 when it is not.
uint32_t VolumeNumberOf(const char* name, const char* pattern) {
    const char* mark = std::strstr(pattern, "%i");
    if (!mark) return TextCompareNoCase(name, pattern) == 0 ? 1 : 0;
    size_t head = size_t(mark - pattern), tail = std::strlen(mark + 2), n = std::strlen(name);
    if (n <= head + tail || TextPrefixNoCase(name, std::string(pattern, head).c_str()) != 0 ||
        TextCompareNoCase(name + n - tail, mark + 2) != 0)
        return 0;
    uint64_t number = 0;
    for (size_t i = head; i < n - tail; ++i) {
        if (name[i] < '0' || name[i] > '9' || (i == head && name[i] == '0')) return 0;
        number = number * 10 + uint32_t(name[i] - '0');
        if (number > 65535) return 0;
    }
    return uint32_t(number);
}

void FinalVolumeName(Build* b, uint32_t number, char* out, size_t room) {
    char name[kPathRoom];
    CopyText(name, sizeof name, b->nameDisk);
    const char* mark = std::strstr(b->nameDisk, "%i");
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", number);
    if (mark) name[mark - b->nameDisk] = 0;
    JoinText(out, room, {b->outputFolder, Separator(b->outputFolder), name, mark ? digits : "", mark ? mark + 2 : ""});
}

// Deletes the old volumes of the pattern whose numbers lie above `keep`: only files named
// exactly by the pattern and carrying a volume's size field, never an author's other files.
void DeleteOldVolumes(Build* b, uint32_t keep) {
    char pattern[kPathRoom];
    JoinText(pattern, sizeof pattern, {b->outputFolder, Separator(b->outputFolder), "*"});
    for (const FileInfo& e : PlatformList(pattern)) {
        if (e.attributes & kInfoDirectory) continue;
        uint32_t number = VolumeNumberOf(e.name, b->nameDisk);
        if (number == 0 || number <= keep) continue;
        char path[kPathRoom];
        JoinText(path, sizeof path, {b->outputFolder, Separator(b->outputFolder), e.name});
        if (!e.link && !CarriesSizeField(path)) continue;
        PlatformSetAttributes(path, win_attr::Normal);
        PlatformDeleteFile(path);
    }
}

bool IsInput(const FileId& id, const char* const* inputs) {
    for (; inputs && *inputs; ++inputs) {
        FileId other;
        if (PlatformFileId(*inputs, other) && other == id) return true;
    }
    return false;
}

bool Rename(Build* b, const char* from, const char* to) {
    if (PlatformMoveFile(from, to, true)) return true;
    BuildFailFile(b, TextOf(text::CannotWrite), to, PlatformErrorText());
    return false;
}

}  // namespace

std::string FinalVolumePath(Build* b, uint32_t number) {
    char path[kPathRoom];
    FinalVolumeName(b, number, path, sizeof path);
    return path;
}

void VolumeFileName(Build* b, uint32_t number, char* out, size_t room) {
    FinalVolumeName(b, number, out, room);
    if (!b->inPlace) CopyText(out, room, PlatformPartName(out).c_str());
}

bool PrepareOutputs(Build* b, const char* const* inputs) {
    FileId existing;
    if (PlatformFileId(b->setupPath, existing)) {
        // The setup would replace the script it is built from, or a file of the author's.
        if (IsInput(existing, inputs)) {
            BuildFail(b, TextOf(text::SetupIsSource), b->setupPath);
            return false;
        }
        b->guardSetup = !LooksLikeSetup(b->setupPath);
        b->setupId = existing;
    }
    b->inPlace = b->removable;
    if (b->inPlace) {
        CopyText(b->setupPart, sizeof b->setupPart, b->setupPath);
        DiskPrompt(b, true, true);
        DeleteOldVolumes(b, 0);
    }
    if (!MakeFolders(b->outputFolder)) {
        std::string reason = PlatformErrorText();
        BuildFailFile(b, TextOf(text::CannotMakeFolder), b->outputFolder, reason);
        return false;
    }
    if (!b->inPlace) {
        PlatformRemoveStaleParts(b->outputFolder);
        CopyText(b->setupPart, sizeof b->setupPart, PlatformPartName(b->setupPath).c_str());
    }
    return true;
}

void CheckNotSetup(Build* b, const char* path, const FileInfo& info) {
    if (b->guardSetup && info.device == b->setupId.device && info.inode == b->setupId.inode)
        BuildFail(b, TextOf(text::SetupIsSource), path);
}

void CommitOutputs(Build* b) {
    if (b->inPlace || b->end != BuildEnd::Running) return;
    // The volumes first and the setup last, so a setup under its final name always finds the
    // volumes it counts.
    for (uint32_t n = b->sfx ? 2 : 1; n <= b->volumeNumber; ++n) {
        char part[kPathRoom], final[kPathRoom];
        VolumeFileName(b, n, part, sizeof part);
        FinalVolumeName(b, n, final, sizeof final);
        if (!Rename(b, part, final)) return;
    }
    if (!Rename(b, b->setupPart, b->setupPath)) return;
    // With no volume file built the pattern names none of this build's files: nothing goes.
    if (!b->sfx || b->volumeNumber >= 2) DeleteOldVolumes(b, b->volumeNumber);
}

void DeleteOutput(Build* b) {
    b->pendingBytes = 0;
    if (b->volume != kNoFile) {
        PlatformClose(b->volume);
        b->volume = kNoFile;
        PlatformDeleteFile(b->volumePath);
    }
    if (b->exe != kNoFile) {
        PlatformClose(b->exe);
        b->exe = kNoFile;
    }
    if (!b->setupPart[0]) return;
    PlatformDeleteFile(b->setupPart);
    if (b->inPlace) return;   // volumes closed on earlier disks stay
    for (uint32_t n = 1; n <= b->volumeNumber; ++n) {
        char part[kPathRoom];
        VolumeFileName(b, n, part, sizeof part);
        PlatformDeleteFile(part);
    }
}
