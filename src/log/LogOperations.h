#pragma once
#include "log/LogTable.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <functional>
#include <optional>
#include <utility>

// The entry line of the log window: the QSO being made, as the boxes hold it.
struct LogEntryLine {
    QByteArray date;
    QByteArray time;
    QByteArray call;
    QByteArray band;
    QByteArray mode;
    QByteArray power;
    QByteArray reportReceived;
    QByteArray reportSent;
    QByteArray qslReceived = "-";
    QByteArray qslSent = "-";
    QByteArray comments;
    QByteArray satellite;
};

// What the log window does with the open log, without the window: logging a
// QSO, the worked-before check, searches, view filters, QSL passes and the
// choice of logs. The window binds its boxes to `entry` and calls these.
class LogOperations {
public:
    enum class ViewFilter { AllEntries, ByBand, ByMode, ByBandMode };
    enum class RowColour { Normal, Red, Green };
    enum class LogKind { Hf, Vhf, Contest, Internet };

    struct Hooks {
        std::function<QByteArray()> currentCall; // CurrentCall
        std::function<void(const QByteArray&)> setCurrentCall; // SetCurrentCall
        std::function<void(const QString&)> playSound; // "dupe", "newone"
        std::function<void(const TQsoRecord&)> addQslLabel; // the QSL label window
        std::function<void(const QByteArray& reportSent, const QByteArray& power)>
            publishMacroValues; // #R, #P
        std::function<void()> afterWrite; // DX alert on logging, radio memory "Mark as logged"
        std::function<void()> hideWindow; // "Log n' hide"
        std::function<void()> closeWindow; // after a failed write
        std::function<void()> clearEntry; // "Auto clear entry" (the contest window's clear)
        // A long pass over the log (the QSL passes): runs `step` until it
        // returns false, with the progress and a Cancel where a window gives
        // them; false when cancelled. Without it the pass runs to its end.
        std::function<bool(const QString& title, const std::function<bool()>& step,
            const std::function<std::pair<qint64, qint64>()>& progress)>
            runLong;
        // Around a QSL pass, so that the label window prints the labels of
        // the pass (addQslLabel) as one job when it ends.
        std::function<void()> qslPassStarted;
        std::function<void()> qslPassEnded;
    };

    struct Options {
        bool logAndHide = false; // [Forms] Logandhideoption
        bool autoClear = false; // [Options] Autoclear Log entry
    };

    LogOperations(LogBook& book, Hooks hooks);
    Hooks& hooks() { return hooks_; }
    ~LogOperations();
    LogOperations(const LogOperations&) = delete;
    LogOperations& operator=(const LogOperations&) = delete;

    LogEntryLine entry;
    Options options;
    LogBook::BandRule bandRule = LogBook::BandRule::AnyBand;

    // --- logging ---
    // Log QSO from the entry line: validates the call box and writes one row.
    // The same call, band and mode logged in this or the previous minute (a
    // double click, as a rule) is asked about first. True when written.
    bool logQso();
    // The same with the caller's options (the contest window clears its own entry).
    bool logQso(const Options& options);
    // The same for an entry line and options of the caller's.
    bool logQso(const LogEntryLine& line, const Options& options);
    // Whether `call` was logged on `band` in `mode` in the current or the previous minute.
    bool loggedWithinAMinute(const QByteArray& call, const QByteArray& band, const QByteArray& mode);
    // Worked-before check of the current call against the band box; plays
    // "dupe" when worked, "newone" when not and "Announce New" is set.
    bool workedBefore();
    QByteArray lastWorkedDate() const { return book_.lastWorkedDate(); }
    // Mode box := the log mode name; both reports "59" for SSB and FM, "599" otherwise.
    void resetModeAndReports(const QByteArray& logModeName);
    // The entry line when the window is shown (date order, last row loaded).
    void showWindow(const QByteArray& logModeName);
    // After a log failed to open: date and time now, every other box empty,
    // the QSL boxes "-". Installed as the log book's entryLineReset.
    void resetEntryLine();

    // --- searches; each shows "Old log, not indexed" when the log has no tags ---
    bool searchCallsign(); // input box "Call Search"
    bool findCall(); // the current call, exact else nearest
    bool searchDate(); // input box "Date Search"
    bool searchPrefix(); // input box "Prefix Search"
    bool goToNearestCall(const QByteArray& call);
    bool lastDate();

    // --- order and prefix tabs ---
    // Call order: loads band and call of the current row; gives the caption of
    // the tab to select (the row's first letter), empty for an empty log.
    QByteArray showCallOrder();
    void showDateOrder();
    bool chooseTab(const QByteArray& caption);
    static QList<QByteArray> defaultTabs();

    // The order a click on a grid column's header asks for: date order for
    // DATE and TIME, call order for CALL and BAND; none for the others.
    static std::optional<LogBook::Order> orderForColumn(int column);
    // Whether the open log has the tag of that order.
    bool canOrder(LogBook::Order order) const;

    // --- view filter ---
    // The band and mode come from the filter boxes, not the entry line.
    void setViewFilter(ViewFilter filter, const QByteArray& band, const QByteArray& mode);
    ViewFilter viewFilter() const { return filter_; }
    // The filter lists: "logfilterband.sys" / "logfiltermode.sys" in the station
    // directory when present, else the built-in vocabularies.
    QList<QByteArray> bandFilterList() const;
    QList<QByteArray> modeFilterList() const;

    // --- the grid ---
    RowColour rowColour(const dbf::RecordView& row) const;
    // Double click: for an eQSL row the picture's file name (call + ".jpg");
    // otherwise the row's date becomes the selected date and its call the
    // current call, and the result is empty.
    QByteArray rowDoubleClicked();
    void rowClicked();
    QByteArray selectedDate() const { return selectedDate_; }
    // The second log's double click chooses the date too.
    void setSelectedDate(const QByteArray& date) { selectedDate_ = date; }
    // A chosen eQSL picture: the name before its first dot becomes the current call.
    bool showEqslCard(const QString& fileName);

    // --- the navigator ---
    // Delete: asks "Delete record?", then the current row goes. False when
    // there is no current row or the answer is No.
    bool deleteRow();
    // Edit: what is typed into the current row's fields is kept here until
    // Post writes it ("Error writing to logbook" when it cannot) or Cancel
    // drops it, so the grid goes on showing the log meanwhile.
    bool beginEdit();
    bool editing() const { return editRecNo_ > 0; }
    qint64 editedRecNo() const { return editRecNo_; }
    void setEditedField(int field, const QByteArray& value);
    // The text typed into a field of the row being edited, if any.
    std::optional<QByteArray> editedField(qint64 recNo, int field) const;
    bool postEdit();
    void cancelEdit();

    // --- QSL passes ---
    bool qslEveryEntry();
    bool qslReceivedCards();
    bool markEveryEntryAsEqsl();

    // --- choosing and making logs ---
    bool openLog(LogKind kind);
    bool selectLog(const QString& path) { return book_.openLog(path); }
    bool createNewLog(); // input box "Logbook"

private:
    bool indexedOrder(LogBook::Order order);
    bool qslPass(bool receivedOnly);
    QByteArray currentCall() const { return hooks_.currentCall ? hooks_.currentCall() : QByteArray(); }
    void setCurrentCall(const QByteArray& call);
    QList<QByteArray> readList(const char* fileName, const QList<QByteArray>& fallback) const;

    LogBook& book_;
    Hooks hooks_;
    ViewFilter filter_ = ViewFilter::AllEntries;
    QByteArray selectedDate_;
    qint64 editRecNo_ = 0;
    QString editPath_;
    QMap<int, QByteArray> edited_;
};
