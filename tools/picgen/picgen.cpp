// Renders button and panel pictures as PNG files from one shared picture source.
//
// Usage: picgen <pictures.txt> <out-dir> <manifest> <font.ttf> [--class <n>] -- <names>...
// Every name listed (one a line) is rendered into <out-dir>/<name>.png, and <manifest>
// lists them for rcgen. With --class, a "?" in a listed name stands for the class digit n,
// so that one list serves every class. Which entry of the source a name belongs to, and at
// which screen-size class, follows from the entry's shape:
//   button  <base>M<class>A and, when the entry has I, <base>M<class>I
//   panel   <base>M<class>          mouse   <base>M<class>
//   layer   <base>U and <base>D     toolbar, stitch  <base> itself
//
// Source lines: `<base> <shape> [A] [I] [toggle] [ui] [size<class>=<w>x<h>]... :
// <statement> ; ...`. A toggle's "A" picture (on) carries a lit indicator, its "I" picture
// (off) is dimmed; "ui" paints the UI background instead of the light grey that button
// painters replace; "size" gives the picture of one class a size of its own (a button
// whose inner area differs from a command card button's).
// Statements, in units of 0..100 across and down the picture:
//   line x1 y1 x2 y2 | arrow x1 y1 x2 y2 | dots x1 y1 x2 y2 | rect x y w h | fill x y w h
//   circle cx cy r | disc cx cy r | oval x y w h | solidoval x y w h
//   curve x1 y1 cx cy x2 y2 | colour <name>
//   text x y h "<text>" (centred on x, top at y, h high) | label "<line>"... (fitted)
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Statement {
    QString verb;
    std::vector<int> numbers;
    QStringList texts;
};

struct Entry {
    QString base;
    QString shape;
    bool hasA = true;
    bool hasI = false;
    bool toggle = false;
    bool uiFace = false;
    std::map<int, QSize> sizes; // by class, where the shape's size does not fit
    std::vector<Statement> statements;
};

// What one requested name stands for.
struct Picture {
    const Entry* entry = nullptr;
    int sizeClass = 1;
    char variant = 'A'; // A, I for buttons; U, D for layer buttons; 0 otherwise
};

const QColor kButtonFace(192, 192, 192); // replaced by the button painters
const QColor kUiFace(215, 216, 222);
const QColor kPressedFace(198, 199, 204);

[[noreturn]] void Fail(const QString& where, const QString& why) {
    fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(why));
    std::exit(1);
}

