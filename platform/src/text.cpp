// Text output: TextOut with alignment and background, DrawText layout, text extents.
#include "draw_internal.h"

#include "platform/font.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstring>

namespace {

// Turns a handle that is no longer live into null, so callers can test it in one step.
DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

struct Line {
    QString text;
    int underline = -1; // index of the character a prefix '&' marks
};

QColor TextColour(const DrawContext* dc) {
    return QColor::fromRgb(TargetPixel(dc, dc->state.textColour));
}

QColor BackColour(const DrawContext* dc) {
    return QColor::fromRgb(TargetPixel(dc, dc->state.backColour));
}

// Draws one line with its baseline at `baseline` from `left`: the cell box in the
// background colour first when opaque, and an underline for a prefixed character.
void DrawLine(const DrawContext* dc, QPainter& p, const Line& line, int left, int baseline) {
    QFontMetrics m(p.font());
    // The box spans ascent plus descent, the same height that GetTextExtent reports and DrawText
    // steps by.
    if (dc->state.backMode == OPAQUE)
        p.fillRect(QRect(left, baseline - m.ascent(), m.horizontalAdvance(line.text),
                         m.ascent() + m.descent()),
                   BackColour(dc));
    p.setPen(TextColour(dc));
    p.drawText(QPoint(left, baseline), line.text);
    if (line.underline < 0 || line.underline >= line.text.size()) return;
    // The underline starts where the text before the marked character ends.
    int x = left + m.horizontalAdvance(line.text.left(line.underline));
    int w = m.horizontalAdvance(line.text.at(line.underline));
    p.fillRect(QRect(x, baseline + 1, w, 1), TextColour(dc));
}

// Removes the prefix marks: "Sa&ve" becomes "Save" with underline 2, and "A&&B" becomes "A&B" with
// none. With several marks the last one wins. An '&' at the very end is kept.
Line StripPrefix(const QString& text, bool prefixes) {
    Line line;
    if (!prefixes) {
        line.text = text;
        return line;
    }
    for (int i = 0; i < text.size(); ++i) {
        // An '&' before a space marks no letter and shows as written.
        if (text[i] != u'&' || i + 1 >= text.size() || text[i + 1] == u' ') {
            line.text += text[i];
            continue;
        }
        ++i;
        if (text[i] != u'&') line.underline = int(line.text.size());
        line.text += text[i];
    }
    return line;
}

void Ellipsize(Line& line, const QFontMetrics& m, int width) {
    if (m.horizontalAdvance(line.text) <= width) return;
    const QString dots = QStringLiteral("...");
    // If not even the dots fit, the text shrinks to the dots alone, which may then be wider than
    // `width`.
    while (!line.text.isEmpty() && m.horizontalAdvance(line.text + dots) > width)
        line.text.chop(1);
    line.text += dots;
    // The last three characters are now dots: in "Sav..." an underline index of 3 or more pointed
    // at a character that was cut.
    if (line.underline >= line.text.size() - 3) line.underline = -1;
}

// Carriage returns go first, so a CR LF pair makes one break. Empty text still gives one empty
// line, and so a height of one line.
std::vector<Line> LayoutLines(const QString& text, uint32_t format, const QFontMetrics& m,
                              int width) {
    QString all = text;
    all.remove(u'\r');
    QStringList pieces;
    if (format & DT_SINGLELINE)
        pieces << all.replace(u'\n', u' ');
    else
        pieces = all.split(u'\n');
    std::vector<Line> lines;
    for (const QString& piece : pieces) {
        // Prefixes are stripped line by line, so the underline index counts from the start of its
        // own line.
        lines.push_back(StripPrefix(piece, !(format & DT_NOPREFIX)));
        if (format & DT_END_ELLIPSIS) Ellipsize(lines.back(), m, width);
    }
    return lines;
}

// In a box 100 wide, text 40 wide starts 30 in when centred and 60 in when set right. Wider text
// gets a negative offset and hangs out on the left.
int AlignedLeft(uint32_t format, const QRect& box, int width) {
    if (format & DT_CENTER) return box.left() + (box.width() - width) / 2;
    if (format & DT_RIGHT) return box.left() + box.width() - width;
    return box.left();
}

// Vertical alignment applies to single-line text alone; `height` is that of one line.
int FirstTop(uint32_t format, const QRect& box, int height) {
    if (!(format & DT_SINGLELINE)) return box.top();
    if (format & DT_VCENTER) return box.top() + (box.height() - height) / 2;
    if (format & DT_BOTTOM) return box.top() + box.height() - height;
    return box.top();
}

// `local` applies first, then the context's own mapping. The result is rounded outwards and
// widened by two pixels on each side.
QRect SurfaceBounds(const DrawContext* dc, const QTransform& local, const QRect& box) {
    return (local * LogicalToSurface(dc))
        .mapRect(QRectF(box))
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2);
}

} // namespace

