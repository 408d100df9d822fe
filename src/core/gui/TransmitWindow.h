#pragma once
#include "core/Transmitter.h"

#include <QPlainTextEdit>
#include <functional>

// Memo1: the transmit window. Each key typed goes to the TNC at once; the
// send primitives echo what they send into it.
class TransmitWindow final : public QPlainTextEdit, public TransmitView {
    Q_OBJECT
public:
    explicit TransmitWindow(QWidget* parent = nullptr);

    // Called for every typed character; returns what the window shows.
    void setKeyHandler(std::function<char(char)> handler) { keyHandler_ = std::move(handler); }
    // Keys with a meaning of their own (Esc, End); true when handled.
    void setSpecialKeyHandler(std::function<bool(int)> handler) { specialKeys_ = std::move(handler); }
    // The paste and copy keys run these (TX from clipboard, RX to clipboard):
    // they are never typed through to the TNC as control characters.
    void setClipboardHandlers(std::function<void()> paste, std::function<void()> copy)
    {
        paste_ = std::move(paste);
        copy_ = std::move(copy);
    }

    // Keys as typed (after the window's own key mapping): each goes to the
    // key handler; the window shows what it returns. Scripts type here.
    void typeKeys(const QByteArray& keys);

    void appendToLastLine(const QByteArray& text) override;
    void newLine() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<char(char)> keyHandler_;
    std::function<bool(int)> specialKeys_;
    std::function<void()> paste_;
    std::function<void()> copy_;
};
