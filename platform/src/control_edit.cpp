// Edits ("EDIT"): single-line over QLineEdit, multi-line over QPlainTextEdit. Lines of a
// multi-line text end with "\r\n" in messages.
#include "control_internal.h"

#include "platform/dialog.h"
#include "platform/messages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextBlock>

namespace {

// Answers the edit messages over one of two Qt widgets, chosen at creation by ES_MULTILINE.
// EditProc looks the widget up for each message with ViewOf and passes the EditView on to helpers
// that branch on whichever pointer is set. Whole texts come in through FromMessageText and go out
// through ToMessageText, so a multi-line widget holds bare '\n' while messages carry "\r\n".
// Changes travel back through Qt's textChanged signal, connected in CreateEdit, and reach the
// parent as EN_UPDATE and EN_CHANGE. Typed characters pass FilterTypedChar before
// CommonControlProc gets them.
class LineEditWidget : public QLineEdit, public ControlBase {
  public:
    LineEditWidget(WindowRecord* window, QWidget* parent)
        : QLineEdit(parent), ControlBase(window) {}
};

class TextEditWidget : public QPlainTextEdit, public ControlBase {
  public:
    TextEditWidget(WindowRecord* window, QWidget* parent)
        : QPlainTextEdit(parent), ControlBase(window) {}
    // QPlainTextEdit has no maximum length of its own, so the limit is kept here and applied by
    // SetText and FilterTypedChar.
    int limit = kEditLargestLimit;
};

// The few operations the messages need, over either widget.
struct EditView {
    // At most one of the two is set. With both null, for a window that has no edit widget,
    // Widget() is the one method that may be called; the others dereference `text` when `line` is
    // null.
    LineEditWidget* line = nullptr;
    TextEditWidget* text = nullptr;

