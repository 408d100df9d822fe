#include "core/gui/TransmitWindow.h"

#include <QKeyEvent>
#include <QTextCursor>

TransmitWindow::TransmitWindow(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("Memo1"));
    // Its keys go to the TNC one by one: a script types through Transmit, never by setting the text.
    setProperty("typedOnly", true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
}

void TransmitWindow::appendToLastLine(const QByteArray& text)
{
    if (text.isEmpty())
        return;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(QString::fromLatin1(text));
    setTextCursor(c);
}

void TransmitWindow::newLine()
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    setTextCursor(c);
}

void TransmitWindow::keyPressEvent(QKeyEvent* e)
{
    if (specialKeys_ && specialKeys_(e->key()))
        return;
    // Ctrl+V and Ctrl+C would reach a TNC as 0x16 and 0x03 (Ctrl-C puts it
    // in command mode): they run the menu's clipboard commands instead.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Copy)) {
        const auto& handler = e->matches(QKeySequence::Paste) ? paste_ : copy_;
        if (handler)
            handler();
        return;
    }
    QByteArray keys;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keys = "\r";
        break;
    case Qt::Key_Backspace:
        keys = "\b";
        break;
    default: {
        const QString text = e->text();
        if (text.isEmpty() || (e->modifiers() & Qt::AltModifier)) {
            QPlainTextEdit::keyPressEvent(e); // navigation keys
            return;
        }
        keys = text.toLatin1();
    }
    }
    if (!keyHandler_) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    typeKeys(keys);
}

void TransmitWindow::typeKeys(const QByteArray& keys)
{
    if (!keyHandler_)
        return;
    // Each key goes to its handler (the TNC) at once; what they show is put
    // into the window in runs, so a long line costs no more than a short one.
    QTextCursor c = textCursor();
    QString run;
    auto flush = [&c, &run] {
        if (!run.isEmpty())
            c.insertText(run);
        run.clear();
    };
    for (char k : keys) {
        const char shown = keyHandler_(k);
        switch (shown) {
        case 0:
            break;
        case '\r':
            flush();
            c.insertBlock();
            break;
        case '\b':
            if (!run.isEmpty()) {
                run.chop(1);
            } else {
                c.deletePreviousChar();
            }
            break;
        default:
            if (static_cast<unsigned char>(shown) >= 32)
                run += QChar::fromLatin1(shown);
        }
    }
    flush();
    setTextCursor(c);
}
