// The small pictures of the file picker's rows: a folder, a file and a drive, drawn at the
// display's scale (keyed bitmaps, so they sit on any row colour).
#pragma once

struct Bitmap;

enum class FileIcon { Folder, File, Drive, Home };
// The picture of the kind, made once and kept for the program's run.
Bitmap* FileIconOf(FileIcon kind);
