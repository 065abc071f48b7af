// Renders the user manual: its HTML source with the command cards filled in from the
// program's own command records and texts, printed to a PDF file.
//
// Usage: manualgen <manual.html> <textpack.so> <out.pdf>
// "@CARDS@" in the source is replaced by one list per card: each record's tooltip and the
// first sentence of its help text, as the program shows them.
#include "knit/knit_command_set.h"
#include "knit/knit_mode.h"
#include "knits2/knits2_mode.h"
#include "layer/vector_command_set.h"
#include "layer/vector_mode.h"
#include "shell/command_records.h"
#include "shell/normal_command_set.h"
#include "shell/ui_string.h"
#include "weave/weave_card.h"

#include "platform/module.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const QString& why) {
    std::fprintf(stderr, "manualgen: %s\n", qPrintable(why));
    std::exit(1);
}

// The module's texts are Windows-1252 bytes: Latin-1 but for 0x80..0x9F.
QChar FromCp1252(uchar byte) {
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(byte);
}

QString ShownText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text, sizeof text);
    QString s;
    for (const char* p = text; *p; ++p)
        s += FromCp1252(uchar(*p));
    return s.simplified();
}

QString FirstSentence(const QString& help) {
    int end = help.indexOf(QRegularExpression("[.!?](\\s|$)"));
    QString first = end < 0 ? help : help.left(end + 1);
    return first.size() > 200 ? first.left(197) + "..." : first;
}

struct Mode {
    const char* name;
    const CommandSet* set;
    int cards;
};

QString CardLists() {
    const Mode modes[] = {{"Normal mode", &NormalCommandSet, kNormalCardCount},
                          {"Knit S1", &KnitS1CommandSet, kKnitS1CardCount},
                          {"Knit S2", &KnitS2CommandSet, kKnitS2CardCount},
                          {"Weaving", &WeavingCommandSet, 1},
                          {"Vector Mode", &VectorModeCommandSet, 1}};
    QString html;
    for (const Mode& mode : modes) {
        for (int c = 0; c < mode.cards; ++c) {
            const CommandCard& card = mode.set->cards[c];
            html += QString("<h3>%1, card %2</h3>\n<ul>\n").arg(mode.name).arg(c + 1);
            for (int i = 0; i < card.recordCount; ++i) {
                const CommandRecord& r = card.records[i];
                if (r.kind == kKindBlank) continue;
                QString tip = ShownText(r.tipString);
                if (tip.isEmpty()) continue;
                QString help = r.helpString ? FirstSentence(ShownText(r.helpString)) : QString();
                // Most help texts begin with the command's name, which the line shows already.
                if (help.startsWith(tip + ":")) help = help.mid(tip.size() + 1).trimmed();
                html += "<li><b>" + tip.toHtmlEscaped() + "</b>";
                if (!help.isEmpty() && help != tip) html += ": " + help.toHtmlEscaped();
                html += "</li>\n";
            }
            html += "</ul>\n";
        }
    }
    return html;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) Fail("usage: manualgen <manual.html> <textpack.so> <out.pdf>");
    QGuiApplication app(argc, argv);
    QFile source(argv[1]);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail(QString("cannot open ") + argv[1]);
    QString html = QString::fromUtf8(source.readAll());
    if (!html.contains("@CARDS@")) Fail("the source has no @CARDS@");

    g_hLanguageModule = LoadModule(argv[2]);
    if (!g_hLanguageModule) Fail(QString("cannot load ") + argv[2]);
    BuildCommandTable();
    BuildWeavingCommandTable();
    BuildVectorModeTable();
    html.replace("@CARDS@", CardLists());

    QTextDocument document;
    document.setHtml(html);
    QPdfWriter pdf(argv[3]);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setTitle("Atelier User Manual");
    document.print(&pdf);
    FreeModule(g_hLanguageModule);
    if (!QFile::exists(argv[3])) Fail(QString("cannot write ") + argv[3]);
    return 0;
}
