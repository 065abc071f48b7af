// Fonts: creation from a FontSpec, the mapping of the design's faces to installed
// fonts, metrics and character widths.
#include "draw_internal.h"

#include "platform/font.h"

#include <QFontMetrics>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <tuple>

namespace {

constexpr int kDefaultPixelHeight = 13;
// The letters whose average width dialog units and asked widths refer to.
constexpr const char* kWidthSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kWidthSampleLength = 52;

struct FaceMapping {
    const char* design;
    const char* installed;
};

constexpr FaceMapping kFaces[] = {
    {"Small Fonts", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Helv", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

QString InstalledFace(const char* face) {
    if (!face[0]) return QStringLiteral("Liberation Sans");
    for (const FaceMapping& m : kFaces)
        if (strcasecmp(face, m.design) == 0) return QString::fromLatin1(m.installed);
    return DecodeText(face, int(strnlen(face, 31)), ANSI_CHARSET);
}

namespace {

QFont BaseFont(const FontObject* f) {
    QFont font(InstalledFace(f->face));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    font.setWeight(QFont::Weight(f->weight > 0 ? std::clamp(f->weight, 100, 900) : FW_NORMAL));
    font.setItalic(f->italic);
    font.setUnderline(f->underline);
    font.setStrikeOut(f->strikeOut);
    return font;
}

// Negative heights ask for the character height (the em), positive ones for the cell
// (ascent plus descent), as is customary.
int PixelSize(const QFont& base, int height) {
    if (height < 0) return -height;
    if (height == 0) return kDefaultPixelHeight;
    QFont probe = base;
    probe.setPixelSize(height);
    int cell = QFontMetrics(probe).height();
    if (cell <= 0) return height;
    return std::max(1, int(std::lround(double(height) * height / cell)));
}

int SampleWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kWidthSample));
}

// The face's declared average width is not what its texts measure (DejaVu Sans declares 5
// pixels at a 12-pixel cell where its letters average 6.2), and layouts made for the
// design's faces assume the letters' average; so the stretch is fitted to the letters: the
// widest that does not measure wider than asked. Hinting rounds every glyph to whole
// pixels, so the average moves in steps and may fall up to a pixel short.
void FitAverageWidth(QFont& font, int width) {
    const int target = width * kWidthSampleLength;
    auto widthAt = [&font](int stretch) {
        font.setStretch(stretch);
        return SampleWidth(font);
    };
    int low = 1, high = 4000; // the widest fitting stretch lies in [low, high]
    if (widthAt(low) > target) high = low;
    while (low < high) {
        int middle = low + (high - low + 1) / 2;
        if (widthAt(middle) <= target)
            low = middle;
        else
            high = middle - 1;
    }
    font.setStretch(low);
}

QFont FittedFont(const FontObject* f) {
    QFont font = BaseFont(f);
    font.setPixelSize(std::min(PixelSize(font, f->height), 2000));
    if (f->width > 0) FitAverageWidth(font, f->width);
    return font;
}

// Fitting measures the sample text a dozen times, and panels create their fonts on every
// paint: a read-out repainted per mouse move spent half its time here. So each asked font
// is fitted once.
void BuildQFont(FontObject* f) {
    using Key = std::tuple<std::string, int, int, int, bool, bool, bool>;
    static std::map<Key, QFont> fitted;
    static std::mutex guard;
    Key key{std::string(f->face, strnlen(f->face, sizeof f->face)),
            f->height,
            f->width,
            f->weight,
            f->italic,
            f->underline,
            f->strikeOut};
    std::lock_guard<std::mutex> lock(guard);
    auto known = fitted.find(key);
    if (known == fitted.end()) known = fitted.emplace(key, FittedFont(f)).first;
    f->qfont = known->second;
}

FontObject* LiveFont(FontHandle handle) {
    return static_cast<FontObject*>(LiveObject(handle, GdiKind::Font));
}

const FontObject* FontOf(const DrawContext* dc) {
    return dc->state.font ? dc->state.font : DefaultFont();
}

} // namespace

