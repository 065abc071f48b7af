// Glyph outlines through FreeType, from the font file fontconfig matches for the font's
// installed face, so that they are the outlines Qt draws with.
#include "draw_internal.h"

#include "platform/font.h"

#include <QFontInfo>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <string>

namespace {

// 1/16 pixel in 26.6 units: how far a quadratic may stray from the cubic it stands for.
constexpr double kCubicTolerance = 64.0 / 16.0;
// Each halving cuts the error to an eighth, so an error of 256 units falls to 32 and then 4, and
// the curve becomes four quadratics. The cap only ends the recursion for extreme coordinates.
constexpr int kMaxCubicSplits = 16;

// Keeps the one face used last, identified by file and index within the file. `path` and `index`
// mean something only while `face` is set.
struct FaceCache {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string path;
    int index = -1;
};

FaceCache& Cache() {
    static FaceCache cache;
    return cache;
}

// QFontInfo gives the family Qt really uses rather than the one requested. `path` and `index` are
// written only when a file is found.
bool MatchFontFile(const QFont& font, std::string* path, int* index) {
    QFontInfo info(font);
    QByteArray family = info.family().toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight()));
    FcPatternAddInteger(pattern, FC_SLANT, font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects both substitution steps to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int i = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    // The file name belongs to `match`, so it has to be copied before the pattern is destroyed.
    // Without an index entry the first face, 0, is used.
    if (found) {
        *path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &i);
        *index = i;
    }
    FcPatternDestroy(match);
    return found;
}

// The returned face belongs to the cache and lasts only until a call for a different file closes
// it. Callers must not release it.
FT_Face OpenFace(const QFont& font) {
    FaceCache& c = Cache();
    std::string path;
    int index = 0;
    if (!MatchFontFile(font, &path, &index)) return nullptr;
    if (c.face && c.path == path && c.index == index) return c.face;
    if (!c.library && FT_Init_FreeType(&c.library)) return nullptr;
    if (c.face) FT_Done_Face(c.face), c.face = nullptr;
    // After a failure the face is null, so the old path and index cannot produce a false hit on
    // the next call.
    if (FT_New_Face(c.library, path.c_str(), index, &c.face)) {
        c.face = nullptr;
        return nullptr;
    }
    c.path = path;
    c.index = index;
    return c.face;
}

// State passed through FT_Outline_Decompose. `last` is the current point, which FreeType does not
// hand to the callbacks but a cubic needs as its start. `pending` is a line held back until it is
// known whether it merely closes the contour.
struct Walk {
    OutlineSink sink;
    void* context;
    FT_Vector start{}, last{};
    bool open = false;
    bool pendingLine = false;
    FT_Vector pending{};
};

// Turns 26.6 units into pixels, so 96 becomes 1.5. The control point is meaningful only for
// quadratics and is 0 otherwise.
void Send(Walk* w, int kind, double x, double y, double cx = 0, double cy = 0) {
    OutlineSegment s;
    s.kind = kind;
    s.x = x / 64.0, s.y = y / 64.0, s.cx = cx / 64.0, s.cy = cy / 64.0;
    w->sink(w->context, s);
}

void FlushLine(Walk* w) {
    if (w->pendingLine) Send(w, kOutlineLineTo, w->pending.x, w->pending.y);
    w->pendingLine = false;
}

// FreeType ends every contour with a line back to its start; the close stands for it.
void CloseContour(Walk* w) {
    // Covers the first MoveTo, which has no contour before it, and glyphs without any contour,
    // such as a space.
    if (!w->open) return;
    // A triangle arrives as three lines, the third ending at the start. That one is dropped, and
    // the sink gets a move, two lines and a close.
    if (w->pendingLine && (w->pending.x != w->start.x || w->pending.y != w->start.y)) FlushLine(w);
    w->pendingLine = false;
    Send(w, kOutlineClose, w->start.x, w->start.y);
    w->open = false;
}

// FreeType does not announce the end of a contour, so the next move closes the previous one. Like
// the other callbacks it returns 0, since any other value would stop the decomposition.
int MoveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<Walk*>(user);
    CloseContour(w);
    w->start = w->last = *to;
    w->open = true;
    Send(w, kOutlineMoveTo, to->x, to->y);
    return 0;
}

