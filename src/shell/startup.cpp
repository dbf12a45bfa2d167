/*
 * Turns the first command-line argument into a full project path, and loads, builds and releases
 * such a project for an unattended run.
 */
#include "shell/startup.h"

#include "core/app.h"
#include "core/file_path.h"
#include "platform/files.h"
#include "project/project_files.h"
#include "shell/build_command.h"

bool ProjectArgument(std::string& path) {
    Str* arg = AppGetArg(1);
    if (!arg || !StrLength(arg)) return false;
    FilePath* full = NewFilePath(StrText(arg));
    StrUnquote(full, '"');
    PathNormalize(full);
    // The caller's path is set even when the result is false because the file is missing or is a
    // folder.
    path = StrText(full);
    ObjDestroy(full);
    int64_t attributes = PlatformGetAttributes(path.c_str());
    return attributes >= 0 && !(attributes & win_attr::Directory);
}

int BuildProjectFile(const char* path) {
    Object* project = LoadProjectFile(AppObject(), path);
    if (!project) return 1;
    bool written = BuildProject(project, false);
    ObjDestroy(project);
    return written ? 0 : 1;
}
