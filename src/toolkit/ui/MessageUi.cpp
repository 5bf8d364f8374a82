/*
 * Puts message boxes, pointer shapes, beeps and trace output on screen with Qt. InstallQtUi
 * registers the handlers for these and then sets the application's style, palette and font. A
 * message box runs modally, hands the focus back to its owner and turns the button pressed into a
 * result code. Trace lines go to one overlay window, whose map of lines is both what it paints and
 * what TraceEntries reports.
 */
#include "toolkit/ui/MessageUi.h"

#include "toolkit/ui/Controls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>

#include <map>

namespace tk {

// Turns CR LF and a lone CR into one LF each, and copies a lone LF as it is: "a\r\nb\rc" becomes
// "a\nb\nc".
std::string MessageText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a pair, which would otherwise count as a second line break. The
            // bounds check covers a text ending in CR.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* MessageCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return "";
    }
}

namespace {

// A box centred on the window it belongs to (the screen when none) once it has
// its size: the size is only final when it is shown.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The base handler goes first, since it settles the size used here. With an owner at x = 100,
    // 800 wide, and a box 300 wide, x becomes 100 + (800 - 300) / 2 = 350. A box wider than its
    // owner gets a negative offset, so KeepOnScreen must come after the move.
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        QRect area(QPoint(0, 0), ScreenSize());
        if (QWidget* p = parentWidget(); p && p->window()->isVisible()) area = p->window()->frameGeometry();
        const QSize s = frameGeometry().size();
        move(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2);
        KeepOnScreen(this);
    }
};

} // namespace

int QtMessageUi::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) {
    struct ButtonInfo {
        unsigned Flag;
        const char* Caption;
        int Result;
        QMessageBox::ButtonRole Role;
    };
    // The order of the rows matters: the first row whose flag is asked for becomes the default
    // button.
    static const ButtonInfo table[] = {
        {mbYes, "&Yes", mrYes, QMessageBox::YesRole},          {mbNo, "&No", mrNo, QMessageBox::NoRole},
        {mbOK, "OK", mrOk, QMessageBox::AcceptRole},           {mbCancel, "Cancel", mrCancel, QMessageBox::RejectRole},
        {mbAbort, "&Abort", mrAbort, QMessageBox::RejectRole}, {mbRetry, "&Retry", mrRetry, QMessageBox::AcceptRole},
        {mbIgnore, "&Ignore", mrIgnore, QMessageBox::AcceptRole}, {mbAll, "&All", mrAll, QMessageBox::YesRole},
    };
    // mbHelp has no row in the table, so a mask of zero or of mbHelp alone would give a box
    // without buttons. It gets OK instead.
    if ((buttons & ~unsigned(mbHelp)) == 0) buttons = mbOK;
    // The owner may be destroyed while exec runs its event loop. The QPointer then turns null
    // instead of dangling.
    QPointer<QWidget> owner = OwnerForModal();
    CentredBox box(owner);
    // Above the tool windows that stay on top, or its buttons could be out of reach.
    LiftAboveStayOnTop(&box);
    box.setWindowTitle(QString::fromLatin1(MessageCaption(type)));
    box.setText(QStr(MessageText(text)));
    switch (type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: break;
    }
    std::map<QAbstractButton*, int> results;
    QPushButton *first = nullptr, *cancel = nullptr, *no = nullptr;
    int escapeResult = 0;
    for (const auto& b : table) {
        if (!(buttons & b.Flag)) continue;
        QPushButton* pb = box.addButton(QString::fromLatin1(b.Caption), b.Role);
        results[pb] = b.Result;
        if (!first) first = pb;
        if (b.Flag == mbCancel) cancel = pb;
        if (b.Flag == mbNo) no = pb;
    }
    // Escape means Cancel, else No, else the only button: Yes with No gives No. For other sets,
    // such as Abort, Retry and Ignore, esc stays null and Qt applies its own rule.
    QPushButton* esc = cancel ? cancel : no ? no : (results.size() == 1 ? first : nullptr);
    if (esc) {
        box.setEscapeButton(esc);
        escapeResult = results[esc];
    }
    box.setDefaultButton(first);
    box.exec();
    ReturnFocusAfterModal(owner);
    auto it = results.find(box.clickedButton());
    // Without a known clicked button the answer is the Escape button's code, or mrCancel when none
    // was picked above (escapeResult still 0).
    return it != results.end() ? it->second : (escapeResult ? escapeResult : mrCancel);
}

