#pragma once
#include <QObject>
#include <QString>
#include <functional>

struct Station;
class QAction;
class QMenu;
class QWidget;

// The main window's "Pictures" menu: each entry asks for a file (starting
// in the station's "Pictures" folder) and hands the chosen one to its hook.
// What is done with the file (the codec, the exchange, the viewer) lies
// with whoever fills the hooks.
class PicturesMenu final : public QObject {
    Q_OBJECT
public:
    // Each hook may be empty: its entry then does nothing.
    struct Hooks {
        std::function<void(const QString& path)> encode; // "UUencode"
        std::function<void(const QString& path)> decode; // "UUdecode"
        std::function<void(const QString& path)> display; // "Display"
        std::function<void(const QString& path)> send; // "Send", "QUU Upload Picture"
    };

    enum class Entry { UUencode, UUdecode, Display, Send, QuuUpload };

    // The menu belongs to `window`, which also owns the file dialogs; the
    // caller puts it in the menu bar (menuBar()->addMenu(menu())).
    PicturesMenu(Station& station, QWidget* window);

    Hooks hooks;

    QMenu* menu() const { return menu_; }
    QAction* action(Entry entry) const;
    // The entry's file dialog, then its hook with the chosen file.
    void run(Entry entry);
    // Where the file dialogs start: the station's "Pictures" folder, or the
    // station directory while that folder is missing.
    QString startFolder() const;
    // The file dialog's filter for "Display": every picture format Qt reads.
    static QString pictureFilter();

private:
    Station& station_;
    QWidget* window_;
    QMenu* menu_ = nullptr;
    QAction* actions_[5] = {};
};
