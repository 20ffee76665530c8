/*
 * Paints folder and drive pictures straight onto a device context from polygons and ellipses, with
 * coordinates as offsets from the cell's top left corner. Both draw functions choose shapes by
 * kind and mostly pass them through Box to Polygon, which brings its own brush and pen and puts
 * the context's old ones back. Later shapes cover earlier ones, so the order of calls matters.
 * Nothing is kept between calls.
 */
#include "ui/ListIcons.h"

namespace {

const COLORREF kOutline = RGB(96, 72, 0);
const COLORREF kFolder = RGB(255, 214, 90);
const COLORREF kFolderFront = RGB(255, 236, 160);
const COLORREF kCurrentFront = RGB(160, 200, 255);

void Polygon(HDC dc, const POINT* pts, int n, COLORREF fill, COLORREF line) {
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, line);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    ::Polygon(dc, pts, n);
    // The old objects go back first, because a brush or pen must not be deleted while a context
    // still holds it.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// The outline runs through r and b as well, so they belong to the box: from 1 to 13 it covers 13
// pixels.
void Box(HDC dc, int l, int t, int r, int b, COLORREF fill, COLORREF line) {
    const POINT pts[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    Polygon(dc, pts, 4, fill, line);
}

}  // namespace

void DrawFolderIcon(HDC dc, int x, int y, FolderIcon kind) {
    // Back of the folder with its tab.
    const POINT back[] = {{x + 1, y + 3}, {x + 6, y + 3}, {x + 7, y + 4}, {x + 13, y + 4},
                          {x + 13, y + 13}, {x + 1, y + 13}};
    Polygon(dc, back, 6, kFolder, kOutline);
    // The closed front covers the back from y + 6 down and leaves the tab and a strip visible.
    if (kind == FolderIcon::Closed) {
        Box(dc, x + 1, y + 6, x + 13, y + 13, kFolder, kOutline);
        return;
    }
    // An opened folder: the front leans forward.
    const POINT front[] = {{x + 3, y + 7}, {x + 15, y + 7}, {x + 13, y + 13}, {x + 1, y + 13}};
    Polygon(dc, front, 4, kind == FolderIcon::Current ? kCurrentFront : kFolderFront, kOutline);
}

void DrawDriveIcon(HDC dc, int x, int y, UINT driveType) {
    switch (driveType) {
    case DRIVE_REMOVABLE:  // a diskette
        Box(dc, x + 2, y + 1, x + 14, y + 14, RGB(64, 64, 64), RGB(0, 0, 0));
        Box(dc, x + 5, y + 1, x + 11, y + 5, RGB(192, 192, 192), RGB(0, 0, 0));
        Box(dc, x + 4, y + 8, x + 12, y + 14, RGB(255, 255, 255), RGB(0, 0, 0));
        break;
    case DRIVE_CDROM: {  // a disc
        HBRUSH brush = CreateSolidBrush(RGB(220, 220, 235));
        HGDIOBJ old = SelectObject(dc, brush);
        // Ellipse takes its outline from whatever pen the caller's context holds, unlike the
        // boxes, which bring their own.
        Ellipse(dc, x + 1, y + 1, x + 15, y + 15);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Ellipse(dc, x + 6, y + 6, x + 10, y + 10);
        SelectObject(dc, old);
        DeleteObject(brush);
        break;
    }
    case DRIVE_REMOTE:  // a drive on a cable
        Box(dc, x + 1, y + 2, x + 14, y + 8, RGB(192, 192, 192), RGB(0, 0, 0));
        Box(dc, x + 7, y + 8, x + 8, y + 12, RGB(0, 0, 0), RGB(0, 0, 0));
        Box(dc, x + 2, y + 12, x + 13, y + 13, RGB(0, 0, 0), RGB(0, 0, 0));
        break;
    case DRIVE_RAMDISK:  // a memory chip
        Box(dc, x + 3, y + 3, x + 13, y + 12, RGB(32, 96, 32), RGB(0, 0, 0));
        for (int i = 0; i < 4; ++i) {
            Box(dc, x + 4 + i * 2, y + 1, x + 5 + i * 2, y + 3, RGB(200, 170, 0), RGB(200, 170, 0));
            Box(dc, x + 4 + i * 2, y + 12, x + 5 + i * 2, y + 14, RGB(200, 170, 0), RGB(200, 170, 0));
        }
        break;
    // Unknown types and drives without a root land here too.
    default:  // a fixed disk with its lamp
        Box(dc, x + 1, y + 5, x + 14, y + 11, RGB(192, 192, 192), RGB(0, 0, 0));
        Box(dc, x + 11, y + 8, x + 12, y + 9, RGB(0, 200, 0), RGB(0, 200, 0));
        break;
    }
}
