// The small pictures of the file picker's rows: a folder, a file and a drive, drawn at the
// display's scale (keyed bitmaps, so they sit on any row colour).
#pragma once

struct Bitmap;

enum class FileIcon { Folder, File, Drive, Home, Up };
// The picture of the kind, made once and kept for the program's run (for list rows).
Bitmap* FileIconOf(FileIcon kind);
// A picture of its own for an owner that frees it (a button).
Bitmap* NewFileIcon(FileIcon kind);
