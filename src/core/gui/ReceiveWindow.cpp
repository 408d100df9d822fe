/*
 * Shows received text as a document in which one block is one line and the last block is the line
 * still being written. New text goes in at the document's end, in the format kept in insertion_. A
 * finished line is coloured only after completeLine has opened the block below it. The writing
 * methods share empty_, which marks the single block of a cleared document as not yet used.
 * Scrolling is queued by scrollToEnd and carried out by flushScroll.
 */
#include "core/gui/ReceiveWindow.h"

#include "core/gui/ColourConvert.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

ReceiveWindow::ReceiveWindow(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("Richedit1"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral(
        "Position cursor on callsign, then click to capture call, right button to pop up menu"));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(15);
    // Plain terminal text needs no shaping; skipping it halves the cost of a line.
    f.setStyleStrategy(QFont::PreferNoShaping);
    setFont(f);
}

QTextCursor ReceiveWindow::endCursor()
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    return c;
}

void ReceiveWindow::clear()
{
    QPlainTextEdit::clear();
    empty_ = true;
}

void ReceiveWindow::newLine()
{
    // The first line uses the block an empty document already has; inserting one here would leave
    // a blank line at the top.
    if (empty_) {
        empty_ = false;
        return;
    }
    endCursor().insertBlock();
}

void ReceiveWindow::appendToLastLine(const QByteArray& text)
{
    if (empty_)
        empty_ = false;
    endCursor().insertText(QString::fromLatin1(text), insertion_);
}

void ReceiveWindow::completeLine(const QByteArray& text)
{
    // One edit: the line is laid out once, not once per insertion.
    QTextCursor c = endCursor();
    c.beginEditBlock();
    if (!text.isEmpty()) {
        c.insertText(QString::fromLatin1(text), insertion_);
        empty_ = false;
    }
    // Same rule as in newLine: on a cleared document an empty text only claims the first block,
    // while "AB" leaves two blocks, "AB" and an empty one.
    if (empty_)
        empty_ = false;
    else
        c.insertBlock();
    c.endEditBlock();
}

void ReceiveWindow::removeLastChar()
{
    QTextCursor c = endCursor();
    // At column 0 the delete would take the block separator and join two lines.
    if (c.positionInBlock() > 0)
        c.deletePreviousChar();
}

void ReceiveWindow::setInsertionColour(ColourValue colour)
{
    insertion_.setForeground(toQColor(colour));
    QTextCursor c = endCursor();
    setTextCursor(c);
}

void ReceiveWindow::colourCompletedLine(const std::vector<Segment>& segments)
{
    const QTextBlock last = document()->lastBlock();
    const QTextBlock line = last.previous();
    if (!line.isValid())
        return;
    const int lineLength = line.length() - 1; // without the block separator
    // One edit: the line is laid out again once, not once per segment.
    QTextCursor c(document());
    c.beginEditBlock();
    int pos = 0;
    for (const Segment& s : segments) {
        // Cut to what is left of the line: on 5 characters, segments of 3 and 4 colour columns 0-2
        // and 3-4.
        const int len = std::min(s.length, lineLength - pos);
        if (len <= 0)
            break;
        c.setPosition(line.position() + pos);
        c.setPosition(line.position() + pos + len, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(toQColor(s.colour));
        c.mergeCharFormat(f);
        pos += len;
    }
    c.endEditBlock();
}

void ReceiveWindow::scrollToEnd(bool caretIntoView)
{
    // Stored even when a scroll is already queued, so the last call before the flush decides about
    // the caret.
    scrollCaret_ = caretIntoView;
    if (scrollPending_)
        return;
    scrollPending_ = true;
    QTimer::singleShot(0, this, &ReceiveWindow::flushScroll);
}

void ReceiveWindow::flushScroll()
{
    scrollPending_ = false;
    if (scrollCaret_) {
        setTextCursor(endCursor());
        ensureCursorVisible();
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int ReceiveWindow::columnAt(const QPoint& pos, QByteArray& line) const
{
    const QTextCursor cursor = cursorForPosition(pos);
    const QTextBlock block = cursor.block();
    if (!block.isValid() || block.text().isEmpty())
        return -1;
    // The cursor lands between characters: the character under the pointer
    // is the one whose box holds the point.
    QTextCursor probe(cursor);
    int column = cursor.positionInBlock();
    // Over the right half of character 4 the cursor lands at 5, whose left edge lies beyond the
    // point, so the column steps back to 4.
    if (cursorRect(probe).left() > pos.x())
        --column;
    if (column < 0 || column >= block.text().size())
        return -1;
    probe.setPosition(block.position() + column + 1);
    if (pos.x() > cursorRect(probe).right() + 1)
        return -1;
    line = block.text().toLatin1();
    return column;
}

void ReceiveWindow::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    scrollToEnd(scrollCaret_);
}
