#pragma once
#include <QMap>
#include <QWidget>
#include <functional>

struct Station;
class CardFile;
class CardGridModel;
class QAction;
class QCheckBox;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTableView;

// The card file window ("Card Index"): the letters, the list of cards and
// the chosen card's text. A view over the CardFile, which opens when the
// window is made. What is typed into the text is stored when another card
// is chosen, the text loses the focus, the window hides, or a command runs.
class TFormCardFile final : public QWidget {
    Q_OBJECT
public:
    TFormCardFile(Station& station, CardFile& cards, QWidget* parent = nullptr);
    ~TFormCardFile() override;

    CardGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    QPlainTextEdit* memo() const { return memo_; }
    QListWidget* letters() const { return letters_; }
    // A menu entry by its menu and caption without accelerators, as "Cards/Find Card".
    QAction* action(const QString& menuAndCaption) const;

public Q_SLOTS:
    // The list and the text as the card file is now.
    void refresh();
    // Stores what was typed into the text, if anything.
    void storeText();

protected:
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus();
    QAction* addAction(QMenu* menu, const char* caption, std::function<void()> slot);
    // Runs a command on the card file with the text stored first.
    void run(const std::function<void()>& command);
    void cardsChanged();
    void syncGridCursor();
    void showCard();
    void setStayOnTop(bool on);

    Station& station_;
    CardFile& cards_;
    CardGridModel* model_ = nullptr;
    QListWidget* letters_ = nullptr;
    QTableView* grid_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QMap<QString, QAction*> actions_;
    qint64 memoRecNo_ = 0; // the card whose text the memo shows
    bool showing_ = false; // the memo being filled from the card
    bool syncing_ = false; // the grid being put on the card file's row
    bool reshowing_ = false;
    bool refreshQueued_ = false;
};
