#pragma once
#include "dx/SpotAnnouncement.h"

#include <QDialog>

struct Station;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "DX Alert": the operator checks the call, frequency and comment of a spot
// before it goes out, with a reusable list of comments. Made for each use;
// the comment list is read from its file as the dialog is made.
class TFormDXAlert final : public QDialog {
    Q_OBJECT
public:
    explicit TFormDXAlert(Station& station, QWidget* parent = nullptr);

    // The fields as the dialog opens; the comment starts empty.
    void setFields(const QByteArray& call, const QByteArray& frequencyText, const QByteArray& grid);

    // After OK: the call (30), the frequency text, the comment (80, with the
    // locators and propagation mode when "Add Grid and propagation mode" is
    // ticked) and the grid field (8).
    QByteArray call() const { return call_; }
    QByteArray frequencyText() const { return frequencyText_; }
    QByteArray comment() const { return comment_; }
    QByteArray grid() const { return grid_; }

    const dx::SpotCommentList& comments() const { return comments_; }

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCurrentComment();
    void saveComments();
    void loadComments();
    void showGridFields(bool on);

    Station& station_;
    dx::SpotCommentList comments_;
    QLineEdit* callEdit_;
    QLineEdit* frequencyEdit_;
    QComboBox* commentBox_;
    QCheckBox* gridCheck_;
    QLabel* modeLabel_;
    QComboBox* modeBox_;
    QLabel* gridLabel_;
    QLineEdit* gridEdit_;

    QByteArray call_;
    QByteArray frequencyText_;
    QByteArray comment_;
    QByteArray grid_;
    bool placed_ = false;
};
