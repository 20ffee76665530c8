#pragma once
// The small pictures of the setup dialog's lists, drawn with GDI into a
// 16 x 16 cell: folders of the directory list, drive kinds of the selector.
#include <windows.h>

enum class FolderIcon { Opened, Current, Closed };
void DrawFolderIcon(HDC dc, int left, int top, FolderIcon kind);
// `driveType` as GetDriveTypeA reports it.
void DrawDriveIcon(HDC dc, int left, int top, UINT driveType);
