#pragma once
#include "platform/tables/DbfTable.h"

#include <QByteArray>
#include <QString>

namespace dx {

// One spot as filed.
struct SpotRow {
    double kHz = 0.0;
    QByteArray call;
    QByteArray time;
    qint64 filedMinute = 0; // UTC minutes since 1970: ages survive a restart
    QByteArray spotter;
    QByteArray status;
    bool inLog = false;
    bool inSecondLog = false;
};

enum class SpotHeat { Hot, Warm, Cold, Expired };

struct FadeTimes {
    int hot = 5;
    int warm = 30;
    int cold = 60;
};

// Where a spot of this age stands: deleted at the cold time, drawn cold from
// the warm time, hot under the hot time, warm between.
SpotHeat heatOf(qint64 ageMinutes, const FadeTimes& fade);

enum class SpotFilter { All, Hot, Freq, Warm, PrefixHeard, Cold };

struct FilterChoice {
    SpotFilter filter = SpotFilter::All;
    qint64 nowMinute = 0;
    FadeTimes fade;
    QByteArray freqBox; // whole MHz; unreadable compares as 0
    QByteArray prefix;
    bool heardBy = false; // "Hb": the prefix applies to the spotter
};

// The spot table cluster.dbf: eight fields and six tags.
class SpotTable {
public:
    enum Field { DxFreq, DxCall, Time, Age, WhoHeard, Status, InLog, R };

    static const QList<dbf::FieldDesc>& fields();
    static const QList<dbf::TagDesc>& tags();
    static qint64 minuteOf(const QDateTime& utc) { return utc.toSecsSinceEpoch() / 60; }

    // Opens the table, creating it empty when it is missing.
    bool open(const QString& path);
    bool isOpen() const { return table_.isOpen(); }
    QString path() const { return path_; }
    QString errorString() const { return table_.errorString().isEmpty() ? error_ : table_.errorString(); }
    dbf::DbfTable& table() { return table_; }

    bool file(const SpotRow& spot);
    // Deletes the spots of `call` on the same whole MHz; how many went.
    int deleteEarlier(const QByteArray& call, double kHz);
    // Deletes every spot at or beyond the cold time; how many went.
    int age(qint64 nowMinute, const FadeTimes& fade);
    // "Delete entry": the row under the cursor when the answer is its own
    // call, else the first row of the answered call; nothing when the call is
    // not in the table.
    bool deleteEntry(const QByteArray& answeredCall);
    bool clear();
    bool pack();

    // A table filter for the window's choice (empty for All).
    static std::function<bool(const dbf::RecordView&)> filterFor(const FilterChoice& choice);

private:
    bool reopenShared();

    dbf::DbfTable table_;
    QString path_;
    QString error_;
};

} // namespace dx
