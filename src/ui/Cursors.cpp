/*
 * Draws twelve 32 by 32 cursors, each the same black arrow with a different small sign at its
 * lower right, and keeps them in one map keyed by cursor number. RegisterScreenCursors has to run
 * before ScreenCursor can hand them out; until then a lookup falls back to the system arrow. The
 * names come from a fixed table and need no registration.
 */
#include "ui/Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

namespace karst {

namespace {

constexpr const char* kNames[12] = {"ARROWNORM", "ARROWMINUS",  "ARROWROTATE", "ARROWSCALE",
                                    "ARROWMOVE", "ARROWPAN",    "ARROWSELECT", "ARROWTRI",
                                    "ARROWVERT", "ARROWORIGIN", "ARROWDRAW",   "ARROWDROPPER"};

std::map<int, QCursor>& Registry() {
    static std::map<int, QCursor> cursors;
    return cursors;
}

void DrawArrow(QPainter& p) {
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 13);
    arrow.lineTo(3, 10);
    arrow.lineTo(6, 15);
    arrow.lineTo(8, 14);
    arrow.lineTo(5, 9);
    arrow.lineTo(9, 9);
    arrow.closeSubpath();
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    p.drawPath(arrow);
}

// The sign of each tool, drawn in the lower right quarter.
void DrawSign(QPainter& p, int index) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    const QRect r(14, 14, 14, 14);
    switch (index) {
    case 0:
        break;
    case 1:
        p.drawLine(16, 21, 26, 21);
        break;
    case 2:
        // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and runs
        // 300 counter-clockwise to 330, leaving a gap on the right for the short line.
        p.drawArc(r, 30 * 16, 300 * 16);
        p.drawLine(26, 17, 27, 21);
        break;
    case 3:
        p.drawRect(15, 15, 12, 12);
        p.drawRect(15, 21, 6, 6);
        break;
    case 4:
        p.drawLine(21, 14, 21, 28);
        p.drawLine(14, 21, 28, 21);
        break;
    case 5:
        p.drawEllipse(16, 16, 10, 10);
        p.drawLine(21, 14, 21, 28);
        break;
    case 6:
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(15, 15, 12, 12);
        break;
    case 7:
        p.drawPolygon(QPolygon({QPoint(21, 15), QPoint(27, 27), QPoint(15, 27)}));
        break;
    case 8:
        p.setBrush(Qt::black);
        p.drawRect(19, 19, 4, 4);
        break;
    case 9:
        p.drawEllipse(17, 17, 8, 8);
        p.drawPoint(21, 21);
        break;
    case 10:
        p.drawLine(15, 27, 27, 15);
        p.drawLine(15, 27, 18, 27);
        break;
    case 11:
        p.drawLine(15, 27, 24, 18);
        p.drawEllipse(23, 14, 5, 5);
        break;
    default:
        break;
    }
}

} // namespace

const char* ScreenCursorName(int number) {
    // Numbers run downwards, so -21 gives index 0 and -32 gives 11; -20 gives -1 and -33 gives 12,
    // both outside the table.
    const int i = kCursorNorm - number;
    if (i < 0 || i >= 12) return "";
    return kNames[i];
}

void RegisterScreenCursors() {
    for (int i = 0; i < 12; ++i) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        DrawArrow(p);
        DrawSign(p, i);
        // Painting has to end before the pixmap is copied into a cursor. The hot spot 0, 0 is the
        // tip of the arrow.
        p.end();
        Registry()[kCursorNorm - i] = QCursor(pm, 0, 0);
    }
}

QCursor ScreenCursor(int number) {
    auto it = Registry().find(number);
    return it == Registry().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

} // namespace karst
