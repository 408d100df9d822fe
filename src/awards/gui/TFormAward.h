#pragma once
#include "awards/AwardTracker.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QProgressDialog>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

struct Station;
class AwardGridModel;
class LogSession;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressDialog;
class QPushButton;
class QSplitter;
class QTabBar;
class QTableView;
class QTimer;

// The award window ("Awards"): a log above an award table, the claims of
// award items by QSOs, the automatic passes, the counters and the WAS panel.
// A view over an AwardTracker, which holds the tables and does the work; the
// window reads the tracker's state back after each operation.
class TFormAward final : public QWidget {
    Q_OBJECT
public:
    TFormAward(Station& station, LogSession& session, QWidget* parent = nullptr);
    ~TFormAward() override;

    // The log window's "Awards": the Show steps on the log window's log, then
    // the window in front.
    void showAwards();

    awards::AwardTracker& tracker() { return tracker_; }
    // A menu entry by its menu and caption, as "Tools/DXCC Auto enter contest log".
    QAction* action(const QString& menuAndCaption) const;
    QTableView* logGrid() const { return logGrid_; }
    QTableView* awardGrid() const { return awardGrid_; }
    AwardGridModel* logModel() const { return logModel_; }
    AwardGridModel* awardModel() const { return awardModel_; }
    QTabBar* logTabs() const { return logTabs_; }
    QTabBar* awardTabs() const { return awardTabs_; }
    QTabBar* itemTabs() const { return itemTabs_; }
    // The WAS panel's label of a state code ("CT"); nullptr for another code.
    QPushButton* stateLabel(const QByteArray& code) const { return stateLabels_.value(code); }

    // The automatic pass under way, or nullptr, and its progress dialog.
    const awards::AwardPass* pass() const { return pass_.get(); }
    QProgressDialog* progressDialog() const;
    // A pass does this many items per pass of the event loop instead of
    // about 20 ms of work (0: the time slice). For tests that need a pass to
    // stay under way.
    void setPassSliceItems(int items) { sliceItems_ = items; }

    // "Settings": opens the Parameters window at its awards page. The entry
    // stays disabled until it is set.
    void setSettingsHandler(std::function<void()> open);

    // [Forms] "Awards width" ... "Awards left" and "Split" (the log pane's
    // height): the window placed from the settings, moved onto one of
    // `screens` (empty: the screens there are now); and kept into them.
    void applyWindowSettings(const QList<QRect>& screens = {});
    void storeWindowSettings();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildLogHalf();
    QWidget* buildAwardHalf();
    QWidget* buildAwardControls();
    QWidget* buildStatistics();
    QWidget* buildAppendingData();
    QWidget* buildStatesPanel();
    void buildMenus(QMenuBar* bar);
    void buildGridMenus();
    QWidget* navigator(const char* name, QTableView* grid, AwardGridModel* model, dbf::DbfTable& table);

    // What follows an operation: the parts of the window that show it.
    void awardOpened();
    void showAwardTable(); // grid, cursor, item edits
    void showLog(); // grid, cursor, order, tabs
    void showCounters();
    void showMarks();
    void showStatusBar();
    void showTypeParts();
    void showAwardTabs();
    void setItemTabs(const awards::TabSet& tabs);
    void setLogTabs(const awards::TabSet& tabs);
    void syncGridCursor(QTableView* grid, AwardGridModel* model, dbf::DbfTable& table);
    void gridRowChosen(QTableView* grid, int row);
    void setColumnWidths();
    void fitDescription();
    void applySplit();

    // Operations on the award table that reopen it: its view filter again,
    // the counters recounted where they no longer hold.
    void afterTableChange(bool recount);
    void openAwardFile(const QString& pathOrCaption, std::optional<awards::AwardType> type);
    void newAwardTable();
    void renameAwardTable();
    void deleteAwardTable();
    void loadItemsFromText();
    void loadItemsFromCsv();
    void saveConfiguration();
    void loadConfiguration();
    void openLogbook();
    void loadTabsFromFile(QTabBar* strip);

