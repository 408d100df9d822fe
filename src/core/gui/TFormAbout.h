#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The about window; at exit it shows the shut-down form.
class TFormAbout final : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    void showShutdownForm();

private:
    QLabel* saving_;
    QPushButton* ok_;
};