QStringList SplitWords(const QString& text, const QString& where) {
    QStringList words;
    QString word;
    bool quoted = false;
    for (QChar c : text) {
        if (c == '"') {
            if (quoted)
                words << "\"" + word;
            else if (!word.isEmpty())
                Fail(where, "quote inside a word");
            word.clear();
            quoted = !quoted;
        } else if (!quoted && c.isSpace()) {
            if (!word.isEmpty()) words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (quoted) Fail(where, "text not closed");
    if (!word.isEmpty()) words << word;
    return words;
}

Statement ParseStatement(const QString& text, const QString& where) {
    static const std::map<QString, int> counts = {
        {"line", 4},   {"arrow", 4}, {"dots", 4},  {"rect", 4},      {"fill", 4},
        {"circle", 3}, {"disc", 3},  {"oval", 4},  {"solidoval", 4}, {"curve", 6},
        {"text", 3},   {"label", 0}, {"colour", 0}};
    QStringList words = SplitWords(text, where);
    if (words.isEmpty()) Fail(where, "empty statement");
    Statement s;
    s.verb = words.takeFirst();
    auto it = counts.find(s.verb);
    if (it == counts.end()) Fail(where, "unknown statement '" + s.verb + "'");
    for (const QString& w : words) {
        if (w.startsWith('"')) {
            s.texts << w.mid(1);
            continue;
        }
        if (s.verb == "colour") {
            s.texts << w;
            continue;
        }
        bool ok = false;
        int v = w.toInt(&ok);
        if (!ok || v < -100 || v > 200) Fail(where, "bad number '" + w + "'");
        s.numbers.push_back(v);
    }
    if (int(s.numbers.size()) != it->second) Fail(where, s.verb + ": wrong number of values");
    if ((s.verb == "text" && s.texts.size() != 1) || (s.verb == "label" && s.texts.isEmpty()) ||
        (s.verb == "colour" && s.texts.size() != 1))
        Fail(where, s.verb + ": wrong texts");
    return s;
}

// "size<class>=<w>x<h>"
void AddSize(Entry* e, const QString& flag, const QString& where) {
    static const QRegularExpression form("^size([0-3])=([0-9]{1,3})x([0-9]{1,3})$");
    QRegularExpressionMatch m = form.match(flag);
    if (!m.hasMatch()) Fail(where, "bad size '" + flag + "'");
    QSize size(m.captured(2).toInt(), m.captured(3).toInt());
    if (size.isEmpty()) Fail(where, "empty size '" + flag + "'");
    e->sizes[m.captured(1).toInt()] = size;
}

Entry ParseEntry(const QString& line, const QString& where) {
    int colon = line.indexOf(':');
    if (colon < 0) Fail(where, "expected '<base> <shape> ... : <statements>'");
    QStringList head = line.left(colon).split(' ', Qt::SkipEmptyParts);
    if (head.size() < 2) Fail(where, "expected base and shape");
    Entry e;
    e.base = head[0].toUpper();
    e.shape = head[1];
    static const QStringList shapes = {"button", "panel", "mouse", "layer", "toolbar", "stitch"};
    if (!shapes.contains(e.shape)) Fail(where, "unknown shape '" + e.shape + "'");
    bool listed = false;
    for (int i = 2; i < head.size(); ++i) {
        const QString& flag = head[i];
        if (flag == "A" || flag == "I") {
            if (!listed) e.hasA = false;
            listed = true;
            (flag == "A" ? e.hasA : e.hasI) = true;
        } else if (flag == "toggle")
            e.toggle = true;
        else if (flag == "ui")
            e.uiFace = true;
        else if (flag.startsWith("size"))
            AddSize(&e, flag, where);
        else
            Fail(where, "unknown flag '" + flag + "'");
    }
    for (const QString& part : line.mid(colon + 1).split(';', Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            e.statements.push_back(ParseStatement(part.trimmed(), where));
    if (e.statements.empty()) Fail(where, "no drawing");
    return e;
}

std::vector<Entry> ReadSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Fail(path, "cannot open");
    std::vector<Entry> entries;
    std::map<QString, QString> drawings; // a drawing shared by two bases would look the same
    QTextStream in(&file);
    for (int number = 1; !in.atEnd(); ++number) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        QString where = path + ":" + QString::number(number);
        Entry e = ParseEntry(line, where);
        QString drawing = e.shape + line.mid(line.indexOf(':'));
        auto [it, added] = drawings.emplace(drawing, e.base);
        if (!added) Fail(where, e.base + " looks exactly like " + it->second);
        entries.push_back(std::move(e));
    }
    return entries;
}

void AddName(std::map<QString, Picture>* names, const QString& name, Picture p) {
    auto [it, added] = names->emplace(name, p);
    if (!added) Fail(name, "made by both " + it->second.entry->base + " and " + p.entry->base);
}

std::map<QString, Picture> NameTable(const std::vector<Entry>& entries) {
    std::map<QString, Picture> names;
    for (const Entry& e : entries) {
        if (e.shape == "layer") {
            AddName(&names, e.base + "U", {&e, 1, 'U'});
            AddName(&names, e.base + "D", {&e, 1, 'D'});
        } else if (e.shape == "toolbar" || e.shape == "stitch") {
            AddName(&names, e.base, {&e, 1, 0});
        } else {
            for (int c = 0; c <= 3; ++c) {
                QString stem = e.base + "M" + QString::number(c);
                if (e.shape != "button") AddName(&names, stem, {&e, c, 0});
                if (e.shape == "button" && e.hasA) AddName(&names, stem + "A", {&e, c, 'A'});
                if (e.shape == "button" && e.hasI) AddName(&names, stem + "I", {&e, c, 'I'});
            }
        }
    }
    return names;
}

// A command card button's picture fills the inner area of its button at the class's
// screen size (1024 x 768 and 1280 x 1024 for classes 2 and 3), so it is never shrunk.
QSize PictureSize(const Picture& p) {
    static const QSize buttons[] = {{16, 20}, {22, 26}, {24, 32}, {32, 45}};
    auto own = p.entry->sizes.find(p.sizeClass);
    if (own != p.entry->sizes.end()) return own->second;
    static const QSize panels[] = {{24, 24}, {32, 32}, {40, 40}, {52, 52}};
    static const QSize mice[] = {{10, 14}, {14, 20}, {18, 26}, {22, 32}};
    const QString& shape = p.entry->shape;
    if (shape == "button") return buttons[p.sizeClass];
    if (shape == "panel") return panels[p.sizeClass];
    if (shape == "mouse") return mice[p.sizeClass];
    if (shape == "layer") return {32, 20};
    if (shape == "toolbar") return {22, 20};
    return {96, 16}; // stitch
}

QColor NamedColour(const QString& name) {
    static const std::map<QString, QColor> colours = {
        {"dark", QColor(24, 24, 40)},    {"red", QColor(200, 0, 0)},
        {"green", QColor(0, 140, 0)},    {"blue", QColor(0, 0, 200)},
        {"grey", QColor(120, 120, 128)}, {"white", QColor(255, 255, 255)},
        {"yellow", QColor(230, 190, 0)}};
    auto it = colours.find(name);
    if (it == colours.end()) Fail(name, "unknown colour");
    return it->second;
}

struct Canvas {
    QPainter* painter;
    QRectF box; // the area the 0..100 units map to
    QString fontFamily;
    bool dimmed;
    QColor ink;
    qreal penWidth;

    QPointF At(int x, int y) const {
        return {box.left() + x * box.width() / 100.0, box.top() + y * box.height() / 100.0};
    }
    qreal Across(int v) const { return v * box.width() / 100.0; }
    qreal Down(int v) const { return v * box.height() / 100.0; }
};

void SetInk(Canvas* c, const QColor& colour) {
    c->ink = c->dimmed ? QColor(128, 128, 136) : colour;
    QPen pen(c->ink, c->penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    c->painter->setPen(pen);
    c->painter->setBrush(Qt::NoBrush);
}

QFont FontOfPixels(const Canvas& c, int pixels) {
    QFont font(c.fontFamily);
    font.setPixelSize(std::max(pixels, 5));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void DrawTextLine(Canvas* c, const QString& text, QPointF centreTop, int pixels) {
    QFont font = FontOfPixels(*c, pixels);
    QFontMetrics metrics(font);
    c->painter->setFont(font);
    int width = metrics.horizontalAdvance(text);
    QPointF origin(qRound(centreTop.x() - width / 2.0), qRound(centreTop.y()) + metrics.ascent());
    c->painter->drawText(origin, text);
}

// The largest pixel size at which every line fits the picture.
void DrawLabel(Canvas* c, const QStringList& lines) {
    // Labels may use the margin: on the smallest pictures every pixel column counts.
    QRectF area =
        c->box.adjusted(-c->box.left() + 1, -c->box.top() + 1, c->box.left() - 1, c->box.top() - 1);
    int pixels = int(area.height() / lines.size()) + 1;
    for (; pixels > 5; --pixels) {
        QFontMetrics metrics(FontOfPixels(*c, pixels));
        bool fits = metrics.height() * lines.size() <= area.height() + 2;
        for (const QString& line : lines)
            fits = fits && metrics.horizontalAdvance(line) <= area.width();
        if (fits) break;
    }
    QFontMetrics metrics(FontOfPixels(*c, pixels));
    qreal top = area.center().y() - metrics.height() * lines.size() / 2.0;
    for (int i = 0; i < lines.size(); ++i)
        DrawTextLine(c, lines[i], {area.center().x(), top + i * metrics.height()}, pixels);
}

void DrawArrowHead(Canvas* c, QPointF from, QPointF to) {
    QLineF shaft(to, from);
    qreal size = std::max(3.0, std::min(c->box.width(), c->box.height()) / 5.0);
    QLineF left = QLineF::fromPolar(size, shaft.angle() + 30).translated(to);
    QLineF right = QLineF::fromPolar(size, shaft.angle() - 30).translated(to);
    QPolygonF head({to, left.p2(), right.p2()});
    c->painter->setBrush(c->ink);
    c->painter->drawPolygon(head);
    c->painter->setBrush(Qt::NoBrush);
}

void DrawStatement(Canvas* c, const Statement& s) {
    const std::vector<int>& n = s.numbers;
    QPainter* p = c->painter;
    if (s.verb == "colour") return SetInk(c, NamedColour(s.texts[0]));
    if (s.verb == "label") return DrawLabel(c, s.texts);
    if (s.verb == "text")
        return DrawTextLine(c, s.texts[0], c->At(n[0], n[1]), std::max(5, int(c->Down(n[2]))));
    if (s.verb == "line") return p->drawLine(c->At(n[0], n[1]), c->At(n[2], n[3]));
    if (s.verb == "arrow") {
        p->drawLine(c->At(n[0], n[1]), c->At(n[2], n[3]));
        return DrawArrowHead(c, c->At(n[0], n[1]), c->At(n[2], n[3]));
    }
    if (s.verb == "dots") {
        QPen pen = p->pen();
        pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        p->drawLine(c->At(n[0], n[1]), c->At(n[2], n[3]));
        pen.setStyle(Qt::SolidLine);
        return p->setPen(pen);
    }
    QRectF rect(c->At(n[0], n[1]), QSizeF(c->Across(n[2]), c->Down(n[3])));
    if (s.verb == "rect") return p->drawRect(rect);
    if (s.verb == "fill") return p->fillRect(rect, c->ink);
    if (s.verb == "oval" || s.verb == "solidoval") {
        if (s.verb == "solidoval") p->setBrush(c->ink);
        p->drawEllipse(rect);
        return p->setBrush(Qt::NoBrush);
    }
    if (s.verb == "circle" || s.verb == "disc") {
        QPointF centre = c->At(n[0], n[1]);
        qreal r = std::min(c->Across(n[2]), c->Down(n[2]));
        if (s.verb == "disc") p->setBrush(c->ink);
        p->drawEllipse(centre, r, r);
        return p->setBrush(Qt::NoBrush);
    }
    QPainterPath path(c->At(n[0], n[1])); // curve
    path.quadTo(c->At(n[2], n[3]), c->At(n[4], n[5]));
    p->drawPath(path);
}

void DrawBevel(QPainter* p, QSize size, bool sunken) {
    QColor light(255, 255, 255), dark(64, 64, 64);
    p->setPen(sunken ? dark : light);
    p->drawLine(0, 0, size.width() - 1, 0);
    p->drawLine(0, 0, 0, size.height() - 1);
    p->setPen(sunken ? light : dark);
    p->drawLine(0, size.height() - 1, size.width() - 1, size.height() - 1);
    p->drawLine(size.width() - 1, 0, size.width() - 1, size.height() - 1);
}

void DrawIndicator(QPainter* p, QSize size, bool on) {
    int side = std::max(3, size.width() / 6);
    QRect r(size.width() - side - 1, 1, side, side);
    p->setPen(QColor(24, 24, 40));
    p->setBrush(on ? QBrush(QColor(0, 200, 0)) : QBrush(Qt::NoBrush));
    p->drawRect(r.adjusted(0, 0, -1, -1));
}

QImage Render(const Picture& pic, const QString& fontFamily) {
    QSize size = PictureSize(pic);
    const Entry& e = *pic.entry;
    bool layer = e.shape == "layer";
    QColor face = layer && pic.variant == 'D'          ? kPressedFace
                  : (e.shape == "button" && !e.uiFace) ? kButtonFace
                                                       : kUiFace;
    QImage image(size, QImage::Format_RGB32);
    image.fill(face);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    int margin = std::max(1, std::min(size.width(), size.height()) / 10);
    QRectF box(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin);
    if (layer && pic.variant == 'D') box.translate(1, 1);
    qreal pen = std::max(1, int(std::min(size.width(), size.height()) / 18));
    Canvas canvas{&painter, box, fontFamily, e.toggle && pic.variant == 'I', QColor(), pen};
    SetInk(&canvas, NamedColour("dark"));
    for (const Statement& s : e.statements)
        DrawStatement(&canvas, s);
    if (e.toggle) DrawIndicator(&painter, size, pic.variant == 'A');
    if (layer) DrawBevel(&painter, size, pic.variant == 'D');
    return image;
}

QStringList ReadNames(const QString& path, const QString& sizeClass) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Fail(path, "cannot open");
    QStringList names;
    QTextStream in(&file);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (line.contains('?') && sizeClass.isEmpty()) Fail(path, line + ": no --class given");
        names << line.replace('?', sizeClass);
    }
    return names;
}

// The arguments after the font: an optional "--class <n>", then "--" and the name lists.
struct NameArgs {
    QString sizeClass;
    int firstList = 0;
};

NameArgs ParseNameArgs(const QStringList& args) {
    NameArgs n;
    int i = 5;
    if (args.size() > i + 1 && args[i] == "--class") {
        n.sizeClass = args[i + 1];
        static const QStringList classes = {"0", "1", "2", "3"};
        if (!classes.contains(n.sizeClass)) Fail("picgen", "--class takes 0 to 3");
        i += 2;
    }
    if (args.size() <= i + 1 || args[i] != "--")
        Fail("picgen", "usage: picgen <pictures.txt> <out-dir> <manifest> <font.ttf> "
                       "[--class <n>] -- <names>...");
    n.firstList = i + 1;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    NameArgs nameArgs = ParseNameArgs(args);
    int fontId = QFontDatabase::addApplicationFont(args[4]);
    if (fontId < 0) Fail(args[4], "cannot load font");
    QString family = QFontDatabase::applicationFontFamilies(fontId).value(0);
    std::vector<Entry> entries = ReadSource(args[1]);
    std::map<QString, Picture> table = NameTable(entries);
    QFile manifest(args[3]);
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Text)) Fail(args[3], "cannot write");
    QTextStream out(&manifest);
    out << "# Generated by picgen; do not edit.\n";
    for (int i = nameArgs.firstList; i < args.size(); ++i) {
        for (const QString& name : ReadNames(args[i], nameArgs.sizeClass)) {
            auto it = table.find(name.toUpper());
            if (it == table.end()) Fail(args[i], "no picture source for " + name);
            QString file = name + ".png";
            if (!Render(it->second, family).save(args[2] + "/" + file, "PNG"))
                Fail(file, "cannot write");
            out << "picture " << name << " " << file << "\n";
        }
    }
    return 0;
}