FontObject* DefaultFont() {
    static FontObject* font = [] {
        FontSpec spec;
        spec.height = -kDefaultPixelHeight;
        std::strcpy(spec.face, "MS Sans Serif");
        auto* f = static_cast<FontObject*>(CreateFontFromSpec(spec));
        f->stock = true;
        return f;
    }();
    return font;
}

FontHandle CreateFontFromSpec(const FontSpec& spec) {
    if (spec.height < -2000 || spec.height > 2000 || spec.width < 0 || spec.width > 2000)
        return nullptr;
    auto* f = new FontObject;
    f->height = spec.height;
    f->width = spec.width;
    f->escapement = spec.escapement;
    f->orientation = spec.orientation;
    f->weight = spec.weight;
    f->italic = spec.italic;
    f->underline = spec.underline;
    f->strikeOut = spec.strikeOut;
    f->charSet = spec.charSet;
    std::memcpy(f->face, spec.face, sizeof f->face);
    f->face[sizeof f->face - 1] = 0;
    BuildQFont(f);
    RegisterObject(f);
    return f;
}

FontHandle CreateSimpleFont(int height, const char* face) {
    FontSpec spec;
    spec.height = height;
    if (face) std::strncpy(spec.face, face, sizeof spec.face - 1);
    return CreateFontFromSpec(spec);
}

bool GetFontSpec(FontHandle font, FontSpec* spec) {
    FontObject* f = LiveFont(font);
    if (!f || !spec) return false;
    *spec = FontSpec{};
    spec->height = f->height;
    spec->width = f->width;
    spec->escapement = f->escapement;
    spec->orientation = f->orientation;
    spec->weight = f->weight;
    spec->italic = f->italic;
    spec->underline = f->underline;
    spec->strikeOut = f->strikeOut;
    spec->charSet = f->charSet;
    std::memcpy(spec->face, f->face, sizeof spec->face);
    return true;
}

const QFont& ContextFont(const DrawContext* dc) {
    return FontOf(dc)->qfont;
}
int ContextCharSet(const DrawContext* dc) {
    return FontOf(dc)->charSet;
}
int ContextEscapement(const DrawContext* dc) {
    return FontOf(dc)->escapement;
}

bool GetTextMetrics(DcHandle dc, TextMetrics* metrics) {
    if (!IsLiveDc(dc) || !metrics) return false;
    const FontObject* f = FontOf(dc);
    QFontMetrics m(f->qfont);
    *metrics = TextMetrics{};
    metrics->ascent = m.ascent();
    metrics->descent = m.descent();
    metrics->height = m.ascent() + m.descent();
    metrics->internalLeading = std::max(0, metrics->height - f->qfont.pixelSize());
    metrics->externalLeading = std::max(0, m.leading());
    // A font made to an asked width answers it, as its letters average it.
    metrics->averageCharWidth = f->width > 0 ? f->width : m.averageCharWidth();
    metrics->maxCharWidth = m.maxWidth();
    metrics->weight = f->weight > 0 ? f->weight : FW_NORMAL;
    metrics->charSet = f->charSet;
    return true;
}

bool GetCharWidths(DcHandle dc, int first, int last, int* widths) {
    if (!IsLiveDc(dc) || !widths || first < 0 || last < first || last > 0xFFFF) return false;
    const FontObject* f = FontOf(dc);
    QFontMetrics m(f->qfont);
    for (int code = first; code <= last; ++code)
        widths[code - first] = m.horizontalAdvance(DecodeChar(code, f->charSet));
    return true;
}

bool GetCharAbcWidths(DcHandle dc, int first, int last, CharAbcWidths* widths) {
    if (!IsLiveDc(dc) || !widths || first < 0 || last < first || last > 0xFFFF) return false;
    const FontObject* f = FontOf(dc);
    QFontMetrics m(f->qfont);
    for (int code = first; code <= last; ++code) {
        QString s = DecodeChar(code, f->charSet);
        int advance = m.horizontalAdvance(s);
        CharAbcWidths& w = widths[code - first];
        w.a = s.isEmpty() ? 0 : m.leftBearing(s[0]);
        w.c = s.isEmpty() ? 0 : m.rightBearing(s[0]);
        w.b = advance - w.a - w.c;
    }
    return true;
}
