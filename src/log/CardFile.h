#pragma once
#include "platform/tables/DbfTable.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

struct Station;

// The card file "Cardfile.dbf": free-text notes per callsign, one card a
// row, the text in a memo (the ".dbt" beside the table), ordered by call.
// Made empty when it is missing; a damaged one is reported and left as it
// is. Messages go through the station's Prompter; SetCurrentCall is a hook.
class CardFile final : public QObject {
    Q_OBJECT
public:
    enum Field { Callsign, CardData };
    static constexpr int kCallLength = 10;
    static constexpr int kDateLength = 20;
    static const QList<dbf::FieldDesc>& fields();
    static const QList<dbf::TagDesc>& tags();
    static QString fileName() { return QStringLiteral("Cardfile.dbf"); }

    struct Hooks {
        std::function<void(const QByteArray& call)> setCurrentCall; // SetCurrentCall
    };

    explicit CardFile(Station& station, QObject* parent = nullptr);

    Hooks hooks;

    // Opens "Cardfile.dbf" in the station directory (or `path`), creating it
    // when missing. On failure: the error "Opening " + path and the reason;
    // the card file is then closed and every command does nothing.
    bool open();
    bool open(const QString& path);
    bool isOpen() const { return table_.isOpen(); }
    QString path() const { return path_; }
    // Why the last open failed.
    QString errorString() const { return error_; }
    dbf::DbfTable& table() { return table_; }

    // --- the current card ---
    bool onCard() const { return table_.onRow(); }
    qint64 currentRecNo() const { return table_.onRow() ? table_.recNo() : 0; }
    QByteArray callsign() const;
    QByteArray text() const; // the memo's bytes
    bool goTo(qint64 recNo);

    // --- commands ---
    // "Add Card": a new card for `call` (upper case, 10 characters); the
    // cursor goes to it.
    bool addCard(const QByteArray& call);
    // The memo of card `recNo` as edited (its callsign is upper-cased too).
    // The cursor stays on the card it was on.
    bool setText(qint64 recNo, const QByteArray& text);
    // The grid's callsign of card `recNo`, upper-cased; the cursor stays.
    bool setCallsign(qint64 recNo, const QByteArray& call);
    // "Time Tag": a line with the UTC date and time as dd-Mon-yyyy hh:mm and a
    // line break at the end of the current card.
    bool timeTag();
    // "&Find Card": input box "Call Search", "Find ?", the current call; the
    // answer is the current call and the cursor goes to its card, else the
    // nearest after it.
    bool findCard();
    // The card of `call`, else the nearest at or after it, else the last.
    bool goToCard(const QByteArray& call);
    // The letter list: the nearest card at or after the letter.
    bool goToLetter(const QByteArray& letter);
    // A double click on a card: its callsign becomes the current call.
    void cardDoubleClicked();
    // Each asks "Are you sure ?" first.
    bool deleteCard();
    bool clear(); // "Error clearing table" when it cannot be emptied
    bool pack(); // "Packing Complete", else "Unknown BDE error"

    // A dated note for `call` (the LogVRR import): the card of that call, or
    // a new one, gets the date (20 characters) and a line break, then the
    // text; a card with text already gets a line break before the date.
    bool addNote(const QByteArray& call, const QByteArray& text, const QByteArray& date);

    // The memo as text (line ends '\n'): bytes that are valid UTF-8 are
    // read as UTF-8, others as Latin-1. Back to bytes with CR LF line ends,
    // Latin-1 when the text fits it, else UTF-8, so nothing typed is lost.
    static QString noteText(const QByteArray& bytes);
    static QByteArray noteBytes(const QString& text);

Q_SIGNALS:
    // Cards were added, removed or renamed, or the card file was opened or
    // closed: the list is read again.
    void changed();
    // Only the text of card `recNo` changed.
    void textWritten(qint64 recNo);
    // The current card changed.
    void moved();

private:
    bool ensureOpen();
    bool reopen(dbf::DbfTable::Mode mode);
    // Edits card `recNo`: `change` sets fields; the callsign is upper-cased.
    bool editCard(qint64 recNo, const std::function<bool()>& change);
    bool writeFailed();

    Station& station_;
    dbf::DbfTable table_;
    QString path_;
    QString error_;
    bool openFailed_ = false;
};
