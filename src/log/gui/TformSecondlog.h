#pragma once
#include <QMap>
#include <QWidget>
#include <functional>

struct Station;
class SecondLog;
class SecondLogGridModel;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableView;

// The second-log window ("Second Logbook"): the second log as a grid, a
// call box to search it, "Read only" and "Stay on Top". A view over the
// SecondLog, which does the work; SetCurrentCall and the sound are the
// SecondLog's hooks. The station puts the current call in the call box
// with currentCallChanged().
class TformSecondlog final : public QWidget {
    Q_OBJECT
public:
    TformSecondlog(Station& station, SecondLog& log, QWidget* parent = nullptr);

    // The file dialog ("&Select Logbook", and a remembered log that fails to
    // open); tests answer it. Gives the chosen path, empty when cancelled.
    std::function<QString(const QString& caption, const QString& filter)> chooseFile;

    SecondLogGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    QLineEdit* callBox() const { return callBox_; }
    // The progress gauge, for a long job that reads the second log.
    QProgressBar* gauge() const { return gauge_; }
    // A menu entry by its menu and caption without accelerators, as "Find/Prefix".
    QAction* action(const QString& menuAndCaption) const;

public Q_SLOTS:
    // SetCurrentCall: the call box shows the call, the grid colours follow it.
    void currentCallChanged(const QByteArray& call);
    // "&Select Logbook".
    void selectLogbook();
    // The grid and caption as the log is now, on its current row.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    QAction* addAction(QMenu* menu, const char* caption, std::function<void()> slot);
    void openOnShow();
    void logChanged();
    void syncGridCursor();
    void gridEnterPressed();
    void setColumnWidths(const int* widths, int count);
    void readOnlyClicked(bool on);
    void showReadOnly();
    void setStayOnTop(bool on);
    QString askForFile(const QString& caption);

    Station& station_;
    SecondLog& log_;
    SecondLogGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLineEdit* callBox_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QCheckBox* readOnly_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QAction* displayCall_ = nullptr;
    QAction* displayDate_ = nullptr;
    QMap<QString, QAction*> actions_;
    bool syncing_ = false; // the grid being put on the log's row
    bool reshowing_ = false; // shown again after "Stay on Top"
    bool refreshQueued_ = false;
};
