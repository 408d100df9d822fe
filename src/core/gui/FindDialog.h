#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Non-modal "Find" box for the receive window: the owner does the search on
// findNext and starts again from the top on searchChanged.
class FindDialog final : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);
    QString text() const;
    bool matchCase() const;

signals:
    void findNext(const QString& text, bool matchCase);
    void searchChanged();

private:
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QPushButton* findNext_;
};