    void setLogOrder(awards::LogOrder order);
    void logFilterChosen(int index);
    void awardViewChosen();
    void ingestChosen();
    void logRowDoubleClicked(int row);
    void awardRowDoubleClicked(int row);
    void insertPressed();
    void newPressed();
    void itemEdited();
    void setItemEditsLocked(bool locked);
    void insertCallTyped(const QString& text);
    void statisticsPressed();
    void autocomputeToggled(bool on);
    void stateLabelClicked(const QString& caption);
    void clearDataFields();

    void startPass(awards::AwardPass::Kind kind, const QString& caption);
    void stepPass();
    void finishPass();
    bool passRunning() const;

    // Runs a tracker operation that may move either cursor, then shows both halves.
    void run(const std::function<void()>& operation);
    QString askFile(const QString& title, const QString& filter, bool save, const QString& dir = {});

    Station& station_;
    QPointer<LogSession> session_;
    awards::AwardTracker tracker_;
    // Declared after the tracker: a pass goes before the tables it works on.
    std::unique_ptr<awards::AwardPass> pass_;
    QPointer<QProgressDialog> progress_;
    QTimer* passTimer_ = nullptr;
    int sliceItems_ = 0;
    bool stepping_ = false;

    QSplitter* splitter_ = nullptr;
    QTableView* logGrid_ = nullptr;
    QTableView* awardGrid_ = nullptr;
    AwardGridModel* logModel_ = nullptr;
    AwardGridModel* awardModel_ = nullptr;
    QTabBar* logTabs_ = nullptr;
    QTabBar* awardTabs_ = nullptr;
    QTabBar* itemTabs_ = nullptr;
    QComboBox* logFilter_ = nullptr;
    QComboBox* displayBy_ = nullptr;
    QGroupBox* ingestGroup_ = nullptr;
    QComboBox* ingestBands_ = nullptr;
    QComboBox* ingestModes_ = nullptr;
    QComboBox* awardFilter_ = nullptr;
    QComboBox* awardBands_ = nullptr;
    QComboBox* awardModes_ = nullptr;
    QComboBox* qslState_ = nullptr;
    QLabel* worked_ = nullptr;
    QLabel* qsld_ = nullptr;
    QLabel* eqsld_ = nullptr;
    QLabel* total_ = nullptr;
    QCheckBox* autocompute_ = nullptr;
    QGroupBox* appendingGroup_ = nullptr;
    QLineEdit* itemEdit_ = nullptr;
    QLineEdit* descriptorEdit_ = nullptr;
    QLineEdit* insertCall_ = nullptr;
    QGroupBox* statesPanel_ = nullptr;
    QMap<QByteArray, QPushButton*> stateLabels_;
    QMap<QByteArray, std::optional<QColor>> shownColours_;
    QLabel* statusType_ = nullptr;
    QLabel* statusAward_ = nullptr;
    QLabel* statusLog_ = nullptr;
    QMenu* logGridMenu_ = nullptr;
    QMenu* awardGridMenu_ = nullptr;
    QMenu* searchMenu_ = nullptr;
    QAction* loadTabSet_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QList<QAction*> dxccTools_;
    QList<QAction*> wasTools_;
    QList<QAction*> wazTools_;
    QMap<QString, QAction*> actions_;
    std::function<void()> openSettings_;
    // What a grid was last built from: the same again needs no new walk of its table.
    struct ViewShape {
        QString path;
        quint64 version = 0;
        int order = 0;
        QByteArray view;
        bool operator==(const ViewShape&) const = default;
    };
    ViewShape logShape_;
    ViewShape awardShape_;
    bool syncing_ = false; // a grid being positioned on its table's cursor
    bool placed_ = false; // the stored geometry was applied
    int pendingSplit_ = 0;
};
