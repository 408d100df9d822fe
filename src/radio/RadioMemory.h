#pragma once
#include "platform/tables/DbfTable.h"
#include "radio/RadioTypes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class Prompter;

namespace radio {

// A call and the frequency it was found on, as a spot or the radio gives it.
struct MemorySpot {
    QByteArray call;
    double kHz = 0.0;
};

enum class ImportFilter { All, OnBand, ByPrefix };

struct ImportChoice {
    ImportFilter filter = ImportFilter::All;
    Hertz radioHz = 0; // OnBand: spots on this whole MHz
    QByteArray prefix; // ByPrefix: calls that begin with it
};

// The frequency as the memory shows it: kHz with thousands grouped and one
// decimal ("14,070.1"); the digits before the point are left out below 1 kHz.
QString memoryFrequencyText(double kHz);

// The radio memory radiomemory.dbf: calls with the frequency each was found
// on, so the operator can go back to a station. What it needs from the log
// comes in as an InLog callback; its failures are told through the Prompter,
// so every caller (the window, the main menu, the spot window) shows the same
// words.
class RadioMemory final : public QObject {
    Q_OBJECT
public:
    enum Field { Frequency, Call, Worked };
    enum class Order { Frequency, Call };
    using InLog = std::function<bool(const QByteArray& call)>;

    static constexpr int kCallLength = 10;
    static const QList<dbf::FieldDesc>& fields();
    static const QList<dbf::TagDesc>& tags();
    static QString fileName() { return QStringLiteral("radiomemory.dbf"); }

    explicit RadioMemory(Prompter& prompter, QObject* parent = nullptr);

    // Opens the table in frequency order, creating it empty when it is missing.
    bool open(const QString& path);
    bool isOpen() const { return table_.isOpen(); }
    QString path() const { return path_; }
    QString errorString() const { return table_.errorString().isEmpty() ? error_ : table_.errorString(); }
    dbf::DbfTable& table() { return table_; }

    // "Delete pre QSY": a call stored on a new frequency loses its old rows.
    bool deletePreQsy() const { return deletePreQsy_; }
    void setDeletePreQsy(bool on) { deletePreQsy_ = on; }

    // Stores a call (cleaned, at most 10 characters) on a frequency; nothing
    // when that call is already stored there (to the hertz). The cursor ends
    // on the last row. True when a row was appended.
    bool store(const QByteArray& call, double kHz);
    // Sets WORKED on the rows of `call` when the log has it.
    bool markWorked(const QByteArray& call, const InLog& inLog);
    // WORKED on every row as the log is now; how many rows changed.
    int restoreWorked(const InLog& inLog);
    // Stores the spots the choice takes; how many rows were appended.
    int importSpots(const QList<MemorySpot>& spots, const ImportChoice& choice);
    bool clear();
    bool pack();
    void setOrder(Order order);
    Order order() const { return order_; }

Q_SIGNALS:
    // The rows may have changed; a view reads them again.
    void changed();

private:
    enum class Stored { Already, Appended, Failed };
    bool reopen(dbf::DbfTable::Mode mode);
    Stored storeRow(const QByteArray& call, double kHz);

    Prompter& prompter_;
    dbf::DbfTable table_;
    QString path_;
    QString error_;
    Order order_ = Order::Frequency;
    bool deletePreQsy_ = true;
};

} // namespace radio
