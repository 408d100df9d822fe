/*
 * Declares the main window that ties the station, the TNC link and the terminal core to the
 * receive and transmit windows. Reading and writing the configuration and ending the program come
 * in as callbacks, so the window doesn't carry out those steps itself. The station is held by
 * reference and must outlive the window. Widget pointers start null, while core() and lifecycle()
 * dereference their pointers unchecked, so both objects must exist before either is called.
 */
#pragma once
#include "core/FindInText.h"
#include "core/Lifecycle.h"
#include "core/StatusBarTexts.h"

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

struct Station;
class TncLink;
class TerminalCore;
class ReceiveWindow;
class TransmitWindow;
class TFormAbout;
class QLabel;
class QSplitter;
class QComboBox;
class QStackedWidget;
class QGroupBox;
class QToolBar;
class QFindDialogLike;
class QAction;
class QMenu;

// The station's main window: receive and transmit windows, call group,
// mode pages, toolbars and status bar. It owns the life cycle of the program.
class TFormMain final : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        std::function<void()> readConfiguration; // fills station.settings
        std::function<void()> writeConfiguration;
        std::function<void()> terminate;         // ends the program
    };

    TFormMain(Station& station, TncLink& link, Services services, QWidget* parent = nullptr);
    // TerminalCore is only forward declared here. The destructor is therefore defined where that
    // type is complete, as unique_ptr needs for deleting it.
    ~TFormMain() override;

    TerminalCore& core() { return *core_; }
    Lifecycle& lifecycle() { return *lifecycle_; }
    ReceiveWindow* receiveWindow() const { return receive_; }
    TransmitWindow* transmitWindow() const { return transmit_; }
    QTimer& timer() { return timer1_; }
    // The index is not checked: it must lie between 0 and PanelCount - 1. The result is null until
    // that panel has been created.
    QLabel* statusPanel(int i) const { return panels_[i]; }

    // Exit: asks "Are you sure ?", then shuts down.
    void exitCommand();
    void refreshCaption();
    // Find in the receive window; shows the not-found message.
    void findInReceive(const QString& text, bool matchCase);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildWindow();
    void buildMenus();
    void startUp();
    void Timer1Timer();
    void applyStatusBar(const StatusBarTexts& texts);
    void applyWindowLooks();
    void saveWindowToFile(QWidget* which);
    void chooseFont(bool receive);
    void chooseBackground(bool receive);
    void showFindDialog();
    void setHelpType(const QString& type);
    void runExternal(int index);

    Station& station_;
    Services services_;
    std::unique_ptr<TerminalCore> core_;
    // Declared after core_, so member destruction releases it first, while the core still exists.
    std::unique_ptr<Lifecycle> lifecycle_;
    QTimer timer1_;
    ReceiveWindow* receive_ = nullptr;
    TransmitWindow* transmit_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QComboBox* callBox_ = nullptr;
    QStackedWidget* notebook_ = nullptr;
    QWidget* panelRtty_ = nullptr;
    QLabel* dcdIndicator_ = nullptr;
    QLabel* conIndicator_ = nullptr;
    TFormAbout* about_ = nullptr;
    std::array<QLabel*, StatusBarTexts::PanelCount> panels_{};
    std::array<QAction*, 3> externals_{};
    QAction* helpHlp_ = nullptr;
    QAction* helpChm_ = nullptr;
    QAction* wordWrap_ = nullptr;
    FindInText find_;
    QString helpFile_;
    bool firstShow_ = true;
};
