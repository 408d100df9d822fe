#pragma once
#include "station/gui/parameters/SettingsFields.h"

#include <QDialog>
#include <array>
#include <memory>

struct Station;
class TerminalCore;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QStackedWidget;

// "Settings": every setting on fourteen pages. There is no OK or Cancel:
// each control stores its setting as it changes and the station follows at
// once; "Save Settings" writes the file. A search box filters the pages and
// marks the fields whose label holds the text.
class TFormParameters final : public QDialog {
    Q_OBJECT
public:
    enum Page {
        MyStation,
        Options,
        Packet,
        AprsBeacons,
        BbsZapp,
        PacketCluster,
        Sounds,
        Colours,
        SerialPorts,
        TncInterface,
        Files,
        Awards,
        Elmer,
        Debug,
        PageCount
    };

    TFormParameters(Station& station, TerminalCore& core, ParametersHooks hooks, QWidget* parent = nullptr);
    ~TFormParameters() override;

    ParametersHooks& hooks() { return hooks_; }
    // Chooses the page, runs its refresh and shows the dialog.
    void Openatpage(int page);
    // Chooses the page and shows the dialog, without the page's refresh.
    void showAtPage(int page);
    int currentPage() const;
    static QString pageCaption(int page);
    // Every control from the settings, without running any action; done
    // each time the dialog shows.
    void fill();
    // The pages and fields whose label holds `text` (case ignored); empty
    // shows everything.
    void setSearchText(const QString& text);
    // The pages the search leaves in the list.
    QList<int> pagesShown() const;
    // The fields the search marks.
    QList<QWidget*> searchHits() const { return hits_; }
    SettingsFields& fields(int page) { return *fields_[page]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choosePage(int page);
    void saveAs();

    Station& station_;
    ParametersHooks hooks_;
    ParametersContext context_;
    QLineEdit* search_;
    QListWidget* list_;
    QStackedWidget* stack_;
    std::array<QScrollArea*, PageCount> scrolls_ {};
    std::array<std::unique_ptr<SettingsFields>, PageCount> fields_;
    QList<QWidget*> hits_;
};