    QWidget* Widget() const { return line ? static_cast<QWidget*>(line) : text; }
    QString Text() const { return line ? line->text() : text->toPlainText(); }
    int Limit() const { return line ? line->maxLength() : text->limit; }
    bool ReadOnly() const { return line ? line->isReadOnly() : text->isReadOnly(); }
    void SetReadOnly(bool on) const { line ? line->setReadOnly(on) : text->setReadOnly(on); }
    bool Modified() const { return line ? line->isModified() : text->document()->isModified(); }
    void SetModified(bool on) const {
        line ? line->setModified(on) : text->document()->setModified(on);
    }
};

EditView ViewOf(WindowHandle window) {
    EditView view;
    view.line = WidgetOf<LineEditWidget>(window);
    if (!view.line) view.text = WidgetOf<TextEditWidget>(window);
    return view;
}

QString ToMessageText(const EditView& view, const QString& text) {
    if (!view.text) return text;
    QString copy = text;
    return copy.replace('\n', "\r\n");
}

// A single line cannot hold breaks, so "a\r\nb" becomes "ab" there. In a multi-line text it
// becomes "a\nb", and a lone '\r' vanishes without starting a line.
QString FromMessageText(const EditView& view, QString text) {
    if (!view.text) return text.remove('\r').remove('\n');
    return text.remove('\r');
}

void SetText(const EditView& view, const QString& text) {
    if (view.line) return view.line->setText(text);
    // A line edit's setText cuts at maxLength by itself; here the cut has to be made by hand.
    view.text->setPlainText(text.left(view.text->limit));
}

// Without a selection both ends are the caret. The line edit needs the hasSelectedText test
// because Qt answers -1 for the start of a selection that does not exist.
void Selection(const EditView& view, int* start, int* end) {
    if (view.line) {
        *start = view.line->hasSelectedText() ? view.line->selectionStart()
                                              : view.line->cursorPosition();
        *end = view.line->hasSelectedText() ? view.line->selectionEnd() : *start;
        return;
    }
    QTextCursor cursor = view.text->textCursor();
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
}

// Clamps both ends to the text before either widget sees them. With 5 characters, (0, -1) selects
// 0 to 5, (2, 99) selects 2 to 5, and (9, -1) puts the caret at 5 with nothing selected.
void SetSelection(const EditView& view, int start, int end) {
    int length = int(view.Text().size());
    if (start < 0) { // no selection: the caret stays where it is
        int unusedStart = 0, caret = 0;
        Selection(view, &unusedStart, &caret);
        start = end = caret;
    }
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    if (view.line) {
        view.line->setSelection(start, end - start);
        return;
    }
    QTextCursor cursor = view.text->textCursor();
    // The first call moves anchor and caret together, the second only the caret. The cursor is a
    // copy, so nothing shows until setTextCursor.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    view.text->setTextCursor(cursor);
}

LRESULT GetSelection(const EditView& view, WPARAM wParam, LPARAM lParam) {
    int start = 0, end = 0;
    Selection(view, &start, &end);
    if (wParam) *reinterpret_cast<int*>(wParam) = start;
    if (lParam) *reinterpret_cast<int*>(lParam) = end;
    return LRESULT(MakeLParam(start, end)) & 0xFFFFFFFF;
}

void ReplaceSelection(const EditView& view, const QString& text) {
    if (view.line) return view.line->insert(text);
    view.text->insertPlainText(text);
}

void SetLimit(const EditView& view, WPARAM limit) {
    // 0 asks for the largest limit. The comparison is made on the unsigned WPARAM, before
    // narrowing, so a huge value cannot turn into a negative int.
    int value = limit == 0 || limit > WPARAM(kEditLargestLimit) ? kEditLargestLimit : int(limit);
    // Qt also cuts the line edit's present text to a smaller maximum; a multi-line text stays as
    // it is.
    if (view.line) return view.line->setMaxLength(value);
    view.text->limit = value;
}

QString Line(const EditView& view, int index) {
    if (view.line) return index == 0 ? view.line->text() : QString();
    QTextBlock block = view.text->document()->findBlockByNumber(index);
    return block.isValid() ? block.text() : QString();
}

// The line holding a character index (-1: the caret's line); lines end in two characters.
int LineOfChar(const EditView& view, int index) {
    if (index < 0) return view.text->textCursor().blockNumber();
    int start = 0;
    for (QTextBlock block = view.text->document()->begin(); block.isValid(); block = block.next()) {
        start += int(block.length()) + 1;
        if (index < start) return block.blockNumber();
    }
    return -1;
}

// `index` is a character index here, not a line number. An index past the end finds no line and
// gives 0.
int LineLength(const EditView& view, int index) {
    if (view.line) return int(WindowTextFromQString(view.line->text()).size());
    return int(WindowTextFromQString(Line(view, LineOfChar(view, index))).size());
}

int LineCount(const EditView& view) {
    return view.line ? 1 : view.text->document()->blockCount();
}

int LineIndex(const EditView& view, int line) {
    if (view.line) return line <= 0 ? 0 : -1;
    if (line < 0) line = view.text->textCursor().blockNumber();
    QTextBlock block = view.text->document()->findBlockByNumber(line);
    if (!block.isValid()) return -1;
    return block.position() + block.blockNumber(); // each earlier line ends in two characters
}

LRESULT GetLine(const EditView& view, WPARAM index, LPARAM lParam) {
    if (!lParam) return 0;
    auto* buffer = reinterpret_cast<char*>(lParam);
    // The caller leaves the buffer's size in its first two bytes, so it has to be read before the
    // text overwrites them.
    int size = *reinterpret_cast<uint16_t*>(buffer);
    std::string text = WindowTextFromQString(Line(view, int(index)));
    int n = std::min(int(text.size()), size);
    std::copy_n(text.data(), n, buffer); // not terminated, as customary
    return n;
}

// Runs from the textChanged signal, so changes made by messages notify as typing does, and the
// widget already holds the new text when the parent hears of it.
void NotifyChange(WindowHandle window) {
    NotifyParent(window, EN_UPDATE);
    NotifyParent(window, EN_CHANGE);
}

// Typed characters go through these rules before the widget sees them.
bool FilterTypedChar(WindowHandle window, const EditView& view, WPARAM* character) {
    auto c = static_cast<unsigned char>(*character);
    // Control characters such as Backspace pass ahead of the digit and length rules; otherwise a
    // full or digits-only edit could not be corrected.
    if (c < 0x20) return true;
    if ((window->style & ES_NUMBER) && (c < '0' || c > '9')) return false;
    if (window->style & ES_UPPERCASE) *character = WPARAM(std::toupper(c));
    if (window->style & ES_LOWERCASE) *character = WPARAM(std::tolower(c));
    int start = 0, end = 0;
    Selection(view, &start, &end);
    // A character typed over a selection takes its place, so the limit counts only when nothing is
    // selected.
    if (start == end && int(view.Text().size()) >= view.Limit()) {
        NotifyParent(window, EN_MAXTEXT);
        return false;
    }
    return true;
}

void ConfigureLine(LineEditWidget* edit, uint32_t style) {
    // Replaces Qt's default maximum of 32767. It has to come before setText, which cuts at the
    // maximum in force.
    edit->setMaxLength(kEditLargestLimit);
    edit->setFrame((style & WS_BORDER) != 0);
    if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    if (style & ES_CENTER) edit->setAlignment(Qt::AlignCenter);
    if (style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // FilterTypedChar sees typed characters only; the validator also holds back pasted ones. The
    // edit owns it.
    if (style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
}

QWidget* CreateEdit(WindowRecord* window, QWidget* parent) {
    QString text = QStringFromWindowText(window->text.c_str());
    bool readOnly = window->style & ES_READONLY;
    if (!(window->style & ES_MULTILINE)) {
        auto* edit = new LineEditWidget(window, parent);
        PrepareControlWidget(edit);
        ConfigureLine(edit, window->style);
        edit->setText(text);
        edit->setReadOnly(readOnly);
        edit->colourMessage = readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
        // Connected after setText, so the initial text raises no notification.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [window] { NotifyChange(window); });
        AdoptChildWidgets(edit);
        return edit;
    }
    auto* edit = new TextEditWidget(window, parent);
    PrepareControlWidget(edit);
    edit->setPlainText(text.remove('\r'));
    edit->setReadOnly(readOnly);
    edit->setTabChangesFocus(true);
    edit->usesWheel = true;
    if (!(window->style & WS_BORDER)) edit->setFrameShape(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy((window->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy((window->style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode((window->style & (WS_HSCROLL | ES_AUTOHSCROLL))
                              ? QPlainTextEdit::NoWrap
                              : QPlainTextEdit::WidgetWidth);
    edit->colourMessage = readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [window] { NotifyChange(window); });
    AdoptChildWidgets(edit);
    return edit;
}

// A multi-line edit keeps Enter (with ES_WANTRETURN) and the other keys except Tab and Esc.
LRESULT DialogCode(WindowHandle window, const EditView& view, LPARAM lParam) {
    uint32_t code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    auto* m = reinterpret_cast<const Message*>(lParam);
    // Only a multi-line edit asked about a particular key press goes on; without a message in
    // lParam the general answer stands.
    if (!view.text || !m || m->message != WM_KEYDOWN) return code;
    int key = int(m->wParam);
    if (key == VK_TAB || key == VK_ESCAPE) return code;
    if (key == VK_RETURN && !(window->style & ES_WANTRETURN)) return code;
    return code | DLGC_WANTALLKEYS;
}

LRESULT HandleKey(WindowHandle window, const EditView& view, uint32_t message, WPARAM wParam,
                  LPARAM lParam) {
    // The filter may change wParam, so the call below passes on the character in its new case.
    if (message == WM_CHAR && !FilterTypedChar(window, view, &wParam)) return 0;
    return CommonControlProc(window, message, wParam, lParam);
}

} // namespace

const ControlKind kEditKind{CreateEdit};

LRESULT EditProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    EditView view = ViewOf(window);
    if (!view.Widget()) return CommonControlProc(window, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
        SetText(view, FromMessageText(view, TextParam(lParam)));
        // Keeps the text read back from the widget and not the one received, since the limit and
        // the handling of breaks may have altered it.
        KeepWindowText(window, ToMessageText(view, view.Text()));
        return 1;
    case WM_GETTEXT:
        return CopyTextOut(WindowTextFromQString(ToMessageText(view, view.Text())),
                           reinterpret_cast<char*>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
        // Measured after the same conversions as WM_GETTEXT, so the two agree: "a\nb" in a
        // multi-line edit counts 4.
        return LRESULT(WindowTextFromQString(ToMessageText(view, view.Text())).size());
    case WM_GETDLGCODE:
        return DialogCode(window, view, lParam);
    case WM_SETFOCUS:
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
        return HandleKey(window, view, message, wParam, lParam);
    case EM_LIMITTEXT:
        SetLimit(view, wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return view.Limit();
    case EM_SETSEL:
        SetSelection(view, int(wParam), int(lParam));
        return 0;
    case EM_GETSEL:
        return GetSelection(view, wParam, lParam);
    case EM_REPLACESEL:
        ReplaceSelection(view, FromMessageText(view, TextParam(lParam)));
        return 0;
    case EM_SETREADONLY:
        view.SetReadOnly(wParam != 0);
        // Keeps the colour message in step with the read-only state, as CreateEdit does for
        // ES_READONLY.
        ControlOf(window)->colourMessage = wParam ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
        return 1;
    case EM_GETMODIFY:
        return view.Modified();
    case EM_SETMODIFY:
        view.SetModified(wParam != 0);
        return 0;
    case EM_GETLINECOUNT:
        return LineCount(view);
    case EM_LINEINDEX:
        return LineIndex(view, int(wParam));
    case EM_LINELENGTH:
        return LineLength(view, int(wParam));
    case EM_GETLINE:
        return GetLine(view, wParam, lParam);
    case EM_CANUNDO:
        return view.line ? view.line->isUndoAvailable() : view.text->document()->isUndoAvailable();
    case EM_UNDO:
        view.line ? view.line->undo() : view.text->undo();
        return 1;
    default:
        return CommonControlProc(window, message, wParam, lParam);
    }
}