void QtCursorUi::SetCursor(TCursorKind kind) {
    Current = kind;
    Screen::SetPointerShape(kind);
}

namespace {

// A window over the screen that shows the trace lines and lets the mouse through.
class TraceOverlay : public QWidget {
public:
    TraceOverlay()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("ScreenTrace"));
        TFont f;
        f.Name = "System";
        f.Height = 16;
        f.Bold = true;
        setFont(MakeQFont(f));
    }
    // Serves as both the row step in Add and the strip height in paintEvent, so consecutive lines
    // meet without a gap.
    int CharHeight() const { return QFontMetrics(font()).boundingRect(QLatin1Char('H')).height(); }
    void Add(const std::string& line) {
        // The line starts with its number n + 1.
        int n = std::atoi(line.c_str()) - 1;
        // atoi gives 0 for a line without a leading number, which makes n -1; such a line goes to
        // the top row.
        if (n < 0) n = 0;
        const QSize s = ScreenSize();
        setGeometry(0, 0, s.width(), s.height());
        const int y = (n * CharHeight()) % std::max(1, s.height());
        Lines[y] = line;
        show();
        update();
    }
    // Keyed by the y of the row in pixels, so iteration runs from top to bottom.
    std::map<int, std::string> Lines;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        for (const auto& [y, text] : Lines) {
            const QString s = QStr(text);
            // Only the strip behind the text is filled; the rest of the window stays transparent.
            p.fillRect(QRect(0, y, fm.horizontalAdvance(s), CharHeight()), Qt::white);
            p.setPen(Qt::black);
            p.drawText(QRect(0, y, width(), CharHeight()), Qt::AlignLeft | Qt::AlignVCenter, s);
        }
    }
};

// Null until the first trace line creates it, so until then TraceWindow returns null and
// TraceEntries an empty list.
TraceOverlay* Overlay = nullptr;

} // namespace

void ShowTraceLine(const std::string& line) {
    if (!Overlay) Overlay = new TraceOverlay();
    Overlay->Add(line);
}

QWidget* TraceWindow() { return Overlay; }

std::vector<TraceEntry> TraceEntries() {
    std::vector<TraceEntry> out;
    if (Overlay)
        for (const auto& [y, text] : Overlay->Lines) out.push_back({y, text});
    return out;
}

void InstallQtUi() {
    // Static because their addresses are handed out below and must stay valid after this function
    // returns.
    static QtMessageUi messages;
    static QtCursorUi cursor;
    SetMessageUi(&messages);
    SetCursorUi(&cursor);
    SetBeepHandler([] { QApplication::beep(); });
    SetTraceHandler(ShowTraceLine);

    // When the style can't be created, the current one stays. The palette is set after the style
    // so that these colours are the ones that hold.
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(s);
    // The grey faces and navy selection of the original look.
    QPalette pal;
    const QColor face(0xC0, 0xC0, 0xC0);
    pal.setColor(QPalette::Window, face);
    pal.setColor(QPalette::Button, face);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xE0, 0xE0, 0xE0));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Highlight, QColor(0, 0, 0x80));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Midlight, QColor(0xDF, 0xDF, 0xDF));
    pal.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Shadow, Qt::black);
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    // The calls above set a colour for all states, so the disabled greys must come after them or
    // they would be overwritten.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(pal);
    QApplication::setFont(MakeQFont(DefaultFont()));
}

} // namespace tk