// Returns the old value so that a caller can restore it; all bits set means the context is not
// live.
uint32_t SetTextAlign(DcHandle dc, uint32_t align) {
    if (!Live(dc)) return 0xFFFFFFFFu;
    uint32_t previous = dc->state.textAlign;
    dc->state.textAlign = align;
    return previous;
}

uint32_t GetTextAlign(DcHandle dc) {
    return Live(dc) ? dc->state.textAlign : 0xFFFFFFFFu;
}

bool GetTextExtent(DcHandle dc, const char* text, int length, Size* size) {
    // Null text is accepted with length 0, which measures as no width but full line height.
    if (!Live(dc) || !size || length < 0 || (length > 0 && !text)) return false;
    QFontMetrics m(ContextFont(dc));
    size->cx = m.horizontalAdvance(DecodeText(text, length, ContextCharSet(dc)));
    size->cy = m.ascent() + m.descent();
    return true;
}

bool TextOut(DcHandle dc, int x, int y, const char* text, int length) {
    if (!Live(dc) || length < 0 || (length > 0 && !text)) return false;
    const QFont& font = ContextFont(dc);
    QFontMetrics m(font);
    Line line{DecodeText(text, length, ContextCharSet(dc))};
    int width = m.horizontalAdvance(line.text);
    uint32_t align = dc->state.textAlign;
    // With TA_UPDATECP the text starts at the context's current position, and `x` and `y` are
    // ignored.
    Point at = (align & TA_UPDATECP) ? dc->state.position : Point{x, y};
    int left = 0; // relative to the reference point
    // TA_CENTER contains the TA_RIGHT bit, so the whole mask is compared and centring is tested
    // first. TA_BASELINE and TA_BOTTOM overlap in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        left = -width / 2;
    else if (align & TA_RIGHT)
        left = -width;
    // Offset from the reference point down to the baseline; the ascent puts the top of the cell on
    // the point.
    int baseline = m.ascent();
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -m.descent();
    QTransform local;
    local.translate(at.x, at.y);
    // Escapement counts tenths of a degree anticlockwise, while Qt turns clockwise with y
    // downwards: 900 becomes -90. The box is laid out around the origin, so the text turns about
    // the reference point.
    local.rotate(-ContextEscapement(dc) / 10.0);
    QRect box(left, baseline - m.ascent(), width, m.ascent() + m.descent());
    PaintShape(
        dc, SurfaceBounds(dc, local, box), PaintSpace::Logical,
        [&](QPainter& p) {
            p.setTransform(local * p.transform());
            p.setFont(font);
            DrawLine(dc, p, line, left, baseline);
        },
        false);
    if (!(align & TA_UPDATECP)) return true;
    // From x = 100, text 40 wide moves the position to 140, or to 60 when right-aligned. Centred
    // text leaves it alone.
    if ((align & TA_CENTER) != TA_CENTER)
        dc->state.position.x += (align & TA_RIGHT) ? -width : width;
    return true;
}

int DrawText(DcHandle dc, const char* text, int length, Rect* rect, uint32_t format) {
    if (!Live(dc) || !rect || (length != 0 && !text)) return 0;
    // A negative length means that the text ends at its null.
    if (length < 0) length = int(std::strlen(text));
    const QFont& font = ContextFont(dc);
    QFontMetrics m(font);
    // QRect takes inclusive corners while Rect's right and bottom lie outside: left 10 and right
    // 110 give a width of 100.
    QRect box(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    std::vector<Line> lines =
        LayoutLines(DecodeText(text, length, ContextCharSet(dc)), format, m, box.width());
    int lineHeight = m.ascent() + m.descent();
    int height = lineHeight * int(lines.size());
    // Measures without painting: only the right and bottom edges change, the top left corner
    // stays.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, m.horizontalAdvance(l.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int top = FirstTop(format, box, lineHeight);
    QRect drawn = box;
    // Unclipped lines may reach outside the box, so the painted bounds grow to take in each of
    // them.
    if (format & DT_NOCLIP) {
        for (size_t i = 0; i < lines.size(); ++i) {
            int w = m.horizontalAdvance(lines[i].text);
            drawn |= QRect(AlignedLeft(format, box, w), top + int(i) * lineHeight, w, lineHeight);
        }
    }
    PaintShape(
        dc, SurfaceBounds(dc, QTransform(), drawn), PaintSpace::Logical,
        [&](QPainter& p) {
            // Intersecting keeps a clip the painter already has; replacing it would let text out
            // of that area.
            if (!(format & DT_NOCLIP)) p.setClipRect(box, Qt::IntersectClip);
            p.setFont(font);
            for (size_t i = 0; i < lines.size(); ++i) {
                int w = m.horizontalAdvance(lines[i].text);
                int baseline = top + int(i) * lineHeight + m.ascent();
                DrawLine(dc, p, lines[i], AlignedLeft(format, box, w), baseline);
            }
        },
        false);
    // The full height of the lines, even when the box clipped some of them.
    return height;
}
