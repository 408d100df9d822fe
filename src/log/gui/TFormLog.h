#pragma once
#include "log/LogOperations.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>

struct Station;
class CallHistory;
class LogSession;
class LogGridModel;
class QAction;
class QBoxLayout;
class QMenuBar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class QTableView;

// The log window: the open log as a grid, the entry line of the QSO being
// made and every operation on the log. A view over the station's
// LogOperations; the boxes of the entry line mirror LogOperations::entry.
// The call box offers the calls of `logCalls`.
class TFormLog final : public QWidget {
    Q_OBJECT
public:
    TFormLog(Station& station, LogSession& session, const CallHistory& logCalls, QWidget* parent = nullptr);
    ~TFormLog() override;

    LogGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    // The entry line's boxes, in the order Enter walks them.
    enum Box {
        Date,
        Time,
        Call,
        Band,
        Mode,
        Power,
        ReportReceived,
        ReportSent,
        QslReceived,
        QslSent,
        Comments,
        Satellite,
        BoxCount
    };
    QWidget* box(Box b) const { return boxes_[b]; }
    // The LogVRR import's card notes (the card file's addNote): set by the
    // window that owns the card file.
    std::function<bool(const QByteArray& call, const QByteArray& text, const QByteArray& date)> addCardNote;

    // A menu entry by its menu and caption, as "Find/Callsign".
    QAction* action(const QString& menuAndCaption) const;

    // The grid's context menu, and a new one for the call box (the edit
    // entries followed by the log's; the caller deletes it).
    QMenu* gridMenu() const { return gridMenu_; }
    QMenu* createCallBoxMenu();
    // The width a grid column needs for its header and its longest text.
    int neededColumnWidth(int column) const;

    // Log QSO from the entry line.
    void logQso();
    // Opens a log file (the "Select Log" dialog's answer).
    void openLogFile(const QString& path);
    // The grid and the entry line as the log is now.
    void refresh();

Q_SIGNALS:
    // The operator logged a QSO from the entry line.
    void loggedByHand();
    // "Tools", "Awards": the award window works on the open log.
    void awardsRequested();
    // "Second Log", "Card file", "Find call in Second Log".
    void secondLogRequested();
    // "Compute Statistics"; "Plot chart" (plot) and "Show Chart".
    void statisticsRequested();
    void chartRequested(bool plot);
    void cardFileRequested();
    void findInSecondLogRequested(const QByteArray& call);
    // "Look up call": the web look-up of the entry line's call (a row
    // chosen in the grid is in the entry line).
    void lookUpCallRequested(const QByteArray& call);
    // "Change default logbooks", "Configure Logbooks": the settings' log files.
    void logbookSettingsRequested();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus(QMenuBar* bar);
    void buildEntryLine(QBoxLayout* layout);
    void buildBottomBar(QBoxLayout* layout);
    void bindText(Box b, QByteArray LogEntryLine::*field);
    void showEntry();
    void showClock();
    void syncGridCursor();
    void gridRowChosen(int row);
    void logOpened();
    void logChanged();
    // The view filter again, on a table that was reopened without it.
    void reapplyFilter();
    // Runs an operation on the log, then shows its outcome. An operation
    // that only appends rows leaves the grid to rowAppended.
    enum class Outcome { Rebuild, RowsAppended };
    void run(const std::function<void()>& operation, bool busy = false, Outcome outcome = Outcome::Rebuild);
    void rowAppended(qint64 recNo);
    void enterPressed(Box b);
    // Enter in the grid: the next column, after the last the next row's first.
    void gridEnterPressed();
    void headerClicked(int column);
    void showSortIndicator();
    // The navigator's edit, post, cancel and delete.
    void navigatorEdit();
    void navigatorPost();
    void navigatorCancel();
    void navigatorDelete();
    void endEditing();
    // A new report text joins its box's list.
    void addReport(Box b);
    void setOrder(bool calls);
    void tabChosen(int index);
    void applyViewFilter();
    void bandOrModeTyped();
    void publishMacroValues();
    void qslCurrentEntry();
    void displayEqsl(const QString& fileName = {});
    void readSatellites();
    void saveSatellites();
    void setColumnWidths();

    Station& station_;
    // The session may go before this window at shut-down: its hooks are
    // only cleared while it is there.
    QPointer<LogSession> session_;
    const CallHistory& logCalls_;
    LogOperations& ops_;
    LogGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QComboBox* order_ = nullptr;
    QComboBox* viewFilter_ = nullptr;
    QComboBox* filterBand_ = nullptr;
    QComboBox* filterMode_ = nullptr;
    QLabel* lastWorked_ = nullptr;
    QWidget* boxes_[BoxCount] = {};
    QCheckBox* qslCurrent_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QAction* hfLog_ = nullptr;
    QAction* vhfLog_ = nullptr;
    QAction* displayDate_ = nullptr;
    QAction* displayCall_ = nullptr;
    QMenu* findMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QMenu* importMenu_ = nullptr;
    QAction* extractSelection_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QMap<QString, QAction*> actions_;
    bool showing_ = false; // boxes being filled from the entry line
    bool syncing_ = false; // grid being positioned on the log's cursor
};