// Sends the line held back before and holds this one instead.
int LineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<Walk*>(user);
    FlushLine(w);
    w->pending = w->last = *to;
    w->pendingLine = true;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<Walk*>(user);
    FlushLine(w);
    Send(w, kOutlineQuadTo, to->x, to->y, control->x, control->y);
    w->last = *to;
    return 0;
}

struct P {
    double x, y;
};

P Mid(P a, P b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The quadratic through 3/4 of the way between the cubic's control points differs from the
// cubic by at most sqrt(3)/36 of |p3 - 3 c2 + 3 c1 - p0|; halves are split until that fits.
void SendCubic(Walk* w, P p0, P c1, P c2, P p3, int depth) {
    double ex = p3.x - 3 * c2.x + 3 * c1.x - p0.x, ey = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
    double error = std::sqrt(3.0) / 36.0 * std::hypot(ex, ey);
    if (error <= kCubicTolerance || depth >= kMaxCubicSplits) {
        // If the cubic is really a raised quadratic, this recovers its control point exactly: 0,
        // 64, 64, 0 along one axis gives 3 * 128 / 4 = 96.
        P q = {(3 * (c1.x + c2.x) - p0.x - p3.x) / 4, (3 * (c1.y + c2.y) - p0.y - p3.y) / 4};
        Send(w, kOutlineQuadTo, p3.x, p3.y, q.x, q.y);
        return;
    }
    // Repeated midpoints split the curve at its middle. `m` lies on the curve and is both the end
    // of the first half and the start of the second, so the pieces join without a gap.
    P a = Mid(p0, c1), b = Mid(c1, c2), c = Mid(c2, p3);
    P ab = Mid(a, b), bc = Mid(b, c), m = Mid(ab, bc);
    SendCubic(w, p0, a, ab, m, depth + 1);
    SendCubic(w, m, bc, c, p3, depth + 1);
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<Walk*>(user);
    FlushLine(w);
    P p0 = {double(w->last.x), double(w->last.y)};
    SendCubic(w, p0, {double(c1->x), double(c1->y)}, {double(c2->x), double(c2->y)},
              {double(to->x), double(to->y)}, 0);
    w->last = *to;
    return 0;
}

// A non-zero second byte makes it a two-byte character, so a single-byte one must be followed by a
// zero. Text that decodes to nothing gives code 0.
char32_t CharacterCode(const char* character, int charSet) {
    int length = character[0] && character[1] ? 2 : 1;
    QString text = DecodeText(character, length, charSet);
    QList<uint> codes = text.toUcs4();
    return codes.isEmpty() ? 0 : char32_t(codes[0]);
}

} // namespace

// The metrics are filled before the first segment is sent. If the decomposition fails part way,
// the sink may already have received segments although the result is false.
bool GetGlyphOutline(FontHandle font, const char* character, GlyphOutlineMetrics* metrics,
                     OutlineSink sink, void* context) {
    auto* f = static_cast<FontObject*>(LiveObject(font, GdiKind::Font));
    if (!f || !character || !metrics || !sink) return false;
    FT_Face face = OpenFace(f->qfont);
    if (!face || !FT_IS_SCALABLE(face)) return false;
    // The cached face is shared by all sizes of a font, so the size is set on each call.
    // QFont::pixelSize is -1 for a font sized in points, hence the lower bound of 1.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(f->qfont.pixelSize(), 1)))) return false;
    FT_UInt glyph = FT_Get_Char_Index(face, CharacterCode(character, f->charSet));
    // A character the font lacks has index 0 and yields the font's missing-glyph shape, not a
    // failure.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    const FT_Glyph_Metrics& m = slot->metrics;
    *metrics = GlyphOutlineMetrics{};
    metrics->blackBoxX = m.horiBearingX / 64.0;
    metrics->blackBoxY = m.horiBearingY / 64.0;
    metrics->blackBoxWidth = m.width / 64.0;
    metrics->blackBoxHeight = m.height / 64.0;
    // The advance is rounded to whole pixels while the box keeps its fractions: 600 units are
    // 9.375 pixels and give 9.
    metrics->advance = std::round(slot->advance.x / 64.0);
    FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    Walk walk{sink, context};
    if (FT_Outline_Decompose(&slot->outline, &funcs, &walk)) return false;
    // No further move follows the last contour, so it is closed here.
    CloseContour(&walk);
    return true;
}
