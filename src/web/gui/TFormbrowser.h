#pragma once
#include "web/WebLookups.h"

#include <QMap>
#include <QWidget>

struct Station;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QWebEngineView;

// The station's own browser: callbook look-ups, the propagation forecast,
// the eQSL page, the home page or any address typed into the address box.
// The box's list of addresses is kept in "URLfile.ini".
class TFormbrowser final : public QWidget {
    Q_OBJECT
public:
    explicit TFormbrowser(Station& station, QWidget* parent = nullptr);

    // Shows the window and opens the page of `kind` (web::PageKind: 0 the
    // tropo forecast, 1 the look-up of `call`, 2 the home page, 3 eQSL, 4
    // nothing). The address goes into the box's list when new.
    void OpenWebPage(int kind, const QByteArray& call = {});
    // Opens an address as the operator typed it; false (and the reason in
    // the status label) when it is refused.
    bool navigateTo(const QString& text);

    QWebEngineView* view() const { return view_; }
    QComboBox* addressBox() const { return addressBox_; }
    QLabel* statusLabel() const { return status_; }
    const web::AddressList& addressList() const { return list_; }
    // A menu entry as "Window/Close", "Window/Hide" or "Help".
    QAction* action(const QString& menuAndCaption) const { return actions_.value(menuAndCaption); }

public Q_SLOTS:
    void back();
    void forward();
    void refresh();
    // Empties the box, its list and "URLfile.ini".
    void clearAddressList();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildPanel();
    void buildMenus();
    void addAddress(const QString& address);
    void fillBoxFromList();
    void readAddressFile();
    void writeAddressFile();
    void placeFromSettings();
    void storeGeometry();
    QString addressFile() const;

    Station& station_;
    web::AddressList list_;
    QWebEngineView* view_ = nullptr;
    QComboBox* addressBox_ = nullptr;
    QLabel* status_ = nullptr;
    QMap<QString, QAction*> actions_;
    bool placed_ = false;
};
