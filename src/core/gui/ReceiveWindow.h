#pragma once
#include "core/ReceiveView.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>

// Richedit1: the receive window. Read-only coloured text; the receive
// pipeline drives it through ReceiveView. Scrolling is done once per pass
// of the event loop, however many lines arrived.
class ReceiveWindow final : public QPlainTextEdit, public ReceiveView {
    Q_OBJECT
public:
    explicit ReceiveWindow(QWidget* parent = nullptr);

    void clear() override;
    void newLine() override;
    void appendToLastLine(const QByteArray& text) override;
    void completeLine(const QByteArray& text) override;
    void removeLastChar() override;
    void setInsertionColour(ColourValue colour) override;
    void colourCompletedLine(const std::vector<Segment>& segments) override;
    void scrollToEnd(bool caretIntoView) override;

    // Scrolls now, without waiting for the event loop.
    void flushScroll();

    // The character under a point of the viewport: its 0-based column in
    // the line it stands in, which goes to `line`; -1 when the point hits no
    // character (past the end of the text, say).
    int columnAt(const QPoint& pos, QByteArray& line) const;

Q_SIGNALS:
    void clicked(QPoint pos);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QTextCursor endCursor();

    QTextCharFormat insertion_;
    bool empty_ = true; // an empty document still has one block
    bool scrollPending_ = false;
    bool scrollCaret_ = true;
};
